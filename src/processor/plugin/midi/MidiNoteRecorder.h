#pragma once

#include "engine/notes/SpscRing.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/NoteData.h"
#include "processor/plugin/midi/ArmedLanes.h"
#include "processor/plugin/midi/ProcessorLiveRings.h"
#include "processor/plugin/midi/RecordingPreview.h"
#include "processor/plugin/triggers/ProcessorKeyTables.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Captures played MIDI as notes with their expression, shows the notes being captured, and records the
    controllers of armed lanes.

    Capture is active while the "Notes" switch (captureNotesOn) is on and the block plays without a preview
    (or while it is switched on outright). Each event sits at the block's beat for its sample, moved later by
    the capture latency. A note-on on a member channel (2..16) takes a free voice of the pool (when all 32 are
    busy, the one that started first is finished first); a note-on on channel 1 takes only a free voice. Its
    pitch list starts at the global bend, its pressure, slide and pan at the channel's pending values when they
    came less than 100 ms ago (else 0, 0.5 and 0.5). The channel-1 wheel is the global bend (while the manager
    wheel is enabled); a member wheel bends the voices of its channel; pressure, CC 74 and CC 10 go to the
    newest voice of their channel, or become the channel's pending values on a member channel. A note-off
    finishes the voice: while the roll's capture switch delivers, its lists go, without a copy, into a finished record that the message thread turns into
    a note (length 0.0625 to 256 beats) and hands on. Keys held when capture starts open voices there; a loop
    wrap finishes every voice at the loop's end and reopens it at the new beat. Every 8th block while the
    switch is on the preview is rewritten; when it goes off, the preview is hidden once.

    recordBlock, handle and endBlock run on the audio thread and never allocate or wait: every list has room
    for 2048 points (a full list keeps every other point), the armed lanes are copied under a try-lock only,
    and a note that finds no free record (the message thread has not taken the finished ones for 64 notes) is
    counted as lost. prepare and the hand-over run on the message thread. The lists' room (19 MB for the
    voices and the finished records) is given the first time capture is switched on, on the thread that
    switches it; until then the audio thread captures nothing and touches no list.
*/
class MidiNoteRecorder
{
public:
    static constexpr int pointsPerList = 2048;
    static constexpr int numFinished = 64;
    static constexpr int blocksPerPreview = 8;
    static constexpr double pendingLifetimeMs = 100.0;
    static constexpr double maxLength = 256.0, maxWrappedLength = 4096.0, minLength = 0.0625;

    MidiNoteRecorder (RecordingVoices& recordingVoices, RecordingPreview& preview);

    /** Message thread, before the audio thread records (prepare-to-play): gives the voices' lists their room once
        capture has been switched on. */
    void prepare();

    /** Message thread: gives the voices' and the finished records' lists their room, once (switching capture on
        does it). Until then recordBlock captures nothing and touches no list; handle needs the room given. */
    void giveRoom();
    bool hasRoom() const noexcept { return roomGiven.load (std::memory_order_acquire); }

    /** Switches capture on or off whatever the switch and the transport say; the next block follows. Switching
        it on is for the message thread (the first time it gives the lists their room); off, any thread. */
    void setRecording (bool on)
    {
        if (on)
            giveRoom();

        forced.store (on);
        recording.store (on);
    }
    bool isRecording() const noexcept { return recording.load(); }

    /** The record menu's "Notes" switch: while on, capture runs whenever the block plays. On is for the message
        thread (see setRecording); off, any thread. */
    void setCaptureNotesOn (bool on)
    {
        if (on)
            giveRoom();

        captureNotesOn.store (on);
    }
    bool isCaptureNotesOn() const noexcept { return captureNotesOn.load(); }
    /** Flips the "Notes" switch in one step, so that a change made meanwhile elsewhere is not lost; the new state
        (message thread). */
    bool toggleCaptureNotesOn()
    {
        giveRoom();
        bool was = captureNotesOn.load();

        while (! captureNotesOn.compare_exchange_weak (was, ! was))
        {
        }

        return ! was;
    }

    /** Finer point steps for pressure, slide and pan (the "mpeHighSampleRecording" setting). */
    void setFineCapture (bool on) noexcept { fineCapture.store (on); }
    /** Milliseconds added to every captured event's time (the "recordOffsetMs" setting). */
    void setCaptureLatencyMs (int ms) noexcept { captureLatencyMs.store (ms); }

    /** The curves a captured note keeps, each armed on its own (any thread): pitch, pressure and slide start
        armed, pan does not. A note takes the arms in force when it ends; a curve not armed stays empty. */
    enum class Curve
    {
        pitch,
        pressure,
        slide,
        pan
    };

    void setCurveArmed (Curve curve, bool on) noexcept;
    bool isCurveArmed (Curve curve) const noexcept;

