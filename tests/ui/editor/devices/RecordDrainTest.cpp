/*
 * Drives a real processor, recorder and pair of live rings by hand, calls the drain in place of a
 * timer, and checks what lands in the note and lane stores, on the status line and in the debug
 * log. Notes and controller points enter through the recorder or directly through the rings, and
 * drainRecording then moves them on. The roll given to the drain writes its messages into a vector
 * owned by the fixture, which the cases search by text. Application settings are reached through a
 * global accessor, so the fixture sets those it relies on before a case starts.
 */
#include "ui/editor/devices/RecordDrain.h"

#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/midi/MidiCapture.h"
#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace recorddraintest
{
namespace
{
struct Message
{
    juce::String text;
    int ms = 0;
};

// Takes the place of the piano roll. It keeps the status messages in order and reports one
// semitone per step with no offset, while its styling hook leaves recorded notes untouched.
struct ListeningRoll final : RecordDrain::Roll
{
    // A reference, because the drain takes ownership of the roll while the case still has to read
    // the messages. The vector must outlive the drain.
    std::vector<Message>& messages;
    int repaints = 0;

    explicit ListeningRoll (std::vector<Message>& m)
        : messages (m)
    {
    }

    void showStatusMessage (const juce::String& text, int durationMs) override
    {
        messages.push_back ({ text, durationMs });
    }
    void styleRecordedNote (NoteSequence&, int, int) override {}
    double getEdoStepSemitones() const override { return 1.0; }
    double getEdoReferenceOffset (double) const override { return 0.0; }
    void repaintRoll() override { ++repaints; }
};

struct RecordDrainFixture : ::testing::Test
{
    VelmoraAudioProcessor processor;
    std::vector<Message> messages;
    // Declared after the processor and the messages because it is built from both. Members are
    // destroyed in reverse order, so the drain goes while the two it refers to still exist.
    RecordDrain drain { processor.getEditorSide(), std::make_unique<ListeningRoll> (messages) };

    RecordDrainFixture()
    {
        // A value set by an earlier case would carry over, so the debug switch, the reduction mode
        // and the expression strength start from the same state each time.
        auto& settings = getAppSettings();
        settings.setRecordDebug (false);
        settings.setInt ("recordSimplifyMode", 0);
        settings.setFloat ("recordSimplifyStrengthExpr", 0.75f);
    }

    // Some cases leave the debug switch on when they end, so it is turned off here and not by each
    // of them.
    ~RecordDrainFixture() override { getAppSettings().setRecordDebug (false); }

    // Matches the whole text; use count when only the beginning of the message is known.
    bool saw (const juce::String& text) const
    {
        for (const auto& m : messages)
            if (m.text == text)
                return true;

        return false;
    }

    int count (const juce::String& start) const
    {
        int n = 0;

        for (const auto& m : messages)
            n += m.text.startsWith (start) ? 1 : 0;

        return n;
    }

    MidiNoteRecorder& recorder() { return processor.getMidiCapture().getMidiRecorder(); }
    ProcessorLiveRings& rings() { return processor.getMidiIo().getLiveRings(); }

    /** A note played and released on the real recorder. */
    void play (int pitch, double beat)
    {
        // The release comes half a beat after the press, so play (64, 2.0) yields a note with
        // start 2.0 and length 0.5.
        recorder().handle (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), beat, 0.0);
        recorder().handle (juce::MidiMessage::noteOff (1, pitch), beat + 0.5, 0.0);
    }

    // Bypasses the recorder so that a case can choose beat and value exactly. A failed assertion
    // here leaves only this helper; the calling case goes on.
    void pushPoints (int controller, int channel, const std::vector<std::pair<double, double>>& points)
    {
        for (const auto& [beat, value] : points)
            ASSERT_TRUE (rings().pushRecordedLanePoint ({ controller, channel, beat, value }));
    }
};
} // namespace

