/*
 * Drives pointer drags on a piano roll and checks what they do to the stored notes, the undo
 * history, the view and the cursor. Note, point and segment drags are armed directly on the
 * router's drag object and then fed drag events, while the view tests and one erase test send a
 * whole press, drag and release. Pointer positions are measured from the press, so the events of
 * one drag replace each other and do not add up. Results are read back from the store, whose
 * version counts publishes and whose undo count is compared with a value taken after the setup. An
 * armed drag gets no mouse-up here, so a test that starts a second one first clears the drag state
 * and the fixture's armed flag.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewMoves.h"

#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollViewport.h"
#include <cmath>
#include <limits>

using namespace velmora::ui;

namespace
{
/** A drag event on the roll from a press at down to pos, with the left button and extra modifiers. */
juce::MouseEvent dragEvent (juce::Component& c, juce::Point<float> down, juce::Point<float> pos, int extraMods = 0)
{
    // One instant serves as both event time and press time. The press position is passed
    // separately and must stay the same for all events of a drag, because the offset is taken from
    // it.
    const auto now = juce::Time::getCurrentTime();
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | extraMods);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, 1, true);
}

// The values of a note that the undo test compares. Length and pitch points are not in it, so a
// change to those would go unnoticed.
struct Snapshot
{
    int pitch;
    double start;
    double micro;
};

// Keyed by note id, so two snapshots can be compared even if the store returns its notes in
// another order.
std::map<int, Snapshot> snapshotOf (const NoteSequence& store)
{
    std::map<int, Snapshot> out;
    for (const auto& n : store.copyNotes())
        out[n.id] = { n.pitch, n.start, n.micro };
    return out;
}
} // namespace

/** 62.5 px per beat, 20 px per row, the first row at the top of the note area is row 40 (pitch 87). */
class PianoRollDragFixture : public PianoRollFixture
{
protected:
    // The base set-up runs first because the view is set on the roll it provides. The tests rely
    // on this fixed view for their pixel sums: a row is 127 minus the pitch, so pitch 70 is row
    // 57, which lies 17 rows or 340 px below the top row.
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 5.12f);
    }

    // Returns the id of the new note. The default length of one beat is 62.5 px wide in the
    // fixture's view.
    int addNote (int pitch, double start, double length = 1.0)
    {
        return NoteEdits::addNoteAt (store, pitch, start, length);
    }

    /** A point inside the note (a quarter of its length in, in its row). */
    juce::Point<float> pointOn (int id)
    {
        // The result is dereferenced unchecked, so the id must belong to a note that is still in
        // the store.
        const auto n = *NoteEdits::findNote (store, id);
        // Uses the view as it is now, so set the view before asking for the point. A one-beat note
        // at beat 4 gives the x of beat 4.25, about 15.6 px from its left edge and so clear of
        // both ends.
        return { roll.getViewport().beatToX (n.start + n.length * 0.25),
                 roll.getViewport().pitchToY (n.pitch) + roll.getViewport().getRowHeight() * 0.5f };
    }

    /** Presses the note (selecting what is given) and drags by (beats, rows up). */
    void dragBy (int id, double beats, double rowsUp, int mods = 0)
    {
        // Only the first call arms the drag; later calls reuse the stored press, since the note
        // itself may have moved by then. Distances are therefore totals: 1 beat and then 2 beats
        // leaves the pointer 2 beats from the press, not 3.
        if (! armed)
        {
            press = pointOn (id);
            roll.getPointerRouter().getNoteDrags().armNoteMove (id, press.x, press.y, false);
            armed = true;
        }

        // Screen y grows downwards, so rows up are subtracted. One beat and two rows up is +62.5
        // px and -40 px in the fixture's view.
        const juce::Point<float> to { press.x + (float) (beats * roll.getViewport().getPixelsPerBeat()),
                                      press.y - (float) (rowsUp * roll.getViewport().getRowHeight()) };
        testsupport::treeMouseDrag (roll, dragEvent (roll, press, to, mods));
    }

    // Where the current drag was pressed, in the roll's coordinates.
    juce::Point<float> press;
    // True while dragBy continues a drag. Clearing the router's drag state does not reset it, so
    // set it to false by hand before dragging another note.
    bool armed = false;
};

