/*
 * Drives a curve editor and its canvas with synthetic mouse events and direct calls, then checks
 * the resulting points, callbacks, texts and painted pixels. A fixture owns the editor, counts its
 * callbacks and turns curve coordinates into canvas positions, so a test can press where a point
 * should be. The helpers ahead of the tests read rendered images to tell a staircase from a ramp
 * and to count grid lines. Mode, output range and preset work together: the steps preset takes its
 * number of steps from the first two, so tests set those before they apply it.
 */
#include "ui/tools/shapes/ModCurveEditor.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/curves/CurveEval.h"
#include "ui/widgets/Fonts.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
using Mods = juce::ModifierKeys;
using Preset = ModCurveEditor::Preset;

/** An editor 600 x 660 inside a parent, at the UI scale of 100 %, pressed through synthetic mouse events. */
struct ModCurveFixture : ::testing::Test
{
    // Declared before the editor, so it is destroyed after it: the editor leaves its parent's
    // child list while the parent still exists.
    juce::Component parent;
    ModCurveEditor editor;
    // Raised by the callbacks set in SetUp. Tests mostly compare changes with a value read just
    // before the action, because earlier setup calls may have raised it too.
    int changes = 0, applies = 0, cancels = 0;

    void SetUp() override
    {
        // The scale lives in the shared application settings, so it is fixed before setBounds lays
        // the editor out. The pixel checks count on it.
        getAppSettings().scale().setUiScalePercent (100);
        parent.setBounds (0, 0, 1200, 1000);
        parent.addAndMakeVisible (editor);
        editor.setBounds (100, 80, 600, 660);
        editor.onCurveChanged = [this] { ++changes; };
        editor.onApply = [this] { ++applies; };
        editor.onCancel = [this] { ++cancels; };
    }

    // Positions are in the target's own coordinates. The press position is passed apart from the
    // current one, so a drag's offset is at minus down. The event reports a single click and no
    // dragging, even when it is handed to mouseDrag.
    juce::MouseEvent event (juce::Component& target, juce::Point<float> at, int flags, juce::Point<float> down)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, Mods (flags),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now,
                                 down, now, 1, false);
    }

    // Calls the handlers directly, so JUCE's hit testing plays no part: the caller must name the
    // component that would really receive the press. The release carries no button flags.
    void click (juce::Component& target, juce::Point<float> at, int flags = Mods::leftButtonModifier)
    {
        target.mouseDown (event (target, at, flags, at));
        target.mouseUp (event (target, at, 0, at));
    }

    void pressEditor (juce::Point<float> at) { click (editor, at); }

    // Uses the canvas's own mapping, so the tests need not know its margins.
    juce::Point<float> canvasAt (double t, double v)
    {
        auto& canvas = editor.getCanvas();
        const auto r = canvas.getLocalBounds().toFloat();
        return { canvas.timeToX (t, r), canvas.valueToY (v, r) };
    }

    // Includes the child components, at scale 1 so that image pixels match the editor's
    // coordinates.
    juce::Image renderEditor() { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); }

    // Paints the canvas alone onto a cleared, transparent image. Pixel positions here are relative
    // to the canvas, not to the editor.
    juce::Image renderCanvas()
    {
        auto& canvas = editor.getCanvas();
        juce::Image image (juce::Image::ARGB, canvas.getWidth(), canvas.getHeight(), true);
        juce::Graphics g (image);
        canvas.paint (g);
        return image;
    }
};

float brightnessAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getBrightness(); }

/** True when a pixel within radius of (x, y) is close to the colour. */
bool colourNear (const juce::Image& image, float x, float y, juce::Colour colour, int radius = 2)
{
    // Scans a square of 5 x 5 pixels at the default radius, so an antialiased or slightly shifted
    // line is still found. A match needs the red, green and blue differences to add up to less
    // than 60; alpha is ignored. Positions outside the image read as transparent black, so the
    // scan may cross an edge.
    for (int dy = -radius; dy <= radius; ++dy)
    {
        for (int dx = -radius; dx <= radius; ++dx)
        {
            const auto p = image.getPixelAt (juce::roundToInt (x) + dx, juce::roundToInt (y) + dy);

            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                    + std::abs (p.getBlue() - colour.getBlue())
                < 60)
                return true;
        }
    }

    return false;
}