//==============================================================================
TEST_F (RecordDrainFixture, HundredNotesDrainOverThreeTicksWithOneUndoStepEachOnTheEditedPatternsStore)
{
    auto& document = processor.getDocument();
    auto& pattern = document.getArrangement().addPattern ("Verse", 16.0);
    ASSERT_NE (pattern.sequence, nullptr);
    auto& store = *pattern.sequence;
    // If the pattern shared the main store, the later checks that the main notes stay empty would
    // prove nothing.
    ASSERT_NE (&store, &document.getMainSequence());
    // Selecting the pattern is what directs the drain to its store; adding it alone is not what
    // this case relies on.
    document.setCurrentPatternId (pattern.id);
    recorder().prepare();
    recorder().giveRoom();

    // 60 notes the block handed back and 40 the real recorder finished: 100 waiting
    for (int i = 0; i < 60; ++i)
    {
        NoteData note;
        // Pitches run from 40 to 79 and starts from 0 to 59. The played notes begin at beat 100,
        // so no two of the hundred notes coincide.
        note.pitch = 40 + (i % 40);
        note.start = i;
        ASSERT_TRUE (rings().pushRecordedNote (note));
    }

    for (int i = 0; i < 40; ++i)
        play (60 + (i % 20), 100.0 + i);

    // Measured here instead of taken as zero, so the check below sees only what the drain adds.
    const int mainUndo = document.getMainSequence().undoDepth();
    // Total notes and undo steps after each tick. A tick moves at most 48 notes: 48, then 96, then
    // the last 4 to make 100. The fourth tick finds nothing waiting and must not add an empty undo
    // step.
    const std::vector<std::pair<size_t, int>> expected { { 48, 1 }, { 96, 2 }, { 100, 3 }, { 100, 3 } };

    for (const auto& [notes, undoSteps] : expected)
    {
        drain.drainRecording();
        EXPECT_EQ (store.copyNotes().size(), notes);
        EXPECT_EQ (store.undoDepth(), undoSteps);
    }

    EXPECT_EQ (document.getMainSequence().copyNotes().size(), 0u) << "the main notes receive nothing";
    EXPECT_EQ (document.getMainSequence().undoDepth(), mainUndo);

    // One undo removes the last tick's notes from the store that received them
    store.undo();
    // The third tick brought 4 notes under one step, so undoing it leaves 100 - 4 = 96.
    EXPECT_EQ (store.copyNotes().size(), 96u);
}

// No pattern is added or selected, so the main sequence is the destination. A single note is
// enough to show that pitch, start and length arrive unchanged.
TEST_F (RecordDrainFixture, WithoutAPatternTheMainNotesReceiveTheRecordedNotes)
{
    recorder().prepare();
    recorder().giveRoom();
    play (64, 2.0);
    drain.drainRecording();
    const auto notes = processor.getDocument().getMainSequence().copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 64);
    EXPECT_DOUBLE_EQ (notes[0].start, 2.0);
    EXPECT_DOUBLE_EQ (notes[0].length, 0.5);
}

TEST_F (RecordDrainFixture, ANoteTheRecorderBentIsReducedAndOneWithoutItsMarkIsLeftAsItCame)
{
    // With LFO capture off the bend has to stay in the pitch points, so their number shows the
    // work of the reduction alone.
    getAppSettings().setBool ("recordCaptureLFOs", false);
    getAppSettings().setFloat ("recordSimplifyStrength", 1.0f);
    recorder().prepare();
    recorder().giveRoom();

    // A slow bend up and back, played on the real recorder: it marks the note as a live capture
    recorder().handle (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0.0, 0.0);

    // Half a sine wave in 119 wheel messages, 0.02 beats apart. It rises from the centre, 8192, to
    // 9592 at k = 60 and returns by beat 2.38, before the key is released at 2.5.
    for (int k = 1; k < 120; ++k)
        recorder().handle (
            juce::MidiMessage::pitchWheel (2, 8192 + (int) std::lround (1400.0 * std::sin (k / 120.0 * 3.14159))),
            k * 0.02, 0.0);

    recorder().handle (juce::MidiMessage::noteOff (2, 60), 2.5, 0.0);
    drain.drainRecording();

    auto& main = processor.getDocument().getMainSequence();
    auto notes = main.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_FALSE (notes[0].rawCapture) << "the reduction took the mark";
    // The two bounds belong together: the curve must survive with at least two points, yet keep
    // far fewer than the 119 wheel moves that were played.
    EXPECT_GE (notes[0].pitchPoints.size(), 2u);
    EXPECT_LT (notes[0].pitchPoints.size(), 40u) << "the bend's points were reduced";

    // The same curve without the mark is not a live capture: it lands untouched
    NoteData unmarked;
    // The mark is left at its default, and the note goes in through the ring because the recorder
    // would mark it.
    unmarked.pitch = 62;
    unmarked.length = 2.0;

    for (int k = 0; k < 120; ++k)
        unmarked.pitchPoints.emplace_back (k / 119.0, 2.0 * std::sin (k / 119.0 * 3.14159));

    // Empties the store so that the next note is the only one and can be read at index 0.
    main.replaceAllNotes ({});
    ASSERT_TRUE (rings().pushRecordedNote (unmarked));
    drain.drainRecording();
    notes = main.copyNotes();
    ASSERT_EQ (notes.size(), 1u);
    // All 120 points remain although the strength is still at 1.0, so it is the mark that decides
    // whether a note is reduced.
    EXPECT_EQ (notes[0].pitchPoints.size(), 120u);
}

