#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <array>
#include <cmath>
#include <limits>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace pianorollresizeblocktest
{
namespace
{
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

// Unlike a real event, the press time is simply the current time again. The dragged flag follows
// from the two positions, so a drag that returns to the press point reports no movement. No button
// is added here: mods has to name it.
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> down, juce::Point<float> pos, int mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now, 1, down != pos);
}

/** A processor stand-in with a chosen MPE bend range; it keeps the solo count the roll reports. */
struct BendRangeHost : StubRollHost
{
    // Semitones each way. It limits how far a kept curve may be bent and scales the preview's
    // pitch wheel, so tests set it before they attach the host.
    int bendRange = 48;
    // Starts at -1, which no report of zero or more soloed items could be mistaken for.
    int soloCount = -1;
    std::vector<std::array<int, 3>> sent; ///< preview MIDI as it was handed over
    int getMpeBendRange() const override { return bendRange; }
    void setSoloCount (int count) override { soloCount = count; }
    bool pushPreviewMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        sent.push_back ({ status, data1, data2 });
        return true;
    }

    /** The last pitch wheel sent on a channel (1..16), or -1. */
    int lastWheel (int channel) const
    {
        // Searches from the newest message back, so older wheel positions on the channel do not
        // count. The status byte is 0xe0 plus the channel from zero, and the value is 14 bits, low
        // seven first: data 0 and 64 make 64 x 128 = 8192, the centre.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if ((*it)[0] == 0xe0 + channel - 1)
                return (*it)[1] | ((*it)[2] << 7);

        return -1;
    }
};
} // namespace

/** 62.5 px per beat, 20 px rows; gestures run through the roll's own mouse handlers. */
class ResizeBlockFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 5.12f);
        // With the setting off a plain resize keeps the curve's timing and Shift asks for
        // stretching, which the expected curves rely on.
        getAppSettings().setBool ("resizeStretchCurves", false, false);
    }

    void TearDown() override
    {
        // The host is a member of this fixture and is destroyed before the base part that holds
        // the roll, so the roll has to let go of its pointer first.
        roll.setRollHost (nullptr);
        PianoRollFixture::TearDown();
    }

    // Leaves no undo step, which is why tests can add notes after clearing the history and still
    // expect a count of one.
    int add (int pitch, double start, double length, CurvePointList points = {})
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        n.pitchPoints = std::move (points);
        const int id = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    // The set is ordered, so the primary note is the one with the lowest id. An empty set clears
    // both, with -1 for no primary note.
    void select (std::set<int> ids)
    {
        roll.getSelection().setNoteIds (ids);
        roll.getSelection().setPrimaryId (ids.empty() ? -1 : *ids.begin());
    }

    /** A whole pixel inside the note at t of its length, in the middle of its row. */
    juce::Point<float> on (int id, double t) const
    {
        // Looks the note up afresh at each call, so the pixel follows a note that has moved. The
        // id has to exist.
        const auto n = *NoteEdits::findNote (store, id);
        const auto& view = roll.getViewport();
        return { std::round (view.beatToX (n.start + n.length * t)),
                 std::floor (view.pitchToY (n.pitch) + view.getRowHeight() * 0.5f) };
    }

    float xOf (double beat) const { return roll.getViewport().beatToX (beat); }

    void press (juce::Point<float> p, int mods = 0)
    {
        down = p;
        // Press and current position are the same point, so the event does not count as dragged.
        testsupport::treeMouseDown (roll, eventAt (roll, p, p, left | mods));
    }

    void drag (juce::Point<float> to, int mods = 0)
    {
        testsupport::treeMouseDrag (roll, eventAt (roll, down, to, left | mods));
    }
    // A release carries no buttons or modifiers at all, so a gesture cannot learn about Shift from
    // its last event.
    void release (juce::Point<float> at) { testsupport::treeMouseUp (roll, eventAt (roll, down, at, 0)); }

    // A missing note gives a default one instead of failing, so a check after a deletion still has
    // values to read.
    NoteData note (int id) const { return NoteEdits::findNote (store, id).value_or (NoteData()); }

    /** Every note, by id, exactly as stored. */
    std::map<int, NoteData> everything() const
    {
        // Keyed by id, so two snapshots compare equal whatever order the store keeps its notes in.
        std::map<int, NoteData> out;
        for (const auto& n : store.copyNotes())
            out[n.id] = n;
        return out;
    }

    /** One undo step, and it gives back exactly the notes as they were. */
    void expectOneUndoRestores (const std::map<int, NoteData>& before)
    {
        // The count is checked before the undo. Two steps could otherwise hide here, with the
        // first undo already showing the right notes.
        EXPECT_EQ (store.getNumUndoStates(), 1);
        store.undo();
        EXPECT_EQ (everything(), before);
    }

    juce::Point<float> down;
    BendRangeHost host;
};

