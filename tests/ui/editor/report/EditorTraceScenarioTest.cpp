/*
 * Runs trace scenarios directly on a piano roll and checks their effect on the view, the scripted
 * run and the closing line. A test calls begin with a scenario number, tick once for each frame,
 * and end, which stops the run and returns its line, empty for a pan. Scenario 6 posts its steps
 * to the message loop, so its test has to run that loop before they take effect.
 */
#include "ui/editor/report/EditorTraceScenario.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/extensions/RollScriptedRun.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
class EditorTraceScenarioTest : public KnownViewFixture
{
protected:
    void TearDown() override
    {
        // end needs the roll, so it comes before the base TearDown. It also stops a scenario left
        // running by a test that broke off at a failed assert.
        scenario.end (roll);
        KnownViewFixture::TearDown();
    }

    EditorTraceScenario scenario;
};
} // namespace

TEST (EditorTraceScenarioKinds, EachScenarioRunsItsStepKind)
{
    // Pairs of scenario number and step kind, with -1 where no step runs. Two scenarios may share
    // a kind: 2 and 9 both run kind 0, but only 9 posts two steps a frame.
    const std::pair<int, int> table[] = { { 0, -1 }, { 1, -1 }, { 2, 0 }, { 3, 1 },  { 4, 2 },  { 5, 3 },  { 6, 4 },
                                          { 7, 6 },  { 8, 5 },  { 9, 0 }, { 10, 7 }, { 11, 7 }, { 12, -1 } };

    for (const auto& [s, kind] : table)
    {
        EXPECT_EQ (EditorTraceScenario::kindOfScenario (s), kind) << s;
        EXPECT_EQ (EditorTraceScenario::postsTwoAFrame (s), s == 6 || s == 7 || s == 9) << s;
    }
}

TEST_F (EditorTraceScenarioTest, EveryTickPansTheViewAndANoneScenarioTouchesNothing)
{
    changeView (roll, [] (RollViewport& view) { view.setScroll (8.0f, 40.0f); });

    scenario.begin (0);
    scenario.tick (roll);
    EXPECT_FALSE (scenario.isRunning());
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), 8.0f);

    scenario.begin (2);

    for (int i = 0; i < 10; ++i)
        scenario.tick (roll);

    EXPECT_EQ (scenario.getFrame(), 10);
    EXPECT_GT (roll.getViewport().getScrollBeat(), 8.0f);
    EXPECT_TRUE (scenario.end (roll).isEmpty()) << "a pan checks no stale paint";
    EXPECT_FALSE (scenario.isRunning());
}

TEST_F (EditorTraceScenarioTest, PostedStepsOfAnEndedRunPressNothing)
{
    const int id = NoteEdits::addNoteAt (store, 66, 2.0, 2.0);
    // The note went into the store; the roll's working copy has to take it over before a step can
    // press it.
    roll.getWorkingCopy().syncNotesFromStore();

    // Scenario 6 posts two press-and-drag steps a frame: they run from the message loop
    scenario.begin (6);
    scenario.tick (roll);
    // The tick has only posted its steps, so nothing is pressed until the loop has run.
    EXPECT_EQ (roll.getCommands().getScriptedRun().getPressedTarget(), -1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (roll.getCommands().getScriptedRun().getPressedTarget(), id);

    // Ended with steps still posted: the release stands
    scenario.tick (roll);
    scenario.end (roll);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (roll.getCommands().getScriptedRun().getPressedTarget(), -1);
    EXPECT_FALSE (roll.isAnyGestureActive());
}

TEST_F (EditorTraceScenarioTest, TheTourEndsWithItsStaleLine)
{
    juce::TemporaryFile temporary;
    // TemporaryFile only provides a path, so the folder is created here.
    ASSERT_TRUE (temporary.getFile().createDirectory());
    const PrivateFolders privateFolders { temporary.getFile() };
    NoteEdits::addNoteAt (store, 66, 2.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();

    scenario.begin (10);

    for (int i = 0; i < 3; ++i)
        scenario.tick (roll);

    // Three ticks leave the tour unfinished, so end must stop it as well as return the line.
    EXPECT_TRUE (roll.getCommands().getScriptedRun().isRunActive());
    const auto line = scenario.end (roll);
    EXPECT_TRUE (line.startsWith ("stale: [")) << line;
    EXPECT_FALSE (roll.getCommands().getScriptedRun().isRunActive());
}
