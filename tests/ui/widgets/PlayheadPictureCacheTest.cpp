// The playhead picture's limits and its kept frame: a file is read only up to 8 MiB and a bitmap decoded only up to
// 4,096 px on a side, and the picture kept at the display's size draws what a direct draw draws, at scale 1, 1.5
// and 2, tinted or not, and follows a change of colour, opacity or size.

#include "support/TestSupport.h"

#include "ui/widgets/PlayheadPicture.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
const char* const starSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M12 2l3.09 "
    "6.26L22 9.27l-5 4.87 1.18 6.88L12 17.77l-6.18 3.25L7 14.14 2 9.27l6.91-1.01L12 2z\"/></svg>";

juce::MemoryBlock pngBytes (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), 200, (juce::uint8) 255));

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes, juce::int64 padTo = 0)
{
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    out.write (bytes.getData(), bytes.getSize());

    if (padTo > (juce::int64) bytes.getSize())
        out.writeRepeatedByte (0, (size_t) (padTo - (juce::int64) bytes.getSize()));

    return file;
}

/** The largest difference of any channel between two images of one size. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
        }

    return worst;
}

juce::Image drawn (PlayheadPicture& picture, float scale, juce::Rectangle<float> area, bool tint, juce::Colour colour,
                   float opacity)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (120 * scale), juce::roundToInt (90 * scale), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202428));
    g.addTransform (juce::AffineTransform::scale (scale));
    picture.draw (g, area, tint, colour, opacity);
    return image;
}
} // namespace

TEST (PlayheadPictureLimits, AFileIsReadUpToEightMebibytesAndABitmapUpTo4096PixelsASide)
{
    testsupport::TemporaryFolder temp;
    PlayheadPicture picture;
    EXPECT_EQ (PlayheadPicture::maxFileBytes, 8 * 1024 * 1024);

    // The same small PNG, padded after its end: at the cap it is read, one byte over it is not
    const auto small = pngBytes (4, 4);
    EXPECT_TRUE (picture.load (writeBytes (temp.folder.getChildFile ("at.png"), small, PlayheadPicture::maxFileBytes)));
    picture.clear();
    EXPECT_FALSE (
        picture.load (writeBytes (temp.folder.getChildFile ("over.png"), small, PlayheadPicture::maxFileBytes + 1)));
    EXPECT_FALSE (picture.isValid());

    // An SVG over the cap is refused too
    auto svg = temp.folder.getChildFile ("big.svg");
    {
        juce::FileOutputStream out (svg);
        out.writeText (starSvg, false, false, nullptr);
        out.writeRepeatedByte (' ', (size_t) PlayheadPicture::maxFileBytes);
    }
    EXPECT_FALSE (picture.load (svg));

    // 4096 pixels on a side decode; 4097 do not
    EXPECT_TRUE (picture.load (writeBytes (temp.folder.getChildFile ("wide.png"), pngBytes (4096, 1))));
    EXPECT_FLOAT_EQ (picture.getAspectRatio(), 4096.0f);
    picture.clear();
    EXPECT_FALSE (picture.load (writeBytes (temp.folder.getChildFile ("wider.png"), pngBytes (4097, 1))));
    EXPECT_FALSE (picture.load (writeBytes (temp.folder.getChildFile ("taller.png"), pngBytes (1, 4097))));
    EXPECT_FALSE (picture.isValid());
}

TEST (PlayheadPictureCache, TheKeptPictureDrawsWhatADirectDrawDraws)
{
    testsupport::TemporaryFolder temp;
    PlayheadPicture svgPicture, pngPicture, direct;
    ASSERT_TRUE (svgPicture.loadSvgText (starSvg));
    const auto png = writeBytes (temp.folder.getChildFile ("p.png"), pngBytes (30, 20));
    ASSERT_TRUE (pngPicture.load (png));

    for (auto* picture : { &svgPicture, &pngPicture })
        for (const float scale : { 1.0f, 1.5f, 2.0f })
            for (const bool tint : { false, true })
            {
                SCOPED_TRACE (juce::String (scale) + (tint ? " tinted" : " plain")
                              + (picture == &svgPicture ? " svg" : " png"));

                // A place on whole display pixels at every scale
                const juce::Rectangle<float> area (10.0f, 12.0f, 48.0f, 32.0f);
                picture->setShownCacheEnabled (true);
                const auto kept = drawn (*picture, scale, area, tint, juce::Colour (0xff40c0ff), 0.8f);
                const auto again = drawn (*picture, scale, area, tint, juce::Colour (0xff40c0ff), 0.8f);
                picture->setShownCacheEnabled (false);
                const auto straight = drawn (*picture, scale, area, tint, juce::Colour (0xff40c0ff), 0.8f);

                EXPECT_LE (largestDifference (kept, straight), 3);
                EXPECT_EQ (largestDifference (kept, again), 0);

                // Something was drawn inside the area and nothing outside it
                const auto inside = kept.getPixelAt (juce::roundToInt (34 * scale), juce::roundToInt (28 * scale));
                EXPECT_NE (inside, juce::Colour (0xff202428));
                EXPECT_EQ (kept.getPixelAt (juce::roundToInt (100 * scale), juce::roundToInt (80 * scale)),
                           juce::Colour (0xff202428));
            }
}

TEST (PlayheadPictureCache, AChangedColourOpacityOrSizeIsDrawnAtOnce)
{
    PlayheadPicture picture;
    ASSERT_TRUE (picture.loadSvgText (starSvg));
    const juce::Rectangle<float> area (10.0f, 10.0f, 60.0f, 60.0f);
    const auto centre = [] (const juce::Image& image) { return image.getPixelAt (40, 40); };

    const auto red = drawn (picture, 1.0f, area, true, juce::Colours::red, 1.0f);
    const auto blue = drawn (picture, 1.0f, area, true, juce::Colours::blue, 1.0f);
    EXPECT_EQ (centre (red), juce::Colours::red);
    EXPECT_EQ (centre (blue), juce::Colours::blue);

    const auto faded = drawn (picture, 1.0f, area, true, juce::Colours::blue, 0.5f);
    EXPECT_LT (centre (faded).getBlue(), 160);
    EXPECT_GT (centre (faded).getBlue(), 100);

    const auto smaller =
        drawn (picture, 1.0f, area.withSizeKeepingCentre (20.0f, 20.0f), true, juce::Colours::blue, 1.0f);
    EXPECT_EQ (smaller.getPixelAt (15, 15), juce::Colour (0xff202428)) << "the smaller star leaves the corner";

    // A new picture replaces what was kept
    ASSERT_TRUE (picture.loadSvgText ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect x=\"0\" "
                                      "y=\"0\" width=\"24\" height=\"24\"/></svg>"));
    const auto square = drawn (picture, 1.0f, area, true, juce::Colours::blue, 1.0f);
    EXPECT_EQ (square.getPixelAt (12, 12), juce::Colours::blue);
}