// Building a drain sets the flag on its processor's recorder and destroying it clears the flag.
// The processor's own timer depends on this to know who collects finished notes.
TEST_F (RecordDrainFixture, WhileADrainExistsTheProcessorsTimerLeavesTheFinishedNotesToIt)
{
    EXPECT_TRUE (recorder().isEditorTakingNotes());

    {
        // A second processor shows that the flag belongs to one recorder: the fixture's drain is
        // alive, yet this recorder is not claimed.
        VelmoraAudioProcessor other;
        EXPECT_FALSE (other.getMidiCapture().getMidiRecorder().isEditorTakingNotes());
        std::vector<Message> none;
        auto extra = std::make_unique<RecordDrain> (other.getEditorSide(), std::make_unique<ListeningRoll> (none));
        EXPECT_TRUE (other.getMidiCapture().getMidiRecorder().isEditorTakingNotes());
        // Destroyed by hand so that the flag can be read afterwards, while the processor still
        // exists.
        extra.reset();
        EXPECT_FALSE (other.getMidiCapture().getMidiRecorder().isEditorTakingNotes());
    }
}

TEST_F (RecordDrainFixture, SixtyOneNotesInOneSecondShowTheRunawayLineAndSixtyDoNot)
{
    double now = 5000.0;
    // Time in milliseconds now moves only when the case changes the variable, so the edges of a
    // second can be hit exactly.
    drain.clock = [&now] { return now; };

    // Notes from before the window opened are not counted: its first tick starts its first second
    NoteData note;

    for (int i = 0; i < 100; ++i)
        rings().pushRecordedNote (note);

    // At 48 notes a tick, three ticks clear all 100 notes while the clock stands at 5000.
    for (int tick = 0; tick < 3; ++tick)
        drain.drainRecording();

    now += 1000.0;
    drain.drainRecording();
    EXPECT_EQ (count ("Recorder emitted"), 0) << "the notes from before the window opened";

    // The limit lies between these two counts: 61 is reported, exactly 60 is not.
    for (const int notes : { 61, 60 })
    {
        // Without this, the report from the round of 61 would be counted again in the round of 60.
        messages.clear();

        for (int i = 0; i < notes; ++i)
            rings().pushRecordedNote (note);

        // The second ends at 1000 ms, not before
        now += 999.5;
        drain.drainRecording();
        // The tick before took 48 notes, which leaves 13 of 61 or 12 of 60.
        drain.drainRecording(); // the rest of the notes
        EXPECT_EQ (count ("Recorder emitted"), 0) << notes;
        // The clock is now exactly 1000 ms past the start of this second, which is enough to close
        // it and judge its count.
        now += 0.5;
        drain.drainRecording();

        const juce::String line =
            "Recorder emitted " + juce::String (notes) + " notes/s - runaway capture, stop recording";
        EXPECT_EQ (saw (line), notes == 61) << notes;
        EXPECT_EQ (count ("Recorder emitted"), notes == 61 ? 1 : 0);
    }
}

