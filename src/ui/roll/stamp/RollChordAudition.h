#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/RollContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollChordTool;
class RollComputerKeyboard;
class RollPlayback;
class RollPreviews;

/** What the audition builds its chords with: the chord tool's builder (its caches stay the builder's). */
class RollChordAuditionBuilder
{
public:
    virtual ~RollChordAuditionBuilder() = default;

    /** The bare chord at a row, beat and length, tuned without an anchor (empty outside 0..127). */
    virtual std::vector<NoteData> chordAt (int pitch, double startBeat, double lengthBeats) = 0;
    /** The anchored chord as it will sound, the anchor included when it stays. */
    virtual std::vector<NoteData> chordWithAnchor (const NoteData& anchor) = 0;
    /** The anchored chord's own notes (without the anchor), untuned: what its change is told by. */
    virtual std::vector<NoteData> chordNotesFor (const NoteData& anchor) = 0;
    /** The same notes tuned on the anchor: what the playhead follow sounds. */
    virtual std::vector<NoteData> tunedChordNotesFor (const NoteData& anchor) = 0;
    /** The hash of every chord-tool setting. */
    virtual std::uint64_t settingsHash() = 0;
    /** The arp's steps take the anchor's place. */
    virtual bool arpReplacesAnchor() = 0;
    /** The arp is on and the chord has at least two intervals (the bare chord is a list of steps). */
    virtual bool arpSteps() = 0;
};

/**
    The Stamp tool's chord audition: the chord on show (the anchor's when one is focused, else the ghost under the
    pointer) played by the processor's preview player, as live notes through the UI MIDI ring when the player cannot
    be used, held while the audition key (or Space, after 300 ms) is down, played once when the anchored chord changes
    with CHORD PREVIEW on, and sounded under the playhead while the song plays (the follow notes). It also captures
    the key that becomes the audition key.

    Live notes go out on channels 2 to 9, the first note of each pitch only and at most eight, trimmed before
    anything is sent; they join the previews' held chord voices, which RollPreviews::releaseHeldNotes ends. Follow
    notes take channels 15 down to 2, at most fourteen at once. Every note it starts ends with a note-off and a centred
    bend on its channel: on release, on stop, when the tool changes and when it goes.

    The builder, the placement's anchor and ghost length, and the pointer come through hooks the canvas sets; without
    them no chord is built and nothing sounds. Message thread only.
*/
class RollChordAudition
{
public:
    /** The parts must outlive it. */
    RollChordAudition (const RollContext& context, RollPreviews& previews, RollPlayback& playback,
                       RollChordTool& chordTool) noexcept;
    /** Ends everything it sounds. */
    ~RollChordAudition();

    //==============================================================================
    // What the canvas hands it
    /** Where the pointer is over the roll: the row under it (-1 none), the snapped beat (not below 0) and whether a
        mouse button is down over the roll.
    */
    struct Pointer
    {
        int row = -1;
        double beat = 0.0;
        bool buttonDown = false;
    };

    RollChordAuditionBuilder* builder = nullptr; ///< the chord builder (none: no chord is built)
    std::function<int()> anchorNoteId; ///< the focused anchor note, -1 none (the placement)
    std::function<double()> ghostLength; ///< the ghost chord's length in beats (the placement; 4 when unset)
    std::function<Pointer()> pointer; ///< the pointer over the roll
    RollComputerKeyboard* computerKeyboard = nullptr; ///< for the audition key's clash with a Keyboard MIDI note
    /** Whether a key is down now (the framework's query; tests replace it). */
    std::function<bool (int keyCode)> isKeyDown = [] (int code) { return juce::KeyPress::isKeyCurrentlyDown (code); };
    /** The clock in milliseconds (the framework's high-resolution counter; tests replace it). */
    std::function<double()> nowMs = [] { return juce::Time::getMillisecondCounterHiRes(); };
    /** Starts a one-shot delay (the framework's timer; tests replace it to run the calls themselves). */
    std::function<void (int delayMs, std::function<void()> call)> callAfterDelay =
        [] (int delayMs, std::function<void()> call) { juce::Timer::callAfterDelay (delayMs, std::move (call)); };

    //==============================================================================
    // The panel's and the keys' operations
    /** CHORD PREVIEW: the anchored chord plays once when it changes, and Space arms the playhead follow. Turning it
        off releases the follow notes and cancels the preview.
    */
    void setChordPreviewEnabled (bool on);
    bool chordPreviewEnabled = true;

    /** The chord on show with its span (start = earliest note start, length = latest end - start); false when there
        is none or it has no length.
    */
    bool buildChordPreviewNotes (std::vector<NoteData>& out, double& start, double& length) const;
    /** The settings hash and the row under the pointer: whether the ghost chord moved. */
    std::uint64_t getChordHoverKey() const;