/** The number of value grid lines painted down one column: rows at the grid's heights that stand brighter than
    the rows halfway between them.
*/
int countValueLines (const juce::Image& image, WaveformCanvas& canvas, double t, int divisions)
{
    const auto r = canvas.getLocalBounds().toFloat();
    const int x = juce::roundToInt (canvas.timeToX (t, r));
    int lines = 0;

    // Counts inner lines and leaves out the borders at 0 and 1, so 24 divisions give at most 23.
    for (int i = 1; i < divisions; ++i)
    {
        const double v = (double) i / divisions, half = 0.5 / divisions;
        // A line at a fractional height can be spread over two pixel rows, so the brighter of the
        // two is taken.
        const int row = (int) std::floor (canvas.valueToY (v, r));
        const float onLine = std::max (brightnessAt (image, x, row), brightnessAt (image, x, row + 1));
        const float between = brightnessAt (image, x, juce::roundToInt (canvas.valueToY (v - half, r)));
        // The margin is just over 2/255, so a line must be at least three 8-bit levels brighter
        // than the gap below it. Grid lines are faint, and a larger margin could miss them.
        lines += onLine > between + 0.008f ? 1 : 0;
    }

    return lines;
}

/** Steps of n: the painted curve runs along each step's level through the middle of the step, never halfway up. */
void expectStaircasePainted (ModCurveFixture& f, int n)
{
    auto& canvas = f.editor.getCanvas();
    const auto image = f.renderCanvas();
    const auto r = canvas.getLocalBounds().toFloat();
    const juce::Colour curve (canvas.getCurveColour());

    for (int i = 0; i < n; ++i)
    {
        // With 8 steps, step 2 is sampled at 0.3125, where the staircase is at 0.25. A straight
        // diagonal would be at 0.3125 there, which is why the second check demands that no curve
        // colour is found at that height.
        const double t = (i + 0.5) / n;
        const float x = canvas.timeToX (t, r);
        EXPECT_TRUE (colourNear (image, x, canvas.valueToY ((double) i / n, r), curve)) << "step " << i;
        EXPECT_FALSE (colourNear (image, x, canvas.valueToY ((i + 0.5) / n, r), curve, 1)) << "step " << i;
    }
}
} // namespace

TEST_F (ModCurveFixture, StepsFollowTheRangeInSemitonesAndStayEightInPlainNumbers)
{
    struct Case
    {
        int mode;
        double minimum, maximum;
        int steps;
    };

    // In mode 1 the count is the size of the range with its fraction dropped, held between 2 and
    // 48: -3.7 to 3.7 spans 7.4 and gives 7, a span of 1 gives 2, and 100 gives 48. A reversed
    // range counts the same. Mode 2 gives 8 whatever the range.
    const Case cases[] = {
        { 1, -12.0, 12.0, 24 }, { 1, -0.5, 0.5, 2 },   { 1, 0.0, 100.0, 48 }, { 1, 12.0, -12.0, 24 },
        { 1, -3.7, 3.7, 7 },    { 2, -12.0, 12.0, 8 }, { 2, 0.0, 1.0, 8 },
    };

    for (const auto& c : cases)
    {
        editor.mode = c.mode;
        editor.setOutputRange (c.minimum, c.maximum);
        // Read after the range is set, so the comparison below covers the press alone.
        const int before = changes;
        pressEditor (editor.getPresetArea (Preset::steps).getCentre());

        EXPECT_EQ (changes, before + 1) << c.steps;
        EXPECT_EQ (editor.getCanvas().getSettings().valueDivisions, c.steps);
        const auto& points = editor.getPoints();
        // Each step has a starting point and a second one that holds its level until 0.001 before
        // the next step; a final point at 1 closes the curve. With 8 steps that makes 17 points,
        // beginning (0, 0), (0.124, 0), (0.125, 0.125). Fatal on a mismatch, because the loop
        // indexes by this count.
        ASSERT_EQ (points.size(), (size_t) (2 * c.steps + 1)) << c.steps;

        for (int i = 0; i <= c.steps; ++i)
        {
            const double level = (double) i / c.steps;
            EXPECT_DOUBLE_EQ (points[(size_t) (2 * i)].t, level);
            EXPECT_DOUBLE_EQ (points[(size_t) (2 * i)].value, level);
            EXPECT_FALSE (points[(size_t) (2 * i)].hasHandles());

            // The last level is the closing point and has no holding point after it.
            if (i < c.steps)
            {
                EXPECT_NEAR (points[(size_t) (2 * i + 1)].t, (double) (i + 1) / c.steps - 0.001, 1e-12);
                EXPECT_DOUBLE_EQ (points[(size_t) (2 * i + 1)].value, level);
            }
        }

        // Just before a boundary the staircase still holds the lower step; it reaches 1 only at the end
        EXPECT_NEAR (evaluatePointCurve (points, 1.0 / c.steps - 0.002), 0.0, 1e-9);
        EXPECT_NEAR (evaluatePointCurve (points, 1.0), 1.0, 1e-9);
    }
}

