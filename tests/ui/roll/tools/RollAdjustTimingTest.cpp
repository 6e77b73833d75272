#include "ui/roll/tools/RollAdjustTiming.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/commands/RollPointMenus.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/UnisonDialog.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace
{
class RollAdjustTimingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        getAppSettings().setString ("adjustTimingLast", {});
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        a = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
        b = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);
        NoteEdits::setPitchPoints (store, a, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) });
        roll->getWorkingCopy().syncNotesFromStore();
    }

    void TearDown() override
    {
        roll.reset();
        getAppSettings().setString ("adjustTimingLast", {}); // later tests of the run open the panel on its defaults
    }

    double startOf (int id) const
    {
        const auto note = NoteEdits::findNote (store, id);
        return note ? note->start : -1.0;
    }

    /** Opens on the notes (kind 0) or on both end points of a's pitch curve (kind 1), then types Move to 3.2.240. */
    void openMovingTo (int kind, const juce::String& text = "3.2.240")
    {
        auto& selection = roll->getSelection();

        if (kind == 0)
        {
            selection.setNoteIds ({ a, b });
            selection.setPrimaryId (a);
        }
        else
        {
            selection.clearNotes();
            selection.setPoints ({ { a, 0 }, { a, 2 } });
        }

        roll->getServices().showAdjustTiming (kind);
        ASSERT_TRUE (timing().isOpen());
        timing().getSettings().mode = 1;
        timing().refreshAdjustTimingField();
        ASSERT_NE (timing().getField(), nullptr);
        // Typing reaches the settings through the field's change callback
        type (text);
    }

    RollAdjustTiming& timing() { return roll->getPanels().getAdjustTiming(); }

    /** Types into the panel's field: its change callback runs from the message loop. */
    void type (const juce::String& text)
    {
        ASSERT_NE (timing().getField(), nullptr);
        timing().getField()->setText (text, true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
    /** The roll as a component, whose key and mouse handlers are public. */
    juce::Component& canvas() { return *roll; }

    NoteSequence store;
    std::unique_ptr<PianoRollEditor> roll;
    int a = -1, b = -1;
};
} // namespace

// Apply, Cancel, Esc, a switch of store and a note deleted meanwhile, on notes and on pitch points, through the
// real store: the notes as expected, one undo step for an apply and none otherwise, one publish per preview step
TEST_F (RollAdjustTimingTest, EveryWayOfClosingLeavesTheNotesAndTheUndoHistoryAsExpected)
{
    enum class End
    {
        apply,
        cancel,
        escape,
        storeSwitch,
        deletedThenApply
    };

    for (const int kind : { 0, 1 })
        for (const auto end : { End::apply, End::cancel, End::escape, End::storeSwitch, End::deletedThenApply })
        {
            SCOPED_TRACE (testing::Message() << "kind " << kind << " end " << (int) end);
            store.clearUndoHistory();

            if (! NoteEdits::findNote (store, b))
                b = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);

            NoteEdits::moveNote (store, a, 60, 1.0);
            NoteEdits::moveNote (store, b, 64, 2.0);
            roll->getPatternSwitch().setSequence (store, 0.0);
            const int undoBefore = store.getNumUndoStates();

            openMovingTo (kind);
            EXPECT_DOUBLE_EQ (startOf (a), 9.25);
            EXPECT_DOUBLE_EQ (startOf (b), kind == 0 ? 10.25 : 2.0);

            // One store batch per preview step
            const auto version = store.getVersion();
            timing().stepAdjustTiming (1);
            EXPECT_EQ (store.getVersion(), version + 1);
            timing().stepAdjustTiming (-1);
            EXPECT_EQ (store.getNumUndoStates(), undoBefore) << "the preview takes no undo step";

            NoteSequence other;
            const int otherNote = NoteEdits::addNoteAt (other, 70, 4.0, 1.0);

            switch (end)
            {
                case End::apply:
                    roll->getPanels().getAdjustTiming().closeAdjustTiming (true);
                    break;
                case End::cancel:
                    roll->getPanels().getAdjustTiming().closeAdjustTiming (false);
                    break;
                case End::escape:
                    EXPECT_TRUE (canvas().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
                    break;
                case End::storeSwitch:
                    roll->getPatternSwitch().setSequence (other, 0.0);
                    break;
                case End::deletedThenApply:
                    store.removeNoteById (b);
                    roll->getPanels().getAdjustTiming().closeAdjustTiming (true);
                    break;
            }

            EXPECT_FALSE (timing().isOpen());
            EXPECT_EQ (timing().getField(), nullptr);
            EXPECT_FALSE (roll->getPanels().getOpenPanels().isOpen<RollAdjustTiming>());

            const bool applied = end == End::apply || end == End::deletedThenApply;
            EXPECT_DOUBLE_EQ (startOf (a), applied ? 9.25 : 1.0);

            if (end == End::deletedThenApply)
                EXPECT_FALSE (NoteEdits::findNote (store, b).has_value()) << "a deleted note stays deleted";
            else
                EXPECT_DOUBLE_EQ (startOf (b), applied && kind == 0 ? 10.25 : 2.0);

            EXPECT_EQ (store.getNumUndoStates(), undoBefore + (applied ? 1 : 0));
            EXPECT_DOUBLE_EQ (NoteEdits::findNote (other, otherNote)->start, 4.0);

            if (applied)
            {
                store.undo();
                EXPECT_DOUBLE_EQ (startOf (a), 1.0);
            }

            if (kind == 1 && applied)
            {
                store.redo();
                const auto moved = NoteEdits::findNote (store, a);
                ASSERT_EQ (moved->pitchPoints.size(), 3u);
                EXPECT_DOUBLE_EQ (moved->pitchPoints[1].t, 0.5) << "the whole note moved with its points";
            }
        }
}

