/*
 * Opens the LFO window on spans of a note's expression curves and of a CC lane, and checks how its
 * record is previewed in the store and then kept, baked, deleted or taken back. The fixture gives
 * both targets five points, so most tests run the same steps on either. An opener takes the span
 * as two point indices and the index of the record to edit, or -1 for a new one. The preview is
 * written to the store without an undo step; APPLY, bake and delete add one when they change
 * something. The later tests reach the same actions through the LFO menus.
 */
#include "ui/roll/lfo/RollSpanLfoBinding.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/commands/RollPointMenus.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollSpanLfoMenus.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/ToolRunEndings.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace velmora::ui;

// The LFO window on a span of a note's expression curve or of a CC lane.

namespace
{
/** A note whose pressure and slide curves have points at t 0, 0.25, 0.5, 0.75 and 1, with one slide LFO and one
    pressure LFO over 0.25..0.5; and a CC lane with points at beats 0, 1, 2, 3, 4 and two regions, 0..1 and 3..4.
*/
class RollSpanLfoBindingTest : public ::testing::Test
{
protected:
    // Also called by hand for each round of the endings test, after the roll, the notes, the lanes
    // and the undo history have been cleared.
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        NoteData n;
        n.pitch = 60;
        // Over 4 beats the points at t 0.25 steps fall on beats 0 to 4, the same as the lane's
        // points, so one pair of indices means the same beats on both targets.
        n.length = 4.0;
        // Only the first point differs from 0.5, which lets a test tell the value at the start of
        // a span from the value at its end.
        n.pressurePoints = { CurvePoint (0.0, 0.75), CurvePoint (0.25, 0.5), CurvePoint (0.5, 0.5),
                             CurvePoint (0.75, 0.5), CurvePoint (1.0, 0.5) };
        n.slidePoints = n.pressurePoints;
        // The order matters to the tests: index 0 is the slide LFO and index 1 the pressure LFO.
        n.exprLfos = { laid (n.slidePoints, toIndex (ExprLane::slide), 1, 2),
                       laid (n.pressurePoints, toIndex (ExprLane::pressure), 1, 2) };
        noteId = store.addNote (n);

        laneId = store.getCCLanes().addLane (1, "Mod");

        for (int b = 0; b <= 4; ++b)
            store.getCCLanes().addLanePoint (laneId, (double) b, b == 0 ? 0.75 : 0.5);

        CCAutomationLane lane;
        store.getCCLanes().getLane (laneId, lane);
        // The regions are baked from the lane's points, so they can only be made once the points
        // are in and the lane has been read back.
        store.getCCLanes().setLaneLfos (laneId, { region (lane.points, 0, 1), region (lane.points, 3, 4) });
        // Notes and lanes went straight into the store; both parts of the roll's working copy are
        // refreshed to match.
        roll->getWorkingCopy().syncNotesFromStore();
        roll->getWorkingCopy().ccLanes = store.getCCLanes().copyLanes();
    }

    // Sets the anchors only and leaves the span's times and the rendered wave to renderExprLfo,
    // which works them out from the points.
    static ExprLfo laid (const CurvePointList& points, int type, int a, int b)
    {
        ExprLfo lfo;
        lfo.type = type;
        lfo.ai0 = a;
        lfo.ai1 = b;
        lfo.cycles = 5.0;
        lfo.shape = makeDefaultSineShape();
        return renderExprLfo (points, lfo);
    }

    // The lane's counterpart: anchors in, and the region comes back laid on the given points, with
    // its times in beats.
    static CCLaneLfo region (const CurvePointList& points, int a, int b)
    {
        CCLaneLfo r;
        r.ai0 = a;
        r.ai1 = b;
        r.cycles = 5.0;
        r.shape = makeDefaultSineShape();
        return rebakeLaneLfoRegion (points, r);
    }

    LFODialog* window() const { return roll->getToolWindows().lfoDialog.get(); }
    // A copy, so a list taken before an edit can be compared with the one after it. The note has
    // to be in the store.
    std::vector<ExprLfo> exprLfos() const { return NoteEdits::findNote (store, noteId)->exprLfos; }
    CCAutomationLane lane() const
    {
        CCAutomationLane l;
        store.getCCLanes().getLane (laneId, l);
        return l;
    }
    // A reference to the binding's live state: it follows every launch and close, and must not be
    // used once the roll is gone.
    const LfoSpanEdit& edit() { return roll->getTools().getSpanLfoBinding().getSpanEdit(); }

