/*
 * Checks how the playback mode controller moves between playing the edited pattern and playing the
 * song timeline. The first part drives the controller through two fakes: one stands for the
 * processor and records toggles and stored values, the other stands for the window and records
 * what the roll would show. The second part goes through a real editor and processor, where some
 * effects appear only after a timer tick. Most cases are tables of rows, and the beats in them
 * follow from one mapping: timeline beat = clip start - clip offset + pattern beat, valid from the
 * clip's start up to but not including its end.
 */
#include "model/arrangement/Arrangement.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/links/PlaybackModeController.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHeaderChrome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace velmora::ui;

namespace
{
using Controller = PlaybackModeController;

// Stands in for the processor. The tests set arrangement, running, pick and plain before a call,
// and the controller's calls leave their traces in the other fields. Nothing plays here: a toggle
// only flips running and notes the beat it was given.
struct FakeProcessor final : Controller::Processor
{
    Arrangement arrangement;
    bool running = false;
    std::vector<double> toggles; ///< every toggle's beat; a toggle while running stops
    // Starts at -1, which is neither mode, so a test can tell a stored source from an untouched
    // one.
    int source = -1;
    bool pick = false;
    bool plain = false;
    int sourceStores = 0, updates = 0;
    bool hostTimeline = false;
    int activePattern = 0;

    Arrangement& getArrangement() override { return arrangement; }
    bool isOwnPlaybackRunning() override { return running; }
    // Start and stop are the same call, as with a play button. A controller that wants playback to
    // go on elsewhere has to call this twice, first to stop and then to start at the new beat.
    void togglePreviewPlayback (double beat) override
    {
        toggles.push_back (beat);
        running = ! running;
    }
    void storePlaybackSource (int s) override
    {
        source = s;
        ++sourceStores;
    }
    void storeTimelinePick (bool p) override { pick = p; }
    bool isTimelinePicked() override { return pick; }
    bool hasPlainArrangement() override { return plain; }
    void updatePlaybackSource() override { ++updates; }
    void setHostTimeline (bool held) override { hostTimeline = held; }
    void setActivePattern (int id) override { activePattern = id; }

    /** The beat the last restart started at (none when playback was not restarted). */
    std::optional<double> restartBeat() const
    {
        // A restart is exactly two toggles that end with playback running. A running fake that is
        // stopped and started at 18 gives 18; a single toggle or none gives no value. Tests that
        // share one fake between rows must clear toggles before each row, or the count no longer
        // fits.
        return toggles.size() == 2 && running ? std::optional<double> (toggles.back()) : std::nullopt;
    }
};

// Stands in for the window and its roll. The shown sequence and offset are both input and result:
// the controller reads them to decide whether a handover is needed, and showSequence overwrites
// them.
struct FakeWindow final : Controller::Window
{
    // A plain pointer into the arrangement's sequences, null until a test or showSequence sets it.
    // The fake does not own it.
    NoteSequence* shown = nullptr;
    double offset = 0.0;
    int handovers = 0;
    // Optional, so that a loop that was not sent differs from the default loop being sent. The
    // timeline switch below is optional for the same reason.
    std::optional<Controller::RollLoop> loop;
    bool triggerMark = false;
    std::optional<bool> timelineSwitch;
    juce::StringArray statuses;
    std::vector<int> durations;
    double playhead = 0.0, playFrom = 0.0;
    int rollRepaints = 0, playlistRepaints = 0, editorRepaints = 0;

    NoteSequence* getShownSequence() override { return shown; }
    double getShownOffset() override { return offset; }
    // Counting the handovers shows whether the controller skipped one; the pointer and the offset
    // alone would look the same after a needless second call.
    void showSequence (NoteSequence& sequence, double newOffset) override
    {
        shown = &sequence;
        offset = newOffset;
        ++handovers;
    }
    void setRollLoop (const Controller::RollLoop& l) override { loop = l; }
    void setTriggerPatternMark (bool isTrigger) override { triggerMark = isTrigger; }
    void setTimelineSwitch (bool timelineShown) override { timelineSwitch = timelineShown; }
    // Text and duration are appended together, so entry n of one list belongs to entry n of the
    // other.
    void showRollStatus (const juce::String& text, int ms) override
    {
        statuses.add (text);
        durations.push_back (ms);
    }
    double getShownPlayheadBeat() override { return playhead; }
    double getPlayStartBeat() override { return playFrom; }
    void repaintRoll() override { ++rollRepaints; }
    void repaintPlaylist() override { ++playlistRepaints; }
    void repaintEditor() override { ++editorRepaints; }
};

/** A clip to place: pattern 1 or 2, on track 0 or 1. */
struct ClipSpec
{
    // The defaults describe pattern 1 on the first track from beat 16 up to beat 24, heard from
    // its beat 0. Many tests place just this clip by writing an empty pair of braces. The brace
    // lists below depend on the member order: pattern, start, offset, length, muted, track.
    int pattern = 1;
    double start = 16.0, offset = 0.0, length = 8.0;
    bool muted = false;
    int track = 0;
};

// Gives each test two patterns of 8 beats, two tracks and no clips. Clips are added by the tests
// through place, since whether the timeline is empty changes what the controller does.
struct PlaybackModeTest : ::testing::Test
{
    FakeProcessor processor;
    FakeWindow window;
    // Built from the two fakes, so it has to be declared after them: members are constructed in
    // the order they are declared and destroyed in reverse.
    Controller controller { processor, window };

    void SetUp() override
    {
        // The order fixes the ids the tables use: Verse is pattern 1 and Chorus is pattern 2. The
        // controller also starts out with pattern 1 as the edited one.
        processor.arrangement.addPattern ("Verse", 8.0);
        processor.arrangement.addPattern ("Chorus", 8.0);
        processor.arrangement.addTrack ("A");
        processor.arrangement.addTrack ("B");
    }

    // Adds the clips in the order given. The track number is an index into the arrangement's
    // tracks and is not checked, so only 0 and 1 are allowed here.
    void place (const std::vector<ClipSpec>& clips)
    {
        for (const auto& spec : clips)
        {
            auto& clip = processor.arrangement.addClip (processor.arrangement.tracks[(size_t) spec.track], spec.pattern,
                                                        spec.start, spec.length);
            clip.patternOffset = spec.offset;
            clip.muted = spec.muted;
        }
    }

