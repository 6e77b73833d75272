#pragma once

#include "ProcessorKeyTables.h"
#include "RecordingPreview.h"
#include "SpscRing.h"
#include "model/NoteData.h"
#include "model/NoteSequence.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/** Records incoming MIDI into notes with their expression, and shows the notes being recorded.

    A note-on takes a free voice of the pool (when all 32 are busy, the one that started first is ended as at a
    note-off and reused); its pitch, pressure, slide and pan lists start with a point at its start: the channel's
    current bend, and the pressure, slide and pan the channel last sent (else 0, 0.5 and 0.5). Pitch bend,
    channel pressure, key pressure, CC 74 (slide) and CC 10 (pan) add points to the voices they concern. A
    note-off ends the voice: its lists go, without a copy, into a finished record that the message thread turns
    into a note (length clamped to 0.0625 to 256 beats, curve times 0 to 1 across the note) and then hands back.
    While recording runs, every block rewrites the preview; when it stops, the preview is hidden once.

    handle and endBlock run on the audio thread and never allocate or wait: every list has room for 2048 points
    (a point past that is not kept), and a note that finds no free record (the message thread has not taken the
    finished ones for 64 notes) is counted as lost. prepare and takeFinishedNotes run on the message thread.
*/
class MidiNoteRecorder
{
public:
    static constexpr int pointsPerList = 2048;
    static constexpr int numFinished = 64;

    MidiNoteRecorder (RecordingSlots& voices, RecordingPreview& preview);

    /** Message thread, before the audio thread records (prepare-to-play): gives the voices' lists their room. */
    void prepare();

    /** Switches recording on or off whatever the arm and the transport say (any thread); the next block
        follows. */
    void setRecording (bool on) noexcept
    {
        forced.store (on);
        recording.store (on);
    }
    bool isRecording() const noexcept { return recording.load(); }

    /** The record arm (any thread): while armed, recording runs whenever the transport plays. */
    void setArmed (bool on) noexcept { armed.store (on); }
    bool isArmed() const noexcept { return armed.load(); }

    /** The curves a recorded note keeps, each armed on its own (any thread): pitch, pressure and slide start
        armed, pan does not. A note takes the arms in force when it ends; a curve not armed stays empty. */
    enum class Curve
    {
        pitch,
        pressure,
        slide,
        pan
    };

    void setCurveArmed (Curve curve, bool on) noexcept { curveArms[(size_t) curve].store (on); }
    bool isCurveArmed (Curve curve) const noexcept { return curveArms[(size_t) curve].load(); }

    /** Audio thread, before recordBlock: records while armed and the transport plays (or while switched on). */
    void followTransport (bool playing) noexcept { recording.store (forced.load() || (armed.load() && playing)); }

    /** Audio thread, once a block: while recording, records the block's incoming messages at their beats (the
        block starts at blockStartBeat and lasts blockBeats over numSamples) and rewrites the preview; the first
        block after recording went off ends the sounding voices and hides the preview. */
    void recordBlock (const juce::MidiBuffer& incoming, double blockStartBeat, double blockBeats, int numSamples,
                      double bendRangeSemitones) noexcept;

    /** Message thread: adds the notes finished since the last call to a store, publishing once; how many. The
        notes of one take (recording on to off) are one undo step: the store's state before the take's first note
        is saved once, however many hand-overs the take needs. */
    int addFinishedNotesTo (NoteSequence& sequence);

    /** Audio thread: one incoming message at a beat; bends are read with the range in semitones. */
    void handle (const juce::MidiMessage& message, double beat, double bendRangeSemitones) noexcept;

    /** Audio thread, after the block's messages: the preview follows the voices while recording runs. */
    void endBlock (bool recording, double nowBeat) noexcept;

    /** Audio thread: ends every sounding voice at the beat (recording stopped). */
    void endAll (double beat) noexcept;

    /** Message thread: appends the notes finished since the last call, in the order they ended. */
    void takeFinishedNotes (std::vector<NoteData>& out);

    /** Notes lost because no finished record was free. */
    int getLostCount() const noexcept { return lost.load(); }

private:
    struct Finished
    {
        RecordingSlot voice;
        double endBeat = 0.0;
        std::uint32_t take = 0;
        std::array<bool, 4> curves {}; ///< the curve arms when the note ended
    };

    struct ChannelValues
    {
        double bend = 0.0; ///< semitones
        double pressure = -1.0, slide = -1.0, pan = -1.0; ///< last sent, -1 = none
    };

    void startVoice (int channel, int key, int velocity, double beat) noexcept;
    void endVoice (RecordingSlot& voice, double beat) noexcept;
    static void addPoint (CurvePointList& list, double beat, double value) noexcept;

    RecordingSlots& voices;
    RecordingPreview& preview;
    std::array<ChannelValues, 16> channels {};
    std::array<Finished, numFinished> finished {};
    SpscRing<int, 128> done, available;
    std::atomic<int> lost { 0 };
    std::atomic<bool> recording { false }, armed { false }, forced { false };
    std::array<std::atomic<bool>, 4> curveArms { true, true, true, false };
    bool wasRecording = false; ///< audio thread
    std::uint32_t take = 0; ///< audio thread: raised each time recording starts
    std::uint32_t lastHandedTake = 0; ///< message thread
    bool handedAny = false; ///< message thread

    void takeFinished (std::vector<NoteData>& out, std::vector<std::uint32_t>* takes);
};
