/*
 * Sends synthetic mouse events through the roll's component tree and checks what each pencil,
 * point-tool, right-button, selection-box and ruler gesture leaves behind. The fixture supplies
 * one known note and a view with known pixel sizes, so a test can name a spot by curve time and
 * semitones and work out the result by hand. An editing test copies the note, clears the undo
 * history, runs the gesture, and expects one undo step that gives the copy back. The store and the
 * roll's working copy are separate, so syncNotesFromStore follows a direct store edit or an undo.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>
#include <limits>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace pianorollpencilpointtest
{
namespace
{
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

// Checks the placement fields and both handles of each curve point. One NaN or infinity anywhere
// fails the note, and a note without a curve passes on its three placement values alone.
bool allFinite (const NoteData& n)
{
    if (! std::isfinite (n.start) || ! std::isfinite (n.length) || ! std::isfinite (n.micro))
        return false;

    for (const auto& p : n.pitchPoints)
        if (! std::isfinite (p.t) || ! std::isfinite (p.value) || ! std::isfinite (p.inX()) || ! std::isfinite (p.inY())
            || ! std::isfinite (p.outX()) || ! std::isfinite (p.outY()))
            return false;

    return true;
}
} // namespace

/** 31.25 px per beat from x 46; pitch 60's row centre at y 338; a four-beat note at beat 0 (x 46 .. 171). */
class PencilPointFixture : public KnownViewFixture
{
protected:
    // The base set-up comes first because it provides the store and the roll. The note goes
    // straight into the store, so the working copy must be synced before a press can find it.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        getAppSettings().setBool ("stretchBoxOnSelect", false, false);
        // The DETUNE pull spreads into the shipped three voices, whatever count an earlier test's wheel left
        getAppSettings().setInt ("quickDetuneVoices", 3, false);
        id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
        roll.getWorkingCopy().syncNotesFromStore();
        // The box gestures read the test's own clock in place of real time. The lambda looks at
        // nowMs when it is called, so raising the field between two presses is enough to age the
        // first one.
        roll.getPointerRouter().getBoxGestures().clock = [this] { return nowMs; };
    }

    void TearDown() override
    {
        // Settings outlive a single test and several tests here turn the box on, so it is switched
        // off again for whatever runs next.
        getAppSettings().setBool ("stretchBoxOnSelect", false, false);
        KnownViewFixture::TearDown();
    }

    // Serves presses, drags and releases alike: the press position comes from down and both times
    // from pressSerial, so all events of one gesture agree on where and when it began. The left
    // button is held unless mods names the right one: alt gives left with Alt, while right | shift
    // gives right with Shift and no left.
    juce::MouseEvent eventAt (juce::Point<float> pos, int mods, int clicks = 1)
    {
        const auto pressTime = juce::Time (pressSerial);
        const int buttons = (mods & right) != 0 ? 0 : left;
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                 juce::ModifierKeys (buttons | mods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll,
                                 pressTime, down, pressTime, clicks, false);
    }

    // Replaces the whole curve of the fixture's note with plain points, given as time within the
    // note (0 to 1) and semitones from its pitch.
    void setCurve (std::vector<std::pair<double, double>> points)
    {
        CurvePointList list;
        for (const auto& [t, v] : points)
            list.push_back (point (t, v));
        NoteEdits::setPitchPoints (store, id, list);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    // Returns a copy, so one taken before a gesture keeps the old values for the comparison after
    // undo. The note must still be in the store, because the search result is used without a test
    // for empty.
    NoteData note() const { return *NoteEdits::findNote (store, id); }
    // Holds only for the four-beat note at beat 0 in the fixture's own view: 4 x 31.25 px make the
    // 125 px, and a row is 20 px high. For example at (0.6, 1.0) is x 121, y 318. It does not
    // follow a later change of length or view.
    juce::Point<float> at (double t, double semitones = 0.0) const
    {
        return { 46.0f + (float) t * 125.0f, 338.0f - 20.0f * (float) semitones };
    }

    void press (juce::Point<float> p, int mods = 0, int clicks = 1)
    {
        // Both fields must be set before eventAt reads them. The new serial gives this press a
        // time of its own, even at the same spot as the last one.
        ++pressSerial;
        down = p;
        testsupport::treeMouseDown (roll, eventAt (p, mods, clicks));
    }

    // Leaves down and pressSerial alone, so the event still belongs to the latest press.
    void dragTo (juce::Point<float> p, int mods = 0) { testsupport::treeMouseDrag (roll, eventAt (p, mods)); }
    void release (juce::Point<float> p, int mods = 0) { testsupport::treeMouseUp (roll, eventAt (p, mods)); }

    void click (juce::Point<float> p, int mods = 0)
    {
        press (p, mods);
        release (p, mods);
    }

    int id = -1;
    juce::Point<float> down;
    // Taken as milliseconds for the event times. It is independent of nowMs, so raising one does
    // not move the other.
    juce::int64 pressSerial = 1000000;
    double nowMs = 1000.0;
};