    /** Whether a take records notes (any thread; on at first). While off, capture still records the armed lanes
        (an overdub) but opens no note; a note already open still ends as a note. */
    void setNotesArmed (bool on) noexcept { notesArmed.store (on); }
    bool isNotesArmed() const noexcept { return notesArmed.load(); }

    /** The bend range incoming member-channel wheels are read with (any thread): 24, 48 or 96 semitones, or 0
        (Auto) for the output's own range. Other values count as Auto. Not saved. */
    void setRecordBendRange (int semitones) noexcept
    {
        recordBendRange.store (semitones == 24 || semitones == 48 || semitones == 96 ? semitones : 0);
    }
    int getRecordBendRangeSetting() const noexcept { return recordBendRange.load(); }

    /** The lanes whose controllers are recorded as lane points while capture runs. */
    ArmedLanes& getArmedLanes() noexcept { return armedLanes; }

    /** What a block reads of the processor's output settings. */
    struct Settings
    {
        double memberBendRange = 48.0; ///< semitones of a member channel's wheel
        double managerBendRange = 2.0; ///< semitones of the channel-1 wheel (2 when below 1)
        bool wheelEnabled = false; ///< the channel-1 wheel bends every voice
        bool keepChannel = false; ///< a captured note keeps its member channel
    };

    /** Sends a held key again as a note-on at sample 0 when capture starts (audio thread). */
    struct KeyResend
    {
        void* context = nullptr;
        void (*send) (void* context, int channel, int note, int velocity) noexcept = nullptr;
    };

    /** One block as the capture sees it. */
    struct Block
    {
        const juce::MidiBuffer* incoming = nullptr;
        double startBeat = 0.0, beats = 0.0;
        int numSamples = 0;
        double tempo = 120.0;
        bool playing = false, previewActive = false;
        double nowMs = 0.0; ///< high-resolution clock, for the pending expression's age
        double playRangeEnd = -1.0; ///< the play range's end when it applies, else negative
        double rangeEnd = -1.0; ///< the loop range's end when it is valid, else negative
        Settings settings;
        const float* channelBends = nullptr; ///< 17 entries: the last wheel sent per channel, -1..1
        KeyResend resend;
        ProcessorLiveRings* rings = nullptr; ///< the lane points' ring, the roll's delivery switch and count
    };

    /** Audio thread, once a block: follows the switch and the transport, captures the block's messages, and
        rewrites or hides the preview. */
    void recordBlock (const Block& block) noexcept;

    /** Audio thread: one captured message at a beat (capture active). */
    void handle (const juce::MidiMessage& message, double beat, double nowMs) noexcept;

    /** Audio thread: the settings handle reads (recordBlock sets them from its block). */
    void setSettings (const Settings& s) noexcept { settings = s; }

    /** Audio thread, after the block's messages: every 8th block while the switch is on the preview follows
        the voices; once the switch is off it is hidden once. */
    void endBlock (bool switchedOn, double nowBeat) noexcept;

    /** Audio thread: finishes every open voice at the beat (capture stopped). */
    void endAll (double beat) noexcept;

    /** Message thread: adds the notes finished since the last call to a store, publishing once; how many. The
        notes of one take (capture on to off) are one undo step: the store's state before the take's first note
        is saved once, however many hand-overs the take needs. */
    int addFinishedNotesTo (NoteSequence& sequence);

    /** Message thread: appends the notes finished since the last call, in the order they ended. */
    void takeFinishedNotes (std::vector<NoteData>& out);

    /** Message thread: takes the oldest finished note into note; false when none waits. */
    bool popFinishedNote (NoteData& note);

    /** Message thread: an open editor takes the finished notes itself (counted per editor); while none does, the
        processor's timer adds them to the notes. */
    void setEditorTakesNotes (bool takes) noexcept { editorsTaking.fetch_add (takes ? 1 : -1); }
    bool isEditorTakingNotes() const noexcept { return editorsTaking.load() > 0; }

    /** Notes lost because no finished record was free. */
    int getLostCount() const noexcept { return lost.load(); }

    /** Counters for the editor: captured note-ons, note-offs and points. */
    int getCapturedNoteOns() const noexcept { return capturedNoteOns.load (std::memory_order_relaxed); }
    int getCapturedNoteOffs() const noexcept { return capturedNoteOffs.load (std::memory_order_relaxed); }
    int getCapturedPoints() const noexcept { return capturedPoints.load (std::memory_order_relaxed); }

    /** The recording trace: note-ons and note-offs seen while capture ran, and the blocks that captured. */
    int getSeenNoteOns() const noexcept { return seenNoteOns.load (std::memory_order_relaxed); }
    int getSeenNoteOffs() const noexcept { return seenNoteOffs.load (std::memory_order_relaxed); }
    int getCaptureScans() const noexcept { return captureScans.load (std::memory_order_relaxed); }

