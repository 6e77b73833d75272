#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Rectangles of the note design panel's controls in canvas pixels, stored by its painter on every paint, and
    the hit test over them: the fixed controls always count, the body's controls only inside the body's visible
    area. Message thread only.
*/
struct RollDesignPanelHits
{
    std::vector<juce::Rectangle<float>> fixedControls;
    std::vector<juce::Rectangle<float>> bodyControls;
    juce::Rectangle<float> bodyVisible;

    /** True when (x, y) lies on a control of the note design panel (empty rectangles never match). */
    bool controlAt (float x, float y) const;
};

} // namespace velmora::ui