TEST_F (RollAdjustTimingTest, ItsKeyWithNothingToWorkOnOnlySaysSo)
{
    const juce::KeyPress ctrlShiftT ('t', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    roll->getSelection().clearNotes();
    roll->getSelection().setPrimaryId (-1);
    const auto notes = store.copyNotes();
    canvas().keyPressed (ctrlShiftT);
    EXPECT_FALSE (timing().isOpen());
    EXPECT_TRUE (roll->getStatusLine().read().startsWith ("Select notes or points first."))
        << roll->getStatusLine().read();
    EXPECT_EQ (store.copyNotes(), notes);
    EXPECT_EQ (store.getNumUndoStates(), 0);

    roll->getSelection().setNoteIds ({ b });
    EXPECT_TRUE (canvas().keyPressed (ctrlShiftT));
    EXPECT_TRUE (timing().isOpen()) << "the same key opens the panel on a selection";
    roll->getPanels().getAdjustTiming().closeAdjustTiming (false);
}

TEST_F (RollAdjustTimingTest, AnApplyThatChangesNothingOrFailsLeavesNoUndoStep)
{
    roll->getSelection().setNoteIds ({ a });
    roll->getServices().showAdjustTiming (0);
    ASSERT_TRUE (timing().isOpen());
    type ("0");
    const int undoBefore = store.getNumUndoStates();
    roll->getPanels().getAdjustTiming().closeAdjustTiming (true);
    EXPECT_FALSE (timing().isOpen());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_DOUBLE_EQ (startOf (a), 1.0);

    // A failing apply keeps the panel open with the message, the notes as they were
    roll->getServices().showAdjustTiming (0);
    timing().getSettings().mode = 1;
    timing().refreshAdjustTimingField();
    type ("3..2");
    EXPECT_EQ (timing().getErrorText(), "Type a position like 3.2.240 (bar.beat.tick).");
    EXPECT_DOUBLE_EQ (startOf (a), 1.0);
    roll->getPanels().getAdjustTiming().closeAdjustTiming (true);
    EXPECT_TRUE (timing().isOpen());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_TRUE (canvas().keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (timing().isOpen()) << "other keys are consumed";
    roll->getPanels().getAdjustTiming().closeAdjustTiming (false);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);

    // Another tool's window open: the panel stays closed and the notes as they are
    roll->getSelection().setNoteIds ({ a });
    roll->getToolLaunchers().showUnisonDialog();
    ASSERT_NE (roll->getToolWindows().unisonDialog, nullptr);
    roll->getServices().showAdjustTiming (0);
    EXPECT_FALSE (timing().isOpen());
    roll->getToolWindows().unisonDialog->onCancel();

    // The ways in: the selection menu's item and Ctrl+Shift+T on the notes, Ctrl+Shift+T on selected pitch points
    roll->getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::adjustTiming, a);
    EXPECT_TRUE (timing().isOpen());
    EXPECT_EQ (timing().getKind(), 0);
    roll->getPanels().getAdjustTiming().closeAdjustTiming (false);
    const juce::KeyPress ctrlShiftT ('t', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
    EXPECT_TRUE (canvas().keyPressed (ctrlShiftT));
    EXPECT_TRUE (timing().isOpen());
    EXPECT_EQ (timing().getKind(), 0);
    roll->getPanels().getAdjustTiming().closeAdjustTiming (false);
    roll->getSelection().setPoints ({ { a, 1 } });
    EXPECT_TRUE (canvas().keyPressed (ctrlShiftT));
    EXPECT_EQ (timing().getKind(), 1);
    EXPECT_EQ (timing().getSelectedPoints(), (std::set<std::pair<int, int>> { { a, 1 } }));
    roll->getPanels().getAdjustTiming().closeAdjustTiming (false);
    roll->getSelection().clearPoints();
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);

    // Nothing selected: no panel
    roll->getSelection().clearNotes();
    roll->getSelection().clearPrimary();
    roll->getServices().showAdjustTiming (0);
    EXPECT_FALSE (timing().isOpen());
}

