/*
 * Drives real left-button presses, drags and releases through the piano roll's component tree and
 * checks what they do to one note's pitch curve and LFOs. The fixture places a single note in a
 * view of known scale, so a pixel distance in a test converts directly to a curve time, a semitone
 * value or an LFO depth. Setup writes go straight to the store and are then synced into the roll's
 * working copy, because a press is resolved against what the roll currently holds. Rails must also
 * be painted before they can be pressed, since painting records their hit boxes. Most gesture
 * tests keep a copy of the note, run the gesture, undo once and expect the same note with no undo
 * step left.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/view/RollHitTest.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/tools/ChopDialog.h"
#include "ui/tools/LFODialog.h"

#include <cmath>
#include <limits>

using namespace velmora::ui;

namespace
{
// The modifier constants are plain ints so that a test can pass them as the mods argument and
// mouseAt can OR them together.
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

/** A left-button event at pos for a press at down (one press time per test, so drags belong to the press). */
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> down, juce::Point<float> pos, int mods = 0)
{
    // The same time serves as event time and as mouse-down time, so a drag here has no duration
    // and a gesture can be told apart only by distance, button and modifiers.
    static const auto pressTime = juce::Time::getCurrentTime();
    // The left button is set in the modifiers of every event, the release included. The last two
    // arguments mean a single click that has not been dragged, and they stay that way for drag
    // events too, so movement shows only as the distance from down to pos.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (left | mods),
                             0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, pressTime, down, pressTime, 1, false);
}

// Returns false as soon as a point's time, value or handle, or an LFO's depth or cycles, is NaN or
// infinite. The bad-pointer test needs this explicit check, because NaN would make an ordinary
// comparison fail without saying which kind of value got in.
bool allFinite (const NoteData& n)
{
    for (const auto& p : n.pitchPoints)
        if (! std::isfinite (p.t) || ! std::isfinite (p.value) || ! std::isfinite (p.inX()) || ! std::isfinite (p.inY())
            || ! std::isfinite (p.outX()) || ! std::isfinite (p.outY()))
            return false;

    for (const auto& l : n.lfos)
        if (! std::isfinite (l.depth) || ! std::isfinite (l.cycles))
            return false;

    return true;
}
} // namespace