//==============================================================================
TEST_F (ResizeBlockFixture, EitherEdgeStopsAtTheShortestLengthAsOneUndoStep)
{
    struct Case
    {
        bool fromStart;
        double dragToBeat;
        double start, length;
    };

    // The note spans beats 2 to 4. Pulling its start to 9 stops 1/64 short of the fixed end, and
    // pulling its end to 0.5 stops 1/64 after the fixed start. The other two rows are ordinary
    // moves that the limit must not touch.
    for (const Case c : { Case { true, 9.0, 4.0 - 1.0 / 64.0, 1.0 / 64.0 }, Case { false, 0.5, 2.0, 1.0 / 64.0 },
                          Case { false, 5.0, 2.0, 3.0 }, Case { true, 1.0, 1.0, 3.0 } })
    {
        SCOPED_TRACE (c.fromStart);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        const int id = add (60, 2.0, 2.0);
        // With nothing selected, the edge under the pointer alone decides which note is resized.
        select ({});
        const auto before = everything();
        // One pixel inside the start or two inside the end, close enough to be taken as the edge
        // and not as the body.
        const auto p = c.fromStart ? juce::Point<float> (std::round (xOf (2.0)) + 1.0f, on (id, 0.5).y)
                                   : juce::Point<float> (std::round (xOf (4.0)) - 2.0f, on (id, 0.5).y);

        press (p);
        // Guards the rest of the case: a press that missed the edge would start another gesture,
        // and its results would be misleading.
        ASSERT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().resize.active);
        const auto to = juce::Point<float> (std::round (xOf (c.dragToBeat)), p.y);
        const auto version = store.getVersion();
        drag (to);
        // Start and length change together in one publish, so no reader of the store sees one
        // without the other.
        EXPECT_EQ (store.getVersion() - version, 1u);
        release (to);

        EXPECT_NEAR (note (id).start, c.start, 1e-9);
        EXPECT_NEAR (note (id).length, c.length, 1e-9);
        expectOneUndoRestores (before);
    }
}

TEST_F (ResizeBlockFixture, ShiftAtTheFirstEventDecidesStretchForTheWholeGesture)
{
    struct Case
    {
        int firstMods, laterMods;
        double middleT; ///< where the curve's middle point ends up
        bool endPoint; ///< Keep bends the end: a point at t 1
    };

    // Shift is given to one of the two drags only, and the outcome follows the first. The second
    // row shows that pressing it later does not switch the gesture over.
    for (const Case c : { Case { shift, 0, 0.5, false }, Case { 0, shift, 0.25, true } })
    {
        SCOPED_TRACE (c.firstMods);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        const int id = add (60, 2.0, 2.0, { point (0.0, 0.0), point (0.5, 0.0) });
        select ({});
        const auto before = everything();

        // Right of the curve's last point the press takes the note's end
        press (on (id, 0.8));
        ASSERT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().resize.active);
        // The first drag event settles the mode, not the press, which was sent without modifiers
        // in both rows.
        drag ({ std::round (xOf (5.0)), down.y }, c.firstMods);
        const auto to = juce::Point<float> (std::round (xOf (6.0)), down.y);
        drag (to, c.laterMods);
        release (to);

        const auto n = note (id);
        EXPECT_NEAR (n.length, 4.0, 1e-9);
        ASSERT_GE (n.pitchPoints.size(), 2u);
        // The length doubles from 2 to 4 beats. Stretching leaves the point at t 0.5, whereas
        // keeping leaves it one beat after the start, which is now 1/4 = 0.25.
        EXPECT_NEAR (n.pitchPoints[1].t, c.middleT, 1e-9);
        EXPECT_EQ (n.pitchPoints.size() == 3 && n.pitchPoints.back().t == 1.0, c.endPoint);
        expectOneUndoRestores (before);
    }
}

