/*
 * Exercises the curve canvas the way a user would, by pressing, dragging, scrolling and painting,
 * and checks its points, view and pixels. Tests name places in curve time and value, and the
 * fixture turns them into pixels through the canvas's own mapping. Events are handed straight to
 * the mouse methods, so no window is needed except where the zoom tooltip depends on the real
 * pointer. Edits are counted through the change callback, which shows both what was altered and
 * whether it was reported.
 */
#include "ui/tools/shapes/WaveformCanvas.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/ShapePresets.h"
#include "support/DisplayInputLock.h"
#include "ui/tools/shapes/ShapeDrawing.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using Mods = juce::ModifierKeys;

/** A canvas 400 x 200 at the UI scale of 100 %, pressed and dragged through synthetic mouse events. */
struct CanvasFixture : ::testing::Test
{
    WaveformCanvas canvas;
    int changes = 0;

    void SetUp() override
    {
        // The scale is an application-wide setting, so it is set before each test instead of
        // trusting what an earlier one left.
        getAppSettings().scale().setUiScalePercent (100);
        canvas.setBounds (0, 0, 400, 200);
        canvas.onChange = [this] { ++changes; };
    }

    // The point is passed as both position and press position, so an event never reports a drag
    // distance. A drag shows only as a new position in a later call.
    juce::MouseEvent event (juce::Point<float> at, int flags, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, Mods (flags),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &canvas, &canvas, now,
                                 at, now, clicks, false);
    }

    // Uses the current view, so the result holds for the present zoom and pan only. Times beyond 0
    // to 1 are allowed and give points outside the curve's ends.
    juce::Point<float> at (double t, double v) const
    {
        const auto r = canvas.getLocalBounds().toFloat();
        return { canvas.timeToX (t, r), canvas.valueToY (v, r) };
    }

    void press (juce::Point<float> p, int flags = Mods::leftButtonModifier) { canvas.mouseDown (event (p, flags)); }
    // Needs a press before it, which decides what the drag moves.
    void dragTo (juce::Point<float> p, int flags = Mods::leftButtonModifier) { canvas.mouseDrag (event (p, flags)); }
    void release (juce::Point<float> p) { canvas.mouseUp (event (p, 0)); }

    // Paints the canvas alone into a cleared image, with no window involved.
    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        juce::Graphics g (image);
        canvas.paint (g);
        return image;
    }
};
} // namespace

TEST_F (CanvasFixture, StartsAsTheDefaultSine)
{
    EXPECT_EQ (canvas.points.size(), 5u);
    // -1 stands for no selection.
    EXPECT_EQ (canvas.selectedIndex, -1);
    EXPECT_TRUE (canvas.isDefaultView());
    // The two escaped bytes are the UTF-8 form of the multiplication sign, so the check does not
    // depend on the source file's encoding.
    EXPECT_EQ (canvas.getZoomLabel(), juce::String::fromUTF8 ("1.0\xc3\x97"));
}

TEST_F (CanvasFixture, PressesAddPointsAtTheEdgesAndSnap)
{
    struct Case
    {
        double t, v;
        int flags;
        double wantT, wantV;
    };

    // Presses beyond the ends are pulled in to 0.01 and 0.99, so a new point stays between the two
    // end points. With Shift, time goes to the nearest eighth and value to the nearest quarter:
    // 0.62 becomes 0.625 and -0.4 becomes -0.5.
    const Case cases[] = {
        { -0.5, 0.3, Mods::leftButtonModifier, 0.01, 0.3 },
        { 1.5, 0.3, Mods::leftButtonModifier, 0.99, 0.3 },
        { 0.30, 0.3, Mods::leftButtonModifier | Mods::shiftModifier, 0.25, 0.25 },
        { 0.62, -0.4, Mods::leftButtonModifier | Mods::shiftModifier, 0.625, -0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.t);
        // Back to the two ends for each row, so the added point is at index 1.
        canvas.setPoints ({ CurvePoint (0, 0), CurvePoint (1, 0) });
        // Reset after setPoints, so that only the press is counted.
        changes = 0;
        press (at (c.t, c.v), c.flags);
        ASSERT_EQ (canvas.points.size(), 3u);
        EXPECT_EQ (canvas.selectedIndex, 1);
        EXPECT_NEAR (canvas.points[1].t, c.wantT, 1e-3);
        EXPECT_NEAR (canvas.points[1].value, c.wantV, 1e-2);
        EXPECT_EQ (changes, 1);
        // Ends the gesture, so the next row starts with no drag in progress.
        release (at (c.t, c.v));
    }
}

