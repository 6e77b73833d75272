/*
 * Exercises the roll's free transform at three levels: pure hit geometry on a hand-made lattice,
 * the lattice run through a real PianoRollEditor and note store, and the stretch mode with its box
 * and bar. Fixtures build the roll around two notes. The cases then send synthetic presses, drags
 * and keys and compare the mesh, the store's notes, its undo count and the status line hint. The
 * mesh keeps a step history of its own, so many cases watch both histories. Button rectangles are
 * read after a paint, and app settings are shared between cases, so a case that changes one puts
 * it back.
 */
#include "ui/roll/tools/RollFreeTransform.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollFreeTransformPainter.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace velmora::ui;
using velmora::model::FreeTransformMesh;
using velmora::model::MeshPoint;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollfreetransformtest
{
namespace
{
//==============================================================================
// The hit test on a plain lattice: beats 0..4 by pitches 60..64 at 100 px a beat and a semitone, one column line
// at the middle (an interior node on each border row)
struct HitCase
{
    // Printed with a failing expectation, since the parameter index alone would not tell which row
    // of the table broke.
    const char* what;
    // The probed point in screen pixels, in the space that toScreen maps to: the lattice covers x
    // 100..500 and y 100..500.
    float x, y;
    // Expected indices, with -1 for "nothing hit". A node hit fills col and row and leaves both
    // line fields at -1; a line hit does the reverse, so a node wins over the lines that run
    // through it.
    int col, row, columnLine, rowLine;
    // rotateZone is compared in each row of the table, while inside is compared only where no node
    // is expected.
    bool rotateZone, inside;
};

// Holds the lattice and its mapping to pixels as static helpers, so the hit test runs without a
// roll, a viewport or a store.
class MeshHitTest : public ::testing::TestWithParam<HitCase>
{
protected:
    // Gives three columns and two rows of nodes. The division at 0.5 of beats 0..4 lies at beat 2,
    // which toScreen puts at x = 300; that is why the inner node cases probe around x = 300.
    static FreeTransformMesh makeMesh()
    {
        FreeTransformMesh mesh;
        mesh.minBeat = 0.0;
        mesh.maxBeat = 4.0;
        mesh.minPitch = 60.0;
        mesh.maxPitch = 64.0;
        // The bounds are set before this call and the division added after it, so the extra line
        // splits a lattice that already has its four corners.
        mesh.buildGrid();
        mesh.addDivision (true, 0.5);
        return mesh;
    }

    static juce::Point<float> toScreen (MeshPoint p)
    {
        // Pitch grows upwards while y grows downwards, hence the minus. Node (0, 0) at beat 0,
        // pitch 60 lands on (100, 500), and the top right corner at beat 4, pitch 64 on (500,
        // 100). Row 0 is therefore the bottom border.
        return { 100.0f + (float) p.beat * 100.0f, 500.0f - (float) (p.pitch - 60.0) * 100.0f };
    }
};

TEST_P (MeshHitTest, FindsWhatLiesUnderThePoint)
{
    const auto& c = GetParam();
    const auto mesh = makeMesh();
    // The mapping is handed over as a callable, so distances are measured in pixels after
    // conversion and the reaches do not depend on the zoom.
    const auto hit = hitTestMesh (toScreen, mesh, c.x, c.y);

    EXPECT_EQ (hit.col, c.col) << c.what;
    EXPECT_EQ (hit.row, c.row) << c.what;
    EXPECT_EQ (hit.columnLine, c.columnLine) << c.what;
    EXPECT_EQ (hit.rowLine, c.rowLine) << c.what;
    EXPECT_EQ (hit.rotateZone, c.rotateZone) << c.what;

    // On a corner or border node the point may fall on either side of the outline, so the inside
    // flag carries no meaning for a node hit and its value in those rows is ignored.
    if (c.col < 0)
        EXPECT_EQ (hit.inside, c.inside) << c.what;
}

// One over the square root of two. Moving d * diag along both axes gives a point exactly d pixels
// away on the diagonal, so the distances in the case names can be read straight from the table.
constexpr float diag = 0.70710678f;

// The rows bracket each reach from both sides. A corner node is grabbed at 8.9 px and missed at
// 9.2, an inner node grabbed at 7.9 and missed at 8.5, and a line is hit at 4.9. Outside a corner
// the rotate zone takes over where the node ends, still answers at 26 px and is gone at 27. The
// last row is at (112, 112), about 17 px from the top left corner but inside the lattice, where
// that distance must not rotate.
INSTANTIATE_TEST_SUITE_P (
    Reaches, MeshHitTest,
    ::testing::Values (HitCase { "8.5 px beside a corner node grabs it", 100.0f, 508.5f, 0, 0, -1, -1, false, false },
                       HitCase { "8.5 px below an inner node misses it (and the border 8.5 away)", 300.0f, 508.5f, -1,
                                 -1, -1, -1, false, false },
                       HitCase { "7.9 px below an inner node grabs it", 300.0f, 507.9f, 1, 0, -1, -1, false, false },
                       HitCase { "4.9 px inside the left border is on its line", 104.9f, 300.0f, -1, -1, 0, -1, false,
                                 true },
                       HitCase { "a point 4.9 px below the top border is on that row line", 200.0f, 104.9f, -1, -1, -1,
                                 1, false, true },
                       HitCase { "9 px inside a cell is on no line", 209.0f, 300.0f, -1, -1, -1, -1, false, true },
                       HitCase { "8.9 px beyond a corner still grabs the corner node", 500.0f + 8.9f * diag,
                                 100.0f - 8.9f * diag, 2, 1, -1, -1, false, false },
                       HitCase { "9.2 px beyond a corner outside rotates", 500.0f + 9.2f * diag, 100.0f - 9.2f * diag,
                                 -1, -1, -1, -1, true, false },
                       HitCase { "26 px beyond a corner outside rotates", 100.0f - 26.0f * diag, 100.0f - 26.0f * diag,
                                 -1, -1, -1, -1, true, false },
                       HitCase { "27 px beyond a corner does nothing", 100.0f - 27.0f * diag, 500.0f + 27.0f * diag, -1,
                                 -1, -1, -1, false, false },
                       HitCase { "17 px inside a corner never rotates", 112.0f, 112.0f, -1, -1, -1, -1, false, true }));

TEST (MeshHitGeometry, DistanceToSegmentClampsToTheEnds)
{
    // The point projects onto the middle of the segment, so the distance is simply the 3 px
    // perpendicular.
    EXPECT_FLOAT_EQ (distanceToSegment ({ 5.0f, 3.0f }, { 0.0f, 0.0f }, { 10.0f, 0.0f }), 3.0f);
    // The projection falls 4 px before the start. Without the clamp the endless line would give 3;
    // clamped to the start it is the 3-4-5 triangle's 5.
    EXPECT_FLOAT_EQ (distanceToSegment ({ -4.0f, 3.0f }, { 0.0f, 0.0f }, { 10.0f, 0.0f }), 5.0f);
    // Both ends are equal, so the squared length that a projection divides by is zero. The
    // expected 5 is the plain distance to that one point.
    EXPECT_FLOAT_EQ (distanceToSegment ({ 3.0f, 4.0f }, { 0.0f, 0.0f }, { 0.0f, 0.0f }), 5.0f)
        << "a point segment counts as its start";
}

//==============================================================================
// The tool through the real roll and store
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::Point<float> down, int extraMods = 0)
{
    // The same time serves for the event and for its mouse-down, so no case depends on how long a
    // press lasted.
    const auto now = juce::Time::getCurrentTime();
    // The left button is or-ed in whatever the extra modifiers are, so this helper cannot make a
    // right click. The separate down position lets a drag or release carry the offset from its
    // press.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extraMods), 0.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &c, &c, now, down, now, 1, false);
}

// Builds the common scene: a at pitch 60 over beats 1..2 and b at pitch 64 over beats 2..4, both
// selected with a as the primary. The selection's box therefore runs from beat 1 to beat 4.
class RollFreeTransformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1200, 700);
        // The notes go straight into the store with no pushUndoState before them, and cases
        // compare undo counts against a value read at their own start.
        a = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
        b = NoteEdits::addNoteAt (store, 64, 2.0, 2.0);
        // Taken once both notes exist and before any transform, this is the list that an undo or a
        // cancel has to reproduce exactly.
        originals = store.copyNotes();
        // The notes were added behind the roll's back, so its working copy is brought up to date
        // before the selection names their ids.
        roll->getWorkingCopy().syncNotesFromStore();
        roll->getSelection().setNoteIds ({ a, b });
        roll->getSelection().setPrimaryId (a);
        // Under Cut, starting the transform leads straight to the lattice. Under the Pencil the
        // same entry would open the stretch mode first, and the lattice cases below would find no
        // active mesh.
        roll->getToolState().currentTool = RollTool::cut;
    }

    RollFreeTransform& tool() { return roll->getTools().getFreeTransform(); }
    FreeTransformMesh& mesh() { return tool().getMesh(); }

    // Worked out from the mesh at the moment of the call. Nodes move with each drag, so a position
    // kept from before a drag no longer points at its node.
    juce::Point<float> nodeOnScreen (int col, int row) { return tool().meshToScreen (mesh().nodeAt (col, row)); }

    /** A press, one drag step and a release, through the roll's own handlers. */
    void dragFromTo (juce::Point<float> from, juce::Point<float> to, int mods = 0)
    {
        // Passing the same point as position and as mouse-down marks this as a fresh press.
        roll->handlePress (eventAt (*roll, from, from, mods));
        // The drag step is handed to the transform itself, while the press and the release take
        // the roll's route and so also test that the roll passes them on. Both later events keep
        // from as their mouse-down point.
        roll->getTools().getFreeTransform().freeTransformMouseDrag (eventAt (*roll, to, from, mods));
        roll->handleMouseRelease (eventAt (*roll, to, from, mods));
    }

    // The cast reaches keyPressed through the Component base class, the way JUCE itself delivers a
    // key.
    bool key (const juce::KeyPress& k) { return static_cast<juce::Component&> (*roll).keyPressed (k); }

    double startOf (int id) const
    {
        // A missing note gives -1.0, a start none of these notes has, so a lost note fails the
        // comparison rather than dereferencing an empty optional.
        const auto n = NoteEdits::findNote (store, id);
        return n ? n->start : -1.0;
    }

    // Both sequences are declared before the roll. Members are destroyed in reverse order, so the
    // roll goes first and can still reach its store while it shuts down.
    NoteSequence store, other;
    std::unique_ptr<PianoRollEditor> roll;
    int a = -1, b = -1;
    NoteSequence::NoteList originals;
};

