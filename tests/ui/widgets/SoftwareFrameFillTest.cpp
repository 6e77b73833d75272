/*
 * Compares the direct pixel routines of softwareframe with the framework's own drawing, byte for
 * byte. The frame tests paint two copies of one random background, one with direct fills switched
 * off and one with them on, and expect no differing pixel. The row tests skip Graphics and compare
 * blendColourRow and copyRgbRowToArgb with a loop over the framework's pixel blend. The switch is
 * shared state that outlives a call, so each painting step sets it first and turns it back on
 * afterwards.
 */
#include "ui/widgets/SoftwareFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace softwareframefilltest
{
namespace
{
/** Pixels of every value and opacity (premultiplied in ARGB), the same for the same seed. */
juce::Image variedBackground (juce::Image::PixelFormat format, int w, int h, juce::int64 seed)
{
    // The image is not cleared, because the loop below writes every pixel.
    juce::Image image (format, w, h, false);
    // A fixed seed lets a test build the untouched background a second time and check that a
    // drawing changed it.
    juce::Random random (seed);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));

    return image;
}

/** The first pixel where two images differ, as text, or empty when every pixel is the same. */
juce::String firstDifference (const juce::Image& a, const juce::Image& b)
{
    // Both images must have the same size and format, since the bounds and the pixel stride are
    // taken from the first alone. Raw bytes are compared because converting premultiplied pixels
    // to colours could hide small differences.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0)
                return juce::String (x) + "," + juce::String (y) + ": " + da.getPixelColour (x, y).toString()
                       + " against " + db.getPixelColour (x, y).toString();

    return {};
}

// One rectangle to fill. The area is relative to the origin, and excludeMiddle cuts a hole in the
// clip region so that the fill falls into several pieces.
struct FillCase
{
    const char* name;
    juce::Rectangle<float> area;
    juce::Point<int> origin;
    bool excludeMiddle;
};

// The sizes refer to a 203 x 117 image. Moved by the origin, for example, the area starts at x = 2
// + 17 = 19 and y = 3.5 - 4 = -0.5, so it begins above the image and ends on half a row at 50.5.
const FillCase fillCases[] = {
    { "whole image", { 0.0f, 0.0f, 203.0f, 117.0f }, {}, false },
    { "odd whole-pixel rectangle", { 3.0f, 5.0f, 131.0f, 77.0f }, {}, false },
    { "one pixel", { 40.0f, 41.0f, 1.0f, 1.0f }, {}, false },
    { "fractional edges", { 10.3f, 5.7f, 150.45f, 60.2f }, {}, false },
    { "fractional, narrower than a pixel", { 20.25f, 10.5f, 0.5f, 30.0f }, {}, false },
    { "fractional, within one row", { 20.25f, 10.2f, 90.0f, 0.6f }, {}, false },
    { "past the image's edges", { -12.5f, -7.0f, 300.0f, 200.25f }, {}, false },
    { "moved by the origin", { 2.0f, 3.5f, 97.0f, 51.0f }, { 17, -4 }, false },
    { "around an excluded middle", { 0.5f, 0.0f, 203.0f, 117.0f }, { 1, 2 }, true },
};

// The opacities lie at both ends of the range, one step inside each end, and in between: 0, 1,
// 128, 204, 254 and 255.
const juce::uint32 fillColours[] = { 0x000a0f1au, 0x01ffffffu, 0x80ff2010u, 0xcc0a0f1au, 0xfe7f80ffu, 0xff123456u };

void paintFill (juce::Image& image, const FillCase& c, juce::Colour colour, bool direct)
{
    softwareframe::setDirectFillsAllowed (direct);
    juce::Graphics g (image);
    // The origin comes before the exclusion, so the hole moves with it: with origin 1, 2 it starts
    // at pixel 51, 32.
    g.setOrigin (c.origin);

    if (c.excludeMiddle)
        g.excludeClipRegion ({ 50, 30, 61, 43 });

    g.setColour (colour);
    softwareframe::fillRect (g, c.area);
    softwareframe::setDirectFillsAllowed (true);
}
} // namespace

