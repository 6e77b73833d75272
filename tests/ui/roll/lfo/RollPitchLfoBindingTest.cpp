/*
 * Runs the LFO window against a real store and checks what each way of opening and ending it
 * leaves in the note. Opening puts a preview LFO into the store itself, taking out those it
 * overlaps, without an undo step; changes in the window rewrite that preview. The endings then
 * either put the note's own LFOs back or turn the result into one undo step. The tests therefore
 * read the store before, during and after, and watch its undo count and, where publishing matters,
 * its version. A roll must have synced the note before the window opens on it.
 */
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/ToolRunEndings.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace
{
/** A note with pitch points at t 0, 0.5 and 1 and one LFO over its second half, on a roll of its own. */
class RollPitchLfoBindingTest : public ::testing::Test
{
protected:
    // Also called by hand from tests that need a fresh roll; those destroy the old roll and clear
    // the store first, as this only adds a note.
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        NoteData n;
        n.pitch = 60;
        n.start = 0.0;
        n.length = 4.0;
        n.pitchPoints = { CurvePoint (0.0, 0.0, 0, 0, 0, 0, false, true),
                          CurvePoint (0.5, 0.0, 0, 0, 0, 0, false, true),
                          CurvePoint (1.0, 0.0, 0, 0, 0, 0, false, true) };
        noteId = store.addNote (n);
        NoteLfo second;
        second.t0 = 0.5;
        second.t1 = 1.0;
        // Points 1 and 2 are the ones at t 0.5 and 1, so indices and times name the same span.
        second.ai0 = 1;
        second.ai1 = 2;
        NoteEdits::addPitchLfo (store, noteId, anchorLfoToCurve (n.pitchPoints, second));
        roll->getWorkingCopy().syncNotesFromStore();
    }

    // Null while no window is open. It is asked for anew each time, since an ending can destroy
    // the window.
    LFODialog* window() const { return roll->getToolWindows().lfoDialog.get(); }
    // A copy of what the store holds now, preview included, so a list taken at launch stays as it
    // was.
    std::vector<NoteLfo> lfos() const { return NoteEdits::findNote (store, noteId)->lfos; }

    // Declared before the roll and so destroyed after it, which matters because the roll is built
    // on the store and can be switched to the other one.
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
        // The old roll goes before the store is emptied, taking any window left from the last case
        // with it, so each ending starts without a preview or history.
        roll.reset();
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        SetUp();

        const auto atLaunch = lfos();
        const auto pointsAtLaunch = NoteEdits::findNote (store, noteId)->pitchPoints;
        ASSERT_EQ (atLaunch.size(), 1u);

        // A new LFO over the whole note displaces the one on its second half while the preview stands
        roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 2);
        ASSERT_NE (window(), nullptr);
        EXPECT_EQ (roll->getToolWindows().lfoDialogNoteId, noteId);
        // One LFO and not two, starting at 0: the old one, from 0.5 to 1, lies inside the new span
        // and is out of the list for now.
        ASSERT_EQ (lfos().size(), 1u);
        EXPECT_DOUBLE_EQ (lfos()[0].t0, 0.0);
        EXPECT_EQ (store.getNumUndoStates(), 0);

        // Sets 3 and then 4 cycles; the 4 is what APPLY has to keep.
        for (int step = 0; step < 2; ++step)
        {
            const auto before = store.getVersion();
            window()->setCyclesValue (3.0 + step);
            EXPECT_EQ (store.getVersion(), before + 1) << "one publish per preview step";
            EXPECT_DOUBLE_EQ (lfos()[0].cycles, 3.0 + step);
        }

        // The checks after the switch are shared. Only an ending that edits the note itself
        // changes these two expectations.
        int edits = 0;
        auto expectedPoints = pointsAtLaunch;

        switch (e)
        {
            case ToolRunEnding::apply:
            {
                // Read after the preview steps, so the single publish counted is the one made by
                // APPLY.
                const auto before = store.getVersion();
                window()->onApply();
                EXPECT_EQ (store.getVersion(), before + 1) << "APPLY publishes once";
                EXPECT_EQ (store.getNumUndoStates(), 1);
                ASSERT_EQ (lfos().size(), 1u);
                EXPECT_DOUBLE_EQ (lfos()[0].cycles, 4.0);
                EXPECT_EQ (window(), nullptr);
                // Has to lead back to the note as it was at launch, with the displaced LFO, and
                // not to one of the previews. It also brings the undo count back to 0 for the
                // shared checks.
                store.undo();
                break;
            }
            case ToolRunEnding::cancel:
                window()->onCancel();
                break;
            case ToolRunEnding::relaunch:
                // Points 1 to 2 are the old LFO's own span. Index 0 is right only if the first
                // preview was removed and the old LFO put back before the second opening looked
                // for it.
                roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 1, 2);
                ASSERT_NE (window(), nullptr);
                EXPECT_EQ (roll->getTools().getPitchLfoBinding().getEditIndex(), 0) << "the existing LFO is edited";
                window()->onCancel();
                break;
            case ToolRunEnding::storeSwitch:
                // The preview sits in the store being left, so it has to be cleaned up there
                // although the roll now shows the other one.
                roll->getPatternSwitch().setSequence (other, 0.0);
                EXPECT_EQ (window(), nullptr);
                break;
            case ToolRunEnding::editorClosed:
                // The roll is null from here on, so the shared checks below use the store and the
                // fixture's helpers for it, never the roll.
                roll.reset();
                break;
            case ToolRunEnding::rollEditMeanwhile:
                // A separate edit with its own undo state, made while the preview stands. Cancel
                // must restore the LFOs yet keep this point's new value of 1 and its undo step.
                store.pushUndoState();
                NoteEdits::setPitchPointValue (store, noteId, 0, 1.0);
                expectedPoints[0].value = 1.0;
                edits = 1;
                window()->onCancel();
                break;
        }

        ASSERT_EQ (lfos().size(), atLaunch.size());
        EXPECT_EQ (lfos()[0].t0, atLaunch[0].t0);
        EXPECT_EQ (lfos()[0].t1, atLaunch[0].t1);
        EXPECT_EQ (lfos()[0].cycles, atLaunch[0].cycles);
        EXPECT_EQ (NoteEdits::findNote (store, noteId)->pitchPoints.size(), expectedPoints.size());
        EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, noteId)->pitchPoints[0].value, expectedPoints[0].value);
        // 0 for all endings except the separate edit, whose one step remains.
        EXPECT_EQ (store.getNumUndoStates(), edits);
    }
}