TEST_F (RecordDrainFixture, EachWindowCountsTheNotesOfItsOwnRecorder)
{
    double now = 5000.0;
    drain.clock = [&now] { return now; };
    VelmoraAudioProcessor other;
    std::vector<Message> otherMessages;
    RecordDrain otherDrain (other.getEditorSide(), std::make_unique<ListeningRoll> (otherMessages));
    // Both drains read the same clock, so their seconds begin and end together and only their
    // recorders differ.
    otherDrain.clock = drain.clock;

    // The other recorder ran away long ago, and again now: this window's quiet recorder is not reported
    NoteData note;

    // These 200 notes wait before the first tick of the window, so they must not appear in any
    // report.
    for (int i = 0; i < 200; ++i)
        other.getMidiIo().getLiveRings().pushRecordedNote (note);

    for (int second = 0; second < 3; ++second)
    {
        otherDrain.drainRecording();
        drain.drainRecording();

        // Seventy is more than the 48 notes one tick can store, and a backlog is still waiting. A
        // report of 70 therefore reflects the notes that arrived in the second, not those the
        // drain took.
        for (int i = 0; i < 70; ++i)
            other.getMidiIo().getLiveRings().pushRecordedNote (note);

        now += 1000.0;
    }

    // The first tick came at 5000. Ticks at 6000, 7000 and now 8000 each close a second with 70
    // notes in it, hence three reports.
    otherDrain.drainRecording();
    drain.drainRecording();
    EXPECT_EQ (count ("Recorder emitted"), 0);
    int reported = 0;

    for (const auto& m : otherMessages)
        reported += m.text == "Recorder emitted 70 notes/s - runaway capture, stop recording" ? 1 : 0;

    EXPECT_EQ (reported, 3);
}

TEST_F (RecordDrainFixture, AKeyHeldWhenRecordingStartsIsReported)
{
    // This tick runs while recording is off; the message is expected from the tick after it has
    // been switched on.
    drain.drainRecording();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), 0);
    MidiNoteRecorder::Block block;
    // The block holds only a pointer, so the buffer has to live until recordBlock has returned.
    block.incoming = &midi;
    block.numSamples = 64;
    block.beats = 0.01;
    recorder().recordBlock (block); // capture off: the key is only held

    juce::MidiBuffer none;
    // The second block brings no events, so the recorder can know of the key only from what it
    // kept from the first block.
    block.incoming = &none;
    recorder().setRecording (true);
    recorder().recordBlock (block);
    drain.drainRecording();
    EXPECT_TRUE (saw ("Recording started with " + midiNoteName (60, true) + " held (ch 2)"))
        << (messages.empty() ? juce::String ("none") : messages.back().text);
    recorder().setRecording (false);
}

TEST_F (RecordDrainFixture, WithTheDebugSwitchOnACapturedNoteLeavesARedGhostOfItsRawCurveAndLogsItsSteps)
{
    const auto log = RecordDrain::getRecordDrainLogFile();
    // The log is a file on disk that can survive an earlier run. Removing it ensures that the text
    // read below was written by this case.
    log.deleteFile();
    auto& settings = getAppSettings();
    settings.setBool ("recordCaptureLFOs", true);

    // A steady vibrato over the note: captured as LFOs, counted on the status line
    NoteData take;
    take.pitch = 62;
    take.length = 4.0;
    take.rawCapture = true; // as the recorder marks a note whose curve it wrote live

    // Ten full cycles of height 0.5 over four beats, in 200 points: regular enough to be
    // recognised as an LFO.
    for (int k = 0; k < 200; ++k)
        take.pitchPoints.emplace_back (k / 199.0, 0.5 * std::sin (k / 199.0 * 6.2832 * 10.0));

    auto& main = processor.getDocument().getMainSequence();

    // The same take goes through with the switch off and then on, so the ghost and the log are the
    // only expected differences.
    for (const bool debug : { false, true })
    {
        messages.clear();
        main.replaceAllNotes ({});
        settings.setRecordDebug (debug);
        ASSERT_TRUE (rings().pushRecordedNote (take));
        drain.drainRecording();

        const auto notes = main.copyNotes();
        int ghosts = 0;

        for (const auto& n : notes)
        {
            if (! n.ghosted)
                continue;

            ++ghosts;
            EXPECT_EQ (n.colourTop, 0xffef4444u);
            EXPECT_EQ (n.colourBottom, 0xffb91c1cu);
            EXPECT_EQ (n.pointColour, 0xffef4444u);
            EXPECT_FLOAT_EQ (n.lineWidth, 0.12f);
            // The ghost shows what was played before any processing: no LFOs and all 200 points,
            // while the note beside it carries the captured result.
            EXPECT_TRUE (n.lfos.empty());
            EXPECT_EQ (n.pitchPoints.size(), take.pitchPoints.size()) << "the raw captured curve";
        }

        EXPECT_EQ (notes.size(), debug ? 2u : 1u);
        EXPECT_EQ (ghosts, debug ? 1 : 0);

        EXPECT_TRUE (std::any_of (notes.begin(), notes.end(), [] (const NoteData& n) { return ! n.lfos.empty(); }))
            << "the vibrato became LFOs";

        // The number in the message is taken from the note itself, as the case requires only that
        // there is at least one LFO. The wording changes between one and several.
        for (const auto& n : notes)
            if (! n.ghosted && ! n.lfos.empty())
                EXPECT_TRUE (
                    saw (juce::String ((int) n.lfos.size())
                         + (n.lfos.size() == 1 ? " LFO captured from the take" : " LFOs captured from the take")));
    }

    // Read after both rounds; the entries come from the second one, when the switch was on.
    const auto text = log.loadFileAsString();
    EXPECT_TRUE (text.contains ("drain: note pts=200 pressure=")) << text;
    EXPECT_TRUE (text.contains ("  -> LFODetect::run"));
    EXPECT_TRUE (text.contains ("  -> addNoteWithData"));
    EXPECT_TRUE (text.contains ("\r\n"));
    log.deleteFile();
}

