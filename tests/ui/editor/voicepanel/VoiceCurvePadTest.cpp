/*
 * Plays presses, drags and clicks on a curve pad by calling its mouse handlers directly, then
 * checks the points, the published table and the note thresholds that result. Events are built
 * from model coordinates, so most tests speak in curve values from 0 to 1. A test loads a shape
 * first, which also zeroes the publish count, and then gives its gestures in mouse order, because
 * a drag acts on whatever the press or double click before it grabbed. Two tests also paint the
 * pad into an image, to have the threshold labels placed and to read colours back.
 */
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** A pad of 212 x 221 pixels: its plot maps model x and y to 200 x + 6 and 206 - 200 y, with every publish
    counted and the last table kept.
*/
struct CurvePadGestures : ::testing::Test
{
    using Pad = VoiceSettingsComponent::CurvePad;

    CurvePadGestures()
    {
        pad.setSize (212, 221);
        pad.onCurveChanged = [this] (const float* values, int n)
        {
            ++published;
            table.assign (values, values + n);
        };
    }

    // Screen y grows downwards, so a higher output has a smaller y: model (0.5, 0.7) lands on
    // pixel (106, 66).
    static juce::Point<float> at (float x, float y) { return { 200.0f * x + 6.0f, 206.0f - 200.0f * y }; }

    // Each event names its own position as the place of the press too, so a drag measured by the
    // event's own start would always be zero. The pad has to remember the press itself for the
    // drags below to work.
    juce::MouseEvent eventAt (juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &pad, &pad, now, p,
                                 now, clicks, false);
    }

    void press (float x, float y, juce::ModifierKeys mods = {}) { pad.mouseDown (eventAt (at (x, y), mods)); }
    void drag (float x, float y) { pad.mouseDrag (eventAt (at (x, y))); }
    // Lets go at pixel (0, 0), far from where the drag ended. A pad that applied the release
    // position would move the held point there, and the publish counts would show it.
    void release() { pad.mouseUp (eventAt ({})); }
    void doubleClick (float x, float y, juce::ModifierKeys mods = {})
    {
        pad.mouseDoubleClick (eventAt (at (x, y), mods, 2));
    }
    void rightClick (float x, float y) { press (x, y, juce::ModifierKeys::rightButtonModifier); }

    // The count is zeroed after the points are set, so a test counts only what its gestures
    // publish, whatever loading the shape did.
    void shape (const float (&xs)[5], const float (&ys)[5])
    {
        pad.setPoints (xs, ys);
        published = 0;
    }

    Pad pad;
    int published = 0;
    std::vector<float> table;
};
} // namespace

TEST_F (CurvePadGestures, TheScreenMappingLeavesSixPixelsOnEverySideAndRoomForTheMeterAndTitles)
{
    // The plot takes 212 of the 221 rows and leaves 9 under it. Six pixels off each side then
    // leave a square of 200, the scale that the fixture's own mapping relies on.
    EXPECT_EQ (pad.plotArea(), juce::Rectangle<float> (0.0f, 0.0f, 212.0f, 212.0f));
    EXPECT_EQ (pad.toScreen (0.0f, 0.0f), juce::Point<float> (6.0f, 206.0f));
    EXPECT_EQ (pad.toScreen (1.0f, 1.0f), juce::Point<float> (206.0f, 6.0f));
    EXPECT_FLOAT_EQ (pad.xFromScreen (106.0f), 0.5f);
    // (-50 - 6) / 200 would be -0.28, and the y below would be (206 - 500) / 200 = -1.47; both
    // stop at 0, so a drag that leaves the pad cannot push a point out of range.
    EXPECT_FLOAT_EQ (pad.xFromScreen (-50.0f), 0.0f) << "outside the plot clamps";
    EXPECT_FLOAT_EQ (pad.yFromScreen (500.0f), 0.0f);

    pad.showAxisTitles = true;
    // The titles take 12 pixels at the left and 11 at the bottom. The 6-pixel margin stays inside
    // what is left, which puts the origin at 12 + 6 = 18 and 201 - 6 = 195.
    EXPECT_EQ (pad.plotArea(), juce::Rectangle<float> (12.0f, 0.0f, 200.0f, 201.0f));
    EXPECT_EQ (pad.toScreen (0.0f, 0.0f), juce::Point<float> (18.0f, 195.0f));

    // Two margins of 6 take more than the 5 pixels there are, so no plot width is left to divide
    // by.
    pad.setSize (5, 5);
    pad.showAxisTitles = false;
    EXPECT_FLOAT_EQ (pad.xFromScreen (3.0f), 0.0f) << "a pad too small to plot maps everything to 0";
}