TEST_F (ResizeBlockFixture, KeepBendsTheEndWithinTheBendRange)
{
    // Set well below the five rows of the drag, so the limit is sure to take effect.
    host.bendRange = 2;
    roll.setRollHost (&host);
    const int id = add (60, 2.0, 2.0, { point (0.0, 0.0), point (0.5, 0.0) });
    // Selected along with the curved note to show that the same drag lengthens a plain note
    // without giving it a curve.
    const int flat = add (64, 2.0, 2.0);
    select ({ id, flat });
    const auto before = everything();

    press (on (id, 0.8));
    // Two beats to the right and five rows up, since y grows downwards.
    const auto to = juce::Point<float> (std::round (xOf (6.0)), down.y - 5.0f * roll.getViewport().getRowHeight());
    drag (to);
    release (to);

    // Five rows up ends the curve at the bend range; the note without a curve only grows
    const auto n = note (id);
    // The bend goes into an added third point at the end, so the two given points keep their place
    // in the list.
    ASSERT_EQ (n.pitchPoints.size(), 3u);
    EXPECT_DOUBLE_EQ (n.pitchPoints.back().t, 1.0);
    EXPECT_DOUBLE_EQ (n.pitchPoints.back().value, 2.0);
    EXPECT_TRUE (note (flat).pitchPoints.empty());
    EXPECT_NEAR (note (flat).length, 4.0, 1e-9);
    expectOneUndoRestores (before);
}

TEST_F (ResizeBlockFixture, ManyNotesResizePublishOncePerEventAndADragBackLeavesNoUndoStep)
{
    // The ends lie at beats 1, 3 and 3.5. The drag takes the middle note's end, and the others
    // follow by the same number of beats.
    const int a = add (60, 0.0, 1.0), b = add (62, 1.0, 2.0), c = add (64, 3.0, 0.5);
    select ({ a, b, c });

    press ({ std::round (xOf (3.0)) - 2.0f, on (b, 0.5).y });
    ASSERT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().resize.active);

    // Out, further out and part of the way back: each event has to write all three notes in a
    // single publish.
    for (const double beat : { 4.0, 5.0, 3.5 })
    {
        const auto version = store.getVersion();
        drag ({ std::round (xOf (beat)), down.y });
        EXPECT_EQ (store.getVersion() - version, 1u);
    }

    // Only the last position counts: beat 3.5 is half a beat past the grabbed end at 3, so each
    // length is its old value plus 0.5.
    EXPECT_NEAR (note (a).length, 1.5, 1e-9);
    EXPECT_NEAR (note (b).length, 2.5, 1e-9);
    EXPECT_NEAR (note (c).length, 1.0, 1e-9);

    // Back to where it started: the gesture changed nothing and leaves nothing to undo
    drag (down);
    release (down);
    EXPECT_NEAR (note (b).length, 2.0, 1e-9);
    // The steps in between did change the store, so an empty history shows that the end result is
    // compared with the state at the press.
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