TEST_F (CanvasFixture, DraggingKeepsOrderAndEnds)
{
    canvas.setPoints ({ CurvePoint (0, 0), CurvePoint (0.3, 0), CurvePoint (0.6, 0), CurvePoint (1, 0) });

    // An inner point stops 0.005 before its neighbour.
    press (at (0.3, 0));
    // Asks for a time past the neighbour at 0.6; the point halts at 0.6 - 0.005 = 0.595, which
    // keeps the points in time order.
    dragTo (at (0.9, 0.5));
    release (at (0.9, 0.5));
    EXPECT_NEAR (canvas.points[1].t, 0.595, 1e-9);
    EXPECT_NEAR (canvas.points[1].value, 0.5, 1e-2);

    // The last point moves only up and down; linked ends move together.
    canvas.getSettings().endsLinked = true;
    press (at (1, 0));
    // The 0.5 in time must be ignored, as the curve has to end at exactly 1.
    dragTo (at (0.5, -0.6));
    release (at (0.5, -0.6));
    EXPECT_EQ (canvas.points.back().t, 1.0);
    EXPECT_NEAR (canvas.points.back().value, -0.6, 1e-2);
    EXPECT_EQ (canvas.points.front().value, canvas.points.back().value);
}

TEST_F (CanvasFixture, RightPressRemovesOnlyInnerPoints)
{
    canvas.setPoints ({ CurvePoint (0, 0), CurvePoint (1, 0) });
    press (at (0, 0), Mods::rightButtonModifier);
    EXPECT_EQ (canvas.points.size(), 2u);

    // Tried again with an inner point present: the end is refused because it is an end, not
    // because just two points are left.
    canvas.setPoints ({ CurvePoint (0, 0), CurvePoint (0.5, 0.5), CurvePoint (1, 0) });
    press (at (0, 0), Mods::rightButtonModifier);
    EXPECT_EQ (canvas.points.size(), 3u);
    changes = 0;
    press (at (0.5, 0.5), Mods::rightButtonModifier);
    EXPECT_EQ (canvas.points.size(), 2u);
    EXPECT_EQ (changes, 1);
}

TEST_F (CanvasFixture, HandlesDragMirrorAndClamp)
{
    // The middle point's out handle sits at 0.5 + 0.1 = 0.6, exactly on the next point, so the
    // press below also shows that the selected point's handle wins over a neighbour.
    canvas.setPoints (
        { CurvePoint (0, 0), CurvePoint (0.5, 0, -0.1, 0, 0.1, 0), CurvePoint (0.6, 0), CurvePoint (1, 0) });
    // Selected by hand so that its handles can be grabbed.
    canvas.selectedIndex = 1;

    // The out handle never passes the next point; the in handle mirrors it, shortened to the previous gap.
    press (at (0.6, 0));
    // The pointer asks for 0.95 - 0.5 = 0.45, but the gap to the next point allows 0.1. The
    // previous gap is 0.5, so the mirrored handle keeps the full -0.1.
    dragTo (at (0.95, 0.5), Mods::leftButtonModifier | Mods::shiftModifier);
    dragTo (at (0.95, 0.0), Mods::leftButtonModifier | Mods::shiftModifier);
    EXPECT_NEAR (canvas.points[1].outX(), 0.1, 1e-9);
    EXPECT_EQ (canvas.points[1].outY(), 0.0);
    EXPECT_NEAR (canvas.points[1].inX(), -0.1, 1e-9);

    // Dragged left of its point, an out handle's x stays 0.
    dragTo (at (0.2, 0.0), Mods::leftButtonModifier | Mods::shiftModifier);
    // The pointer is at 0.2 - 0.5 = -0.3 from the point; a negative length would let the out
    // handle run back in time.
    EXPECT_EQ (canvas.points[1].outX(), 0.0);
    release (at (0.2, 0.0));
}

TEST_F (CanvasFixture, HoldBreaksAndJoinsHandles)
{
    canvas.setPoints ({ CurvePoint (0, 0), CurvePoint (0.5, 0, -0.1, 0.2, 0.1, -0.2), CurvePoint (1, 0) });
    canvas.selectedIndex = 1;
    // The out handle lies at (0.5 + 0.1, 0 - 0.2), as handle offsets are relative to their point.
    press (at (0.6, -0.2));
    // The clock value is passed in, so the test claims a press 401 ms old instead of waiting for
    // it.
    canvas.checkHold (juce::Time::getMillisecondCounter() + 401);
    EXPECT_TRUE (canvas.points[1].isBroken());
    release (at (0.6, -0.2));

    // Moves the in handle off the mirror position, so the join below has something to correct.
    canvas.points[1].setInX (-0.05);
    canvas.points[1].setInY (0.3);
    press (at (0.6, -0.2));
    canvas.checkHold (juce::Time::getMillisecondCounter() + 401);
    EXPECT_FALSE (canvas.points[1].isBroken());
    // The held handle leads: the out handle keeps its place and the in handle is rewritten as its
    // exact opposite.
    EXPECT_EQ (canvas.points[1].inX(), -canvas.points[1].outX());
    EXPECT_EQ (canvas.points[1].inY(), -canvas.points[1].outY());
    release (at (0.6, -0.2));
}

