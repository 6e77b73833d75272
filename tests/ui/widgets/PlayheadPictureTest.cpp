#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ui/widgets/PlayheadPicture.h"

using namespace velmora::ui;

namespace
{
const char* heartSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"currentColor\" "
                       "d=\"M12 2L22 12 12 22 2 12z\"/></svg>";

juce::File writePng (const juce::File& file, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colours::red);
    juce::PNGImageFormat png;
    juce::FileOutputStream out (file);
    png.writeImageToStream (image, out);
    return file;
}
} // namespace

TEST (PlayheadPicture, SvgTextLoadsAndTintsItsShape)
{
    PlayheadPicture picture;
    EXPECT_FALSE (picture.isValid());
    EXPECT_EQ (picture.getAspectRatio(), 1.0f);

    ASSERT_TRUE (picture.loadSvgText (heartSvg));
    EXPECT_TRUE (picture.isValid());
    EXPECT_NEAR (picture.getAspectRatio(), 1.0f, 0.01f);

    // "currentColor" became black, so a tint fills the shape with the tint colour
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (canvas);
        picture.draw (g, { 0.0f, 0.0f, 40.0f, 40.0f }, true, juce::Colours::blue, 1.0f);
    }
    auto centre = canvas.getPixelAt (20, 20);
    EXPECT_EQ (centre.getAlpha(), 255);
    EXPECT_EQ (centre.getBlue(), 255);
    EXPECT_EQ (canvas.getPixelAt (1, 1).getAlpha(), 0) << "outside the diamond stays clear";

    // half opacity
    juce::Image faint (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (faint);
        picture.draw (g, { 0.0f, 0.0f, 40.0f, 40.0f }, false, juce::Colours::blue, 0.5f);
    }
    EXPECT_NEAR (faint.getPixelAt (20, 20).getAlpha(), 128, 2);
    EXPECT_EQ (faint.getPixelAt (20, 20).getBlue(), 0) << "untinted: the picture's own black";
}

TEST (PlayheadPicture, BadSvgKeepsTheOldPicture)
{
    PlayheadPicture picture;
    ASSERT_TRUE (picture.loadSvgText (heartSvg));

    juce::String deep;

    for (int i = 0; i < 20000; ++i)
        deep << "<g>";

    // A number whose exponent the framework's reader would overflow an int on, in a path or a length.
    const juce::String svg ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">");
    const auto longExponentPath = svg + "<path d=\"M0 0L1e7777777777777 4 4 4z\"/></svg>";
    const auto longExponentLength = svg + "<circle cx=\"4\" cy=\"4\" r=\"3E-000077777777777\"/></svg>";
    // A drawing too large, too far out or too small to fit a playhead (the renderer's int clip overflows on it).
    const auto hugeCircle = svg + "<g><circle r=\"7777777777777\"/></g></svg>";
    const auto farPath = svg + "<path d=\"M9e8 0L9.1e8 4 9e8 4z\"/></svg>";
    const auto specPath = svg + "<path d=\"M0 0L0.00001 0.00001 0 0.00001z\"/></svg>";

    for (auto bad :
         { juce::String ("not svg at all"), juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"),
           juce::String ("<svg"), deep, longExponentPath, longExponentLength, hugeCircle, farPath, specPath })
    {
        EXPECT_FALSE (picture.loadSvgText (bad)) << bad.substring (0, 120);
        EXPECT_TRUE (picture.isValid());
    }

    // Leading zeros of an exponent are no digits of it, and colours are no numbers.
    EXPECT_TRUE (picture.loadSvgText (svg + "<path fill=\"#1e1234\" d=\"M0 0L2e00000000000001 4 4 4z\"/></svg>"));

    picture.clear();
    EXPECT_FALSE (picture.isValid());
    EXPECT_EQ (picture.getAspectRatio(), 1.0f);
}

