#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    The layers of the roll's paint pass, in the order they are painted (bottom first).

    A layer is a name and a painter; a painter that draws only under some condition checks it itself.
    A part of the roll adds its layer when it has a painter, so every layer in the list draws something.
*/
class RollLayerList
{
public:
    using Painter = void (*) (PianoRollEditor&, juce::Graphics&);

    struct Layer
    {
        const char* name = nullptr; ///< a string literal
        Painter paint = nullptr;
    };

    /** Appends a layer: it is painted over every layer added before it. */
    void add (const char* name, Painter paint) { layers.push_back ({ name, paint }); }

    /** Paints every layer in order. */
    void paintAll (PianoRollEditor& roll, juce::Graphics& g) const
    {
        for (const auto& layer : layers)
            layer.paint (roll, g);
    }

    const std::vector<Layer>& getLayers() const noexcept { return layers; }

private:
    std::vector<Layer> layers;
};

} // namespace velmora::ui
