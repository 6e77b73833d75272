/*
 * Checks how one typed value is written to note velocities, CC lane points or note curve points,
 * and how the targets of a double-click are chosen. The write tests run on a real NoteSequence and
 * watch the stored values, the number of undo states and the version, which goes up by one for a
 * write that changes something. A write returns true when at least one target changed; otherwise
 * it returns false and leaves undo and version alone. The target tests use plain lists and need no
 * store.
 */
#include "ui/roll/lanes/LaneTypedValues.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::ui;

using namespace LaneTypedValues;

namespace
{
CurvePoint curvePoint (double t, double value)
{
    CurvePoint p;
    p.t = t;
    p.value = value;
    return p;
}

class LaneTypedValuesTest : public ::testing::Test
{
protected:
    // The three pressure points have distinct values, so a test can tell which of them a write
    // touched. Adding notes or lanes through these helpers creates no undo state, which lets the
    // tests expect exact counts.
    int addNote (double start, int velocity = 100)
    {
        NoteData n;
        n.start = start;
        n.length = 1.0;
        n.velocity = velocity;
        n.releaseVelocity = 64;
        n.pressurePoints = { curvePoint (0.0, 0.1), curvePoint (0.5, 0.2), curvePoint (1.0, 0.3) };
        return store.addNote (n);
    }

    int addLane()
    {
        const int id = store.getCCLanes().addLane (7, "Volume");
        store.getCCLanes().replaceLanePoints (id,
                                              { curvePoint (0.0, 0.2), curvePoint (1.0, 0.4), curvePoint (2.0, 0.6) });
        return id;
    }

    // Reads from a local lane that getLane fills. The index is not checked, so it must name an
    // existing point: 0 to 2 for a lane made by addLane.
    double laneValue (int laneId, int index) const
    {
        CCAutomationLane lane;
        store.getCCLanes().getLane (laneId, lane);
        return lane.points[(size_t) index].value;
    }

    // GoogleTest builds a new fixture for each test, so notes, undo states and version start
    // fresh.
    NoteSequence store;
};
} // namespace

TEST_F (LaneTypedValuesTest, VelocityOnSeveralNotesIsOneUndoStepAndOnePublish)
{
    const int a = addNote (0.0), b = addNote (1.0), c = addNote (2.0), d = addNote (3.0);
    // Read after the notes are added, so the difference below counts the velocity write alone.
    const auto publishes = store.getVersion();

    // Half of 127 is 63.5 and the notes are expected to hold 64, so the value is rounded, not cut
    // off.
    EXPECT_TRUE (writeVelocities (store, { a, b, c }, 0.5, false));
    EXPECT_EQ (store.getVersion(), publishes + 1);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    for (const int id : { a, b, c })
        EXPECT_EQ (NoteEdits::findNote (store, id)->velocity, 64);

    EXPECT_EQ (NoteEdits::findNote (store, d)->velocity, 100);

    // A single undo must bring back all three notes, which proves the write was grouped and not
    // done note by note.
    store.undo();

    for (const int id : { a, b, c })
        EXPECT_EQ (NoteEdits::findNote (store, id)->velocity, 100);
}

// In MIDI a note-on with velocity 0 acts as a note-off, so note-on velocity stops at 1. Release
// velocity has no such meaning and may reach 0. The last argument picks which of the two is
// written.
TEST_F (LaneTypedValuesTest, ZeroVelocityIsOneForNoteOnAndZeroForRelease)
{
    const int a = addNote (0.0);
    EXPECT_TRUE (writeVelocities (store, { a }, 0.0, false));
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 1);
    EXPECT_TRUE (writeVelocities (store, { a }, 0.0, true));
    EXPECT_EQ (NoteEdits::findNote (store, a)->releaseVelocity, 0);
    EXPECT_EQ (NoteEdits::findNote (store, a)->velocity, 1);
}

TEST_F (LaneTypedValuesTest, NothingToChangeLeavesNoUndoStep)
{
    const int a = addNote (0.0, 64);
    const int laneId = addLane();
    const auto publishes = store.getVersion();

    // The note already holds 64, which is what 0.5 becomes, and 999 is no note's id, so neither
    // target gives a change.
    EXPECT_FALSE (writeVelocities (store, { a, 999 }, 0.5, false));
    EXPECT_FALSE (writeVelocities (store, { 999 }, 0.5, false));
    // Point 0 already has the value 0.2. The calls below fail for other reasons: an index past the
    // three points, or an unknown lane or note id.
    EXPECT_FALSE (writeLanePoints (store, laneId, { 0 }, 0.2));
    EXPECT_FALSE (writeLanePoints (store, laneId, { 7 }, 0.9));
    EXPECT_FALSE (writeLanePoints (store, 999, { 0 }, 0.9));
    EXPECT_FALSE (writeNoteCurvePoints (store, a, NoteCurve::pressure, { 5 }, 0.9));
    EXPECT_FALSE (writeNoteCurvePoints (store, 999, NoteCurve::pressure, { 0 }, 0.9));
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_EQ (store.getVersion(), publishes);
}

TEST_F (LaneTypedValuesTest, LanePointsTakeOneValueInOneStep)
{
    const int laneId = addLane();
    const auto before = store.getCCLanes().copyLanes();

    // A stale index is skipped; the valid ones change
    EXPECT_TRUE (writeLanePoints (store, laneId, { 0, 2, 9 }, 0.9));
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_DOUBLE_EQ (laneValue (laneId, 0), 0.9);
    EXPECT_DOUBLE_EQ (laneValue (laneId, 1), 0.4);
    EXPECT_DOUBLE_EQ (laneValue (laneId, 2), 0.9);

    CCAutomationLane lane;
    store.getCCLanes().getLane (laneId, lane);
    // The write sets values and leaves the time of a point where it was.
    EXPECT_DOUBLE_EQ (lane.points[2].t, 2.0);

    store.undo();
    // Comparing the full copies shows that undo restores the lanes as a whole, not just the values
    // checked above.
    EXPECT_EQ (store.getCCLanes().copyLanes(), before);
}