TEST_F (RollPitchLfoBindingTest, UndoKeysStepTheOpenWindowsSettingsAndThePreviewFollows)
{
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 2);
    ASSERT_NE (window(), nullptr);
    // Sends Ctrl+Y or Ctrl+Z to the roll through its Component base, not to the window, and
    // returns whether the key was taken.
    const auto key = [this] (bool redo)
    {
        return static_cast<juce::Component&> (*roll).keyPressed (
            redo ? juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)
                 : juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
    };
    // The window's history takes its opening settings on its first timer tick
    juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
    // The opening value is read instead of assumed, so other defaults for the window do not break
    // the test.
    const double first = lfos()[0].cycles;
    window()->setCyclesValue (first + 3.0);
    ASSERT_DOUBLE_EQ (lfos()[0].cycles, first + 3.0);

    // Ctrl+Z takes the window's change back, and the preview with it; the store's history is left alone
    ASSERT_TRUE (key (false));
    EXPECT_DOUBLE_EQ (lfos()[0].cycles, first);
    // No state was pushed, and the open window shows that the key went to its settings and did not
    // close it.
    EXPECT_EQ (store.getNumUndoStates(), 0);
    ASSERT_NE (window(), nullptr);

    ASSERT_TRUE (key (true));
    EXPECT_DOUBLE_EQ (lfos()[0].cycles, first + 3.0);

    // With nothing further to step the key is still taken and the notes stay
    ASSERT_TRUE (key (true));
    EXPECT_DOUBLE_EQ (lfos()[0].cycles, first + 3.0);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (RollPitchLfoBindingTest, DeleteRemovesTheEditedLfoInOneStepAndANewOneInNone)
{
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    // The new span ends at t 0.5, where the old LFO starts. Sharing one point is no overlap, so
    // both stand.
    EXPECT_EQ (lfos().size(), 2u);
    window()->onDelete();
    EXPECT_EQ (store.getNumUndoStates(), 0) << "a new LFO's DELETE leaves no empty undo step";
    EXPECT_EQ (lfos().size(), 1u);

    // These points match the LFO that is left, so the window edits it instead of adding one, and
    // DELETE is then a real change with an undo step.
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 1, 2);
    ASSERT_NE (window(), nullptr);
    window()->onDelete();
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (lfos().empty());
    store.undo();
    EXPECT_EQ (lfos().size(), 1u);
}

