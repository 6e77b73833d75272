/*
 * Turns the player's frames into a JUCE image and paints it into a rectangle chosen by the
 * content. place() sets the rectangle and visibility, pullFrame() refreshes the image, and paint()
 * pulls once more before it draws, so the last image stays up when nothing new has arrived.
 */
#include "ui/media/video/VideoSurface.h"

#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::Rectangle<int> letterboxVideoRect (juce::Rectangle<int> area, int nativeWidth, int nativeHeight) noexcept
{
    if (nativeWidth <= 0 || nativeHeight <= 0 || area.getWidth() <= 0 || area.getHeight() <= 0)
        return area;

    // 1920 x 1080 in 640 x 400 gives 640 x 360, placed 20 down. In 640 x 300 the height would be
    // too large, so it becomes 300 and the width 533.
    const double aspect = static_cast<double> (nativeWidth) / static_cast<double> (nativeHeight);
    int width = area.getWidth();
    int height = juce::roundToInt (width / aspect);

    if (height > area.getHeight())
    {
        height = area.getHeight();
        width = juce::roundToInt (height * aspect);
    }

    // A very flat or narrow picture can round to 0 on one side.
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    return { area.getX() + area.getWidth() / 2 - width / 2, area.getY() + area.getHeight() / 2 - height / 2, width,
             height };
}

bool VideoFrameSurface::pullFrame (VideoPlayerWin& player)
{
    if (! player.takeFrame (frame) || frame.width <= 0 || frame.height <= 0)
        return false;

    // The image is reused while the size holds. It is not cleared, since every pixel is written
    // below.
    if (! image.isValid() || image.getWidth() != frame.width || image.getHeight() != frame.height)
        image = juce::Image (juce::Image::RGB, frame.width, frame.height, false);

    // RGBx bytes into the image's own pixel layout
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < frame.height; ++y)
    {
        // Rows are stepped by stride, which may be larger than width * 4.
        const auto* source =
            frame.pixels.data() + static_cast<std::size_t> (y) * static_cast<std::size_t> (frame.stride);
        auto* line = pixels.getLinePointer (y);

        // The fourth source byte is skipped, and the target moves by the image's own pixel stride,
        // which differs between platforms.
        for (int x = 0; x < frame.width; ++x, source += 4, line += pixels.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (line)->setARGB (0xff, source[0], source[1], source[2]);
    }

    ++frames;
    return true;
}

void VideoFrameSurface::paint (juce::Graphics& g, VideoPlayerWin& player)
{
    if (! shown || picture.isEmpty())
        return;

    pullFrame (player);
    g.setColour (juce::Colours::black);
    g.fillRect (picture);

    if (image.isValid())
        g.drawImage (image, picture.toFloat(), juce::RectanglePlacement::stretchToFit);
}

void VideoFrameSurface::place (juce::Rectangle<int> pictureBounds, bool shouldBeShown)
{
    picture = pictureBounds;
    shown = shouldBeShown;
}

void VideoFrameSurface::forgetFrame()
{
    // With no valid image, paint() leaves the rectangle black until the next frame.
    image = {};
    frame = {};
}

} // namespace velmora::ui