//==============================================================================
TEST_F (ResizeBlockFixture, BlockMoveClampsEachNoteIn12TetAndStopsTheWholeBlockOnAnEdo)
{
    struct Case
    {
        int divisions;
        int rowsUp;
    };

    // Three rows are more than the top note's single semitone of room, and eight steps are more
    // than it has on the 19-step grid, so both cases run into the keyboard's top.
    for (const Case c : { Case { 12, 3 }, Case { 19, 8 } })
    {
        SCOPED_TRACE (c.divisions);
        roll.getKeyScale().setEdoGrid (c.divisions, 60.0);
        roll.getViewMoves().setView (0.0f, 0.0f, 4.0f, 5.12f);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        const int top = add (126, 0.0, 1.0), middle = add (120, 1.0, 1.0), low = add (110, 2.0, 1.0);
        std::map<int, double> exact;

        // On an equal-division grid the notes sit on its steps
        for (const int id : { top, middle, low })
        {
            const auto n = note (id);
            // The snapped pitch is split into the nearest whole note number and the rest as micro.
            // One step above 60 is 60.632, stored as 61 and -0.368. On the 12-step grid the rest
            // is zero.
            exact[id] = roll.getKeyScale().snapPitchToEdo ((double) n.pitch);
            NoteEdits::moveNote (store, id, (int) std::lround (exact[id]), n.start);
            NoteEdits::setNoteMicro (store, id, exact[id] - std::lround (exact[id]));
            // Read back from the store, so that the expectation starts from what was really kept.
            exact[id] = note (id).exactPitch();
        }

        roll.getWorkingCopy().syncNotesFromStore();
        select ({ top, middle, low });
        roll.getToolState().currentTool = RollTool::highlight;
        const auto before = everything();

        press (on (middle, 0.5));
        ASSERT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().blockMove.active);
        const auto version = store.getVersion();
        const auto to = down - juce::Point<float> (0.0f, (float) c.rowsUp * roll.getViewport().getRowHeight());
        drag (to);
        EXPECT_EQ (store.getVersion() - version, 1u);
        release (to);

        // Each note is limited by itself: 126 + 3 stops at 127 while the others rise by the full
        // three. The gaps in the chord shrink, and undo has to restore them.
        if (c.divisions == 12)
        {
            EXPECT_EQ (note (top).pitch, 127);
            EXPECT_EQ (note (middle).pitch, 123);
            EXPECT_EQ (note (low).pitch, 113);
        }
        else
        {
            // The top note has room for a step or two: the whole block moves by exactly that many
            const double step = 12.0 / 19.0;
            // Whole steps that fit between the top note and 127. The small addition keeps a
            // quotient that rounding left just under a whole number from losing a step.
            const double steps = std::floor ((127.0 - exact[top]) / step + 1e-9);
            // The two limits make sure that the block can move, and that it is stopped before the
            // eight steps asked for. Outside them the case would prove nothing.
            ASSERT_GE (steps, 1.0);
            ASSERT_LT (steps, 8.0);

            for (const int id : { top, middle, low })
                EXPECT_NEAR (note (id).exactPitch(), exact[id] + steps * step, 1e-6);
        }

        EXPECT_DOUBLE_EQ (note (top).start, 0.0);
        expectOneUndoRestores (before);
    }

    // Puts the plain 12-step grid back after the 19-step case.
    roll.getKeyScale().setEdoGrid (12, 60.0);
}

TEST_F (ResizeBlockFixture, BlockMoveRetunesTheMovedNotesInTheSameStep)
{
    // Stops here if the tuning cannot be found, because the pitch expected below belongs to that
    // tuning alone.
    ASSERT_TRUE (snapToBuiltInTuningOnC (roll, "5-Limit Major"));

    const int moved = add (60, 0.0, 1.0);
    select ({ moved });
    roll.getToolState().currentTool = RollTool::highlight;
    const auto before = everything();

    // Up four rows: C becomes E, a just major third above the key's C, in the move's one publish
    press (on (moved, 0.5));
    ASSERT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().blockMove.active);
    const auto version = store.getVersion();
    const auto to = down - juce::Point<float> (0.0f, 4.0f * roll.getViewport().getRowHeight());
    drag (to);
    // Move and retuning share one publish, so the note is never seen on its new row with the old
    // tuning.
    EXPECT_EQ (store.getVersion() - version, 1u);
    release (to);

    const auto e = note (moved);
    EXPECT_EQ (e.pitch, 64);
    ASSERT_FALSE (e.pitchPoints.empty());
    // A just third, 5/4, is 386.3137 cents against 400 for four equal semitones. The difference of
    // -13.6863 cents is -0.136863 semitones, and it sits in the curve while the pitch stays a
    // whole 64.
    EXPECT_NEAR (e.pitchPoints.front().value, -0.136863, 1e-5);
    expectOneUndoRestores (before);
    roll.getTuningSnap().setOn (false);
}

TEST_F (ResizeBlockFixture, ShiftBlockMoveCopiesOnceFivePixelsOut)
{
    // The limit is inclusive: 4 px do nothing and 5 px copy. Both are far less than a row, so it
    // is the distance in pixels that triggers the copy and not a change of pitch.
    for (const float distance : { 4.0f, 5.0f })
    {
        SCOPED_TRACE (distance);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        const int a = add (60, 0.0, 1.0), b = add (64, 2.0, 1.0);
        select ({ a, b });
        roll.getToolState().currentTool = RollTool::highlight;
        const auto before = everything();

        press (on (a, 0.5), shift);
        const auto to = down + juce::Point<float> (0.0f, -distance);
        drag (to, shift);
        release (to);

        const bool copied = distance >= 5.0f;
        EXPECT_EQ (NoteEdits::noteCount (store), copied ? 4 : 2);
        // After copying, the selection passes to the new notes, so the drag goes on with the
        // copies and the originals stay where they were.
        EXPECT_EQ (roll.getSelection().containsNote (a), ! copied);

        if (copied)
            expectOneUndoRestores (before);
        else
            EXPECT_EQ (store.getNumUndoStates(), 0);
    }
}

