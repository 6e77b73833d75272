// The Perform tool's live gesture on the canvas timer: a press while the transport runs records the pointer's pitch
// into one note with a pitch curve per gesture (one undo step each), a loop wrap cuts the gesture at the song end,
// the live note sounds on channel 16 and always ends (release, stop, tool change, tear-down), heard at a real
// processor's MIDI output. The panel's presses set the reduction settings.

#include "ui/roll/tools/RollLiveTools.h"
#include "engine/settings/AppSettings.h"
#include "model/arrangement/ArrangementTypes.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/midi/MidiIo.h"
#include "support/ProcessorTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/expression/RecordedCurveCleanup.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/playback/RollPreviews.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rolllivetoolstest
{
namespace
{
using namespace velmora::ui;

// Drives RollLiveTools without a canvas or a timer. Tests set the playhead and the pointer field
// themselves and call performStep for each tick, so the beat and pitch of each sample are known
// exactly.
class RollLiveToolsTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        tools.currentTool = RollTool::perform;
        live = std::make_unique<RollLiveTools> (context, previews, playback, overlay);
        // The hooks read the fixture's fields at the time of the call, so a test can move the
        // pointer, choose another expression target or change the song end in the middle of a
        // gesture.
        live->pointer = [this] { return pointer; };
        live->expressionTarget = [this] { return target; };
        live->songLengthBeats = [this] { return songEnd; };
        pointer.position = { xOf (0.0), yOfRow (60) };
        pointer.belowHeader = true;
    }

    void TearDown() override
    {
        // The tool goes first because its end may still have to send a note-off through the host.
        // The host pointer is then cleared, since in the MIDI fixture it leads into a rig that is
        // destroyed before this base class.
        live.reset();
        rollHost = nullptr;
    }

    /** The y of a row's centre line. */
    float yOfRow (int note) const { return viewport.noteNumberToY (note) + viewport.getRowHeight() * 0.5f; }

    /** Ticks the gesture with the playhead at each beat, the pointer on the rows given. */
    void playAlong (std::initializer_list<std::pair<double, int>> path)
    {
        for (const auto& [beat, row] : path)
        {
            // Playhead and pointer are both set before the tick, because performStep takes its
            // sample from their current values.
            playback.setPlayheadBeat (beat);
            pointer.position = { xOf (beat), yOfRow (row) };
            live->performStep();
        }
    }

    /** One gesture: pressed on the first row at the playhead, moved along, released at the last. */
    void gesture (std::initializer_list<std::pair<double, int>> path)
    {
        // The press only arms the gesture and the first tick starts it. The first pair is
        // therefore used twice, once to place the press and once by playAlong as the first sample.
        const auto first = *path.begin();
        playback.setPlayheadBeat (first.first);
        pointer.position = { xOf (first.first), yOfRow (first.second) };
        live->pressPerform (pointer.position, {});
        playAlong (path);
        live->releasePerform (pointer.position);
    }

    RollPreviews previews { context };
    PerformOverlay overlay;
    std::unique_ptr<RollLiveTools> live;
    PerformPointer pointer;
    int target = 0;
    double songEnd = 16.0;
};
} // namespace