    NoteSequence store, other;
    std::unique_ptr<PianoRollEditor> roll;
    int noteId = -1, laneId = -1;
};

TEST_F (RollSpanLfoBindingTest, EveryEndingLeavesTheTargetAsItWasOrOneUndoStepBackToIt)
{
    // Two targets by six endings, each from a fresh fixture. The checks after the switch are the
    // same for all but the ending that edits the record meanwhile.
    for (const bool cc : { false, true })
        for (const auto e :
             { ToolRunEnding::apply, ToolRunEnding::cancel, ToolRunEnding::relaunch, ToolRunEnding::storeSwitch,
               ToolRunEnding::editorClosed, ToolRunEnding::rollEditMeanwhile })
        {
            SCOPED_TRACE ((cc ? "lane " : "note ") + juce::String ((int) e).toStdString());
            roll.reset();
            NoteEdits::clearNotes (store);
            store.getCCLanes().setLanes ({});
            store.clearUndoHistory();
            SetUp();

            // Both lists are kept whichever target is edited, so the round also shows that the
            // other target was not touched.
            const auto lfosAtLaunch = exprLfos();
            const auto regionsAtLaunch = lane().regions;

            // A new LFO over 0.25..0.75 (beats 1..3) displaces the one of its own curve on 0.25..0.5
            if (cc)
                roll->getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, 1, 3, -1);
            else
                roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 2, 1, 3, -1);

            ASSERT_NE (window(), nullptr);
            EXPECT_EQ (roll->getToolWindows().lfoDialogNoteId, -1) << "the pitch binding does not own it";
            EXPECT_TRUE (edit().previewWritten);
            EXPECT_EQ (store.getNumUndoStates(), 0);

            if (cc)
            {
                // The new region over beats 1 to 3 meets 0..1 and 3..4 only at their edges, so
                // nothing is displaced and it is added at the end.
                ASSERT_EQ (lane().regions.size(), 3u) << "the touching regions stay";
                EXPECT_DOUBLE_EQ (lane().regions.back().t0, 1.0);
                EXPECT_DOUBLE_EQ (lane().regions.back().t1, 3.0);
                EXPECT_EQ (roll->getWorkingCopy().ccLanes.back().regions.size(), 3u)
                    << "the roll's lanes follow the preview";
            }
            else
            {
                // The old slide LFO on 0.25..0.5 lies inside the new span and is taken out. That
                // moves the pressure LFO from index 1 to 0, and the new record goes to the end.
                ASSERT_EQ (exprLfos().size(), 2u);
                EXPECT_EQ (exprLfos()[0].type, toIndex (ExprLane::pressure)) << "another curve's LFO stays";
                EXPECT_EQ (exprLfos()[1].type, toIndex (ExprLane::slide));
                EXPECT_DOUBLE_EQ (exprLfos()[1].t1, 0.75);
                EXPECT_FALSE (exprLfos()[1].renderedPoints.empty());
            }

            for (int step = 0; step < 2; ++step)
            {
                // Lanes have a version counter of their own, so each target is measured by the one
                // its preview moves.
                const auto before = cc ? store.getCCLanes().getLaneVersion() : store.getVersion();
                window()->setCyclesValue (3.0 + step);
                EXPECT_EQ (cc ? store.getCCLanes().getLaneVersion() : store.getVersion(), before + 1)
                    << "one publish per preview step";
                // The previewed record is the last in its list, which is why back() finds it on
                // both targets.
                EXPECT_DOUBLE_EQ (cc ? lane().regions.back().cycles : exprLfos().back().cycles, 3.0 + step);
            }

            int edits = 0;

            switch (e)
            {
                case ToolRunEnding::apply:
                {
                    const auto before = store.getVersion();
                    window()->onApply();
                    EXPECT_EQ (window(), nullptr);
                    EXPECT_FALSE (edit().active);
                    EXPECT_EQ (store.getNumUndoStates(), 1);

                    if (cc)
                    {
                        ASSERT_EQ (lane().regions.size(), 3u);
                        EXPECT_DOUBLE_EQ (lane().regions.back().cycles, 4.0);
                    }
                    else
                    {
                        EXPECT_EQ (store.getVersion(), before + 1) << "APPLY publishes once";
                        ASSERT_EQ (exprLfos().size(), 2u);
                        EXPECT_DOUBLE_EQ (exprLfos().back().cycles, 4.0);
                    }

                    // After this the shared checks expect the launch lists, displaced slide LFO
                    // included, and an empty history.
                    store.undo();
                    break;
                }
                case ToolRunEnding::cancel:
                    window()->onCancel();
                    break;
                case ToolRunEnding::relaunch:
                    // The other opener cancels this one first
                    if (cc)
                        roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 1, 1, 2, 1);
                    else
                        roll->getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, 3, 4, 1);

                    ASSERT_NE (window(), nullptr);
                    EXPECT_EQ (edit().editIndex, 1);
                    window()->onCancel();
                    break;
                case ToolRunEnding::storeSwitch:
                    // The roll moves to another sequence; the checks below still read the first
                    // one, where the preview must have been taken back.
                    roll->getPatternSwitch().setSequence (other, 0.0);
                    EXPECT_EQ (window(), nullptr);
                    break;
                case ToolRunEnding::editorClosed:
                    // The roll is null from here on, so the shared checks use only the store.
                    roll.reset();
                    break;
                case ToolRunEnding::rollEditMeanwhile:
                    // The written record is changed elsewhere: the preview ends, the kept records come back
                    store.pushUndoState();
                    edits = 1;

                    if (cc)
                    {
                        auto regions = lane().regions;
                        // With 9 cycles the record no longer equals what the preview wrote, and so
                        // it now counts as someone else's edit.
                        regions.back().cycles = 9.0;
                        store.getCCLanes().setLaneLfos (laneId, regions);
                    }
                    else
                    {
                        auto lfos = exprLfos();
                        lfos.back().cycles = 9.0;
                        NoteEdits::setExprLfos (store, noteId, lfos);
                    }

                    // This step finds the changed record, lets go of it and writes nothing over
                    // it. The cancel that follows therefore has no preview to take back and the 9
                    // cycles stay.
                    window()->setCyclesValue (6.0);
                    EXPECT_FALSE (edit().previewWritten);
                    window()->onCancel();
                    break;
            }

            if (e == ToolRunEnding::rollEditMeanwhile)
            {
                // The changed record stays, the displaced one is back
                if (cc)
                {
                    // Nothing was displaced on the lane, so the count is the two old regions and
                    // the changed one.
                    ASSERT_EQ (lane().regions.size(), 3u);
                    EXPECT_EQ (lane().regions.back().cycles, 9.0);
                }
                else
                {
                    // The displaced slide LFO returns to index 0 and pushes the pressure LFO to 1
                    // and the changed record to 2.
                    ASSERT_EQ (exprLfos().size(), 3u);
                    EXPECT_EQ (exprLfos()[0], lfosAtLaunch[0]);
                    EXPECT_EQ (exprLfos()[2].cycles, 9.0);
                }
            }
            else
            {
                EXPECT_EQ (exprLfos(), lfosAtLaunch);
                EXPECT_EQ (lane().regions, regionsAtLaunch);
            }

            EXPECT_EQ (store.getNumUndoStates(), edits);
        }
}

