/*
 * Checks the canvas background by pixels read back on the spot: the first test calls the backdrop
 * renderer on small images, the second paints a whole canvas once per background style and
 * compares the pictures in pairs.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasBackdrop.h"
#include "ui/rack/canvas/RackStyle.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

TEST (RackBackdrop, RowsShadeFromDarkAtTheTopAndOnlyAGlowAddsLightAndDither)
{
    const juce::Colour base (0xff202838);

    struct Case
    {
        int w, h;
        juce::Colour glow;
        bool light;
    };

    // At 1 x 1 the row and brightness checks have nothing to compare, so that case only exercises
    // the smallest size.
    for (const auto& c : { Case { 1, 1, {}, false }, Case { 64, 40, {}, false }, Case { 64, 40, {}, true },
                           Case { 64, 40, juce::Colour (0x8060a0ff), false } })
    {
        juce::Image image (juce::Image::RGB, c.w, c.h, false);
        LoomworkCanvasBackdrop::render (image, base, c.glow, c.light);
        bool rowsFlat = true;

        for (int y = 0; y < c.h; ++y)
            for (int x = 1; x < c.w; ++x)
                rowsFlat = rowsFlat && image.getPixelAt (x, y) == image.getPixelAt (0, y);

        // Without a glow the shade may depend on y alone; with one, at least one row must be
        // broken.
        EXPECT_EQ (rowsFlat, c.glow.getAlpha() == 0) << c.w << "x" << c.h;

        if (c.h > 1)
        {
            const auto top = image.getPixelAt (0, 0), bottom = image.getPixelAt (0, c.h - 1);
            EXPECT_LT (top.getBrightness(), bottom.getBrightness());
            // Base red is 0x20 = 32, so the top row must hold 23 (0.72 * 32 = 23.04) or, when
            // light, 31 (30.88).
            const float f = c.light ? 0.965f : 0.72f;
            EXPECT_EQ (top.getRed(), juce::roundToInt (f * (float) base.getRed())) << "light " << c.light;
        }

        if (c.glow.getAlpha() != 0)
        {
            // Both points lie on row 16 (40 * 42 / 100), so the vertical shading cancels out.
            const auto middle = image.getPixelAt (c.w / 2, c.h * 42 / 100),
                       corner = image.getPixelAt (0, c.h * 42 / 100);
            EXPECT_GT (middle.getBlue(), corner.getBlue());
        }
    }
}

TEST (RackBackground, EachPatternDrawsItsOwnPictureOverTheSameBackground)
{
    LoomworkCanvas canvas;
    canvas.setSize (400, 300);
    canvas.setView (1.0f, {});
    std::vector<juce::Image> pictures;

    for (int style = 0; style < 3; ++style)
    {
        canvas.setBackgroundStyle (style);
        pictures.push_back (testsupport::paintComponent (canvas));
    }

    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
        {
            int differing = 0;

            // Sampling at a step of 3 still compares 134 x 100 points per pair.
            for (int y = 0; y < 300; y += 3)
                for (int x = 0; x < 400; x += 3)
                    differing += pictures[a].getPixelAt (x, y) != pictures[b].getPixelAt (x, y) ? 1 : 0;

            EXPECT_GT (differing, 0) << "styles " << a << " and " << b;
        }
}
