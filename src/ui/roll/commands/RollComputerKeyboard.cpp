/*
 * Turns typed computer keys into MIDI notes and, while recording, into recorded notes. A press
 * goes from routeKey through the layout lookup and octave to a note and a channel, then out to the
 * preview or the trigger input. The maps keyed by key code remember what each held key started, so
 * its release ends the same note on the same channel and route even if the settings have changed
 * since. keyStateChanged finds the keys let go and hands their notes to the recorder, while an
 * octave change or switching off ends the notes without recording them. Each of these paths
 * finishes in notesChanged, which refreshes the chord readout.
 */
#include "ui/roll/commands/RollComputerKeyboard.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/types/NoteData.h"
#include "model/tuning/ComputerKeyLayouts.h"
#include "model/tuning/ScaleType.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/rack/runtime/CompiledRouting.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/panels/RollStatusHints.h"
#include "ui/roll/playback/RollPlayback.h"

#include <algorithm>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Keys take these channels in turn, so notes held together can have a channel of their own.
constexpr int firstKeyChannel = 2, lastKeyChannel = 15;
constexpr int keyNoteVelocity = 100;
constexpr double shortestRecordedKeyBeats = 1.0 / 32.0, longestRecordedKeyBeats = 64.0;

// Folds lower case to upper, 'a' (97) to 'A' (65), so a key has one code in the layout rows and in
// the held-key maps.
int computerKeyCode (int code) noexcept { return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code; }

bool isOctaveUpKey (int code) noexcept { return code == '+' || code == '=' || code == juce::KeyPress::numberPadAdd; }

bool isOctaveDownKey (int code) noexcept { return code == '-' || code == juce::KeyPress::numberPadSubtract; }

bool isNoteOnOrOff (const juce::MidiMessage& message) noexcept
{
    // Status bytes 0x80 to 0x8f are note-offs and 0x90 to 0x9f note-ons, the low four bits being
    // the channel.
    const auto* data = message.getRawData();
    return message.getRawDataSize() == 3 && data[0] >= 0x80 && data[0] <= 0x9f;
}
} // namespace

RollComputerKeyboard::RollComputerKeyboard (const RollContext& context, RollChordReadout& readout) noexcept
    : ctx (context)
    , chordReadout (readout)
{
}

//==============================================================================
int RollComputerKeyboard::keyOffsetInLayout (int keyCode, int layout) noexcept
{
    const auto& rows = computerKeyLayoutRows[(size_t) std::clamp (layout, 0, (int) computerKeyLayoutRows.size() - 1)];
    const int code = computerKeyCode (keyCode);

    // Rows start an octave apart: the third key of the second row gives 1 * 12 + 2 = 14. A code
    // that appears twice counts where it is found first.
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t i = 0; i < rows[row].size(); ++i)
            if (rows[row][i] == code)
                return (int) (row * 12 + i);

    return -1;
}

int RollComputerKeyboard::keyToNote (int keyCode) const
{
    const int offset = keyOffsetInLayout (keyCode, getAppSettings().getInt ("keyboardLayout"));
    // With octave 5, offset 14 becomes note 74. High octaves can pass 127, which the caller has to
    // check.
    return offset < 0 ? -1 : keyboardOctave * 12 + offset;
}

bool RollComputerKeyboard::isTriggerPlayback() const
{
    return ctx.rollHost != nullptr && ctx.rollHost->transport().getPlaybackMode() == 1;
}

//==============================================================================
bool RollComputerKeyboard::routeKey (const juce::KeyPress& key)
{
    if (! keyboardMidiOn || ctx.rollHost == nullptr || key.getModifiers().isCtrlDown())
        return false;

    if (playComputerKeyboardKey (key))
        return true;

    const auto typed = key.getTextCharacter();
    // Letters and digits that play nothing are still consumed, so they don't run the roll's
    // single-key commands while the keyboard is on. An upper-case character is passed on.
    return (typed >= 'a' && typed <= 'z') || (typed >= '0' && typed <= '9');
}

void RollComputerKeyboard::setKeyboardMidiOn (bool on)
{
    // The notes must end here, because keyStateChanged ignores key releases once the flag is off.
    if (keyboardMidiOn && ! on)
        releaseComputerKeyboardNotes();

    keyboardMidiOn = on;
}

