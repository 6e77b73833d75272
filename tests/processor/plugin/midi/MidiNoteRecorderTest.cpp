/*
 * Drives a MidiNoteRecorder directly, at beats chosen by each test. Messages go in one by one
 * through handle or as whole blocks through recordBlock, and sounding notes live in a
 * RecordingVoices pool that the tests also look into. A note-off, endAll, a full pool or the end
 * of recording turns a voice into a finished note, which waits until takeFinishedNotes or
 * addFinishedNotesTo collects it. endBlock publishes the open voices to a RecordingPreview, whose
 * version number tells how often that happened.
 */
#include "processor/plugin/midi/MidiNoteRecorder.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora::processor;

namespace
{
// Voices and preview must stay declared before the recorder: members are initialised in
// declaration order, and the recorder is built from both. prepare and giveRoom run before the
// first message arrives.
struct RecorderUnderTest
{
    RecordingVoices voices;
    RecordingPreview preview;
    MidiNoteRecorder recorder { voices, preview };

    RecorderUnderTest()
    {
        recorder.prepare();
        recorder.giveRoom();
    }

    // The block keeps only the address of the buffer, so the buffer must live until recordBlock
    // returns. A temporary passed within the same call expression lives just long enough.
    static MidiNoteRecorder::Block blockOf (const juce::MidiBuffer& midi, double start, double beats, int samples)
    {
        MidiNoteRecorder::Block b;
        b.incoming = &midi;
        b.startBeat = start;
        b.beats = beats;
        b.numSamples = samples;
        return b;
    }

    // Collecting empties the recorder's finished notes, so a second call returns only what ended
    // since the first.
    std::vector<NoteData> take()
    {
        std::vector<NoteData> notes;
        recorder.takeFinishedNotes (notes);
        return notes;
    }
};
} // namespace

// In a finished note, point times are fractions of its length. The note runs from beat 1.0 to 3.0,
// so an event at beat 1.5 lands at (1.5 - 1.0) / 2.0 = 0.25.
TEST (MidiNoteRecorder, ANoteTakesItsExpressionAndEndsAsANoteAcrossItsLength)
{
    RecorderUnderTest r;
    auto& rec = r.recorder;
    rec.setCurveArmed (MidiNoteRecorder::Curve::pan, true); // pan starts disarmed
    // A slide that comes before the note on the same channel is remembered and becomes the note's
    // starting slide value, 127 scaled to 1.0.
    rec.handle (juce::MidiMessage::controllerEvent (2, 74, 127), 0.5, 0.0); // pending slide before the note
    rec.handle (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90), 1.0, 0.0);
    // The wheel rests at 8192 and 4096 is half of its upward travel, so 24 semitones here means a
    // full travel of 48.
    rec.handle (juce::MidiMessage::pitchWheel (2, 8192 + 4096), 1.5, 0.0); // +24 semitones
    rec.handle (juce::MidiMessage::channelPressureChange (2, 127), 2.0, 0.0);
    rec.handle (juce::MidiMessage::controllerEvent (2, 10, 0), 2.5, 0.0);
    rec.handle (juce::MidiMessage::pitchWheel (3, 0), 2.5, 0.0); // another channel: not this note's
    EXPECT_TRUE (r.take().empty()); // still sounding
    rec.handle (juce::MidiMessage::noteOff (2, 64), 3.0, 0.0);

    const auto notes = r.take();
    ASSERT_EQ (notes.size(), 1u);
    const auto& n = notes[0];
    EXPECT_EQ (n.pitch, 64);
    EXPECT_EQ (n.velocity, 90);
    EXPECT_DOUBLE_EQ (n.start, 1.0);
    EXPECT_DOUBLE_EQ (n.length, 2.0);

    const auto pairs = [] (const CurvePointList& list)
    {
        std::vector<std::pair<double, double>> out;

        for (const auto& p : list)
            out.emplace_back (p.t, p.value);

        return out;
    };

    using Pairs = std::vector<std::pair<double, double>>;
    // Each list opens with the value in force at the note-on: 0 for pitch and pressure, the
    // pending 1.0 for slide and the centre 0.5 for pan. Slide has a single point because no CC 74
    // follows the note-on.
    EXPECT_EQ (pairs (n.pitchPoints), (Pairs { { 0.0, 0.0 }, { 0.25, 24.0 } }));
    EXPECT_EQ (pairs (n.pressurePoints), (Pairs { { 0.0, 0.0 }, { 0.5, 1.0 } }));
    EXPECT_EQ (pairs (n.slidePoints), (Pairs { { 0.0, 1.0 } }));
    EXPECT_EQ (pairs (n.panPoints), (Pairs { { 0.0, 0.5 }, { 0.75, 0.0 } }));
    EXPECT_FALSE (r.voices[0].active);
    EXPECT_EQ (r.voices[0].velocity, 100); // a freed voice reads as fresh
}