// Path data that ends on a line command with no number after it, or on blanks and commas after a command that
// found no number (the framework's parser reads past the end of such a text), draws as the path without them.
TEST (PlayheadPicture, APathEndingOnALineCommandWithNoNumberDrawsAsThePathWithoutIt)
{
    const juce::String svg (
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"currentColor\" d=\"M2 2L22 2 22 22 2 22 2 2");
    const auto drawn = [] (const juce::String& text)
    {
        PlayheadPicture picture;
        juce::Image canvas (juce::Image::ARGB, 40, 40, true);

        if (picture.loadSvgText (text))
        {
            juce::Graphics g (canvas);
            picture.draw (g, { 0.0f, 0.0f, 40.0f, 40.0f }, true, juce::Colours::blue, 1.0f);
        }

        return canvas;
    };

    const auto plain = drawn (svg + "\"/></svg>");
    EXPECT_EQ (plain.getPixelAt (20, 20).getAlpha(), 255);

    for (const auto* ending : { "H", "h", "V", "v", "H ", "v ,", " V\t", "h V " })
    {
        const auto image = drawn (svg + ending + "\"/></svg>");

        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), plain.getPixelAt (x, y)) << ending << " at " << x << ", " << y;
    }
}

// The framework's path parser (patched) never steps past the end of path data that ends on a line command and blanks
// of any kind it counts, here a vertical tab and a form feed (as a picture's references give them, and as the
// parser is handed them): the path is the one without them.
TEST (PlayheadPicture, APathEndingOnALineCommandAndAnyBlankIsThePathWithoutThem)
{
    const juce::String path ("M2 2L22 2 22 22 2 22 2 2");
    const auto plain = juce::Drawable::parseSVGPath (path);

    for (const auto* ending : { "V\v", "H\f", "v\v \f", "h\v,", "V\v 2 2V\v" })
    {
        const auto parsed = juce::Drawable::parseSVGPath (path + ending);
        EXPECT_EQ (parsed.getBounds(), plain.getBounds()) << juce::String (ending).quoted();
    }

    for (const auto* reference : { "&#11;", "&#12;", "&#x0b; &#x0c;" })
    {
        PlayheadPicture picture;
        EXPECT_TRUE (picture.loadSvgText ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\""
                                          + path + "V" + reference + "\"/></svg>"))
            << reference;
    }
}

TEST (PlayheadPicture, FilesAreCheckedBeforeDecoding)
{
    testsupport::TemporaryFolder temp;
    PlayheadPicture picture;

    auto png = writePng (temp.folder.getChildFile ("wide.png"), 20, 10);
    ASSERT_TRUE (picture.load (png));
    EXPECT_FLOAT_EQ (picture.getAspectRatio(), 2.0f);
    EXPECT_FLOAT_EQ (picture.fitSize (64.0f).x, 64.0f);
    EXPECT_FLOAT_EQ (picture.fitSize (64.0f).y, 32.0f);

    auto svg = temp.folder.getChildFile ("shape.SVG");
    svg.replaceWithText (heartSvg);
    ASSERT_TRUE (picture.load (svg)) << "the extension is matched ignoring case";

    // a PNG whose header claims 100000 x 100000 pixels is refused without decoding it
    juce::MemoryOutputStream bomb;
    const unsigned char header[] = { 0x89, 'P',  'N',  'G',  0x0d, 0x0a, 0x1a, 0x0a, 0,    0, 0, 13, 'I', 'H', 'D',
                                     'R',  0x00, 0x01, 0x86, 0xa0, 0x00, 0x01, 0x86, 0xa0, 8, 6, 0,  0,   0 };
    bomb.write (header, sizeof (header));
    auto bombFile = temp.folder.getChildFile ("bomb.png");
    bombFile.replaceWithData (bomb.getData(), bomb.getDataSize());

    auto big = temp.folder.getChildFile ("big.png");
    {
        juce::FileOutputStream out (big);
        out.writeRepeatedByte (0, (size_t) PlayheadPicture::maxFileBytes + 1);
    }

    auto notAPicture = temp.folder.getChildFile ("text.png");
    notAPicture.replaceWithText ("hello");

    for (auto& bad : { bombFile, big, notAPicture, temp.folder.getChildFile ("missing.png"), temp.folder })
    {
        EXPECT_FALSE (picture.load (bad)) << bad.getFileName();
        EXPECT_TRUE (picture.isValid()) << "a failed load keeps the old picture";
    }
}