//==============================================================================
TEST_F (PencilPointFixture, AddPitchPointsPressOnAOnePointNoteIsUndoneToTheOriginalPointInOneStep)
{
    // The press alone adds the point, and a drag then moves it. Both ways have to end up as a
    // single undo step.
    const struct
    {
        bool drag;
    } cases[] = { { false }, { true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drag);
        setCurve ({ { 0.3, 1.0 } });
        store.clearUndoHistory();
        // Taken after setCurve and the clearing of the history, so it is the exact state that one
        // undo must reach.
        const auto before = note();

        // The flattened curve runs one semitone up; the Alt press lands on its segment
        press (at (0.6, 1.0), alt);
        // Checked while the button is still down: the point is added by the press and does not
        // wait for the release.
        EXPECT_EQ (note().pitchPoints.size(), 2u);

        if (c.drag)
            dragTo (at (0.6, 2.0), alt);

        release (at (0.6, c.drag ? 2.0 : 1.0), alt);

        // One step covers both the added point and its drag from one to two semitones. A second
        // step would leave the note half undone.
        EXPECT_EQ (store.getNumUndoStates(), 1);
        store.undo();
        roll.getWorkingCopy().syncNotesFromStore();
        EXPECT_TRUE (note() == before);
        EXPECT_FALSE (store.canUndo());
    }
}

TEST_F (PencilPointFixture, PointToolDoublePressStraightensASegmentWithin400MsAnd20Px)
{
    // Both limits are exclusive, so the rows sit on either side of each: 399 ms counts and 400 ms
    // does not, 19 px counts and 20 px does not.
    const struct
    {
        double laterMs;
        float apartPx;
        bool straightened;
    } cases[] = { { 399.0, 0.0f, true }, { 400.0, 0.0f, false }, { 100.0, 19.0f, true }, { 100.0, 20.0f, false } };

    roll.getToolState().currentTool = RollTool::point;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.laterMs) + " ms, " + juce::String (c.apartPx) + " px");
        CurvePointList list { point (0.0, 0.0), point (1.0, 0.0) };
        // Bent handles on both sides of the only segment give the double press something to
        // straighten. With zero handles the test could not tell the two outcomes apart.
        list[0].setOutX (0.1);
        list[1].setInX (-0.1);
        NoteEdits::setPitchPoints (store, id, list);
        roll.getWorkingCopy().syncNotesFromStore();
        store.clearUndoHistory();
        const auto before = note();

        // Presses land on whole pixels
        const juce::Point<float> first { std::round (at (0.5).x), at (0.5).y };
        // Ten seconds put this case out of reach of the previous one. Otherwise the last press of
        // one row could pair up with the first press of the next.
        nowMs += 10000.0;
        click (first);
        nowMs += c.laterMs;
        const auto second = first.translated (c.apartPx, 0.0f);
        // The event claims a double click in every case, so it is the clock and the distance that
        // decide, not the click count.
        press (second, 0, 2);
        release (second);

        // Binding to a member of the returned note keeps that temporary alive to the end of the
        // loop body. The points are a snapshot from before the undo below.
        const auto& points = note().pitchPoints;
        ASSERT_EQ (points.size(), 2u);
        EXPECT_EQ (points[0].outX() == 0.0 && points[1].inX() == 0.0, c.straightened);

        if (c.straightened)
        {
            EXPECT_EQ (store.getNumUndoStates(), 1);
            store.undo();
            roll.getWorkingCopy().syncNotesFromStore();
            EXPECT_TRUE (note() == before);
        }
        else
        {
            // The refused double press must leave no trace: two plain clicks on the segment add no
            // undo step.
            EXPECT_EQ (store.getNumUndoStates(), 0);
        }
    }
}