TEST_F (RollSpanLfoBindingTest, OpenersRefuseBadSpansAndTheCcOpenerTooShortOnes)
{
    struct Case
    {
        bool cc;
        int start, end;
        bool opens;
    };

    // Each curve has points 0 to 4. Refused are a start below 0, an empty span, an end past the
    // last point and a reversed span; the whole curve, 0 to 4, is allowed.
    for (const auto& c : { Case { false, -1, 2, false }, Case { false, 2, 2, false }, Case { false, 3, 5, false },
                           Case { false, 0, 4, true }, Case { true, 2, 1, false }, Case { true, 0, 5, false },
                           Case { true, 0, 1, true } })
    {
        SCOPED_TRACE (juce::String (c.start) + ".." + juce::String (c.end) + (c.cc ? " lane" : " note"));

        if (c.cc)
            roll->getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, c.start, c.end, -1);
        else
            roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 1, c.start, c.end, -1);

        EXPECT_EQ (window() != nullptr, c.opens);

        if (window() != nullptr)
            window()->onCancel();
    }

    // Two lane points 0.005 beat apart are refused; the same on a note's curve opens
    store.getCCLanes().addLanePoint (laneId, 2.005, 0.5);
    roll->getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, 2, 3, -1);
    EXPECT_EQ (window(), nullptr);
    // A lane id that is not in the store opens nothing.
    roll->getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, laneId + 10, 3, -1);
    EXPECT_EQ (window(), nullptr);

    auto pressure = NoteEdits::findNote (store, noteId)->pressurePoints;
    // Put in at index 2, right after the point at 0.25, which keeps the list in time order. The
    // span 1 to 2 is then 0.0001 of the note, or 0.0004 beat.
    pressure.insert (pressure.begin() + 2, CurvePoint (0.2501, 0.5));
    // The curve is numbered from 0 here, while the opener takes 1 for the same pressure curve.
    NoteEdits::setExpressionPoints (store, noteId, 0, pressure);
    roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 1, 1, 2, -1);
    ASSERT_NE (window(), nullptr);
    window()->onCancel();
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

