#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The roll's grid image: the grid rendered once at the display's scale and blitted on later frames.

    The image is keyed by a signature of everything the grid reads. While the signature keeps changing the
    grid is drawn live; once it has stayed the same for 150 ms (or only the display scale changed) the image
    is rendered again.
*/
class RollGridCache
{
public:
    /** Paints the grid into a Graphics in component coordinates. */
    using BodyPainter = std::function<void (juce::Graphics&)>;

    /** One frame's grid for a component of width x height: blits the image when it matches, else draws the
        grid live or renders the image anew.
    */
    void draw (juce::Graphics& g, std::uint64_t signature, int width, int height, const BodyPainter& paintBody);

    /** What draw (g, signature, width, height, ...) would now cover with opaque pixels from its image, in
        component coordinates (empty when it would draw the grid live or renders the image anew).
    */
    juce::Rectangle<int> getOpaqueCover (juce::Graphics& g, std::uint64_t signature, int width, int height) const;

    /** A frame that draws the grid live without the image (the software renderer): the signature is noted. */
    void noteDrawnLive (std::uint64_t signature) noexcept { pendingSignature = signature; }

    const juce::Image& getImage() const noexcept { return image; }
    float getImageScale() const noexcept { return imageScale; }
    std::uint64_t getImageSignature() const noexcept { return imageSignature; }

    /** How often the image was (re-)rendered. */
    int getRenderCount() const noexcept { return renderCount; }

    /** Time source in milliseconds (the high-resolution counter while empty); tests replace it. */
    void setClock (std::function<double()> newClock) { clock = std::move (newClock); }

    /** The switches the grid is drawn with (part of its signature): its lines shown, rows without the black
        keys' shade, and the groove window's marks.
    */
    void setGridVisible (bool shown) noexcept { gridVisible = shown; }
    bool isGridVisible() const noexcept { return gridVisible; }
    void setFlatBackground (bool flat) noexcept { flatBackground = flat; }
    bool isFlatBackground() const noexcept { return flatBackground; }
    void setGrooveWindowOpen (bool open) noexcept { grooveWindowOpen = open; }
    bool isGrooveWindowOpen() const noexcept { return grooveWindowOpen; }

private:
    juce::Image image;
    float imageScale = 1.0f;
    std::uint64_t imageSignature = 0;
    std::uint64_t pendingSignature = 0;
    double pendingSince = 0.0;
    int renderCount = 0;
    std::function<double()> clock;
    bool gridVisible = true;
    bool flatBackground = false;
    bool grooveWindowOpen = false;

    bool imageFits (juce::Graphics& g, std::uint64_t signature, int width, int height) const;
};

} // namespace velmora::ui
