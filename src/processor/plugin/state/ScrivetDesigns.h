#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** A saved note design of the Design panel. */
struct ScrivetDesign
{
    juce::String name { "Design" };
    std::uint32_t colA = 0xFF22C55Eu, colB = 0xFF16A34Au;
    bool gradient = false;
    std::vector<ColourStop> stops; ///< empty, or at least three stops

    bool operator== (const ScrivetDesign& o) const
    {
        return name == o.name && colA == o.colA && colB == o.colB && gradient == o.gradient && stops == o.stops;
    }
};

/** A saved expression gradient. */
struct ScrivetExprGradient
{
    struct Stop
    {
        double position = 0.0;
        std::uint32_t colour = 0xFFFFFFFFu;

        bool operator== (const Stop& o) const { return position == o.position && colour == o.colour; }
    };

    juce::String name { "Gradient" };
    std::vector<Stop> stops;

    bool operator== (const ScrivetExprGradient& o) const { return name == o.name && stops == o.stops; }
};

} // namespace velmora::processor
