#include "support/RollContextFixture.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/tools/RollFlipTools.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"
#include "ui/tools/QuantizeDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
/** The launchers' side of a canvas whose "Lock to notes" lane the test chooses. */
struct FlipLaneCanvas : RollToolLauncherCanvas
{
    // Read from the field at the time of the call, so a test can switch the following lane between
    // two stretches without rebuilding the launchers. With -1 no lane follows.
    int launcherLaneFollowingNotes() const override { return laneId; }
    int laneId = -1;
};

class RollFlipToolsTest : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        surface.setSize (1040, 600);
    }

    // Open tools are cancelled while their windows still exist, then the windows are closed. The
    // short run of the message loop lets posted work finish before the members it may refer to are
    // destroyed.
    void TearDown() override
    {
        launchers.cancelOpenTools();
        windows.closeAllButTutorial();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    // The id must belong to a note in the store, since the optional is dereferenced without a
    // check.
    NoteData noteOf (int id) const { return *NoteEdits::findNote (store, id); }

    // Syncs first because the tests add notes directly to the store, and the tools work on the
    // document's copy. Call it again after adding more notes.
    void select (std::set<int> ids)
    {
        document.syncNotesFromStore();
        selection.setNoteIds (std::move (ids));
    }

    RollFlipTools& flip() { return launchers.getFlipTools(); }

    RollToolWindows windows;
    FlipLaneCanvas canvasSide;
    // Declared last because it is built from the windows and the canvas above it, and so it is
    // also destroyed before them.
    RollToolLaunchers launchers { context, windows, surface, canvasSide };
};

// Gives the beats in the lane's own point order, and an empty list when the store has no such
// lane.
std::vector<double> laneBeats (const NoteSequence& store, int laneId)
{
    CCAutomationLane lane;
    std::vector<double> beats;

    if (store.getCCLanes().getLane (laneId, lane))
        for (const auto& p : lane.points)
            beats.push_back (p.t);

    return beats;
}
} // namespace

//==============================================================================
TEST_F (RollFlipToolsTest, FlipsTheSelectionInOnePublishAndOneUndoStepThatTakesItBack)
{
    const int low = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int high = NoteEdits::addNoteAt (store, 67, 2.0, 1.0);
    const int other = NoteEdits::addNoteAt (store, 50, 5.0, 1.0);
    select ({ low, high });

    // A vertical flip mirrors pitch within the selection's range: 60 and 67 swap, starts stay. A
    // horizontal flip mirrors time within its span of 0.0 to 3.0, so a new start is 3.0 minus the
    // old end: the low note ends at 1.0 and moves to 2.0, the high one ends at 3.0 and moves to
    // 0.0.
    const struct
    {
        bool horizontal;
        double lowStart, highStart;
        int lowPitch, highPitch;
    } cases[] = { { false, 0.0, 2.0, 67, 60 }, { true, 2.0, 0.0, 60, 67 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.horizontal ? "horizontal" : "vertical");
        const auto version = store.getVersion();
        const int undoBefore = store.getNumUndoStates();

        if (c.horizontal)
            flip().flipSelectionHorizontal();
        else
            flip().flipSelectionVertical();

        // The version rises with each publish, so a rise of exactly 1 rules out one publish per
        // note.
        EXPECT_EQ (store.getVersion(), version + 1) << "one publish for the whole selection";
        EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
        EXPECT_EQ (noteOf (low).start, c.lowStart);
        EXPECT_EQ (noteOf (high).start, c.highStart);
        EXPECT_EQ (noteOf (low).pitch, c.lowPitch);
        EXPECT_EQ (noteOf (high).pitch, c.highPitch);
        EXPECT_EQ (noteOf (other).start, 5.0);
        EXPECT_EQ (noteOf (other).pitch, 50);

        // The working copy shows it at once
        ASSERT_NE (document.findWorkingNote (low), nullptr);
        EXPECT_EQ (document.findWorkingNote (low)->pitch, c.lowPitch);

        // Besides checking undo, this puts the notes back so that the second case starts from the
        // same positions as the first.
        store.undo();
        EXPECT_EQ (noteOf (low).start, 0.0);
        EXPECT_EQ (noteOf (low).pitch, 60);
        EXPECT_EQ (noteOf (high).pitch, 67);
    }
}

