#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The canvas's background image, rebuilt when its size, pixel scale or colours change. */
struct LoomworkCanvasBackdrop
{
    juce::Image backgroundImage;
    float backgroundImageScale = 0.0f; ///< the physical pixel scale the image was made for
    juce::uint32 backgroundImageKey = 0; ///< the background colour's ARGB xor the glow's, when the image was made

    /** While the brightness is being dragged the background is one flat fill (no image is rebuilt). */
    bool flatFill = false;

    /** Writes every pixel: the colour shaded darker at the top, with the glow's dithered light around a point
        a little above the middle (no glow and no dither when the glow is transparent).
    */
    static void render (juce::Image& image, juce::Colour colour, juce::Colour glow, bool light);
};

} // namespace velmora::ui