TEST_F (RollFreeTransformTest, CtrlTLaysTheLatticeOverTheSelectionWithOneUndoStepAndItsHint)
{
    const int undoBefore = store.getNumUndoStates();
    EXPECT_TRUE (key (juce::KeyPress ('t', juce::ModifierKeys::ctrlModifier, 0)));

    ASSERT_TRUE (tool().isActive());
    // The undo step is taken when the lattice opens, not at the first drag, so later refreshes can
    // change the notes without adding steps of their own.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    // The bounds come from the notes: the earlier start is a's beat 1, and the later end is b's 2
    // + 2 = 4. Four nodes mean a lattice without inner lines.
    EXPECT_DOUBLE_EQ (mesh().minBeat, 1.0);
    EXPECT_DOUBLE_EQ (mesh().maxBeat, 4.0);
    EXPECT_EQ (mesh().nodes.size(), 4u);
    EXPECT_EQ (mesh().sourceNotes.size(), 2u);
    EXPECT_TRUE (roll->getStatusLine().getToolHintOverride().startsWith ("Free Transform  |  drag a node"));

    // Space is left to the roll; every other key is taken
    EXPECT_FALSE (tool().handleFreeTransformKey (juce::KeyPress (juce::KeyPress::spaceKey)));
}

TEST_F (RollFreeTransformTest, NothingSelectedSaysSoAndTakesNoStep)
{
    // SetUp filled the note ids and the primary separately, so both are emptied to get a roll with
    // nothing selected.
    roll->getSelection().clearNotes();
    roll->getSelection().clearPrimary();
    const int undoBefore = store.getNumUndoStates();
    roll->getTools().getFreeTransform().startStretch();

    EXPECT_FALSE (tool().isActive());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(), "Select notes first - Free Transform works on a selection");
}

TEST_F (RollFreeTransformTest, ACornerDragRefreshesWithOnePublishAndMovesTheNotesLive)
{
    roll->getTools().getFreeTransform().startStretch();
    ASSERT_TRUE (tool().isActive());

    // The right-hand corners dragged 100 px right scale the notes about the box's left edge
    const auto from = nodeOnScreen (1, 1);
    const auto to = from + juce::Point<float> (100.0f, 0.0f);
    roll->handlePress (eventAt (*roll, from, from));
    // Confirms that the press grabbed a node. Without this, a press that missed would show up
    // below only as a lattice that did not move.
    EXPECT_EQ (mesh().dragKind, (int) velmora::model::MeshDrag::Node);

    // Read after the press, so that only what the drag step publishes is counted. Publishing per
    // note would raise the version by two here.
    const auto version = store.getVersion();
    roll->getTools().getFreeTransform().freeTransformMouseDrag (eventAt (*roll, to, from));
    EXPECT_EQ (store.getVersion(), version + 1) << "one refresh of two notes is one publish";
    roll->handleMouseRelease (eventAt (*roll, to, from));

    EXPECT_EQ (mesh().undoSteps.size(), 1u) << "the drag is one mesh step";
    EXPECT_GT (mesh().nodeAt (1, 1).beat, 4.0);
    EXPECT_NE (NoteEdits::findNote (store, b)->length, 2.0) << "the note follows the lattice while it is edited";
}

TEST_F (RollFreeTransformTest, APressOnEmptySpaceLeavesTheMeshHistoryAsItWas)
{
    roll->getTools().getFreeTransform().startStretch();
    const auto corner = nodeOnScreen (1, 1);
    // 200 px right and 150 px up is 250 px from the corner, far beyond the 26 px in which a corner
    // still rotates, so the press meets neither a node nor the rotate zone.
    const auto away = corner + juce::Point<float> (200.0f, -150.0f);
    roll->handlePress (eventAt (*roll, away, away));
    roll->handleMouseRelease (eventAt (*roll, away, away));
    // A press that grabs nothing must not leave an empty step behind, or the next Ctrl+Z would
    // seem to do nothing.
    EXPECT_TRUE (mesh().undoSteps.empty());
    EXPECT_TRUE (tool().isActive()) << "the press outside stays with the transform";
}

// The ways a running transform can stop: by the user's choice, by the roll losing its store or its
// life, or with a note removed in the meantime.
enum class Ending
{
    apply,
    cancel,
    escape,
    storeSwitch,
    rollClosed,
    noteDeletedThenApply,
    noteDeletedThenCancel
};

struct EndingCase
{
    Ending ending;
    bool moved; ///< note a keeps the transformed start
    bool stepKept; ///< one more undo step than before the transform
};

// Adds a parameter to the existing fixture through WithParamInterface, which keeps the SetUp and
// helpers of RollFreeTransformTest.
class RollFreeTransformEndings
    : public RollFreeTransformTest
    , public ::testing::WithParamInterface<EndingCase>
{
};

