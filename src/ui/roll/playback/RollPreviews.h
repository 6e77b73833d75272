#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollComputerKeyboard;

/**
    The roll's previews: the channel-16 preview voice, the chord preview of the selection and the scrub
    audition, all sent through the processor's UI MIDI ring (RollHost). Keeps the voices it sounds so that it
    can silence them. Message thread only.
*/
class RollPreviews
{
public:
    /** Reads the context's document, view, selection and playback and sends through its processor link. */
    explicit RollPreviews (const RollContext& context) noexcept
        : ctx (context)
    {
    }

    // Previews: the channel-16 preview voice and the chord preview (all through the UI MIDI ring)
    /** False while playback runs, unless "auditionWhilePlaying" is on. */
    bool previewsAllowed() const;
    /** kind 0 draw, 1 move, 2 points, 3 arrows, 4 piano keys (sounds during playback too). */
    bool previewAllowedFor (int kind) const;
    /** The velocity previews use: min (v, 127) with "previewNoteVelocity" on and v above 0, else 80. */
    int previewVelocity (int velocity) const;
    /** A note-on of the preview voice (channel 16) when the kind of preview is allowed. */
    void auditionNoteOn (int note, int kind, int velocity);
    /** Keeps the sounding preview voice on a fractional pitch while a drag changes it. */
    void followPreviewPitch (double pitch, int velocity);
    /** Sounds every selected note under x (up to 8 voices on channels 2..9), after stopping the last chord. */
    void auditionSelectionAt (float x);
    /** Bends every voice of the chord preview by shiftSemitones from the pitch it started on (a block move
        sounds where the notes now are).
    */
    void bendChordPreview (double shiftSemitones);
    /** Silences the chord preview; sentSomething is set when there was a voice to silence. */
    void releaseHeldNotes (bool& sentSomething);
    /** Note-off for the preview voice when it sounds; auditionNote becomes -1. */
    void stopAuditionNote();
    /** Hands one short message to the processor's UI MIDI ring; false without a processor or when full. */
    bool sendPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    /** The scrub audition (Alt + right drag): sounds up to 12 notes sounding at the beat, each on its own channel
        (2..15) with its bend there; a note already sounding keeps its channel and only a changed bend is sent, and
        notes that ended are silenced. Nothing without a processor.
    */
    void scrubAuditionAt (double beat);
    /** Silences the Stamp hover preview and every note the scrub audition holds; the scrub beat becomes -1. */
    void stopScrubAudition();

    /** One note the scrub audition sounds. */
    struct ScrubVoice
    {
        int noteId = -1;
        int channel = 16; ///< MIDI channel 1..16
        int note = 0; ///< MIDI note 0..127
        int bend = 8192; ///< the 14-bit bend last sent on the channel
    };
    std::vector<ScrubVoice> scrubNotes; ///< the notes the scrub audition holds
    double lastScrubBeat = -1.0; ///< the beat of the last scrub, -1 while it sounds nothing

    //==============================================================================
    /** One note a preview sounds on a channel of its own. */
    struct PreviewVoice
    {
        int pitch = 0;
        int channel = 2;
    };

    /** After an arrow-key transposition: with the chord tool's anchor and its chord preview on, the anchor's chord
        sounds once instead (unless the anchor it tracks changed). Otherwise sounds the selected notes that sound at
        the earliest selected start (at most 8, channels 2..9), each silenced after its length (40..250 ms at the
        tempo) unless a newer preview came first. Nothing without a processor or with "previewOnArrows" off.
    */
    void auditionTransposedSelection();
    /** Silences the arrow-key preview's notes. */
    void releaseArrowAudition();

    /** Forgets the notes the previews sound, without note-offs (after an all-notes-off has silenced them). */
    void forgetSoundingPreviews() noexcept;
    std::vector<PreviewVoice> arrowAuditionNotes; ///< the arrow-key preview's notes still sounding
    int arrowAuditionGeneration = 0; ///< moved on by each arrow-key preview; older delayed note-offs do nothing

    /** While the Stamp tool hovers: sounds the chord it would place (its distinct pitches, velocity 80) from channel
        15 down, skipping the scrub's channels, only when the chord changed; silent (and released) without a chord,
        without a processor, with another tool or while the Stamp panel is in use.
    */
    void auditionStampAtPointer();
    /** Silences the Stamp hover preview; its fingerprint becomes 0. */
    void releaseStampHoverAudition();
    std::vector<PreviewVoice> stampHoverNotes; ///< the Stamp hover preview's notes
    std::uint64_t stampHoverFingerprint = 0; ///< fingerprint of the chord sounding (0 none)

    /** Silences everything the roll sounds: the chord preview, the preview voice, the arrow-key preview (its
        delayed note-offs made void), the scrub and the Stamp hover previews, and with releaseKeyboardNotes the
        computer keyboard's held keys.
    */
    void silenceLiveNotes (bool releaseKeyboardNotes);
    /** The computer keyboard silenceLiveNotes releases (the canvas sets it; null: none). */
    RollComputerKeyboard* computerKeyboard = nullptr;

    /** The delay of an arrow-key preview note's note-off: its length in ms at the tempo, 40..250. */
    static int arrowAuditionOffDelayMs (double lengthBeats, double tempo) noexcept;

    /** What the previews use of the Stamp tool's chord (the canvas sets them; an empty hook answers no). */
    struct ChordLinks
    {
        /** The chord on show with its span (the audition's chord build); false when there is none. */
        std::function<bool (std::vector<NoteData>& out, double& start, double& length)> buildChordPreviewNotes;
        /** The Stamp tool is on, the pointer is over the note area and the Stamp panel is not in use. */
        std::function<bool()> stampHoverAllowed;
        /** The chord tool has an anchor note and its chord preview option is on. */
        std::function<bool()> anchorPreviewOn;
        /** The chord tool refreshes its anchor's chord; true when that changed the anchor it tracks. */
        std::function<bool()> refreshChordAnchor;
        /** The chord tool's own audition through the preview player; true when it sounded. */
        std::function<bool()> startChordPreviewPlayback;
        /** Sounds the chord live and ends it after 450 ms (the chord tool's preview generation moves on). */
        std::function<void (const std::vector<NoteData>& notes)> playChordOnce;
    };
    ChordLinks chordLinks;

    /** Starts a one-shot delay (the framework's timer; tests replace it to run the calls themselves). */
    std::function<void (int delayMs, std::function<void()> call)> callAfterDelay =
        [] (int delayMs, std::function<void()> call) { juce::Timer::callAfterDelay (delayMs, std::move (call)); };

    struct ChordPreviewVoice
    {
        int note = 0, channel = 0, wheel = 8192;
    };
    std::vector<ChordPreviewVoice> chordPreviewVoices;

    int auditionNote = -1; ///< note sounding on channel 16, -1 silent

private:
    const RollContext ctx;

    /** Note-off then centred bend on the channel. */
    void silenceVoice (int pitch, int channel);
    /** The channel's bend, its expression and a note-on. */
    void soundVoice (int pitch, int channel, int bend, int velocity);
    /** The delayed note-offs of the arrow-key preview hold this: gone with the previews, they do nothing. */
    std::shared_ptr<RollPreviews*> aliveToken { std::make_shared<RollPreviews*> (this) };

    /** Pitch-wheel units per semitone of the chord preview's channels (the output's bend range). */
    double chordBendUnitsPerSemitone() const;

    JUCE_DECLARE_NON_COPYABLE (RollPreviews)
};

} // namespace velmora::ui