TEST_F (PencilPointFixture, PointBoxHandlesMoveAndScaleTheSelectedPointsOneStepOnePublishPerEvent)
{
    getAppSettings().setBool ("stretchBoxOnSelect", true, false);

    // Handle 8 is the box's middle and moves the points, 3 is its right edge and 1 its top edge.
    // The last row presses and releases without moving, which has to count as no edit.
    const struct
    {
        RollTool tool;
        int handle;
        juce::Point<float> move;
        bool changes;
    } cases[] = { { RollTool::point, 8, { 0.0f, -20.0f }, true },
                  { RollTool::pencil, 8, { 0.0f, -20.0f }, true },
                  { RollTool::point, 3, { 62.5f, 0.0f }, true },
                  { RollTool::point, 1, { 0.0f, -40.0f }, true },
                  { RollTool::point, 8, { 0.0f, 0.0f }, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.handle);
        roll.getToolState().currentTool = c.tool;
        // The last point sits on the note's end: the end follows the latest point, so it stays put
        setCurve ({ { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.4, 1.0 }, { 0.75, 0.0 }, { 1.0, 0.0 } });
        store.clearUndoHistory();
        const auto before = note();
        // Only the three inner points are selected, so the first and last can show that unselected
        // points are left out of the box.
        roll.getSelection().setPoints ({ { id, 1 }, { id, 2 }, { id, 3 } });

        // Filled as first beat, last beat, lowest pitch, highest pitch. Times 0.25 and 0.75 of
        // four beats give 1 and 3, and values 0 and 1 on pitch 60 give 60 and 61.
        std::array<double, 4> box;
        ASSERT_TRUE (roll.getPointerRouter().getSelectionBoxes().getSelectedPointsBox (box));
        EXPECT_DOUBLE_EQ (box[0], 1.0);
        EXPECT_DOUBLE_EQ (box[1], 3.0);
        EXPECT_DOUBLE_EQ (box[2], 60.0);
        EXPECT_DOUBLE_EQ (box[3], 61.0);

        const float x0 = roll.getViewport().beatToX (box[0]), x1 = roll.getViewport().beatToX (box[1]);
        // The edges lie 8 px outside the centres of the outer rows: 318 - 8 = 310 at the top and
        // 338 + 8 = 346 at the bottom, which puts the middle at y 328.
        const float top = roll.getViewport().pitchToY (61.0) + 10.0f - 8.0f;
        const float bottom = roll.getViewport().pitchToY (60.0) + 10.0f + 8.0f;
        const juce::Point<float> handles[] = { { (x0 + x1) * 0.5f, top },
                                               {},
                                               {},
                                               { x1 + 8.0f, (top + bottom) * 0.5f } };
        const auto start = c.handle == 8 ? juce::Point<float> { (x0 + x1) * 0.5f, (top + bottom) * 0.5f }
                                         : handles[c.handle == 1 ? 0 : 3];
        // Proves that the computed spot is the wanted handle. If it missed, the press would start
        // some other gesture and the later checks would mean nothing.
        ASSERT_EQ (roll.getPointerRouter().getSelectionBoxes().pointBoxHandleAt (start.x, start.y), c.handle);

        // The box's edges follow the pointer's own beat (no grab offset): the right handle is taken 8 px right of
        // the edge, so the move to beat 5 is measured from the pointer
        const auto move =
            c.handle == 3 ? juce::Point<float> { roll.getViewport().beatToX (5.0) - start.x, 0.0f } : c.move;
        press (start, alt * 0);
        const auto version = store.getVersion();
        dragTo (start + move, alt);
        // At most one, not exactly one, because the row without movement need not publish
        // anything.
        EXPECT_LE (store.getVersion() - version, 1u);
        EXPECT_TRUE (allFinite (note()));
        release (start + move, alt);

        if (c.handle == 8 && c.changes)
        {
            // 20 px up is one row, so the selected values 0 and 1 become 1 and 2 while the
            // unselected first point stays at 0.
            EXPECT_NEAR (note().pitchPoints[1].value, 1.0, 1.0e-9);
            EXPECT_NEAR (note().pitchPoints[2].value, 2.0, 1.0e-9);
            EXPECT_NEAR (note().pitchPoints[0].value, 0.0, 1.0e-9);
        }

        // Stretching the box from beats 1..3 to 1..5 carries its last point past the old end at
        // beat 4, and the note grows to reach it.
        if (c.handle == 3)
            EXPECT_NEAR (note().length, 5.0, 1.0e-9);

        EXPECT_EQ (store.getNumUndoStates(), c.changes ? 1 : 0);

        if (c.changes)
        {
            store.undo();
            roll.getWorkingCopy().syncNotesFromStore();
        }

        // Runs for the unmoved row too, where no undo took place and the note must never have
        // changed.
        EXPECT_TRUE (note() == before);
        // The point selection would otherwise carry over into the next case, which rewrites the
        // curve first.
        roll.getSelection().clearCurveParts();
    }
}

