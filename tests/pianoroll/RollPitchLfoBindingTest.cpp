/*
 * Opens the LFO window on one note and checks what each way of ending it leaves in the store.
 * Launching the window and changing its values write a preview into the store without an undo
 * step, so the tests tell preview from commit by the version and undo counters. Apply, bake and
 * deleting an existing LFO add one undo step, while the other endings take the preview back. The
 * store outlives the roll, so it can still be read once the roll is gone.
 */
#include "PianoRollTestSupport.h"
#include "ToolRunEndings.h"
#include "model/LfoRender.h"
#include "pianoroll/KeyMap.h"
#include "pianoroll/RollLfoEdit.h"
#include "tools/ExpressionToolDialog.h"
#include "tools/LFODialog.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** A note with pitch points at t 0, 0.5 and 1 and one LFO over its second half, on a roll of its own. */
class RollPitchLfoBindingTest : public ::testing::Test
{
protected:
    // Also called by hand from the test that loops over the endings, so it has to work on a store
    // that was used and emptied before.
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        NoteData n;
        n.pitch = 60;
        n.start = 0.0;
        n.length = 4.0;
        // All points have value 0, so the curve is flat. On the 4-beat note they lie at beats 0, 2
        // and 4.
        n.pitchPoints = { CurvePoint (0.0, 0.0, 0, 0, 0, 0, false, true),
                          CurvePoint (0.5, 0.0, 0, 0, 0, 0, false, true),
                          CurvePoint (1.0, 0.0, 0, 0, 0, 0, false, true) };
        noteId = store.addNote (n);
        NoteLfo second;
        second.t0 = 0.5;
        second.t1 = 1.0;
        // Indices of the pitch points the LFO spans: points 1 and 2 are the ones at t 0.5 and 1.
        second.ai0 = 1;
        second.ai1 = 2;
        store.addPitchLfo (noteId, anchorLfoToCurve (n.pitchPoints, second));
        // The roll was built while the store had no note, so it has to read the store again before
        // a window can open on it.
        roll->syncNotesFromStore();
    }

    // Null once the window has closed. The tests ask again after each step instead of keeping the
    // pointer, because an ending may destroy the window.
    LFODialog* window() const { return roll->getToolWindows().lfoDialog.get(); }
    // Returns a copy, so a list taken at launch stays as it was while the preview changes the
    // note. The note must exist.
    std::vector<NoteLfo> lfos() const { return store.findNote (noteId)->lfos; }

    // Declared before the roll, so they are destroyed after it.
    NoteSequence store, other;
    std::unique_ptr<PianoRollEditor> roll;
    int noteId = -1;
};

