/*
 * Checks what a single press does to the LFO open on the canvas, depending on the button, the Alt
 * key and what lies under the pointer. Each test puts the store in a known state, syncs the
 * working copy and chooses the LFO again, since positions come from the working copy and the
 * editor holds on to the note it was given. Presses are sent through the component tree, and
 * results are read from the store, the undo count, the router's drag records, the cursor or
 * painted pixels. Many edits are complete at the press, so some tests send no release.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/view/RollHitTest.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// Presses on the depth points, speed box, band, grips and surroundings of the pitch LFO edited on the canvas.

namespace
{
constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;
constexpr int middleButton = juce::ModifierKeys::middleButtonModifier;
constexpr int altKey = juce::ModifierKeys::altModifier;

// Takes (t, value) pairs by rising t, as they are not sorted here, and gives points without
// handles.
CurvePointList envelope (std::initializer_list<std::pair<double, double>> points)
{
    CurvePointList list;

    for (const auto& [t, v] : points)
        list.push_back (CurvePoint (t, v));

    return list;
}

/** A four-beat note at pitch 60 with a flat pitch curve and an LFO over all of it open for editing: depth 4,
    depth points at t 0, 0.5 and 1, speed points likewise; the speed box at (46, 200, 125, 44).
*/
class LfoEditPressTest : public KnownViewFixture
{
protected:
    // The note and its pitch points come first because the LFO is anchored to them. The history is
    // cleared after the last edit so that undo counts start at 0, and the editor is opened after
    // the sync so that it sees the finished note.
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        RollLfoEdit::rememberedLfo() = {};
        id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
        NoteEdits::setPitchPoints (store, id, { point (0.0, 0.0), point (1.0, 0.0) });
        NoteLfo lfo;
        lfo.t0 = 0.0;
        lfo.t1 = 1.0;
        lfo.cycles = 2.0;
        lfo.depth = 4.0;
        lfo.ai0 = 0;
        lfo.ai1 = 1;
        lfo.shape = makeDefaultSineShape();
        lfo.depthEnv = envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });
        lfo.speedEnv = envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });
        NoteEdits::addPitchLfo (store, id, anchorLfoToCurve (NoteEdits::findNote (store, id)->pitchPoints, lfo));
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getLfoEdit().setTarget (id, 0, roll.getWorkingCopy().getStore());
        roll.getLfoEdit().setSpeedBox ({ 46.0f, 200.0f, 125.0f, 44.0f });
    }

    // Sets the depth envelope and leaves the editor open with an empty undo history, so it can be
    // called in the middle of a test to start afresh. An empty list is allowed and gives an LFO
    // without depth points.
    void setDepthPoints (CurvePointList points)
    {
        NoteEdits::setPitchLfoPoints (store, id, 0, std::move (points));
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getLfoEdit().setTarget (id, 0, roll.getWorkingCopy().getStore()); // chosen on the note as it is now
    }

    // The press position and time equal the event's own, so the event describes a first click that
    // has not moved. Nothing is kept for the release, which builds its event from its own
    // position.
    void press (juce::Point<float> at, int mods = leftButton)
    {
        const auto now = juce::Time::getCurrentTime();
        testsupport::treeMouseDown (roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                                            juce::ModifierKeys (mods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                            &roll, &roll, now, at, now, 1, false));
    }

    void releaseAt (juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        testsupport::treeMouseUp (roll, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                                          juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll,
                                                          &roll, now, at, now, 1, false));
    }

    // Looks the point up in the working copy on each call, so the result follows the envelope of
    // the last sync. If the lookup fails the test is marked as failed and (0, 0) is returned.
    juce::Point<float> depthPoint (int j)
    {
        juce::Point<float> p;
        EXPECT_TRUE (roll.getPointerRouter().getCurveGestures().lfoPointPosition (
            roll.getViewport(), *roll.getWorkingCopy().findWorkingNote (id), 0, j, p));
        return p;
    }

    // A copy of the stored LFO, so values read before a press stay as they were.
    NoteLfo lfo() const { return NoteEdits::findNote (store, id)->lfos.at (0); }

    int id = -1;
};

TEST_F (LfoEditPressTest, RightPressesOnDepthPointsKeepAtLeastTwo)
{
    // The point is removed at the press, as no release follows before the check. Three points
    // become two, in one undo step.
    press (depthPoint (1), rightButton);
    EXPECT_EQ (lfo().depthEnv.size(), 2u);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    EXPECT_EQ (lfo().depthEnv.size(), 3u);

    // Starts again with two points, which also clears the history, so the 0 below shows that the
    // refused removal made no undo step.
    setDepthPoints (envelope ({ { 0.0, 1.0 }, { 1.0, 1.0 } }));
    press (depthPoint (0), rightButton);
    EXPECT_EQ (lfo().depthEnv.size(), 2u) << "two depth points stay";
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_TRUE (roll.getLfoEdit().isOpen());
}