TEST_F (PencilPointFixture, NonFinitePositionsAndNotesDeletedMidDragDoNotCrash)
{
    getAppSettings().setBool ("stretchBoxOnSelect", true, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    for (const bool deleteNote : { false, true })
    {
        roll.getToolState().currentTool = RollTool::point;
        // Each pass works on a note of its own and points id at it, so deleting it in the second
        // pass does not touch the fixture's first note.
        id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
        setCurve ({ { 0.25, 0.0 }, { 0.5, 1.0 }, { 0.75, 0.0 } });
        roll.getSelection().setPoints ({ { id, 0 }, { id, 1 }, { id, 2 } });
        std::array<double, 4> box;
        ASSERT_TRUE (roll.getPointerRouter().getSelectionBoxes().getSelectedPointsBox (box));
        // The middle of the box starts a move of all three points, the gesture that the bad
        // positions and the deletion then interrupt.
        const juce::Point<float> centre { roll.getViewport().beatToX ((box[0] + box[1]) * 0.5),
                                          roll.getViewport().pitchToY ((box[2] + box[3]) * 0.5) + 10.0f };
        press (centre);

        if (deleteNote)
        {
            // The drag still refers to three points of this note, so the events that follow must
            // cope with an id that is no longer found.
            store.removeNoteById (id);
            roll.getWorkingCopy().syncNotesFromStore();
        }

        // One axis is bad at a time, then an ordinary position follows: a single broken event must
        // not poison the rest of the gesture.
        dragTo ({ nan, 300.0f });
        dragTo ({ 200.0f, inf });
        dragTo ({ 150.0f, 250.0f });
        release ({ 150.0f, 250.0f });

        // Guarded because note() needs the note to exist, which it no longer does in the deleting
        // pass.
        if (! deleteNote)
            EXPECT_TRUE (allFinite (note()));

        // The rubber band and the presses themselves take no harm either
        press ({ 600.0f, 450.0f });
        dragTo ({ nan, nan });
        dragTo ({ 40.0f, 100.0f });
        release ({ 40.0f, 100.0f });
        press ({ nan, nan }, alt);
        release ({ nan, nan }, alt);

        // Covers all notes left in the store, including any that the presses on empty space may
        // have made.
        for (const auto& n : store.copyNotes())
            EXPECT_TRUE (allFinite (n));
    }
}

TEST_F (PencilPointFixture, AddPitchPointsInEmptySpaceExtendsThePrimaryNoteOrMakesAShortOne)
{
    // With a primary note the point lengthens it to the pointer: one step undoes it exactly
    const auto before = note();
    roll.getSelection().setPrimaryId (id);
    store.clearUndoHistory();
    // Beat 6 and two rows above the note's centre (338 - 40 = 298). The note grows from 4 to 6
    // beats, so the new point sits at its very end, t 1, with value 2.
    click ({ 46.0f + 6.0f * 31.25f, 298.0f }, alt);
    EXPECT_NEAR (note().length, 6.0, 1.0e-9);
    ASSERT_FALSE (note().pitchPoints.empty());
    EXPECT_NEAR (note().pitchPoints.back().t, 1.0, 1.0e-9);
    EXPECT_NEAR (note().pitchPoints.back().value, 2.0, 1.0e-9);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_TRUE (note() == before);

    // Without one a note of 1/32 beat with a point at (0, 0) is made
    roll.getSelection().clearPrimary();
    // Both the primary note and the selection are emptied, so the same kind of click has no note
    // to extend.
    roll.getSelection().clearNotes();
    click ({ 46.0f + 8.0f * 31.25f, 298.0f }, alt);
    ASSERT_EQ (NoteEdits::noteCount (store), 2);
    // The new note is found through the selection: making it also makes it the primary note.
    const auto made = roll.getSelection().getPrimaryId();
    const auto n = NoteEdits::findNote (store, made);
    ASSERT_TRUE (n.has_value());
    EXPECT_DOUBLE_EQ (n->length, 1.0 / 32.0);
    // The click's row sets the pitch itself here, 60 + 2, so the point stays at value 0 instead of
    // carrying the two semitones.
    EXPECT_EQ (n->pitch, 62);
    ASSERT_EQ (n->pitchPoints.size(), 1u);
    EXPECT_DOUBLE_EQ (n->pitchPoints[0].t, 0.0);
    EXPECT_DOUBLE_EQ (n->pitchPoints[0].value, 0.0);
}

TEST_F (PencilPointFixture, PressesBeforeBarOneOrPastTheKeyboardShowWhyNothingHappens)
{
    getAppSettings().setBool ("viewBeforeBarOne", true, false);
    changeView (roll, [] (RollViewport& view) { view.setScroll (-1.0f, 55.0f); });
    const float beforeBarOne = roll.getViewport().beatToX (-0.01);
    // Makes sure that the spot before the song's start is really on the grid. Were it left of x
    // 46, the click would test something else.
    ASSERT_GT (beforeBarOne, 46.0f);

    click ({ beforeBarOne, 338.0f });
    // The refusal has two halves: the status line gives the reason, and the note count shows that
    // the click added nothing.
    EXPECT_EQ (roll.getStatusLine().read(), "Before bar 1 - the song starts at the bright line");
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
}

TEST_F (PencilPointFixture, ShiftRightPressDuplicatesTheNoteAsASmartCopyInOneStep)
{
    // Taken before the press because the gesture changes the original as well: it joins the copy's
    // stack group, and the undo has to take it out again.
    const auto before = note();
    store.clearUndoHistory();
    press (at (0.5), right | shift);
    dragTo (at (0.5).translated (62.5f, 0.0f), right | shift);
    release (at (0.5).translated (62.5f, 0.0f), right | shift);

    ASSERT_EQ (NoteEdits::noteCount (store), 2);
    const auto copy = NoteEdits::findNote (store, roll.getSelection().getPrimaryId());
    ASSERT_TRUE (copy.has_value());
    // The duplicate becomes the primary note, so the id found there must differ from the
    // original's.
    EXPECT_NE (copy->id, id);
    // A group above zero shared by both notes is what ties the copy to its original. Equal values
    // alone would also hold for two notes with no group.
    EXPECT_GT (copy->stackGroup, 0);
    EXPECT_EQ (copy->stackGroup, note().stackGroup);

    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
    EXPECT_TRUE (note() == before);
}

//==============================================================================
TEST_F (PencilPointFixture, NoteBoxHandlesStretchTheBoxedSelectionInOneStepAndOnePublishPerEvent)
{
    getAppSettings().setBool ("stretchBoxOnSelect", true, false);
    // With this note the box spans beats 0 to 6 and pitches 60 to 66, the numbers that the
    // expected values below are scaled from.
    const int upper = NoteEdits::addNoteAt (store, 66, 4.0, 2.0); // the box's handles lie clear of the notes' grips
    roll.getWorkingCopy().syncNotesFromStore();

    const struct
    {
        int handle;
        bool both; ///< both notes selected (else only the lower one: a one-row box)
        juce::Point<float> move;
        // Values expected before the undo. 62.5 px are 2 beats, so pulling the end from 6 to 8
        // scales by 8/6: length 4 becomes 16/3 and the upper start 4 becomes 16/3. Pulling the
        // start from 0 to 2 scales by 4/6 about beat 6: length 8/3, upper start 6 - 2 x 2/3 =
        // 14/3.
        double lowerStart, lowerLength, upperStart;
        int lowerPitch, upperPitch;
        bool changes;
    } cases[] = {
        { 3, true, { 62.5f, 0.0f }, 0.0, 16.0 / 3.0, 16.0 / 3.0, 60, 66, true }, // the end follows the pointer
        { 7, true, { 62.5f, 0.0f }, 2.0, 8.0 / 3.0, 14.0 / 3.0, 60, 66, true }, // the start follows it
        { 1, true, { 0.0f, -40.0f }, 0.0, 4.0, 4.0, 60, 68, true }, // the pitches spread
        { 1, false, { 0.0f, -40.0f }, 0.0, 4.0, 4.0, 60, 66, false }, // one note's middle handle pulls DETUNE
        { 3, true, { 0.0f, 0.0f }, 0.0, 4.0, 4.0, 60, 66, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "handle " << c.handle << ", both " << c.both);
        roll.getToolState().currentTool = RollTool::pencil;
        store.clearUndoHistory();
        const auto lowerBefore = note();
        const auto upperBefore = *NoteEdits::findNote (store, upper);
        roll.getSelection().setNoteIds (c.both ? std::set<int> { id, upper } : std::set<int> { id });
        // Set by hand in place of a rubber band, since selecting notes by id does not mark them as
        // boxed and the handles depend on the mark.
        roll.getPointerRouter().getBoxGestures().selectionJustBoxed = true;

        std::array<double, 4> box;
        ASSERT_TRUE (roll.getPointerRouter().getSelectionBoxes().getSelectedNotesBox (box));
        const auto& view = roll.getViewport();
        // pitchToY gives the top of a row, so the box runs from the top of the highest row to one
        // row height below the top of the lowest.
        const auto r = juce::Rectangle<float>::leftTopRightBottom (view.beatToX (box[0]), view.pitchToY (box[3]),
                                                                   view.beatToX (box[1]),
                                                                   view.pitchToY (box[2]) + view.getRowHeight());
        const juce::Point<float> handles[] = { {}, { r.getCentreX(), r.getY() },
                                               {}, { r.getRight(), r.getCentreY() },
                                               {}, {},
                                               {}, { r.getX(), r.getCentreY() } };
        // (the left edge sits on the keys' edge: the press takes the handle 4 px inside it)
        const auto start = handles[c.handle].translated (c.handle == 7 ? 4.0f : 0.0f, 0.0f);
        ASSERT_EQ (roll.getPointerRouter().getSelectionBoxes().noteBoxHandleAt (start.x, start.y), c.handle);

        press (start);
        // The same handle number leads to two tools: over several rows it stretches the pitches,
        // over a single row it starts the detune pull. Exactly one of them may be active after the
        // press.
        const bool detune = c.handle == 1 && ! c.both;
        EXPECT_EQ (roll.getPointerRouter().getBoxGestures().noteBox.active, ! detune);
        EXPECT_EQ (roll.getTools().getQuickDetune().isActive(), detune);
        const auto version = store.getVersion();
        dragTo (start + c.move);
        EXPECT_LE (store.getVersion() - version, 1u);
        release (start + c.move);

        // The pull of two rows from the row's top edge (half a semitone above the note) spread the note into three
        // voices 2.5 semitones apart; its cancel brings the note back as it was
        if (detune)
        {
            EXPECT_EQ (roll.getTools().getQuickDetune().getState().depth, 2.5);
            EXPECT_EQ (roll.getTools().getQuickDetune().getState().voiceNoteIds.size(), 3u);
            // Has to come before the checks below, which expect a single unspread note and, with
            // changes false, an empty undo history.
            roll.getTools().getQuickDetune().cancelDetuneTool();
        }

        EXPECT_NEAR (note().start, c.lowerStart, 1.0e-9);
        EXPECT_NEAR (note().length, c.lowerLength, 1.0e-9);
        EXPECT_EQ (note().pitch, c.lowerPitch);
        EXPECT_NEAR (NoteEdits::findNote (store, upper)->start, c.upperStart, 1.0e-9);
        EXPECT_EQ (NoteEdits::findNote (store, upper)->pitch, c.upperPitch);
        EXPECT_EQ (store.getNumUndoStates(), c.changes ? 1 : 0);

        if (c.changes)
        {
            store.undo();
            roll.getWorkingCopy().syncNotesFromStore();
        }

        EXPECT_TRUE (note() == lowerBefore);
        EXPECT_TRUE (*NoteEdits::findNote (store, upper) == upperBefore);
    }

    // Not shown without a boxed selection
    roll.getPointerRouter().getBoxGestures().selectionJustBoxed = false;
    // Selects the same two notes as above, which shows that the selection without the mark offers
    // no handle.
    roll.getSelection().setNoteIds ({ id, upper });
    EXPECT_EQ (roll.getPointerRouter().getSelectionBoxes().noteBoxHandleAt (46.0f, 288.0f), -1);
}

TEST_F (PencilPointFixture, APressInAJustBoxedSelectionMovesItAsABlock)
{
    roll.getToolState().currentTool = RollTool::pencil;
    store.clearUndoHistory();
    const auto before = note();
    roll.getSelection().setNoteIds ({ id });
    roll.getPointerRouter().getBoxGestures().selectionJustBoxed = true;

    press (at (0.5));
    // Looked at while the button is down, because the record describes the running gesture. It
    // shows that the press chose the block move and not another pencil action.
    EXPECT_TRUE (roll.getPointerRouter().inspectRecords().noteDrags().blockMove.active);
    dragTo (at (0.5).translated (62.5f, 0.0f));
    release (at (0.5).translated (62.5f, 0.0f));
    // 62.5 px at 31.25 px per beat move the start from 0 to 2.
    EXPECT_NEAR (note().start, 2.0, 1.0e-9);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_TRUE (note() == before);

    // A press off the selection forgets that it was boxed
    roll.getPointerRouter().getBoxGestures().selectionJustBoxed = true;
    press ({ 600.0f, 450.0f });
    EXPECT_FALSE (roll.getPointerRouter().getBoxGestures().selectionJustBoxed);
    release ({ 600.0f, 450.0f });
}

TEST_F (PencilPointFixture, ARightPressDraggedOffItsNoteOrPointDeletesAndErasesOnInOneStep)
{
    // Lies on the same row from beat 6 to 8, in the path of the stroke, so that one gesture has
    // two notes to erase.
    const int other = NoteEdits::addNoteAt (store, 60, 6.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();

    const struct
    {
        bool onPoint;
        float limit; ///< no effect up to this distance
    } cases[] = { { false, 4.0f }, { true, 8.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.onPoint);
        roll.getToolState().currentTool = RollTool::pencil;

        if (c.onPoint)
            setCurve ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });

        store.clearUndoHistory();
        // Both notes are kept with their order, as the comparison after the undo goes index by
        // index. The second case also relies on that undo, because it curves and erases the
        // restored notes.
        const auto before = store.copyNotes();
        const auto exact = c.onPoint ? at (0.5, 1.0) : at (0.25);
        const juce::Point<float> from { std::round (exact.x), std::round (exact.y) }; // presses land on whole pixels

        press (from, right);
        dragTo (from.translated (c.limit, 0.0f), right);
        EXPECT_EQ (NoteEdits::noteCount (store), 2);
        dragTo (from.translated (c.limit + 1.0f, 0.0f), right);
        // One pixel past the limit the whole note goes, even when the press was on one of its
        // points.
        EXPECT_EQ (NoteEdits::noteCount (store), 1);
        EXPECT_TRUE (roll.getPointerRouter().inspectRecords().erase().strokeActive);

        // The stroke goes on across the other note
        const juce::Point<float> past { roll.getViewport().beatToX (7.0), 338.0f };
        dragTo (past, right);
        release (past, right);
        EXPECT_EQ (NoteEdits::noteCount (store), 0);

        EXPECT_EQ (store.getNumUndoStates(), 1);
        store.undo();
        roll.getWorkingCopy().syncNotesFromStore();
        const auto after = store.copyNotes();
        // Stops the test on a size mismatch, since the loop below reads both lists with one index.
        ASSERT_EQ (after.size(), before.size());

        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE (after[i] == before[i]);
    }

    juce::ignoreUnused (other);
}

