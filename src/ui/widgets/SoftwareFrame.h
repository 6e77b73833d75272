#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Direct access to the frame that the framework's software renderer paints into, for the few fills and copies
    that its pixel-by-pixel loops make slow. Whatever writes through here leaves the same pixels as the renderer.
*/
namespace softwareframe
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;

/** The software renderer's current state (kept in a protected member of its base). */
struct RendererState : juce::LowLevelGraphicsSoftwareRenderer
{
    static const SavedState& of (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        auto member = &RendererState::stack;
        return *(renderer.*member);
    }
};

/** Fills area (g's coordinates) with g's colour, pixel for pixel as g.fillRect (area) does. The whole pixels
    inside it are blended straight into the frame when g paints with the software renderer into an ARGB or RGB
    image, moved by whole pixels only and clipped to rectangles; anything else, and the partly covered pixels at
    fractional edges, go through g.fillRect.
*/
void fillRect (juce::Graphics& g, juce::Rectangle<float> area);

/** Blends a premultiplied colour over count pixels, as juce::PixelARGB::blend and juce::PixelRGB::blend do
    (each channel becomes colour + (dest * (256 - colour alpha)) >> 8, at most 255). bytesPerPixel is 4 for
    ARGB, 3 for RGB.
*/
void blendColourRow (juce::PixelARGB colour, juce::uint8* out, int count, int bytesPerPixel) noexcept;

/** When false, fillRect always uses g.fillRect: comparisons of both ways use it. */
void setDirectFillsAllowed (bool allowed) noexcept;
} // namespace softwareframe

} // namespace velmora::ui