TEST_P (RollFreeTransformEndings, EndTheTransformAsTheUserMeant)
{
    const auto c = GetParam();
    // Read before the start, so the step taken when the lattice opens counts as the one extra that
    // stepKept speaks of.
    const int undoBefore = store.getNumUndoStates();
    roll->getTools().getFreeTransform().startStretch();
    ASSERT_TRUE (tool().isActive());

    // The left-hand corners dragged 100 px right move note a's start
    const auto from = nodeOnScreen (0, 0);
    const auto shift = juce::Point<float> (100.0f, 0.0f);
    dragFromTo (from, from + shift);
    // The upper corner is looked up after the lower one was dragged. Moving both shifts the whole
    // left edge, so a's start changes whatever its height in the box.
    dragFromTo (nodeOnScreen (0, 1), nodeOnScreen (0, 1) + shift);
    const double movedStart = startOf (a);
    // Makes sure the two possible outcomes differ; if the drag had not moved a, the kept and the
    // reverted start would both be 1.0 and the table would prove nothing.
    ASSERT_GT (movedStart, 1.0);

    const bool deleted = c.ending == Ending::noteDeletedThenApply || c.ending == Ending::noteDeletedThenCancel;

    // The note goes from the store while the lattice still lists it as a source. Applying and
    // cancelling both have to pass over it, neither bringing it back nor losing the result for a.
    if (deleted)
        store.removeNoteById (b);

    switch (c.ending)
    {
        case Ending::apply:
        case Ending::noteDeletedThenApply:
            EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::returnKey)));
            break;
        case Ending::cancel:
        case Ending::noteDeletedThenCancel:
            roll->getTools().getFreeTransform().cancelFreeTransform();
            break;
        case Ending::escape:
            EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
            break;
        case Ending::storeSwitch:
            // Giving the roll another sequence ends the transform like a cancel: the old store
            // gets its notes back and the step is removed, since nobody confirmed the warp.
            roll->getPatternSwitch().setSequence (other, 0.0);
            break;
        case Ending::rollClosed:
            // Destroying the editor in mid-transform must also restore the notes. The store
            // belongs to the fixture and outlives it, so the checks on the notes can still run.
            roll.reset();
            break;
    }

    // After rollClosed there is no editor, and tool() would go through a null pointer.
    if (roll != nullptr)
    {
        EXPECT_FALSE (tool().isActive());
        EXPECT_TRUE (roll->getStatusLine().getToolHintOverride().isEmpty());
    }

    EXPECT_DOUBLE_EQ (startOf (a), c.moved ? movedStart : 1.0);
    EXPECT_EQ (NoteEdits::findNote (store, b).has_value(), ! deleted) << "a deleted note stays deleted";

    // The stepKept value is read for the rows without a deletion only; the two deletion rows are
    // judged by their notes.
    if (! deleted)
        EXPECT_EQ (store.getNumUndoStates(), undoBefore + (c.stepKept ? 1 : 0));

    if (c.ending == Ending::apply)
    {
        // Apply then the roll's Undo puts every note back in one step
        store.undo();
        // Comparing the whole list shows that the live refreshes between start and Enter all fall
        // under the single step taken at the start.
        EXPECT_EQ (store.copyNotes(), originals);
    }
}

// Only applying keeps the moved start and the undo step. The other endings count as a cancel,
// including those the user did not ask for directly.
INSTANTIATE_TEST_SUITE_P (Table, RollFreeTransformEndings,
                          ::testing::Values (EndingCase { Ending::apply, true, true },
                                             EndingCase { Ending::cancel, false, false },
                                             EndingCase { Ending::escape, false, false },
                                             EndingCase { Ending::storeSwitch, false, false },
                                             EndingCase { Ending::rollClosed, false, false },
                                             EndingCase { Ending::noteDeletedThenApply, true, true },
                                             EndingCase { Ending::noteDeletedThenCancel, false, false }));

TEST_F (RollFreeTransformTest, CtrlZInsideUndoesAMeshStepAndTheHistoryKeeps64)
{
    roll->getTools().getFreeTransform().startStretch();
    const int undoStates = store.getNumUndoStates();
    const auto start = mesh().nodeAt (1, 1);

    for (int i = 0; i < 70; ++i)
    {
        // The node is looked up again in each round, because it has moved on by the drag before
        // and the old point would soon be out of the node's reach.
        const auto from = nodeOnScreen (1, 1);
        dragFromTo (from, from + juce::Point<float> (3.0f, 0.0f));
    }

    // 70 drags make 70 steps, of which the first 6 are dropped.
    EXPECT_EQ (mesh().undoSteps.size(), 64u) << "the oldest steps beyond 64 are dropped";

    const auto before = mesh().nodeAt (1, 1);
    EXPECT_TRUE (key (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_LT (mesh().nodeAt (1, 1).beat, before.beat) << "Ctrl+Z undoes one mesh step";
    // The undone step moves to the redo list, which is what Ctrl+Y takes it back from.
    EXPECT_EQ (mesh().redoSteps.size(), 1u);
    EXPECT_EQ (store.getNumUndoStates(), undoStates) << "the roll's history is not touched";
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(), "Undo (mesh step)");

    EXPECT_TRUE (key (juce::KeyPress ('y', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_DOUBLE_EQ (mesh().nodeAt (1, 1).beat, before.beat) << "Ctrl+Y redoes it";

    // The history is full again after the redo, so 64 of these calls step back and the last 6 find
    // nothing, which brings up the "Nothing to undo" hint.
    for (int i = 0; i < 70; ++i)
        tool().stepMeshHistory (false);

    // The dropped steps cannot be undone, so the corner stays where the sixth drag left it, to the
    // right of its start.
    EXPECT_GT (mesh().nodeAt (1, 1).beat, start.beat) << "64 steps back do not reach the first of 70";
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(),
               "Nothing to undo in this transform  |  Esc: cancel it entirely");
    EXPECT_TRUE (tool().isActive());
}

TEST_F (RollFreeTransformTest, TabTwiceReturnsTheCurveModeAndLeavesTwoSteps)
{
    roll->getTools().getFreeTransform().startStretch();
    const int first = mesh().curveMode;
    key (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_NE (mesh().curveMode, first);
    key (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (mesh().curveMode, first);
    // Each switch of the curve mode is a step of its own; a return to the first mode neither
    // cancels the earlier step nor counts as an undo, so the redo list stays empty.
    EXPECT_EQ (mesh().undoSteps.size(), 2u);
    EXPECT_TRUE (mesh().redoSteps.empty());
}

TEST_F (RollFreeTransformTest, ShiftRotationSnapsTo15DegreeSteps)
{
    roll->getTools().getFreeTransform().startStretch();

    // The turns sit on both sides of a half step: 22 / 15 is about 1.47 and rounds to one step, 23
    // / 15 about 1.53 and rounds to two. -8 checks that negative angles round to the nearest step
    // too, to -15, and are not cut towards zero.
    for (const auto& [turn, expected] : { std::pair { 22.0, 15.0 }, { 23.0, 30.0 }, { -8.0, -15.0 } })
    {
        // A press 15 px beyond the top right corner, outside the lattice, then a drag around the pivot
        const auto corner = nodeOnScreen (1, 1);
        // 0.7071 on each axis puts the press 15 px out on the diagonal, past the corner node's own
        // reach and within the rotate zone.
        const auto press = corner + juce::Point<float> (15.0f * 0.7071f, -15.0f * 0.7071f);
        roll->handlePress (eventAt (*roll, press, press, juce::ModifierKeys::shiftModifier));
        ASSERT_EQ (mesh().dragKind, (int) velmora::model::MeshDrag::Rotate);

        // Read from the mesh after the press, in screen pixels, because the pointer's angle is
        // measured around this point.
        const juce::Point<float> pivot (mesh().pivot.x, mesh().pivot.y);
        const auto arm = press - pivot;
        // Turning the arm from pivot to press keeps its length, so the pointer travels exactly
        // turn degrees around the pivot. The small angle has to be converted to radians for JUCE.
        const auto to = pivot + arm.rotatedAboutOrigin ((float) (turn * juce::MathConstants<double>::pi / 180.0));
        roll->getTools().getFreeTransform().freeTransformMouseDrag (
            eventAt (*roll, to, press, juce::ModifierKeys::shiftModifier));
        EXPECT_NEAR (mesh().angleDegrees, expected, 1e-6) << turn;

        // Shift released: the angle follows the pointer
        roll->getTools().getFreeTransform().freeTransformMouseDrag (eventAt (*roll, to, press));
        // The free angle comes back out of float pixel positions, hence the wider tolerance than
        // for the snapped one. It also shows that Shift is read anew at each drag step rather than
        // fixed by the press.
        EXPECT_NEAR (mesh().angleDegrees, turn, 0.05) << turn;
        roll->handleMouseRelease (eventAt (*roll, press, press));
        // Steps the mesh back before the next turn looks up its corner and pivot.
        tool().stepMeshHistory (false);
    }
}

TEST_F (RollFreeTransformTest, RightClickOnAnInteriorNodeRemovesBothItsLines)
{
    roll->getTools().getFreeTransform().startStretch();
    // The two divisions go straight into the mesh, one column line and one row line, which makes 3
    // x 3 nodes with (1, 1) as the single interior one.
    mesh().addDivision (true, 0.5);
    mesh().addDivision (false, 0.5);
    ASSERT_EQ (mesh().nodes.size(), 9u);

    // 40 px along the bottom border from its middle node, well beyond that node's reach, so the
    // click meets the border line and not a node.
    const auto border = nodeOnScreen (1, 0) + juce::Point<float> (40.0f, 0.0f);
    // eventAt adds the left button to each event, so right clicks need a builder of their own.
    const auto right = [this] (juce::Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, roll.get(), roll.get(), now, p, now, 1, false);
    };

    // The press is taken although nothing is removed. Returning false would hand the right click
    // on to the roll while the lattice is open.
    EXPECT_TRUE (tool().freeTransformMouseDown (right (border)));
    EXPECT_EQ (mesh().nodes.size(), 9u) << "a border line is not removed";

    EXPECT_TRUE (tool().freeTransformMouseDown (right (nodeOnScreen (1, 1))));
    EXPECT_TRUE (mesh().columnLines.empty());
    EXPECT_TRUE (mesh().rowLines.empty());

    // Delete with no grabbed node explains itself
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_TRUE (roll->getStatusLine().getToolHintOverride().startsWith ("Delete removes the slices"));
}

TEST_F (RollFreeTransformTest, DeleteRemovesTheGrabbedNodesSlicesAsOneMeshStep)
{
    roll->getTools().getFreeTransform().startStretch();
    ASSERT_TRUE (tool().isActive());
    mesh().addDivision (true, 0.5);
    mesh().addDivision (false, 0.5);
    ASSERT_EQ (mesh().nodes.size(), 9u);

    // A click on the interior node grabs it without changing the lattice
    const auto node = nodeOnScreen (1, 1);
    // No distance between press and release: the node stays marked as grabbed afterwards, which is
    // what Delete goes by.
    dragFromTo (node, node);
    ASSERT_EQ (mesh().grabbedCol, 1);
    ASSERT_EQ (mesh().grabbedRow, 1);
    ASSERT_EQ (mesh().nodes.size(), 9u);

    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (mesh().nodes.size(), 4u);
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(), "Slices removed");

    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::ctrlModifier, 0),
        ctrlY ('y', juce::ModifierKeys::ctrlModifier, 0);
    // Tried before any undo, when the redo list is still empty. The key is taken all the same and
    // the hint says why nothing happens.
    EXPECT_TRUE (key (ctrlY));
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(), "Nothing to redo in this transform");
    EXPECT_TRUE (key (ctrlZ));
    // Deleting one node removes a column line and a row line. Going from 4 back to 9 nodes in one
    // undo shows that the pair was stored together.
    EXPECT_EQ (mesh().nodes.size(), 9u) << "one mesh step brings both lines back";
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(), "Undo (mesh step)");
    EXPECT_TRUE (key (ctrlY));
    EXPECT_EQ (mesh().nodes.size(), 4u);
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(), "Redo (mesh step)");
    EXPECT_TRUE (tool().isActive());
}