// Stored values from 0 to 1 are shown as -6 to 6, so the start at 0.75 becomes 3 and the end at
// 0.5 becomes 0. The lane and the note start from the same values and differ only in how the
// span's times are given.
TEST_F (RollSpanLfoBindingTest, TheWindowShowsLaneValuesInItsOwnSpace)
{
    roll->getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, 0, 2, -1);
    ASSERT_NE (window(), nullptr);
    const auto settings = window()->getSettings();
    EXPECT_DOUBLE_EQ (settings.p0, 3.0) << "0.75 x 12 - 6";
    EXPECT_DOUBLE_EQ (settings.p1, 0.0);
    EXPECT_DOUBLE_EQ (settings.t0, 0.0) << "a lane span is the window's whole note";
    EXPECT_DOUBLE_EQ (settings.t1, 1.0);
    window()->onCancel();

    roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 1, 0, 2, -1);
    ASSERT_NE (window(), nullptr);
    EXPECT_DOUBLE_EQ (window()->getSettings().p0, 3.0);
    // A note's span keeps its place in the note: point 2 is at t 0.5, not at 1 as on the lane.
    EXPECT_DOUBLE_EQ (window()->getSettings().t1, 0.5);
    window()->onCancel();
}

TEST_F (RollSpanLfoBindingTest, EditingALoadsItsSettingsAndBakeWritesItIntoTheCurveInOneStep)
{
    // Edit the pressure LFO (index 1): the window shows its cycles
    const auto lfosBefore = exprLfos();
    // The two 1s mean different things: the first is the pressure curve, the last the index of the
    // record to edit.
    roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 1, 1, 2, 1);
    ASSERT_NE (window(), nullptr);
    EXPECT_DOUBLE_EQ (window()->getSettings().cycles, 5.0);
    EXPECT_TRUE (edit().previewWritten);
    ASSERT_EQ (exprLfos().size(), 2u) << "the edited record is replaced by the preview";

    // Taken while the preview stands, which adds its record but leaves the curve's own points as
    // they are.
    const auto pointsBefore = NoteEdits::findNote (store, noteId)->pressurePoints;
    window()->onBake();
    EXPECT_EQ (store.getNumUndoStates(), 1);
    const auto after = *NoteEdits::findNote (store, noteId);
    // The baked record is gone, so the wave is not applied a second time over the points that now
    // contain it.
    ASSERT_EQ (after.exprLfos.size(), 1u);
    EXPECT_EQ (after.exprLfos[0].type, toIndex (ExprLane::slide));
    EXPECT_GT (after.pressurePoints.size(), pointsBefore.size()) << "the wave is in the points";
    EXPECT_TRUE (after.pressureEdited);

    // Points and record were changed in the same step, so one undo has to bring back both, with
    // the list in its old order.
    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, noteId)->pressurePoints, pointsBefore);
    EXPECT_EQ (exprLfos(), lfosBefore);
}

TEST_F (RollSpanLfoBindingTest, DeleteRemovesTheEditedRecordInOneStepAndANewOneInNone)
{
    // No fresh SetUp between the rounds: the undo at the end of the first one restores what the
    // second one starts from.
    for (const bool cc : { false, true })
    {
        SCOPED_TRACE (cc ? "lane" : "note");
        store.clearUndoHistory();
        const auto lfos = exprLfos();
        const auto regions = lane().regions;

        if (cc)
            roll->getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, 1, 2, -1);
        else
            roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 1, 2, 4, -1);

        ASSERT_NE (window(), nullptr);
        // The new record exists only as a preview, so deleting it comes to the same as a cancel.
        window()->onDelete();
        EXPECT_EQ (store.getNumUndoStates(), 0) << "a new record's DELETE leaves no empty undo step";
        EXPECT_EQ (exprLfos(), lfos);
        EXPECT_EQ (lane().regions, regions);

        // This time an existing record is edited: region 0 on the lane, the pressure LFO at index
        // 1 on the note. The other record of the list has to be left alone.
        if (cc)
            roll->getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, 0, 1, 0);
        else
            roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 1, 1, 2, 1);

        ASSERT_NE (window(), nullptr);
        window()->onDelete();
        EXPECT_EQ (store.getNumUndoStates(), 1);

        if (cc)
            EXPECT_EQ (lane().regions, std::vector<CCLaneLfo> { regions[1] });
        else
            EXPECT_EQ (exprLfos(), std::vector<ExprLfo> { lfos[0] });

        store.undo();
        EXPECT_EQ (exprLfos(), lfos);
        EXPECT_EQ (lane().regions, regions);
    }
}

