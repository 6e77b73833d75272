/*
 * Keeps a rendered image of the grid and draws it while signature, size and scale match. While the
 * signature keeps changing, the body is painted directly, so no image is rendered that the next
 * frame would discard. The signature must cover whatever changes the body's look, as a stale image
 * would be shown otherwise.
 */
#include "ui/roll/RollGridCache.h"

#include <algorithm>
#include <cmath>

namespace
{
/** The grid image is re-rendered once its signature has stayed the same for this long. */
constexpr double gridStableMs = 150.0;

double physicalScaleOf (juce::Graphics& g) noexcept
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::isfinite (scale) ? (double) scale : 1.0;
}
} // namespace

void RollGridCache::draw (juce::Graphics& g, std::uint64_t signature, int width, int height,
                          const BodyPainter& paintBody)
{
    const double scale = std::clamp (physicalScaleOf (g), 1.0, 4.0);
    // Rounded up so the last partial pixel is covered: 101 at scale 1.5 gives 152.
    const int imageWidth = std::max (1, (int) std::ceil (width * scale));
    const int imageHeight = std::max (1, (int) std::ceil (height * scale));

    auto blit = [this, &g]
    {
        if (g.isClipEmpty())
            return;

        const juce::Graphics::ScopedSaveState saved (g);
        g.setOpacity (1.0f);
        // The image holds device pixels, so the inverse scale brings it back to logical size.
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / imageScale));
    };

    if (image.isValid() && imageSignature == signature && (double) imageScale == (double) (float) scale
        && image.getWidth() == imageWidth && image.getHeight() == imageHeight)
    {
        blit();
        return;
    }

    const double now = clock ? clock() : juce::Time::getMillisecondCounterHiRes();

    // A new signature restarts the wait. Only a later draw can render the image, as nothing here
    // asks for a repaint.
    if (signature != pendingSignature)
    {
        pendingSignature = signature;
        pendingSince = now;
        paintBody (g);
        return;
    }

    if (now - pendingSince < gridStableMs)
    {
        paintBody (g);
        return;
    }

    // Re-render: the signature has been stable long enough (or only the device scale changed)
    if (image.isValid() && image.getWidth() == imageWidth && image.getHeight() == imageHeight)
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true);

    if (! image.isValid())
    {
        imageSignature = 0;
        paintBody (g);
        return;
    }

    {
        juce::Graphics imageGraphics (image);
        // Lets paintBody use the same logical coordinates as when it paints directly.
        imageGraphics.addTransform (juce::AffineTransform::scale ((float) scale));
        paintBody (imageGraphics);
    }

    imageSignature = signature;
    imageScale = (float) scale;
    ++renderCount;
    blit();
}