/** 31.25 px per beat from x 46; pitch 60's row centre at y 338; a four-beat note at beat 0 (x 46 .. 171). */
class CurveGestureFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        // The base set-up must run first, as the lines below already use the store.
        KnownViewFixture::SetUp();
        // The remembered LFO is reached through the class and so outlives a test. A finished LFO
        // gesture marks it valid, and if it stayed, a later test could not count on a new LFO
        // having one cycle and the default sine shape.
        RollLfoEdit::rememberedLfo() = {};
        id = NoteEdits::addNoteAt (store, 60, 0.0, 4.0);
    }

    // Gives the note a flat curve at 0 semitones with points at the given times, where 0 is the
    // note's start and 1 its end. The sync is needed because the write goes only to the store.
    // Tests expect canUndo() to be false after undoing just the gesture, so this write must not
    // count as an undo step.
    void setCurve (std::vector<double> ts)
    {
        CurvePointList points;
        for (const double t : ts)
            points.push_back (point (t, 0.0));
        NoteEdits::setPitchPoints (store, id, points);
        roll.getWorkingCopy().syncNotesFromStore();
    }

    // Reads the store, not the working copy, and returns a copy, so a saved "before" keeps its
    // values through later edits. The note must exist: the result of findNote is dereferenced
    // unchecked, which is why the deletion test calls findNote itself.
    NoteData note() const { return *NoteEdits::findNote (store, id); }
    // Turns a curve position into pixels: 125 px is the note's four beats and 20 px is one
    // semitone, upwards being smaller y. For example at (0.5, 1.0) is x 46 + 62.5 = 108.5 and y
    // 338 - 20 = 318.
    juce::Point<float> at (double t, double semitones = 0.0) const
    {
        return { 46.0f + (float) t * 125.0f, 338.0f - 20.0f * (float) semitones };
    }

    // Remembers the press position, which dragTo and release then report as the mouse-down point.
    // A drag sent without a press would be measured from the previous test step's position, or
    // from 0, 0.
    void press (juce::Point<float> p, int mods = 0)
    {
        down = p;
        testsupport::treeMouseDown (roll, mouseAt (roll, p, p, mods));
    }

    void dragTo (juce::Point<float> p, int mods = 0)
    {
        testsupport::treeMouseDrag (roll, mouseAt (roll, down, p, mods));
    }
    void release (juce::Point<float> p, int mods = 0)
    {
        testsupport::treeMouseUp (roll, mouseAt (roll, down, p, mods));
    }

    /** Paints the LFO overlay into an image (the rails' hit boxes are recorded by that paint). */
    juce::Image paintOverlay()
    {
        // The image starts fully transparent, so a pixel with any alpha was painted by the
        // overlay.
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.getPaintPass().getLfoOverlay().drawLFOEditOverlay (g);
        return image;
    }

    /** Selects segments first .. last - 1 of the note and paints, so that one rail spans points first .. last. */
    PullUpRailHit railOver (int first, int last)
    {
        // The end is exclusive: railOver (2, 5) selects segments 2, 3 and 4, which join points 2
        // to 5. Nothing is deselected first, so a test that changes the curve in a loop clears the
        // selected curve parts itself.
        for (int s = first; s < last; ++s)
            roll.getSelection().selectSegment (id, s);

        roll.getSelection().setPrimaryId (id);
        paintOverlay();
        const auto& rails = roll.getLfoEdit().pullUpRails;
        // With no rail, or with more than one, the caller gets a default hit whose noteId is -1,
        // so comparing noteId with id also proves that exactly one rail was drawn.
        return rails.size() == 1 ? rails.front() : PullUpRailHit {};
    }

    int id = -1;
    juce::Point<float> down;
};

// The curve starts at 0.3, so making the LFO also adds a point at the note's start. That moves the
// existing points up by one index, and the rail's points 2 and 5 become the anchors 3 and 6.
TEST_F (CurveGestureFixture, RailOverPointsTwoToFiveOfACurveStartingLateAnchorsTheNewLfoOnThreeAndSix)
{
    setCurve ({ 0.3, 0.4, 0.5, 0.6, 0.7, 0.8 });
    const auto before = note();
    const auto rail = railOver (2, 5);
    ASSERT_EQ (rail.noteId, id);
    EXPECT_EQ (rail.firstPoint, 2);
    EXPECT_EQ (rail.lastPoint, 5);

    // The overlay drew the rail where its hit box says
    const auto image = paintOverlay();
    const auto centre = rail.box.getCentre().toInt();
    // The rail's centre must be painted, in a colour with more red than blue, while a spot 12 px
    // above its box must stay empty. This ties the hit box to what the user sees.
    EXPECT_GT (image.getPixelAt (centre.x, centre.y).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (centre.x, centre.y).getRed(), image.getPixelAt (centre.x, centre.y).getBlue());
    EXPECT_EQ (image.getPixelAt (centre.x, (int) rail.box.getY() - 12).getAlpha(), 0);

    // The press alone creates the LFO, before any movement, with one cycle and the default sine
    // shape.
    press (rail.box.getCentre());
    ASSERT_EQ (note().lfos.size(), 1u);
    EXPECT_EQ (note().lfos[0].ai0, 3);
    EXPECT_EQ (note().lfos[0].ai1, 6);
    EXPECT_DOUBLE_EQ (note().lfos[0].cycles, 1.0);
    EXPECT_EQ (note().lfos[0].shape, makeDefaultSineShape());

    // Dragging upwards raises the depth by one semitone per 20 px, so 40 px gives 2.0.
    dragTo (rail.box.getCentre().translated (0.0f, -40.0f));
    release (rail.box.getCentre().translated (0.0f, -40.0f));
    ASSERT_EQ (note().lfos.size(), 1u);
    EXPECT_DOUBLE_EQ (note().lfos[0].depth, 2.0);
    // The new LFO stays the edited one after the release, so it is ready for further editing.
    EXPECT_TRUE (roll.getLfoEdit().isEdited (id, 0));

    // One undo step takes the LFO and the start point away again
    store.undo();
    EXPECT_TRUE (note() == before);
    EXPECT_FALSE (store.canUndo());
}