TEST_F (RollPitchLfoBindingTest, TheExpressionToolHoldsTheLfoWindowBack)
{
    // Put straight into its slot, which is enough for the binding to count it as open.
    roll->getToolWindows().expressionTool = std::make_unique<ExpressionToolDialog>();
    roll->addAndMakeVisible (*roll->getToolWindows().expressionTool);
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 2);
    // Refused before any window exists; the toast tells the user why.
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (roll->getToast().getTitle(), "LFO waits while Expression is open");
}
} // namespace

namespace
{
TEST_F (RollPitchLfoBindingTest, AResizedNoteKeepsTheDisplacedLfosAtTheirBeats)
{
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 2);
    ASSERT_NE (window(), nullptr);
    NoteEdits::resizeNote (store, noteId, 0.0, 8.0);
    // The displaced LFO is not in the note while the preview stands, so resizing the note cannot
    // rescale it. The binding is told the new length and converts it: beats 2 to 4 were t 0.5 to 1
    // of 4 beats and become 2/8 = 0.25 to 4/8 = 0.5.
    roll->getTools().getPitchLfoBinding().followNoteInLfoDialog (noteId, 8.0);
    window()->onCancel();
    ASSERT_EQ (lfos().size(), 1u);
    EXPECT_DOUBLE_EQ (lfos()[0].t0, 0.25) << "beat 2 of the 8-beat note";
    EXPECT_DOUBLE_EQ (lfos()[0].t1, 0.5);
}

TEST_F (RollPitchLfoBindingTest, AnEditElsewhereBringsTheWindowInStepWithItsNote)
{
    // A resize reported as a note edit is followed like a resize drag
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 2);
    ASSERT_NE (window(), nullptr);
    NoteEdits::resizeNote (store, noteId, 0.0, 8.0);
    // The same resize, but told only by note id; the window has to learn the length of 8 from the
    // note.
    roll->getCommands().getEditHooks().noteEdited (noteId);
    EXPECT_DOUBLE_EQ (window()->getSettings().noteBeats, 8.0);
    window()->onCancel();
    ASSERT_EQ (lfos().size(), 1u);
    EXPECT_DOUBLE_EQ (lfos()[0].t0, 0.25) << "beat 2 of the 8-beat note";

    // A point inserted before the span moves the span with it, and the window previews on the new curve
    roll.reset();
    // Emptied so that the note SetUp adds is the only one, again with its LFO over points 1 to 2.
    NoteEdits::clearNotes (store);
    SetUp();
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 1, 2);
    ASSERT_NE (window(), nullptr);
    auto points = NoteEdits::findNote (store, noteId)->pitchPoints;
    // Every point after the first moves up by one index, so the span from 1 to 2 becomes 2 to 3
    // while its times stay at 0.5 and 1.
    points.insert (points.begin() + 1, CurvePoint (0.25, 1.0));
    points[3] = CurvePoint (1.0, 2.0); // the span's end point moves up too
    // Written straight to the store, so the window knows nothing of it until the hook below
    // reports the edit.
    NoteEdits::setPitchPoints (store, noteId, points);
    roll->getCommands().getEditHooks().noteEdited (noteId);
    EXPECT_DOUBLE_EQ (window()->getSettings().p1, 2.0) << "the window shows the new span";
    window()->onApply();

    const auto applied = lfos();
    ASSERT_EQ (applied.size(), 1u);
    EXPECT_EQ (applied[0].ai0, 2);
    EXPECT_EQ (applied[0].ai1, 3);
    EXPECT_DOUBLE_EQ (applied[0].t0, 0.5);
    EXPECT_DOUBLE_EQ (applied[0].p1, 2.0) << "laid on the new curve";
}
} // namespace

