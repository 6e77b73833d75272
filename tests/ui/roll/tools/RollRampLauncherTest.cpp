/*
 * Checks the ramp tool's two ways in: a window that previews on the notes while its controls move,
 * and a quick ramp that acts at once with the last applied settings. Both write to the same note
 * store, so the cases read its notes, version and undo count to tell a preview from a committed
 * edit. Previews start from the notes as they were at launch, Apply leaves one undo step, and
 * Cancel or Escape puts the notes back. The later cases reach the same launcher through the undo
 * routing, the rail's button and the menus.
 */
#include "ui/roll/tools/RollRampLauncher.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/commands/RollSelectionMenu.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/RampDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace velmora::ui;

namespace rollramplaunchertest
{
namespace
{
/** A roll on its own store with three selected notes, one of them bent. */
class RollRampLauncherTest : public ::testing::Test
{
protected:
    // The history is cleared once the notes and the bend are in place, so the cases can compare
    // the undo count with 0 or 1 directly. The middle note's bend runs from 1 to 2 semitones over
    // its length.
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);

        for (const auto& [pitch, start] : { std::pair { 60, 1.0 }, { 64, 2.0 }, { 67, 3.0 } })
            ids.push_back (NoteEdits::addNoteAt (store, pitch, start, 0.5));

        NoteEdits::setPitchPoints (store, ids[1], { point (0.0, 1.0), point (1.0, 2.0) });
        store.clearUndoHistory();
        select (ids);
    }

    // Syncs the working copy first, so notes just added to the store can be selected. The list
    // must not be empty, because its first id becomes the primary.
    void select (const std::vector<int>& noteIds)
    {
        roll->getWorkingCopy().syncNotesFromStore();
        roll->getSelection().setNoteIds ({ noteIds.begin(), noteIds.end() });
        roll->getSelection().setPrimaryId (noteIds.front());
    }

    RollToolLaunchers& launchers() { return roll->getToolLaunchers(); }
    // Looks the window up anew on each call and gives null once it has closed, which is how the
    // cases see that Apply, Cancel or Escape closed it.
    RampDialog* window() { return roll->getToolWindows().rampDialog.get(); }

    /** What the store holds of a note: start, length and pitch curve. */
    PitchPointSpan spanOf (int id) const
    {
        // A note that is not in the store gives a default span instead of failing, so comparing it
        // with a real note's span shows the loss.
        const auto n = NoteEdits::findNote (store, id);
        return n ? PitchPointSpan { n->start, n->length, n->pitchPoints } : PitchPointSpan {};
    }

    static void expectSame (const PitchPointSpan& a, const PitchPointSpan& b)
    {
        EXPECT_DOUBLE_EQ (a.start, b.start);
        EXPECT_DOUBLE_EQ (a.length, b.length);
        // The counts are asserted before the loop, since it indexes both lists. A failed assertion
        // leaves this helper only, and the calling case goes on.
        ASSERT_EQ (a.points.size(), b.points.size());

        for (std::size_t i = 0; i < a.points.size(); ++i)
        {
            EXPECT_NEAR (a.points[i].t, b.points[i].t, 1e-9) << i;
            EXPECT_NEAR (a.points[i].value, b.points[i].value, 1e-9) << i;
        }
    }

    NoteSequence store;
    std::unique_ptr<PianoRollEditor> roll;
    std::vector<int> ids;
};
} // namespace