TEST_F (CanvasFixture, BezierPullAndDoubleClick)
{
    canvas.setPoints ({ CurvePoint (0, 0), CurvePoint (0.5, 0.5), CurvePoint (1, 0) });

    // A middle click without moving leaves a sharp point sharp.
    press (at (0.5, 0.5), Mods::middleButtonModifier);
    // Down and up without a drag; pulling handles out of a point takes movement.
    release (at (0.5, 0.5));
    EXPECT_FALSE (canvas.points[1].hasHandles());

    // A double-click toggles a point between sharp and smooth.
    canvas.selectedIndex = 1;
    // Sent without the presses that come before a real double-click, so the toggle alone is
    // tested.
    canvas.mouseDoubleClick (event (at (0.5, 0.5), Mods::leftButtonModifier, 2));
    EXPECT_EQ (canvas.points[1].inX(), -0.08);
    EXPECT_EQ (canvas.points[1].outX(), 0.08);
    canvas.mouseDoubleClick (event (at (0.5, 0.5), Mods::leftButtonModifier, 2));
    EXPECT_FALSE (canvas.points[1].hasHandles());
}

TEST_F (CanvasFixture, EndsBadgeCyclesAndCopiesTheValue)
{
    render();
    canvas.setPoints ({ CurvePoint (0, 0.5), CurvePoint (1, -0.5) });
    canvas.getSettings().endsTriState = true;
    const auto badge = canvas.getEndsBadgeArea().getCentre();
    // Without this stop, an empty area would still yield a centre, and the presses would land
    // elsewhere on the canvas.
    ASSERT_FALSE (canvas.getEndsBadgeArea().isEmpty());

    press (badge);
    EXPECT_TRUE (canvas.getSettings().endsLinked);
    // Linking copies the first point's value to the last, so -0.5 becomes 0.5.
    EXPECT_EQ (canvas.points.back().value, 0.5);
    press (badge);
    EXPECT_TRUE (canvas.getSettings().endsThirdState);
    // The third press closes the cycle of unlinked, linked and third state, and clears both flags.
    press (badge);
    EXPECT_FALSE (canvas.getSettings().endsLinked);
    EXPECT_FALSE (canvas.getSettings().endsThirdState);
}

TEST_F (CanvasFixture, ZoomLimitsAndReadout)
{
    canvas.getSettings().zoomEnabled = true;
    const juce::Point<float> centre (200, 100);

    // Ten doublings would give 1024, so the limit of 8 is what stops it. The flags choose the
    // axes, here time alone.
    for (int i = 0; i < 10; ++i)
        canvas.zoomAround (centre, 2.0, true, false);

    EXPECT_EQ (canvas.getZoomX(), 8.0);
    EXPECT_EQ (canvas.getZoomY(), 1.0);

    canvas.resetView();
    canvas.zoomAround (centre, 2.0, true, false);
    EXPECT_EQ (canvas.getZoomLabel(), juce::String::fromUTF8 ("2.0 | 1.0\xc3\x97"));
    // 2.0 * 0.5005 = 1.001, which is caught to exactly 1 so that the view counts as the default
    // again.
    canvas.zoomAround (centre, 0.5005, true, false);
    EXPECT_EQ (canvas.getZoomX(), 1.0);
    EXPECT_TRUE (canvas.isDefaultView());

    // Ten halvings from 1 would fall below 0.001; the lower limit holds at 0.25.
    for (int i = 0; i < 10; ++i)
        canvas.zoomAround (centre, 0.5, true, true);

    EXPECT_EQ (canvas.getZoomX(), 0.25);
}

