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

/** Draws an opaque (RGB) image with its top-left at (x, y) of g's coordinates, pixel for pixel as g.drawImageAt
    does: rows are copied straight into the frame when g paints with the software renderer into an ARGB or RGB
    image at full opacity, moved by whole pixels only and clipped to rectangles; anything else goes through
    g.drawImageAt.
*/
void drawImageAt (juce::Graphics& g, const juce::Image& image, int x, int y);

/** Copies count RGB pixels into ARGB ones with full alpha, as juce::PixelARGB::blend of a juce::PixelRGB does. */
void copyRgbRowToArgb (const juce::uint8* from, juce::uint8* to, int count) noexcept;

/** When false, fillRect and drawImageAt always use the renderer: comparisons of both ways use it. */
void setDirectFillsAllowed (bool allowed) noexcept;

/** False while setDirectFillsAllowed (false) holds: other direct writers into the frame follow it too. */
bool areDirectFillsAllowed() noexcept;
} // namespace softwareframe

} // namespace velmora::ui