//==============================================================================
TEST_F (PianoRollDragFixture, MoveSnapsTimeWithHalfStepDeadZoneAndRoundsPitch)
{
    // One pointer movement and the move expected from it. Time is counted in grid steps, so the
    // table does not depend on the size of a step.
    struct Case
    {
        double steps; // pointer movement in grid steps
        double rowsUp;
        int mods;
        double expectedStartSteps;
        int expectedPitchDelta;
    };

    // Both axes round to the nearest whole unit, counted from the press: 1.3 steps give 1, 2.7
    // give 3 and -3.6 rows give -4. No row of the table moves on both axes, so a failure points at
    // one of them.
    const Case cases[] = {
        { 0.4, 0.0, 0, 0.0, 0 }, // inside the half-step dead zone
        { -0.45, 0.0, 0, 0.0, 0 },
        { 0.6, 0.0, 0, 1.0, 0 }, // past half a step: a whole step
        { 1.3, 0.0, 0, 1.0, 0 }, // snapped to the grid
        { 2.7, 0.0, 0, 3.0, 0 },
        { -1.6, 0.0, 0, -2.0, 0 },
        { 0.4, 0.0, juce::ModifierKeys::altModifier, 0.4, 0 }, // Alt: no time snapping
        { 0.0, 0.4, 0, 0.0, 0 }, // half-semitone dead zone
        { 0.0, 0.6, 0, 0.0, 1 },
        { 0.0, 2.3, 0, 0.0, 2 },
        { 0.0, -3.6, 0, 0.0, -4 },
    };

    const double step = roll.getContext().getGridStepBeats();
    // With a step of 0 the expected start would be 4.0 in all cases, and the time checks would
    // prove nothing.
    ASSERT_GT (step, 0.0);

    for (const auto& c : cases)
    {
        // Each case gets a new note, an empty selection and a new press, so no movement carries
        // over from the case before.
        NoteEdits::clearNotes (store);
        const int id = addNote (70, 4.0);
        roll.getSelection().clearNotes();
        armed = false;

        dragBy (id, c.steps * step, c.rowsUp, c.mods);

        const auto n = *NoteEdits::findNote (store, id);
        // The pointer's way goes through float pixels and back to beats, hence the tolerance. The
        // pitch is a whole number and must match exactly.
        EXPECT_NEAR (n.start, 4.0 + c.expectedStartSteps * step, 1.0e-6) << "steps " << c.steps;
        EXPECT_EQ (n.pitch, 70 + c.expectedPitchDelta) << "rows " << c.rowsUp;
        roll.getPointerRouter().getNoteDrags().clearNoteDragState();
    }
}

TEST_F (PianoRollDragFixture, PitchIsClampedToTheMidiRange)
{
    const int top = addNote (126, 1.0);
    // Four rows up from 126 would be 130, so the pitch has to stop at 127.
    dragBy (top, 0.0, 4.0);
    EXPECT_EQ (NoteEdits::findNote (store, top)->pitch, 127);
    roll.getPointerRouter().getNoteDrags().clearNoteDragState();

    armed = false;
    // The view must change before dragBy runs, because the press point is worked out with the view
    // of that moment.
    roll.getViewMoves().setView (0.0f, 100.0f, 4.0f, 5.12f);
    const int bottom = addNote (2, 1.0);
    // Six rows down from 2 would be -4, which must end at 0.
    dragBy (bottom, 0.0, -6.0);
    EXPECT_EQ (NoteEdits::findNote (store, bottom)->pitch, 0);
}

TEST_F (PianoRollDragFixture, MultiNoteMovePublishesOncePerEventAndKeepsOffsets)
{
    const int a = addNote (70, 0.5);
    const int b = addNote (72, 2.0);
    const int c = addNote (68, 3.25);
    roll.getSelection().setNoteIds ({ a, b, c });
    roll.getSelection().setPrimaryId (b);

    // Two beats left: the leftmost note stops at 0 and the others keep their offsets
    const auto before = store.getVersion();
    // Arms by hand what dragBy would arm itself. The version was read before this, so a publish
    // caused by arming would also count against the single one allowed below.
    press = pointOn (b);
    roll.getPointerRouter().getNoteDrags().armNoteMove (b, press.x, press.y, false);
    armed = true;
    dragBy (b, -2.0, 1.0);

    // Three notes move in one event, yet the store may publish only once, not once per note.
    EXPECT_EQ (store.getVersion(), before + 1);
    // The asked shift of -2 beats is cut to -0.5 for the whole group, because the earliest note
    // starts at 0.5. That gives 0.5 to 0, 2.0 to 1.5 and 3.25 to 2.75. Limiting notes one by one
    // would also put the second at 0 and break the spacing.
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->start, 0.0);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, b)->start, 1.5);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, c)->start, 2.75);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 71);
    EXPECT_EQ (NoteEdits::findNote (store, b)->pitch, 73);
    EXPECT_EQ (NoteEdits::findNote (store, c)->pitch, 69);
}

TEST_F (PianoRollDragFixture, OneDragIsOneUndoStepAndUndoRestoresExactly)
{
    const int a = addNote (70, 1.0);
    const int b = addNote (65, 2.5);
    NoteEdits::setNoteMicro (store, b, 0.25);
    roll.getSelection().setNoteIds ({ a, b });
    const auto original = snapshotOf (store);
    // Read after the notes and the micro are set up, so that only steps pushed by the drag are
    // counted.
    const int undoStates = store.getNumUndoStates();

    // Three events of one drag. The pointer ends 3 beats right of the press and one row below it.
    dragBy (a, 1.0, 2.0);
    dragBy (a, 2.0, 3.0);
    dragBy (a, 3.0, -1.0);
    roll.getPointerRouter().getNoteDrags().clearNoteDragState();

    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);
    // Makes sure the drag really moved something; otherwise the comparison after the undo would
    // pass without testing it.
    EXPECT_NE (NoteEdits::findNote (store, a)->start, 1.0);

    store.undo();
    const auto restored = snapshotOf (store);
    // The loop below looks only at the original ids, so a note left over after the undo would show
    // up here alone.
    ASSERT_EQ (restored.size(), original.size());

    for (const auto& [id, s] : original)
    {
        EXPECT_EQ (restored.at (id).pitch, s.pitch);
        EXPECT_DOUBLE_EQ (restored.at (id).start, s.start);
        EXPECT_DOUBLE_EQ (restored.at (id).micro, s.micro);
    }
}