TEST_F (RollSpanLfoBindingTest, PointsRemovedInFrontOfTheSpanKeepItOnTheSamePoints)
{
    // Points 3 and 4 are at t 0.75 and 1. The checks below follow these times, since the indices
    // are about to change.
    roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 1, 3, 4, -1);
    ASSERT_NE (window(), nullptr);
    ASSERT_TRUE (edit().previewWritten);

    // The first pressure point goes (and the LFO anchored on it with it); the span moves down by one
    NoteEdits::removeExpressionPoint (store, noteId, 0, 0);
    // The store was changed directly, so the roll is told through the same hook its own edits use;
    // the binding then finds its span again.
    roll->getCommands().getEditHooks().expressionEdited (noteId);
    EXPECT_EQ (edit().spanStart, 2);
    EXPECT_EQ (edit().spanEnd, 3);
    ASSERT_TRUE (edit().previewWritten);
    const auto last = exprLfos().back();
    EXPECT_DOUBLE_EQ (last.t0, 0.75);
    EXPECT_DOUBLE_EQ (last.t1, 1.0);

    // A further step has to go by the moved indices; with the old ones, 3 and 4, it would reach
    // past the four points that are left.
    window()->setCyclesValue (7.0);
    EXPECT_DOUBLE_EQ (exprLfos().back().t0, 0.75);
    window()->onApply();
    EXPECT_DOUBLE_EQ (exprLfos().back().cycles, 7.0);
    EXPECT_EQ (exprLfos().back().ai0, 2);
}

TEST_F (RollSpanLfoBindingTest, ApplyAfterTheRecordWasRemovedElsewhereAddsNoStep)
{
    roll->getTools().getSpanLfoBinding().showLfoDialogForCcLane (laneId, 1, 3, -1);
    ASSERT_NE (window(), nullptr);
    auto regions = lane().regions;
    // The preview's region is the last one, so this removes just what the window wrote.
    regions.pop_back();
    store.getCCLanes().setLaneLfos (laneId, regions);
    // Applying finds no record of its own left. The window closes all the same, but the region is
    // not written again and no empty undo step appears.
    window()->onApply();
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), 0) << "nothing was written, so nothing to undo";
    EXPECT_EQ (lane().regions, regions);
}

TEST_F (RollSpanLfoBindingTest, TheAddLfoMenuItemsOpenTheWindowOnTheirSpans)
{
    // The points come in the order 3, 1, 2, and the span has to run from the lowest to the
    // highest. Item 4 is the entry that adds an LFO.
    RollPointMenus::handleExpressionPointMenu (roll->getContext(), noteId, 2, { 3, 1, 2 }, 4);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (edit().exprKind, toIndex (ExprLane::slide));
    EXPECT_EQ (edit().spanStart, 1);
    EXPECT_EQ (edit().spanEnd, 3);

    // Called with the slide window still open: the new launch ends that one first, as does the
    // next one below.
    RollPointMenus::handleLanePointMenu (roll->getContext(), laneId, { 2, 4 }, 4);
    ASSERT_NE (window(), nullptr);
    EXPECT_TRUE (edit().onCcLane);
    EXPECT_EQ (edit().spanStart, 2);
    EXPECT_EQ (edit().spanEnd, 4);

    // Curve 3 is pan, and segment 0 lies between points 0 and 1.
    roll->getPointerRouter().getLanePresses().openSegmentLfo (noteId, 3, 0);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (edit().exprKind, toIndex (ExprLane::pan));
    EXPECT_EQ (edit().spanEnd, 1);
    window()->onCancel();
    // Three previews were opened and none applied, so the history is still empty.
    EXPECT_EQ (store.getNumUndoStates(), 0);
}
} // namespace