TEST_F (RollRampLauncherTest, ThePreviewRampsEveryNoteFromItsLaunchCopyAndApplyKeepsItAsOneStep)
{
    // Recorded before the window opens, as its preview writes to the store and would otherwise end
    // up in the reference.
    std::vector<PitchPointSpan> atLaunch;

    for (const int id : ids)
        atLaunch.push_back (spanOf (id));

    launchers().showRampDialog();
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (launchers().getRampLauncher().sourceIds(), ids);
    EXPECT_DOUBLE_EQ (window()->noteLength, 0.5);

    // Moving a control twice gives what moving it once to the end value gives
    window()->getDepthSlider().setValue (20.0, juce::sendNotificationSync);
    window()->getDepthSlider().setValue (10.0, juce::sendNotificationSync);
    const auto settings = window()->getSettings();
    EXPECT_DOUBLE_EQ (settings.depth, 10.0);

    // The expected curve is worked out from the launch copy with the final depth of 10 alone. A
    // preview stacked on the earlier one at 20 would give other points.
    for (std::size_t i = 0; i < ids.size(); ++i)
        expectSame (spanOf (ids[i]), makeRampedPitchPoints (atLaunch[i], settings, 1.0));

    // The previews have already changed the notes in the store, but none of them may count as an
    // undo step.
    EXPECT_EQ (store.getNumUndoStates(), 0);

    const auto version = store.getVersion();
    // Apply publishes once, closes the window, adds the single undo step and keeps its settings
    // for the next quick ramp.
    window()->onApply();
    EXPECT_EQ (store.getVersion(), version + 1);
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_DOUBLE_EQ (launchers().getRampLauncher().lastRampSettings().depth, 10.0);

    store.undo();

    for (std::size_t i = 0; i < ids.size(); ++i)
        expectSame (spanOf (ids[i]), atLaunch[i]);
}

TEST_F (RollRampLauncherTest, AnApplyThatChangesNothingLeavesNoUndoStep)
{
    // The notes are deleted while the window is open: Apply finds nothing to ramp
    launchers().showRampDialog();
    ASSERT_NE (window(), nullptr);
    window()->getDepthSlider().setValue (12.0, juce::sendNotificationSync);

    // Removed directly in the store, so the window still holds the ids of notes that no longer
    // exist when Apply runs.
    for (const int id : ids)
        store.removeNoteById (id);

    window()->onApply();
    EXPECT_EQ (store.getNumUndoStates(), 0) << "nothing changed: the step is given back";
}

TEST_F (RollRampLauncherTest, QuickRampBeforeAnyApplyUsesSevenSemitonesAQuarterBeatIntoTheStart)
{
    const auto version = store.getVersion();
    launchers().quickRamp();
    EXPECT_EQ (store.getVersion(), version + 1) << "one publish for every note";
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // 0.25 of a 0.5-beat note: g = 0.5, from -3.5 below the junction up to it, then the end anchor
    expectSame (spanOf (ids[0]), { 1.0, 0.5, { point (0.0, -3.5), point (0.5, 0.0), point (1.0, 0.0) } });
    // This note is already bent from 1 to 2, so its curve stands at 1.5 at the junction, halfway
    // along. The ramp starts 3.5 lower at -2, meets the bend at 1.5 and leaves its end at 2.
    expectSame (spanOf (ids[1]), { 2.0, 0.5, { point (0.0, 1.5 - 3.5), point (0.5, 1.5), point (1.0, 2.0) } });

    store.undo();
    // The first note had no pitch points before the ramp, so the undo has to leave it with none,
    // not with a flat curve.
    EXPECT_TRUE (spanOf (ids[0]).points.empty());
}