TEST (SoftwareFrameFill, FillsEveryPixelAsTheRendererDoes)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : fillCases)
            for (const auto colour : fillColours)
            {
                SCOPED_TRACE (juce::String (format == juce::Image::ARGB ? "ARGB " : "RGB ") + c.name + " "
                              + juce::String::toHexString ((int) colour));
                auto plain = variedBackground (format, 203, 117, 7);
                // Both copies must start out equal, as a translucent fill depends on what lies
                // beneath it.
                auto direct = plain.createCopy();
                paintFill (plain, c, juce::Colour (colour), false);
                paintFill (direct, c, juce::Colour (colour), true);
                EXPECT_EQ (firstDifference (direct, plain), juce::String());

                // Two fills that both did nothing would also compare equal, so a visible change is
                // required too. Opacities 0 and 1 are left out because they may alter no pixel.
                if (juce::Colour (colour).getAlpha() >= 0x80)
                    EXPECT_NE (firstDifference (direct, variedBackground (format, 203, 117, 7)), juce::String())
                        << "the fill changed nothing";
            }
}

TEST (SoftwareFrameFill, ScaledOrPathClippedFramesUseTheRenderer)
{
    const juce::Colour colour (0xcc0a0f1au);

    for (const int variant : { 0, 1 })
    {
        SCOPED_TRACE (variant);
        auto plain = variedBackground (juce::Image::ARGB, 160, 90, 3);
        auto direct = plain.createCopy();

        for (auto* image : { &plain, &direct })
        {
            // The second image is the one painted with direct fills allowed.
            softwareframe::setDirectFillsAllowed (image == &direct);
            juce::Graphics g (*image);

            // Scaled by 1.5, the rectangle below covers 7.5 to 157.5 across and 7.5 to 82.5 down,
            // so its edges fall on half pixels. The other variant keeps whole pixels but clips
            // them to a curve.
            if (variant == 0)
                g.addTransform (juce::AffineTransform::scale (1.5f));
            else
            {
                juce::Path ellipse;
                ellipse.addEllipse (10.0f, 10.0f, 120.0f, 60.0f);
                g.reduceClipRegion (ellipse);
            }

            g.setColour (colour);
            softwareframe::fillRect (g, { 5.0f, 5.0f, 100.0f, 50.0f });
            softwareframe::setDirectFillsAllowed (true);
        }

        EXPECT_EQ (firstDifference (direct, plain), juce::String());
    }
}