TEST (MidiNoteRecorder, EachCurveIsKeptOnlyWhileItIsArmedWhenTheNoteEnds)
{
    using Curve = MidiNoteRecorder::Curve;
    const auto counts = [] (const NoteData& n)
    {
        // The order must match the points array in Case, since the two are compared as whole
        // arrays.
        return std::array<size_t, 4> { n.pitchPoints.size(), n.pressurePoints.size(), n.slidePoints.size(),
                                       n.panPoints.size() };
    };

    {
        RecorderUnderTest fresh;
        EXPECT_TRUE (fresh.recorder.isCurveArmed (Curve::pitch));
        EXPECT_TRUE (fresh.recorder.isCurveArmed (Curve::pressure));
        EXPECT_TRUE (fresh.recorder.isCurveArmed (Curve::slide));
        EXPECT_FALSE (fresh.recorder.isCurveArmed (Curve::pan));
    }

    struct Case
    {
        // Indexed by the numeric value of Curve, so the entries must follow the order of that
        // enum.
        std::array<bool, 4> arms;
        std::array<size_t, 4> points; // pitch, pressure, slide, pan
    };

    for (const auto& c :
         { Case { { true, true, true, true }, { 2, 2, 2, 2 } }, Case { { false, true, true, true }, { 0, 2, 2, 2 } },
           Case { { true, false, true, true }, { 2, 0, 2, 2 } }, Case { { true, true, false, true }, { 2, 2, 0, 2 } },
           Case { { true, true, true, false }, { 2, 2, 2, 0 } },
           Case { { false, false, false, false }, { 0, 0, 0, 0 } } })
    {
        RecorderUnderTest r;
        auto& rec = r.recorder;

        // The arms in force during the note do not count: those at its end do.
        for (int k = 0; k < 4; ++k)
            rec.setCurveArmed ((Curve) k, ! c.arms[(size_t) k]);

        // The note-on gives each curve its starting point and each message below adds one more.
        // That makes 2 points for a curve armed at the note's end and 0 for a disarmed one.
        rec.handle (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0.0, 0.0);
        rec.handle (juce::MidiMessage::pitchWheel (2, 12000), 0.5, 0.0);
        rec.handle (juce::MidiMessage::channelPressureChange (2, 100), 0.5, 0.0);
        rec.handle (juce::MidiMessage::controllerEvent (2, 74, 20), 0.5, 0.0);
        rec.handle (juce::MidiMessage::controllerEvent (2, 10, 20), 0.5, 0.0);

        for (int k = 0; k < 4; ++k)
            rec.setCurveArmed ((Curve) k, c.arms[(size_t) k]);

        rec.handle (juce::MidiMessage::noteOff (2, 60), 1.0, 0.0);

        for (int k = 0; k < 4; ++k) // changed after the end: the ended note keeps its arms
            rec.setCurveArmed ((Curve) k, ! c.arms[(size_t) k]);

        const auto notes = r.take();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (counts (notes[0]), c.points);
    }
}

// A flip has to be one indivisible read and write. If both threads read "off" and both wrote "on",
// two flips would count as one.
TEST (MidiNoteRecorder, TheNotesSwitchFlippedFromTwoThreadsAtOnceLosesNoFlip)
{
    RecorderUnderTest r;
    r.recorder.setCaptureNotesOn (false);
    // The return value is the state after the flip, which is what the count of turnedOn relies on.
    EXPECT_TRUE (r.recorder.toggleCaptureNotesOn());
    EXPECT_TRUE (r.recorder.isCaptureNotesOn());
    EXPECT_FALSE (r.recorder.toggleCaptureNotesOn());

    // An even number of flips in all leaves the switch as it was; a lost flip would leave it on half the time.
    constexpr int flipsEach = 200001;
    std::atomic<int> turnedOn { 0 };
    const auto flip = [&]
    {
        for (int k = 0; k < flipsEach; ++k)
            turnedOn.fetch_add (r.recorder.toggleCaptureNotesOn() ? 1 : 0);
    };

    std::thread other (flip);
    flip();
    // Both threads must be done before the switch and the count are read.
    other.join();

    EXPECT_FALSE (r.recorder.isCaptureNotesOn());
    // Flips alternate from off, so 400002 of them turn the switch on 200001 times. How many of
    // those fall to each thread varies; only the sum is fixed.
    EXPECT_EQ (turnedOn.load(), flipsEach) << "every second flip turned it on";
}