TEST_F (CanvasFixture, CtrlScrollZoomsAsTheGesturesAndTheZoomTipSay)
{
    canvas.getSettings().zoomEnabled = true;
    canvas.getSettings().panEnabled = true;
    canvas.getSettings().hintText = "Click: add";
    const juce::Point<float> centre (200, 100);
    juce::MouseWheelDetails up {};
    up.deltaY = 0.4f;

    // Ctrl zooms both axes, with Alt time only, with Shift values only; a plain wheel pans
    struct Case
    {
        int mods;
        bool timeZooms, valuesZoom;
    };

    for (const auto& c :
         { Case { Mods::ctrlModifier, true, true }, Case { Mods::ctrlModifier | Mods::altModifier, true, false },
           Case { Mods::ctrlModifier | Mods::shiftModifier, false, true }, Case { 0, false, false } })
    {
        // Starts each row at a zoom of 1, so anything above 1 comes from this one scroll.
        canvas.resetView();
        canvas.mouseWheelMove (event (centre, c.mods), up);
        EXPECT_EQ (canvas.getZoomX() > 1.0, c.timeZooms) << c.mods;
        EXPECT_EQ (canvas.getZoomY() > 1.0, c.valuesZoom) << c.mods;
    }

    EXPECT_EQ (canvas.getGesturesText(), "Click: add\nCtrl+scroll: zoom  |  Scroll / middle-drag: pan\nHandle: hold = "
                                         "break / join  |  double-click = remove  |  Shift = lock axis");
    canvas.resetView();
    render();
    ASSERT_FALSE (canvas.getZoomInArea().isEmpty());

    // The zoom buttons' tip, with the pointer on the canvas on the display
    testsupport::DisplayInputLock input;
    // The pointer of the display is shared, so the test goes on only while it holds the lock.
    ASSERT_TRUE (input.isHeld());
    // Gives the canvas a window of its own, which the screen position and the real pointer need.
    canvas.addToDesktop (0);
    canvas.setVisible (true);
    canvas.setTopLeftPosition (100, 100);
    juce::Desktop::setMousePosition (canvas.localPointToGlobal (canvas.getZoomInArea().getCentre()).roundToInt());
    const juce::String tip = "Zoom - Ctrl + scroll (Ctrl+Alt: time only, Ctrl+Shift: values only)";

    // The tip appears through the message loop, so it is polled for up to 200 * 20 ms = 4 s.
    for (int i = 0; i < 200 && canvas.getTooltip() != tip; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_EQ (canvas.getTooltip(), tip);
    // Taken off the desktop while the input lock is still held, as the lock ends with the scope.
    canvas.removeFromDesktop();
}

TEST_F (CanvasFixture, ShapeEditsFireChanges)
{
    canvas.setPoints (makeTriangleShapePoints());
    canvas.selectedIndex = 2;
    changes = 0;
    canvas.invert();
    // Inverting alters values and leaves the order, so the index still means the same point.
    // Mirroring reverses the order, so the selection is dropped.
    EXPECT_EQ (canvas.selectedIndex, 2);
    canvas.mirror();
    EXPECT_EQ (canvas.selectedIndex, -1);
    canvas.nudge (0.25);
    canvas.nudge (1.0);
    // Four calls but three changes: a nudge by the whole length counts as no edit.
    EXPECT_EQ (changes, 3);
}

TEST_F (CanvasFixture, PaintStructure)
{
    canvas.setPoints ({ CurvePoint (0, 0), CurvePoint (1, 0) });
    // Badge off, so that it cannot cover the pixels sampled below.
    canvas.getSettings().showEndsBadge = false;
    canvas.getSettings().timeDivisions = 8;
    canvas.getSettings().valueDivisions = 4;

    auto image = render();

    // The background is 0xff050508 away from the lines at the default view.
    EXPECT_EQ (image.getPixelAt (30, 30).getARGB(), 0xff050508u);

    // The centre time line is brighter than an odd line, and a quarter line sits between them.
    const auto brightness = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness(); };
    // With 8 divisions the lines fall on eighths: 0.5 is the centre, 0.25 a quarter line and 0.125
    // an odd one.
    const int centreX = juce::roundToInt (canvas.timeToX (0.5, image.getBounds().toFloat()));
    const int quarterX = juce::roundToInt (canvas.timeToX (0.25, image.getBounds().toFloat()));
    const int oddX = juce::roundToInt (canvas.timeToX (0.125, image.getBounds().toFloat()));
    EXPECT_GT (brightness (centreX, 30), brightness (quarterX, 30));
    EXPECT_GT (brightness (quarterX, 30), brightness (oddX, 30));

    // The flat curve is drawn along the middle in the curve colour.
    const int midY = juce::roundToInt (canvas.valueToY (0.0, image.getBounds().toFloat()));
    EXPECT_GT (image.getPixelAt (100, midY).getBrightness(), 0.3f);

    // Zoomed out, the room outside the content shows the lighter fill.
    canvas.getSettings().zoomEnabled = true;
    // At half size around the middle, the content no longer reaches the corner sampled below.
    canvas.zoomAround ({ 200, 100 }, 0.5, true, true);
    image = render();
    EXPECT_EQ (image.getPixelAt (3, 3).getARGB(), 0xff0d1018u);
    EXPECT_FALSE (canvas.getFitButtonArea().isEmpty());
}