TEST_F (RollPitchLfoBindingTest, EveryEndingLeavesTheNoteAsItWasOrOneUndoStepBackToIt)
{
    for (const auto e : { ToolRunEnding::apply, ToolRunEnding::cancel, ToolRunEnding::relaunch,
                          ToolRunEnding::storeSwitch, ToolRunEnding::editorClosed, ToolRunEnding::rollEditMeanwhile })
    {
        SCOPED_TRACE ((int) e);
        // The roll and any window go first, so nothing is open on the store while it is emptied.
        // The undo history is cleared last, because the checks below count from 0.
        roll.reset();
        store.clearNotes();
        store.clearUndoHistory();
        SetUp();

        const auto atLaunch = lfos();
        const auto pointsAtLaunch = store.findNote (noteId)->pitchPoints;
        ASSERT_EQ (atLaunch.size(), 1u);

        // A new LFO over the whole note displaces the one on its second half while the preview stands
        roll->showLfoDialog (noteId, 0, 2);
        ASSERT_NE (window(), nullptr);
        EXPECT_EQ (roll->getToolWindows().lfoDialogNoteId, noteId);
        ASSERT_EQ (lfos().size(), 1u);
        EXPECT_DOUBLE_EQ (lfos()[0].t0, 0.0);
        EXPECT_EQ (store.getNumUndoStates(), 0);

        // The values run 3, then 4, so 4 is what APPLY has to keep.
        for (int step = 0; step < 2; ++step)
        {
            const auto before = store.getVersion();
            window()->setCyclesValue (3.0 + step);
            EXPECT_EQ (store.getVersion(), before + 1) << "one publish per preview step";
            EXPECT_DOUBLE_EQ (lfos()[0].cycles, 3.0 + step);
        }

        int edits = 0;
        auto expectedPoints = pointsAtLaunch;

        switch (e)
        {
            case ToolRunEnding::apply:
            {
                // The preview is already in the store, yet applying must still publish exactly
                // once, with the undo step added.
                const auto before = store.getVersion();
                window()->onApply();
                EXPECT_EQ (store.getVersion(), before + 1) << "APPLY publishes once";
                EXPECT_EQ (store.getNumUndoStates(), 1);
                ASSERT_EQ (lfos().size(), 1u);
                EXPECT_DOUBLE_EQ (lfos()[0].cycles, 4.0);
                EXPECT_EQ (window(), nullptr);
                // Brings the note back to its launch state and the undo count to 0, so the checks
                // after the switch fit this ending too.
                store.undo();
                break;
            }
            case ToolRunEnding::cancel:
                window()->onCancel();
                break;
            case ToolRunEnding::relaunch:
                // Points 1 and 2 are the span of the displaced LFO. It can only be found and
                // edited at index 0 if the first window's preview has been taken back before the
                // second one opens.
                roll->showLfoDialog (noteId, 1, 2);
                ASSERT_NE (window(), nullptr);
                EXPECT_EQ (roll->getToolLaunchers().getPitchLfo().getEditIndex(), 0) << "the existing LFO is edited";
                window()->onCancel();
                break;
            case ToolRunEnding::storeSwitch:
                // The checks below read the old store, so the preview has to leave it although the
                // roll now shows the other one.
                roll->setSequence (other, 0.0);
                EXPECT_EQ (window(), nullptr);
                break;
            case ToolRunEnding::editorClosed:
                // Destroying the roll must take the preview back. From here window() may not be
                // called, as it goes through the roll.
                roll.reset();
                break;
            case ToolRunEnding::rollEditMeanwhile:
                // An edit made while the preview stands has its own undo step. Cancelling must
                // remove the LFO preview but keep the point at 1 and that one step, so restoring
                // the whole launch note would fail here.
                store.pushUndoState();
                store.setPitchPointValue (noteId, 0, 1.0);
                expectedPoints[0].value = 1.0;
                edits = 1;
                window()->onCancel();
                break;
        }

        ASSERT_EQ (lfos().size(), atLaunch.size());
        // Compared exactly, not within a tolerance: the LFO has to come back with its launch
        // values.
        EXPECT_EQ (lfos()[0].t0, atLaunch[0].t0);
        EXPECT_EQ (lfos()[0].t1, atLaunch[0].t1);
        EXPECT_EQ (lfos()[0].cycles, atLaunch[0].cycles);
        EXPECT_EQ (store.findNote (noteId)->pitchPoints.size(), expectedPoints.size());
        EXPECT_DOUBLE_EQ (store.findNote (noteId)->pitchPoints[0].value, expectedPoints[0].value);
        EXPECT_EQ (store.getNumUndoStates(), edits);
    }
}

TEST_F (RollPitchLfoBindingTest, DeleteRemovesTheEditedLfoInOneStepAndANewOneInNone)
{
    // Points 0 and 1 span the first half, which does not overlap the existing LFO, so both stand
    // side by side.
    roll->showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (lfos().size(), 2u);
    window()->onDelete();
    EXPECT_EQ (store.getNumUndoStates(), 0) << "a new LFO's DELETE leaves no empty undo step";
    EXPECT_EQ (lfos().size(), 1u);

    // This span is the existing LFO's own, so deleting now removes stored data and needs an undo
    // step.
    roll->showLfoDialog (noteId, 1, 2);
    ASSERT_NE (window(), nullptr);
    window()->onDelete();
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (lfos().empty());
    store.undo();
    EXPECT_EQ (lfos().size(), 1u);
}

TEST_F (RollPitchLfoBindingTest, TheExpressionToolHoldsTheLfoWindowBack)
{
    // The dialog is put straight into its slot, so the roll has to refuse the LFO window because
    // the slot is filled, however it was filled.
    roll->getToolWindows().expressionTool = std::make_unique<ExpressionToolDialog>();
    roll->addAndMakeVisible (*roll->getToolWindows().expressionTool);
    roll->showLfoDialog (noteId, 0, 2);
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (roll->getToast().getTitle(), "LFO waits while Expression is open");
}
} // namespace