    /** Raised when capture opens a note for a key already held when it started; that key as channel x 256 + note
        (-1 before the first). */
    int getHeldStartCount() const noexcept { return heldStarts.load (std::memory_order_relaxed); }
    int getHeldStartNote() const noexcept { return heldStartNote.load (std::memory_order_relaxed); }

    /** The channel-1 bend every voice follows, in semitones (audio thread). */
    double getCaptureGlobalBend() const noexcept { return captureGlobalBend; }

    /** The key table of keys held at the input while capture is off (audio thread). */
    struct HeldKey
    {
        bool down = false;
        std::int32_t velocity = 0, channel = 0;
    };

private:
    struct Finished
    {
        RecordingVoice voice;
        double endBeat = 0.0;
        double longest = maxLength;
        int releaseVelocity = 64;
        bool keepChannel = false;
        std::uint32_t take = 0;
        std::array<bool, 4> curves {}; ///< the curve arms when the note ended
    };

    struct Pending
    {
        double pressure = -1.0, slide = -1.0, pan = -1.0; ///< -1 = none
        double timeMs = 0.0;
    };

    struct FirstPoints
    {
        double pitch = 0.0, pressure = 0.0, slide = 0.5, pan = 0.5;
    };

    RecordingVoice* openVoice (double beat, bool evict) noexcept;
    void startVoice (RecordingVoice& voice, int channel, int key, int velocity, double beat,
                     const FirstPoints& first) noexcept;
    void finishVoice (RecordingVoice& voice, double beat, int releaseVelocity, double longest) noexcept;
    void addPoint (CurvePointList& list, double beat, double value, double minStep, double minChange) noexcept;
    void handleExpression (CurvePointList RecordingVoice::*list, double Pending::*pending, int channel, double value,
                           double beat, double nowMs) noexcept;
    void startHeldKeys (const Block& block, double beat) noexcept;
    void wrapVoices (const Block& block, double beat) noexcept;
    void followHeldKeys (const juce::MidiMessage& message) noexcept;
    void recordLanePoint (const juce::MidiMessage& message, double beat, const Block& block) noexcept;
    double eventBeat (const Block& block, int samplePosition) const noexcept;

    RecordingVoices& recordingVoices;
    RecordingPreview& preview;
    ArmedLanes armedLanes;
    ArmedLanes::Snapshot armedNow; ///< audio thread: the lanes armed in this block
    std::array<Pending, 17> pending {};
    std::array<HeldKey, 128> captureHeldKeys {};
    std::array<Finished, numFinished> finished {};
    SpscRing<int, 128> done, available;
    std::atomic<int> lost { 0 }, capturedNoteOns { 0 }, capturedNoteOffs { 0 }, capturedPoints { 0 };
    std::atomic<int> captureLatencyMs { 0 };
    std::atomic<int> seenNoteOns { 0 }, seenNoteOffs { 0 }, captureScans { 0 }, heldStarts { 0 }, heldStartNote { -1 };
    std::atomic<int> editorsTaking { 0 };
    std::atomic<bool> recording { false }, captureNotesOn { false }, forced { false }, fineCapture { false };
    std::atomic<bool> recordPitchCurve { true }, recordPressureCurve { true }, recordSlideCurve { true },
        recordPanCurve { false };

    /** The switch of one curve, of this recorder or of a const one. */
    template <typename Recorder>
    static auto& armOf (Recorder& recorder, Curve curve) noexcept
    {
        switch (curve)
        {
            case Curve::pitch:
                return recorder.recordPitchCurve;
            case Curve::pressure:
                return recorder.recordPressureCurve;
            case Curve::slide:
                return recorder.recordSlideCurve;
            case Curve::pan:
                break;
        }

        return recorder.recordPanCurve;
    }

    std::atomic<bool> roomGiven { false };
    std::atomic<bool> notesArmed { true };
    std::atomic<int> recordBendRange { 0 };
    Settings settings; ///< audio thread
    double captureGlobalBend = 0.0; ///< audio thread: semitones
    double lastCaptureBeat = -1.0; ///< audio thread
    int previewCountdown = 0; ///< audio thread: blocks until the next preview rewrite
    bool wasRecording = false; ///< audio thread
    bool delivering = true; ///< audio thread: finished notes reach the hand-over
    std::atomic<std::uint32_t>* deliveredCount = nullptr; ///< audio thread
    std::uint32_t take = 0; ///< audio thread: raised each time capture starts
    std::uint32_t lastHandedTake = 0; ///< message thread
    bool handedAny = false; ///< message thread

    void takeFinished (std::vector<NoteData>& out, std::vector<std::uint32_t>* takes);
    NoteData makeFinishedNote (int index);
};

} // namespace velmora::processor