TEST (PlayheadPicture, ADamagedPngIsRefusedAndKeepsTheOldPicture)
{
    // A 2 x 2 PNG whose image data's checksum is wrong: the decoder's error must end the read, not the process.
    const unsigned char damaged[] = { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                      0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
                                      0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                      0x41, 0x54, 0x78, 0x9c, 0x63, 0x10, 0x50, 0x30, 0xf8, 0x0f, 0xc2, 0x0c, 0x30,
                                      0x06, 0x00, 0x2b, 0xb4, 0x05, 0x7d, 0x5d, 0x4e, 0x90, 0xbe, 0x09, 0x00, 0x00,
                                      0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82 };
    const testsupport::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("damaged.png");
    ASSERT_TRUE (file.replaceWithData (damaged, sizeof (damaged)));

    PlayheadPicture picture;
    ASSERT_TRUE (picture.loadSvgText (heartSvg));

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        EXPECT_FALSE (picture.load (file));
        EXPECT_TRUE (picture.isValid());
    }

    EXPECT_FALSE (decodePictureBytes (juce::MemoryBlock (damaged, sizeof (damaged)), 64).isValid());
}

TEST (PlayheadPicture, JpegsDecodeAndADamagedOneIsRefusedAndKeepsTheOldPicture)
{
    const testsupport::TemporaryFolder temp;

    // A JPEG the framework wrote reads back at its size and near its colour
    juce::Image image (juce::Image::RGB, 30, 20, true);
    image.clear (image.getBounds(), juce::Colour (200, 40, 90));
    juce::MemoryOutputStream written;
    ASSERT_TRUE (juce::JPEGImageFormat().writeImageToStream (image, written));
    const auto decoded = decodePictureBytes (written.getMemoryBlock(), 64);
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getWidth(), 30);
    EXPECT_EQ (decoded.getHeight(), 20);
    const auto centre = decoded.getPixelAt (15, 10);
    EXPECT_NEAR (centre.getRed(), 200, 6);
    EXPECT_NEAR (centre.getGreen(), 40, 6);
    EXPECT_NEAR (centre.getBlue(), 90, 6);
    EXPECT_FALSE (decodePictureBytes (written.getMemoryBlock(), 25).isValid()) << "a side above the limit";

    // The damaged JPEG of the picture readers' fuzz seeds (after the byte that picks the reader): the library's
    // fatal error must end the read, not the process
    const auto seed =
        testsupport::sourceFolder().getChildFile ("tests/fuzz/corpus/picture_files_fuzzer/damaged-jpeg.bin");
    juce::MemoryBlock damaged;
    ASSERT_TRUE (seed.loadFileAsData (damaged) && damaged.getSize() > 1);
    damaged.removeSection (0, 1);
    const auto file = temp.folder.getChildFile ("damaged.jpg");
    ASSERT_TRUE (file.replaceWithData (damaged.getData(), damaged.getSize()));

    PlayheadPicture picture;
    ASSERT_TRUE (picture.loadSvgText (heartSvg));

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        EXPECT_FALSE (picture.load (file));
        EXPECT_TRUE (picture.isValid());
    }

    EXPECT_FALSE (decodePictureBytes (damaged, 64).isValid());
}

TEST (PlayheadPicture, DrawsNothingWhenEmpty)
{
    PlayheadPicture picture;
    juce::Image canvas (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (canvas);
    picture.draw (g, { 0.0f, 0.0f, 10.0f, 10.0f }, true, juce::Colours::red, 1.0f);

    ASSERT_TRUE (picture.loadSvgText (heartSvg));
    picture.draw (g, {}, true, juce::Colours::red, 1.0f);
    EXPECT_EQ (canvas.getPixelAt (5, 5).getAlpha(), 0);

    SvgPicture alias;
    EXPECT_TRUE (alias.loadFromSvgText (heartSvg));
}