TEST_F (PencilPointFixture, NonFiniteNoteBoxAndRightDragsDoNotCrash)
{
    getAppSettings().setBool ("stretchBoxOnSelect", true, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    roll.getToolState().currentTool = RollTool::pencil;
    roll.getSelection().setNoteIds ({ id });
    roll.getPointerRouter().getBoxGestures().selectionJustBoxed = true;
    // The end of the single selected note at beat 4, halfway up its row: the right handle of a box
    // that is one row high.
    const juce::Point<float> endHandle { roll.getViewport().beatToX (4.0), 338.0f };
    ASSERT_EQ (roll.getPointerRouter().getSelectionBoxes().noteBoxHandleAt (endHandle.x, endHandle.y), 3);

    press (endHandle);
    // The bad value is tried in x, then in y, and in both at the release, so that neither axis nor
    // the final event is left out.
    dragTo ({ nan, 300.0f });
    dragTo ({ 300.0f, nan });
    release ({ nan, nan });
    EXPECT_TRUE (allFinite (note()));

    // A right drag measures its distance from the press, and NaN gives no usable distance. The
    // next event, 10 px out, is past the 4 px limit, so the gesture has to go on from there.
    press (at (0.25), right);
    dragTo ({ nan, nan }, right);
    dragTo (at (0.25).translated (10.0f, 0.0f), right);
    release (at (0.25).translated (10.0f, 0.0f), right);

    // Goes over the stored notes instead of calling note(), because the right drag may have
    // deleted the fixture's note.
    for (const auto& n : store.copyNotes())
        EXPECT_TRUE (allFinite (n));
}

TEST_F (PencilPointFixture, TheRulerRangeFollowsThePointerFromItsAnchor)
{
    // Four pixels above the note area, which is where the ruler takes the press.
    const float y = roll.getViewport().getNoteArea().getY() - 4.0f;
    const auto x = [this] (double beat) { return roll.getViewport().beatToX (beat); };

    press ({ x (2.0), y }, right);
    // Beat 2 stays the anchor. Right of it the range is 2..5. When the pointer crosses to beat 1
    // the ends swap to 1..2, so the start never lies after the end.
    const struct
    {
        double beat, start, end;
    } moves[] = { { 5.0, 2.0, 5.0 }, { 1.0, 1.0, 2.0 } };

    for (const auto& m : moves)
    {
        dragTo ({ x (m.beat), y }, right);
        EXPECT_TRUE (roll.getPlayback().isLoopOn());
        EXPECT_NEAR (roll.getPlayback().getLoopStart(), m.start, 1.0e-9);
        EXPECT_NEAR (roll.getPlayback().getLoopEnd(), m.end, 1.0e-9);
    }

    // Comes last because nothing is expected of the range afterwards: the drag and the release
    // only have to be survived.
    dragTo ({ std::numeric_limits<float>::quiet_NaN(), y }, right);
    release ({ x (1.0), y }, right);
}
} // namespace pianorollpencilpointtest