// The inverse reading of the curve: a level goes in and the input that produces it comes out. With
// straight segments 0.25 lies halfway between 0.2 and 0.3, so the answer is halfway along the
// first quarter, 0.125. Levels outside the curve's range give the nearer end of the input range.
TEST_F (CurvePadGestures, InputForOutputFindsWhereTheCurveFirstReachesALevel)
{
    const float xs[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    const float ys[5] { 0.2f, 0.3f, 0.5f, 0.7f, 0.8f };
    shape (xs, ys);

    const struct
    {
        float y, input;
        const char* why;
    } cases[] {
        { 0.1f, 0.0f, "below the curve's start: input 0" },
        { 0.2f, 0.0f, "at the curve's start" },
        { 0.25f, 0.125f, "halfway up the first segment" },
        { 0.5f, 0.5f, "on a point" },
        { 0.8f, 1.0f, "the very end" },
        { 0.9f, 1.0f, "never reached: input 1" },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (pad.inputForOutput (c.y), c.input, 1.0e-4f) << c.why;

    // A curve that falls back reports its first crossing
    const float hill[5] { 0.0f, 0.6f, 1.0f, 0.6f, 0.0f };
    // The hill passes 0.3 twice, at 0.125 going up and at 0.875 coming down; the search must stop
    // at the first.
    shape (xs, hill);
    EXPECT_NEAR (pad.inputForOutput (0.3f), 0.125f, 1.0e-4f);
}

TEST_F (CurvePadGestures, APressMovesTheNearestPointSnappedToEighthsAndClearOfItsNeighbours)
{
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    const float tight[5] { 0.0f, 0.5f, 0.52f, 0.535f, 1.0f };
    // The middle point stands well above its close neighbours, so the press at (0.60, 0.95) is
    // clearly nearest to it although the three x values are almost equal.
    const float tightY[5] { 0.0f, 0.5f, 0.9f, 0.5f, 1.0f };

    // Snapping rounds x to eighths: 0.55 x 8 = 4.4 gives 4/8 = 0.5, and 0.70 x 8 = 5.6 gives 0.75.
    // The neighbour limit comes after that, so 0.75 is pulled back to 0.73. In the tight shape the
    // neighbours are 0.5 and 0.535, which leaves no x that is 0.02 from both, and the point keeps
    // its own.
    const struct
    {
        bool tightPoints, snap;
        float pressX, pressY;
        int moved;
        float x, y;
        const char* why;
    } cases[] {
        { false, true, 0.55f, 0.6f, 2, 0.5f, 0.6f, "snapped to the nearest eighth" },
        { false, false, 0.55f, 0.6f, 2, 0.55f, 0.6f, "FREE keeps the exact x" },
        { false, true, 0.70f, 0.3f, 2, 0.73f, 0.3f, "0.75 would touch its neighbour: it stops 0.02 short" },
        { false, true, 0.02f, 0.1f, 0, 0.0f, 0.1f, "an end point keeps its x" },
        { false, true, 0.99f, 0.95f, 4, 1.0f, 0.95f, "so does the last" },
        { true, true, 0.60f, 0.95f, 2, 0.52f, 0.95f, "neighbours under 0.04 apart: only y changes" },
    };

    for (const auto& c : cases)
    {
        c.tightPoints ? shape (tight, tightY) : shape (line, line);
        pad.snapToGrid = c.snap;
        press (c.pressX, c.pressY);
        release();

        const auto& points = pad.getPoints();
        ASSERT_EQ (points.size(), 5u) << c.why;
        EXPECT_NEAR (points[(size_t) c.moved].x, c.x, 1.0e-5f) << c.why;
        EXPECT_NEAR (points[(size_t) c.moved].y, c.y, 1.0e-5f) << c.why;
        // The press alone moves the point and publishes; the release that follows must not add a
        // second publish.
        EXPECT_EQ (published, 1) << c.why;

        for (int i = 0; i + 1 < 5; ++i)
            EXPECT_LT (points[(size_t) i].x, points[(size_t) i + 1].x) << c.why << ": x stays ascending";
    }
}

// Counts publishes through one whole gesture: what matters is whether the curve changed, not how
// many mouse events arrived. The repeated drag to 0.7 is the case that tells the two apart.
TEST_F (CurvePadGestures, EveryChangePublishesOnceAndNothingElseDoes)
{
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    shape (line, line);

    press (0.5f, 0.5f); // on the point: it stays where it is
    EXPECT_EQ (published, 0) << "a press that moves nothing publishes nothing";
    drag (0.5f, 0.6f);
    drag (0.5f, 0.7f);
    drag (0.5f, 0.7f);
    EXPECT_EQ (published, 2) << "one per move that changed the curve";
    release();
    EXPECT_EQ (published, 2) << "letting go publishes nothing";
    ASSERT_EQ (table.size(), 33u);
    // The table has 33 entries over inputs 0 to 1, so entry 16 is input 16/32 = 0.5, right on the
    // dragged point.
    EXPECT_NEAR (table[16], 0.7f, 1.0e-5f) << "the table carries the new shape";

    // The release has to forget the grabbed point, or a stray drag would pull it down to 0.2.
    drag (0.5f, 0.2f);
    EXPECT_EQ (published, 2) << "a drag after the release moves nothing";

    // The box lies on the same component as the curve, so the pad must test for it before it looks
    // for the nearest point; otherwise the click would also move one.
    pad.mouseDown (eventAt (pad.snapToggleBox().getCentre()));
    EXPECT_FALSE (pad.snapToGrid) << "the SNAP box switches to FREE";
    EXPECT_EQ (published, 2);

    std::vector<CurvePadPoint> empty;
    // The pad fills the caller's own vector, which grows from 0 to 5 points, so the bound list is
    // edited in place.
    pad.bindPoints (&empty);
    EXPECT_EQ (published, 2) << "binding an empty list publishes nothing";
    EXPECT_EQ (empty.size(), 5u);
}

// The sign of a bend depends on the segment's direction. The same 35 pixels down gives 35 / 70 =
// 0.5 on a rising segment and -0.5 on a falling one, so that the diamond follows the mouse in
// both.
TEST_F (CurvePadGestures, TheDiamondsBendASegmentAndARightClickStraightensIt)
{
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    const float falling[5] { 1.0f, 0.75f, 0.5f, 0.25f, 0.0f };

    for (const bool fallingCurve : { false, true })
    {
        shape (line, fallingCurve ? falling : line);
        const auto handle = pad.bendHandle (1);
        pad.mouseDown (eventAt (handle));
        pad.mouseDrag (eventAt (handle + juce::Point<float> (0.0f, 35.0f)));
        release();

        // Half of 70 pixels down: a rising segment sags, a falling one bulges, as the mouse went
        EXPECT_NEAR (pad.getPoints()[1].bend, fallingCurve ? -0.5f : 0.5f, 1.0e-5f);
        EXPECT_GT (pad.bendHandle (1).y, handle.y) << "the diamond follows the mouse down";
        EXPECT_EQ (published, 1);

        // The diamond moved with the bend, so its place is asked for again. Straightening counts
        // as a change of the curve and publishes once, while the point count shows that no point
        // was deleted instead.
        pad.mouseDown (eventAt (pad.bendHandle (1), juce::ModifierKeys::rightButtonModifier));
        EXPECT_FLOAT_EQ (pad.getPoints()[1].bend, 0.0f);
        EXPECT_EQ (pad.getPoints().size(), 5u);
        EXPECT_EQ (published, 2);
    }
}

TEST_F (CurvePadGestures, ARightClickDeletesOnlyInnerPoints)
{
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    shape (line, line);

    rightClick (0.0f, 0.0f);
    rightClick (1.0f, 1.0f);
    EXPECT_EQ (pad.getPoints().size(), 5u) << "the ends stay";
    EXPECT_EQ (published, 0);

    rightClick (0.5f, 0.5f);
    ASSERT_EQ (pad.getPoints().size(), 4u);
    // The points after the deleted one move down an index, so index 2 now holds the former fourth
    // point.
    EXPECT_FLOAT_EQ (pad.getPoints()[2].x, 0.75f);
    EXPECT_EQ (published, 1);

    // A right click needs a target close by, unlike a left press, which takes the nearest point
    // even from some 57 pixels away in the snapping test.
    rightClick (0.9f, 0.1f); // nowhere near a point or a diamond
    EXPECT_EQ (pad.getPoints().size(), 4u);
    EXPECT_EQ (published, 1);

    rightClick (0.25f, 0.25f);
    rightClick (0.75f, 0.75f);
    // Only the points at 0 and 1 remain by now, so this click finds no point to delete and the
    // count stays at 3.
    rightClick (0.5f, 0.5f);
    EXPECT_EQ (pad.getPoints().size(), 2u) << "down to the two ends, never fewer";
    EXPECT_EQ (published, 3);
}

// Covers both meanings of a double click: off a point it inserts one and holds it for dragging, on
// a point it sets y to x. The insert and the drag each publish, which makes 2; six more inserts
// bring that to 8 and the points from 6 to 12.
TEST_F (CurvePadGestures, ADoubleClickInsertsUpToTwelvePointsOrPutsOneBackOnTheDiagonal)
{
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    shape (line, line);

    doubleClick (0.3f, 0.9f);
    ASSERT_EQ (pad.getPoints().size(), 6u);
    EXPECT_NEAR (pad.getPoints()[2].x, 0.3f, 1.0e-5f) << "inserted in x order, without snapping";
    EXPECT_NEAR (pad.getPoints()[2].y, 0.9f, 1.0e-5f);
    drag (0.32f, 0.8f);
    EXPECT_NEAR (pad.getPoints()[2].y, 0.8f, 1.0e-5f) << "the new point is the one dragged";
    release();
    EXPECT_EQ (published, 2);

    for (const float x : { 0.35f, 0.40f, 0.45f, 0.55f, 0.60f, 0.65f })
        doubleClick (x, 0.95f);

    EXPECT_EQ (pad.getPoints().size(), 12u);
    EXPECT_EQ (published, 8);
    doubleClick (0.9f, 0.1f);
    EXPECT_EQ (pad.getPoints().size(), 12u) << "twelve is the most";
    EXPECT_EQ (published, 8);

    doubleClick (0.5f, 0.5f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (published, 8) << "a right double click does nothing";

    // On a point: its y goes back to its x
    doubleClick (0.45f, 0.95f);
    const auto& points = pad.getPoints();
    // The point is looked up by x because its index depends on the inserts and the drag before it.
    const auto it = std::find_if (points.begin(), points.end(),
                                  [] (const CurvePadPoint& p) { return std::abs (p.x - 0.45f) < 1.0e-5f; });
    ASSERT_NE (it, points.end());
    EXPECT_NEAR (it->y, 0.45f, 1.0e-5f);
    EXPECT_EQ (published, 9);

    for (size_t i = 0; i + 1 < points.size(); ++i)
        EXPECT_LE (points[i].x, points[i + 1].x);
}

TEST_F (CurvePadGestures, ThresholdLinesAndLabelsDragTheNoteGate)
{
    float thresholds[2] { 0.7f, 0.4f };
    // Index 0 is the ON threshold and 1 the OFF one. Both callbacks hold a reference to the local
    // array, so it has to live for as long as the pad is painted or dragged here.
    pad.getThreshold = [&thresholds] (int i) { return thresholds[i]; };
    pad.setThreshold = [&thresholds] (int i, float v) { thresholds[i] = v; };
    const float line[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    shape (line, line);

    // The paint places the labels: ON above its line at the right, OFF below its own
    juce::Image image (juce::Image::ARGB, pad.getWidth(), pad.getHeight(), true);
    {
        juce::Graphics g (image);
        pad.paint (g);
    }
    // ON at 0.7 has its line at y = 206 - 140 = 66 and OFF at 0.4 has its own at 126. The boxes
    // span 50 to 69 and 124 to 143, so each reaches slightly across its line.
    EXPECT_EQ (pad.thresholdLabelBox (0), juce::Rectangle<float> (163.0f, 50.0f, 48.0f, 19.0f));
    EXPECT_EQ (pad.thresholdLabelBox (1), juce::Rectangle<float> (163.0f, 124.0f, 48.0f, 19.0f));

    // The press is 2 pixels off the line at 66. The threshold then takes the mouse's level itself:
    // keeping that offset through the drag would give 0.79, not 0.8.
    press (0.1f, 0.71f); // on the ON line, away from points and diamonds
    drag (0.1f, 0.8f);
    release();
    EXPECT_NEAR (thresholds[0], 0.8f, 1.0e-5f);

    // The label's centre is 7.5 pixels below the OFF line, so this grabs the threshold by its text
    // and not by the line.
    pad.mouseDown (eventAt (pad.thresholdLabelBox (1).getCentre()));
    drag (0.9f, 0.2f);
    release();
    EXPECT_NEAR (thresholds[1], 0.2f, 1.0e-5f);

    EXPECT_EQ (published, 0) << "the curve itself is untouched";
    EXPECT_FLOAT_EQ (pad.getPoints()[1].y, 0.25f);
}

TEST_F (CurvePadGestures, ThePaintShowsTheCurveTheClampedLiveInputAndTheAxisTitles)
{
    float level = 3.0f; // beyond the top: shown at 1
    pad.getInputLevel = [&level] { return level; };
    const float xs[5] { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    const float ys[5] { 0.0f, 0.1f, 0.5f, 0.9f, 1.0f };
    shape (xs, ys);

    const auto paintPad = [this]
    {
        juce::Image image (juce::Image::ARGB, pad.getWidth(), pad.getHeight(), true);
        juce::Graphics g (image);
        pad.paint (g);
        return image;
    };

    auto image = paintPad();
    // The limits are loose because antialiased edges and whatever lies beneath blend into the pure
    // colour.
    const auto isGreen = [] (juce::Colour c) { return c.getGreen() > 150 && c.getRed() < 90 && c.getBlue() < 140; };
    const auto isAmber = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 150 && c.getBlue() < 60; };
    // At 0.3 the curve is a fifth of the way from 0.1 to 0.5, so the pixel checked is at output
    // 0.18, well off the diagonal.
    const auto curveAt = pad.toScreen (0.3f, pad.evaluate (0.3f)).roundToInt();
    EXPECT_TRUE (isGreen (image.getPixelAt (curveAt.x, curveAt.y))) << "the curve is stroked green";
    const auto top = pad.toScreen (1.0f, 1.0f).roundToInt();
    EXPECT_TRUE (isAmber (image.getPixelAt (top.x, top.y))) << "the input dot, clamped to the end of the curve";

    level = 0.0f;
    image = paintPad();
    EXPECT_FALSE (isAmber (image.getPixelAt (top.x, top.y)));
    const auto start = pad.toScreen (0.0f, 0.0f).roundToInt();
    EXPECT_TRUE (isAmber (image.getPixelAt (start.x, start.y))) << "silence sits at the curve's start";

    // The image is captured by reference, so a count made after a new paint reads the new picture.
    const auto inkIn = [&image] (juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;

        return count;
    };

    // The first strip lies within the 12 pixels that the titles open at the left, the second below
    // the plot. The count of 0 before the titles are on shows that the later ink is theirs and not
    // the grid's.
    const juce::Rectangle<int> leftMargin (1, 40, 10, 120), bottomStrip (60, 211, 100, 9);
    EXPECT_EQ (inkIn (leftMargin), 0);
    pad.showAxisTitles = true;
    image = paintPad();
    EXPECT_GT (inkIn (leftMargin), 10) << "OUTPUT reads up the left margin";
    EXPECT_GT (inkIn (bottomStrip), 10) << "INPUT under the meter";
}