TEST_F (PianoRollDragFixture, DragThatChangesNothingPushesNoUndoStep)
{
    const int a = addNote (70, 1.0);
    const int undoStates = store.getNumUndoStates();
    const auto published = store.getVersion();

    // 0.3 of a step and 0.3 of a row both lie inside the half-unit dead zone, and the second event
    // returns to the press. Neither may publish or push an undo step.
    dragBy (a, roll.getContext().getGridStepBeats() * 0.3, 0.3);
    dragBy (a, 0.0, 0.0);

    EXPECT_EQ (store.getNumUndoStates(), undoStates);
    EXPECT_EQ (store.getVersion(), published);
}

TEST_F (PianoRollDragFixture, MovedNoteKeepsItsMicroUntilItChangesSemitone)
{
    const int a = addNote (70, 1.0);
    NoteEdits::setNoteMicro (store, a, 0.3);

    // A move in time alone leaves the micro as it was.
    dragBy (a, 1.0, 0.0);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->micro, 0.3);

    // Same drag, now one row up. With pitch snapping on, a change of semitone lands on the plain
    // pitch, so the micro of 0.3 is dropped and not carried along.
    dragBy (a, 1.0, 1.0);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 71);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->micro, 0.0);
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().noteMove.movedBySemitone);
}

TEST_F (PianoRollDragFixture, FineMoveCarriesMicroIntoTheNextSemitone)
{
    // With snapping off the dead zone no longer holds the pitch. The result is split at the
    // nearest semitone into a whole pitch and a micro, so 70.7 is stored as 71 and -0.3.
    roll.getSnapping().setPitchSnapEnabled (false);

    // 0.7 semitone up: one semitone and -0.3
    const int a = addNote (70, 1.0);
    dragBy (a, 0.0, 0.7);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 71);
    EXPECT_NEAR (NoteEdits::findNote (store, a)->micro, -0.3, 1.0e-6);
    roll.getPointerRouter().getNoteDrags().clearNoteDragState();

    // A micro of 0.4 moved 0.3 up carries: one semitone up, -0.3
    armed = false;
    const int b = addNote (60, 6.0);
    NoteEdits::setNoteMicro (store, b, 0.4);
    // The micro held at the press counts as part of the start: 60 + 0.4 + 0.3 is 60.7, which is
    // nearer to 61.
    dragBy (b, 0.0, 0.3);
    EXPECT_EQ (NoteEdits::findNote (store, b)->pitch, 61);
    EXPECT_NEAR (NoteEdits::findNote (store, b)->micro, -0.3, 1.0e-6);
}

TEST_F (PianoRollDragFixture, ClickStaysPendingWithinThreePixels)
{
    const int a = addNote (70, 1.0);
    const auto p = pointOn (a);
    roll.getPointerRouter().getNoteDrags().armNoteMove (a, p.x, p.y, false);

    // Three pixels on both axes is about 4.24 px in a straight line and must still count as a
    // click, so the limit cannot be applied to the straight-line distance.
    testsupport::treeMouseDrag (roll, dragEvent (roll, p, p.translated (3.0f, -3.0f)));
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().noteMove.clickPending);

    // Four pixels on one axis are enough to turn the click into a drag.
    testsupport::treeMouseDrag (roll, dragEvent (roll, p, p.translated (0.0f, 4.0f)));
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().noteDrags().noteMove.clickPending);
    EXPECT_GE (roll.getPointerRouter().inspectRecords().press().maxDragDistance, 4.0f);
}

TEST_F (PianoRollDragFixture, DuplicateDragCopiesOnceAndPushesOneUndoStep)
{
    const int a = addNote (70, 1.0);
    const int b = addNote (72, 2.0);
    roll.getSelection().setNoteIds ({ a, b });
    roll.getSelection().setPrimaryId (a);
    const int undoStates = store.getNumUndoStates();

    const auto p = pointOn (a);
    // The last argument asks for a copy drag. Arming alone copies nothing; that waits until the
    // pointer has gone far enough.
    roll.getPointerRouter().getNoteDrags().armNoteMove (a, p.x, p.y, true);

    // Below 5 px nothing is copied
    testsupport::treeMouseDrag (roll, dragEvent (roll, p, p.translated (4.0f, 0.0f)));
    EXPECT_EQ (NoteEdits::noteCount (store), 2);
    EXPECT_EQ (store.getNumUndoStates(), undoStates);

    // Two beats are 125 px here, well past the distance at which the copies are made.
    const float twoBeats = 2.0f * roll.getViewport().getPixelsPerBeat();
    testsupport::treeMouseDrag (roll, dragEvent (roll, p, p.translated (twoBeats, 0.0f)));
    testsupport::treeMouseDrag (roll, dragEvent (roll, p, p.translated (twoBeats, -roll.getViewport().getRowHeight())));

    // Two events passed the threshold, but only the first may copy: two sources and two copies
    // make 4, where copying again would give 6.
    EXPECT_EQ (NoteEdits::noteCount (store), 4);
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().noteMove.duplicateDone);

    // The sources stay; the copies move and are the selection
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->start, 1.0);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 70);
    EXPECT_EQ (roll.getSelection().getNoteIds().count (a), 0u);
    // Once the copies exist, the drag record names the copy of the pressed note. It ends two beats
    // right and one row up from its source: 1.0 + 2 is 3.0 and 70 + 1 is 71.
    const auto copy = NoteEdits::findNote (store, roll.getPointerRouter().inspectRecords().noteDrags().noteMove.noteId);
    ASSERT_TRUE (copy.has_value());
    EXPECT_DOUBLE_EQ (copy->start, 3.0);
    EXPECT_EQ (copy->pitch, 71);

    // One undo takes away both copies, as copying and moving share a single step.
    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 2);
}