namespace
{
TEST_F (RollSpanLfoBindingTest, OpeningThePitchWindowCancelsTheSpanWindowFirst)
{
    const auto before = exprLfos();
    roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 2, 1, 3, -1);
    ASSERT_NE (window(), nullptr);
    // Makes sure the preview really changed the list; without that, finding the old list again
    // below would prove nothing.
    ASSERT_NE (exprLfos(), before);

    // Both bindings share one window slot. The span binding has to take its preview back before
    // the pitch binding takes over.
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    EXPECT_FALSE (edit().active);
    EXPECT_EQ (exprLfos(), before) << "the span preview is taken back";
    EXPECT_EQ (store.getNumUndoStates(), 0);
}
} // namespace

namespace
{
using namespace rollspanlfomenus;

TEST_F (RollSpanLfoBindingTest, MenuBakeAndDeleteAreOneUndoStepEach)
{
    // Four rounds, target by menu item, on one fixture; the undo at the end of each brings back
    // the state the next one needs.
    for (const bool cc : { false, true })
        for (const int item : { (int) MenuItem::bake, (int) MenuItem::remove })
        {
            SCOPED_TRACE (juce::String (cc ? "lane " : "note ") + juce::String (item));
            store.clearUndoHistory();
            const auto before = *NoteEdits::findNote (store, noteId);
            const auto laneBefore = lane();
            Target target;
            // The target is a description of the record taken when the menu opens. The lane's is
            // region 0, over beats 0 to 1, and the note's is the pressure LFO at index 1.
            ASSERT_TRUE (
                cc ? laneTarget (roll->getContext(), roll->getTools().getSpanLfoBinding(), laneId, 0, target)
                   : expressionTarget (roll->getContext(), roll->getTools().getSpanLfoBinding(), noteId, 1, target));
            // No window is open, so the record belongs to no running preview.
            EXPECT_FALSE (target.livePreview);
            handleResult (roll->getContext(), roll->getTools().getSpanLfoBinding(), target, item);
            EXPECT_EQ (store.getNumUndoStates(), 1);

            if (cc)
            {
                ASSERT_EQ (lane().regions.size(), 1u);
                // The other region stays on its span (a bake moves its anchors onto the new points)
                EXPECT_DOUBLE_EQ (lane().regions[0].t0, laneBefore.regions[1].t0);
                EXPECT_DOUBLE_EQ (lane().regions[0].t1, laneBefore.regions[1].t1);
                // One check for both items: the points have to grow on a bake and must not grow on
                // a delete.
                EXPECT_EQ (lane().points.size() > laneBefore.points.size(), item == (int) MenuItem::bake);
            }
            else
            {
                ASSERT_EQ (exprLfos().size(), 1u);
                // The slide LFO is compared as a whole, because baking the pressure curve has no
                // effect on another curve.
                EXPECT_EQ (exprLfos()[0], before.exprLfos[0]);
                EXPECT_EQ (NoteEdits::findNote (store, noteId)->pressurePoints.size() > before.pressurePoints.size(),
                           item == (int) MenuItem::bake);
            }

            store.undo();
            EXPECT_TRUE (*NoteEdits::findNote (store, noteId) == before);
            EXPECT_EQ (lane(), laneBefore);
        }
}

TEST_F (RollSpanLfoBindingTest, MenuChoicesOnAChangedRecordDoNothingAndEditOpensTheWindow)
{
    Target target;
    ASSERT_TRUE (expressionTarget (roll->getContext(), roll->getTools().getSpanLfoBinding(), noteId, 1, target));
    auto lfos = exprLfos();
    // Moves the record's end after the target was taken, as an edit made while the menu is open
    // would.
    lfos[1].t1 = 0.75;
    NoteEdits::setExprLfos (store, noteId, lfos);
    handleResult (roll->getContext(), roll->getTools().getSpanLfoBinding(), target, (int) MenuItem::remove);
    EXPECT_EQ (exprLfos(), lfos) << "the record is not found again";
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // The target is filled anew, now with region 1 over beats 3 to 4, whose points 3 and 4 the
    // window has to open on.
    ASSERT_TRUE (laneTarget (roll->getContext(), roll->getTools().getSpanLfoBinding(), laneId, 1, target));
    handleResult (roll->getContext(), roll->getTools().getSpanLfoBinding(), target, (int) MenuItem::edit);
    ASSERT_NE (window(), nullptr);
    EXPECT_TRUE (edit().onCcLane);
    EXPECT_EQ (edit().editIndex, 1);
    EXPECT_EQ (edit().spanStart, 3);
    EXPECT_EQ (edit().spanEnd, 4);
    window()->onCancel();
}

TEST_F (RollSpanLfoBindingTest, MenuDeleteOnTheLivePreviewCancelsANewRecordAndDeletesAnEditedOne)
{
    const auto before = exprLfos();
    roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 2, 1, 3, -1);
    ASSERT_NE (window(), nullptr);
    Target target;
    // The preview's record is the last one in the list, and its target is recognised as the
    // running preview.
    ASSERT_TRUE (expressionTarget (roll->getContext(), roll->getTools().getSpanLfoBinding(), noteId,
                                   (int) exprLfos().size() - 1, target));
    EXPECT_TRUE (target.livePreview);
    // Goes to the window's own run instead of editing the list: the new record vanishes and the
    // slide LFO it displaced comes back, with no undo step.
    handleResult (roll->getContext(), roll->getTools().getSpanLfoBinding(), target, (int) MenuItem::remove);
    EXPECT_FALSE (edit().active);
    EXPECT_EQ (exprLfos(), before);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // The same menu choice on an existing record. Its preview stands in for pressure LFO 1, so the
    // delete has to remove that record for good, as one undo step.
    roll->getTools().getSpanLfoBinding().showLfoDialogForExpression (noteId, 1, 1, 2, 1);
    ASSERT_NE (window(), nullptr);
    ASSERT_TRUE (expressionTarget (roll->getContext(), roll->getTools().getSpanLfoBinding(), noteId,
                                   (int) exprLfos().size() - 1, target));
    EXPECT_TRUE (target.livePreview);
    handleResult (roll->getContext(), roll->getTools().getSpanLfoBinding(), target, (int) MenuItem::remove);
    EXPECT_FALSE (edit().active);
    EXPECT_EQ (exprLfos(), std::vector<ExprLfo> { before[0] });
    EXPECT_EQ (store.getNumUndoStates(), 1);
}
} // namespace

