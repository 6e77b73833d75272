#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The pixels a frame paints into, for the roll's big image copies.

    The framework's software renderer copies an image through an edge table and blends it pixel by pixel,
    whatever the image holds. When a Graphics paints with that renderer into an ARGB or RGB image, moved by whole
    pixels only, clipped to rectangles and at full opacity, the roll copies its layer and grid images into the
    frame itself: runs of transparent pixels are skipped, opaque ones stored, the rest blended with the same
    arithmetic as the renderer's, so the frame's pixels are the same as the renderer would leave.
*/
class RollFramePixels
{
public:
    /** The frame of g, when its pixels can be written directly (see above); read after the clip is set. */
    static std::optional<RollFramePixels> of (juce::Graphics& g);

    /** Blends the image (premultiplied ARGB) over the frame with its top-left at at (g's coordinates),
        inside the clip of g as it was when this was made.
    */
    void drawImageAt (const juce::Image& image, juce::Point<int> at) const;

    /** ARGB, or RGB for an opaque frame. */
    juce::Image::PixelFormat getFormat() const noexcept { return target.getFormat(); }

    /** Blends count premultiplied pixels over out, exactly as juce::PixelARGB::blend does: each channel
        becomes src + (dest * (256 - src alpha)) >> 8, at most 255.
    */
    static void blendRow (const std::uint32_t* src, juce::PixelARGB* out, int count) noexcept;

    /** The same over opaque pixels, as juce::PixelRGB::blend does. */
    static void blendRowOpaque (const std::uint32_t* src, juce::PixelRGB* out, int count) noexcept;

private:
    juce::Image target;
    juce::Point<int> origin;
    juce::RectangleList<int> clip;
};

} // namespace velmora::ui