bool RollComputerKeyboard::playComputerKeyboardKey (const juce::KeyPress& key)
{
    if (! keyboardMidiOn || ctx.rollHost == nullptr || key.getModifiers().isCtrlDown())
        return false;

    const int code = computerKeyCode (key.getKeyCode());

    if (isOctaveUpKey (code))
    {
        // The octave stays within 0 to 8, and at either limit the key is consumed without ending
        // the held notes.
        if (keyboardOctave <= 7)
            changeOctave (1);

        return true;
    }

    if (isOctaveDownKey (code))
    {
        if (keyboardOctave >= 1)
            changeOctave (-1);

        return true;
    }

    int note = keyToNote (code);

    if (note < 0)
        return false;

    const bool trigger = isTriggerPlayback();

    if (note <= 127 && ! trigger)
    {
        // Input scale snapping applies to preview notes only; trigger notes keep the pitch of
        // their key.
        if (const auto remap = ctx.rollHost->recording().getInputScaleRemap(); remap.on)
        {
            const auto mask = ScaleType::get (std::clamp (remap.scaleIndex, 0, 11)).getPitchClassMask();
            // The double modulo brings a negative root into 0..11, so -1 becomes 11.
            note = std::clamp (rack::snapToScale (note, ((remap.root % 12) + 12) % 12, mask), 0, 127);
        }
    }

    if (note > 127)
        return false;

    // A key repeat of a held key plays nothing more
    if (heldKeyNotes.count (code) != 0)
        return true;

    // After channel 15 the count returns to 2. A key still held when its channel comes round again
    // shares it with the new one.
    const int channel = nextKeyChannel;
    nextKeyChannel = channel >= lastKeyChannel ? firstKeyChannel : channel + 1;
    heldKeyNotes[code] = note;
    heldKeyChannels[code] = channel;

    if (trigger)
        triggerKeys.insert (code);
    else
        triggerKeys.erase (code);

    // 8192 is the wheel's centre; sent before the note-on, it clears any bend left on the channel.
    sendComputerKeyPress (juce::MidiMessage::pitchWheel (channel, 8192));
    sendComputerKeyPress (juce::MidiMessage::noteOn (channel, note, (juce::uint8) keyNoteVelocity));

    if (ctx.rollHost->recording().isRecordArmed())
        keyRecordStart[code] = ctx.playback.getPlayheadBeat();

    notesChanged();
    return true;
}