namespace
{
TEST_F (RollSpanLfoBindingTest, LaneActionsBakeAndRemoveInOneChangeOnePublishAndOneUndoStep)
{
    // Action 2 bakes and so adds points to the lane; action 3 removes the region and leaves the
    // points alone.
    const struct
    {
        int action;
        bool pointsGrow;
    } cases[] = { { 2, true }, { 3, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action);
        store.clearUndoHistory();
        const auto before = lane();
        rollspanlfomenus::Target target;
        // Taken afresh in each round from the lane as the last undo left it.
        ASSERT_TRUE (
            rollspanlfomenus::laneTarget (roll->getContext(), roll->getTools().getSpanLfoBinding(), laneId, 0, target));
        const auto version = store.getCCLanes().getLaneVersion();
        roll->getTools().getSpanLfoBinding().handleLaneLfoAction (target, c.action);

        // One change, and the audio side's lanes are that change
        EXPECT_EQ (store.getCCLanes().getLaneVersion(), version + 1);
        ASSERT_NE (store.getCCLanes().getPublishedLanes(), nullptr);
        // The published lanes carry the same version as the store's: points and regions go out
        // together, never one without the other.
        EXPECT_EQ (store.getCCLanes().getPublishedLanes()->version, version + 1);
        EXPECT_EQ (store.getNumUndoStates(), 1);
        const auto after = lane();
        ASSERT_EQ (after.regions.size(), 1u);
        EXPECT_EQ (after.points.size() > before.points.size(), c.pointsGrow);
        // The region left lies on the lane's points as they are now
        EXPECT_EQ (after.regions[0], rebakeLaneLfoRegion (after.points, after.regions[0]));
        EXPECT_EQ (roll->getWorkingCopy().ccLanes, store.getCCLanes().copyLanes()) << "the roll's copy is refreshed";

        store.undo();
        EXPECT_EQ (lane(), before);
    }
}

TEST_F (RollSpanLfoBindingTest, ExpressionBakeLeavesPlainPointsAndUndoBringsTheLfoBack)
{
    const auto before = *NoteEdits::findNote (store, noteId);
    auto& binding = roll->getTools().getSpanLfoBinding();

    // A bad index, action 0 and a span that changed meanwhile do nothing
    binding.bakeExprLfo (noteId, 7);
    rollspanlfomenus::Target target;
    ASSERT_TRUE (rollspanlfomenus::expressionTarget (roll->getContext(), roll->getTools().getSpanLfoBinding(), noteId,
                                                     1, target));
    // Action 0 is what a popup menu returns when it is dismissed without a choice.
    binding.handleExprLfoAction (target, 0);
    auto moved = target;
    // A millionth is already enough for the record not to be taken for the one the menu was opened
    // on.
    moved.t1 += 1.0e-6;
    binding.handleExprLfoAction (moved, 2);
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_TRUE (*NoteEdits::findNote (store, noteId) == before);

    // The wave is copied now, since the record that holds it is gone after the bake.
    const auto wave = before.exprLfos[1].renderedPoints;
    ASSERT_FALSE (wave.empty());
    binding.handleExprLfoAction (target, 2);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    const auto after = *NoteEdits::findNote (store, noteId);
    ASSERT_EQ (after.exprLfos.size(), 1u) << "no LFO entry is left behind";
    EXPECT_EQ (after.exprLfos[0].type, toIndex (ExprLane::slide));

    // Each point of the wave must be in the curve with the same time and value to within 1e-9. The
    // curve may hold other points besides, such as those outside the span.
    for (const auto& p : wave)
        EXPECT_TRUE (std::any_of (after.pressurePoints.begin(), after.pressurePoints.end(),
                                  [&p] (const CurvePoint& q)
                                  { return std::abs (q.t - p.t) < 1.0e-9 && std::abs (q.value - p.value) < 1.0e-9; }))
            << "the wave's point at " << p.t << " is a plain point of the curve";

    store.undo();
    EXPECT_TRUE (*NoteEdits::findNote (store, noteId) == before);
}

TEST_F (RollSpanLfoBindingTest, ReopenFindsTheAnchorsByTimeWhenTheStoredOnesAreStale)
{
    // Stored anchors that address no point: the points at or before the span's ends are taken
    auto lfos = exprLfos();
    // The curve has five points, so 40 and 41 address nothing. The record's times are left at 0.25
    // and 0.5, and these lead back to points 1 and 2.
    lfos[1].ai0 = 40;
    lfos[1].ai1 = 41;
    NoteEdits::setExprLfos (store, noteId, lfos);
    rollspanlfomenus::Target target;
    ASSERT_TRUE (rollspanlfomenus::expressionTarget (roll->getContext(), roll->getTools().getSpanLfoBinding(), noteId,
                                                     1, target));
    // Action 1 opens the window to edit the record.
    roll->getTools().getSpanLfoBinding().handleExprLfoAction (target, 1);
    ASSERT_NE (window(), nullptr);
    EXPECT_FALSE (edit().onCcLane);
    EXPECT_EQ (edit().exprKind, toIndex (ExprLane::pressure));
    EXPECT_EQ (edit().editIndex, 1);
    EXPECT_EQ (edit().spanStart, 1);
    EXPECT_EQ (edit().spanEnd, 2);
    window()->onCancel();
}
} // namespace

