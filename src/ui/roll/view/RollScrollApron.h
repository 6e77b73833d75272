#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    The shading of the areas the view may scroll into beyond the content: below the lowest row, above the
    highest row and before beat 0. A darker fill, a soft shadow along the boundary and a thin boundary
    line make the content's edge read as an edge. There is no apron after the end of the song.
*/
namespace RollScrollApron
{
/** The rectangles an apron painter filled (empty where no apron shows). */
struct Areas
{
    juce::Rectangle<float> below, before, above;
};

/** The apron colour: the background with red, green and blue x 0.7407407 (alpha kept). */
juce::Colour apronColour (juce::Colour background) noexcept;

/** The boundary line's colour: the background made contrasting by 0.5, at alpha 41/255. */
juce::Colour edgeColour (juce::Colour background) noexcept;

/** Where the aprons lie for a view; bottomLimit is where the lower apron stops (the note area's bottom). */
Areas areasFor (const RollViewport& view, float bottomLimit) noexcept;

/** Draws the three aprons and returns where they lie. */
Areas paint (const RollViewport& view, juce::Graphics& g, juce::Colour background, float bottomLimit);
} // namespace RollScrollApron

} // namespace velmora::ui