// Rails have to vanish from the hit list as well as from the picture, or a press could still start
// an LFO while a window is open. The rail must come back once the window has gone.
TEST_F (CurveGestureFixture, NoRailIsDrawnOrHitWhileTheLfoOrChopWindowIsOpen)
{
    setCurve ({ 0.0, 0.25, 0.5, 0.75, 1.0 });
    ASSERT_EQ (railOver (1, 3).noteId, id);

    roll.getTools().getPitchLfoBinding().showLfoDialog (id, 0, 4);
    ASSERT_NE (roll.getToolWindows().lfoDialog, nullptr);
    EXPECT_EQ (railOver (1, 3).noteId, -1);
    EXPECT_TRUE (roll.getLfoEdit().pullUpRails.empty());
    roll.getToolWindows().lfoDialog->onCancel();
    EXPECT_EQ (railOver (1, 3).noteId, id);

    // The chop window is only created here and never shown, so its existence alone has to hide the
    // rails.
    roll.getToolWindows().chopDialog = std::make_unique<ChopDialog>();
    EXPECT_TRUE (railOver (1, 3).noteId < 0 && roll.getLfoEdit().pullUpRails.empty());
    roll.getToolWindows().chopDialog.reset();
    EXPECT_EQ (railOver (1, 3).noteId, id);
}

TEST_F (CurveGestureFixture, NewLfoDepthCatchesWholeSemitonesAndASmallDrawingLeavesNothing)
{
    // At 20 px per semitone, 58 px is 2.9 and is caught by 3.0, while 56 px is 2.8 and stays. 5 px
    // gives 0.25, too small to keep on release, and no movement leaves the depth at 0.001 rather
    // than zero.
    const struct
    {
        float up;
        double depth;
        bool kept;
    } cases[] = { { 58.0f, 3.0, true }, { 56.0f, 2.8, true }, { 5.0f, 0.25, false }, { 0.0f, 0.001, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.up);
        setCurve ({ 0.3, 0.6 });
        // Segments selected in the previous round would otherwise still be selected on the new
        // curve.
        roll.getSelection().clearCurveParts();
        const auto before = note();
        const auto rail = railOver (0, 1);
        ASSERT_EQ (rail.noteId, id);

        press (rail.box.getCentre());
        // The LFO exists from the press on, even in the cases where the release gives it up again.
        ASSERT_EQ (note().lfos.size(), 1u);
        dragTo (rail.box.getCentre().translated (0.0f, -c.up));
        EXPECT_NEAR (note().lfos[0].depth, c.depth, 1.0e-9);
        release (rail.box.getCentre().translated (0.0f, -c.up));

        if (c.kept)
        {
            EXPECT_EQ (note().lfos.size(), 1u);
            store.undo();
        }

        // Given up or undone: the notes are exactly as before and no undo step is left
        EXPECT_TRUE (note() == before);
        EXPECT_FALSE (store.canUndo());
        // Drops the edited LFO, which no longer exists after the undo or the giving up, so that
        // the next round starts without a target. The sync then brings the working copy back in
        // line with the store.
        roll.getLfoEdit().setTarget (-1, -1, roll.getWorkingCopy().getStore());
        roll.getWorkingCopy().syncNotesFromStore();
    }
}