// The lane LFO menus keep themselves as the last roll menu shown, so the window report lists their items and not those
// of a menu shown before them
TEST_F (RollSpanLfoBindingTest, TheLfoMenusAreKeptAsTheLastMenuShown)
{
    RollMenu earlier;
    earlier.addItem (1, "An earlier menu");
    earlier.keepAsLastShown();
    // The menu is placed in screen coordinates, so the point in the roll is converted first.
    const auto screen = roll->localPointToGlobal (juce::Point<int> (100, 100));

    for (const bool cc : { false, true })
    {
        SCOPED_TRACE (cc ? "lane" : "note");
        // Puts the earlier menu back as the last one, so that the second round cannot pass on what
        // the first round's menu left there.
        earlier.keepAsLastShown();

        if (cc)
            showCcLaneLfoMenu (roll->getContext(), *roll, roll->getTools().getSpanLfoBinding(), laneId, 0, screen);
        else
            showExprLfoMenu (roll->getContext(), *roll, roll->getTools().getSpanLfoBinding(), noteId, 1, screen);

        // Each entry is the item's number and its text. The numbers are the actions that the LFO
        // handlers take: 1 edits, 2 bakes and 3 deletes.
        EXPECT_EQ (RollMenu::lastShownKeyPaths(),
                   juce::StringArray (cc ? "1 Edit LFO..." : "1 Edit LFO", "2 Bake LFO to Points", "3 Delete LFO"));
        juce::PopupMenu::dismissAllActiveMenus();
        // Lets the message loop run for 20 ms so the dismissal is dealt with before the next menu
        // opens or the roll is destroyed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}