TEST_F (ResizeBlockFixture, LanePointsUnderTheBlockTravelWithItWhileTheShownLaneIsLocked)
{
    for (const bool locked : { true, false })
    {
        SCOPED_TRACE (locked);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        const int lane = store.getCCLanes().addLane (1, "Mod");
        // Reads the point times from the store at each call, in stored order. A lane that cannot
        // be found gives an empty list.
        const auto beats = [this, lane]
        {
            CCAutomationLane l;
            std::vector<double> out;
            if (store.getCCLanes().getLane (lane, l))
                for (const auto& p : l.points)
                    out.push_back (p.t);
            return out;
        };

        // Two notes whose spans touch: the point on the shared edge moves once
        for (const double beat : { 0.5, 1.0, 1.5, 5.0 })
            store.getCCLanes().addLanePoint (lane, beat, 0.5);

        // (a new lane may hold a point of its own: under the notes it moves with them too)
        const auto atPress = beats();
        ASSERT_GE (atPress.size(), 4u);

        // Together the notes cover beats 0 to 2, with both touching the point at beat 1.
        const int a = add (84, 0.0, 1.0), b = add (86, 1.0, 1.0);
        select ({ a, b });
        roll.getExpressionPanel().setOpen (true);
        roll.getExpressionPanel().showCCLane (lane);
        roll.getExpressionPanel().setLockOn (locked);
        roll.getToolState().currentTool = RollTool::highlight;
        // Cleared once more after the lane, its points and the notes are in place, so that only
        // the gesture is counted.
        store.clearUndoHistory();

        press (on (a, 0.5));
        ASSERT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().blockMove.active);
        // Two events, one beat out and then two. The points must end up two beats on and not
        // three, so each offset is measured from the press.
        drag (down + juce::Point<float> (62.5f, 0.0f));
        drag (down + juce::Point<float> (125.0f, 0.0f));
        release (down + juce::Point<float> (125.0f, 0.0f));

        std::vector<double> expected;
        // Locked points up to and including beat 2 move by two beats, so 0.5, 1 and 1.5 become
        // 2.5, 3 and 3.5. The point at 5 lies outside the notes and stays, and the list keeps its
        // order.
        for (const double beat : atPress)
            expected.push_back (locked && beat <= 2.0 ? beat + 2.0 : beat);

        EXPECT_EQ (beats(), expected);
        EXPECT_DOUBLE_EQ (note (a).start, 2.0);

        // One undo step brings the notes and the lane back
        EXPECT_EQ (store.getNumUndoStates(), 1);
        store.undo();
        EXPECT_EQ (beats(), atPress);
        EXPECT_DOUBLE_EQ (note (a).start, 0.0);
    }

    // Puts the panel back: lock off, a note lane shown and the panel closed.
    roll.getExpressionPanel().setLockOn (false);
    roll.getExpressionPanel().showNoteLane (0);
    roll.getExpressionPanel().setOpen (false);
}

TEST_F (ResizeBlockFixture, ChordPreviewBendsWithTheBlocksPitch)
{
    getAppSettings().setBool ("previewOnMove", true, false);
    // Attached before the press, because the press itself starts the preview that the host
    // records.
    roll.setRollHost (&host);
    const int a = add (60, 0.0, 2.0), b = add (64, 0.0, 2.0);
    select ({ a, b });
    roll.getToolState().currentTool = RollTool::highlight;

    press (on (a, 0.5));
    // Each note of the chord sounds on a channel of its own, here 2 and 3, and starts with the
    // wheel centred. A result of -1 would mean that no wheel message was sent.
    ASSERT_EQ (host.lastWheel (2), 8192);
    ASSERT_EQ (host.lastWheel (3), 8192);

    // Three rows up, with 48 semitones of bend: 3 x 8192 / 48 units above the centre, on both voices
    drag (down - juce::Point<float> (0.0f, 3.0f * roll.getViewport().getRowHeight()));
    EXPECT_EQ (host.lastWheel (2), 8192 + 512);
    EXPECT_EQ (host.lastWheel (3), 8192 + 512);

    drag (down);
    // Coming back to the press row has to send the centre again, or the voice would go on sounding
    // three semitones high.
    EXPECT_EQ (host.lastWheel (2), 8192);
    release (down);
    EXPECT_EQ (store.getNumUndoStates(), 0);
}

