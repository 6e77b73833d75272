#include "ui/roll/paint/RollLayerImage.h"

#include "ui/roll/paint/PianoRollEditorNoteLayerShared.h"

#include <cmath>
#include <cstring>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

float RollLayerImage::deviceScaleOf (juce::Graphics& g) noexcept
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::isfinite (scale) && scale > 0.0f ? juce::jlimit (0.25f, 4.0f, scale) : 1.0f;
}

std::uint64_t RollLayerImage::mixKey (std::uint64_t key, std::uint64_t value) noexcept
{
    return notelayer::fnvMix (key, value);
}

std::uint64_t RollLayerImage::mixKey (std::uint64_t key, float value) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return notelayer::fnvMix (key, bits);
}

void RollLayerImage::reset() noexcept
{
    image = {};
    imageValid = false;
}

void RollLayerImage::setImageEnabled (bool enabled)
{
    imageEnabled = enabled;

    if (! enabled)
        reset();
}

void RollLayerImage::draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key, const Painter& paint)
{
    if (area.isEmpty())
        return;

    const float scale = deviceScaleOf (g);
    const int w = (int) std::ceil ((float) area.getWidth() * scale);
    const int h = (int) std::ceil ((float) area.getHeight() * scale);

    // Only a whole-number scale puts the layer's logical corners on whole device pixels, where the blit lands
    // exactly where a direct paint would draw; at 125 % or 150 % the layer is painted directly instead of being
    // moved by half a pixel against what is drawn over it. A layer larger than any display is never held either.
    const bool wholeScale = std::abs (scale - std::round (scale)) < 1.0e-3f;

    if (! imageEnabled || ! wholeScale || w <= 0 || h <= 0 || (juce::int64) w * h > 64ll * 1024 * 1024)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);
        paint (g);
        return;
    }

    if (! (imageValid && imageKey == key && imageArea == area && imageScale == scale))
    {
        if (image.isValid() && image.getWidth() == w && image.getHeight() == h)
            image.clear (image.getBounds());
        else
            image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());

        {
            juce::Graphics layer (image);
            layer.addTransform (
                juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
            paint (layer);
        }

        imageKey = key;
        imageArea = area;
        imageScale = scale;
        imageValid = true;
        ++renderCount;
    }

    // Whole device pixels: the image is blitted, never resampled
    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageTransformed (
        image, juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()));
}

} // namespace velmora::ui