    bool startChordPreviewPlayback (bool heldByKey, bool force);
    /** Sounds the chord's distinct pitches live: the first note of each pitch, at most eight, on channels 2 to 9. */
    void playChordNotesLive (const std::vector<NoteData>& notes);
    /** The notes live audition sounds of a chord: the first of each pitch, at most eight (the trim before sending). */
    static std::vector<NoteData> liveAuditionNotes (const std::vector<NoteData>& notes);
    void scheduleHeldNoteRelease (int generation, int delayMs);
    /** Sounds the chord live once: the generation moves on and the notes end after 450 ms (later while a mouse
        button holds them).
    */
    void playChordLiveOnce (const std::vector<NoteData>& notes);
    /** Plays the chord now: the held audition follows it, else (with CHORD PREVIEW on) the preview player, else live
        notes released after 450 ms.
    */
    void previewChord();
    /** The held-key audition. */
    void startChordAudition (bool force);
    /** The wheel changed the chord (the wheel's step over the roll): while the ghost's follow notes sound they end and
        the new chord sounds at the row under the pointer, channels from 2 upward (not above 15).
    */
    void followChordChangedByWheel();
    /** Ends the follow notes (and the ghost's arp step and the wheel's held note). */
    void releaseAuditionNotes();
    /** Ends a running chord preview and held live notes, and clears the keyboard lights. */
    void cancelChordPreview();

    /** The audition key was pressed (the roll's key step, Stamp tool with a processor): true when it took the key. */
    bool auditionKeyPressed (const juce::KeyPress& key);
    /** Space in the Stamp tool (the roll's key step): true when Space ends here and plays or stops nothing. */
    bool spacePressed();

    //==============================================================================
    // The audition key's capture
    /** The key chip: starts waiting for the next key (or stops waiting when it waits). */
    void beginAuditionKeyCapture();
    /** The reset: the default key (Shift+Space), with its toast. */
    void resetAuditionKey();
    /** While capturing, every key comes here first: true when it took the key. */
    bool handleStampKeyCapture (const juce::KeyPress& key);
    /** The reason a key cannot be the audition key; empty when it can. */
    static juce::String refusedAuditionKeyReason (const juce::KeyPress& key);
    bool auditionKeyCapturing = false;

    //==============================================================================
    // The heartbeat's rows, in its order
    /** Without an anchor nothing; with one, plays its chord when it changed (not when it first appears). */
    void auditionChordOnChange();
    /** Space held more than 300 ms starts the held audition. */
    void holdSpaceForAudition();
    /** The running preview or held notes: ended, followed or kept (the keyboard lights). */
    void chordPreviewTick();
    /** The follow notes under the playhead while the song plays. */
    void followPlayhead();
    /** Whatever still sounds without a reason, or with another tool, ends. */
    void cleanUpChordNotes();
    /** True while a tick has work (the timer must keep running). */
    bool needsTicks() const noexcept;

    //==============================================================================
    // The state the Parts name
    bool chordPreviewPlaying = false;
    bool chordLiveNotesHeld = false;
    bool chordPreviewHeldByMouse = false;
    bool chordAuditionKeyHeld = false;
    int auditionHeldKeyCode = juce::KeyPress::spaceKey;
    double chordPreviewStartTime = 0.0;
    std::uint64_t chordPreviewHoverKey = 0;
    std::vector<NoteData> chordPreviewNotes;
    std::vector<int> keyboardHighlightPitches;
    int auditionGeneration = 0;
    std::uint64_t chordAuditionSignature = 0;
    bool chordFollowPlayhead = false;
    bool followAuditionSounding = false;
    bool spaceHoldPending = false;
    double spaceHoldStartTime = 0.0;
    double lastSpaceTakenTime = -1.0e9;

    /** A follow note sounding: its pitch, channel (1..16), index in the chord and the bend last sent. */
    struct FollowVoice
    {
        int pitch = 0, channel = 16, index = -1, bend = 8192;
    };
    std::vector<FollowVoice> followVoices;
    std::uint64_t followChordSignature = 0;

    /** One step of the ghost's arp under the playhead. */
    struct GhostStep
    {
        int pitch = 0;
        double start = 0.0, end = 0.0;
    };
    std::vector<GhostStep> ghostSteps;
    int ghostStepIndex = -1, ghostStepChannel = -1, ghostRootPitch = -1;
    int heldSinglePitch = -1, heldSingleChannel = -1; ///< the wheel's held bass note

    static constexpr double defaultGhostLength = 4.0;
    static constexpr int liveFirstChannel = 2, liveVoiceCount = 8;
    static constexpr int followTopChannel = 15, followBottomChannel = 2;
    static constexpr int oneShotReleaseMs = 450, oneShotRecheckMs = 100, quickPreviewMs = 600, spaceHoldMs = 300;

private:
    const RollContext ctx;
    RollPreviews& previews;
    RollPlayback& playbackPart;
    RollChordTool& tool;
    /** Delayed releases hold this: gone with the audition, they do nothing. */
    std::shared_ptr<RollChordAudition*> aliveToken { std::make_shared<RollChordAudition*> (this) };

    const NoteData* anchorNote() const;
    Pointer pointerNow() const;
    double ghostLengthNow() const;
    bool isStamp() const noexcept;
    bool songPlays() const;
    int bendFor (double semitones) const;
    void send (int status, int data1, int data2);
    void soundVoice (int pitch, int channel, int bend, int velocity);
    void silenceVoice (int pitch, int channel);
    void startTimer();
    void repaintKeyboardStrip();
    void updateKeyboardLights();
    void followAnchor (const NoteData& anchor, double playheadBeat);
    void followGhost (double playheadBeat);
    juce::StringArray auditionKeyConflicts (const juce::KeyPress& key) const;

    JUCE_DECLARE_NON_COPYABLE (RollChordAudition)
};

} // namespace velmora::ui