TEST (ShapeDrawing, DashedGuideLineLeavesGaps)
{
    juce::Image image (juce::Image::ARGB, 40, 5, true);
    {
        // The inner scope ends the drawing context before the pixels are read.
        juce::Graphics g (image);
        drawGuideLine (g, { 0.0f, 2.5f }, { 40.0f, 2.5f }, juce::Colours::white, 1.0f, true, 2.0f);
    }

    // Dashes of 8 pixels, gaps of 6.
    EXPECT_GT (image.getPixelAt (3, 2).getAlpha(), 100);
    // The pattern repeats every 14 pixels: drawn from 0 to 8, open from 8 to 14, drawn again from
    // 14 to 22. So 11 is in the gap and 17 in the second dash.
    EXPECT_LT (image.getPixelAt (11, 2).getAlpha(), 30);
    EXPECT_GT (image.getPixelAt (17, 2).getAlpha(), 100);

    juce::Image star (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (star);
        drawSparkle (g, { 10.0f, 10.0f }, 6.0f, juce::Colours::red, 0.0f, 1.0f);
    }
    EXPECT_EQ (star.getPixelAt (10, 10).getARGB(), 0xffff0000u);
    // About 12 pixels from the centre, well beyond the size of 6.
    EXPECT_EQ (star.getPixelAt (1, 1).getAlpha(), 0);
}

TEST_F (CanvasFixture, PointReadoutShowsTheSelectedPointOnlyWhenAsked)
{
    canvas.setPoints ({ CurvePoint (0, 0), CurvePoint (0.25, 0.5), CurvePoint (1, 0) });
    canvas.getSettings().showEndsBadge = false;
    const juce::Rectangle<int> corner (300, 2, 98, 20);

    const auto cornerOf = [&] (const juce::Image& image)
    {
        int lit = 0;
        for (int y = corner.getY(); y < corner.getBottom(); ++y)
            for (int x = corner.getX(); x < corner.getRight(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        return lit;
    };

    // Grid or curve may already light pixels in this corner, so later counts are compared with
    // this one and not with zero.
    const int bare = cornerOf (render());
    canvas.getSettings().showPointReadout = true;
    EXPECT_EQ (cornerOf (render()), bare) << "nothing selected: no readout";

    canvas.selectedIndex = 1;
    EXPECT_GT (cornerOf (render()), bare + 10);
    canvas.getSettings().showPointReadout = false;
    // The point is still selected, so it is the setting alone that removes the readout.
    EXPECT_EQ (cornerOf (render()), bare);
}

TEST_F (CanvasFixture, ZoomGlyphIsAMinusOrAPlusCentredOnItsButton)
{
    // At 200% through the editor's transform: the glyph is drawn once at its logical size and scaled there
    getAppSettings().scale().setUiScalePercent (200);
    // In logical units; the transform below doubles them, which is why the 48-pixel image covers
    // 24 units.
    const juce::Rectangle<float> button (5.0f, 5.0f, 14.0f, 14.0f); // centre (12, 12), (24, 24) on screen

    for (const bool plus : { false, true })
    {
        SCOPED_TRACE (plus ? "plus" : "minus");
        juce::Image image (juce::Image::ARGB, 48, 48, true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            g.setColour (juce::Colours::white);
            canvas.drawZoomGlyph (g, button, plus);
        }

        const auto lit = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 128; };

        // A bar 12 pixels long and 2 thick at scale 2: from x 18 to 30 across the centre
        EXPECT_TRUE (lit (19, 24));
        // Two pixels thick around y 24 means rows 23 and 24, so this sample checks the upper one.
        EXPECT_TRUE (lit (29, 23));
        // Applying the 200 % setting on top of the transform would stretch the bar to 24 pixels,
        // from 12 to 36, and light this pixel.
        EXPECT_FALSE (lit (16, 24));
        EXPECT_FALSE (lit (31, 24));
        // Only a plus has the upright bar, so these two pixels must be lit for it and empty for a
        // minus.
        EXPECT_EQ (lit (24, 19), plus);
        EXPECT_EQ (lit (23, 29), plus);
        EXPECT_FALSE (lit (24, 16));
    }

    // The setting outlives the fixture, so it is put back for tests that do not set it themselves.
    getAppSettings().scale().setUiScalePercent (100);
}