// A finite value out of range is clamped, so 4.0 becomes 1.0. Infinity is refused along with NaN,
// not clamped to 1.0.
TEST_F (LaneTypedValuesTest, LaneValuesClampAndRefuseNonFiniteNumbers)
{
    const int laneId = addLane();
    EXPECT_TRUE (writeLanePoints (store, laneId, { 1 }, 4.0));
    EXPECT_DOUBLE_EQ (laneValue (laneId, 1), 1.0);

    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        EXPECT_FALSE (writeLanePoints (store, laneId, { 0 }, bad));
        EXPECT_FALSE (writeVelocities (store, { 1 }, bad, false));
        EXPECT_FALSE (writeNoteCurvePoints (store, 1, NoteCurve::slide, { 0 }, bad));
    }

    EXPECT_DOUBLE_EQ (laneValue (laneId, 0), 0.2);
    // The one undo state comes from the clamped write; the refused writes added none.
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (LaneTypedValuesTest, NoteCurvePointsTakeOneValueAndMarkTheCurveEdited)
{
    const int a = addNote (0.0);
    const auto publishes = store.getVersion();

    EXPECT_TRUE (writeNoteCurvePoints (store, a, NoteCurve::pressure, { 0, 2 }, 0.75));
    EXPECT_EQ (store.getVersion(), publishes + 1);
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // This is a copy of the note, so it doesn't follow the undo below; the note is looked up again
    // there.
    const auto note = *NoteEdits::findNote (store, a);
    EXPECT_DOUBLE_EQ (note.pressurePoints[0].value, 0.75);
    EXPECT_DOUBLE_EQ (note.pressurePoints[1].value, 0.2);
    EXPECT_DOUBLE_EQ (note.pressurePoints[2].value, 0.75);
    EXPECT_TRUE (note.pressureEdited);

    store.undo();
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->pressurePoints[0].value, 0.1);
}

// The result is the position in the candidate list, or -1 when nothing is near enough. A later
// candidate has to be strictly nearer to replace an earlier one, so list order settles ties.
TEST (LaneTypedTargetsTest, NearestPointWithinTenPixelsEarliestOnTies)
{
    const std::vector<PointCandidate> points { { 100.0f, 50.0f, 1, 0 },
                                               { 120.0f, 50.0f, 1, 1 },
                                               { 110.0f, 50.0f, 2, 0 },
                                               { 110.0f, 50.0f, 3, 0 } };

    // Entry 0 is 1 px away and entry 2 is 9 px away; both are within reach and the nearer one
    // wins.
    EXPECT_EQ (findNearestPoint (points, 101.0f, 50.0f), 0);
    EXPECT_EQ (findNearestPoint (points, 110.0f, 52.0f), 2); // same distance as entry 3: the first wins
    EXPECT_EQ (findNearestPoint (points, 115.0f, 50.0f), 1); // 5 px from 1 and from 2/3: 1 comes first
    EXPECT_EQ (findNearestPoint (points, 100.0f, 60.0f), -1); // exactly 10 px is too far
    // At 9.5 px the point is still found, so the limit lies just below 10.
    EXPECT_EQ (findNearestPoint (points, 100.0f, 59.5f), 0);
    EXPECT_EQ (findNearestPoint ({}, 0.0f, 0.0f), -1);
}

TEST (LaneTypedTargetsTest, PointTargets)
{
    // Inside the owner's selection: every selected point; elsewhere the found point alone
    EXPECT_EQ (pickPointTargets (5, 2, 5, { 1, 2, 4 }), (std::vector<int> { 1, 2, 4 }));
    // Point 3 belongs to the owner of the selection but isn't selected, so it is edited alone.
    EXPECT_EQ (pickPointTargets (5, 3, 5, { 1, 2, 4 }), (std::vector<int> { 3 }));
    // Index 2 is in the list, but that selection belongs to owner 5 and not 6, so the match
    // doesn't count.
    EXPECT_EQ (pickPointTargets (6, 2, 5, { 1, 2, 4 }), (std::vector<int> { 2 }));
    EXPECT_EQ (pickPointTargets (5, 0, -1, {}), (std::vector<int> { 0 }));
}

// The arguments are the double-clicked note, the focused note and the selected ids. The whole
// selection is used when it holds several notes and the clicked note is selected or focused.
TEST (LaneTypedTargetsTest, VelocityTargets)
{
    // One note selected (or none): the double-clicked note alone, even when it is the selected one
    EXPECT_EQ (pickVelocityTargets (4, -1, { 4 }), (std::vector<int> { 4 }));
    EXPECT_EQ (pickVelocityTargets (4, -1, {}), (std::vector<int> { 4 }));

    // Three selected and the double-click on one of them: all three
    EXPECT_EQ (pickVelocityTargets (4, -1, { 2, 4, 7 }), (std::vector<int> { 2, 4, 7 }));

    // The focused note counts as a candidate; an unselected, unfocused note stays alone
    EXPECT_EQ (pickVelocityTargets (9, 9, { 2, 4 }), (std::vector<int> { 2, 4 }));
    // Note 9 is neither selected nor focused, so it is edited alone. In the case above it was
    // focused, and the result was the selection 2 and 4 without 9 being added.
    EXPECT_EQ (pickVelocityTargets (9, 1, { 2, 4 }), (std::vector<int> { 9 }));
}