TEST_F (RollAdjustTimingTest, LanePointsMoveInsideTheirNoteAndApplySavesTheSettingsForRepeat)
{
    NoteEdits::setExpressionPoints (store, b, 0,
                                    { CurvePoint (0.0, 0.2), CurvePoint (0.5, 0.8), CurvePoint (1.0, 0.1) });
    roll->getWorkingCopy().syncNotesFromStore();
    // The expression lane's point menu: its "Adjust Timing..." item opens the panel on the lane's points
    RollPointMenus::handleExpressionPointMenu (roll->getContext(), b, 1, { 1 }, 6);
    ASSERT_TRUE (timing().isOpen());
    EXPECT_EQ (timing().getKind(), 2);
    EXPECT_EQ (timing().getLane(), 1);
    EXPECT_EQ (timing().getSelectedPoints(), (std::set<std::pair<int, int>> { { b, 1 } }));
    timing().getSettings().unit = 3;
    type ("1"); // one sixteenth: a quarter of the note
    EXPECT_NEAR (NoteEdits::findNote (store, b)->pressurePoints[1].t, 0.75, 1e-9);
    roll->getPanels().getAdjustTiming().closeAdjustTiming (true);
    EXPECT_NEAR (NoteEdits::findNote (store, b)->pressurePoints[1].t, 0.75, 1e-9);
    EXPECT_TRUE (NoteEdits::findNote (store, b)->pressureEdited);
    EXPECT_EQ (getAppSettings().getString ("adjustTimingLast"), "0,1.000000,3,0,0");

    // Repeat runs the saved Move by on the selected notes, one undo step
    roll->getSelection().setNoteIds ({ a });
    const int undoBefore = store.getNumUndoStates();
    EXPECT_TRUE (roll->getPanels().getAdjustTiming().repeatAdjustTiming());
    EXPECT_FALSE (timing().isOpen());
    EXPECT_DOUBLE_EQ (startOf (a), 1.25);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // Saved Move to settings: the panel opens and closes and the notes stay
    getAppSettings().setString ("adjustTimingLast", "1,2.5,9,-3,7");
    EXPECT_FALSE (roll->getPanels().getAdjustTiming().repeatAdjustTiming());
    EXPECT_DOUBLE_EQ (startOf (a), 1.25);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
}