namespace
{
TEST_F (RollPitchLfoBindingTest, BakeWritesTheWaveIntoThePitchPointsInOneStepAndRemembersTheLfo)
{
    const auto pointsAtLaunch = NoteEdits::findNote (store, noteId)->pitchPoints;
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 2);
    ASSERT_NE (window(), nullptr);
    window()->setCyclesValue (4.0);

    // Taken after the change of cycles, so the preview's own publish is not counted.
    const auto before = store.getVersion();
    window()->onBake();
    EXPECT_EQ (store.getVersion(), before + 1) << "BAKE publishes once";
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (lfos().empty()) << "the baked LFO is gone and the one it displaced stays out";
    // Undo below has to reach the launch state, so the number of points before the bake is kept
    // for comparing both ways.
    EXPECT_GT (NoteEdits::findNote (store, noteId)->pitchPoints.size(), pointsAtLaunch.size())
        << "the wave is in the points";
    EXPECT_TRUE (roll->getTools().getPitchLfoBinding().hasLastLfo());

    // A 4-cycle LFO over the 4-beat note: one cycle per beat for the LFOs the roll adds later
    const auto& remembered = RollLfoEdit::rememberedLfo();
    // Asked of the class and not of this roll's edit object. The rate is kept per beat, 4 cycles /
    // 4 beats = 1, so it can be applied to notes of other lengths.
    EXPECT_TRUE (remembered.valid);
    EXPECT_DOUBLE_EQ (remembered.cyclesPerBeat, 1.0);

    // One step reverts both halves of the bake: the added points go and the displaced LFO returns.
    store.undo();
    ASSERT_EQ (lfos().size(), 1u);
    EXPECT_DOUBLE_EQ (lfos()[0].t0, 0.5);
    EXPECT_EQ (NoteEdits::findNote (store, noteId)->pitchPoints.size(), pointsAtLaunch.size());
}

TEST_F (RollPitchLfoBindingTest, TheLfoMenuQuickSettingsAndNoteMenuOpenTheWindowOnTheirSpans)
{
    // The pitch LFO menu's Edit: on the LFO's own points, editing it
    roll->getCommands().getPitchLfoMenu().handlePitchLfoMenuResult (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (roll->getTools().getPitchLfoBinding().getEditIndex(), 0);
    ASSERT_EQ (lfos().size(), 1u) << "the edited LFO is previewed in its own place";
    EXPECT_DOUBLE_EQ (lfos()[0].t0, 0.5);

    // A press on the placed LFO loads it; any other index is ignored
    roll->getTools().getPitchLfoBinding().selectLfoDialogSpan (noteId, 0);
    // The note has a single LFO, so index 5 does not exist; the call must change nothing, which
    // the undo count after Cancel confirms.
    roll->getTools().getPitchLfoBinding().selectLfoDialogSpan (noteId, 5);
    window()->onCancel();
    EXPECT_EQ (store.getNumUndoStates(), 0);

    // The quick actions' LFO settings: the selected points give the span
    roll->getSelection().selectNote (noteId);
    // Points 0 and 1 lie at t 0 and 0.5, which makes the span the first half of the note.
    roll->getSelection().setPoints ({ { noteId, 0 }, { noteId, 1 } });
    roll->getToolLaunchers().openQuickActionSettings (1);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (roll->getToolWindows().lfoDialogNoteId, noteId);
    ASSERT_EQ (lfos().size(), 2u) << "a new LFO over the first half beside the old one";
    // The new LFO is appended, so it is at index 1 behind the old one.
    EXPECT_DOUBLE_EQ (lfos()[1].t1, 0.5);
    window()->onCancel();
    EXPECT_EQ (lfos().size(), 1u);
}
} // namespace

namespace
{
TEST_F (RollPitchLfoBindingTest, ApplyShowsTheQuickLfoKey)
{
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 2);
    ASSERT_NE (window(), nullptr);
    GlowButton* apply = nullptr;