//==============================================================================
TEST_F (PianoRollDragFixture, EraseStrokeWalksThePathAndTakesOneUndoStep)
{
    // Two notes lie in the row of the stroke. The third lies within the same stretch of time but
    // ten rows lower, so it must survive.
    const int a = addNote (70, 2.0);
    const int b = addNote (70, 5.0);
    const int keep = addNote (60, 3.0);
    const int undoStates = store.getNumUndoStates();

    const float y = roll.getViewport().pitchToY (70) + roll.getViewport().getRowHeight() * 0.5f;
    bool undoTaken = false;
    // The first point, at beat 0.5, touches no note and the second is already at 7.0, past both.
    // Only following the line between them finds the notes at 2 and 5. The flag is passed to both
    // calls, so the stroke pushes one undo step however many notes it removes.
    roll.getPointerRouter().getNoteDrags().eraseAlong (roll.getViewport().beatToX (0.5), y, undoTaken);
    EXPECT_TRUE (roll.getPointerRouter().getNoteDrags().eraseAlong (roll.getViewport().beatToX (7.0), y, undoTaken));

    EXPECT_FALSE (NoteEdits::hasNote (store, a));
    EXPECT_FALSE (NoteEdits::hasNote (store, b));
    EXPECT_TRUE (NoteEdits::hasNote (store, keep));
    EXPECT_TRUE (undoTaken);
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);
}

TEST_F (PianoRollDragFixture, EraseCatchesANarrowNoteBesideThePath)
{
    const int narrow = addNote (70, 2.0, 0.08); // 5 px wide
    bool undoTaken = false;
    // Three pixels beyond the note's right edge, where a test against its exact width would miss
    // it.
    const float x = roll.getViewport().beatToX (2.0 + 0.08) + 3.0f;
    EXPECT_TRUE (
        roll.getPointerRouter().getNoteDrags().eraseAt (x, roll.getViewport().pitchToY (70) + 5.0f, undoTaken));
    EXPECT_FALSE (NoteEdits::hasNote (store, narrow));
}

//==============================================================================
TEST_F (PianoRollDragFixture, PointDragStopsAtTheBendRangeWithAHint)
{
    const int id = addNote (60, 1.0, 2.0);
    // A point's first value is its place as a fraction of the note's length, its second the bend
    // in semitones. Here 0.5 of a two-beat note is one beat after its start.
    NoteEdits::setPitchPoints (store, id, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.0), CurvePoint (1.0, 0.0) });
    roll.getSelection().setPrimaryId (id);
    roll.getViewMoves().setView (0.0f, 0.0f, 4.0f, 42.0f); // small rows: 60 semitones fit in the drag

    const auto n = *NoteEdits::findNote (store, id);
    // The whole-pixel position is used both for arming and as the press of the drag event, so
    // rounding adds no offset to the drag.
    const int px = juce::roundToInt (roll.getViewport().beatToX (n.start + 1.0));
    const int py = juce::roundToInt (roll.getViewport().pitchToY (60));
    roll.getPointerRouter().getNoteDrags().armPointDrag (1, px, py, false);

    // Sixty rows ask for a bend of 60 semitones, more than the 48 at which the point must stop.
    const float up = 60.0f * roll.getViewport().getRowHeight();
    testsupport::treeMouseDrag (roll, dragEvent (roll, { (float) px, (float) py }, { (float) px, (float) py - up }));

    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, id)->pitchPoints[1].value, 48.0);
    // Only the two ends of the hint are checked; the text between them is left open.
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().hintText().startsWith ("Max bend reached: +/-48 st from "));
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().hintText().endsWith (
        " - drag the note's body to move the whole note"));
}

TEST_F (PianoRollDragFixture, MiddlePointStopsShortOfItsNeighbourUnlessAltIsHeld)
{
    const int id = addNote (60, 1.0, 2.0);
    // The second point sits at 0.25 of two beats, half a beat into the note, with a bend of 1. It
    // is therefore pressed at the height of pitch 61.
    NoteEdits::setPitchPoints (
        store, id, { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 0.0) });
    roll.getSelection().setPrimaryId (id);

    const auto n = *NoteEdits::findNote (store, id);
    const int px = juce::roundToInt (roll.getViewport().beatToX (n.start + 0.5));
    const int py = juce::roundToInt (roll.getViewport().pitchToY (61));
    roll.getPointerRouter().getNoteDrags().armPointDrag (1, px, py, false);

    const juce::Point<float> down ((float) px, (float) py);
    // 1.5 beats into the note is 0.75 of its length, beyond the next point at 0.5.
    const float past = roll.getViewport().beatToX (n.start + 1.5);
    testsupport::treeMouseDrag (roll, dragEvent (roll, down, { past, (float) py }));
    // Without Alt the point stops 0.0001 before its neighbour and keeps its index, so the points
    // stay in order and no two share a place.
    EXPECT_NEAR (NoteEdits::findNote (store, id)->pitchPoints[1].t, 0.4999, 1.0e-9);
    EXPECT_EQ (roll.getPointerRouter().getGestureQueries().pointDragIndex(), 1);

    // The pointer stays where it was and only Alt is added. The point now passes its neighbour,
    // and the drag must follow it to its new index 2, or later events would move the wrong point.
    testsupport::treeMouseDrag (roll, dragEvent (roll, down, { past, (float) py }, juce::ModifierKeys::altModifier));
    EXPECT_EQ (roll.getPointerRouter().getGestureQueries().pointDragIndex(), 2);
}