//==============================================================================
TEST_F (RecordDrainFixture, ControllerMovesAreThinnedAsTheyArrive)
{
    auto& lanes = processor.getDocument().getMainSequence().getCCLanes();
    const int lane = lanes.addLane (11, {});
    // At 120 beats per minute there are 2 beats in a second, so one millisecond is 0.002 beats.
    const double oneMs = 120.0 / 60.0 * 0.001;

    struct Case
    {
        double beat, value;
        bool written;
        const char* why;
    };

    // The rows build on each other. Row two is not written, yet it moves the time reference to
    // beat 2.0, or row three would count as later. Row three does not move the value reference:
    // row four exceeds half a step, 1/254 or about 0.0039, when measured from 0.5, but would miss
    // it measured from 0.501.
    const std::vector<Case> cases {
        { 1.0, 0.5, true, "the first point" },
        { 2.0, 0.5, false, "the same value, however late" },
        { 2.0 + oneMs * 0.5, 0.501, false, "within 1 ms and less than half a step" },
        { 2.0 + oneMs * 0.6, 0.5 + 1.0 / 254.0 + 0.0001, true, "within 1 ms, half a step or more" },
        { 0.5, 0.2, true, "earlier in time (a loop jump) with another value" },
        { 3.0, 0.9, true, "later with another value" },
    };

    for (const auto& c : cases)
        pushPoints (11, 1, { { c.beat, c.value } });

    pushPoints (12, 1, { { 1.0, 0.3 } }); // no lane records CC 12
    drain.drainRecording();

    CCAutomationLane written;
    ASSERT_TRUE (lanes.getLane (lane, written));
    std::vector<double> expected;

    for (const auto& c : cases)
        if (c.written)
            expected.push_back (c.value);

    // Four rows are marked as written, so the lane and the take's own record must each hold four
    // points.
    ASSERT_EQ (written.points.size(), expected.size());
    EXPECT_TRUE (drain.getTake().ccTakeActive);
    EXPECT_EQ (drain.getTake().ccTakeWritten.at (lane).size(), expected.size());
    EXPECT_TRUE (saw ("[diag] CC take started"));
    EXPECT_EQ (drain.getTake().ccTakeLanes, (std::set<int> { lane }));
}