TEST_F (ResizeBlockFixture, ASelectionLeftByUndoMovesAsABlockFromAPencilPress)
{
    const int a = add (60, 0.0, 1.0), b = add (64, 2.0, 1.0);
    select ({ a });
    // The undo point is taken before the direct edit, so the undo below has a state to go back to.
    // The selected note is not the one that changes.
    store.pushUndoState();
    NoteEdits::moveNote (store, b, 65, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    // Forced off, so that the true value checked after the undo can only come from the undo
    // itself.
    roll.getPointerRouter().getBoxGestures().selectionJustBoxed = false;

    ASSERT_TRUE (roll.getCommands().getHistory().undoOrRedo (false));
    EXPECT_TRUE (roll.getPointerRouter().getBoxGestures().selectionJustBoxed);

    // The pencil would not be expected to move a whole selection by itself. The mark left by the
    // undo is what turns this press into a block move.
    roll.getToolState().currentTool = RollTool::pencil;
    press (on (a, 0.5));
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().blockMove.active);
    release (down);

    // Nothing selected after the undo: nothing to mark
    select ({});
    // Gives the second undo a step to take back although no note has changed, so that only the
    // empty selection differs from the first half.
    store.pushUndoState();
    ASSERT_TRUE (roll.getCommands().getHistory().undoOrRedo (false));
    EXPECT_FALSE (roll.getPointerRouter().getBoxGestures().selectionJustBoxed);
}

//==============================================================================
TEST_F (ResizeBlockFixture, DeletedNotesNanPositionsAndZeroWidthNotesAreHarmless)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Kind 0 takes the notes' right edge with the pencil and kind 1 their middle with the
    // highlight tool, so resize and block move get the same bad events.
    for (const int kind : { 0, 1 })
    {
        SCOPED_TRACE (kind);
        NoteEdits::clearNotes (store);
        store.clearUndoHistory();
        const int a = add (60, 2.0, 2.0), b = add (62, 2.0, 2.0);
        select ({ a, b });
        roll.getToolState().currentTool = kind == 0 ? RollTool::pencil : RollTool::highlight;
        press (kind == 0 ? juce::Point<float> (std::round (xOf (4.0)) - 2.0f, on (a, 0.5).y) : on (a, 0.5));
        drag ({ nan, nan });
        drag ({ inf, -inf });
        // One of the two dragged notes disappears in mid-gesture. The next drag still has the
        // other one to work on, and must pass over the missing id.
        store.removeNoteById (a);
        drag (down + juce::Point<float> (90.0f, -40.0f));
        release (down);

        for (const auto& n : store.copyNotes())
        {
            EXPECT_TRUE (std::isfinite (n.start) && std::isfinite (n.length) && std::isfinite (n.micro));
            // The shortest length holds as well: a bad position must not squeeze a note below 1/64
            // beat.
            EXPECT_GE (n.length, 1.0 / 64.0);
        }
    }

    // A note too narrow to see: its edge press and drag leave finite values
    NoteEdits::clearNotes (store);
    // At this zoom a note of 1/64 beat has its start and end on practically the same pixel, so the
    // press cannot tell the edges apart by distance.
    changeView (roll, [] (RollViewport& view) { view.setZoomX (0.001f); });
    const int tiny = add (60, 2.0, 1.0 / 64.0);
    select ({});
    roll.getToolState().currentTool = RollTool::pencil;
    press (on (tiny, 0.0));
    drag (down + juce::Point<float> (3.0f, -20.0f));
    release (down);
    EXPECT_TRUE (std::isfinite (note (tiny).start) && std::isfinite (note (tiny).length));
}
} // namespace pianorollresizeblocktest