// Making an LFO can also add a start point to a curve that begins late, as this one does at 0.3.
// When the span allows no LFO, that point must not stay behind either.
TEST_F (CurveGestureFixture, RailPressThatMakesNoLfoLeavesNoUndoStepAndNoStartPoint)
{
    setCurve ({ 0.3, 0.6 });
    const auto before = note();
    PullUpRailHit rail;
    rail.noteId = id;
    rail.firstPoint = 1; // a span of one point: no LFO
    rail.lastPoint = 1;
    rail.box = { 100.0f, 200.0f, 40.0f, 8.0f };
    // The rail is put into the hit list by hand, and nothing is painted afterwards, since a paint
    // would record the list anew.
    roll.getLfoEdit().pullUpRails = { rail };

    press (rail.box.getCentre());
    release (rail.box.getCentre());
    EXPECT_TRUE (note() == before);
    EXPECT_FALSE (store.canUndo());
}

// Moving 4 px left picks the incoming handle and 4 px right the outgoing one. After that the
// choice holds, even when the pointer crosses to the other side of the point.
TEST_F (CurveGestureFixture, HandlePullSideIsFixedByTheFirstFourPixels)
{
    const struct
    {
        float firstDx;
        bool in;
    } cases[] = { { -4.0f, true }, { 4.0f, false }, { -6.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.firstDx);
        setCurve ({ 0.0, 0.6, 1.0 });
        const auto before = note();
        const auto p = at (0.6); // x 121: a whole pixel, as presses are

        press (p, alt);
        // copysign keeps the case's direction but shortens the move to 3 px, just under the
        // threshold.
        dragTo (p.translated (std::copysign (3.0f, c.firstDx), 0.0f), alt); // under 4 px: nothing yet
        EXPECT_TRUE (note() == before);
        dragTo (p.translated (c.firstDx, 0.0f), alt);
        dragTo (p.translated (25.0f, -20.0f), alt); // the side stays
        const auto q = note().pitchPoints[1];
        const double hx = c.in ? q.inX() : q.outX(), hy = c.in ? q.inY() : q.outY();
        // The final offset of 25 px right and 20 px up is 25 / 125 = 0.2 in time and 1 semitone.
        // The picked handle follows the pointer even when it is the incoming one, and the other
        // handle mirrors it at -0.2.
        EXPECT_NEAR (hx, 0.2, 1.0e-6);
        EXPECT_NEAR (hy, 1.0, 1.0e-6);
        EXPECT_NEAR (c.in ? q.outX() : q.inX(), -0.2, 1.0e-6);
        release (p.translated (25.0f, -20.0f), alt);

        store.undo();
        EXPECT_TRUE (note() == before);
        EXPECT_FALSE (store.canUndo());
        roll.getWorkingCopy().syncNotesFromStore();
    }
}

