/*
 * Loads a file into the overlay, as timed frames when a GIF decodes to at least two, otherwise as
 * one still image. Fields are written only after decoding succeeds, so a failed load keeps the
 * previous picture.
 */
#include "ui/roll/RollImageOverlay.h"

namespace
{
/** The largest picture file read for the overlay. */
constexpr juce::int64 maxPictureFileBytes = 64 * 1024 * 1024;
} // namespace

juce::Image imageOfGifFrame (const GifFrame& frame)
{
    juce::Image image (juce::Image::ARGB, frame.width, frame.height, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // Every pixel is opaque or clear, so the colours need no premultiplying
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            // Pixels lie row by row: in a frame 10 wide, (3, 2) is index 2 * 10 + 3 = 23.
            const auto argb = frame.pixels[(size_t) y * (size_t) frame.width + (size_t) x];
            pixels.setPixelColour (x, y, juce::Colour (argb));
        }

    return image;
}

bool RollImageOverlay::loadPicture (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > maxPictureFileBytes)
        return false;

    if (file.hasFileExtension ("gif"))
    {
        juce::MemoryBlock bytes;
        std::vector<GifFrame> decoded;

        if (file.loadFileAsData (bytes) && decodeAnimatedGif (decoded, bytes.getData(), bytes.getSize())
            && decoded.size() >= 2)
        {
            frames.clear();
            frames.reserve (decoded.size());

            for (auto& f : decoded)
                frames.emplace_back (imageOfGifFrame (f), f.durationMs);

            frameIndex = 0;
            frameElapsedMs = 0.0;
            // Starting the clock here keeps time from before the load out of the first frame's
            // duration.
            lastTickMs = juce::Time::getMillisecondCounter();
            image = frames.front().first;
            return true;
        }
    }

    const auto still = juce::ImageFileFormat::loadFrom (file);

    if (! still.isValid())
        return false;

    // An empty list marks a still picture, so an earlier animation's frames must go.
    frames.clear();
    image = still;
    return true;
}