TEST_F (RecordDrainFixture, AControllerTakeEndsAfterFiveQuietSecondsAndIsReducedOnTheEditedStore)
{
    auto& document = processor.getDocument();
    auto& pattern = document.getArrangement().addPattern ("Chorus", 16.0);
    document.setCurrentPatternId (pattern.id);
    auto& lanes = pattern.sequence->getCCLanes();
    const int lane = lanes.addLane (11, {});
    // The take will span beats 1.0 to 10.95, so these three old points lie before, inside and
    // after it.
    lanes.addLanePoint (lane, 0.25, 0.7); // before the take: kept
    lanes.addLanePoint (lane, 3.0, 0.7); // inside the take's span: replaced
    lanes.addLanePoint (lane, 20.0, 0.7); // after: kept

    // 200 points: ten flat holds of 20 points each
    std::vector<std::pair<double, double>> points;

    // The value switches between 0.2 and 0.8 every 20 points. The tiny addition on odd points
    // makes neighbours differ, so none is dropped as a repeated value before the reduction sees
    // it.
    for (int i = 0; i < 200; ++i)
        points.emplace_back (1.0 + i * 0.05, ((i / 20) % 2 == 0 ? 0.2 : 0.8) + (i % 2) * 0.000001);

    pushPoints (11, 1, points);
    // Read after the old points are in place, so that only the take's step is counted.
    const int undoBefore = pattern.sequence->undoDepth();
    drain.drainRecording();
    // All 200 points share one step, so a single undo covers the take.
    EXPECT_EQ (pattern.sequence->undoDepth(), undoBefore + 1) << "the take's undo step, on the store it writes";

    // 150 ticks make up the five seconds, at 30 ticks a second. The take is still open after the
    // last of them and closes on the next.
    for (int tick = 0; tick < RecordDrain::idleTicksToEnd; ++tick)
        drain.drainRecording();

    EXPECT_TRUE (drain.getTake().ccTakeActive) << "150 quiet ticks do not end it yet";
    drain.drainRecording();
    EXPECT_FALSE (drain.getTake().ccTakeActive);
    EXPECT_TRUE (drain.getTake().ccTakeWritten.empty() && drain.getTake().ccTakeLanes.empty()
                 && drain.getTake().ccTakeBefore.empty());
    // Minus one means that no span is covered, which is the state a new take starts from.
    EXPECT_EQ (drain.getTake().ccTakeCoverEnd, -1.0);

    ASSERT_FALSE (messages.empty());
    const auto& last = messages.back().text;
    EXPECT_TRUE (last.startsWith ("CC take reduced: 200 -> ")) << last;

    CCAutomationLane result;
    ASSERT_TRUE (lanes.getLane (lane, result));
    EXPECT_DOUBLE_EQ (result.points.front().t, 0.25);
    EXPECT_DOUBLE_EQ (result.points.back().t, 20.0);

    // The new point at beat 3.0 has the value 0.2, so a 0.7 there could only be the old one.
    for (const auto& p : result.points)
        EXPECT_FALSE (p.t > 1.0 && p.t < 10.95 && std::abs (p.t - 3.0) < 1e-9 && p.value == 0.7)
            << "old point replaced";

    // Each hold keeps its two ends: 20 of the 200 points, between the two old points kept outside the span
    EXPECT_EQ (last, "CC take reduced: 200 -> 20 points (-90%)");
    // The 20 reduced points and the old ones at 0.25 and 20.0 make 22; the old point at 3.0 is
    // gone.
    EXPECT_EQ (result.points.size(), 22u);
}

TEST_F (RecordDrainFixture, TakeEdgeCases)
{
    auto& lanes = processor.getDocument().getMainSequence().getCCLanes();
    const int lane = lanes.addLane (11, {});

    // One written point only: no reduction, with its reason
    pushPoints (11, 1, { { 1.0, 0.4 } });
    drain.drainRecording();
    // Ends the take at once instead of waiting through the quiet ticks.
    drain.ccTake();
    EXPECT_EQ (messages.back().text, "CC take: no reduction (no written pts)");

    // No lanes: the abort leaves no message
    messages.clear();
    drain.ccTake();
    EXPECT_TRUE (messages.empty());

    // Raw mode keeps every live point and shows nothing
    getAppSettings().setInt ("recordSimplifyMode", 2);
    std::vector<std::pair<double, double>> ramp;

    // Neighbours are 0.01 beats, or 5 ms at 120 beats per minute, and 0.02 in value apart, so
    // thinning on arrival drops none of them.
    for (int i = 0; i < 50; ++i)
        ramp.emplace_back (4.0 + i * 0.01, i / 50.0);

    pushPoints (11, 1, ramp);
    drain.drainRecording();
    drain.ccTake();
    // The emptiness test comes first because back() must not be called on an empty vector. Other
    // messages may appear; only a reduction result is ruled out.
    EXPECT_TRUE (messages.empty() || ! messages.back().text.startsWith ("CC take"));
    CCAutomationLane raw;
    ASSERT_TRUE (lanes.getLane (lane, raw));
    // The 50 points of the ramp and the single point left at beat 1.0 by the first part.
    EXPECT_EQ (raw.points.size(), 51u);
    EXPECT_EQ (drain.getTake().ccTakeCoverEnd, -1.0);
    getAppSettings().setInt ("recordSimplifyMode", 0);
}

