/*
 * Checks the panel painters by painting into off-screen images and reading pixels back, and checks
 * the canvas mapping by its numbers. The images start out transparent, so a pixel with alpha shows
 * that something was painted there. The knob tests place their sample points with the same centre
 * and scale that the paint helper uses, so the two have to change together. The tests of kept
 * outlines run through tables of cases whose order matters, because outlines kept from one paint
 * can be met again by the next.
 */
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/PanelStrokeOutlines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace builtinpaneldrawingtest
{
namespace
{
// The scale is the smaller of the width and height ratios: 1600 x 378 on a 960 x 756 canvas gives
// 1.67 and 0.5, so 0.5. The canvas is then 480 wide, and half of the remaining 1120 is the offset
// of 560.
TEST (PanelCanvasMapping, ScalesByTheSmallerRatioCentresAndMapsBack)
{
    struct Case
    {
        float w, h, canvasW, canvasH, scale, offsetX;
    };

    const Case cases[] = {
        { 480.0f, 1000.0f, 960.0f, 756.0f, 0.5f, 0.0f }, // tall: by width, at the top
        { 1600.0f, 378.0f, 960.0f, 756.0f, 0.5f, 560.0f }, // wide: by height, centred
        { 1440.0f, 900.0f, 960.0f, 600.0f, 1.5f, 0.0f }, // the 600-high canvases at 150 %
    };

    for (const auto& c : cases)
    {
        const auto m = PanelCanvasMapping::fit (c.w, c.h, c.canvasW, c.canvasH);
        EXPECT_FLOAT_EQ (m.scale, c.scale);
        EXPECT_FLOAT_EQ (m.offsetX, c.offsetX);
        // Spare height stays below the canvas: in the 480 x 1000 case it covers the top 378 rows
        // only.
        EXPECT_FLOAT_EQ (m.offsetY, 0.0f);

        // A point sent to the component and back has to return to itself, which ties the two
        // directions together. In the wide case (123, 45) becomes (621.5, 22.5) on the way; the
        // tolerance allows for float rounding.
        const juce::Point<float> canvasPoint (123.0f, 45.0f);
        const auto back = m.toCanvas (canvasPoint.transformedBy (m.toComponent()));
        EXPECT_NEAR (back.x, canvasPoint.x, 1.0e-3f);
        EXPECT_NEAR (back.y, canvasPoint.y, 1.0e-3f);
    }

    // A component of no size gives scale 0; the inverse divides by 0.001 and stays finite
    const auto empty = PanelCanvasMapping::fit (0.0f, 0.0f, 960.0f, 600.0f);
    EXPECT_EQ (empty.scale, 0.0f);
    const auto p = empty.toCanvas ({ 1.0f, 2.0f });
    EXPECT_FLOAT_EQ (p.x, 1000.0f);
    EXPECT_FLOAT_EQ (p.y, 2000.0f);
}

/** A knob of the style painted alone at 2x into a 200 x 200 image, centred at canvas (50, 50). */
juce::Image paintKnob (const PanelKnobStyle& style, PanelKnobFace face)
{
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    drawPanelKnob (g, style, { 50.0f, 50.0f }, face);
    return image;
}

// Gives the image pixel at an angle on a circle around the knob. Angles run clockwise from the
// top, hence sine for x and minus cosine for y; the 50 and the 2 repeat the centre and scale of
// paintKnob. Radius 20 at angle 0 gives (100, 60).
juce::Point<int> onArc (float radius, float angle)
{
    return { juce::roundToInt (2.0f * (50.0f + radius * std::sin (angle))),
             juce::roundToInt (2.0f * (50.0f - radius * std::cos (angle))) };
}

TEST (PanelKnobPainter, EachStyleDrawsItsBodyTrackAndValueArcAtItsOwnSizes)
{
    for (const auto& style : { PanelKnobStyle::synth(), PanelKnobStyle::compact() })
    {
        PanelKnobFace face;
        face.accent = juce::Colour (0xffff0000);
        // Half the travel puts the end of the value arc midway through the sweep, so the point at
        // a quarter must be lit and the one at three quarters must not.
        face.pos = 0.5f;
        face.label = "CUTOFF";
        face.valueText = "1.0 kHz";
        const auto image = paintKnob (style, face);

        // Inside the body, just within its edge; outside it (between body and track) nothing
        const float bodyRadius = style.bodyDiameter / 2.0f;
        // Samples straight below the centre, 2 canvas units (4 pixels) inside the edge, so a body
        // drawn too small for its style fails here.
        EXPECT_GT (image.getPixelAt (100, juce::roundToInt (2.0f * (50.0f + bodyRadius - 2.0f))).getAlpha(), 200)
            << style.bodyDiameter;

        // The value arc is red up to the value angle (top, for 0.5) and the track's dark beyond it
        const auto lit = image.getPixelAt (onArc (style.trackRadius, knobStartAngle + 0.25f * knobSweepAngle).x,
                                           onArc (style.trackRadius, knobStartAngle + 0.25f * knobSweepAngle).y);
        const auto dark = image.getPixelAt (onArc (style.trackRadius, knobStartAngle + 0.75f * knobSweepAngle).x,
                                            onArc (style.trackRadius, knobStartAngle + 0.75f * knobSweepAngle).y);
        // The limits are loose because the arc is anti-aliased and the sample point is rounded to
        // a whole pixel.
        EXPECT_GT (lit.getRed(), 150) << style.bodyDiameter;
        EXPECT_LT (lit.getGreen(), 60);
        EXPECT_LT (dark.getRed(), 40);
        // An untouched pixel has no red either, so the alpha is what proves that the track was
        // drawn here.
        EXPECT_GT (dark.getAlpha(), 150);
    }
}

TEST (PanelKnobPainter, BelowZeroDrawsNoArcAndTheCentredArcStartsAtTheTop)
{
    const auto style = PanelKnobStyle::compact();
    PanelKnobFace face;
    face.accent = juce::Colour (0xffff0000);
    face.pos = -1.0f;
    const auto none = paintKnob (style, face);
    // A tenth of the way along the sweep, where even a short arc from the start would show red.
    const auto start = onArc (style.trackRadius, knobStartAngle + 0.1f * knobSweepAngle);
    EXPECT_LT (none.getPixelAt (start.x, start.y).getRed(), 40);
    // Values outside 0 to 1 are held at the ends of the sweep: -1 gives the start angle and 3 the
    // end angle.
    EXPECT_FLOAT_EQ (knobValueAngle (-1.0f), knobStartAngle);
    EXPECT_FLOAT_EQ (knobValueAngle (3.0f), knobStartAngle + knobSweepAngle);

    // A centred arc runs from the middle of the sweep to the value, here from 0.5 to 0.75. So 0.62
    // is lit while 0.25, which an ordinary arc would cover, stays dark.
    face.pos = 0.75f;
    face.centred = true;
    const auto centred = paintKnob (style, face);
    const auto nearStart = onArc (style.trackRadius, knobStartAngle + 0.25f * knobSweepAngle);
    const auto rightOfTop = onArc (style.trackRadius, knobStartAngle + 0.62f * knobSweepAngle);
    EXPECT_LT (centred.getPixelAt (nearStart.x, nearStart.y).getRed(), 40);
    EXPECT_GT (centred.getPixelAt (rightOfTop.x, rightOfTop.y).getRed(), 150);
}

TEST (PanelKnobPainter, TheDecorationIsGivenTheValueAngle)
{
    float seen = 0.0f;
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    PanelKnobFace face;
    face.pos = 0.25f;
    // The callback writes to a local by reference and is read right after the call, so it has to
    // run during the painting itself.
    drawPanelKnob (g, PanelKnobStyle::synth(), { 50.0f, 50.0f }, face, [&] (float angle) { seen = angle; });
    EXPECT_FLOAT_EQ (seen, knobStartAngle + 0.25f * knobSweepAngle);
}

/** A knob painted at a scale and centre of the case into a 240 x 240 image. */
juce::Image paintKeptOutlineKnob (const PanelKnobStyle& style, const PanelKnobFace& face, float scale,
                                  juce::Point<float> centre)
{
    // The size has to hold the knob at the largest scale of the cases: at 2.0 the centre (61.13,
    // 47.59) lands near pixel (122, 95).
    juce::Image image (juce::Image::ARGB, 240, 240, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    drawPanelKnob (g, style, centre, face);
    return image;
}

// Compares exactly, without tolerance. The loops follow the size of the first image, so both
// images must be equally large.
bool keptOutlineImagesEqual (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

TEST (PanelKnobPainter, AKeptArcOutlineDrawsTheSamePixelsAsAFreshOneAfterEachChange)
{
    // The change text names the case in a failure message. Each row is also compared with the one
    // above it, so neighbouring rows must paint different pictures; the first and last rows are
    // identical and must stay apart.
    struct Case
    {
        const char* change;
        bool compact;
        float pos;
        bool centred;
        float scale;
        juce::Point<float> centre;
    };

    // Each case changes one thing the kept outlines depend on; the odd centres keep them apart from other tests'.
    const Case cases[] = {
        { "first paint", false, 0.37f, false, 1.0f, { 50.37f, 50.21f } },
        { "value", false, 0.81f, false, 1.0f, { 50.37f, 50.21f } },
        { "centred value", false, 0.81f, true, 1.0f, { 50.37f, 50.21f } },
        { "no value arc", false, -1.0f, false, 1.0f, { 50.37f, 50.21f } },
        { "centre", false, 0.37f, false, 1.0f, { 61.13f, 47.59f } },
        { "scale", false, 0.37f, false, 1.25f, { 61.13f, 47.59f } },
        { "pixel scale", false, 0.37f, false, 2.0f, { 61.13f, 47.59f } },
        { "style", true, 0.37f, false, 2.0f, { 61.13f, 47.59f } },
        { "back to the first", false, 0.37f, false, 1.0f, { 50.37f, 50.21f } },
    };

    // Invalid until the first case has been painted, so that case skips the comparison with its
    // predecessor.
    juce::Image previous;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        PanelKnobFace face;
        face.pos = c.pos;
        face.centred = c.centred;
        face.accent = juce::Colour (0xff38d9e8);
        face.label = "CUT";
        const auto style = c.compact ? PanelKnobStyle::compact() : PanelKnobStyle::synth();

        // Both paints use the same inputs: the first meets them just after a change, the second
        // can reuse what the first one kept.
        const auto fresh = paintKeptOutlineKnob (style, face, c.scale, c.centre);
        const auto kept = paintKeptOutlineKnob (style, face, c.scale, c.centre);
        EXPECT_TRUE (keptOutlineImagesEqual (fresh, kept));

        // The change shows: a kept outline of the previous case is never drawn instead.
        if (previous.isValid())
            EXPECT_FALSE (keptOutlineImagesEqual (previous, fresh));

        // Copying a juce::Image shares its pixels; that is enough here, as nothing paints into
        // this image again.
        previous = fresh;
    }
}

TEST (PanelStrokeOutlines, AKeptRoundedRectangleDrawsTheSamePixelsAsGraphicsAfterEachChange)
{
    struct Case
    {
        const char* change;
        juce::Rectangle<float> r;
        float corner, thickness, scale;
    };

    // The second row repeats the first, so the same outline is asked for twice running; the last
    // row returns to it after all the changes.
    const Case cases[] = {
        { "first paint", { 10.5f, 12.5f, 150.0f, 90.0f }, 8.0f, 1.0f, 1.0f },
        { "kept", { 10.5f, 12.5f, 150.0f, 90.0f }, 8.0f, 1.0f, 1.0f },
        { "size", { 10.5f, 12.5f, 120.0f, 60.0f }, 8.0f, 1.0f, 1.0f },
        { "position", { 31.5f, 7.5f, 120.0f, 60.0f }, 8.0f, 1.0f, 1.0f },
        { "corner", { 31.5f, 7.5f, 120.0f, 60.0f }, 2.5f, 1.0f, 1.0f },
        { "line", { 31.5f, 7.5f, 120.0f, 60.0f }, 2.5f, 2.0f, 1.0f },
        { "scale", { 31.5f, 7.5f, 120.0f, 60.0f }, 2.5f, 2.0f, 1.25f },
        { "pixel scale", { 31.5f, 7.5f, 120.0f, 60.0f }, 2.5f, 2.0f, 1.5f },
        { "back to the first", { 10.5f, 12.5f, 150.0f, 90.0f }, 8.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        juce::Image kept (juce::Image::ARGB, 240, 240, true), fresh (juce::Image::ARGB, 240, 240, true);

        // Both images get the same transform and colour, so a difference can come only from the
        // two drawing calls.
        for (auto* image : { &kept, &fresh })
        {
            juce::Graphics g (*image);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.setColour (juce::Colour (0xff242f47));

            if (image == &kept)
                drawKeptRoundedRectangle (g, c.r, c.corner, c.thickness);
            else
                g.drawRoundedRectangle (c.r, c.corner, c.thickness);
        }

        // The reference comes from Graphics for every case, so an outline left over from an
        // earlier row shows up as a mismatch without a comparison between rows.
        EXPECT_TRUE (keptOutlineImagesEqual (kept, fresh));
    }
}
} // namespace
} // namespace builtinpaneldrawingtest
