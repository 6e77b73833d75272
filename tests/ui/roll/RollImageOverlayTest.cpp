/*
 * Loads pictures of chosen sizes from a temporary folder into the roll's image overlay and checks
 * which are accepted. A table covers PNG and JPEG at, below and above the side limit; a refused
 * file must leave the overlay without an image and with its opacity unchanged. A GIF of one frame
 * is then loaded to show that it counts as a still image and not as an animation.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ui/roll/RollImageOverlay.h"
#include "ui/widgets/PlayheadPicture.h"

using namespace velmora::ui;

namespace
{
// Names the file after its size and format, such as 4x3.png. The names must differ between cases,
// because juce::FileOutputStream appends to a file that already exists. The stream closes on
// return, so the picture is complete on disk before it is loaded.
juce::File writePicture (const juce::File& folder, juce::ImageFileFormat& format, int width, int height)
{
    juce::Image picture (juce::Image::RGB, width, height, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);
    const auto file =
        folder.getChildFile (juce::String (width) + "x" + juce::String (height)
                             + (dynamic_cast<juce::PNGImageFormat*> (&format) != nullptr ? ".png" : ".jpg"));
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && format.writeImageToStream (picture, out));
    return file;
}
} // namespace

TEST (RollImageOverlay, PicturesWhoseHeaderAnnouncesASideAboveTheLimitAreRefusedBeforeDecoding)
{
    // The framework's decoders allocate what the header announces (a PNG of 24 bytes can announce gigabytes), so a
    // dropped picture is held to the playhead picture's limit on each side before it is decoded.
    const testsupport::TemporaryFolder temp;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    constexpr int limit = PlayheadPicture::maxBitmapSide;

    struct Case
    {
        // A reference, because ImageFileFormat is abstract; the png and jpeg objects above outlive
        // the table.
        juce::ImageFileFormat& format;
        int width, height;
        bool loads;
    };

    // A side equal to the limit loads and one pixel more is refused, for width and height alike.
    // The other side is just 1 or 2 px in the refused cases, so it is the length of a side that
    // counts, not the area.
    const Case cases[] = { { png, 4, 3, true },          { png, limit, 1, true }, { png, limit + 1, 1, false },
                           { png, 1, limit + 1, false }, { jpeg, 8, 8, true },    { jpeg, 1, limit + 1, false },
                           { jpeg, limit + 1, 2, false } };

    for (const auto& c : cases)
    {
        const auto file = writePicture (temp.folder, c.format, c.width, c.height);
        // A new overlay for each case, so a valid image can come from this load alone.
        RollImageOverlay overlay;
        overlay.opacity = 0.25f;

        EXPECT_EQ (overlay.loadPicture (file), c.loads) << file.getFileName();
        EXPECT_EQ (overlay.image.isValid(), c.loads) << file.getFileName();

        if (c.loads)
            EXPECT_EQ (overlay.image.getBounds(), juce::Rectangle<int> (c.width, c.height)) << file.getFileName();

        EXPECT_EQ (overlay.opacity, 0.25f) << "a refused picture leaves the overlay as it was";
    }

    // A GIF of one frame is a still picture, decoded by our own GIF reader.
    const auto gif = temp.folder.getChildFile ("one.gif");
    const unsigned char onePixel[] = { 'G',  'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    0, 0, 0xff, 0xff,
                                       0xff, ',', 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1, 0, ';' };
    ASSERT_TRUE (gif.replaceWithData (onePixel, sizeof (onePixel)));
    RollImageOverlay overlay;
    ASSERT_TRUE (overlay.loadPicture (gif));
    // A single frame goes into image, and the list of frames stays empty.
    EXPECT_TRUE (overlay.frames.empty());
    EXPECT_EQ (overlay.image.getBounds(), juce::Rectangle<int> (1, 1));
}