TEST_F (RollFlipToolsTest, AFlipThatChangesNothingLeavesNoUndoStepAndAnOpenToolHoldsItBack)
{
    const int a = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 72, 3.0, 1.0);

    // One plain note mirrors onto itself both ways
    select ({ a });
    flip().flipSelectionHorizontal();
    flip().flipSelectionVertical();
    // The absolute count works because the notes added during set-up take no undo step of their
    // own.
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // Nothing selected: nothing happens
    select ({});
    flip().flipSelectionVertical();
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // An open tool window holds Flip back with its toast
    select ({ a, b });
    // These two notes, at 60 and 72, would swap pitches if the flip ran, so finding 60 unchanged
    // below shows that the open window held it back.
    launchers.showQuantizeDialog();
    ASSERT_NE (windows.quantizeDialog, nullptr);
    flip().flipSelectionVertical();
    EXPECT_EQ (services.toast, "Apply or Cancel first.");
    launchers.cancelOpenTools();
    EXPECT_EQ (noteOf (a).pitch, 60);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

//==============================================================================
TEST_F (RollFlipToolsTest, TimeStretchScalesFromTheFirstStartWithTheFollowingLanesPointsMovedOnce)
{
    const int first = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
    const int second = NoteEdits::addNoteAt (store, 62, 2.0, 1.0);
    const int other = NoteEdits::addNoteAt (store, 64, 8.0, 1.0);
    const int laneId = store.getCCLanes().addLane (1, "Mod");

    // Points on a grid, one at the shared end/start 2.0 (inside both notes) and one at a note's end
    for (const double beat : { 1.0, 1.5, 2.0, 2.5, 3.0, 6.0 })
        store.getCCLanes().addLanePoint (laneId, beat, beat / 10.0);

    canvasSide.laneId = laneId;
    select ({ first, second });

    const auto version = store.getVersion();
    // The factor is source over target, 120 / 60 = 2, measured from the first selected start at
    // 1.0. The second note goes from 2.0 to 1.0 + 1.0 * 2 = 3.0, and both lengths double. The
    // leading space in the target text is accepted.
    flip().timeStretchResult (1, "120", " 60.00");
    EXPECT_EQ (store.getVersion(), version + 1);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_EQ (noteOf (first).start, 1.0);
    EXPECT_EQ (noteOf (first).length, 2.0);
    EXPECT_EQ (noteOf (second).start, 3.0);
    EXPECT_EQ (noteOf (second).length, 2.0);
    EXPECT_EQ (noteOf (other).start, 8.0);
    // Points under the selected notes follow the same formula, so 2.5 goes to 1.0 + 1.5 * 2 = 4.0.
    // The point at 6.0 lies under no selected note and stays. Beat 2.0 touches both notes: moved
    // once it lands on 3.0, moved once per note it would land on 5.0.
    EXPECT_EQ (laneBeats (store, laneId), (std::vector<double> { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0 }));

    // The values kept their order: every point moved exactly once
    CCAutomationLane lane;
    ASSERT_TRUE (store.getCCLanes().getLane (laneId, lane));
    // Each value was set to a tenth of its original beat, so it tells which point this is: the one
    // from beat 2.0 is still third and the one from 2.5 still fourth.
    EXPECT_DOUBLE_EQ (lane.points[2].value, 0.2);
    EXPECT_DOUBLE_EQ (lane.points[3].value, 0.25);

    store.undo();
    EXPECT_EQ (noteOf (second).start, 2.0);
    EXPECT_EQ (laneBeats (store, laneId), (std::vector<double> { 1.0, 1.5, 2.0, 2.5, 3.0, 6.0 }));

    // With "Lock to notes" off the lane stays put
    canvasSide.laneId = -1;
    flip().timeStretchResult (1, "120", "60");
    EXPECT_EQ (noteOf (second).start, 3.0);
    EXPECT_EQ (laneBeats (store, laneId), (std::vector<double> { 1.0, 1.5, 2.0, 2.5, 3.0, 6.0 }));
}