TEST (SoftwareFrameFill, RowBlendMatchesTheFrameworksPixelBlend)
{
    juce::Random random (11);

    for (const int bytesPerPixel : { 4, 3 })
        for (const auto argb : fillColours)
            for (int count = 0; count <= 130; ++count)
            {
                // This is the premultiplied form, which the framework's blend expects as its
                // source.
                const auto colour = juce::Colour (argb).getPixelARGB();
                // The 7 spare bytes are compared as well, so a write just past the row shows up: 5
                // pixels of 3 bytes give 15 + 7 = 22 bytes.
                std::vector<juce::uint8> row ((size_t) (count * bytesPerPixel) + 7);

                // Random bytes can hold a colour channel above its alpha, so sums that exceed a
                // channel's range have to match too.
                for (auto& b : row)
                    b = (juce::uint8) random.nextInt (256);

                auto expected = row;

                for (int i = 0; i < count; ++i)
                {
                    if (bytesPerPixel == 4)
                        reinterpret_cast<juce::PixelARGB*> (expected.data() + 4 * i)->blend (colour);
                    else
                        reinterpret_cast<juce::PixelRGB*> (expected.data() + 3 * i)->blend (colour);
                }

                softwareframe::blendColourRow (colour, row.data(), count, bytesPerPixel);
                ASSERT_EQ (row, expected) << bytesPerPixel << " bytes, " << count << " pixels, colour "
                                          << juce::String::toHexString ((int) argb);
            }
}
// An opaque picture copied straight into the frame leaves every pixel as the framework's drawImageAt does: into
// both formats, at whole-pixel places partly outside the frame, moved by the origin, around an excluded middle;
// at a lower opacity, a scale or a path clip it is the framework's own drawing
TEST (SoftwareFrameFill, DrawsAnOpaqueImageAsTheRendererDoes)
{
    struct Case
    {
        const char* name;
        juce::Point<int> at, origin;
        bool excludeMiddle = false;
        float opacity = 1.0f;
        bool scaled = false, pathClip = false;
    };

    // The picture is 151 x 83, so the row partly outside covers x from -21 to 130 and y from 60 to
    // 143, cut off at the left and at the bottom edge of 117.
    const Case cases[] = {
        { "at the corner", {}, {} },
        { "inside", { 13, 7 }, {} },
        { "partly outside", { -21, 60 }, {} },
        { "moved by the origin", { 4, -3 }, { 17, 5 } },
        { "around an excluded middle", { 2, 1 }, { 1, 2 }, true },
        { "at half opacity", { 3, 3 }, {}, false, 0.5f },
        { "scaled", { 3, 3 }, {}, false, 1.0f, true },
        { "clipped to a path", { 3, 3 }, {}, false, 1.0f, false, true },
    };

    // The RGB format stores no alpha, which makes the picture opaque whatever random colours went
    // in.
    const auto picture = variedBackground (juce::Image::RGB, 151, 83, 21);

    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (format == juce::Image::ARGB ? "ARGB " : "RGB ") + c.name);
            auto plain = variedBackground (format, 203, 117, 7);
            auto direct = plain.createCopy();

            for (auto* image : { &plain, &direct })
            {
                softwareframe::setDirectFillsAllowed (image == &direct);
                juce::Graphics g (*image);
                g.setOrigin (c.origin);

                if (c.excludeMiddle)
                    g.excludeClipRegion ({ 50, 30, 61, 43 });

                if (c.scaled)
                    g.addTransform (juce::AffineTransform::scale (1.5f));

                if (c.pathClip)
                {
                    juce::Path ellipse;
                    ellipse.addEllipse (10.0f, 10.0f, 120.0f, 60.0f);
                    g.reduceClipRegion (ellipse);
                }

                // The opacity set here also applies to images drawn through this Graphics.
                g.setOpacity (c.opacity);
                softwareframe::drawImageAt (g, picture, c.at.x, c.at.y);
                softwareframe::setDirectFillsAllowed (true);
            }

            EXPECT_EQ (firstDifference (direct, plain), juce::String());
            EXPECT_NE (firstDifference (direct, variedBackground (format, 203, 117, 7)), juce::String())
                << "the image changed nothing";
        }
}

TEST (SoftwareFrameFill, RgbRowCopyMatchesTheFrameworksPixelBlend)
{
    juce::Random random (13);

    for (int count = 0; count <= 70; ++count)
        for (const int offset : { 0, 1, 3 })
        {
            // The offset shifts both rows off their natural alignment. With 2 pixels at offset 3,
            // the source has 9 bytes and ends with its last pixel, while the target has 8 + 3 + 5
            // = 16, leaving 5 to reveal a write past the end.
            std::vector<juce::uint8> from ((size_t) (3 * count + offset)), to ((size_t) (4 * count + offset) + 5);

            for (auto& b : from)
                b = (juce::uint8) random.nextInt (256);

            for (auto& b : to)
                b = (juce::uint8) random.nextInt (256);

            auto expected = to;

            // An RGB pixel blends as fully opaque, so the expected result is its colour with alpha
            // 255, whatever the target held.
            for (int i = 0; i < count; ++i)
                reinterpret_cast<juce::PixelARGB*> (expected.data() + offset + 4 * i)
                    ->blend (*reinterpret_cast<const juce::PixelRGB*> (from.data() + offset + 3 * i));

            softwareframe::copyRgbRowToArgb (from.data() + offset, to.data() + offset, count);
            // The whole target is compared, including the bytes before the offset, which must stay
            // untouched.
            ASSERT_EQ (to, expected) << count << " pixels at offset " << offset;
        }
}
} // namespace softwareframefilltest