TEST_F (RollFreeTransformTest, AnOpenLfoGeneratorKeepsTheTransformFromStarting)
{
    // Gives note a a pitch curve of three points for the generator to work on, then syncs the
    // working copy, as the change was made in the store directly.
    NoteEdits::setPitchPoints (store, a, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) });
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getTools().getPitchLfoBinding().showLfoDialog (a, 0, 2);
    ASSERT_NE (roll->getToolWindows().lfoDialog, nullptr);
    // Recorded with the dialog already open, so the comparison covers just what the refused start
    // may have done.
    const auto notes = store.copyNotes();
    const int undoBefore = store.getNumUndoStates();

    roll->getTools().getFreeTransform().startFreeTransform();
    EXPECT_FALSE (tool().isActive());
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(), "Close the LFO Generator before transforming");
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_EQ (store.copyNotes(), notes);
    // Runs the dialog's cancel callback while the roll and the store still exist, so the case does
    // not end with the generator's edit open.
    roll->getToolWindows().lfoDialog->onCancel();
}

TEST_F (RollFreeTransformTest, ANodeShiftDragMirrorsItsPartnerAcross)
{
    roll->getTools().getFreeTransform().startStretch();
    // Cuts at one and two thirds give columns 0..3. The partner of a column is the one as far from
    // the other side, so 1 pairs with 3 - 1 = 2.
    mesh().addDivision (true, 1.0 / 3.0);
    mesh().addDivision (true, 2.0 / 3.0);
    ASSERT_EQ (mesh().numColumns(), 4);

    const auto from = nodeOnScreen (1, 0);
    const auto to = from + juce::Point<float> (30.0f, 0.0f);
    const auto partnerBefore = mesh().nodeAt (2, 0);
    roll->handlePress (eventAt (*roll, from, from, juce::ModifierKeys::shiftModifier));
    roll->getTools().getFreeTransform().freeTransformMouseDrag (
        eventAt (*roll, to, from, juce::ModifierKeys::shiftModifier));

    // Checked before the release, while the drag and its mirror partner are still current.
    EXPECT_EQ (mesh().mirrorCol, 2);
    EXPECT_LT (mesh().nodeAt (2, 0).beat, partnerBefore.beat) << "the partner moves the opposite way in time";
    roll->handleMouseRelease (eventAt (*roll, to, from));
}

TEST_F (RollFreeTransformTest, AltClicksSliceCurveAndStraighten)
{
    roll->getTools().getFreeTransform().startStretch();
    const auto centre = (nodeOnScreen (0, 0) + nodeOnScreen (1, 1)) * 0.5f;
    const int alt = juce::ModifierKeys::altModifier;

    // Inside a cell: one column line and one row line through the click, as one mesh step
    dragFromTo (centre, centre, alt);
    EXPECT_EQ (mesh().columnLines.size(), 1u);
    EXPECT_EQ (mesh().rowLines.size(), 1u);
    EXPECT_EQ (mesh().undoSteps.size(), 1u);

    // On that interior column line (away from its node): the line goes
    const auto onLine = tool().meshToScreen (mesh().nodeAt (1, 0)) + juce::Point<float> (0.0f, -20.0f);
    dragFromTo (onLine, onLine, alt);
    EXPECT_TRUE (mesh().columnLines.empty());
    EXPECT_EQ (mesh().rowLines.size(), 1u);

    // On a corner node: curved at the press, straightened by the release of a click
    const auto corner = nodeOnScreen (0, 0);
    roll->handlePress (eventAt (*roll, corner, corner, alt));
    // The press curves the node at once so that a drag can go on to pull its handles. Only the
    // release can tell that it was a mere click, and then the node is made straight again.
    EXPECT_TRUE (mesh().nodeCurve (0, 0).curved);
    roll->handleMouseRelease (eventAt (*roll, corner, corner, alt));
    EXPECT_FALSE (mesh().nodeCurve (0, 0).curved);
}