TEST_F (LfoEditPressTest, MiddlePressesGiveHandlesThatNeverLeaveTheSpan)
{
    for (const int j : { 0, 1, 2 })
    {
        SCOPED_TRACE (j);
        setDepthPoints (envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } }));
        press (depthPoint (j), middleButton);
        releaseAt (depthPoint (j));
        const auto p = lfo().depthEnv[(size_t) j];
        // Handles given by a middle press reach 0.08 of the span to each side. The point at t 0
        // would have its in-handle at -0.08, outside the span, so it keeps just the out-handle;
        // the point at t 1 is the mirror case.
        EXPECT_DOUBLE_EQ (p.inX(), j == 0 ? 0.0 : -0.08) << "the first point gets no in-handle";
        EXPECT_DOUBLE_EQ (p.outX(), j == 2 ? 0.0 : 0.08) << "the last point gets no out-handle";
        EXPECT_FALSE (p.isBroken());

        // A second middle press takes them off again
        press (depthPoint (j), middleButton);
        EXPECT_FALSE (lfo().depthEnv[(size_t) j].hasHandles());
    }
}

TEST_F (LfoEditPressTest, HandlesAreClearedByARightPressOnTheirEnd)
{
    auto points = envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });
    points[1].setInX (-0.2);
    points[1].setOutX (0.2);
    setDepthPoints (points);
    juce::Point<float> end;
    ASSERT_TRUE (
        roll.getPaintPass().getLfoOverlay().depthHandleEnd (*roll.getWorkingCopy().findWorkingNote (id), 0, 1, 1, end));
    // 0.2 of the 125 px span is 25 px, so the handle's end is well apart from its point. The right
    // press then meets the handle; on the point itself it would remove the point.
    ASSERT_GT (end.getDistanceFrom (depthPoint (1)), 20.0f);

    press (end, rightButton);
    EXPECT_FALSE (lfo().depthEnv[1].hasHandles());
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (LfoEditPressTest, ANewSpeedPointNeverLandsOnTheBoxEnds)
{
    // The speed box away from the note, so that its grown edges are on the canvas
    roll.getLfoEdit().setSpeedBox ({ 300.0f, 150.0f, 125.0f, 44.0f });
    const auto box = roll.getLfoEdit().getSpeedBox();

    // The box runs from x 300 to 425, so the first two places, 296 and 429, lie 4 px outside it at
    // t -0.032 and 1.032 and have to be held inside the range. The last place, at t 0.25, stays
    // last because the right press after the loop removes the point it adds.
    for (const float x : { box.getX() - 4.0f, box.getRight() + 4.0f, box.getX() + box.getWidth() * 0.25f })
    {
        SCOPED_TRACE (x);
        NoteEdits::setPitchLfoEnvelopePoints (store, id, 0, envelope ({ { 0.0, 1.0 }, { 1.0, 1.0 } }));
        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
        // The envelope was just replaced in the store, so the LFO is chosen again on the note as
        // it is now before the press.
        roll.getLfoEdit().setTarget (id, 0, roll.getWorkingCopy().getStore());
        press ({ x, box.getY() + box.getHeight() * 0.75f }, leftButton | altKey);
        releaseAt ({ x, box.getY() + box.getHeight() * 0.75f });
        const auto speed = lfo().speedEnv;
        ASSERT_EQ (speed.size(), 3u);
        EXPECT_GE (speed[1].t, 0.001);
        EXPECT_LE (speed[1].t, 0.999);
        // Three quarters down the box is y 183, which is 11 of 44 px above its bottom at 194, so
        // the value is 0.25.
        EXPECT_NEAR (speed[1].value, 0.25, 1.0e-6);
        EXPECT_EQ (store.getNumUndoStates(), 1);
    }

    // A right press removes a point only while three or more are left
    const auto at = juce::Point<float> (box.getX() + box.getWidth() * 0.25f, box.getY() + box.getHeight() * 0.75f);
    // Hits the point added in the loop's last pass and takes three points to two. The next press
    // is on the box's top left corner, where the point at t 0 with value 1 sits, and that one has
    // to stay.
    press (at, rightButton);
    EXPECT_EQ (lfo().speedEnv.size(), 2u);
    press ({ box.getX(), box.getY() }, rightButton);
    EXPECT_EQ (lfo().speedEnv.size(), 2u);
}