TEST_F (ModCurveFixture, StepsAndTheirGridArePaintedForTwentyFourAndEight)
{
    editor.mode = 1;
    editor.setOutputRange (-12.0, 12.0);
    editor.applyPreset (Preset::steps);
    expectStaircasePainted (*this, 24);
    // The column at 0.52 falls near the middle of step 12, as 0.52 x 24 = 12.48, so the steep rise
    // between two steps does not cross it and hide the gaps. The column at 0.56 below does the
    // same for 8 steps, at 4.48.
    EXPECT_EQ (countValueLines (renderCanvas(), editor.getCanvas(), 0.52, 24), 23);

    // The range is the same as before, but setCurve goes back to plain numbers, so the preset now
    // makes 8 steps instead of 24.
    editor.setCurve ({}, -12.0, 12.0);
    editor.applyPreset (Preset::steps);
    EXPECT_EQ (editor.getPoints().size(), 17u);
    expectStaircasePainted (*this, 8);
    EXPECT_EQ (countValueLines (renderCanvas(), editor.getCanvas(), 0.56, 8), 7);
}

TEST_F (ModCurveFixture, OffsetReadoutIsPaintedBelowTheCanvas)
{
    editor.mode = 1;
    editor.setOutputRange (-12.0, 12.0);
    editor.applyPreset (Preset::linear);
    editor.restInput = 0.5;

    // The offset is the output at the input minus the output at restInput. On the linear curve 0.5
    // maps to 0 st and 0.75 to 6 st, so the offset is +6.0. The absolute read-out shows the same
    // 6.0 with no plus sign.
    EXPECT_EQ (editor.getReadoutText (0.5), "In: 0.50  Offset: +0.0 st");
    EXPECT_EQ (editor.getReadoutText (0.75), "In: 0.75  Offset: +6.0 st");
    EXPECT_EQ (editor.getReadoutText (0.25), "In: 0.25  Offset: -6.0 st");
    EXPECT_EQ (editor.getReadoutText (3.0), "In: 1.00  Offset: +12.0 st") << "the input is clamped";
    editor.absoluteReadout = true;
    EXPECT_EQ (editor.getReadoutText (0.75), "In: 0.75  Out: 6.0 st");
    editor.absoluteReadout = false;

    // Taken before liveInput is set, so it holds neither marker nor read-out and serves as the
    // background for the expected images.
    const auto bare = renderEditor();
    double input = 0.75;
    editor.liveInput = [&input] { return input; };
    const auto live = renderEditor();

    // The read-out box holds exactly the expected text in the marker's green
    const auto box = editor.getReadoutArea();
    auto withText = [&] (const juce::String& text)
    {
        juce::Image image = bare.createCopy();
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff22c55e));
        g.setFont (makeUiFontSemiBold (11.0f));
        g.drawText (text, box, juce::Justification::centred, false);
        return image;
    };
    // Returns the number of differing pixels inside the box, so 0 means that the images match
    // there.
    auto sameInBox = [&] (const juce::Image& a, const juce::Image& b)
    {
        int differing = 0;

        for (int y = (int) box.getY(); y < (int) box.getBottom(); ++y)
            for (int x = (int) box.getX(); x < (int) box.getRight(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        return differing;
    };

    EXPECT_EQ (sameInBox (live, withText ("In: 0.75  Offset: +6.0 st")), 0);
    // Shows that the comparison can tell two texts apart that differ in a single digit.
    EXPECT_GT (sameInBox (live, withText ("In: 0.75  Offset: +5.0 st")), 0);
    EXPECT_GT (sameInBox (live, bare), 20) << "text was painted";

    // The marker sits on the curve at the input: three quarters across and up
    const auto c = editor.getCanvas().getBounds().toFloat();
    const float x = c.getX() + c.getWidth() * 0.75f;
    // The value range fills the middle 90 % of the canvas height, with 5 % left free at the
    // bottom. A value of 0.75 therefore sits 0.675 + 0.05 = 0.725 of the height above the lower
    // edge. Time has no such margin.
    const float y = c.getBottom() - c.getHeight() * 0.75f * 0.9f - c.getHeight() * 0.05f;
    EXPECT_EQ (live.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)).withAlpha (1.0f),
               juce::Colour (0xff22c55e));
    EXPECT_NE (bare.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)).withAlpha (1.0f),
               juce::Colour (0xff22c55e));

    // Fewer than two points: the marker and the read-out take curve value 0
    editor.getCanvas().points = { CurvePoint (0.5, 0.9) };
    // The input and the rest input both map to the minimum of -12 st, so the offset cancels to 0
    // while the absolute read-out below shows -12.
    EXPECT_EQ (editor.getReadoutText (0.75), "In: 0.75  Offset: +0.0 st");
    editor.absoluteReadout = true;
    EXPECT_EQ (editor.getReadoutText (0.75), "In: 0.75  Out: -12.0 st");
}