TEST_F (RollFreeTransformTest, ARulerClickIsLeftToTheRollAndTheTransformRuns)
{
    roll->getTools().getFreeTransform().startStretch();
    const auto area = roll->getViewport().getNoteArea();
    // 5 px above the note area. False leaves the press to the roll, so the ruler keeps working and
    // the lattice stays open.
    const juce::Point<float> ruler (area.getX() + 200.0f, area.getY() - 5.0f);
    EXPECT_FALSE (tool().freeTransformMouseDown (eventAt (*roll, ruler, ruler)));
    EXPECT_TRUE (tool().isActive());
}

TEST_F (RollFreeTransformTest, CtrlInvertsTheSnapSwitches)
{
    roll->getTools().getFreeTransform().startStretch();
    const auto from = nodeOnScreen (1, 1);
    const auto to = from + juce::Point<float> (13.0f, 0.0f);
    // With time snapping on, Ctrl turns it off for as long as it is held; the two drag steps below
    // go to the same point and differ only in that key.
    mesh().snapTime = true;

    roll->handlePress (eventAt (*roll, from, from, juce::ModifierKeys::ctrlModifier));
    roll->getTools().getFreeTransform().freeTransformMouseDrag (
        eventAt (*roll, to, from, juce::ModifierKeys::ctrlModifier));
    const double unsnapped = mesh().nodeAt (1, 1).beat;
    roll->getTools().getFreeTransform().freeTransformMouseDrag (eventAt (*roll, to, from));
    const double snapped = mesh().nodeAt (1, 1).beat;
    roll->handleMouseRelease (eventAt (*roll, to, from));

    // The press was exactly on the node, so no grab offset has to be allowed for and the node's
    // beat is simply the one under the pointer.
    EXPECT_NEAR (unsnapped, roll->getViewport().xToBeat (to.x), 1e-6) << "Ctrl held: the beat is not snapped";
    EXPECT_DOUBLE_EQ (snapped, roll->getContext().snapBeat (unsnapped, false)) << "snap TIME on: the grid";
}

TEST_F (RollFreeTransformTest, TheShortcutSettingOffLeavesCtrlTAlone)
{
    getAppSettings().setBool ("freeTransformShortcut", false, false);
    key (juce::KeyPress ('t', juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_FALSE (tool().isActive());
    // Settings outlive the fixture, and other cases press Ctrl+T, so the shortcut has to be on
    // again when this one ends.
    getAppSettings().setBool ("freeTransformShortcut", true, false);
}

TEST_F (RollFreeTransformTest, PointsModeKeepsThePointSelectionOnTheRefreshedCurve)
{
    auto note = *NoteEdits::findNote (store, b);
    // Three points at the start, middle and end of b, with the middle one raised. The edited copy
    // is kept as the state that the cancel at the end must bring back.
    note.pitchPoints.resize (3);
    note.pitchPoints[0].t = 0.0;
    note.pitchPoints[1].t = 0.5;
    note.pitchPoints[1].value = 1.0;
    note.pitchPoints[2].t = 1.0;
    store.replaceNoteById (note);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getToolState().currentTool = RollTool::point;
    roll->getSelection().clearNotes();
    // Points 1 and 2 are selected and point 0 is left out, so it can show that the lattice moves
    // the selected points only.
    roll->getSelection().setPoints ({ { b, 1 }, { b, 2 } });

    roll->getTools().getFreeTransform().startFreeTransform();
    ASSERT_TRUE (tool().isActive());
    // Two points are selected but both belong to b, and the mesh groups them by note, hence one
    // entry.
    EXPECT_EQ (mesh().pointSelection.size(), 1u);
    EXPECT_FALSE (roll->getSelection().hasNotes()) << "points mode empties the note selection";
    EXPECT_TRUE (roll->getStatusLine().getToolHintOverride().startsWith ("Free Transform (points)"));

    const auto from = nodeOnScreen (1, 1);
    // Negative y is up the screen, towards higher pitch, so the selected points' values change and
    // the curve is rebuilt under the selection.
    dragFromTo (from, from + juce::Point<float> (0.0f, -30.0f));
    EXPECT_EQ (roll->getSelection().getPoints().size(), 2u) << "the selected points follow the refreshed curve";
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, b)->pitchPoints[0].value, 0.0) << "an unselected point stays put";
    roll->getTools().getFreeTransform().cancelFreeTransform();
    EXPECT_EQ (*NoteEdits::findNote (store, b), note);
}

TEST_F (RollFreeTransformTest, TheChipAndTheModeBarPillsDrawnOnTheRollWork)
{
    getAppSettings().setBool ("transformHintDismissed", false, false);
    roll->getToolState().currentTool = RollTool::pencil;
    // The chip's rectangle is filled in while painting; without a paint there would be nothing to
    // press.
    testsupport::paintComponent (*roll);
    const auto chip = tool().getStretchBarRects().transformChipBounds;
    ASSERT_FALSE (chip.isEmpty()) << "two selected notes under the Pencil offer the Ctrl+T chip";

    // The chip's text starts the stretch mode under the Pencil; its bar's WARP lays the lattice, drawn with its
    // mode bar
    const auto onChip = chip.getCentre().withX (chip.getX() + 12.0f);
    roll->handlePress (eventAt (*roll, onChip, onChip));
    ASSERT_TRUE (tool().isStretchMode());
    testsupport::paintComponent (*roll);
    const auto warp = tool().getStretchBarRects().stretchBarWarpButton.getCentre();
    roll->handlePress (eventAt (*roll, warp, warp));
    ASSERT_TRUE (tool().isActive());
    EXPECT_TRUE (getAppSettings().getBool ("transformWarpLast"));
    // Pressing WARP stored this setting, so it is cleared for the cases that follow.
    getAppSettings().setBool ("transformWarpLast", false, false);
    // The mode bar's buttons get their places in the mesh when the lattice is drawn, so another
    // paint comes before they are pressed.
    testsupport::paintComponent (*roll);
    ASSERT_FALSE (mesh().applyButton.isEmpty());
    EXPECT_TRUE (tool().getStretchBarRects().transformChipBounds.isEmpty()) << "no chip while the lattice runs";

    // REFIT, then CANCEL: the notes are back and no undo step is left
    const auto centreOf = [] (const velmora::model::MeshRect& r)
    { return juce::Point<float> (r.x + r.w / 2, r.y + r.h / 2); };
    const auto refit = centreOf (mesh().refitButton);
    roll->handlePress (eventAt (*roll, refit, refit));
    EXPECT_EQ (mesh().curveMode, FreeTransformMesh::curveModeRefit);

    // Counted with the lattice open, so it still includes the step taken at the start. That is why
    // the cancel must leave exactly one fewer.
    const int undoStates = store.getNumUndoStates();
    const auto cancel = centreOf (mesh().cancelButton);
    roll->handlePress (eventAt (*roll, cancel, cancel));
    EXPECT_FALSE (tool().isActive());
    EXPECT_EQ (store.copyNotes(), originals);
    EXPECT_EQ (store.getNumUndoStates(), undoStates - 1) << "the step taken at the start is given back";

    // The chip's close box hides it for good
    testsupport::paintComponent (*roll);
    const auto close = tool().getStretchBarRects().transformChipCloseButton.getCentre();
    roll->handlePress (eventAt (*roll, close, close));
    EXPECT_TRUE (getAppSettings().getBool ("transformHintDismissed"));
    EXPECT_FALSE (tool().isActive());
    getAppSettings().setBool ("transformHintDismissed", false, false);
}