// Tests the conversion from samples to a note on its own, with no playhead or store. Each accepted
// take must start at its first sample, last until its last one and hold its curve relative to the
// note's rounded pitch.
TEST (RollLiveToolsTakeTest, AGestureBecomesANoteOnlyWithTwoSamplesSpanningMoreThanAFifthOfATenthBeat)
{
    struct Case
    {
        const char* what;
        std::vector<PerformStrokeSample> samples;
        bool note;
        int pitch;
    };

    // The pitch is the mean of the samples, rounded and kept within the MIDI range: 60.0 and 60.6
    // average 60.3 and give 60, while 140 gives 127. One NaN beat beside a single good sample
    // yields no note.
    const Case cases[] = {
        { "no samples", {}, false, 0 },
        { "one sample", { { 1.0, 60.0, 0.0 } }, false, 0 },
        { "a span of 0.05 beat", { { 0.0, 60.0, 0.0 }, { 0.05, 61.0, 0.0 } }, false, 0 },
        { "a bend from 60 to 62", { { 1.0, 60.0, 0.0 }, { 2.0, 61.0, 0.0 }, { 3.0, 62.0, 0.0 } }, true, 61 },
        { "the mean rounds", { { 0.0, 60.0, 0.0 }, { 1.0, 60.6, 0.0 } }, true, 60 },
        { "a pitch out of range", { { 0.0, 140.0, 0.0 }, { 1.0, 140.0, 0.0 } }, true, 127 },
        { "a non-finite sample", { { 0.0, 60.0, 0.0 }, { std::nan (""), 60.0, 0.0 } }, false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto take = RollLiveTools::takeFromGesture (c.samples, false);
        ASSERT_EQ (take.has_value(), c.note) << c.what;

        if (! take)
            continue;

        EXPECT_EQ (take->pitch, c.pitch) << c.what;
        EXPECT_DOUBLE_EQ (take->start, c.samples.front().beat) << c.what;
        EXPECT_DOUBLE_EQ (take->length, c.samples.back().beat - c.samples.front().beat) << c.what;
        // The curve has one point for each sample and a closing point at t = 1. As the last sample
        // also falls at t = 1, the final two points share that time.
        ASSERT_EQ (take->pitchPoints.size(), c.samples.size() + 1) << c.what;

        for (size_t i = 0; i < c.samples.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (take->pitchPoints[i].t, (c.samples[i].beat - take->start) / take->length) << c.what;
            // Curve values are offsets from the clamped pitch, not from the mean. Samples at 140
            // on a note at 127 therefore keep an offset of 13 semitones.
            EXPECT_DOUBLE_EQ (take->pitchPoints[i].value, c.samples[i].pitch - take->pitch) << c.what;
        }

        EXPECT_DOUBLE_EQ (take->pitchPoints.back().t, 1.0) << c.what;
        EXPECT_TRUE (take->expressionPoints.empty()) << c.what;
    }

    // With the flag set, the third number of each sample becomes the expression curve. It gets the
    // same extra closing point, so three samples give four points, and the 1.4 is cut to 1.0.
    const auto pressed =
        RollLiveTools::takeFromGesture ({ { 0.0, 60.0, 0.2 }, { 1.0, 60.0, 1.4 }, { 2.0, 60.0, 0.5 } }, true);
    ASSERT_TRUE (pressed.has_value());
    ASSERT_EQ (pressed->expressionPoints.size(), 4u);
    EXPECT_DOUBLE_EQ (pressed->expressionPoints[1].value, 1.0) << "values are kept within 0..1";
    EXPECT_DOUBLE_EQ (pressed->expressionPoints[3].t, 1.0);
}

TEST_F (RollLiveToolsTest, EachGestureDuringPlaybackAddsOneNoteWithItsPitchCurveAndOneUndoStep)
{
    playback.setPlaybackRunning (true);
    // Undo depths are compared with this starting value, so the test does not depend on what the
    // fixture has already put in the history.
    const int undoBefore = store.undoDepth();

    // The five samples average 61.4, so the note is 61 and its curve runs from 60 - 61 = -1 to 62
    // - 61 = +1.
    gesture ({ { 1.0, 60 }, { 1.25, 61 }, { 1.5, 62 }, { 1.75, 62 }, { 2.0, 62 } });
    ASSERT_EQ (store.copyNotes().size(), 1u);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    const auto first = store.copyNotes().front();
    EXPECT_EQ (first.pitch, 61);
    EXPECT_DOUBLE_EQ (first.start, 1.0);
    EXPECT_NEAR (first.length, 1.0, 1.0e-9);
    EXPECT_EQ (first.velocity, 100);
    ASSERT_GE (first.pitchPoints.size(), 2u);
    EXPECT_NEAR (first.pitchPoints.front().value, -1.0, 1.0e-6) << "the curve starts a semitone under the note";
    EXPECT_NEAR (first.pitchPoints.back().value, 1.0, 1.0e-6) << "and ends a semitone over it";
    EXPECT_EQ (selection.getPrimaryId(), first.id);

    gesture ({ { 3.0, 48 }, { 3.5, 48 }, { 4.0, 48 } });
    EXPECT_EQ (store.copyNotes().size(), 2u);
    EXPECT_EQ (store.undoDepth(), undoBefore + 2) << "one undo step per gesture";

    store.undo();
    ASSERT_EQ (store.copyNotes().size(), 1u) << "one undo takes the last gesture's note away";
    EXPECT_EQ (store.copyNotes().front().pitch, 61);
    EXPECT_FALSE (live->needsTicks());
}

TEST_F (RollLiveToolsTest, TheRecordingsCleanUpKeepsAClimbOfTheCurve)
{
    // The clean-up is a hook that receives the new note's id. Here it is run on the test's own
    // store, so the curve checked below is the reduced one and not the raw samples.
    live->cleanNoteCurve = [this] (int id) { cleanNoteCurve (store, id, false, true); };
    playback.setPlaybackRunning (true);
    gesture ({ { 1.0, 60 },
               { 1.2, 60 },
               { 1.4, 61 },
               { 1.6, 62 },
               { 1.8, 63 },
               { 2.0, 64 },
               { 2.2, 65 },
               { 2.4, 65 },
               { 3.0, 65 } });
    ASSERT_EQ (store.copyNotes().size(), 1u);
    const auto note = store.copyNotes().front();
    ASSERT_GE (note.pitchPoints.size(), 2u);
    double low = 1.0e9, high = -1.0e9;

    for (const auto& p : note.pitchPoints)
    {
        // Curve values are offsets, so the note's exact pitch is added back to get the pitch that
        // sounds. The climb from 60 to 65 must survive the reduction to within 0.3 semitone at
        // both ends.
        low = std::min (low, note.exactPitch() + p.value);
        high = std::max (high, note.exactPitch() + p.value);
    }

    EXPECT_NEAR (low, 60.0, 0.3);
    EXPECT_NEAR (high, 65.0, 0.3);
}

TEST_F (RollLiveToolsTest, APressWhileStoppedOnlySoundsAndAShortGestureLeavesNoUndoStep)
{
    const int undoBefore = store.undoDepth();
    live->pressPerform ({ xOf (1.0), yOfRow (60) }, {});
    // performPending marks a gesture waiting for its first tick. A press with the transport
    // stopped must leave it false, or the next performStep would begin recording.
    EXPECT_FALSE (live->performPending);
    live->performStep();
    live->releasePerform ({ xOf (1.0), yOfRow (60) });
    EXPECT_TRUE (store.copyNotes().empty());

    playback.setPlaybackRunning (true);
    gesture ({ { 2.0, 60 }, { 2.03, 60 } });
    EXPECT_TRUE (store.copyNotes().empty()) << "a gesture of 0.03 beat adds nothing";
    EXPECT_EQ (store.undoDepth(), undoBefore) << "and takes no undo step";
}

TEST_F (RollLiveToolsTest, ALoopWrapEndsTheGestureAtTheSongEndAndStartsTheNextAtTheLoopStart)
{
    playback.setPlaybackRunning (true);
    songEnd = 8.0;
    playback.setPlayheadBeat (6.0);
    live->pressPerform ({ xOf (6.0), yOfRow (64) }, {});
    // The step from 7.9 back to 0.1 is what the tool sees of a wrap. The first note is stretched
    // past its last sample to the song end, 6.0 to 8.0, and the sample at 0.1 opens the next
    // gesture with the button still held.
    playAlong ({ { 6.0, 64 }, { 7.0, 64 }, { 7.9, 64 }, { 0.1, 65 }, { 1.0, 65 } });

    ASSERT_EQ (store.copyNotes().size(), 1u) << "the wrap made the first note";
    const auto first = store.copyNotes().front();
    EXPECT_DOUBLE_EQ (first.start, 6.0);
    EXPECT_NEAR (first.start + first.length, 8.0, 1.0e-9) << "it ends at the song end";
    EXPECT_TRUE (live->performActive);
    EXPECT_DOUBLE_EQ (live->performGesture().front().beat, 0.1);

    // The second gesture has samples at 0.1 and 1.0, long enough for a note of its own, so the
    // release brings the count to two.
    live->releasePerform (pointer.position);
    EXPECT_EQ (store.copyNotes().size(), 2u);
}

// With the loop off the song has no end: a playhead that goes back ends the first note at its last sample, not at the
// endless song's end a million beats on
TEST_F (RollLiveToolsTest, APlayheadThatGoesBackWithTheLoopOffEndsTheNoteAtItsLastSample)
{
    playback.setPlaybackRunning (true);
    // This end marks a song without a loop. A backward step must not stretch the note to it, so
    // the same path as in the wrap test now gives a note from 6.0 to 7.9.
    songEnd = velmora::model::endlessLoopEndBeats;
    playback.setPlayheadBeat (6.0);
    live->pressPerform ({ xOf (6.0), yOfRow (64) }, {});
    playAlong ({ { 6.0, 64 }, { 7.0, 64 }, { 7.9, 64 }, { 0.1, 65 }, { 1.0, 65 } });

    ASSERT_EQ (store.copyNotes().size(), 1u);
    const auto first = store.copyNotes().front();
    EXPECT_DOUBLE_EQ (first.start, 6.0);
    EXPECT_NEAR (first.start + first.length, 7.9, 1.0e-9);

    // A release after the playhead went back ends the gesture at its last sample too
    live->releasePerform (pointer.position);
    ASSERT_EQ (store.copyNotes().size(), 2u);
    playback.setPlayheadBeat (2.0);
    live->pressPerform ({ xOf (2.0), yOfRow (64) }, {});
    playAlong ({ { 2.0, 64 }, { 3.0, 64 } });
    // The playhead moves back with no tick in between, so the release itself has to notice that
    // 0.5 lies before the last sample at 3.0. The note must end at 3.0.
    playback.setPlayheadBeat (0.5);
    live->releasePerform (pointer.position);
    ASSERT_EQ (store.copyNotes().size(), 3u);

    // The three notes end at 7.9, 1.0 and 3.0, so a bound of 8 beats catches any that was drawn
    // out to the endless end.
    for (const auto& n : store.copyNotes())
        EXPECT_LE (n.start + n.length, 8.0) << n.start;
}

TEST_F (RollLiveToolsTest, TheTopRowInItsUpperHalfSoundsNote127AndScaleLockSnapsThePitch)
{
    // Pitch rises as y falls, one semitone for each row height, with whole notes on the centre
    // lines. A point 0.4 row above the centre of row 127 would be 127.4 and is held at 127.
    EXPECT_DOUBLE_EQ (live->pitchAt ({ xOf (0.0), yOfRow (127) - viewport.getRowHeight() * 0.4f }, false, false),
                      127.0);
    EXPECT_NEAR (live->pitchAt ({ xOf (0.0), yOfRow (60) - viewport.getRowHeight() * 0.25f }, false, false), 60.25,
                 1.0e-4);
    // The last flag rounds to whole semitones, so the same point that gave 60.25 now gives 60.
    EXPECT_DOUBLE_EQ (live->pitchAt ({ xOf (0.0), yOfRow (60) - viewport.getRowHeight() * 0.25f }, false, true), 60.0);

    keyScale.setKeyAndScale (true, 0, 0, false);
    keyScale.setLocked (true);
    ASSERT_TRUE (keyScale.snapsToScale());
    EXPECT_TRUE (keyScale.isPitchInScale ((int) live->pitchAt ({ xOf (0.0), yOfRow (61) }, false, false)))
        << "C# snaps into the scale";
    EXPECT_NEAR (live->pitchAt ({ xOf (0.0), yOfRow (61) }, true, false), 61.0, 1.0e-4) << "Ctrl keeps it free";
}

//==============================================================================
class RollLiveToolsMidiTest : public RollLiveToolsTest
{
protected:
    void SetUp() override
    {
        // The base set-up builds the tool while no host is set. The processor's host is connected
        // afterwards, once the rig has run a block with its transport playing.
        RollLiveToolsTest::SetUp();
        rig.head.playing = true;
        rig.run();
        rollHost = &rig.processor->getRollHost();
    }

    /** Runs blocks until the UI ring is empty, keeping what reaches the host. */
    void runBlocks()
    {
        for (int i = 0; i < 4; ++i)
        {
            // Messages pile up in heard from one call to the next, so openNotes and lastBend judge
            // everything since the list was last cleared and a note may start in one call and end
            // in another.
            for (const auto metadata : rig.run())
                heard.push_back (metadata.getMessage());

            rig.advance();
        }
    }

    /** Note-ons not yet ended, by channel and pitch; the last bend of each channel. */
    std::map<std::pair<int, int>, int> openNotes() const
    {
        // Each note-on adds one and each note-off takes one away, so a pitch started twice and
        // ended once still counts as open. JUCE treats a note-on of velocity 0 as a note-off here.
        std::map<std::pair<int, int>, int> open;

        for (const auto& m : heard)
        {
            if (m.isNoteOn())
                ++open[{ m.getChannel(), m.getNoteNumber() }];
            else if (m.isNoteOff())
                --open[{ m.getChannel(), m.getNoteNumber() }];
        }

        // Pitches whose count came back to zero or below are removed, so an empty map means that
        // nothing is left sounding. erase returns the next entry, which keeps the iterator valid.
        for (auto it = open.begin(); it != open.end();)
            it = it->second <= 0 ? open.erase (it) : std::next (it);

        return open;
    }

    // Gives no value when the channel never had a bend, which a test can thus tell apart from a
    // bend sent back to the centre, 8192.
    std::optional<int> lastBend (int channel) const
    {
        std::optional<int> bend;

        for (const auto& m : heard)
            if (m.isPitchWheel() && m.getChannel() == channel)
                bend = m.getPitchWheelValue();

        return bend;
    }

    proctest::ProcessorRig rig;
    std::vector<juce::MidiMessage> heard;
};

TEST_F (RollLiveToolsMidiTest, StoppingMidGestureKeepsTheTakeAndLeavesNoNoteOnWithoutItsNoteOff)
{
    playback.setPlaybackRunning (true);
    target = 2; // CC 74
    live->performExpressionValue = 0.5;
    playback.setPlayheadBeat (1.0);
    live->pressPerform ({ xOf (1.0), yOfRow (60) }, {});
    playAlong ({ { 1.0, 60 }, { 1.5, 60 } });
    playback.setPlayheadBeat (2.0);
    // The pitch becomes 60.4, which still rounds to 60. The live note must therefore follow by its
    // bend alone, and one open note at pitch 60 is expected.
    pointer.position = { xOf (2.0), yOfRow (60) - viewport.getRowHeight() * 0.4f }; // 0.4 semitone up
    live->performStep();
    runBlocks();

    ASSERT_EQ (openNotes().size(), 1u);
    EXPECT_EQ (openNotes().begin()->first, std::make_pair (16, 60)) << "the live note sounds on channel 16";
    EXPECT_GT (lastBend (16).value_or (8192), 8192) << "its bend follows the pointer up";

    bool sentSlide = false;

    for (const auto& m : heard)
        sentSlide = sentSlide || (m.isController() && m.getChannel() == 16 && m.getControllerNumber() == 74);

    EXPECT_TRUE (sentSlide) << "the chosen expression goes out as CC 74 on channel 16";

    // Nothing reacts to the stop until the next tick. That performStep has to end the sounding
    // note, centre the bend and turn the samples from 1.0 to 2.0 into a note.
    playback.setPlaybackRunning (false);
    live->performStep();
    runBlocks();
    EXPECT_TRUE (openNotes().empty()) << "every note-on has its note-off";
    EXPECT_EQ (lastBend (16), std::optional<int> (8192)) << "and the channel's bend is centred";
    ASSERT_EQ (store.copyNotes().size(), 1u) << "the take so far became its note";
    // The expression went out as CC 74, so the stored note must carry the same values in its slide
    // curve.
    EXPECT_FALSE (store.copyNotes().front().slidePoints.empty());

    live->releasePerform (pointer.position);
    runBlocks();
    EXPECT_EQ (store.copyNotes().size(), 1u) << "the release after the stop adds nothing more";
}

TEST_F (RollLiveToolsMidiTest, AnotherToolOrTheToolGoingEndsTheLiveNote)
{
    struct Case
    {
        const char* what;
        bool toolChange;
    };

    // The tear-down case has to stay last: it rebuilds the tool with only the pointer hook, which
    // is enough for the checks that follow but not for another gesture.
    for (const auto c : { Case { "a tool change", true }, Case { "tear-down", false } })
    {
        // Each case is judged on its own messages; without this the centred bend left by the first
        // case could satisfy the second.
        heard.clear();
        playback.setPlaybackRunning (true);
        playback.setPlayheadBeat (1.0);
        tools.currentTool = RollTool::perform;
        live->pressPerform ({ xOf (1.0), yOfRow (72) }, {});
        playAlong ({ { 1.0, 72 }, { 1.5, 72 } });
        runBlocks();
        ASSERT_EQ (openNotes().size(), 1u) << c.what;

        if (c.toolChange)
        {
            tools.currentTool = RollTool::pencil;
            // The tool change is noticed on a tick and not at the assignment, so one step must run
            // before the note can end.
            live->performStep();
            EXPECT_FALSE (live->needsTicks()) << c.what;
        }
        else
        {
            // The old tool is destroyed before the new one is made. Assigning directly would build
            // the new one first, and the two would exist side by side for a moment.
            live.reset();
            live = std::make_unique<RollLiveTools> (context, previews, playback, overlay);
            live->pointer = [this] { return pointer; };
        }

        runBlocks();
        EXPECT_TRUE (openNotes().empty()) << c.what;
        EXPECT_EQ (lastBend (16), std::optional<int> (8192)) << c.what;
    }
}

//==============================================================================
TEST (RollLiveToolsRollTest, TheRollsHeartbeatSamplesTheGestureAndEscapeDropsIt)
{
    NoteSequence store;
    PianoRollEditor roll { store };
    // The roll needs a size before its note area has a centre on which to place the pointer.
    roll.setSize (1400, 850);
    roll.getToolState().currentTool = RollTool::perform;
    roll.getPlayback().setPlaybackRunning (true);

    auto& live = roll.getTools().getLiveTools();
    PerformPointer pointer;
    pointer.belowHeader = true;
    pointer.position = roll.getViewport().getNoteArea().getCentre();
    live.pointer = [&pointer] { return pointer; };

    roll.getPlayback().setPlayheadBeat (1.0);
    live.pressPerform (pointer.position, {});
    // The first tick starts the gesture and takes a sample and the second adds another, which
    // gives the two samples expected below.
    roll.getHeartbeat().tick();
    ASSERT_TRUE (live.performActive) << "the heartbeat starts the armed gesture";
    roll.getPlayback().setPlayheadBeat (2.0);
    pointer.position.y -= 40.0f;
    roll.getHeartbeat().tick();
    EXPECT_EQ (live.performGesture().size(), 2u) << "and samples it";
    const juce::Image* picture = nullptr;
    EXPECT_TRUE (
        roll.getCommands().getReadouts().buildStatusHint (picture).startsWith ("REC  |  Release to place note"))
        << "the hint line says so";

    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (live.needsTicks()) << "Escape drops the gesture and ends the live note";
    // Two samples a beat apart would be enough for a note, so an empty store after this release
    // shows that Escape discarded them.
    live.releasePerform (pointer.position);
    EXPECT_TRUE (store.copyNotes().empty()) << "a dropped gesture adds no note";
}

//==============================================================================
class PerformOverlayPressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panel writes to the application's own settings, which outlive this fixture. They are
        // read here and put back in TearDown so that other tests find them unchanged.
        auto& settings = getAppSettings();
        savedMode = settings.getInt ("recordSimplifyMode");
        savedLfos = settings.getBool ("recordCaptureLFOs");
        savedPitch = settings.getFloat ("recordSimplifyStrength");
        savedExpr = settings.getFloat ("recordSimplifyStrengthExpr");

        // The hit areas are laid out by hand, so presses can be tested without painting the
        // overlay. The coordinates used in the test below refer to these rectangles.
        overlay.hits.button = { 400, 6, 22, 22 };
        overlay.hits.card = { 200, 34, 300, 162 };
        overlay.hits.modes = { { { 214, 68, 90, 26 }, { 304, 68, 91, 26 }, { 395, 68, 91, 26 } } };
        overlay.hits.detail = { 294, 113, 154, 15 };
        overlay.hits.expressionDetail = { 294, 137, 154, 15 };
        overlay.hits.lfo = { 214, 161, 272, 20 };
    }

    void TearDown() override
    {
        auto& settings = getAppSettings();
        settings.setInt ("recordSimplifyMode", savedMode, false);
        settings.setBool ("recordCaptureLFOs", savedLfos, false);
        settings.setFloat ("recordSimplifyStrength", savedPitch, false);
        settings.setFloat ("recordSimplifyStrengthExpr", savedExpr, false);
    }

    PerformOverlay::Press press (float x, float y)
    {
        bool changed = false;
        return overlay.press ({ x, y }, changed);
    }

    PerformOverlay overlay;
    int savedMode = 0;
    bool savedLfos = true;
    float savedPitch = 1.0f, savedExpr = 1.0f;
};