// A move of 2 px stays below the 4 px threshold, so the gesture ends without having edited
// anything.
TEST_F (CurveGestureFixture, AltPressOnAPointWithoutADragLeavesNoUndoStep)
{
    setCurve ({ 0.0, 0.5, 1.0 });
    press (at (0.5), alt);
    dragTo (at (0.5).translated (2.0f, 0.0f), alt);
    release (at (0.5).translated (2.0f, 0.0f), alt);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (CurveGestureFixture, SegmentBendIsClampedToFiveAndNinetyFivePercent)
{
    const struct
    {
        double t;
        double m;
    } cases[] = { { 0.01, 0.05 }, { 0.49, 0.95 }, { 0.2, 0.4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.t);
        setCurve ({ 0.0, 0.5, 1.0 });
        const auto before = note();
        press (at (0.25), alt);
        // The press already breaks the handles at both ends of the segment, so that each can be
        // bent without moving its partner on the far side of the point.
        EXPECT_TRUE (note().pitchPoints[0].isBroken());
        EXPECT_TRUE (note().pitchPoints[1].isBroken());

        dragTo (at (c.t, 1.0), alt);
        const auto a = note().pitchPoints[0], b = note().pitchPoints[1];
        // Both handle tips land on the same spot. For m = 0.4 the left point's handle reaches 0.4
        // * 0.5 = 0.2 to the right, and the right point's reaches 0.6 * 0.5 = 0.3 back from 0.5,
        // which is also 0.2.
        EXPECT_NEAR (a.outX(), c.m * 0.5, 1.0e-6);
        EXPECT_NEAR (b.inX(), -(1.0 - c.m) * 0.5, 1.0e-6);
        EXPECT_NEAR (a.outY(), 1.0, 1.0e-6);
        EXPECT_NEAR (b.inY(), 1.0, 1.0e-6);
        release (at (c.t, 1.0), alt);

        store.undo();
        EXPECT_TRUE (note() == before);
        EXPECT_FALSE (store.canUndo());
        roll.getWorkingCopy().syncNotesFromStore();
    }
}

// From 2 cycles, a drag of 36 px to the right adds 1.5. With alt the result stays 3.5; without it,
// it is rounded to the whole number 4.
TEST_F (CurveGestureFixture, SpeedPostDragSetsCyclesWholeUnlessAlt)
{
    const struct
    {
        int mods;
        double cycles;
    } cases[] = { { 0, 4.0 }, { alt, 3.5 } };

    for (const auto& c : cases)
    {
        setCurve ({ 0.0, 1.0 });
        NoteLfo lfo;
        lfo.ai0 = 0;
        lfo.ai1 = 1;
        lfo.cycles = 2.0;
        lfo.depth = 1.0;
        lfo.shape = makeDefaultSineShape();
        // The LFO is anchored to the curve as it is now in the store, so the curve has to be set
        // first.
        NoteEdits::addPitchLfo (store, id, anchorLfoToCurve (note().pitchPoints, lfo));
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setPrimaryId (id);
        roll.getSelection().setNoteIds ({ id });
        const auto before = note();

        float x = 0.0f, top = 0.0f, bottom = 0.0f;
        const auto working = note();
        // Asks the hit test where the handle is instead of computing it, so the press follows the
        // layout. The position is then rounded because presses land on whole pixels.
        ASSERT_TRUE (roll.getHitTest().lfoDepthHandle (roll.getViewport(), working, 0, x, top, bottom));
        const juce::Point<float> post { std::round (x), std::round ((top + bottom) * 0.5f) };

        press (post);
        dragTo (post.translated (36.0f, 0.0f), c.mods);
        EXPECT_DOUBLE_EQ (note().lfos[0].cycles, c.cycles);
        release (post.translated (36.0f, 0.0f), c.mods);
        // Finishing the drag stores the LFO as the remembered one; it is cleared again at the end
        // of the round so the next case is not affected by it.
        EXPECT_TRUE (RollLfoEdit::rememberedLfo().valid);

        store.undo();
        EXPECT_TRUE (note() == before);
        store.undo();
        store.undo();
        roll.getLfoEdit().setTarget (-1, -1, roll.getWorkingCopy().getStore());
        roll.getWorkingCopy().syncNotesFromStore();
        RollLfoEdit::rememberedLfo() = {};
    }
}

// A pointer position with NaN or infinity must not reach the stored curve, where it would spoil
// later painting and arithmetic.
TEST_F (CurveGestureFixture, NonFinitePositionsAndANoteDeletedMidDragChangeNothingAndNeverCrash)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    for (const auto bad : { juce::Point<float> { nan, 300.0f }, juce::Point<float> { 100.0f, inf } })
    {
        setCurve ({ 0.0, 0.5, 1.0 });
        press (at (0.25), alt); // segment bend
        dragTo (bad, alt);
        release (bad, alt);
        EXPECT_TRUE (allFinite (note()));

        press (at (0.5), alt); // handle pull
        // A valid drag past 4 px starts the handle pull first, so the bad position arrives in the
        // middle of a running gesture rather than before one.
        dragTo (at (0.5).translated (10.0f, 0.0f), alt);
        dragTo (bad, alt);
        release (bad, alt);
        EXPECT_TRUE (allFinite (note()));
    }

    // The note goes away in the middle of a handle drag
    setCurve ({ 0.0, 0.5, 1.0 });
    press (at (0.5), alt);
    // The note is removed from both the store and the working copy while the gesture still holds
    // its id. The drag and release that follow must cope with the missing note and must not bring
    // it back.
    store.removeNoteById (id);
    roll.getWorkingCopy().syncNotesFromStore();
    dragTo (at (0.5).translated (20.0f, -10.0f), alt);
    release (at (0.5).translated (20.0f, -10.0f), alt);
    EXPECT_FALSE (NoteEdits::findNote (store, id).has_value());
}