TEST_F (RollFreeTransformTest, CancelAfterATakeJoinedMeanwhileKeepsTheTake)
{
    roll->getTools().getFreeTransform().startStretch();
    const auto from = nodeOnScreen (0, 0);
    dragFromTo (from, from + juce::Point<float> (80.0f, 0.0f));

    // A recorded take joins the store as an edit of its own (its own undo step)
    store.pushUndoState();
    const int take = NoteEdits::addNoteAt (store, 48, 0.0, 4.0);
    const int undoStates = store.getNumUndoStates();

    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (NoteEdits::findNote (store, take).has_value()) << "the take is not reverted with the transform";
    // Both notes return to their own starts one by one. Going back to the whole list from the
    // start would also wipe out the take.
    EXPECT_DOUBLE_EQ (startOf (a), 1.0);
    EXPECT_DOUBLE_EQ (startOf (b), 2.0);
    // A cancel normally gives back the newest step. Here the newest belongs to the take, and
    // removing it would lose the take's undo, so the count has to stay as it is.
    EXPECT_EQ (store.getNumUndoStates(), undoStates) << "no other step is given back";
}

TEST_F (RollFreeTransformTest, HandlesPulledFromANodeMirrorTheirTwinUntilAltBreaksThePair)
{
    roll->getTools().getFreeTransform().startStretch();
    const int alt = juce::ModifierKeys::altModifier;
    const auto node = nodeOnScreen (1, 1);

    // An Alt-press on the node and a drag to the left pull its left handle; the right one mirrors it
    dragFromTo (node, node + juce::Point<float> (-40.0f, 0.0f), alt);
    // Handles are stored as offsets from their node, so a pull to the left gives a negative beat
    // and the mirrored twin is its exact negation.
    const auto& curve = mesh().nodeCurve (1, 1);
    ASSERT_TRUE (curve.curved);
    EXPECT_LT (curve.leftHandle.beat, 0.0);
    EXPECT_DOUBLE_EQ (curve.rightHandle.beat, -curve.leftHandle.beat);
    EXPECT_FALSE (curve.horizontalBroken);

    // Alt on the right handle's tip: the twin stays put and the pair is marked broken
    const auto leftBefore = curve.leftHandle;
    const auto tip = tool().meshToScreen (velmora::model::meshHandlePosition (mesh(), 1, 1, 0));
    // The pull is straight up, so the right handle gains a pitch offset. A pair that still
    // mirrored would have tilted the left handle the other way.
    dragFromTo (tip, tip + juce::Point<float> (0.0f, -25.0f), alt);
    EXPECT_TRUE (mesh().nodeCurve (1, 1).horizontalBroken);
    EXPECT_EQ (mesh().nodeCurve (1, 1).leftHandle, leftBefore);
    EXPECT_NE (mesh().nodeCurve (1, 1).rightHandle.pitch, 0.0);
}

//==============================================================================
// The stretch mode: the roll's own stretch box around the selection with the STRETCH / WARP / DONE bar
class RollStretchModeTest : public RollFreeTransformTest
{
protected:
    void SetUp() override
    {
        // Must come first, as it creates the roll that the lines below change; the tool it sets is
        // then replaced by the Pencil.
        RollFreeTransformTest::SetUp();
        roll->getToolState().currentTool = RollTool::pencil;
        setSettings (false, false);
        // Pitch 62 in the middle of the note area, clear of the status line along its bottom
        roll->getViewport().setScrollRow (53.0f);
    }

    // Both settings go back to false after each case, even one that failed halfway, since they are
    // not part of the fixture.
    void TearDown() override { setSettings (false, false); }

    static void setSettings (bool boxOnSelect, bool warpLast)
    {
        getAppSettings().setBool ("stretchBoxOnSelect", boxOnSelect, false);
        getAppSettings().setBool ("transformWarpLast", warpLast, false);
    }

    bool ctrlT() { return key (juce::KeyPress ('t', juce::ModifierKeys::ctrlModifier, 0)); }
    juce::String hint() { return roll->getStatusLine().getToolHintOverride(); }
    // A reference to the tool's live rectangles, so what it shows changes with the next paint.
    StretchBarRects& bar() { return tool().getStretchBarRects(); }

    /** The right middle handle of the box around a (60, beats 1..2) and b (64, beats 2..4). */
    juce::Point<float> rightHandle()
    {
        const auto& view = roll->getViewport();
        // pitchToY gives the upper edge of a row, so the lower edge of the box is that of pitch 60
        // plus one row height. The midpoint then falls in the row of pitch 62.
        const float top = view.pitchToY (64.0), bottom = view.pitchToY (60.0) + view.getRowHeight();
        return { view.beatToX (4.0), (top + bottom) * 0.5f };
    }

    void pressAt (juce::Point<float> p)
    {
        // A click without movement. Both events reach the roll's handlers, so the roll decides
        // whether the box, the bar or the notes take it.
        roll->handlePress (eventAt (*roll, p, p));
        roll->handleMouseRelease (eventAt (*roll, p, p));
    }

    static constexpr const char* stretchHint = "Stretch: drag a handle  |  Ctrl+T / Enter / Esc: done";
};

TEST_F (RollStretchModeTest, CtrlTShowsTheBoxAndItsBarWithoutAnUndoStep)
{
    const int undoBefore = store.getNumUndoStates();
    ASSERT_TRUE (ctrlT());

    EXPECT_TRUE (tool().isStretchMode());
    EXPECT_FALSE (tool().isActive()) << "no lattice in the stretch mode";
    EXPECT_EQ (hint(), stretchHint);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore) << "showing the box takes no step";

    // The bar is painted above the box, its pills side by side inside it
    testsupport::paintComponent (*roll);
    const auto& r = bar();
    ASSERT_FALSE (r.stretchBarBounds.isEmpty());
    EXPECT_LT (r.stretchBarBounds.getBottom(), tool().getTransformBarBounds().getY());
    // The first pill starts 3 px inside the bar and WARP follows it without a gap, while DONE
    // stands 9 px apart.
    EXPECT_FLOAT_EQ (r.stretchBarStretchButton.getX(), r.stretchBarBounds.getX() + 3.0f);
    EXPECT_FLOAT_EQ (r.stretchBarWarpButton.getX(), r.stretchBarStretchButton.getRight());
    EXPECT_FLOAT_EQ (r.stretchBarDoneButton.getX(), r.stretchBarWarpButton.getRight() + 9.0f);
    EXPECT_TRUE (r.transformChipBounds.isEmpty()) << "no Ctrl+T chip while the bar shows";

    // The roll's box handles take presses now, and the box is drawn with them
    auto& boxes = roll->getPointerRouter().getSelectionBoxes();
    // Handle 3 is the middle of the right edge, the same index that stretchBoxHandleRects uses
    // when drawing.
    EXPECT_EQ (boxes.noteBoxHandleAt (rightHandle().x, rightHandle().y), 3);
    juce::Rectangle<float> box;
    // Starts as the opposite of the expected result, so the check below fails if getShownBox
    // leaves it untouched.
    bool withCentre = true;
    ASSERT_TRUE (boxes.getShownBox (box, withCentre));
    EXPECT_FALSE (withCentre);

    juce::Image image (juce::Image::ARGB, 1200, 700, true);
    {
        // The inner scope ends the Graphics before the pixels are read from the image.
        juce::Graphics g (image);
        roll->paintEntireComponent (g, false);
    }
    // The bar 16 px above the selection, its STRETCH pill filled in the pill colour where it takes presses
    EXPECT_FLOAT_EQ (r.stretchBarBounds.getBottom(), tool().getTransformBarBounds().getY() - 16.0f);
    const auto pill = FreeTransformColours::fromTheme().pill;
    const auto onPill =
        image.getPixelAt ((int) r.stretchBarStretchButton.getX() + 4, (int) r.stretchBarStretchButton.getCentreY());
    EXPECT_LE (std::abs ((int) onPill.getGreen() - (int) pill.getGreen()), 40) << onPill.toDisplayString (true);
    EXPECT_LE (std::abs ((int) onPill.getRed() - (int) pill.getRed()), 40) << onPill.toDisplayString (true);

    const auto handle = stretchBoxHandleRects (box, false)[3];
    // Inside the square's top left (the repeat span's line at the selection's end crosses its middle)
    const auto px = image.getPixelAt ((int) handle.getX() + 2, (int) handle.getY() + 2);
    EXPECT_EQ (px.getRed(), 0x0b) << "the handle square is filled where it takes presses";
    EXPECT_EQ (px.getBlue(), 0x1c);

    // Without the stretch mode (and the setting off) the roll shows no box
    ASSERT_TRUE (tool().endStretchMode());
    // -1 stands for no handle: once the box is hidden, a press at the same place must go to the
    // notes again.
    EXPECT_EQ (boxes.noteBoxHandleAt (rightHandle().x, rightHandle().y), -1);
}