    // The button is found by its caption among the window's direct children; the cast gives null
    // for children of other types, and these are passed over.
    for (auto* child : window()->getChildren())
        if (auto* button = dynamic_cast<GlowButton*> (child); button != nullptr && button->getButtonText() == "APPLY")
            apply = button;

    ASSERT_NE (apply, nullptr);
    // Looked up in the key map, so the test follows a changed binding. The check for text keeps
    // two empty strings from passing as a match.
    const auto key = getKeyBindingMap().getKeyText (KeyMap::quickLFO);
    EXPECT_FALSE (key.isEmpty());
    EXPECT_EQ (apply->getKeyHint(), key);
}
} // namespace

TEST_F (RollPitchLfoBindingTest, TheWindowReadsTheHostsTempoAndEngineTiming)
{
    StubRollHost host;
    host.tempo = 90.0;
    host.sampleRate = 48000.0;
    host.blockSize = 512;
    // Set before the window opens, so that its opening settings can take the tempo and timing from
    // this host.
    roll->setRollHost (&host);
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getSettings().tempoBpm, 90.0);
    // Expected value from the window's own formula for this sample rate and block size.
    EXPECT_EQ (window()->getSettings().engineCapHz, lfowindow::engineCapHz (48000.0, 512));
    window()->onCancel();
    // The host is a local and is gone before the fixture's roll, so it has to be detached here.
    roll->setRollHost (nullptr);
}

TEST_F (RollPitchLfoBindingTest, EndingsLayTheNotesFollowingLfosAnew)
{
    // The LFO on the second half follows its end, but its end offset is stale (none on the end point)
    auto following = lfos();
    following[0].followEnd = true;
    // Stopping a quarter cycle past a whole one leaves the sine away from its zero crossing, which
    // gives an end offset large enough to test; the ASSERT below holds that condition.
    following[0].cycles = 1.25;
    following[0].shape = makeDefaultSineShape();
    NoteEdits::setPitchLfos (store, noteId, following);
    const double offset = followEndOffset (following[0]);
    ASSERT_GT (std::abs (offset), 0.5);

    // The second pass begins with the offset already in the note, so it also shows that laying the
    // LFO anew does not add the offset twice.
    for (const bool cancel : { true, false })
    {
        SCOPED_TRACE (cancel ? "cancel" : "delete of a new LFO");
        roll->getWorkingCopy().syncNotesFromStore();
        roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
        ASSERT_NE (window(), nullptr);
        // Read with the window open, so the comparison covers the ending alone.
        const auto undoStates = store.getNumUndoStates();

        if (cancel)
            window()->onCancel();
        else
            window()->onDelete();

        // Copied after the ending. Point 2 is the LFO's end anchor, which was at 0 in SetUp.
        const auto note = *NoteEdits::findNote (store, noteId);
        ASSERT_EQ (note.lfos.size(), 1u);
        EXPECT_DOUBLE_EQ (note.lfos[0].followOffset, offset);
        EXPECT_DOUBLE_EQ (note.pitchPoints[2].value, offset) << "the end anchor carries the offset";
        EXPECT_EQ (store.getNumUndoStates(), undoStates) << "no undo step";
    }
}

// The wanted corner is width - 360 - 20 and height - 359 - 70, but at least 10 and 30. A roll of
// 1046 x 588 gives 666 and 159. The sizes near 390 x 459 sit around the limit: 389 x 458 would
// give 9 and 29 and is raised to 10 and 30, while 391 x 461 gives 11 and 32.
TEST_F (RollPitchLfoBindingTest, ASmallRollAtTwiceTheScalePlacesTheWindowAtItsFallbackCorner)
{
    // 500 x 400 on screen at 200% is a roll of 250 x 200 under the editor's transform; the window keeps its
    // logical size there
    getAppSettings().scale().setUiScalePercent (200);
    roll->setSize (250, 200);
    roll->getTools().getPitchLfoBinding().showLfoDialog (noteId, 0, 1);
    ASSERT_NE (window(), nullptr);
    // Here the sums are 250 - 380 = -130 and 200 - 429 = -229, so both minimums apply and the
    // window reaches past the roll instead of shrinking.
    EXPECT_EQ (window()->getBounds(), juce::Rectangle<int> (10, 30, 360, 359));
    window()->onCancel();
    // The scale is an application setting that outlives this roll, so it goes back to 100 for the
    // tests that follow.
    getAppSettings().scale().setUiScalePercent (100);

    // Room enough: 20 from the right edge and 70 from the bottom
    for (const auto& [w, h, expected] : { std::tuple { 1046, 588, juce::Point<int> (666, 159) },
                                          { 389, 458, juce::Point<int> (10, 30) },
                                          { 390, 459, juce::Point<int> (10, 30) },
                                          { 391, 461, juce::Point<int> (11, 32) } })
        EXPECT_EQ (RollToolLaunchers::placeBottomRight (w, h, 360, 359).getPosition(), expected) << w << " x " << h;
}