TEST_F (RollRampLauncherTest, QuickRampRepeatsTheLastApplyWithRandomDepthKeyedByTheNoteIds)
{
    launchers().showRampDialog();
    auto& w = *window();
    // Builds a left-over-free press from a position alone, with the window as both the event's
    // component and its origin, so a point from getLayout can be used as it is.
    const auto press = [&w] (juce::Point<float> p)
    {
        w.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f, &w, &w, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1,
                                       false));
    };
    press (w.getLayout().randomBox.getCentre());
    press (w.getLayout().endSegment.getCentre());
    w.onApply();
    // Drops the step that Apply has just made, so the count at the end covers the quick ramps
    // alone.
    store.clearUndoHistory();

    auto last = launchers().getRampLauncher().lastRampSettings();
    EXPECT_TRUE (last.randomDepth);
    EXPECT_TRUE (last.rampOut);
    EXPECT_EQ (last.seed, 0);

    // Fresh notes: the same ramp twice gives the same depths, each the note's own share
    std::vector<int> fresh;

    for (const double start : { 8.0, 9.0 })
        fresh.push_back (NoteEdits::addNoteAt (store, 62, start, 1.0));

    select (fresh);
    const auto before = spanOf (fresh[0]);
    launchers().quickRamp();
    const auto first = spanOf (fresh[0]);
    // The expected depth is scaled by a factor drawn from the note's id and the seed 0. The id is
    // what sets one note's share apart from another's.
    expectSame (first, makeRampedPitchPoints (before, last, rampDepthFactor ((std::uint32_t) fresh[0], 0u)));
    // The second ramp starts from the restored note. Without the undo it would ramp an already
    // ramped curve, and the two results could not be compared.
    store.undo();
    launchers().quickRamp();
    expectSame (spanOf (fresh[0]), first);
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (RollRampLauncherTest, QuickRampOfNotesUnderAThousandthOfABeatLeavesNoUndoStep)
{
    for (const int id : ids)
    {
        auto note = *NoteEdits::findNote (store, id);
        note.length = 0.0005;
        store.replaceNoteById (note);
    }

    // Makes sure the store has kept the length of 0.0005 and not raised it to some minimum;
    // otherwise the case would be testing an ordinary note.
    ASSERT_LT (NoteEdits::findNote (store, ids[0])->length, 0.001);
    const auto version = store.getVersion();
    launchers().quickRamp();
    EXPECT_EQ (store.getNumUndoStates(), 0);
    // The version must stay as well, so a ramp with nothing to do does not even publish the notes
    // unchanged.
    EXPECT_EQ (store.getVersion(), version);
}

TEST_F (RollRampLauncherTest, TheWindowStartsNoLongerThanTheFirstNote)
{
    // Shortens the first selected note to 0.125 beats before the launch, because the window takes
    // its starting time from the notes when it opens.
    auto note = *NoteEdits::findNote (store, ids[0]);
    note.length = 0.125;
    store.replaceNoteById (note);
    launchers().showRampDialog();
    ASSERT_NE (window(), nullptr);
    EXPECT_DOUBLE_EQ (window()->time, 0.125);
    EXPECT_DOUBLE_EQ (window()->getTimeSlider().getValue(), 0.125);
    EXPECT_EQ (window()->getTimeLabel().getText(), "62ms");
    EXPECT_EQ (window()->getBounds(),
               RollToolLaunchers::placeBottomRight (roll->getWidth(), roll->getHeight(), 360, 315));
}

TEST_F (RollRampLauncherTest, UndoStepsTheOpenRampWindowFirstAndItsPreviewFollows)
{
    launchers().showRampDialog();
    auto& w = *window();
    // Replaces the window's query of the real mouse button, so the timer callback gives the same
    // result whatever the mouse is doing during the run.
    w.isMouseButtonDown = [] { return false; };
    w.timerCallback();
    w.getDepthSlider().setValue (20.0, juce::sendNotificationSync);
    // The timer is called by hand on both sides of the change, so the window has seen the starting
    // depth of 7 and the new depth of 20 before an undo is asked for.
    w.timerCallback();
    const auto deep = spanOf (ids[0]);

    // False stands for undo and true for redo. While the window is open the step goes to its own
    // controls, and the store's undo count stays at 0.
    EXPECT_TRUE (launchers().routeUndoToOpenTool (false));
    EXPECT_DOUBLE_EQ (w.getDepthSlider().getValue(), 7.0);
    EXPECT_EQ (store.getNumUndoStates(), 0) << "the store's history is untouched";
    EXPECT_NE (spanOf (ids[0]).points.front().value, deep.points.front().value) << "the notes follow the window";

    EXPECT_TRUE (launchers().routeUndoToOpenTool (true));
    expectSame (spanOf (ids[0]), deep);
    w.onCancel();
    // With the window closed there is no tool to take the undo, so the call returns false.
    EXPECT_FALSE (launchers().routeUndoToOpenTool (false));
}