TEST_F (RollStretchModeTest, ARightHandleDragStretchesTheNotesInOneUndoStep)
{
    ctrlT();
    const int undoBefore = store.getNumUndoStates();
    const auto from = rightHandle();
    // The handle sits at beat 4. Dragging it to beat 7 widens the box from 3 beats to 6, a factor
    // of two about beat 1.
    const auto to = juce::Point<float> (roll->getViewport().beatToX (7.0), from.y);
    roll->handlePress (eventAt (*roll, from, from));
    // Sent through the component tree and not to the transform's own drag method, because the
    // stretch belongs to the roll's box and no lattice is running.
    testsupport::treeMouseDrag (*roll, eventAt (*roll, to, from));
    roll->handleMouseRelease (eventAt (*roll, to, from));

    // The box from beat 1 to 4 now reaches 7: twice as long about its left edge
    const auto na = NoteEdits::findNote (store, a), nb = NoteEdits::findNote (store, b);
    EXPECT_NEAR (na->start, 1.0, 1.0e-6);
    EXPECT_NEAR (na->length, 2.0, 1.0e-6);
    // b began 1 beat right of the fixed edge, so it now begins 2 beats right of it, at 1 + 1 * 2 =
    // 3, and its length goes from 2 to 4. Note a starts on the edge and keeps its start.
    EXPECT_NEAR (nb->start, 3.0, 1.0e-6);
    EXPECT_NEAR (nb->length, 4.0, 1.0e-6);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1) << "the drag is the box's own one step";
    EXPECT_TRUE (tool().isStretchMode()) << "the mode stays for the next handle";

    // Enter ends the mode without another step; one Undo puts the notes back
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (tool().isStretchMode());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);
    store.undo();
    EXPECT_EQ (store.copyNotes(), originals);
}

// How the stretch mode ends: the notes and the undo history as they were, the hint empty
enum class StretchEnd
{
    enter,
    escape,
    ctrlTAgain,
    done,
    pressAway,
    selectionCleared,
    boxOnSelectTurnedOn
};

// Adds the ending as a parameter to the stretch fixture, so each row starts with the mode's
// settings cleared and the Pencil in hand.
class RollStretchModeEndings
    : public RollStretchModeTest
    , public ::testing::WithParamInterface<StretchEnd>
{
};

TEST_P (RollStretchModeEndings, EndsWithNoStepAndNoHint)
{
    const int undoBefore = store.getNumUndoStates();
    ctrlT();
    // Needed before the switch, because DONE can be pressed only where the bar has been drawn.
    testsupport::paintComponent (*roll);
    ASSERT_TRUE (tool().isStretchMode());

    switch (GetParam())
    {
        case StretchEnd::enter:
            EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::returnKey)));
            break;
        case StretchEnd::escape:
            EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
            break;
        case StretchEnd::ctrlTAgain:
            ctrlT();
            break;
        case StretchEnd::done:
            pressAt (bar().stretchBarDoneButton.getCentre());
            break;
        case StretchEnd::pressAway:
            // Beat 9 at pitch 70 is well away from a box that covers beats 1..4 and pitches
            // 60..64. The 4 px bring the point off the row's edge.
            pressAt ({ roll->getViewport().beatToX (9.0), roll->getViewport().pitchToY (70.0) + 4.0f });
            break;
        case StretchEnd::selectionCleared:
            roll->getSelection().clearNotes();
            roll->getSelection().clearPrimary();
            // Clearing the selection does not report to the mode. It notices at the next paint
            // that there is nothing left to stretch, so the paint is part of this ending.
            testsupport::paintComponent (*roll);
            break;
        case StretchEnd::boxOnSelectTurnedOn:
            getAppSettings().setBool ("stretchBoxOnSelect", true, false);
            // With the box shown for every selection the separate mode has no purpose; here, too,
            // the change takes effect at the paint. TearDown turns the setting off again.
            testsupport::paintComponent (*roll);
            break;
    }

    EXPECT_FALSE (tool().isStretchMode());
    EXPECT_FALSE (tool().isActive());
    EXPECT_TRUE (hint().isEmpty());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_EQ (store.copyNotes(), originals);
}

INSTANTIATE_TEST_SUITE_P (Table, RollStretchModeEndings,
                          ::testing::Values (StretchEnd::enter, StretchEnd::escape, StretchEnd::ctrlTAgain,
                                             StretchEnd::done, StretchEnd::pressAway, StretchEnd::selectionCleared,
                                             StretchEnd::boxOnSelectTurnedOn));

TEST_F (RollStretchModeTest, PressesOnTheBoxAndTheSelectedNotesKeepTheMode)
{
    ctrlT();
    const auto& view = roll->getViewport();
    // On the selected note a, on the right handle (a click that stretches nothing) and 7 px right of the box's
    // right edge (inside it widened by 8 px, where the roll's own press goes on)
    pressAt ({ view.beatToX (1.5), view.pitchToY (60.0) + view.getRowHeight() * 0.5f });
    EXPECT_TRUE (tool().isStretchMode());
    pressAt (rightHandle());
    EXPECT_TRUE (tool().isStretchMode());
    EXPECT_EQ (store.copyNotes(), originals);
    // SetUp pushes no step, so zero means that the handle press left nothing behind once it was
    // released without a drag.
    EXPECT_EQ (store.getNumUndoStates(), 0) << "a click on a handle leaves no step";

    // 7 px is within the 8 px margin, so this press does not count as one away from the box,
    // unlike the far one that ends the mode.
    pressAt ({ view.beatToX (4.0) + 7.0f, view.pitchToY (62.0) + 2.0f });
    EXPECT_TRUE (tool().isStretchMode());
    EXPECT_EQ (hint(), stretchHint);
}

TEST_F (RollStretchModeTest, UnderTheCutToolTheModeShowsNoBarNoChipAndNoBox)
{
    const bool dismissed = getAppSettings().getBool ("transformHintDismissed");
    // Makes sure that the missing chip below is owed to the running mode and not to a chip
    // dismissed earlier. The old value is put back at the end.
    getAppSettings().setBool ("transformHintDismissed", false, false);
    ctrlT();
    roll->getToolState().currentTool = RollTool::cut;
    testsupport::paintComponent (*roll);
    // Changing the tool hides the box but does not end the mode, which is why the Pencil can bring
    // it back without another Ctrl+T.
    EXPECT_TRUE (tool().isStretchMode());
    EXPECT_TRUE (bar().stretchBarBounds.isEmpty());
    EXPECT_TRUE (bar().transformChipBounds.isEmpty()) << "no chip while the mode is on";
    juce::Rectangle<float> box;
    bool withCentre = false;
    EXPECT_FALSE (roll->getPointerRouter().getSelectionBoxes().getShownBox (box, withCentre));

    // Back under the Pencil the bar and the box come back
    roll->getToolState().currentTool = RollTool::pencil;
    testsupport::paintComponent (*roll);
    EXPECT_FALSE (bar().stretchBarBounds.isEmpty());
    getAppSettings().setBool ("transformHintDismissed", dismissed, false);
}