TEST_F (RecordDrainFixture, TheRecordMenuCopyArmsAndDisarmsALanesController)
{
    auto& lanes = processor.getDocument().getMainSequence().getCCLanes();
    lanes.addLane (74, "Filter");
    const int all = lanes.addLane (11, {});
    // Channel 0 makes the lane accept every channel, which lets the message on channel 5 through
    // below.
    ASSERT_TRUE (lanes.findLaneForEdit (all, [] (CCAutomationLane& l) { l.channel = 0; }));

    // The menu rows are indices into this copy, so it has to be made before toggleMenuLane is
    // called.
    const auto copy = drain.copyLanesForMenu();
    ASSERT_EQ (copy.size(), 2u);
    EXPECT_FALSE (drain.isLaneRecorded (copy[0].id));
    // The result says whether the row exists, not whether the lane is now armed: disarming further
    // down returns true as well.
    EXPECT_TRUE (drain.toggleMenuLane (0));
    EXPECT_TRUE (drain.isLaneRecorded (copy[0].id));
    EXPECT_TRUE (drain.toggleMenuLane (1));
    EXPECT_FALSE (drain.toggleMenuLane (2)) << "past the copy: nothing";

    // The block records the armed controllers as lane points: CC 74 on channel 1, CC 11 on any channel
    recorder().setRecording (true);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 64), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (5, 11, 32), 1);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 32), 2); // no lane
    MidiNoteRecorder::Block block;
    block.incoming = &midi;
    block.numSamples = 64;
    block.beats = 0.01;
    block.rings = &rings();
    recorder().recordBlock (block);

    std::vector<int> seen;
    ProcessorLiveRings::LanePoint point;

    // Popping until the ring is empty also clears it for the second round. Controller and channel
    // are packed into one number: 74 on channel 1 gives 7401, 11 on channel 5 gives 1105.
    while (rings().popRecordedLanePoint (point))
        seen.push_back (point.controller * 100 + point.channel);

    EXPECT_EQ (seen, (std::vector<int> { 7401, 1105 }));

    EXPECT_TRUE (drain.toggleMenuLane (0));
    EXPECT_FALSE (drain.isLaneRecorded (copy[0].id));
    // The very same block again, so the missing 7401 can only come from disarming the lane.
    recorder().recordBlock (block);
    seen.clear();

    while (rings().popRecordedLanePoint (point))
        seen.push_back (point.controller * 100 + point.channel);

    EXPECT_EQ (seen, (std::vector<int> { 1105 }));
    recorder().setRecording (false);
}

//==============================================================================
TEST_F (RecordDrainFixture, TheDrainLogIsWrittenOnlyWhileTheDebugSwitchIsOnAndRotatedPastOneMegabyte)
{
    const auto log = RecordDrain::getRecordDrainLogFile();
    log.deleteFile();
    // The fixture has switched debugging off, so this call must not even create the file.
    RecordDrain::appendRecordDrainBreadcrumb ("off");
    EXPECT_FALSE (log.existsAsFile());

    getAppSettings().setRecordDebug (true);

    // One byte above the limit and exactly at it, to pin down that rotation needs more than the
    // limit.
    for (const juce::int64 size : { RecordDrain::logRotateBytes + 1, RecordDrain::logRotateBytes })
    {
        log.getParentDirectory().createDirectory();
        // Plain single-byte text without a byte order mark or line-end conversion, so the file has
        // exactly as many bytes as characters.
        ASSERT_TRUE (log.replaceWithText (juce::String::repeatedString ("x", (int) size), false, false, nullptr));
        ASSERT_EQ (log.getSize(), size);
        RecordDrain::appendRecordDrainBreadcrumb ("next line");
        const auto text = log.loadFileAsString();

        if (size > RecordDrain::logRotateBytes)
        {
            EXPECT_TRUE (text.startsWith ("(rotated)\r\n"));
            EXPECT_TRUE (text.endsWith (" next line\r\n"));
            // Under 100 bytes in total proves that the old content was dropped, not merely
            // preceded by the marker.
            EXPECT_LT (log.getSize(), 100);
        }
        else
        {
            EXPECT_GT (log.getSize(), size) << "exactly 1,048,576 bytes is not rotated";
        }
    }

    log.deleteFile();
}

} // namespace recorddraintest