TEST_F (RollRampLauncherTest, TheRailsRampButtonRampsAndItsSettingsOpenTheWindow)
{
    // Action 0 ramps the selection straight away and opens no window, which gives the one undo
    // step that the later checks expect to stay single.
    launchers().runQuickAction (0);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (window(), nullptr);

    launchers().openQuickActionSettings (0);
    ASSERT_NE (window(), nullptr);

    // With the window open the button brings it forward and ramps nothing more
    const auto version = store.getVersion();
    launchers().runQuickAction (0);
    EXPECT_EQ (store.getVersion(), version);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // A second launch waits while Ramp is open: the same window stays
    auto* open = window();
    launchers().showRampDialog();
    EXPECT_EQ (window(), open);
    EXPECT_EQ (launchers().firstOpenToolName(), "Ramp");
    window()->onCancel();
    EXPECT_EQ (launchers().firstOpenToolName(), "");
}
} // namespace rollramplaunchertest

namespace rollramplaunchertest
{
/** Down presses from the first entry to the item, as a keyboard walks a JUCE menu (enabled items and submenus). */
int downPressesTo (const RollMenu& menu, int id)
{
    int presses = 0;

    for (const auto& item : menu.getItems())
    {
        if (item.kind == RollMenuItem::Kind::item && item.id == id)
            return presses;

        // Items that are disabled, have the id 0 or are neither item nor submenu take no press,
        // and nor does a submenu without children.
        const bool selectable = item.enabled
                                && ((item.kind == RollMenuItem::Kind::item && item.id != 0)
                                    || (item.kind == RollMenuItem::Kind::submenu && ! item.children.empty()));
        presses += selectable ? 1 : 0;
    }

    return -1;
}

TEST_F (RollRampLauncherTest, TheNoteAndSelectionMenusOpenRampOnTheSelection)
{
    // The selection menu of three notes, as the Standalone journey walks it with the keys from Copy
    SelectionMenuFacts facts;
    facts.count = 3;
    const auto selectionMenu = buildSelectionMenu (facts);
    ASSERT_NE (selectionMenu.findItem (selectionmenu::ramp), nullptr);
    EXPECT_EQ (selectionMenu.findItem (selectionmenu::ramp)->label, "Ramp 3 notes...");
    EXPECT_EQ (downPressesTo (selectionMenu, selectionmenu::ramp), 8);

    // The menu's result is handed to its handler directly, so no popup has to be shown for the
    // window to open.
    roll->getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::ramp, ids[0]);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (launchers().getRampLauncher().sourceIds(), ids);
    window()->onCancel();

    // The note menu of one note takes the clicked note when it is outside the selection
    select ({ ids[0] });
    NoteMenuContext clicked;
    NoteMenuFacts noteFacts;
    // Fills both the context, which remembers the clicked note, and the facts the menu is built
    // from. The handler below needs the context from this same call.
    roll->getCommands().getNoteMenu().gatherNoteMenu (ids[2], { 400.0f, 100.0f }, clicked, noteFacts);
    ASSERT_NE (buildNoteMenu (noteFacts).findItem (notemenu::ramp), nullptr);
    roll->getCommands().getNoteMenu().handleNoteMenuResult (notemenu::ramp, clicked);
    ASSERT_NE (window(), nullptr);
    // The first note is still the selected one, but the click was on the third, so the third alone
    // becomes the source.
    EXPECT_EQ (launchers().getRampLauncher().sourceIds(), std::vector<int> { ids[2] });
    window()->onCancel();
}
} // namespace rollramplaunchertest

namespace rollramplaunchertest
{
TEST_F (RollRampLauncherTest, EscapeCancelsTheOpenRampWindowAndPutsTheNotesBack)
{
    const auto atLaunch = spanOf (ids[1]);
    launchers().showRampDialog();
    window()->getDepthSlider().setValue (30.0, juce::sendNotificationSync);
    // The bent note has two points at launch. A different count shows that the preview has reached
    // the store, without which the restore below would prove nothing.
    ASSERT_NE (spanOf (ids[1]).points.size(), atLaunch.points.size());

    // Called through the Component base, whose keyPressed is virtual, so the key goes to the roll
    // and not to the ramp window itself.
    EXPECT_TRUE (static_cast<juce::Component&> (*roll).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (window(), nullptr);
    expectSame (spanOf (ids[1]), atLaunch);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}
} // namespace rollramplaunchertest