TEST_F (CurveGestureFixture, PitchPointPickUpMovesThePointWithOnePublishPerEventAndOneUndoStep)
{
    // The cases cover the pencil and the point tool, a point placed automatically, and clicks
    // without movement. 20 px up is one semitone.
    const struct
    {
        RollTool tool;
        bool autoPoint;
        float up;
    } cases[] = { { RollTool::pencil, false, 20.0f },
                  { RollTool::pencil, true, 20.0f },
                  { RollTool::point, false, 20.0f },
                  { RollTool::pencil, false, 0.0f },
                  { RollTool::point, false, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.tool * 10 + (c.autoPoint ? 1 : 0) + (c.up > 0.0f ? 100 : 0));
        roll.getToolState().currentTool = c.tool;
        setCurve ({ 0.0, 0.5, 1.0 });

        if (c.autoPoint)
        {
            auto points = note().pitchPoints;
            points[1].setAuto (true);
            NoteEdits::setPitchPoints (store, id, points);
            roll.getWorkingCopy().syncNotesFromStore();
        }

        roll.getSelection().clearCurveParts();
        const auto before = note();
        // Only steps made by the gesture itself may count below, so the history is emptied after
        // the set-up.
        store.clearUndoHistory();

        press (at (0.5));
        EXPECT_TRUE (roll.getPointerRouter().getGestureQueries().isPointDragRunning());
        EXPECT_TRUE (roll.getSelection().containsPoint (id, 1));
        // Picking up a point makes it the user's own: the press clears the auto flag before any
        // movement.
        EXPECT_FALSE (note().pitchPoints[1].isAuto());

        // Read after the press, so that only what the drag event publishes is counted: one version
        // for a real move, none when the position has not changed.
        const auto published = store.getVersion();
        dragTo (at (0.5).translated (0.0f, -c.up));
        EXPECT_EQ (store.getVersion(), published + (c.up > 0.0f ? 1u : 0u));
        EXPECT_NEAR (note().pitchPoints[1].value, c.up / 20.0f, 1.0e-6);
        release (at (0.5).translated (0.0f, -c.up));

        // A click on a point that was the user's own already changes nothing and leaves no undo step
        EXPECT_EQ (store.canUndo(), c.up > 0.0f || c.autoPoint);

        if (store.canUndo())
            store.undo();

        EXPECT_TRUE (note() == before);
        EXPECT_FALSE (store.canUndo());
        roll.getWorkingCopy().syncNotesFromStore();
    }
}

// With the point tool, a press on the body of a note that has selected points moves those points
// and adds none. The pressed place, 0.75, lies halfway between points 1 and 2, so the dragged
// index must come from the selection.
TEST_F (CurveGestureFixture, PointToolOnANoteWithSelectedPointsDragsThem)
{
    roll.getToolState().currentTool = RollTool::point;
    setCurve ({ 0.0, 0.5, 1.0 });
    const auto before = note();
    roll.getSelection().setPoints ({ { id, 1 } });

    press (at (0.75)); // the note's body, away from its points
    ASSERT_TRUE (roll.getPointerRouter().getGestureQueries().isPointDragRunning());
    EXPECT_EQ (roll.getPointerRouter().getGestureQueries().pointDragIndex(), 1);
    EXPECT_EQ (roll.getSelection().getPrimaryId(), id);

    dragTo (at (0.75, 1.0));
    EXPECT_NEAR (note().pitchPoints[1].value, 1.0, 1.0e-6);
    release (at (0.75, 1.0));

    store.undo();
    EXPECT_TRUE (note() == before);
    EXPECT_FALSE (store.canUndo());
}

