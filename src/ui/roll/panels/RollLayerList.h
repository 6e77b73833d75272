#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The layers of a paint pass over a target (the canvas, or whatever a layer reads), in the order they are
    painted (bottom first).

    A layer is a name and a painter of the target; a painter that draws only under some condition checks it
    itself. A part of the roll adds its layer when it has a painter, so every layer in the list draws something.
*/
template <typename Target>
class RollLayerList
{
public:
    using Painter = void (*) (Target&, juce::Graphics&);

    struct Layer
    {
        const char* name = nullptr; ///< a string literal
        Painter paint = nullptr;
    };

    /** Appends a layer: it is painted over every layer added before it. */
    void add (const char* name, Painter paint) { layers.push_back ({ name, paint }); }

    /** Paints every layer in order. */
    void paintAll (Target& target, juce::Graphics& g) const
    {
        for (const auto& layer : layers)
            layer.paint (target, g);
    }

    /** Paints every layer in order and tells the trace after each one, with the layer's name. */
    template <typename Trace>
    void paintAll (Target& target, juce::Graphics& g, Trace& trace) const
    {
        for (const auto& layer : layers)
        {
            layer.paint (target, g);
            trace.tracePaintStep (layer.name);
        }
    }

    const std::vector<Layer>& getLayers() const noexcept { return layers; }

private:
    std::vector<Layer> layers;
};

} // namespace velmora::ui
