/*
 * Checks that drawing a picture through RollFramePixels leaves the same pixels as
 * juce::Graphics::drawImageAt. Each case starts two identical frames, gives both the same origin,
 * clip and opacity, draws one through the renderer and the other through the direct path when of()
 * offers it, then compares them pixel by pixel without tolerance. A second test covers Graphics
 * for which of() must return nothing.
 */
#include "ui/roll/paint/RollFramePixels.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** A premultiplied ARGB picture with every kind of pixel: runs of transparent, opaque and partly covered
    pixels in many colours, and single odd pixels between them.
*/
juce::Image makePicture (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // The fixed seed gives the same picture on every run, so a mismatch can be reproduced.
    juce::Random random (7);

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Runs are five pixels wide and shift by one run per row: in row 0, x 0 to 4 is
            // transparent, 5 to 9 opaque and 10 to 19 has random alpha; row 1 starts with the
            // opaque run.
            const int kind = ((x / 5) + y) % 4;
            const auto alpha = (juce::uint8) (kind == 0 ? 0 : kind == 1 ? 255 : random.nextInt (256));
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                            (juce::uint8) random.nextInt (256), alpha));
        }
    }

    return image;
}

juce::Image makeFrame (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image frame (format, width, height, true);
    juce::Graphics g (frame);
    // The gradient fades from opaque to about half alpha, so an ARGB frame also tests blending
    // onto partly transparent pixels.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff204060), 0.0f, 0.0f, juce::Colour (0x80e0a010),
                                             (float) width, (float) height, false));
    g.fillAll();
    return frame;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;

    return true;
}

struct Case
{
    const char* name;
    juce::Image::PixelFormat format;
    juce::Point<int> origin; ///< the Graphics' origin in the frame
    juce::Point<int> at; ///< where the picture goes
    juce::RectangleList<int> clip; ///< empty: the whole frame
    bool direct; ///< the frame's pixels can be written directly
    float opacity = 1.0f;
};
} // namespace

TEST (RollFramePixelsTest, CopiesPicturesExactlyAsTheRendererWould)
{
    // These blocks are relative to the moved origin. With origin (9, -4) the first starts at frame
    // (12, -2), above the top edge, and the second at (59, 16), where it meets only the picture's
    // last column.
    juce::RectangleList<int> twoBlocks;
    twoBlocks.add ({ 3, 2, 40, 17 });
    twoBlocks.add ({ 50, 20, 31, 40 });

    const Case cases[] = {
        { "ARGB frame", juce::Image::ARGB, {}, { 5, 7 }, {}, true },
        { "RGB frame", juce::Image::RGB, {}, { 5, 7 }, {}, true },
        { "moved origin, clipped", juce::Image::ARGB, { 9, -4 }, { -6, 3 }, twoBlocks, true },
        { "RGB, moved origin, clipped", juce::Image::RGB, { 9, -4 }, { -6, 3 }, twoBlocks, true },
        { "past the frame's edges", juce::Image::ARGB, {}, { 70, 50 }, {}, true },
        { "half opacity is left to the renderer", juce::Image::ARGB, {}, { 5, 7 }, {}, false, 0.5f },
    };

    const auto picture = makePicture (57, 43);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto expected = makeFrame (c.format, 100, 80);
        // Copied before anything is drawn, so both blends start from the same background.
        auto actual = expected.createCopy();

        const auto prepare = [&c] (juce::Graphics& g)
        {
            // The origin must move before the clip is set, because the clip is read in the moved
            // coordinates.
            g.setOrigin (c.origin);

            if (! c.clip.isEmpty())
                g.reduceClipRegion (c.clip);

            g.setOpacity (c.opacity);
        };

        {
            juce::Graphics g (expected);
            prepare (g);
            g.drawImageAt (picture, c.at.x, c.at.y);
        }

        {
            juce::Graphics g (actual);
            prepare (g);
            const auto frame = RollFramePixels::of (g);
            // A failure here ends the whole test, so later cases do not run.
            ASSERT_EQ (frame.has_value(), c.direct);

            if (frame.has_value())
                frame->drawImageAt (picture, c.at);
            else
                g.drawImageAt (picture, c.at.x, c.at.y);
        }

        EXPECT_TRUE (samePixels (expected, actual));
    }
}

TEST (RollFramePixelsTest, ScaledOrVectorFramesAreLeftToTheRenderer)
{
    juce::Image frame (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (frame);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    EXPECT_FALSE (RollFramePixels::of (g).has_value());

    juce::Image single (juce::Image::SingleChannel, 40, 40, true);
    juce::Graphics gs (single);
    EXPECT_FALSE (RollFramePixels::of (gs).has_value());
}