// Time 0.375 is the middle of segment 1, between the points at 0.25 and 0.5. Both rise by the
// dragged semitone in a single publish, while the unselected first point keeps its value.
TEST_F (CurveGestureFixture, PencilOnASelectedSegmentDragsTheSelectedPointsAsAGroup)
{
    setCurve ({ 0.0, 0.25, 0.5, 1.0 });
    const auto before = note();
    roll.getSelection().setSegments ({ { id, 1 } });
    roll.getSelection().setPoints ({ { id, 1 }, { id, 2 } });

    press (at (0.375));
    ASSERT_TRUE (roll.getPointerRouter().getGestureQueries().isPointDragRunning());
    EXPECT_TRUE (roll.getPointerRouter().getGestureQueries().isPointDragGroupArmed());

    const auto published = store.getVersion();
    dragTo (at (0.375, 1.0));
    EXPECT_EQ (store.getVersion(), published + 1);
    EXPECT_NEAR (note().pitchPoints[1].value, 1.0, 1.0e-6);
    EXPECT_NEAR (note().pitchPoints[2].value, 1.0, 1.0e-6);
    EXPECT_NEAR (note().pitchPoints[0].value, 0.0, 1.0e-9);
    release (at (0.375, 1.0));

    store.undo();
    EXPECT_TRUE (note() == before);
    EXPECT_FALSE (store.canUndo());
}

// The press selects the segment's two end points but starts no point drag, and a click alone must
// not create an undo step.
TEST_F (CurveGestureFixture, PencilOnAnUnselectedSegmentSelectsItsPointsAndGoesOnToTheNote)
{
    setCurve ({ 0.0, 0.25, 0.5, 1.0 });
    press (at (0.375));
    EXPECT_FALSE (roll.getPointerRouter().getGestureQueries().isPointDragRunning());
    EXPECT_EQ (roll.getSelection().getPoints(), (RollSelection::PointSet { { id, 1 }, { id, 2 } }));
    EXPECT_EQ (roll.getSelection().getPrimaryId(), id);
    release (at (0.375));
    EXPECT_FALSE (store.canUndo());
}