TEST (MidiNoteRecorder, LengthsAreClampedAndAFullPoolEndsTheEarliestVoice)
{
    RecorderUnderTest r;
    auto& rec = r.recorder;
    rec.handle (juce::MidiMessage::noteOn (1, 10, (juce::uint8) 100), 0.0, 0.0);
    rec.handle (juce::MidiMessage::noteOff (1, 10), 0.01, 0.0); // shorter than 1/16 beat
    rec.handle (juce::MidiMessage::noteOn (1, 11, (juce::uint8) 100), 0.0, 0.0);
    rec.handle (juce::MidiMessage::noteOff (1, 11), 300.0, 0.0); // longer than 256 beats
    auto notes = r.take();
    ASSERT_EQ (notes.size(), 2u);
    // Notes come out in the order they ended: 0.01 beats is raised to 1/16, and 300 beats is cut
    // to 256.
    EXPECT_DOUBLE_EQ (notes[0].length, 0.0625);
    EXPECT_DOUBLE_EQ (notes[1].length, 256.0);

    // 33 member-channel notes at once: the first one (started earliest) ends when the 33rd comes.
    for (int k = 0; k < 33; ++k)
        rec.handle (juce::MidiMessage::noteOn (2, 40 + k, (juce::uint8) 100), 10.0 + k, 0.0);

    // The pool holds 32 voices. They start at beats 10 to 41, and the 33rd note-on at beat 42 ends
    // pitch 40 there, giving 42 - 10 = 32 beats.
    notes = r.take();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 40);
    EXPECT_DOUBLE_EQ (notes[0].length, 32.0);

    rec.endAll (50.0);
    EXPECT_EQ (r.take().size(), 32u);
    // A voice ended early to make room still comes out as a note, so it does not count as lost.
    EXPECT_EQ (rec.getLostCount(), 0);
}

TEST (MidiNoteRecorder, ThePreviewFollowsTheVoicesWhileRecordingAndTheAudioSideNeverAllocates)
{
    RecorderUnderTest r;
    auto& rec = r.recorder;
    const auto versionBefore = r.preview.getVersion();
    std::vector<NoteData> taken;
    taken.reserve (256);

    {
        // Everything in this scope stands for work on the audio thread, where a heap allocation
        // could stall the block. Short juce::MidiMessage objects keep their bytes inline, so
        // building them here adds nothing to the count.
        const testsupport::ScopedAllocationCounter count;

        // Channels wrap after 16, so k = 1 and k = 17 both play on channel 2. The voice looked at
        // below, voices[1], is pitch 51 from k = 1.
        for (int k = 0; k < 20; ++k)
            rec.handle (juce::MidiMessage::noteOn (1 + k % 16, 50 + k, (juce::uint8) 100), 1.0, 0.0);

        for (int i = 0; i < 3000; ++i) // more points than a list has room for: it keeps every other one
            rec.handle (juce::MidiMessage::pitchWheel (2, (i * 97) % 16384), 1.0 + i * 0.02, 0.0);

        rec.endBlock (true, 4.0);
        EXPECT_EQ (count.count(), 0u);
    }

    // The 3020 messages cause no publishing of their own: one endBlock moves the version by one.
    EXPECT_EQ (r.preview.getVersion(), versionBefore + 1);
    const auto& shown = r.preview.read();
    int visible = 0;

    for (const auto& slot : shown)
        visible += slot.shown ? 1 : 0;

    EXPECT_EQ (visible, 16); // the first 16 of the 20 in pool order
    EXPECT_EQ (shown[0].key, 50);
    EXPECT_EQ (shown[1].pitchCount, RecordingPreviewSlot::maxPoints);
    EXPECT_LE (r.voices[1].pitchPoints.size(), (size_t) MidiNoteRecorder::pointsPerList);
    // Each time the list fills, half of it goes and new points refill it, so its size ends above
    // half of the limit and never over it.
    EXPECT_GT (r.voices[1].pitchPoints.size(), (size_t) MidiNoteRecorder::pointsPerList / 2);
    // While a note sounds, its point times are absolute beats, here 1.0 + 59.98 = 60.98. They
    // become fractions of the length only when the note ends.
    EXPECT_DOUBLE_EQ (r.voices[1].pitchPoints.back().t, 1.0 + 2999 * 0.02); // the newest point is kept

    rec.endBlock (false, 5.0); // recording stopped: hidden once
    EXPECT_EQ (r.preview.getVersion(), versionBefore + 2);
    rec.endBlock (false, 5.0);
    // Once hidden, the preview is not published again by further blocks without recording.
    EXPECT_EQ (r.preview.getVersion(), versionBefore + 2);
}

