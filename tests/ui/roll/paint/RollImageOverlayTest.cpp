/*
 * Checks which picture files loadPicture accepts and how advanceFrame steps an animation. The
 * loading test writes real files into a temporary folder; the stepping tests build an overlay in
 * memory and pass in clock readings, so nothing waits. A step adds the time since lastTickMs to
 * frameElapsedMs and, once the frame's duration is reached, moves frameIndex on by one and puts
 * that frame into image. The ticks within a test therefore build on each other and must stay in
 * order.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "ui/roll/paint/RollImageOverlay.h"
#include "ui/widgets/PlayheadPicture.h"

using namespace velmora::ui;

namespace
{
// Names the file after its size and format, for example 4x3.png. A juce::FileOutputStream appends
// to an existing file, so each case in a folder needs its own size or format.
juce::File writePicture (const juce::File& folder, juce::ImageFileFormat& format, int width, int height)
{
    juce::Image picture (juce::Image::RGB, width, height, true);
    picture.clear (picture.getBounds(), juce::Colours::orange);
    const auto file =
        folder.getChildFile (juce::String (width) + "x" + juce::String (height)
                             + (dynamic_cast<juce::PNGImageFormat*> (&format) != nullptr ? ".png" : ".jpg"));
    juce::FileOutputStream out (file);
    // EXPECT rather than ASSERT, because GoogleTest's fatal checks cannot be used in a function
    // that returns a value. The stream closes on return, so the caller reads a complete file.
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
        juce::ImageFileFormat& format;
        int width, height;
        bool loads;
    };

    // Both sides are tried for both formats. A side equal to the limit still loads; one pixel more
    // is refused, even when the other side is 1.
    const Case cases[] = { { png, 4, 3, true },          { png, limit, 1, true }, { png, limit + 1, 1, false },
                           { png, 1, limit + 1, false }, { jpeg, 8, 8, true },    { jpeg, 1, limit + 1, false },
                           { jpeg, limit + 1, 2, false } };

    for (const auto& c : cases)
    {
        const auto file = writePicture (temp.folder, c.format, c.width, c.height);
        RollImageOverlay overlay;
        // A value set beforehand, so that the check at the end of the loop can tell whether
        // loading touched it.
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
    // Fatal on failure, since the load below would otherwise fail for a reason that has nothing to
    // do with the reader.
    ASSERT_TRUE (gif.replaceWithData (onePixel, sizeof (onePixel)));
    RollImageOverlay overlay;
    ASSERT_TRUE (overlay.loadPicture (gif));
    EXPECT_TRUE (overlay.frames.empty());
    EXPECT_EQ (overlay.image.getBounds(), juce::Rectangle<int> (1, 1));
}

namespace
{
/** An animated overlay of three solid frames (red, green, blue) with these durations, shown, its clock at 0. */
RollImageOverlay animatedOverlay (std::initializer_list<int> durations)
{
    RollImageOverlay overlay;
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::green, juce::Colours::blue };
    int i = 0;

    for (const int d : durations)
    {
        juce::Image frame (juce::Image::ARGB, 2, 2, true);
        // Neighbouring frames differ in colour, so one pixel is enough to tell which is showing.
        // The list must not be empty: front() is read below.
        frame.clear (frame.getBounds(), colours[i++ % 3]);
        overlay.frames.emplace_back (frame, d);
    }

    overlay.image = overlay.frames.front().first;
    overlay.shown = true;
    overlay.lastTickMs = 0;
    return overlay;
}
} // namespace

TEST (RollImageOverlay, FramesWithoutDurationsAdvanceEveryHundredMillisecondsAndWrap)
{
    auto overlay = animatedOverlay ({ 0, -5, 0 });
    // With 100 ms a frame, the tick at 210 finds 110 ms gathered since the step at 100, shows
    // frame 2 and keeps 10. At 400 that has grown to 200, which wraps to frame 0.
    const juce::uint32 ticks[] = { 40, 99, 100, 160, 210, 290, 400 };
    const int expectedFrame[] = { 0, 0, 1, 1, 2, 2, 0 };

    for (size_t i = 0; i < std::size (ticks); ++i)
    {
        overlay.advanceFrame (ticks[i]);
        EXPECT_EQ (overlay.frameIndex, expectedFrame[i]) << "tick at " << ticks[i] << " ms";
        // The index alone is not enough: image is what gets compared here, so it has to be
        // replaced at each step.
        EXPECT_EQ (overlay.image.getPixelAt (0, 0), overlay.frames[(size_t) expectedFrame[i]].first.getPixelAt (0, 0));
    }
}

TEST (RollImageOverlay, ALongTickAdvancesOneFrameAndKeepsTheRest)
{
    auto overlay = animatedOverlay ({ 100, 100, 100 });

    EXPECT_TRUE (overlay.advanceFrame (350));
    EXPECT_EQ (overlay.frameIndex, 1) << "one frame per tick";
    EXPECT_DOUBLE_EQ (overlay.frameElapsedMs, 250.0);

    // The kept time is caught up over the next ticks, one frame each
    EXPECT_TRUE (overlay.advanceFrame (351));
    EXPECT_EQ (overlay.frameIndex, 2);
    EXPECT_TRUE (overlay.advanceFrame (352));
    EXPECT_EQ (overlay.frameIndex, 0);
    EXPECT_FALSE (overlay.advanceFrame (353));
    EXPECT_NEAR (overlay.frameElapsedMs, 53.0, 1.0e-9);

    // The counter wrapping round counts the unsigned difference
    auto wrapped = animatedOverlay ({ 100, 100 });
    // From 0xffffffc0 to 20 is 64 + 20 = 84 ms in unsigned 32-bit arithmetic, still short of the
    // 100 ms frame.
    wrapped.lastTickMs = 0xffffffc0u; // 64 ms before the wrap
    EXPECT_FALSE (wrapped.advanceFrame (20u));
    EXPECT_DOUBLE_EQ (wrapped.frameElapsedMs, 84.0);
}

TEST (RollImageOverlay, AStillPictureOrAHiddenOverlayIsNeverStepped)
{
    // Shown but without frames, whereas the overlay below has frames but is not shown: each lacks
    // just one of the two conditions for stepping.
    RollImageOverlay still;
    still.shown = true;
    still.image = juce::Image (juce::Image::ARGB, 2, 2, true);
    EXPECT_FALSE (still.advanceFrame (5000));
    EXPECT_EQ (still.frameIndex, 0);

    auto hidden = animatedOverlay ({ 100, 100 });
    hidden.shown = false;
    EXPECT_FALSE (hidden.advanceFrame (5000));
    EXPECT_EQ (hidden.frameIndex, 0);
    // Time spent hidden is not gathered, so there is no backlog of 5000 ms to play.
    EXPECT_DOUBLE_EQ (hidden.frameElapsedMs, 0.0);
}