TEST_F (RollFlipToolsTest, TimeStretchFrom120To90CarriesTheLanesPointsAndTheRegionOnThemInOneUndoStep)
{
    const int first = NoteEdits::addNoteAt (store, 60, 1.0, 3.0);
    const int second = NoteEdits::addNoteAt (store, 62, 6.0, 3.0);
    const int laneId = store.getCCLanes().addLane (1, "Mod");

    for (const double beat : { 2.0, 6.5, 8.0, 20.0 })
        store.getCCLanes().addLanePoint (laneId, beat, 0.5);

    // A region on the two points under the second note
    CCLaneLfo region;
    // The region names its ends twice, by point index and by beat. Indices 1 and 2 are the points
    // at 6.5 and 8.0, so the beats set here have to match those points.
    region.ai0 = 1;
    region.ai1 = 2;
    region.t0 = 6.5;
    region.t1 = 8.0;
    store.getCCLanes().setLaneLfos (laneId, { region });
    canvasSide.laneId = laneId;
    select ({ first, second });

    // Taken after the region is set, so the comparison after undo covers the region as well as the
    // points.
    CCAutomationLane before;
    ASSERT_TRUE (store.getCCLanes().getLane (laneId, before));
    // The factor is 120 / 90 = 4/3 from the first start at 1.0. A length of 3.0 becomes 4.0, and
    // the second start becomes 1.0 + 5.0 * 4/3, about 7.667.
    flip().timeStretchResult (1, "120", "90");
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_DOUBLE_EQ (noteOf (first).start, 1.0);
    EXPECT_DOUBLE_EQ (noteOf (first).length, 4.0);
    EXPECT_DOUBLE_EQ (noteOf (second).start, 1.0 + 5.0 * 4.0 / 3.0);
    EXPECT_DOUBLE_EQ (noteOf (second).length, 4.0);

    const auto beats = laneBeats (store, laneId);
    // The first three points lie under the selected notes and are scaled from 1.0: 6.5 is 5.5
    // beats away and lands at about 8.333. The point at 20.0 is beyond both notes and keeps its
    // beat.
    const double expected[] = { 1.0 + 4.0 / 3.0, 1.0 + 5.5 * 4.0 / 3.0, 1.0 + 7.0 * 4.0 / 3.0, 20.0 };
    ASSERT_EQ (beats.size(), 4u);

    for (size_t i = 0; i < beats.size(); ++i)
        EXPECT_NEAR (beats[i], expected[i], 1.0e-9) << "point " << i;

    CCAutomationLane after;
    ASSERT_TRUE (store.getCCLanes().getLane (laneId, after));
    ASSERT_EQ (after.regions.size(), 1u);
    EXPECT_NEAR (after.regions[0].t0, expected[1], 1.0e-9) << "the region's ends follow its points";
    EXPECT_NEAR (after.regions[0].t1, expected[2], 1.0e-9);

    // One step takes the notes and the lane back together
    store.undo();
    CCAutomationLane undone;
    ASSERT_TRUE (store.getCCLanes().getLane (laneId, undone));
    EXPECT_EQ (undone, before);
    EXPECT_DOUBLE_EQ (noteOf (second).start, 6.0);
}

TEST_F (RollFlipToolsTest, TimeStretchIgnoresCancelBadTemposAndAnEmptySelection)
{
    const int a = NoteEdits::addNoteAt (store, 60, 1.0, 0.015);
    const int b = NoteEdits::addNoteAt (store, 60, 3.0, 1.0);
    select ({ a, b });

    // The first row has usable tempos but the result 0, which is Cancel. The others are confirmed:
    // one tempo is too low, one too high, one is not a number and one is empty.
    const struct
    {
        int result;
        const char *source, *target;
    } ignored[] = { { 0, "120", "60" },
                    { 1, "9.99", "120" },
                    { 1, "120", "1000" },
                    { 1, "fast", "120" },
                    { 1, "", "60" } };

    for (const auto& c : ignored)
    {
        flip().timeStretchResult (c.result, c.source, c.target);
        EXPECT_EQ (store.getNumUndoStates(), 0) << c.source << " " << c.target;
        EXPECT_EQ (noteOf (b).start, 3.0);
    }

    // Double the tempo: halves the distances, and the short note stops at 0.01 beat
    flip().timeStretchResult (1, "60", "120");
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_DOUBLE_EQ (noteOf (a).length, 0.01);
    EXPECT_EQ (noteOf (b).start, 2.0);

    // The same tempo twice changes nothing and leaves no step
    flip().timeStretchResult (1, "100", "100");
    EXPECT_EQ (store.getNumUndoStates(), 1);

    select ({});
    flip().timeStretchResult (1, "120", "60");
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (RollFlipToolsTest, ThePromptAsksForBothTemposAtTheRollsTempoAndItsStretchRuns)
{
    const int a = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 60, 2.0, 1.0);

    // Nothing selected: no prompt
    flip().showTimeStretchDialog();
    EXPECT_EQ (flip().getTimeStretchPrompt(), nullptr);

    select ({ a, b });
    flip().showTimeStretchDialog();
    auto* prompt = flip().getTimeStretchPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getName(), "Time-Stretch Selection");
    // Both fields open with the same tempo, so confirming the prompt untouched is a factor of 1
    // and changes nothing.
    EXPECT_EQ (prompt->getTextEditorContents ("src"), "120.00");
    EXPECT_EQ (prompt->getTextEditorContents ("dst"), "120.00");
    EXPECT_EQ (prompt->getNumButtons(), 2);
    EXPECT_TRUE (prompt->isCurrentlyModal());

    prompt->getTextEditor ("dst")->setText ("240");
    // The result is handled from the message loop and not inside this call, so the loop has to run
    // before the stretch can be seen. With 120 to 240 the factor is 0.5, and the second start goes
    // from 2.0 to 1.5. The prompt pointer is not used after this.
    prompt->exitModalState (1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (flip().getTimeStretchPrompt(), nullptr);
    EXPECT_EQ (noteOf (b).start, 1.5);
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

//==============================================================================
namespace
{
/** A roll with two flat notes and one with a curve; the LFO window applied once on the first. */
class RollQuickLfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        first = NoteEdits::addNoteAt (store, 60, 0.0, 2.0);
        second = NoteEdits::addNoteAt (store, 64, 4.0, 2.0);
        third = NoteEdits::addNoteAt (store, 67, 8.0, 2.0);
        roll->getWorkingCopy().syncNotesFromStore();
    }

    // The roll is destroyed first, then the loop runs so that anything it left queued is handled
    // while the store still exists.
    void TearDown() override
    {
        roll.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    // Returns a copy, so a list taken before an action can be compared with the one after it. The
    // id must exist in the store.
    std::vector<NoteLfo> lfosOf (int id) const { return NoteEdits::findNote (store, id)->lfos; }

    NoteSequence store;
    std::unique_ptr<PianoRollEditor> roll;
    int first = -1, second = -1, third = -1;
};
} // namespace

