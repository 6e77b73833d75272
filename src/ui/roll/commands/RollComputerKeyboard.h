#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollChordReadout;

/**
    Computer-keyboard MIDI: while it is on, two rows of letter and digit keys play notes like a small piano
    keyboard (the layout is the setting "keyboardLayout": 0 QWERTY, 1 AZERTY, 2 QWERTZ), "+" and "-" change the
    octave, and held keys are recorded while the processor records.

    Each note gets its own channel (rotating over 2 to 15) with a centred bend before its note-on. In TRIGGER
    playback the notes go to the processor's trigger input instead of its live MIDI, and a key's release goes
    where its note went. A key counts as released when the physical-key query reports it up at a key-up event.
    Message thread only.
*/
class RollComputerKeyboard
{
public:
    /** Plays through the context's processor link; the readout's computer-keyboard notes follow the held keys. */
    RollComputerKeyboard (const RollContext& context, RollChordReadout& readout) noexcept;

    /** The roll's key step: with the mode on, a processor and no Ctrl, a played key is consumed, and so is any other
        key typed as a lower-case letter or a digit (typed letters never reach the roll's commands).
    */
    bool routeKey (const juce::KeyPress& key);

    /** Switches computer-keyboard MIDI (its window and the roll's banner do); switching it off silences the held
        keys first.
    */
    void setKeyboardMidiOn (bool on);

    /** Key-down handling; true when the key was used. */
    bool playComputerKeyboardKey (const juce::KeyPress& key);

    /** The note of a key code in the current layout and octave, -1 when the key is in neither row. */
    int keyToNote (int keyCode) const;

    /** The semitone offset (0..28) of a key code in a layout's rows (the lower row first); -1 when in neither. */
    static int keyOffsetInLayout (int keyCode, int layout) noexcept;

    /** Key-up handling: releases every held key the query reports up; true when one was released. */
    bool keyStateChanged (bool isKeyDown, const std::function<bool (int keyCode)>& keyIsDown);

    /** Silences every held key (note-off and centred bend) and forgets all key state; nothing is recorded. */
    void releaseComputerKeyboardNotes();

    /** Forgets the held keys without sending anything (after an all-notes-off, which silenced them). */
    void forgetHeldKeys() noexcept;

    /** Sends a key's message to the live MIDI, or in TRIGGER playback its note messages to the trigger input. */
    void sendComputerKeyPress (const juce::MidiMessage& message);
    /** The same, decided by the playback the key's note started in. */
    void sendComputerKeyRelease (int keyCode, const juce::MidiMessage& message);

    //==============================================================================
    bool keyboardMidiOn = false; ///< switched on by the Computer Keyboard window; starts off
    int keyboardOctave = 3; ///< 0..8
    std::map<int, int> heldKeyNotes; ///< key code -> the MIDI note it sounds
    std::map<int, int> heldKeyChannels; ///< key code -> its MIDI channel (1..16)
    int nextKeyChannel = 2; ///< next channel handed out, 2..15
    std::set<int> triggerKeys; ///< keys whose note went to the trigger input
    std::map<int, double> keyRecordStart; ///< key code -> playhead beat at key down, while armed for recording

    /** Repaints the roll and the Computer Keyboard window when the notes change (the roll's repaint when empty). */
    std::function<void()> onNotesChanged;

private:
    bool isTriggerPlayback() const;
    void routeMessage (bool toTrigger, const juce::MidiMessage& message);
    void releaseHeldKey (int keyCode, bool record);
    void changeOctave (int delta);
    void recordReleasedKey (int keyCode, int note);
    void notesChanged();

    const RollContext ctx;
    RollChordReadout& chordReadout;
    std::uint32_t droppedAtTakeStart = 0;
    bool wasRecording = false;
    bool dropSaidThisTake = false;

    JUCE_DECLARE_NON_COPYABLE (RollComputerKeyboard)
};

} // namespace velmora::ui