TEST_F (ModCurveFixture, PresetsReplaceTheCurve)
{
    struct Case
    {
        Preset preset;
        double at0, atQuarter, at1;
    };

    // A negative atQuarter means that the quarter point is not checked. The S-curve must stay
    // last, because the checks after the loop read the points it leaves behind.
    const Case cases[] = {
        { Preset::invert, 1.0, 0.75, 0.0 },
        { Preset::linear, 0.0, 0.25, 1.0 },
        { Preset::sCurve, 0.0, -1.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        const int before = changes;
        pressEditor (editor.getPresetArea (c.preset).getCentre());
        EXPECT_EQ (changes, before + 1);
        const auto& points = editor.getPoints();
        ASSERT_EQ (points.size(), 2u);
        EXPECT_NEAR (evaluatePointCurve (points, 0.0), c.at0, 1e-6);
        EXPECT_NEAR (evaluatePointCurve (points, 1.0), c.at1, 1e-6);

        if (c.atQuarter >= 0.0)
            EXPECT_NEAR (evaluatePointCurve (points, 0.25), c.atQuarter, 1e-3);
    }

    // S-Curve: flat handles at both ends, so it starts slower than the diagonal
    EXPECT_EQ (editor.getPoints()[0].outY(), 0.0);
    EXPECT_EQ (editor.getPoints()[1].inY(), 0.0);
    EXPECT_LT (evaluatePointCurve (editor.getPoints(), 0.1), 0.1);
    EXPECT_GT (evaluatePointCurve (editor.getPoints(), 0.9), 0.9);
}

TEST_F (ModCurveFixture, CanvasEditsChangeTheCurve)
{
    editor.applyPreset (Preset::linear);
    auto& canvas = editor.getCanvas();
    const int before = changes;

    // A click adds a point
    click (canvas, canvasAt (0.5, 0.8));
    ASSERT_EQ (editor.getPoints().size(), 3u);
    EXPECT_NEAR (editor.getPoints()[1].t, 0.5, 0.01);
    EXPECT_NEAR (editor.getPoints()[1].value, 0.8, 0.01);
    EXPECT_GT (changes, before);

    // Shift snaps to eighths in time and, over 24 semitones, to semitones in value
    click (canvas, canvasAt (0.27, 0.33), Mods::leftButtonModifier | Mods::shiftModifier);
    ASSERT_EQ (editor.getPoints().size(), 4u);
    // 0.27 x 8 = 2.16 snaps to 2/8, and 0.33 x 24 = 7.92 snaps to 8/24. The new point sorts ahead
    // of the one at 0.5, which moves to index 2.
    EXPECT_DOUBLE_EQ (editor.getPoints()[1].t, 0.25);
    EXPECT_NEAR (editor.getPoints()[1].value, 8.0 / 24.0, 1e-9);

    // A middle-button drag pulls Bezier handles out of a point
    const auto from = canvasAt (editor.getPoints()[2].t, editor.getPoints()[2].value);
    const int beforePull = changes;
    canvas.mouseDown (event (canvas, from, Mods::middleButtonModifier, from));
    canvas.mouseDrag (event (canvas, from + juce::Point<float> (40.0f, -20.0f), Mods::middleButtonModifier, from));
    canvas.mouseUp (event (canvas, from + juce::Point<float> (40.0f, -20.0f), 0, from));
    EXPECT_TRUE (editor.getPoints()[2].hasHandles());
    EXPECT_GT (changes, beforePull);

    // A right click removes an inner point
    click (canvas, canvasAt (editor.getPoints()[1].t, editor.getPoints()[1].value), Mods::rightButtonModifier);
    EXPECT_EQ (editor.getPoints().size(), 3u);
    EXPECT_NEAR (editor.getPoints()[1].t, 0.5, 0.01);
}

TEST_F (ModCurveFixture, RangeLabelsTakeTypedNumbersAndRefuseOthers)
{
    editor.mode = 1;
    editor.setOutputRange (-12.0, 12.0);
    EXPECT_EQ (editor.getMinimumLabel().getText(), "-12");
    EXPECT_EQ (editor.getMaximumLabel().getText(), "12");

    const int before = changes;
    // The synchronous notification runs the editor's handler before setText returns, so the new
    // range can be checked at once.
    editor.getMaximumLabel().setText ("7", juce::sendNotificationSync);
    EXPECT_EQ (editor.getOutputMax(), 7.0);
    EXPECT_EQ (changes, before + 1);
    EXPECT_EQ (editor.getCanvas().getSettings().valueDivisions, 19);

    editor.getMinimumLabel().setText ("-2.5 st", juce::sendNotificationSync);
    EXPECT_EQ (editor.getOutputMin(), -2.5);
    // The unit after the number is accepted. The span of 9.5 loses its fraction and gives 9
    // divisions.
    EXPECT_EQ (editor.getCanvas().getSettings().valueDivisions, 9);

    // A minimum above the maximum is kept and inverts the mapping
    editor.getMinimumLabel().setText ("9", juce::sendNotificationSync);
    EXPECT_EQ (editor.getOutputMin(), 9.0);
    // The span is taken without its sign: from 9 down to 7 is 2.
    EXPECT_EQ (editor.getCanvas().getSettings().valueDivisions, 2);

    // Text that is not a number changes nothing and the label shows the range again
    for (const char* text : { "", "abc", "7x", "1e999", "nan", "--3" })
    {
        const int changesBefore = changes;
        // Trailing letters and doubled signs are refused, and so are 1e999, which has the form of
        // a number but is too large for a double, and nan.
        editor.getMaximumLabel().setText (text, juce::sendNotificationSync);
        EXPECT_EQ (editor.getOutputMax(), 7.0) << text;
        EXPECT_EQ (editor.getMaximumLabel().getText(), "7") << text;
        EXPECT_EQ (changes, changesBefore) << text;
    }

    EXPECT_EQ (ModCurveEditor::formatRangeValue (12.0), "12");
    EXPECT_EQ (ModCurveEditor::formatRangeValue (-0.5), "-0.5");
    EXPECT_EQ (ModCurveEditor::formatRangeValue (2.26), "2.3");
    EXPECT_EQ (editor.getUnitSuffix(), " st");
    // An empty point list yields the linear curve, and the mode returns to plain numbers, which
    // have no unit.
    editor.setCurve ({}, 0.0, 1.0);
    EXPECT_EQ (editor.mode, 2);
    EXPECT_EQ (editor.getUnitSuffix(), "");
    EXPECT_EQ (editor.getPoints(), ModCurveEditor::makeLinearCurve (false));
}

TEST_F (ModCurveFixture, TitleStripMovesThePanelApplyAndCancelCallBack)
{
    const auto start = editor.getPosition();
    const juce::Point<float> grip (300.0f, 20.0f);
    const int before = changes;
    editor.mouseDown (event (editor, grip, Mods::leftButtonModifier, grip));
    EXPECT_TRUE (editor.isMovingPanel());
    editor.mouseDrag (event (editor, grip + juce::Point<float> (30.0f, 40.0f), Mods::leftButtonModifier, grip));
    editor.mouseUp (event (editor, grip + juce::Point<float> (30.0f, 40.0f), 0, grip));
    EXPECT_FALSE (editor.isMovingPanel());
    EXPECT_EQ (editor.getPosition(), start + juce::Point<int> (30, 40));
    EXPECT_EQ (changes, before) << "a title press never reaches the presets";

    // A press on the canvas is the canvas's own: the panel stays
    const auto moved = editor.getPosition();
    auto& canvas = editor.getCanvas();
    const auto p = canvasAt (0.4, 0.6);
    canvas.mouseDown (event (canvas, p, Mods::leftButtonModifier, p));
    canvas.mouseDrag (event (canvas, p + juce::Point<float> (10.0f, 10.0f), Mods::leftButtonModifier, p));
    canvas.mouseUp (event (canvas, p + juce::Point<float> (10.0f, 10.0f), 0, p));
    EXPECT_EQ (editor.getPosition(), moved);
    EXPECT_FALSE (editor.isMovingPanel());

    // Copied before the presses, to show that neither button alters the curve.
    const auto points = editor.getPoints();
    pressEditor (editor.getApplyArea().getCentre());
    EXPECT_EQ (applies, 1);
    EXPECT_EQ (cancels, 0);
    pressEditor (editor.getCancelArea().getCentre());
    EXPECT_EQ (cancels, 1);
    EXPECT_EQ (applies, 1);
    EXPECT_EQ (editor.getPoints(), points) << "the editor only calls back";

    // An owner may delete the editor from its callback
    auto owned = std::make_unique<ModCurveEditor>();
    owned->setBounds (0, 0, 370, 410);
    // The reset destroys the editor, and with it the function object that is still running, so the
    // editor must not touch its own members once the callback has returned. The lambda refers to a
    // variable outside the editor.
    owned->onCancel = [&owned] { owned.reset(); };
    const auto cancelAt = owned->getCancelArea().getCentre();
    // The callback runs on the press itself. The click helper cannot be used here, as it would
    // send a release to the deleted editor.
    owned->mouseDown (event (*owned, cancelAt, Mods::leftButtonModifier, cancelAt));
    EXPECT_EQ (owned, nullptr);

    // Layout at 370 x 410: the rows the panel's users open it at
    ModCurveEditor small;
    small.setBounds (0, 0, 370, 410);
    // The rows share a right edge at 356: the canvas ends there (42 + 314), and so does Cancel
    // (266 + 90), with an 8 pixel gap to Apply.
    EXPECT_EQ (small.getCanvas().getBounds(), juce::Rectangle<int> (42, 42, 314, 200));
    EXPECT_EQ (small.getCancelArea(), juce::Rectangle<float> (266.0f, 336.0f, 90.0f, 30.0f));
    EXPECT_EQ (small.getApplyArea(), juce::Rectangle<float> (168.0f, 336.0f, 90.0f, 30.0f));
    EXPECT_EQ (small.getPresetArea (Preset::linear), juce::Rectangle<float> (14.0f, 302.0f, 82.5f, 26.0f));
    // Presets are 82.5 wide and 4 apart, so the fourth starts three strides of 86.5 after the left
    // margin of 14, at 273.5.
    EXPECT_EQ (small.getPresetArea (Preset::steps).getX(), 14.0f + 3.0f * 86.5f);
}