void RollComputerKeyboard::changeOctave (int delta)
{
    // The note-offs use the stored notes and go out before the maps are cleared, since the release
    // route is read from triggerKeys. A key still down then counts as new, and its next repeat
    // plays in the new octave.
    for (const auto& [code, note] : heldKeyNotes)
    {
        const auto found = heldKeyChannels.find (code);
        const int channel = found != heldKeyChannels.end() ? found->second : (isTriggerPlayback() ? 1 : 16);
        sendComputerKeyRelease (code, juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
    }

    forgetHeldKeys();
    keyboardOctave += delta;
    notesChanged();
}

//==============================================================================
void RollComputerKeyboard::routeMessage (bool toTrigger, const juce::MidiMessage& message)
{
    if (ctx.rollHost == nullptr || message.getRawDataSize() != 3)
        return;

    const auto* data = message.getRawData();

    if (! toTrigger)
    {
        ctx.rollHost->preview().pushPreviewMidi (data[0], data[1], data[2]);
        return;
    }

    // The trigger input plays from notes only
    if (isNoteOnOrOff (message))
        ctx.rollHost->preview().pushUiTriggerMidi (data[0], data[1], data[2]);
}

void RollComputerKeyboard::sendComputerKeyPress (const juce::MidiMessage& message)
{
    routeMessage (isTriggerPlayback(), message);
}

void RollComputerKeyboard::sendComputerKeyRelease (int keyCode, const juce::MidiMessage& message)
{
    routeMessage (triggerKeys.count (keyCode) != 0, message);
}

//==============================================================================
bool RollComputerKeyboard::keyStateChanged (bool isKeyDown, const std::function<bool (int keyCode)>& keyIsDown)
{
    if (isKeyDown || ! keyboardMidiOn || ctx.rollHost == nullptr || heldKeyNotes.empty())
        return false;

    // Collected first, because releaseHeldKey erases from the map this loop walks.
    std::vector<int> released;

    for (const auto& held : heldKeyNotes)
        if (! (keyIsDown && keyIsDown (held.first)))
            released.push_back (held.first);

    for (const int code : released)
        releaseHeldKey (code, true);

    if (released.empty())
        return false;

    notesChanged();
    return true;
}

void RollComputerKeyboard::releaseHeldKey (int keyCode, bool record)
{
    // The key must be in heldKeyNotes; the lookup would otherwise insert note 0 for it.
    const int note = heldKeyNotes[keyCode];
    const auto found = heldKeyChannels.find (keyCode);
    const int channel = found != heldKeyChannels.end() ? found->second : (isTriggerPlayback() ? 1 : 16);

    sendComputerKeyRelease (keyCode, juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
    sendComputerKeyRelease (keyCode, juce::MidiMessage::pitchWheel (channel, 8192));

    if (record)
        recordReleasedKey (keyCode, note);

    // Erased last: the release route and the recorded start are both read from these maps above.
    keyRecordStart.erase (keyCode);
    heldKeyNotes.erase (keyCode);
    heldKeyChannels.erase (keyCode);
    triggerKeys.erase (keyCode);
}

void RollComputerKeyboard::recordReleasedKey (int keyCode, int note)
{
    const auto started = keyRecordStart.find (keyCode);

    if (started == keyRecordStart.end() || ctx.rollHost == nullptr)
        return;

    const double start = started->second;
    // A very short press is lengthened to 1/32 beat. So is one during which the playhead jumped
    // back: from 7.5 to 0.5 gives -7, which becomes 0.03125.
    const double length = std::max (shortestRecordedKeyBeats, ctx.playback.getPlayheadBeat() - start);

    if (! (length > 0.0 && length < longestRecordedKeyBeats))
        return;

    const bool recording = ctx.rollHost->recording().isRecording();

    // A new take starts counting its own dropped notes
    if (recording && ! wasRecording)
    {
        // The recorder's count is kept as a baseline, so with 3 drops before and 5 now the message
        // reports 2.
        droppedAtTakeStart = ctx.rollHost->recording().getDroppedRecordedNoteCount();
        dropSaidThisTake = false;
    }

    wasRecording = recording;

    if (! recording)
        return;

    NoteData recorded;
    recorded.pitch = note;
    recorded.start = start;
    recorded.length = length;
    recorded.velocity = keyNoteVelocity;

    if (ctx.rollHost->recording().pushRecordedNote (recorded) || dropSaidThisTake)
        return;

    const auto dropped = ctx.rollHost->recording().getDroppedRecordedNoteCount() - droppedAtTakeStart;

    if (dropped == 0)
        return;

    // Said once per take: the queue to the recorder was full, so this take lacks the notes played meanwhile
    dropSaidThisTake = true;
    ctx.services.showStatusMessage ("Recording lost " + juce::String ((juce::int64) dropped)
                                        + " played key note(s): the recorder could not keep up",
                                    6000);
}

void RollComputerKeyboard::releaseComputerKeyboardNotes()
{
    if (! heldKeyNotes.empty() && ctx.rollHost != nullptr)
    {
        std::vector<int> held;

        for (const auto& entry : heldKeyNotes)
            held.push_back (entry.first);

        for (const int code : held)
            releaseHeldKey (code, false);
    }

    forgetHeldKeys();
    notesChanged();
}

void RollComputerKeyboard::forgetHeldKeys() noexcept
{
    heldKeyNotes.clear();
    heldKeyChannels.clear();
    triggerKeys.clear();
    keyRecordStart.clear();
    chordReadout.computerKeyNotes.clear();
}

void RollComputerKeyboard::notesChanged()
{
    // Rebuilt from the held keys instead of removing one note, since two keys can hold the same
    // pitch through overlapping rows or scale snapping.
    chordReadout.computerKeyNotes.clear();

    for (const auto& entry : heldKeyNotes)
        chordReadout.computerKeyNotes.insert (entry.second);

    if (onNotesChanged)
        onNotesChanged();
    else
        ctx.services.repaintCanvas();
}

} // namespace velmora::ui