namespace
{
TEST_F (RollPitchLfoBindingTest, AResizedNoteKeepsTheDisplacedLfosAtTheirBeats)
{
    roll->showLfoDialog (noteId, 0, 2);
    ASSERT_NE (window(), nullptr);
    // The edit is made on a copy and written back by ID, with the previewed LFO still in it.
    auto note = *store.findNote (noteId);
    note.length = 8.0;
    store.replaceNoteById (note);
    // Must come after the resize and before the cancel. The displaced LFO lay at beats 2 to 4,
    // which is t 0.5 to 1 of 4 beats but 0.25 to 0.5 of 8. With its old fractions it would cover
    // beats 4 to 8.
    roll->followNoteInLfoDialog (noteId, 8.0);
    window()->onCancel();
    ASSERT_EQ (lfos().size(), 1u);
    EXPECT_DOUBLE_EQ (lfos()[0].t0, 0.25) << "beat 2 of the 8-beat note";
    EXPECT_DOUBLE_EQ (lfos()[0].t1, 0.5);
}
} // namespace

namespace
{
TEST_F (RollPitchLfoBindingTest, BakeWritesTheWaveIntoThePitchPointsInOneStepAndRemembersTheLfo)
{
    const auto pointsAtLaunch = store.findNote (noteId)->pitchPoints;
    roll->showLfoDialog (noteId, 0, 2);
    ASSERT_NE (window(), nullptr);
    window()->setCyclesValue (4.0);

    const auto before = store.getVersion();
    window()->onBake();
    EXPECT_EQ (store.getVersion(), before + 1) << "BAKE publishes once";
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (lfos().empty()) << "the baked LFO is gone and the one it displaced stays out";
    EXPECT_GT (store.findNote (noteId)->pitchPoints.size(), pointsAtLaunch.size()) << "the wave is in the points";
    EXPECT_TRUE (roll->getToolLaunchers().getPitchLfo().hasLastLfo());

    // A 4-cycle LFO over the 4-beat note: one cycle per beat for the LFOs the roll adds later
    const auto& remembered = RollLfoEdit::rememberedLfo();
    EXPECT_TRUE (remembered.set);
    EXPECT_DOUBLE_EQ (remembered.ratePerBeat, 1.0);

    // One undo has to bring back both the points and the displaced LFO, since the bake changed
    // both in a single step.
    store.undo();
    ASSERT_EQ (lfos().size(), 1u);
    EXPECT_DOUBLE_EQ (lfos()[0].t0, 0.5);
    EXPECT_EQ (store.findNote (noteId)->pitchPoints.size(), pointsAtLaunch.size());
}

TEST_F (RollPitchLfoBindingTest, TheLfoMenuQuickSettingsAndNoteMenuOpenTheWindowOnTheirSpans)
{
    // The pitch LFO menu's Edit: on the LFO's own points, editing it
    roll->handlePitchLfoMenuResult (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (roll->getToolLaunchers().getPitchLfo().getEditIndex(), 0);
    ASSERT_EQ (lfos().size(), 1u) << "the edited LFO is previewed in its own place";
    EXPECT_DOUBLE_EQ (lfos()[0].t0, 0.5);

    // A press on the placed LFO loads it; any other index is ignored
    roll->selectLfoDialogSpan (noteId, 0);
    roll->selectLfoDialogSpan (noteId, 5);
    window()->onCancel();
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // The quick actions' LFO settings: the selected points give the span
    roll->getSelection().selectNote (noteId);
    // Points 0 and 1 give t 0 to 0.5. This span only touches the old LFO at 0.5, so nothing is
    // displaced.
    roll->getSelection().setPoints ({ { noteId, 0 }, { noteId, 1 } });
    roll->openQuickActionSettings (1);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (roll->getToolWindows().lfoDialogNoteId, noteId);
    ASSERT_EQ (lfos().size(), 2u) << "a new LFO over the first half beside the old one";
    // The new LFO is listed after the old one although it starts earlier.
    EXPECT_DOUBLE_EQ (lfos()[1].t1, 0.5);
    window()->onCancel();
    EXPECT_EQ (lfos().size(), 1u);
}
} // namespace

namespace
{
TEST_F (RollPitchLfoBindingTest, ApplyShowsTheQuickLfoKey)
{
    roll->showLfoDialog (noteId, 0, 2);
    ASSERT_NE (window(), nullptr);
    GlowButton* apply = nullptr;

    for (auto* child : window()->getChildren())
        if (auto* button = dynamic_cast<GlowButton*> (child); button != nullptr && button->getButtonText() == "APPLY")
            apply = button;

    ASSERT_NE (apply, nullptr);
    const auto key = getKeyBindingMap().getKeyText (KeyMap::quickLFO);
    // An empty key text would also match a button without a hint, so the comparison below needs a
    // real key.
    EXPECT_FALSE (key.isEmpty());
    EXPECT_EQ (apply->getKeyHint(), key);
}
} // namespace
