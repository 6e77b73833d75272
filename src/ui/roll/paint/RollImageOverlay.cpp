/*
 * Loads a picture file into the overlay, steps its animation and places it on the canvas.
 * loadPicture decodes into locals and assigns the overlay's fields once a usable picture exists,
 * so a failed load leaves the previous picture in place. An empty frames list marks a still
 * picture, and advanceFrame relies on that. placeOverlayPicture wraps the load with the starting
 * placement, the toast and the repaint.
 */
#include "ui/roll/paint/RollImageOverlay.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/PlayheadPicture.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The largest picture file read for the overlay. */
constexpr juce::int64 maxPictureFileBytes = 64 * 1024 * 1024;
} // namespace

bool RollImageOverlay::loadPicture (const juce::File& file)
{
    juce::MemoryBlock bytes;

    // The size is tested before the read, so a file over 64 MiB is not pulled into memory.
    if (! file.existsAsFile() || file.getSize() > maxPictureFileBytes || ! file.loadFileAsData (bytes))
        return false;

    if (file.hasFileExtension ("gif"))
    {
        std::vector<GifFrame> decoded;

        // A GIF that does not decode here, or has one frame, falls through to the still path
        // below.
        if (decodeAnimatedGif (decoded, bytes.getData(), bytes.getSize()) && decoded.size() >= 2)
        {
            frames.clear();
            frames.reserve (decoded.size());

            for (auto& f : decoded)
                frames.emplace_back (imageOfGifFrame (f), f.durationMs);

            frameIndex = 0;
            frameElapsedMs = 0.0;
            lastTickMs = juce::Time::getMillisecondCounter();
            image = frames.front().first;
            return true;
        }
    }

    // The framework's decoders allocate the whole picture its header announces, however few bytes follow.
    const auto still = decodePictureBytes (bytes, PlayheadPicture::maxBitmapSide);

    if (! still.isValid())
        return false;

    // Emptying the list stops advanceFrame from replacing the still with a frame of the previous
    // animation.
    frames.clear();
    image = still;
    return true;
}

bool RollImageOverlay::advanceFrame (juce::uint32 nowMs)
{
    if (frames.empty() || ! shown)
        return false;

    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xfffffff0 to 0x10
    // gives 32.
    const auto elapsed = (juce::uint32) (nowMs - lastTickMs);
    lastTickMs = nowMs;
    frameElapsedMs += (double) elapsed;

    frameIndex = juce::jlimit (0, (int) frames.size() - 1, frameIndex);
    const auto duration = frames[(size_t) frameIndex].second;
    const double d = duration > 0 ? (double) duration : 100.0;

    if (frameElapsedMs < d)
        return false;

    // The surplus is carried over: 50 ms spent on a 40 ms frame leaves 10 ms for the next one.
    frameElapsedMs -= d;
    frameIndex = (frameIndex + 1) % (int) frames.size();
    image = frames[(size_t) frameIndex].first;
    return true;
}

bool placeOverlayPicture (RollImageOverlay& overlay, const RollContext& ctx, const juce::File& file)
{
    if (! overlay.loadPicture (file))
    {
        ctx.services.showToast ("Image not loaded", "\"" + file.getFileName()
                                                        + "\" could not be read as a picture (PNG, JPEG, GIF or BMP)");
        return false;
    }

    const auto& view = ctx.viewport;
    overlay.shown = true;
    overlay.opacity = 0.5f;
    overlay.beat = (float) view.xToBeat ((float) view.getKeyWidth());
    overlay.pitch = 60.0f;
    overlay.scaleX = overlay.scaleY = 1.0f;
    overlay.zoomX = view.getZoomX();
    overlay.zoomY = view.getZoomY();
    overlay.panelOpen = true;
    overlay.sliderDrag = -1;
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