TEST (PianoRollDragMath, WarpedIndexAndHandleLimit)
{
    // Between two marks the index grows evenly: beat 4 is halfway from 2 to 6, so it gives 1.5.
    // Outside the marks it runs on by one per beat: 8 is two beats past the last mark, at index 2,
    // and gives 4.
    const std::vector<int> marks { 0, 2, 6 };
    const std::pair<double, double> cases[] = { { -1.0, -1.0 }, { 0.0, 0.0 }, { 1.0, 0.5 },
                                                { 4.0, 1.5 },   { 6.0, 2.0 }, { 8.0, 4.0 } };
    for (const auto& [beat, expected] : cases)
        EXPECT_DOUBLE_EQ (RollNoteDrags::warpedIndex (marks, beat), expected) << beat;

    // The handle's x is cut from -0.5 to -0.25, and y shrinks by the same half from 2 to 1, so the
    // handle keeps its direction.
    double x = -0.5, y = 2.0;
    RollNoteDrags::limitHandle (x, y, 0.25);
    EXPECT_DOUBLE_EQ (x, -0.25);
    EXPECT_DOUBLE_EQ (y, 1.0);
}

TEST_F (PianoRollDragFixture, LaneRefreshIsThrottledTo16Ms)
{
    // The throttle is the press state's own: a state of the test's stands for the router's
    RollGesture lanes;
    // The first call is due at once, as nothing has been applied before it.
    EXPECT_TRUE (lanes.isLaneApplyDue (1000, false));
    // Exactly 16 ms is still too early, 17 ms is due. The refused call does not restart the wait:
    // 1017 is accepted only 1 ms after the refusal at 1016.
    EXPECT_FALSE (lanes.isLaneApplyDue (1016, false));
    EXPECT_TRUE (lanes.isLaneApplyDue (1017, false));
    // The wait now counts from 1017, and the limit is the same with the second argument set.
    EXPECT_FALSE (lanes.isLaneApplyDue (1033, true));
    EXPECT_TRUE (lanes.isLaneApplyDue (1034, true));
}

TEST_F (PianoRollDragFixture, GroupPointMoveIsOneUndoStepAndOnePublishPerEvent)
{
    const int a = addNote (72, 1.0, 2.0);
    const int b = addNote (76, 4.0, 2.0);
    for (const int id : { a, b })
        NoteEdits::setPitchPoints (store, id, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.0), CurvePoint (1.0, 0.0) });

    roll.getSelection().setPrimaryId (a);
    roll.getToolState().currentTool = RollTool::point;
    // Pairs of note id and point index: the middle point of the first note, and the middle and
    // last points of the second.
    roll.getSelection().setPoints ({ { a, 1 }, { b, 1 }, { b, 2 } });
    const int undoStates = store.getNumUndoStates();

    // The middle point of the first note: 1.0 + 0.5 * 2.0 is beat 2, and its bend of 0 puts it at
    // pitch 72.
    const int px = juce::roundToInt (roll.getViewport().beatToX (2.0));
    const int py = juce::roundToInt (roll.getViewport().pitchToY (72));
    roll.getPointerRouter().getNoteDrags().armPointDrag (1, px, py, true);
    const juce::Point<float> down ((float) px, (float) py);

    // A drag that stays on the point changes nothing
    testsupport::treeMouseDrag (roll, dragEvent (roll, down, down.translated (1.0f, 0.0f)));
    EXPECT_EQ (store.getNumUndoStates(), undoStates);

    // Set by hand to stand for a note that is already sounding, so the end of the test can tell
    // whether the drag replaced it.
    roll.getPointerRouter().getPreviews().auditionNote = 72;
    const auto published = store.getVersion();
    const float up = 2.0f * roll.getViewport().getRowHeight();
    testsupport::treeMouseDrag (roll, dragEvent (roll, down, down.translated (0.0f, -up)));
    EXPECT_EQ (store.getVersion(), published + 1);
    // One pixel more is 2.05 rows, which still rounds to 2 semitones. The values stay as they are
    // and no second undo step appears.
    testsupport::treeMouseDrag (roll, dragEvent (roll, down, down.translated (0.0f, -up - 1.0f)));

    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->pitchPoints[1].value, 2.0);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, b)->pitchPoints[1].value, 2.0);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, b)->pitchPoints[2].value, 2.0);
    // The first point of the second note was not selected, so it stays at 0 while the two others
    // rise.
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, b)->pitchPoints[0].value, 0.0);

    // The sounding note stays the one that was started (its note-off must reach it)
    EXPECT_EQ (roll.getPointerRouter().getPreviews().auditionNote, 72);
}