TEST_F (CurveGestureFixture, PendingSegmentPressBecomesABendAfterFourPixels)
{
    CurvePointList points { point (0.0, 0.0), point (0.5, 3.0), point (1.0, 0.0) };
    NoteEdits::setPitchPoints (store, id, points);
    roll.getWorkingCopy().syncNotesFromStore();
    const auto before = note();

    // A press on the segment that went on to no other gesture, as the add-points press on a note's body leaves it
    down = at (0.25);
    // The router is told of the segment press directly and down is set by hand, since no
    // mouse-down event is sent; the drags below still need a matching start position.
    roll.getPointerRouter().pressSegment (id, 0, down);

    dragTo (at (0.25).translated (3.0f, 0.0f), alt);
    EXPECT_TRUE (note() == before);
    EXPECT_FALSE (roll.getPointerRouter().inspectRecords().curveDrags().segmentBend.active);

    const auto published = store.getVersion();
    // Time 0.2 lies 0.4 of the way through the segment, so the first handle reaches 0.2. Handle
    // heights are relative to their own point: at 2 semitones that is 2 above the first point's 0
    // but 1 below the second point's 3.
    dragTo (at (0.2, 2.0), alt);
    EXPECT_EQ (store.getVersion(), published + 1);
    ASSERT_TRUE (roll.getPointerRouter().inspectRecords().curveDrags().segmentBend.active);
    const auto a = note().pitchPoints[0], b = note().pitchPoints[1];
    EXPECT_TRUE (a.isBroken() && b.isBroken());
    EXPECT_NEAR (a.outX(), 0.4 * 0.5, 1.0e-6);
    EXPECT_NEAR (a.outY(), 2.0, 1.0e-6);
    EXPECT_NEAR (b.inY(), -1.0, 1.0e-6);
    EXPECT_EQ (roll.getSelection().getSegments(), (RollSelection::PointSet { { id, 0 } }));
    release (at (0.2, 2.0), alt);

    store.undo();
    EXPECT_TRUE (note() == before);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (CurveGestureFixture, PointPlacedByTheAddPointsPressPullsHandlesAfterEightPixels)
{
    setCurve ({ 0.0, 1.0 });
    const auto before = note();
    roll.getSelection().setPrimaryId (id);
    // x 202 is 156 px from the note's start, about 1.25 note lengths, so the new point becomes the
    // last one.
    const juce::Point<float> beyond { 202.0f, 318.0f }; // past the note's end, a semitone up

    press (beyond, alt);
    ASSERT_EQ (note().pitchPoints.size(), 3u);
    const auto placed = note();
    ASSERT_TRUE (roll.getPointerRouter().getBoxGestures().handlePull.armed);

    // A freshly placed point needs 8 px before its handles move, twice the distance used for an
    // existing point, so 7 px must leave it as placed.
    dragTo (beyond.translated (7.0f, 0.0f), alt);
    EXPECT_TRUE (note() == placed);
    EXPECT_FALSE (roll.getPointerRouter().getGestureQueries().isHandleDragRunning());

    dragTo (beyond.translated (20.0f, 0.0f), alt);
    ASSERT_TRUE (roll.getPointerRouter().getGestureQueries().isHandleDragRunning());
    const auto p = note().pitchPoints.back();
    EXPECT_GT (p.outX(), 0.0);
    // Handles pulled from a new point stay symmetric: the incoming one is the exact mirror of the
    // outgoing one.
    EXPECT_NEAR (p.inX(), -p.outX(), 1.0e-9);
    release (beyond.translated (20.0f, 0.0f), alt);

    // The press's undo step covers the point and its handles
    store.undo();
    EXPECT_TRUE (note() == before);
    EXPECT_FALSE (store.canUndo());
}

// The snapped value has to be part of the drag's own publish. A second publish to correct the
// pitch would raise the version by two and briefly show the unsnapped value.
TEST_F (CurveGestureFixture, ADraggedPitchPointLandsOnTheTuningInTheEventsOnePublish)
{
    ASSERT_TRUE (snapToBuiltInTuningOnC (roll, "5-Limit Major"));
    roll.getSnapping().setPitchSnapEnabled (true);
    roll.getToolState().currentTool = RollTool::pencil;
    setCurve ({ 0.0, 0.5, 1.0 });
    roll.getSelection().clearCurveParts();

    // Four semitones above the key's C: the just major third, 13.69 cents flat of E
    press (at (0.5));
    ASSERT_TRUE (roll.getPointerRouter().getGestureQueries().isPointDragRunning());
    const auto published = store.getVersion();
    dragTo (at (0.5, 4.0));
    EXPECT_EQ (store.getVersion(), published + 1u);
    // A just major third has the ratio 5/4, which is 386.31 cents, so the 4 semitones under the
    // pointer become 4 - 0.136863 = 3.863137.
    EXPECT_NEAR (note().pitchPoints[1].value, 4.0 - 0.136863, 1.0e-5);
    EXPECT_DOUBLE_EQ (note().pitchPoints[0].value, 0.0);
    ASSERT_NE (roll.getWorkingCopy().findWorkingNote (id), nullptr);
    EXPECT_TRUE (*roll.getWorkingCopy().findWorkingNote (id) == note()); // the working copy follows within the event
    release (at (0.5, 4.0));

    roll.getTuningSnap().setOn (false);
}