    // Dereferences the lookup directly, so it may only be called with the id of an existing
    // pattern. The row with the unknown id 7 further down avoids it for that reason.
    Pattern& pattern (int id) { return *processor.arrangement.findPattern (id); }
};

// Stands for an absent value in the tables. It can be -1 because no expected beat is negative, and
// it has to be an ordinary number because the rows are tested with ==, which is false for NaN even
// against itself.
constexpr double none = -1.0;
} // namespace

//==============================================================================
TEST_F (PlaybackModeTest, TheRollFollowsTheTimelineThroughTheEditedPatternsClips)
{
    // Covers beats 0 to 16 with the edited pattern but is muted, so beat 2 must still count as
    // silent.
    ClipSpec muted;
    muted.start = 0.0;
    muted.length = 16.0;
    muted.muted = true;
    ClipSpec other;
    other.pattern = 2;
    other.start = 4.0;
    other.track = 1;
    // Starts at 32 but enters the pattern at its beat 2, so timeline beat 33 is pattern beat 33 -
    // 32 + 2 = 3.
    ClipSpec shifted;
    shifted.start = 32.0;
    shifted.offset = 2.0;
    place ({ muted, ClipSpec {}, other, shifted });

    struct Row
    {
        double timelineBeat, expected; ///< none: the pattern is silent there
    };

    // The start of a clip belongs to it and the end does not: beat 16 gives 0, while 24 and 40,
    // the ends of the two audible clips, give nothing. NaN lies in no clip and must give nothing
    // as well.
    const std::vector<Row> rows { { 2.0, none }, { 16.0, 0.0 },  { 20.0, 4.0 },          { 24.0, none },
                                  { 33.0, 3.0 }, { 40.0, none }, { std::nan (""), none } };

    for (const auto& row : rows)
    {
        const auto position = controller.patternPositionAt (row.timelineBeat);
        EXPECT_EQ (position, row.expected == none ? std::nullopt : std::optional (row.expected)) << row.timelineBeat;
    }

    // Timeline mode follows only while the arrangement plays and the timeline holds more than the main pattern
    controller.setMode (Controller::timelineMode);
    // Three conditions have to hold together: timeline mode, a playing arrangement and a playlist
    // that is not plain. Each of the next checks takes away one of them.
    EXPECT_TRUE (controller.followsTimeline (true));
    EXPECT_FALSE (controller.followsTimeline (false));
    processor.plain = true;
    EXPECT_FALSE (controller.followsTimeline (true));
    processor.plain = false;
    controller.setMode (Controller::patternMode);
    EXPECT_FALSE (controller.followsTimeline (true));
}

//==============================================================================
TEST_F (PlaybackModeTest, SwitchingModeRestartsPlaybackWhereTheRollIs)
{
    // One switch of the mode, with the state before it and the outcome. The playhead is a beat of
    // the roll, the restart a beat of whatever plays after the switch: the song in timeline mode,
    // the pattern in pattern mode.
    struct Row
    {
        const char* name;
        std::vector<ClipSpec> clips;
        int startMode;
        bool playing;
        double playhead, playFrom;
        int expectedMode;
        double expectedRestart; ///< none: playback not restarted
    };

    const ClipSpec placed; // pattern 1 at beat 16, offset 0, length 8
    ClipSpec muted;
    muted.muted = true;
    ClipSpec other;
    other.pattern = 2;

    // Switching to the timeline maps the playhead through an audible clip of the edited pattern:
    // 16 + 2 = 18. Playhead 8 would land on 24, the clip's excluded end, so playback falls back to
    // the timeline start beat, 5. The same happens when the clip is muted or belongs to another
    // pattern. Switching to the pattern ignores the playhead and takes the play-from beat, 10.
    const std::vector<Row> rows {
        { "no clip anywhere", {}, 0, true, 2.0, 0.0, 0, none },
        { "timeline, playhead inside the clip", { placed }, 0, true, 2.0, 0.0, 1, 18.0 },
        { "timeline, playhead at the clip's end", { placed }, 0, true, 8.0, 0.0, 1, 5.0 },
        { "timeline, playhead past the clip", { placed }, 0, true, 9.5, 0.0, 1, 5.0 },
        { "timeline, only a muted clip", { muted }, 0, true, 2.0, 0.0, 1, 5.0 },
        { "timeline, only another pattern's clip", { other }, 0, true, 2.0, 0.0, 1, 5.0 },
        { "timeline while stopped", { placed }, 0, false, 2.0, 0.0, 1, none },
        { "pattern, restarts at the play-from beat", { placed }, 1, true, 2.0, 10.0, 0, 10.0 },
        { "pattern while stopped", { placed }, 1, false, 2.0, 10.0, 0, none },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // New fakes for each row, because the checks below count stores, updates and repaints from
        // zero.
        FakeProcessor p;
        FakeWindow w;
        p.arrangement.addPattern ("Verse", 8.0);
        p.arrangement.addPattern ("Chorus", 8.0);
        p.arrangement.addTrack ("A");

        for (const auto& spec : row.clips)
        {
            auto& clip = p.arrangement.addClip (p.arrangement.tracks[0], spec.pattern, spec.start, spec.length);
            clip.patternOffset = spec.offset;
            clip.muted = spec.muted;
        }

        Controller c { p, w };
        c.setMode (row.startMode);
        // Beat 5 lies outside the clip at 16, so a restart there can only be the fallback and not
        // a mapped playhead.
        c.setTimelineStartBeat (5.0);
        p.running = row.playing;
        w.playhead = row.playhead;
        w.playFrom = row.playFrom;

        c.setPlaybackMode();

        EXPECT_EQ (c.getMode(), row.expectedMode);
        EXPECT_EQ (p.restartBeat(), row.expectedRestart == none ? std::nullopt : std::optional (row.expectedRestart));
        // A switch leaves playback as it found it: a running one is stopped and started again, a
        // stopped one stays stopped.
        EXPECT_EQ (p.running, row.playing);

        // Without any clip the switch is refused without a message, a store or a toggle. The
        // remaining checks assume a switch that took place, so the row ends here.
        if (row.clips.empty())
        {
            EXPECT_TRUE (w.statuses.isEmpty());
            EXPECT_EQ (p.sourceStores, 0);
            EXPECT_TRUE (p.toggles.empty());
            continue;
        }

        const bool timeline = row.expectedMode == Controller::timelineMode;
        EXPECT_EQ (w.statuses, juce::StringArray (timeline ? Controller::timelineText : Controller::patternText));
        EXPECT_EQ (w.durations, std::vector<int> { Controller::modeMessageMs });
        EXPECT_EQ (p.source, row.expectedMode);
        // The pick goes along with the mode: switching to the timeline sets it, switching to the
        // pattern clears it.
        EXPECT_EQ (p.pick, timeline);
        EXPECT_EQ (p.updates, 1);
        EXPECT_EQ (w.timelineSwitch, std::optional (timeline));
        EXPECT_EQ (w.editorRepaints, 1);
    }
}