TEST_F (PianoRollDragFixture, EachEraseDragStartsAtItsPressAndTakesItsOwnUndoStep)
{
    const int a = addNote (70, 2.0);
    const int b = addNote (74, 2.0);
    const int undoStates = store.getNumUndoStates();

    // Runs a full erase stroke along one row, from beat 1 to beat 4, with a press time chosen by
    // the caller.
    const auto strokeOver = [this] (int pitch, juce::Time pressTime)
    {
        const float y = roll.getViewport().pitchToY (pitch) + roll.getViewport().getRowHeight() * 0.5f;
        const juce::Point<float> down (roll.getViewport().beatToX (1.0), y), to (roll.getViewport().beatToX (4.0), y);
        // The events of a stroke share the press position and press time; only the pointer, the
        // buttons and the dragged flag differ.
        const auto eventAt = [&] (juce::Point<float> p, int buttons, bool dragged)
        {
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (buttons),
                                     0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, pressTime, down, pressTime, 1,
                                     dragged);
        };
        // A right press on empty canvas starts the erase stroke; the release ends it
        auto& canvas = static_cast<juce::Component&> (roll);
        canvas.mouseDown (eventAt (down, juce::ModifierKeys::rightButtonModifier, false));
        // Inside the lambda a failed ASSERT leaves only the lambda; the test itself goes on.
        ASSERT_TRUE (roll.getPointerRouter().inspectRecords().erase().strokeActive);
        canvas.mouseDrag (eventAt (to, juce::ModifierKeys::rightButtonModifier, true));
        // The release carries no buttons and must end the stroke, or the next one would continue
        // it.
        canvas.mouseUp (eventAt (to, 0, true));
        EXPECT_FALSE (roll.getPointerRouter().inspectRecords().erase().strokeActive);
    };

    // The pointer jumps past the note in one event: the path from the press still crosses it
    strokeOver (70, juce::Time (1000));
    EXPECT_FALSE (NoteEdits::hasNote (store, a));
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);

    // The second stroke has its own press, in another row. If the first stroke's undo flag were
    // still set, this erase would push no step of its own and the count would stay one short.
    strokeOver (74, juce::Time (2000));
    EXPECT_FALSE (NoteEdits::hasNote (store, b));
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 2);
}

TEST_F (PianoRollDragFixture, LeavingFineModeTakesTheFractionBack)
{
    // Ctrl puts the fraction on the pitch curve; without Ctrl it comes off again
    const int a = addNote (70, 1.0);
    dragBy (a, 0.0, 0.3, juce::ModifierKeys::ctrlModifier);
    ASSERT_FALSE (NoteEdits::findNote (store, a)->pitchPoints.empty());
    EXPECT_NEAR (NoteEdits::findNote (store, a)->pitchPoints.front().value, 0.3, 1.0e-6);

    // The same pointer position without Ctrl: 0.3 of a row is now inside the dead zone, so the
    // pitch stays 70 and the curve must read 0 again. Leftover points are accepted as long as
    // their values are 0.
    dragBy (a, 0.0, 0.3);
    EXPECT_EQ (NoteEdits::findNote (store, a)->pitch, 70);
    // Holds a copy for the loop, since the note returned by findNote is a temporary that would be
    // gone before its points were walked.
    const auto backAgain = *NoteEdits::findNote (store, a);
    for (const auto& p : backAgain.pitchPoints)
        EXPECT_NEAR (p.value, 0.0, 1.0e-9);
    roll.getPointerRouter().getNoteDrags().clearNoteDragState();

    // A fine micro offset goes back to the press value when pitch snapping comes back on mid-drag
    armed = false;
    const int b = addNote (66, 5.0);
    roll.getSnapping().setPitchSnapEnabled (false);
    dragBy (b, 0.0, 0.3);
    EXPECT_NEAR (NoteEdits::findNote (store, b)->micro, 0.3, 1.0e-6);

    // The drag state is not cleared here, so this is still the same drag at the same position. The
    // 0.3 must go because the mode changed, not because the pointer moved back.
    roll.getSnapping().setPitchSnapEnabled (true);
    dragBy (b, 0.0, 0.3);
    EXPECT_EQ (NoteEdits::findNote (store, b)->pitch, 66);
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, b)->micro, 0.0);
}