TEST_F (LfoEditPressTest, AnAltPressOnTheBandAddsADepthPointOnItsCurve)
{
    const auto* note = roll.getWorkingCopy().findWorkingNote (id);
    float x0 = 0.0f, x1 = 0.0f, railY = 0.0f;
    ASSERT_TRUE (roll.getHitTest().lfoRail (roll.getViewport(), *note, 0, x0, x1, railY));

    // On the band's edge a quarter into the note, clear of its rail
    const float x = noteScreenX (roll.getViewport(), *note) + noteScreenWidth (roll.getViewport(), *note) * 0.25f;
    const float y = roll.getHitTest().lfoBandEdgeY (roll.getViewport(), *note, 0, x);
    // Both the rail and the band belong to the LFO, so the distance makes sure that the press is
    // judged as one on the band.
    ASSERT_GT (std::abs (y - railY), 7.0f);
    ASSERT_EQ (roll.getHitTest().activePitchLfoAt (x, y), std::make_pair (id, 0));
    // Worked out before the press, because afterwards the envelope holds the new point and the
    // comparison would prove nothing.
    const double expected = evalLaneCurve (lfo().depthEnv, 0.25);
    press ({ x, y }, leftButton | altKey);
    releaseAt ({ x, y });

    const auto points = lfo().depthEnv;
    // The new point goes between those at t 0 and 0.5, so it is found at index 1. The tolerance of
    // 0.02 in t is 2.5 px on this note.
    ASSERT_EQ (points.size(), 4u);
    EXPECT_NEAR (points[1].t, 0.25, 0.02);
    EXPECT_NEAR (points[1].value, expected, 0.02);
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (LfoEditPressTest, AnAnchorGripDragsThePitchPointItIsTiedTo)
{
    const auto* note = roll.getWorkingCopy().findWorkingNote (id);
    ASSERT_EQ (note->lfos[0].ai1, 1);
    // Places the grip by hand, so no paint is needed, with its centre at (304, 124), where the
    // press goes. Grip 1 belongs to ai1, which the check above ties to pitch point 1, the index
    // the drag has to report.
    roll.getLfoEdit().widgets.bounds[1] = { 300.0f, 120.0f, 8.0f, 8.0f };
    press ({ 304.0f, 124.0f });
    const auto& move = roll.getPointerRouter().inspectRecords().noteDrags().pointMove;
    EXPECT_TRUE (move.active);
    EXPECT_EQ (move.index, 1);
    EXPECT_EQ (roll.getSelection().getPrimaryId(), id);
}

TEST_F (LfoEditPressTest, APressOffTheLfoClosesTheEditor)
{
    // Far to the right of the note, which ends at x 171, and outside the speed box. The count of
    // one note below shows that the same press did not also add a note.
    press ({ 600.0f, 400.0f });
    EXPECT_FALSE (roll.getLfoEdit().isOpen());
    EXPECT_EQ (store.copyNotes().size(), 1u) << "the press only closed the editor";
}
} // namespace

namespace
{
TEST_F (LfoEditPressTest, AMiddlePressOnTheBandSeedsAnEmptyEnvelopeFirst)
{
    // With no depth points the LFO plays at full depth, which is why the point added on the band's
    // edge is expected to have the value 1.
    setDepthPoints ({});
    roll.getLfoEdit().setSpeedBox ({ 300.0f, 150.0f, 125.0f, 44.0f });
    const auto* note = roll.getWorkingCopy().findWorkingNote (id);
    const float x = noteScreenX (roll.getViewport(), *note) + noteScreenWidth (roll.getViewport(), *note) * 0.75f;
    const float y = roll.getHitTest().lfoBandEdgeY (roll.getViewport(), *note, 0, x);
    ASSERT_EQ (roll.getHitTest().activePitchLfoAt (x, y), std::make_pair (id, 0));
    press ({ x, y }, middleButton);
    releaseAt ({ x, y });

    const auto points = lfo().depthEnv;
    // Points at t 0 and t 1 are put in along with the pressed one, so the new point at t 0.75 is
    // in the middle at index 1. All three come from a single undo step.
    ASSERT_EQ (points.size(), 3u) << "the two ends, then the new point";
    EXPECT_DOUBLE_EQ (points[0].t, 0.0);
    EXPECT_NEAR (points[1].t, 0.75, 0.02);
    EXPECT_DOUBLE_EQ (points[1].value, 1.0);
    EXPECT_DOUBLE_EQ (points[2].t, 1.0);
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (roll.getLfoEdit().isOpen());
}
} // namespace