TEST_F (PlaybackModeTest, PatternBeatMapsThroughTheClipAtTheRollOffset)
{
    // Pattern 1 by two clips that both cover beat 2: one placed at 0 (track A), one at 4 (track B).
    place ({ { 1, 0.0, 0.0, 8.0, false, 0 }, { 1, 6.0, 2.0, 8.0, false, 1 }, { 2, 0.0, 0.0, 32.0, false, 0 } });

    // The roll's offset selects between clips that cover the same pattern beat. It is compared
    // with where a clip puts the pattern's beat 0, which is its start minus its offset, and not
    // with the start itself.
    struct Row
    {
        double rollOffset, beat, expected;
    };

    // The first clip covers pattern beats 0 to 8 with beat 0 at 0. The second starts at 6 with
    // offset 2, so it puts beat 0 at 4 and covers pattern beats 2 to 10. Beat 2 therefore gives 2
    // or 6, depending on the roll's offset, while beat 9 gives 4 + 9 = 13 through the second clip
    // alone. The long clip of pattern 2 must not answer for pattern 1, which is why beat 12 gives
    // nothing.
    const std::vector<Row> rows {
        { 0.0, 2.0, 2.0 }, // the clip at the offset
        { 4.0, 2.0, 6.0 }, // the later track's clip wins: it sits at the roll's offset
        { 99.0, 2.0, 2.0 }, // no clip at the offset: the first covering one
        { 4.0, 1.0, 1.0 }, // beat 5 lies before the second clip's start: only the first covers
        { 4.0, 9.0, 13.0 }, // past the first clip's end: the second
        { 0.0, 12.0, none }, // past both
        { 0.0, -1.0, none }, // before both
        { 0.0, std::numeric_limits<double>::quiet_NaN(), none },
        { 0.0, std::numeric_limits<double>::infinity(), none },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.rollOffset) + " / " + juce::String (row.beat));
        // The controller asks the window for the offset on each call, so changing the fake is
        // enough and no selection is needed.
        window.offset = row.rollOffset;
        const auto t = controller.patternBeatToTimeline (row.beat);
        EXPECT_EQ (t, row.expected == none ? std::nullopt : std::optional (row.expected));
    }
}

TEST_F (PlaybackModeTest, WhileTheHostHoldsTheTimelineASwitchOnlyChoosesWhatComesBackAtItsStop)
{
    place ({ {} });
    processor.running = false;
    // The first value says that the host plays, the second that the plug-in's own playback does.
    // The tick forces timeline mode and remembers that pattern mode was active.
    controller.timerTick ({ true, false }); // the host plays: the pattern mode is held on the timeline

    ASSERT_TRUE (controller.isHostForcedTimeline());
    ASSERT_TRUE (controller.isPatternAfterHostStop());
    // Taken after the tick, since the tick itself may store a source. From here on the number must
    // not move.
    const int stores = processor.sourceStores;

    struct Row
    {
        bool afterStop;
        const char* text;
        bool switchShowsTimeline;
    };

    // The rows build on each other. The first switch drops the return to the pattern, so the
    // timeline will stay after the stop; the second asks for the pattern again. The mode remains
    // the timeline in both, and only the remembered choice, the message and the roll's switch
    // change.
    for (const auto& row :
         { Row { false, Controller::timelineText, true }, Row { true, Controller::hostTimelineText, false } })
    {
        window.statuses.clear();
        window.durations.clear();
        controller.setPlaybackMode();

        EXPECT_EQ (controller.isPatternAfterHostStop(), row.afterStop);
        EXPECT_EQ (window.statuses, juce::StringArray (row.text));
        EXPECT_EQ (window.durations, std::vector<int> { Controller::hostMessageMs });
        EXPECT_EQ (window.timelineSwitch, std::optional (row.switchShowsTimeline));
        EXPECT_EQ (controller.getMode(), Controller::timelineMode);
        EXPECT_EQ (processor.sourceStores, stores);
        EXPECT_TRUE (processor.toggles.empty());
    }
}