TEST_F (PianoRollDragFixture, CtrlOrAltMiddleDragZoomKeepsTheBeatUnderThePress)
{
    for (const int modifier : { juce::ModifierKeys::altModifier, juce::ModifierKeys::ctrlModifier })
    {
        SCOPED_TRACE (modifier);
        // Each pass starts from the same view, because the pass before it left the zoom changed.
        roll.getViewMoves().setView (0.0f, 40.0f, 2.0f, 5.12f);
        const juce::Point<float> down (roll.getViewport().beatToX (6.0), 300.0f);
        const float zoomBefore = roll.getViewport().getZoomX();
        const auto now = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (modifier); // a new press

        // A middle press on empty canvas takes the view in hand
        testsupport::treeMouseDown (
            roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), down,
                                    juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier | modifier), 0.0f,
                                    0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, down, now, 1, false));
        EXPECT_EQ (roll.getViewport().getZoomX(), zoomBefore) << "the press alone zooms nothing";

        testsupport::treeMouseDrag (
            roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), down.translated (60.0f, 0.0f),
                                    juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier | modifier), 0.0f,
                                    0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, down, now, 1, true));

        EXPECT_GT (roll.getViewport().getZoomX(), zoomBefore);
        // Zooming alone would shift the content sideways, so the scroll has to change with it to
        // keep beat 6 under the pressed x.
        EXPECT_NEAR (roll.getViewport().xToBeat (down.x), 6.0, 1.0e-3);
        testsupport::treeMouseUp (roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), down,
                                                          juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll,
                                                          &roll, now, down, now, 1, true));
    }
}

TEST_F (PianoRollDragFixture, AZoomDragShowsTheCursorOfItsAxisWhichStaysWhileThePointerRestsNearIt)
{
    // Held by reference, so the last check reads the present state of the cursors and not a copy
    // from the start.
    const auto& cursors = roll.getPainters().getCursors();
    roll.getViewMoves().setView (0.0f, 40.0f, 2.0f, 5.12f);
    const juce::Point<float> down (roll.getViewport().beatToX (6.0), 300.0f);
    const auto now = juce::Time::getCurrentTime();
    const auto event = [this, now, down] (juce::Point<float> at, int buttons, bool dragged)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (buttons),
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, down, now, 1, dragged);
    };
    const int zoomButtons = juce::ModifierKeys::middleButtonModifier | juce::ModifierKeys::ctrlModifier;

    testsupport::treeMouseDown (roll, event (down, zoomButtons, false));

    // Mostly across: the width cursor; then mostly up and down: the height cursor
    const auto across = down.translated (40.0f, 6.0f);
    testsupport::treeMouseDrag (roll, event (across, zoomButtons, true));
    EXPECT_TRUE (roll.getMouseCursor() == cursors.widthResizeCursor);

    // From the press this point is 44 px across and 24 px up, still mostly sideways. The height
    // cursor is expected because the axis follows the latest movement, 4 px across and 30 px up.
    const auto upwards = across.translated (4.0f, -30.0f);
    testsupport::treeMouseDrag (roll, event (upwards, zoomButtons, true));
    EXPECT_TRUE (roll.getMouseCursor() == cursors.heightResizeCursor);
    testsupport::treeMouseUp (roll, event (upwards, 0, true));

    // A move of less than 4 px keeps it; a move further away lets the canvas choose again
    testsupport::treeMouseMove (roll, event (upwards.translated (2.0f, 2.0f), 0, false));
    EXPECT_TRUE (roll.getMouseCursor() == cursors.heightResizeCursor);

    // 40 px down from the release point is well beyond the 4 px within which the cursor is held.
    testsupport::treeMouseMove (roll, event (upwards.translated (0.0f, 40.0f), 0, false));
    EXPECT_FALSE (roll.getMouseCursor() == cursors.heightResizeCursor);
    EXPECT_EQ (cursors.getCursorFlashUntil(), 0u);
}

TEST_F (PianoRollDragFixture, PlainMiddleDragScrollsTheViewWithTheHandAndGivesWayPastTheEnd)
{
    int presses = 0;
    // Presses with the plain middle button, visits the points of the path in turn and releases at
    // the last one. The path must not be empty, as the release reads its last element.
    const auto middleDrag = [this, &presses] (juce::Point<float> down, std::initializer_list<juce::Point<float>> path)
    {
        // The counter gives the presses of this test different offsets in time.
        const auto now = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (++presses);

        // A middle press on empty canvas takes the view in hand
        testsupport::treeMouseDown (
            roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), down,
                                    juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier), 0.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &roll, &roll, now, down, now, 1, false));

        for (const auto p : path)
            testsupport::treeMouseDrag (
                roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                        juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier), 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &roll, &roll, now, down, now, 1, true));

        testsupport::treeMouseUp (roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                                          *(path.end() - 1), juce::ModifierKeys(), 0.0f, 0.0f, 0.0f,
                                                          0.0f, 0.0f, &roll, &roll, now, down, now, 1, true));
    };

    // Inside the timeline the content under the press follows the pointer; the zoom stays
    roll.getViewMoves().setView (8.0f, 40.0f, 2.0f, 5.12f);
    const float zoom = roll.getViewport().getZoomX(), rowHeight = roll.getViewport().getRowHeight();
    const juce::Point<float> down (roll.getViewport().beatToX (12.0), 300.0f);
    const double beatUnder = roll.getViewport().xToBeat (down.x);
    // The last point counts from the press, not from the point before it: 62.5 px left in all. The
    // beat pressed must now lie 62.5 px further left, and two rows of pull downwards bring the top
    // row from 40 to 38.
    middleDrag (down, { down.translated (-30.0f, 0.0f), down.translated (-62.5f, 2.0f * rowHeight) });
    EXPECT_FLOAT_EQ (roll.getViewport().getZoomX(), zoom);
    EXPECT_NEAR (roll.getViewport().xToBeat (down.x - 62.5f), beatUnder, 1.0e-3);
    EXPECT_NEAR (roll.getViewport().getScrollRow(), 38.0f, 1.0e-3);

    // Past the end of the timeline the view moves a quarter of the pointer's way
    const float limit = roll.getViewMoves().getMaxHorizontalScroll();
    roll.getViewMoves().setView (limit, 40.0f, 2.0f, 5.12f);
    const float ppb = roll.getViewport().getPixelsPerBeat();
    // Eight beats of pull at a quarter of the way move the view 2 beats past its limit. The press
    // point was worked out for the earlier view, but only its screen position matters here.
    middleDrag (down, { down.translated (-8.0f * ppb, 0.0f) });
    EXPECT_NEAR (roll.getViewport().getScrollBeat(), limit + 2.0f, 1.0e-3);
    // Scrolling must leave nothing to undo, as it does not edit the notes.
    EXPECT_FALSE (store.canUndo());

    // A position that is not a number leaves the view where it was
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float beat = roll.getViewport().getScrollBeat(), row = roll.getViewport().getScrollRow();
    // One point has both coordinates invalid, the other only x, so a single bad coordinate is
    // covered too.
    middleDrag (down, { { nan, nan }, { nan, 300.0f } });
    // NaN equals nothing, so this check also fails if the bad position has reached the scroll
    // value itself.
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollBeat(), beat);
    EXPECT_FLOAT_EQ (roll.getViewport().getScrollRow(), row);
}