TEST_F (PerformOverlayPressTest, TheButtonOpensTheCardWhoseControlsSetTheReductionAndAPressOutsideShutsIt)
{
    using Press = PerformOverlay::Press;
    auto& settings = getAppSettings();

    // This point lies inside the card's rectangle, so only the closed state can make the press
    // miss.
    EXPECT_EQ (press (300, 100), Press::missed) << "the shut card takes nothing";
    EXPECT_EQ (press (410, 16), Press::taken);
    ASSERT_TRUE (overlay.performPanelOpen);

    // The three mode areas meet at x = 304 and 395, so 350 falls in the second and 450 in the
    // third, which store 1 and 2.
    EXPECT_EQ (press (350, 80), Press::taken);
    EXPECT_EQ (settings.getInt ("recordSimplifyMode"), 1);
    EXPECT_EQ (press (450, 80), Press::taken);
    EXPECT_EQ (settings.getInt ("recordSimplifyMode"), 2);

    // The stored value may be either one at this point, so the test checks only that the press
    // flips it.
    const bool lfos = settings.getBool ("recordCaptureLFOs");
    press (480, 170);
    EXPECT_NE (settings.getBool ("recordCaptureLFOs"), lfos);

    struct Case
    {
        const char* what;
        float x, y;
        int slider;
        float value;
    };

    // A press sets the value at once from its place on the 154 px track: (371 - 294) / 154 = 0.5.
    // Presses slightly outside the track still catch the slider, and their values are held at 0 or
    // 1.
    const Case cases[] = {
        { "the pitch slider's left end", 294.0f, 120.0f, 0, 0.0f },
        { "2 px left of it", 292.0f, 120.0f, 0, 0.0f },
        { "its middle, 4 px above", 371.0f, 109.0f, 0, 0.5f },
        { "the expression slider's right end", 448.0f, 144.0f, 1, 1.0f },
        { "2 px right of it, 4 px below", 449.5f, 155.0f, 1, 1.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (press (c.x, c.y), Press::taken) << c.what;
        ASSERT_EQ (overlay.performSliderDrag, c.slider) << c.what;
        EXPECT_FLOAT_EQ (settings.getFloat (PerformOverlay::sliderSetting (c.slider)), c.value) << c.what;
        // The drag by half the track's width comes after the value check, so it cannot affect this
        // case. The release must then report that a slider was held and let go of it, leaving -1.
        overlay.drag (c.x - 77.0f);
        EXPECT_TRUE (overlay.release()) << c.what;
        EXPECT_EQ (overlay.performSliderDrag, -1) << c.what;
    }

    // This point is level with the pitch slider but 34 px left of its track, too far to catch it.
    // The card still takes the press, so it neither closes the panel nor passes through.
    EXPECT_EQ (press (260, 116), Press::taken) << "a press on no control inside the card ends there";
    EXPECT_EQ (overlay.performSliderDrag, -1);
    EXPECT_EQ (press (100, 300), Press::closedPanel);
    EXPECT_FALSE (overlay.performPanelOpen);
}

} // namespace rolllivetoolstest