namespace
{
// Paints the roll and its children into an image of the same size, so two pictures can be compared
// pixel by pixel.
juce::Image paintRoll (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    roll.paintEntireComponent (g, false);
    return image;
}

// Counts the pixels in the area whose colours differ at all, however slightly. The area is cut to
// the bounds of the first image, and both images are expected to have the same size.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    area = area.getIntersection (a.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

TEST_F (LfoEditPressTest, HandleDragsShowTheMoveCursor)
{
    auto withHandles = envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });
    withHandles[1].setInX (-0.2);
    withHandles[1].setOutX (0.2);
    const auto plain = envelope ({ { 0.0, 1.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } });

    const struct
    {
        const char* what;
        bool handles;
        int mods;
        bool onHandleEnd;
    } cases[] = {
        { "a handle's end", true, leftButton, true },
        { "a handle's end with Alt", true, leftButton | altKey, true },
        { "a middle press giving handles", false, middleButton, false },
        { "Alt on a point pulling handles", false, leftButton | altKey, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setDepthPoints (c.handles ? withHandles : plain);
        // The cursor is put back for each case, so that one left over from the case before cannot
        // make the check pass.
        roll.setMouseCursor (juce::MouseCursor::NormalCursor);
        // Starts as the depth point itself; for the cases on a handle the lookup below overwrites
        // it with the handle's end.
        juce::Point<float> at = depthPoint (1);

        if (c.onHandleEnd)
            ASSERT_TRUE (roll.getPaintPass().getLfoOverlay().depthHandleEnd (
                *roll.getWorkingCopy().findWorkingNote (id), 0, 1, 1, at));

        press (at, c.mods);
        EXPECT_TRUE (roll.getPointerRouter().inspectRecords().curveDrags().lfoPointDrag.active());
        // Side 0 stands for the point itself and other values for one of its handles. The last two
        // cases press the point but drag a handle, as the middle button and Alt pull new ones out.
        EXPECT_NE (roll.getPointerRouter().inspectRecords().curveDrags().lfoPointDrag.side, 0) << "a handle is dragged";
        EXPECT_TRUE (roll.getMouseCursor() == roll.getPainters().getCursors().moveCursor);
        // Ends the drag, so the next case does not begin with one still running.
        releaseAt (at);
    }

    // A depth point dragged by itself keeps the cursor it had
    setDepthPoints (plain);
    roll.setMouseCursor (juce::MouseCursor::NormalCursor);
    press (depthPoint (1));
    EXPECT_EQ (roll.getPointerRouter().inspectRecords().curveDrags().lfoPointDrag.side, 0);
    EXPECT_TRUE (roll.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (LfoEditPressTest, AGrabbedCyclesGripIsHighlightedUntilTheRelease)
{
    // No depth point in the middle of the region, where the grip is
    setDepthPoints (envelope ({ { 0.0, 1.0 }, { 1.0, 1.0 } }));
    roll.getLfoEdit().setSpeedBox ({ 300.0f, 150.0f, 125.0f, 44.0f });
    const auto* note = roll.getWorkingCopy().findWorkingNote (id);
    float gripX = 0.0f, top = 0.0f, bottom = 0.0f;
    ASSERT_TRUE (roll.getHitTest().lfoDepthHandle (roll.getViewport(), *note, 0, gripX, top, bottom));
    const juce::Point<float> at { gripX, (top + bottom) * 0.5f };
    // Covers the grip with room around it: 12 px to the left, 128 px to the right and 30 px above
    // and below. min and abs keep the rectangle valid whichever end of the grip is higher.
    const auto around =
        juce::Rectangle<float> (gripX - 12.0f, std::min (top, bottom) - 30.0f, 140.0f, std::abs (bottom - top) + 60.0f)
            .getSmallestIntegerContainer();
    const auto before = paintRoll (roll);

    press (at);
    const auto& span = roll.getPointerRouter().inspectRecords().curveDrags().lfoSpanDrag;
    EXPECT_EQ (span.noteId, id);
    EXPECT_EQ (span.part, 2) << "the cycles drag";
    const auto grabbed = paintRoll (roll);
    EXPECT_GT (differingPixels (before, grabbed, around), 40) << "the grabbed grip stands out";

    releaseAt (at);
    // A negative id means that no span drag is running after the release.
    EXPECT_LT (roll.getPointerRouter().getGestureQueries().lfoSpanDragNoteId(), 0);
    EXPECT_EQ (store.getNumUndoStates(), 0) << "an unmoved grip leaves no undo step";
    // Compared with the grabbed picture and not with the first one, because a press and release
    // without movement is a tap on the speed post, which also opens the speed card.
    const auto released = paintRoll (roll);
    EXPECT_GT (differingPixels (released, grabbed, around), 40) << "the highlight ends with the release";
}
} // namespace
