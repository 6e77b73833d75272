#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The still part of a card the roll draws over everything (its dimmed backdrop, body, frame and the shapes
    under its texts), kept as an image at the display's scale and blitted while nothing it shows has changed.

    The owner passes a key made of everything the painter reads; a frame with another key, another area or
    another display scale paints the layer into the image again before it is blitted. The image is in device
    pixels, so a scaled editor blits it 1:1 instead of stretching a logical-size picture. Message thread only.
*/
class RollLayerImage
{
public:
    /** Paints the layer in the logical coordinates of the Graphics it is drawn into. */
    using Painter = std::function<void (juce::Graphics&)>;

    /** Draws the layer covering area (logical coordinates of g): from the image when key, area and display scale
        are the ones it was painted with, else painted into the image first. While the image is switched off, and
        at a display scale that is not a whole number, the painter draws straight into g.
    */
    void draw (juce::Graphics& g, juce::Rectangle<int> area, std::uint64_t key, const Painter& paint);

    /** Frees the image (the card closed); the next draw paints it again. */
    void reset() noexcept;

    /** Whether frames go through the image (on by default); off, every frame paints the layer directly. */
    void setImageEnabled (bool enabled);
    bool isImageEnabled() const noexcept { return imageEnabled; }

    /** How often the layer was painted into the image. */
    int getRenderCount() const noexcept { return renderCount; }

    /** The display scale of g's device pixels per logical unit (1 when it cannot be read), at most 4. */
    static float deviceScaleOf (juce::Graphics& g) noexcept;

    /** Adds a value to a key (FNV-1a over its bytes). */
    static std::uint64_t mixKey (std::uint64_t key, std::uint64_t value) noexcept;
    static std::uint64_t mixKey (std::uint64_t key, float value) noexcept;
    static constexpr std::uint64_t keyStart = 1469598103934665603ull;

private:
    juce::Image image;
    juce::Rectangle<int> imageArea;
    float imageScale = 0.0f;
    std::uint64_t imageKey = 0;
    bool imageValid = false;
    bool imageEnabled = true;
    int renderCount = 0;
};

} // namespace velmora::ui