TEST_F (PlaybackModeTest, SelectingAPatternShowsItWithItsLoop)
{
    auto& verse = pattern (1);
    verse.name = "Verse";
    auto& chorus = pattern (2);
    chorus.isTrigger = true;
    // Pattern 2 gets a loop whose values all differ from the defaults that matter here, with end 7
    // and rawEnd 6 apart so that the check can tell which of the two reaches the roll.
    chorus.loop.present = true;
    chorus.loop.on = true;
    chorus.loop.start = 2.0;
    chorus.loop.end = 7.0; // not copied
    chorus.loop.rawEnd = 6.0;
    chorus.loop.manualEnd = true;
    chorus.loop.ghosted = false;
    chorus.loop.count = 3.0;

    const Controller::RollLoop noLoop {};
    const Controller::RollLoop chorusLoop { 2.0, 6.0, true, false, 3.0 };
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // One selection and what the window sees of it. A row without a status text is a selection
    // that must be ignored.
    struct Row
    {
        const char* name;
        int id;
        double offset;
        bool shownAlready; ///< the roll shows the pattern's store at offset 4 before
        int handovers;
        double shownOffset;
        const char* status; ///< nullptr: nothing shown
        Controller::RollLoop loop;
    };

    // The note store is handed over only when the pattern or the offset differs from what the roll
    // shows, so selecting pattern 1 again at 4 hands over nothing while offset 12 does. The
    // message appears in both cases. An offset that is not a number becomes 0. Id 7 belongs to no
    // pattern and must leave the window as it was.
    const std::vector<Row> rows {
        { "the shown pattern at the same offset", 1, 4.0, true, 0, 4.0, "Editing Verse", noLoop },
        { "the shown pattern at another offset", 1, 12.0, true, 1, 12.0, "Editing Verse", noLoop },
        { "another pattern", 2, 0.0, false, 1, 0.0, "Editing Chorus", chorusLoop },
        { "an offset that is not a number", 2, nan, false, 1, 0.0, "Editing Chorus", chorusLoop },
        { "an id no pattern has", 7, 0.0, true, 0, 4.0, nullptr, noLoop },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        FakeWindow w;
        FakeProcessor& p = processor;
        // The window and the controller are new for each row but the processor is shared, so the
        // id from the previous row has to be cleared.
        p.activePattern = 0;
        Controller c { p, w };

        if (row.shownAlready)
        {
            // Id 7 has no pattern to show, so the roll starts with pattern 1 in that row.
            w.shown = pattern (row.id == 7 ? 1 : row.id).sequence;
            w.offset = 4.0;
        }

        c.selectPattern (row.id, row.offset);

        EXPECT_EQ (w.handovers, row.handovers);
        EXPECT_EQ (w.offset, row.shownOffset);

        if (row.status == nullptr)
        {
            EXPECT_TRUE (w.statuses.isEmpty());
            EXPECT_EQ (c.getEditedPatternId(), 1);
            EXPECT_EQ (p.activePattern, 0);
            EXPECT_FALSE (w.loop.has_value());
            EXPECT_EQ (w.playlistRepaints, 0);
            continue;
        }

        EXPECT_EQ (w.shown, pattern (row.id).sequence);
        EXPECT_EQ (w.statuses, juce::StringArray (row.status));
        EXPECT_EQ (w.durations, std::vector<int> { Controller::editingMessageMs });
        EXPECT_EQ (c.getEditedPatternId(), row.id);
        EXPECT_EQ (p.activePattern, row.id);
        // The loop is sent even when the handover was skipped: the first row counts no handover,
        // yet the optional must hold the default loop.
        EXPECT_EQ (w.loop, std::optional (row.loop));
        EXPECT_EQ (w.triggerMark, row.id == 2);
        EXPECT_EQ (w.rollRepaints, 1);
        EXPECT_EQ (w.playlistRepaints, 1);
    }
}

TEST_F (PlaybackModeTest, NoActionIsAnUndoStepOrChangesTheArrangement)
{
    // The first clip is the default one; the second is a muted clip of pattern 2 from beat 0 to 4
    // on the second track.
    place ({ {}, { 2, 0.0, 0.0, 4.0, true, 1 } });
    // Cleared after the setup, so that a true flag at the end can only come from the controller's
    // own calls.
    processor.arrangement.changed = false;
    const auto before = processor.arrangement.captureUndoState();
    const auto undoSteps = processor.arrangement.undoStack.size();
    // Running, with the playhead inside the default clip, so that the switches below also go
    // through the restart.
    processor.running = true;
    window.playhead = 2.0;

    // A sequence through the controller's actions: selections, both directions of the switch, a
    // request, a tick with the host playing, a moved marker and a picked position. The mode and
    // the selection are view state, so none of this may enter the undo history or mark the
    // arrangement as changed.
    controller.selectPattern (2, 0.0);
    controller.selectPattern (1, 16.0);
    controller.setPlaybackMode();
    controller.setPlaybackMode();
    controller.requestTimelinePlayback (true);
    controller.timerTick ({ true, false });
    controller.startMarkerMoved (3.0);
    controller.timelinePositionPicked (7.0);

    EXPECT_EQ (processor.arrangement.undoStack.size(), undoSteps);
    EXPECT_TRUE (processor.arrangement.redoStack.empty());
    EXPECT_FALSE (processor.arrangement.changed);
    // Compares the content as undo sees it, which would also catch an edit that forgot to set the
    // changed flag.
    EXPECT_TRUE (processor.arrangement.captureUndoState().sameForUndo (before));
}