TEST_F (RollQuickLfoTest, RepeatsTheLastAppliedLfoOnTheSelectionInOneUndoStep)
{
    auto& binding = roll->getTools().getPitchLfoBinding();
    auto& selection = roll->getSelection();

    // Before any APPLY: nothing, and no undo step
    selection.setNoteIds ({ first });
    // False means there was nothing to do: either no LFO has been applied yet, as here, or no note
    // is selected, as at the end of the test.
    EXPECT_FALSE (binding.quickLfo());
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // APPLY once on the first note with 2.4 cycles
    selection.setNoteIds ({ first });
    binding.openOnFirstSelectedNote();
    auto* window = roll->getToolWindows().lfoDialog.get();
    ASSERT_NE (window, nullptr);
    // A fractional count on purpose: the repeat rounds it to whole cycles, so 2.4 becomes the 2.0
    // expected on the other notes.
    window->setCyclesValue (2.4);
    window->onApply();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_TRUE (binding.hasLastLfo());
    const int undoAfterApply = store.getNumUndoStates();

    // Quick LFO on the two other notes: one step, one publish, whole cycles, the first note untouched
    selection.setNoteIds ({ second, third });
    const auto version = store.getVersion();
    const auto firstLfos = lfosOf (first);
    EXPECT_TRUE (binding.quickLfo());
    EXPECT_EQ (store.getNumUndoStates(), undoAfterApply + 1);
    EXPECT_EQ (store.getVersion(), version + 1);

    for (const int id : { second, third })
    {
        ASSERT_EQ (lfosOf (id).size(), 1u) << id;
        EXPECT_EQ (lfosOf (id)[0].cycles, 2.0);
        EXPECT_GE (NoteEdits::findNote (store, id)->pitchPoints.size(), 2u);
    }

    EXPECT_EQ (lfosOf (first), firstLfos);

    // Again on the same notes: their spans are taken, so nothing changes and no step is added
    EXPECT_TRUE (binding.quickLfo());
    EXPECT_EQ (store.getNumUndoStates(), undoAfterApply + 1);

    // One undo takes both notes back to no LFO
    store.undo();
    EXPECT_TRUE (lfosOf (second).empty());
    EXPECT_TRUE (lfosOf (third).empty());

    // Nothing selected: nothing
    selection.setNoteIds ({});
    EXPECT_FALSE (binding.quickLfo());
}

TEST_F (RollQuickLfoTest, TheLfoQuickActionRepeatsTheLastLfoOrOpensTheWindowBeforeAny)
{
    auto& selection = roll->getSelection();
    auto& launchers = roll->getToolLaunchers();

    selection.setNoteIds ({ second });
    // Action 1 is the LFO one. With no LFO applied so far it opens the settings window on the
    // selection instead of changing the note.
    launchers.runQuickAction (1);
    auto* window = roll->getToolWindows().lfoDialog.get();
    ASSERT_NE (window, nullptr) << "before any APPLY the settings open";
    window->onApply();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // The window must be gone before the second run, or the check that the repeat opens no window
    // could not tell a new window from the old one.
    ASSERT_EQ (roll->getToolWindows().lfoDialog, nullptr);

    const int undoBefore = store.getNumUndoStates();
    selection.setNoteIds ({ third });
    // The same action now finds a last LFO, so it writes straight to the third note as one undo
    // step and opens nothing.
    launchers.runQuickAction (1);
    EXPECT_EQ (roll->getToolWindows().lfoDialog, nullptr);
    EXPECT_EQ (lfosOf (third).size(), 1u);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
}