TEST_F (RollStretchModeTest, TwoPointsUnderThePencilTakeTheFocusAndTheMode)
{
    auto note = *NoteEdits::findNote (store, b);
    note.pitchPoints.resize (3);
    note.pitchPoints[0].t = 0.0;
    note.pitchPoints[1].t = 0.5;
    note.pitchPoints[1].value = 1.0;
    note.pitchPoints[2].t = 1.0;
    store.replaceNoteById (note);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().clearNotes();
    roll->getSelection().setPoints ({ { b, 1 }, { b, 2 } });
    auto& boxes = roll->getPointerRouter().getBoxGestures();
    // Set to false so that the later true can only come from Ctrl+T giving the points the focus.
    boxes.pointsFromBox = false;
    const int undoBefore = store.getNumUndoStates();

    ASSERT_TRUE (ctrlT());
    EXPECT_TRUE (boxes.pointsFromBox) << "the points have the focus";
    EXPECT_TRUE (tool().isStretchMode());
    EXPECT_FALSE (tool().isActive());
    EXPECT_EQ (hint(), stretchHint);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);

    // The roll's points box with its centre handle is shown and takes presses; the bar sits above it
    juce::Rectangle<float> box;
    bool withCentre = false;
    ASSERT_TRUE (roll->getPointerRouter().getSelectionBoxes().getShownBox (box, withCentre));
    EXPECT_TRUE (withCentre);
    // The eight edge and corner handles take indices 0 to 7, so the centre handle, shown for
    // points but not for notes, is 8.
    EXPECT_EQ (roll->getPointerRouter().getSelectionBoxes().pointBoxHandleAt (box.getCentreX(), box.getCentreY()), 8);
    testsupport::paintComponent (*roll);
    ASSERT_FALSE (bar().stretchBarBounds.isEmpty());
    EXPECT_TRUE (tool().isStretchMode()) << "two selected points keep the mode at paint";

    // WARP lays the lattice over the points
    pressAt (bar().stretchBarWarpButton.getCentre());
    ASSERT_TRUE (tool().isActive());
    EXPECT_EQ (mesh().pointSelection.size(), 1u);
    // Ends the lattice before the fixture goes down; the stretch mode alone had taken no step.
    roll->getTools().getFreeTransform().cancelFreeTransform();
}

// Where Ctrl+T leads: the stretch mode, the lattice at once, or a hint
struct EntryCase
{
    const char* what;
    RollTool tool;
    bool boxOnSelect, warpLast;
    int selectedNotes; ///< 0 none, 1 the note a, 2 both
    // What Ctrl+T should lead to. At most one of the two is true in a row, and both are false
    // where only a hint is given.
    bool stretch, lattice;
    const char* hint; ///< the hint's start
};

class RollStretchEntries
    : public RollStretchModeTest
    , public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P (RollStretchEntries, CtrlTLeadsWhereTheSettingsAndToolSay)
{
    const auto& c = GetParam();
    roll->getToolState().currentTool = c.tool;
    // Replaces the two false values of SetUp with the row's own before the key is pressed.
    setSettings (c.boxOnSelect, c.warpLast);

    if (c.selectedNotes == 0)
    {
        roll->getSelection().clearNotes();
        roll->getSelection().clearPrimary();
    }
    else if (c.selectedNotes == 1)
    {
        // Leaves a alone as the selection; it is also the primary from SetUp, so the two agree.
        roll->getSelection().setNoteIds ({ a });
    }

    const int undoBefore = store.getNumUndoStates();
    ctrlT();
    EXPECT_EQ (tool().isStretchMode(), c.stretch) << c.what;
    EXPECT_EQ (tool().isActive(), c.lattice) << c.what;
    EXPECT_TRUE (hint().startsWith (c.hint)) << c.what << ": " << hint();
    // Opening the lattice takes its undo step at once, while the stretch box waits for a drag and
    // the refusal changes nothing.
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + (c.lattice ? 1 : 0)) << c.what << ": only the lattice's step";
    roll->getTools().getFreeTransform().cancelFreeTransform();
}

// The tool comes first: Cut and Brush go to the lattice even with a single note. Under the Pencil
// the setting that shows the box for every selection also leads there, as Ctrl+T would otherwise
// add nothing new. A stored warp choice alone does not change the way in.
INSTANTIATE_TEST_SUITE_P (
    Table, RollStretchEntries,
    ::testing::Values (
        EntryCase { "Pencil", RollTool::pencil, false, false, 2, true, false, "Stretch: drag a handle" },
        EntryCase { "one note under the Pencil", RollTool::pencil, false, false, 1, true, false,
                    "Stretch: drag a handle  |  Ctrl+T / Enter / Esc: done" },
        EntryCase { "Highlight", RollTool::highlight, false, false, 2, true, false, "Stretch: drag a handle" },
        EntryCase { "Stamp", RollTool::stamp, false, false, 2, true, false, "Stretch: drag a handle" },
        EntryCase { "Cut goes to the lattice", RollTool::cut, false, false, 1, false, true, "Free Transform  |" },
        EntryCase { "Brush goes to the lattice", RollTool::brush, false, false, 1, false, true, "Free Transform  |" },
        EntryCase { "the box on every selection", RollTool::pencil, true, false, 1, false, true, "Free Transform  |" },
        EntryCase { "the warp chosen last is only stored", RollTool::pencil, false, true, 2, true, false,
                    "Stretch: drag a handle" },
        EntryCase { "nothing selected", RollTool::pencil, false, false, 0, false, false,
                    "Select notes or 2+ points first - Ctrl+T stretches or warps a selection" }));

TEST_F (RollStretchModeTest, WarpOpensTheLatticeAndTheModeBarStretchComesBack)
{
    ctrlT();
    testsupport::paintComponent (*roll);
    pressAt (bar().stretchBarWarpButton.getCentre());
    ASSERT_TRUE (tool().isActive());
    EXPECT_FALSE (tool().isStretchMode());
    EXPECT_TRUE (getAppSettings().getBool ("transformWarpLast")) << "WARP is remembered";

    // The mode bar's STRETCH applies the warp, forgets the choice and goes back to the stretch mode
    testsupport::paintComponent (*roll);
    const auto& s = mesh().stretchButton;
    // The centre is worked out before the press, since pressing the button ends the lattice.
    const juce::Point<float> onStretch (s.x + s.w / 2, s.y + s.h / 2);
    roll->handlePress (eventAt (*roll, onStretch, onStretch));
    EXPECT_FALSE (tool().isActive());
    EXPECT_TRUE (tool().isStretchMode());
    EXPECT_FALSE (getAppSettings().getBool ("transformWarpLast"));
    EXPECT_EQ (hint(), stretchHint);
}

TEST (StretchBoxPainter, HandlesSitOnTheCornersAndEdgeMiddles)
{
    const juce::Rectangle<float> box (100.0f, 50.0f, 200.0f, 80.0f);
    const auto handles = stretchBoxHandleRects (box, false);
    ASSERT_EQ (handles.size(), 8u);
    EXPECT_EQ (handles[0].getCentre(), box.getTopLeft());
    // The right edge is at 100 + 200 = 300 and its middle at 50 + 80 / 2 = 90.
    EXPECT_EQ (handles[3].getCentre(), juce::Point<float> (300.0f, 90.0f));
    // With the centre asked for, a ninth handle joins the eight.
    EXPECT_EQ (stretchBoxHandleRects (box, true).size(), 9u);

    for (size_t h = 0; h < handles.size(); ++h)
        EXPECT_EQ (RollBoxGestures::handleAt (box, handles[h].getCentre(), false, 6.0f), (int) h)
            << "every drawn handle takes its own presses";
}
} // namespace
} // namespace rollfreetransformtest