//==============================================================================
TEST_F (PlaybackModeTest, TheTimerHoldsTheTimelineWhileTheHostPlays)
{
    place ({ {} });

    // One timer tick and the state expected after it. The source can differ from the mode: while
    // the timeline is held, it names the mode that comes back at the stop.
    struct Tick
    {
        bool hostPlaying, ownPlaying;
        int modeBefore; ///< -1: leave it as the last tick left it
        bool forced, afterStop;
        int mode, source;
    };

    struct Row
    {
        const char* name;
        bool plain, picked;
        std::vector<Tick> ticks;
    };

    // In the first row the host forces mode 1, but the stored source stays 0 because the pattern
    // returns at the stop. A setMode to pattern during the hold is turned back into the timeline
    // by the next tick and kept as the choice for the stop. Own playback, or a plain playlist that
    // was not picked, prevents the hold. The ticks of a row have to run in order, since -1
    // continues from the previous one.
    const std::vector<Row> rows {
        { "pattern mode: held, then back at the stop",
          false,
          false,
          { { true, false, 0, true, true, 1, 0 },
            { true, false, -1, true, true, 1, 0 },
            { false, false, -1, false, false, 0, 0 } } },
        { "timeline mode: held, and stays at the stop",
          false,
          false,
          { { true, false, 1, true, false, 1, 1 }, { false, false, -1, false, false, 1, 1 } } },
        { "set to pattern meanwhile: the timeline again, pattern at the stop",
          false,
          false,
          { { true, false, 1, true, false, 1, 1 },
            { true, false, 0, true, true, 1, 0 },
            { false, false, -1, false, false, 0, 0 } } },
        { "own playback runs: nothing held", false, false, { { true, true, 0, false, false, 0, 0 } } },
        { "plain playlist: nothing held", true, false, { { true, false, 0, false, false, 0, 0 } } },
        { "plain playlist with the timeline picked: held", true, true, { { true, false, 0, true, true, 1, 0 } } },
        { "host stopped: plSrc follows the mode", false, false, { { false, false, 1, false, false, 1, 1 } } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // The controller is new for each row while the processor is shared. The last row therefore
        // finds hostTimeline still true from the row before, and the controller has to report
        // false although it held nothing itself.
        Controller c { processor, window };
        processor.plain = row.plain;
        processor.pick = row.picked;

        for (const auto& tick : row.ticks)
        {
            if (tick.modeBefore >= 0)
                c.setMode (tick.modeBefore);

            const int updates = processor.updates;
            c.timerTick ({ tick.hostPlaying, tick.ownPlaying });

            EXPECT_EQ (c.isHostForcedTimeline(), tick.forced);
            EXPECT_EQ (c.isPatternAfterHostStop(), tick.afterStop);
            EXPECT_EQ (c.getMode(), tick.mode);
            EXPECT_EQ (processor.source, tick.source);
            EXPECT_EQ (processor.hostTimeline, tick.forced);
            // One update per tick, also when nothing about the mode changed.
            EXPECT_EQ (processor.updates, updates + 1);
        }
    }
}

TEST_F (PlaybackModeTest, AMovedStartMarkerMovesTheTimelineStartOrFallsBackToThePattern)
{
    place ({ {} }); // pattern 1 at beat 16

    // A marker position is a pattern beat. With the roll at offset 0 and the clip at 16, marker 3
    // means song beat 19.
    struct Row
    {
        const char* name;
        int mode;
        bool plain, picked, running;
        double marker;
        double expectedStart; ///< none: no new start beat
        int expectedMode;
        double restart;
    };

    // Marker 8 maps to 24, the clip's excluded end, so the controller falls back to pattern mode.
    // It does so without restarting the running playback, and the old start beat is kept. A plain
    // playlist falls back too unless the timeline was picked. In pattern mode the marker changes
    // nothing.
    const std::vector<Row> rows {
        { "maps into the clip", 1, false, false, false, 3.0, 19.0, 1, none },
        { "maps, and the running playback restarts", 1, false, false, true, 3.0, 19.0, 1, 19.0 },
        { "maps to no clip", 1, false, false, true, 8.0, none, 0, none },
        { "plain playlist, timeline not picked", 1, true, false, false, 3.0, none, 0, none },
        { "plain playlist, timeline picked", 1, true, true, false, 3.0, 19.0, 1, none },
        { "pattern mode", 0, false, false, false, 3.0, none, 0, none },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        Controller c { processor, window };
        c.setMode (row.mode);
        // A known start beat, so that the rows without a new start can check that it is still 5.
        c.setTimelineStartBeat (5.0);
        processor.plain = row.plain;
        processor.pick = row.picked;
        processor.running = row.running;
        // restartBeat counts toggles, and the processor is shared by the rows.
        processor.toggles.clear();

        const auto start = c.startMarkerMoved (row.marker);

        EXPECT_EQ (start, row.expectedStart == none ? std::nullopt : std::optional (row.expectedStart));
        EXPECT_EQ (c.getTimelineStartBeat(), row.expectedStart == none ? 5.0 : row.expectedStart);
        EXPECT_EQ (c.getMode(), row.expectedMode);
        EXPECT_EQ (processor.restartBeat(), row.restart == none ? std::nullopt : std::optional (row.restart));
    }
}

TEST_F (PlaybackModeTest, PickingATimelinePositionPlaysTheTimelineFromThere)
{
    struct Row
    {
        double picked;
        bool running;
        double start, restart;
    };

    // Picking a position selects timeline mode whether or not playback runs, but only a running
    // playback is moved there; a stopped one stays stopped. A position before the song, here -3,
    // is raised to 0 for both the start beat and the restart.
    for (const auto& row :
         { Row { 12.0, false, 12.0, none }, Row { 12.0, true, 12.0, 12.0 }, Row { -3.0, true, 0.0, 0.0 } })
    {
        Controller c { processor, window };
        processor.running = row.running;
        processor.toggles.clear();

        c.timelinePositionPicked (row.picked);

        EXPECT_EQ (c.getMode(), Controller::timelineMode);
        EXPECT_EQ (c.getTimelineStartBeat(), row.start);
        EXPECT_EQ (processor.restartBeat(), row.restart == none ? std::nullopt : std::optional (row.restart));
    }
}

TEST_F (PlaybackModeTest, TheTimelineSwitchOnlySwitchesWhenTheOtherSideIsWanted)
{
    // The result says whether the wanted side could be had, not whether something changed: it is
    // false only in the row that wants an empty timeline.
    struct Row
    {
        const char* name;
        bool clips, plain, picked;
        int mode;
        bool wanted;
        bool result;
        int expectedMode;
        bool expectedPick;
        const char* status; ///< nullptr: none
    };

    // A plain playlist that was not picked counts as playing the pattern even in timeline mode.
    // Wanting the timeline there is a real change, which sets the pick and shows the message,
    // while wanting the pattern finds it in place already and leaves the mode at 1. Where the
    // wanted side is already active, no message appears.
    const std::vector<Row> rows {
        { "empty timeline wanted", false, true, false, 0, true, false, 0, false, Controller::emptyTimelineText },
        { "empty timeline, pattern wanted", false, true, false, 0, false, true, 0, false, nullptr },
        { "pattern mode, timeline wanted", true, false, false, 0, true, true, 1, true, Controller::timelineText },
        { "timeline mode, timeline wanted", true, false, true, 1, true, true, 1, true, nullptr },
        { "timeline mode, pattern wanted", true, false, true, 1, false, true, 0, false, Controller::patternText },
        { "plain playlist in timeline mode, timeline wanted", true, true, false, 1, true, true, 1, true,
          Controller::timelineText },
        { "plain playlist in timeline mode, pattern wanted", true, true, false, 1, false, true, 1, false, nullptr },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        FakeProcessor p;
        FakeWindow w;
        p.arrangement.addPattern ({}, 4.0);
        p.arrangement.addTrack ("A");

        if (row.clips)
            p.arrangement.addClip (p.arrangement.tracks[0], 1, 0.0, 4.0);

        p.plain = row.plain;
        p.pick = row.picked;
        Controller c { p, w };
        c.setMode (row.mode);

        EXPECT_EQ (c.requestTimelinePlayback (row.wanted), row.result);
        EXPECT_EQ (c.getMode(), row.expectedMode);
        EXPECT_EQ (p.pick, row.expectedPick);
        EXPECT_EQ (w.statuses, row.status == nullptr ? juce::StringArray() : juce::StringArray (row.status));
    }
}

TEST_F (PlaybackModeTest, TheModeStartsFromTheStoredSourceAndTheDockedPlaylist)
{
    struct Row
    {
        int source;
        bool visible;
        int mode;
    };

    // A stored source of 0 or 1 decides alone. Only -1, no stored choice, looks at whether the
    // playlist is visible: visible gives the timeline, hidden the pattern.
    for (const auto& row : { Row { 1, false, 1 }, Row { 1, true, 1 }, Row { 0, true, 0 }, Row { 0, false, 0 },
                             Row { -1, true, 1 }, Row { -1, false, 0 } })
    {
        EXPECT_EQ (Controller::initialMode (row.source, row.visible), row.mode) << row.source << row.visible;

        // Set to a beat other than 0 in each round, so that the check below sees the reset and not
        // a leftover 0.
        controller.setTimelineStartBeat (9.0);
        controller.resetAfterStateLoad (row.source, row.visible);
        EXPECT_EQ (controller.getMode(), row.mode);
        EXPECT_EQ (controller.getTimelineStartBeat(), 0.0);
    }

    Controller fresh { processor, window };
    EXPECT_EQ (fresh.getMode(), Controller::patternMode);
    EXPECT_EQ (fresh.getEditedPatternId(), 1);
    EXPECT_EQ (fresh.getTimelineStartBeat(), 0.0);
    EXPECT_FALSE (fresh.isHostForcedTimeline());
    EXPECT_FALSE (fresh.isPatternAfterHostStop());

    // The start beat can't lie before the song, so -4 becomes 0, and NaN must not get in either.
    fresh.setTimelineStartBeat (-4.0);
    EXPECT_EQ (fresh.getTimelineStartBeat(), 0.0);
    fresh.setTimelineStartBeat (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (fresh.getTimelineStartBeat(), 0.0);
}

//==============================================================================
// Through the editor and the processor
using PlaybackModeEditorTest = editortest::EditorFixture;

namespace
{
// Looks at the direct children only and returns the first playlist view, or null when there is
// none, so callers assert on the result. The page keeps ownership.
PlaylistView* findPlaylist (juce::Component& page)
{
    for (auto* child : page.getChildren())
        if (auto* playlist = dynamic_cast<PlaylistView*> (child))
            return playlist;

    return nullptr;
}

/** An 8-beat pattern "Verse" played by one clip at beat 16 of track "A". */
const Pattern& addVerseAt16 (Arrangement& arrangement)
{
    // The returned reference points into the arrangement, so it is valid only as long as the
    // arrangement keeps this pattern.
    auto& verse = arrangement.addPattern ("Verse", 8.0);
    arrangement.addClip (arrangement.addTrack ("A"), verse.id, 16.0, 8.0);
    return verse;
}
} // namespace

TEST_F (PlaybackModeEditorTest, TheEditorSwitchesTheProcessorsPlaybackAndSelectsPatterns)
{
    auto& arrangement = processor.getDocument().getArrangement();
    auto& verse = arrangement.addPattern ("Verse", 8.0);
    auto& track = arrangement.addTrack ("A");
    arrangement.addClip (track, verse.id, 16.0, 8.0);
    // Counted after the setup, so that the comparison at the end covers only what the selections
    // and switches did.
    const auto undoSteps = arrangement.undoStack.size();
    auto& roll = editor->getPianoRoll();

    editor->getPianoRoll().getHost().onSelectPattern (verse.id); // the roll's own request: offset 0
    EXPECT_EQ (processor.getDocument().getCurrentPatternId(), verse.id);
    EXPECT_EQ (editor->getPlaylistPage().getPlaybackModes().getEditedPatternId(), verse.id);
    EXPECT_EQ (roll.getStatusLine().read(), "Editing Verse");

    // With the roll at offset 16 the clip at 16 answers, so beat 2 lies at 18.
    editor->getPlaylistPage().selectPattern (verse.id, 16.0);
    EXPECT_EQ (editor->getPlaylistPage().patternBeatToTimeline (2.0), std::optional (18.0));

    // No pattern has this id, so the request is dropped and Verse stays current.
    editor->getPlaylistPage().selectPattern (999, 0.0);
    EXPECT_EQ (processor.getDocument().getCurrentPatternId(), verse.id);

    // Stopped: the mode and the stored source change, playback does not start
    ASSERT_EQ (editor->getPlaylistPage().getPlaybackModes().getMode(), PlaybackModeController::patternMode);
    editor->getPlaylistPage().setPlaybackMode();
    EXPECT_EQ (editor->getPlaylistPage().getPlaybackModes().getMode(), PlaybackModeController::timelineMode);
    EXPECT_EQ (processor.getDocument().getPlaylistViewState().source, 1);
    EXPECT_TRUE (processor.getDocument().getPlaylistViewState().pick);
    EXPECT_FALSE (processor.getTransport().isInternalClockRunning());
    EXPECT_EQ (roll.getStatusLine().read(), PlaybackModeController::timelineText);

    // Playing: the own playback restarts in the new mode
    processor.getPreviewControl().togglePreviewPlayback (0.0);
    ASSERT_TRUE (processor.getTransport().isInternalClockRunning());
    // The roll's own switch, where false asks for the pattern. It leads to the same controller as
    // the playlist page, so mode, stored source, pick and message have to follow together.
    roll.getHost().onPlaybackScopeChanged (false);
    EXPECT_EQ (editor->getPlaylistPage().getPlaybackModes().getMode(), PlaybackModeController::patternMode);
    EXPECT_EQ (processor.getDocument().getPlaylistViewState().source, 0);
    EXPECT_FALSE (processor.getDocument().getPlaylistViewState().pick);
    EXPECT_TRUE (processor.getTransport().isInternalClockRunning());
    EXPECT_EQ (roll.getStatusLine().read(), PlaybackModeController::patternText);

    // The second toggle stops the playback started above, so the test does not end with the clock
    // running.
    processor.getPreviewControl().togglePreviewPlayback (0.0);
    EXPECT_FALSE (processor.getTransport().isInternalClockRunning());
    EXPECT_EQ (arrangement.undoStack.size(), undoSteps);
}

TEST_F (PlaybackModeEditorTest, AnEmptyTimelineOpensThePlaylistInsteadOfSwitching)
{
    // Closed first, so that an open playlist afterwards can only come from the request.
    editor->getPanelWindows().setPlaylistOpen (false);
    editor->getPianoRoll().getHost().onPlaybackScopeChanged (true);

    // The request is refused because no clip exists. The mode stays as it was, and the user gets
    // the playlist and a message instead.
    EXPECT_EQ (editor->getPlaylistPage().getPlaybackModes().getMode(), PlaybackModeController::patternMode);
    EXPECT_TRUE (getAppSettings().getBool ("playlistOpen"));
    EXPECT_EQ (editor->getPianoRoll().getStatusLine().read(), PlaybackModeController::emptyTimelineText);
}

TEST_F (PlaybackModeEditorTest, TheTimerFollowsTheRollsStartMarkerAndStoresTheSource)
{
    auto& arrangement = processor.getDocument().getArrangement();
    auto& verse = arrangement.addPattern ("Verse", 8.0);
    arrangement.addClip (arrangement.addTrack ("A"), verse.id, 16.0, 8.0);
    auto& modes = editor->getPlaylistPage().getPlaybackModes();
    auto& roll = editor->getPianoRoll();

    editor->getPlaylistPage().selectPattern (verse.id, 16.0);
    modes.setMode (PlaybackModeController::timelineMode);
    editor->runTimerTick(); // records the marker
    EXPECT_EQ (processor.getDocument().getPlaylistViewState().source, 1);

    struct Row
    {
        double marker;
        int mode;
        double start;
        int source;
    };

    // The clip covers song beats 16 to 24. Marker 3 gives 19. The second row repeats the marker,
    // and a marker that did not move must change nothing. Marker 8.5 would give 24.5, past the
    // clip, so the mode falls back to the pattern while the start beat stays at 19.
    for (const auto& row : { Row { 3.0, 1, 19.0, 1 }, Row { 3.0, 1, 19.0, 1 }, Row { 8.5, 0, 19.0, 0 } })
    {
        // Setting the cursor tells the controller nothing by itself; the tick compares it with the
        // marker it recorded last. The new source must be stored in that same tick.
        roll.getPlayback().setCursor (row.marker);
        editor->runTimerTick();
        EXPECT_EQ (modes.getMode(), row.mode) << row.marker;
        EXPECT_EQ (modes.getTimelineStartBeat(), row.start) << row.marker;
        EXPECT_EQ (processor.getDocument().getPlaylistViewState().source, row.source) << row.marker;
        EXPECT_FALSE (modes.isHostForcedTimeline());
    }
}

TEST_F (PlaybackModeEditorTest, SwitchingToThePatternWhilePlayingStartsAtTheSelectionWhenTheMarkerLiesOutsideIt)
{
    const auto& verse = addVerseAt16 (processor.getDocument().getArrangement());
    auto& roll = editor->getPianoRoll();
    auto& modes = editor->getPlaylistPage().getPlaybackModes();
    // A reference into the roll's header, so assigning to it below changes the selection the
    // editor reads.
    auto& selection = roll.getPaintPass().getHeaderChrome().getTimeSelection();
    editor->getPlaylistPage().selectPattern (verse.id, 16.0);

    // The marker before the switch and the beat where pattern playback must start.
    struct Row
    {
        bool selectionOn;
        double marker, start;
    };

    // A time selection from beat 4 to beat 8
    for (const auto& row :
         { Row { true, 10.0, 4.0 }, Row { true, 8.0, 4.0 }, Row { true, 5.0, 5.0 }, Row { false, 10.0, 10.0 } })
    {
        selection = { row.selectionOn, 4.0, 8.0 };
        roll.getPlayback().setCursor (row.marker);
        modes.setMode (PlaybackModeController::timelineMode);
        processor.getPreviewControl().togglePreviewPlayback (0.0);
        ASSERT_TRUE (processor.getTransport().isInternalClockRunning());

        roll.getHost().onPlaybackScopeChanged (false); // the roll's PATTERN switch
        EXPECT_EQ (modes.getMode(), PlaybackModeController::patternMode) << row.marker;
        ASSERT_TRUE (processor.getTransport().isInternalClockRunning()) << row.marker;
        EXPECT_DOUBLE_EQ (processor.getTransport().getPreviewPosition(), row.start) << row.marker;

        // Stops playback again. Without it the toggle at the top of the next row would stop
        // playback instead of starting it.
        processor.getPreviewControl().togglePreviewPlayback (0.0);
    }

    selection = {};
}

TEST_F (PlaybackModeEditorTest, ThePlaylistsPicksChooseTheModeAndThePattern)
{
    auto* view = findPlaylist (editor->getPlaylistPage());
    ASSERT_NE (view, nullptr);
    auto& arrangement = processor.getDocument().getArrangement();
    const auto& verse = addVerseAt16 (arrangement);
    auto& modes = editor->getPlaylistPage().getPlaybackModes();

    // A click on the ruler goes to the controller as a picked position, so it also changes the
    // mode.
    view->getCallbacks().onSeek (12.0);
    EXPECT_EQ (modes.getMode(), PlaybackModeController::timelineMode);
    EXPECT_EQ (modes.getTimelineStartBeat(), 12.0);

    // The arguments are the pattern, the roll offset and the beat to play from. Offset 16 is what
    // makes beat 2 map to 18 below, and 3 ends up as the roll's cursor.
    view->getCallbacks().onPlayPatternFrom (verse.id, 16.0, 3.0);
    EXPECT_EQ (modes.getMode(), PlaybackModeController::patternMode);
    EXPECT_EQ (view->getCallbacks().getOpenPatternId(), verse.id);
    EXPECT_EQ (editor->getPianoRoll().getPlayback().getCursor(), 3.0);
    EXPECT_EQ (editor->getPlaylistPage().patternBeatToTimeline (2.0), std::optional (18.0));

    // Ids without a pattern are ignored by both callbacks, so the open pattern remains Verse.
    view->getCallbacks().onOpenPattern (999);
    view->getCallbacks().onClipDoubleClicked (999, 4.0);
    EXPECT_EQ (view->getCallbacks().getOpenPatternId(), verse.id);
    EXPECT_EQ (processor.getDocument().getCurrentPatternId(), verse.id);
}

TEST_F (PlaybackModeEditorTest, ThePlaylistShowsAndEditsTheProcessorsArrangement)
{
    auto* view = findPlaylist (editor->getPlaylistPage());
    ASSERT_NE (view, nullptr);
    auto& arrangement = processor.getDocument().getArrangement();
    arrangement.tracks.clear(); // the window's default pattern came with an empty track
    addVerseAt16 (arrangement);

    ASSERT_NE (view->getSource(), nullptr);
    EXPECT_EQ (view->getSource()->getNumTracks(), 1);
    EXPECT_EQ (view->getSource()->getNumClips (0), 1);
    // Compares addresses: the view works on the processor's arrangement itself, not on a copy of
    // it.
    EXPECT_EQ (view->getArrangement(), &arrangement);
}

// The editor's answers to the playlist: the roll's tools, the handle's docked height (stored unscaled, laid out at
// once, -1 automatic), the ruler's song loop and the play-from status.
TEST_F (PlaybackModeEditorTest, ThePlaylistsCallbacksReachTheRollTheLayoutAndTheProcessor)
{
    auto* view = findPlaylist (editor->getPlaylistPage());
    ASSERT_NE (view, nullptr);
    auto& roll = editor->getPianoRoll();
    editor->getPanelWindows().setPlaylistOpen (true);

    struct ToolRow
    {
        RollTool rollTool;
        int playlistTool;
    };

    // The playlist has its own numbers for the roll's tools. Stamp has no counterpart in this
    // table and gives 0, the same as the pencil.
    for (const auto& row :
         { ToolRow { RollTool::pencil, 0 }, ToolRow { RollTool::brush, 1 }, ToolRow { RollTool::highlight, 2 },
           ToolRow { RollTool::cut, 3 }, ToolRow { RollTool::stamp, 0 } })
    {
        roll.getToolState().currentTool = row.rollTool;
        EXPECT_EQ (view->getCallbacks().getActiveTool(), row.playlistTool) << (int) row.rollTool;
    }

    // The same lower limit of 0.5 is applied here as the stored height is expected to follow. At a
    // scale of 1.5, for example, a handle height of 150 is stored as 100.
    const float scale = std::max (getAppSettings().scale().getUiScale(), 0.5f);
    view->getCallbacks().onResizeHeight (150);
    EXPECT_EQ (processor.getDocument().getPlaylistViewState().height, std::max (1, juce::roundToInt (150.0f / scale)));
    // Dividing by the scale and rounding loses up to half a unit, so the height laid out again may
    // differ slightly from 150.
    EXPECT_NEAR (view->getHeight(), 150, 1);
    view->getCallbacks().onResizeHeight (-1);
    EXPECT_EQ (processor.getDocument().getPlaylistViewState().height, -1);

    view->getCallbacks().onSetLoop (true, 4.0, 12.0);
    // A copy of the view state, so it keeps the values from the first call even after the loop is
    // switched off below.
    const auto state = processor.getDocument().getPlaylistViewState();
    EXPECT_TRUE (state.loopOn);
    EXPECT_EQ (state.loopStart, 4.0);
    EXPECT_EQ (state.loopEnd, 12.0);
    EXPECT_EQ (roll.getStatusLine().read(), "Song loop on");
    view->getCallbacks().onSetLoop (false, 4.0, 12.0);
    EXPECT_EQ (roll.getStatusLine().read(), "Song loop off");

    const auto& verse = processor.getDocument().getArrangement().addPattern ("Verse", 8.0);
    // A play-from beat before the pattern's start is raised to 0, and the message names the
    // pattern.
    view->getCallbacks().onPlayPatternFrom (verse.id, 0.0, -2.0);
    EXPECT_EQ (roll.getPlayback().getCursor(), 0.0);
    EXPECT_EQ (roll.getStatusLine().read(), "Play starts here in Verse");
}

// The roll's loop goes back into the edited pattern's loop record, so a reopened or reloaded pattern keeps it.
TEST_F (PlaybackModeTest, TheRollsLoopIsKeptInTheEditedPatternsLoopRecord)
{
    auto& arrangement = processor.arrangement;
    // The controller writes the loop into the edited pattern, so pattern 2 has to be selected
    // first.
    controller.selectPattern (2, 0.0);
    arrangement.changed = false;
    ASSERT_FALSE (pattern (2).loop.present);

    // The call returns whether the record was changed. Writing a default loop here would mark the
    // project as changed just by opening a pattern.
    EXPECT_FALSE (controller.rollLoopChanged ({})) << "the default loop of a pattern without one";
    EXPECT_FALSE (pattern (2).loop.present);
    EXPECT_FALSE (arrangement.changed);

    const Controller::RollLoop drawn { 2.0, 6.0, true, false, 3.0 };
    // A drawn loop creates the record and marks the arrangement as changed. The loop's end goes
    // into rawEnd, the field a selection reads back. Sending the same loop again must return
    // false, or repeated reports would keep marking changes.
    EXPECT_TRUE (controller.rollLoopChanged (drawn));
    EXPECT_TRUE (arrangement.changed);
    const auto& loop = pattern (2).loop;
    EXPECT_TRUE (loop.present);
    EXPECT_EQ (loop.start, 2.0);
    EXPECT_EQ (loop.rawEnd, 6.0);
    EXPECT_TRUE (loop.manualEnd);
    EXPECT_FALSE (loop.ghosted);
    EXPECT_EQ (loop.count, 3.0);
    EXPECT_FALSE (controller.rollLoopChanged (drawn)) << "unchanged";
    EXPECT_FALSE (pattern (1).loop.present) << "only the edited pattern";

    // Selecting the pattern again gives the roll the same loop
    controller.selectPattern (1, 0.0);
    controller.selectPattern (2, 0.0);
    EXPECT_EQ (window.loop, drawn);
}

// A Scrivet that has the playlist open and chose no mode starts in timeline mode, although the playlist shows only
// from the first tick on; one that has it closed starts with the pattern
TEST_F (PlaybackModeEditorTest, AScrivetWithThePlaylistOpenStartsTheTimelineBeforeTheFirstTickShowsIt)
{
    for (const int open : { 1, 0 })
    {
        // Each round needs its own processor, because the window chooses its starting mode while
        // it is being built.
        VelmoraAudioProcessor saved;
        auto view = saved.getDocument().getPlaylistViewState();
        view.open = open;
        // With -1 no mode was chosen, so only the stored open flag can decide.
        view.source = -1;
        saved.getDocument().setPlaylistViewState (view);

        auto opened = std::make_unique<VelmoraAudioProcessorEditor> (saved);
        // The playlist is hidden in both rounds at this point, so a mode taken from its visibility
        // would be the pattern even for the open one.
        EXPECT_FALSE (opened->getPlaylistPage().playlistView.isVisible());
        EXPECT_EQ (opened->getPlaylistPage().getPlaybackModes().getMode(),
                   open == 1 ? PlaybackModeController::timelineMode : PlaybackModeController::patternMode)
            << open;
        // The window refers to the processor, so it is closed while the processor still exists.
        opened.reset();
    }
}