TEST (MidiNoteRecorder, ABlockIsRecordedAtItsBeatsOnlyWhileRecordingAndTheNotesReachTheStoreAtOnce)
{
    RecorderUnderTest r;
    auto& rec = r.recorder;
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // Sample 128 of 256 is halfway through a block of one beat that starts at beat 4.0, so this
    // note starts at 4.5.
    in.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 128);

    juce::MidiBuffer tapped; // a key played and released: nothing is held when capture starts
    tapped.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    tapped.addEvent (juce::MidiMessage::noteOff (1, 60), 100);
    rec.recordBlock (RecorderUnderTest::blockOf (tapped, 4.0, 1.0, 256)); // not recording: nothing
    EXPECT_FALSE (r.voices[0].active);

    rec.setRecording (true);
    rec.recordBlock (RecorderUnderTest::blockOf (in, 4.0, 1.0, 256));
    EXPECT_DOUBLE_EQ (r.voices[1].startBeat, 4.5);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 64);
    rec.recordBlock (RecorderUnderTest::blockOf (off, 5.0, 1.0, 256));

    // Recording stops with a note still held: the next block ends it at its start.
    rec.setRecording (false);
    // The block carries no events; its start, beat 6.0, is what becomes the end of the held note.
    rec.recordBlock (RecorderUnderTest::blockOf ({}, 6.0, 1.0, 256));
    EXPECT_FALSE (r.voices[1].active);

    NoteSequence sequence;
    // Two notes and not three: the key tapped before recording started left nothing behind.
    EXPECT_EQ (rec.addFinishedNotesTo (sequence), 2);
    const auto notes = sequence.copyNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].start, 4.0);
    // The note-off at sample 64 of 256 falls at 5.0 + 0.25, and 5.25 - 4.0 = 1.25. The held note
    // runs from 4.5 to 6.0, which gives 1.5.
    EXPECT_DOUBLE_EQ (notes[0].length, 1.25);
    EXPECT_DOUBLE_EQ (notes[1].start, 4.5);
    EXPECT_DOUBLE_EQ (notes[1].length, 1.5);
    // Notes already handed over are gone from the recorder, so a repeated call cannot add them
    // twice.
    EXPECT_EQ (rec.addFinishedNotesTo (sequence), 0);
}

TEST (MidiNoteRecorder, NotesDisarmedOpenNoNoteAndTheBendRangeKeepsOnlyItsChoices)
{
    RecorderUnderTest r;
    auto& rec = r.recorder;
    EXPECT_TRUE (rec.isNotesArmed());

    // A note open when the notes are disarmed still ends as a note; a later one opens nothing
    rec.handle (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0.0, 0.0);
    rec.setNotesArmed (false);
    rec.handle (juce::MidiMessage::noteOn (3, 62, (juce::uint8) 100), 0.5, 0.0);
    rec.handle (juce::MidiMessage::noteOff (2, 60), 1.0, 0.0);
    // This note-off finds no open voice, because its note-on came while notes were disarmed, and
    // it adds no note.
    rec.handle (juce::MidiMessage::noteOff (3, 62), 1.5, 0.0);
    const auto notes = r.take();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 60);

    // A value outside the three choices is stored as 0; it is not rounded to a neighbour, so 30
    // does not become 24.
    for (const auto& [chosen, kept] : { std::pair { 24, 24 }, { 48, 48 }, { 96, 96 }, { 0, 0 }, { 30, 0 }, { -5, 0 } })
    {
        rec.setRecordBendRange (chosen);
        EXPECT_EQ (rec.getRecordBendRangeSetting(), kept) << chosen;
    }
}