TEST_F (RollPitchLfoBindingTest, ThePreviewTakesOutTheLfosItOverlapsAndTheEndingsPutThemBackInPlace)
{
    NoteData n;
    n.pitch = 64;
    n.start = 8.0;
    n.length = 4.0;

    // Five points make four spans of a quarter each; the three LFOs take the first three.
    for (const double t : { 0.0, 0.25, 0.5, 0.75, 1.0 })
        n.pitchPoints.push_back (CurvePoint (t, 0.0, 0, 0, 0, 0, false, true));

    const int id = store.addNote (n);
    std::vector<NoteLfo> three;

    for (int i = 0; i < 3; ++i)
    {
        NoteLfo lfo;
        lfo.ai0 = i;
        lfo.ai1 = i + 1;
        // Cycles of 1, 2 and 3 mark the LFOs, so their order can be read from the cycles alone.
        lfo.cycles = 1.0 + i;
        three.push_back (anchorLfoToCurve (n.pitchPoints, lfo));
    }

    NoteEdits::setPitchLfos (store, id, three);
    // Lists the cycles in stored order, reading the store afresh at each call.
    const auto cyclesOf = [this, id]
    {
        std::vector<double> cycles;
        const auto note = NoteEdits::findNote (store, id);

        for (const auto& l : note->lfos)
            cycles.push_back (l.cycles);

        return cycles;
    };

    for (const bool apply : { false, true })
    {
        SCOPED_TRACE (apply ? "apply" : "cancel");
        // Starts both passes from the same list and order; the sync then brings the roll up to
        // date, as this write goes past it.
        NoteEdits::setPitchLfos (store, id, three);
        roll->getWorkingCopy().syncNotesFromStore();

        // Editing LFO 1 of 3 moves it to the end while the preview stands
        roll->getTools().getPitchLfoBinding().showLfoDialog (id, 1, 2);
        ASSERT_NE (window(), nullptr);
        EXPECT_EQ (roll->getToolWindows().lfoDialogNoteId, id);
        // The LFO with 2 cycles is taken out of the middle and previewed as the last entry.
        EXPECT_EQ (cyclesOf(), (std::vector<double> { 1.0, 3.0, 2.0 }));

        if (apply)
        {
            window()->onApply();
            EXPECT_EQ (cyclesOf(), (std::vector<double> { 1.0, 3.0, 2.0 })) << "it stays at the end";
        }
        else
        {
            window()->onCancel();
            // Compares the whole list, so both order and contents must match the launch state.
            EXPECT_EQ (NoteEdits::findNote (store, id)->lfos, three) << "back at index 1";
        }
    }

    // A new LFO over the second and third span takes both out; Cancel puts both back where they were
    NoteEdits::setPitchLfos (store, id, three);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getTools().getPitchLfoBinding().showLfoDialog (id, 1, 3);
    ASSERT_NE (window(), nullptr);
    // Points 1 to 3 cover the LFOs with 2 and 3 cycles. Those two leave, and the first one and the
    // new one remain.
    ASSERT_EQ (NoteEdits::findNote (store, id)->lfos.size(), 2u);
    EXPECT_EQ (NoteEdits::findNote (store, id)->lfos[0], three[0]) << "touching the span at one end, it stays";
    window()->onCancel();
    // Both displaced LFOs return at indices 1 and 2, in their old order.
    EXPECT_EQ (NoteEdits::findNote (store, id)->lfos, three);
}