TEST_F (RollAdjustTimingTest, ThePanelPaintsItsControlsWhereItsPressesGo)
{
    const auto before = testsupport::paintComponent (*roll);
    roll->getSelection().setNoteIds ({ a });
    roll->getServices().showAdjustTiming (0);
    const auto painted = testsupport::paintComponent (*roll);
    const auto& r = timing().getHitAreas();

    ASSERT_FALSE (r.panel.isEmpty());
    EXPECT_FLOAT_EQ (r.panel.getWidth(), 440.0f);
    EXPECT_FLOAT_EQ (r.panel.getHeight(), 333.0f);
    EXPECT_FLOAT_EQ (r.panel.getX(), (1046.0f - 440.0f) / 2.0f);

    for (const auto& inside : { r.closeBox, r.apply, r.cancel, r.minus, r.plus, r.field, r.modes[0], r.modes[1],
                                r.units[0], r.units[5], r.whatMoves[0], r.whatMoves[2] })
    {
        EXPECT_FALSE (inside.isEmpty());
        EXPECT_TRUE (r.panel.contains (inside));
    }

    EXPECT_TRUE (r.formats[0].isEmpty()) << "hidden controls cannot be pressed";
    EXPECT_TRUE (r.apply.getX() > r.cancel.getRight());

    // The body and the selected segments are painted over the roll
    const auto at = [] (const juce::Image& image, juce::Point<float> p)
    { return image.getPixelAt ((int) p.x, (int) p.y); };
    EXPECT_NE (at (before, r.apply.getCentre()), at (painted, r.apply.getCentre()));
    EXPECT_NE (at (painted, r.units[0].getCentre().translated (0, 8)),
               at (painted, r.units[3].getCentre().translated (0, 8)))
        << "the selected unit is lit";
    EXPECT_GT (testsupport::differingPixels (before, painted), 440 * 300);

    // A unit press changes the unit, a press on the drag strip and a drag move the panel, a press outside cancels
    EXPECT_TRUE (timing().adjustTimingPanelPressed (r.units[3].getCentreX(), r.units[3].getCentreY()));
    EXPECT_EQ (timing().getSettings().unit, 3);
    const auto strip = r.dragStrip.getCentre();
    // (through the roll's tree: the open panel takes its own presses, drags and releases)
    testsupport::treeMouseDown (*roll, testsupport::mouseEventAt (*roll, strip));
    testsupport::treeMouseDrag (*roll, testsupport::mouseEventAt (*roll, strip.translated (-50.0f, 30.0f), strip));
    testsupport::treeMouseUp (*roll, testsupport::mouseEventAt (*roll, strip.translated (-50.0f, 30.0f), strip));
    EXPECT_EQ (timing().getDragOffset(), juce::Point<float> (-50.0f, 30.0f));
    EXPECT_FALSE (timing().isDragging());

    type ("4");
    EXPECT_DOUBLE_EQ (startOf (a), 2.0);
    testsupport::treeMouseDown (*roll, testsupport::mouseEventAt (*roll, { 5.0f, 580.0f }));
    EXPECT_FALSE (timing().isOpen());
    EXPECT_DOUBLE_EQ (startOf (a), 1.0);

    // It opens where it was dragged to, in Move to with the format row in place of the units
    getAppSettings().setString ("adjustTimingLast", "1,0,0,0,0");
    roll->getServices().showAdjustTiming (0);
    testsupport::paintComponent (*roll);
    EXPECT_FLOAT_EQ (timing().getHitAreas().panel.getX(), (1046.0f - 440.0f) / 2.0f - 50.0f);
    EXPECT_TRUE (timing().getHitAreas().minus.isEmpty());
    EXPECT_FALSE (timing().getHitAreas().formats[1].isEmpty());
    EXPECT_EQ (timing().getField()->getText(), "1.2.0");
    EXPECT_TRUE (roll->getStatusLine().getToolHintOverride().contains ("Enter applies"));

    // Up and Down in the field step by one grid step in Move to
    const double grid = roll->getContext().getGridStepBeats();
    EXPECT_TRUE (timing().getField()->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_DOUBLE_EQ (startOf (a), 1.0 + grid);
    EXPECT_TRUE (timing().getField()->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (timing().getField()->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_DOUBLE_EQ (startOf (a), 1.0 - grid);
    roll->getPanels().getAdjustTiming().closeAdjustTiming (false);
    EXPECT_TRUE (roll->getStatusLine().getToolHintOverride().isEmpty());
    EXPECT_DOUBLE_EQ (startOf (a), 1.0);

    // Bars count as the ruler shows them: from the playback's start bar
    roll->getPlayback().setStartBar (5.0);
    roll->getServices().showAdjustTiming (0);
    EXPECT_EQ (timing().getField()->getText(), "5.2.0");
    type ("5.3.0");
    EXPECT_DOUBLE_EQ (startOf (a), 2.0);
    type ("4.4.0");
    EXPECT_EQ (timing().getErrorText(), "Type a position like 3.2.240 (bar.beat.tick).");
    EXPECT_DOUBLE_EQ (startOf (a), 1.0);
    roll->getPanels().getAdjustTiming().closeAdjustTiming (false);
    roll->getPlayback().setStartBar (1.0);

    // In Move by with ticks a step is 10
    getAppSettings().setString ("adjustTimingLast", "0,5,1,0,0");
    roll->getServices().showAdjustTiming (0);
    timing().stepAdjustTiming (1);
    EXPECT_DOUBLE_EQ (timing().getSettings().amount, 15.0);
    EXPECT_EQ (timing().getField()->getText(), "15");

    // A roll closed with the panel open puts the notes back as they were, with no undo step
    EXPECT_NE (startOf (a), 1.0);
    const int undoBefore = store.getNumUndoStates();
    roll.reset();
    EXPECT_DOUBLE_EQ (startOf (a), 1.0);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
}

// The panel opens on Move by -10 ms of the whole note; "+" adds 1 ms, so at 120 BPM (the tempo without a processor)
// it previews -9 ms, 0.018 beat earlier; APPLY keeps that and saves -9 for Repeat
TEST_F (RollAdjustTimingTest, TheDefaultsMoveByMinusTenMsAndPlusStepsOneMillisecondLater)
{
    roll->getSelection().setNoteIds ({ a, b });
    roll->getServices().showAdjustTiming (0);
    ASSERT_TRUE (timing().isOpen());
    const auto& s = timing().getSettings();
    EXPECT_EQ (s.mode, 0);
    EXPECT_DOUBLE_EQ (s.amount, -10.0);
    EXPECT_EQ (s.unit, 0);
    EXPECT_EQ (s.whatMoves, 0);
    EXPECT_EQ (timing().getField()->getText(), "-10");
    EXPECT_NEAR (startOf (a), 1.0 - 0.02, 1.0e-12) << "-10 ms at 120 BPM";
    EXPECT_NEAR (startOf (b), 2.0 - 0.02, 1.0e-12);

    testsupport::paintComponent (*roll);
    const auto plus = timing().getHitAreas().plus.getCentre();
    ASSERT_TRUE (timing().adjustTimingPanelPressed (plus.x, plus.y));
    EXPECT_DOUBLE_EQ (timing().getSettings().amount, -9.0);
    EXPECT_EQ (timing().getField()->getText(), "-9");
    EXPECT_NEAR (startOf (a), 1.0 - 0.018, 1.0e-12) << "-9 ms at 120 BPM";

    const auto apply = timing().getHitAreas().apply.getCentre();
    ASSERT_TRUE (timing().adjustTimingPanelPressed (apply.x, apply.y));
    EXPECT_FALSE (timing().isOpen());
    EXPECT_NEAR (startOf (a), 0.982, 1.0e-12);
    EXPECT_NEAR (startOf (b), 1.982, 1.0e-12);
    EXPECT_EQ (NoteEdits::findNote (store, a)->length, 1.0);
    EXPECT_EQ (getAppSettings().getString ("adjustTimingLast"), "0,-9.000000,0,0,0");
}