TEST_F (PianoRollDragFixture, LastPointDraggedPastTheEndLengthensTheNote)
{
    // The note spans beats 1 to 3, so its middle point lies at beat 2 and its last point at beat
    // 3.
    const int id = addNote (72, 1.0, 2.0);
    NoteEdits::setPitchPoints (store, id, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) });
    roll.getSelection().setPrimaryId (id);

    const int px = juce::roundToInt (roll.getViewport().beatToX (3.0));
    const int py = juce::roundToInt (roll.getViewport().pitchToY (72));
    // Index 2 is the last point. Pulling it from beat 3 to beat 5 makes the note 4 beats long,
    // with its start unchanged.
    roll.getPointerRouter().getNoteDrags().armPointDrag (2, px, py, false);
    testsupport::treeMouseDrag (
        roll, dragEvent (roll, { (float) px, (float) py }, { roll.getViewport().beatToX (5.0), (float) py }));

    const auto n = *NoteEdits::findNote (store, id);
    EXPECT_DOUBLE_EQ (n.start, 1.0);
    EXPECT_NEAR (n.length, 4.0, 1.0e-9);
    ASSERT_EQ (n.pitchPoints.size(), 3u);
    // Places are fractions of the length, so the middle one must drop from 0.5 to 0.25 when the
    // length doubles: 1 + 0.25 * 4 is still beat 2.
    EXPECT_NEAR (n.start + n.pitchPoints[1].t * n.length, 2.0, 1.0e-9); // the middle point keeps its beat
    // The dragged point stays the end of the note, at fraction 1, and does not run past it.
    EXPECT_DOUBLE_EQ (n.pitchPoints[2].t, 1.0);
}

TEST_F (PianoRollDragFixture, SegmentMoveShiftsBothEndsByWholeSemitones)
{
    const int id = addNote (72, 1.0, 2.0);
    NoteEdits::setPitchPoints (
        store, id, { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.75, 1.0), CurvePoint (1.0, 0.0) });
    const int undoStates = store.getNumUndoStates();

    // The middle of the flat stretch between the second and third points, which runs from beat 1.5
    // to 2.5 with a bend of 1, the height of pitch 73.
    const juce::Point<float> down (roll.getViewport().beatToX (2.0), roll.getViewport().pitchToY (73));
    roll.getPointerRouter().getNoteDrags().armSegmentMove (id, 1, down.x, down.y);
    testsupport::treeMouseDrag (
        roll, dragEvent (roll, down, down.translated (0.0f, -0.3f * roll.getViewport().getRowHeight())));
    // 0.3 of a row rounds to no semitone, so no undo step has been taken yet.
    EXPECT_EQ (store.getNumUndoStates(), undoStates);
    testsupport::treeMouseDrag (
        roll, dragEvent (roll, down, down.translated (0.0f, -2.4f * roll.getViewport().getRowHeight())));
    // 2.4 and 2.3 rows both round to 2 semitones from the press, so this event changes nothing.
    // Both ends finish at 1 + 2 = 3, with one undo step for the drag.
    testsupport::treeMouseDrag (
        roll, dragEvent (roll, down, down.translated (0.0f, -2.3f * roll.getViewport().getRowHeight())));

    const auto n = *NoteEdits::findNote (store, id);
    ASSERT_EQ (n.pitchPoints.size(), 4u);
    EXPECT_DOUBLE_EQ (n.pitchPoints[1].value, 3.0);
    EXPECT_DOUBLE_EQ (n.pitchPoints[2].value, 3.0);
    // The outer points do not belong to the moved segment and keep their bend of 0.
    EXPECT_DOUBLE_EQ (n.pitchPoints[0].value, 0.0);
    EXPECT_DOUBLE_EQ (n.pitchPoints[3].value, 0.0);
    EXPECT_DOUBLE_EQ (n.start, 1.0);
    EXPECT_DOUBLE_EQ (n.length, 2.0);
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);
}
