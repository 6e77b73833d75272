#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The custom settings of one pitch: the row's own name, and the colour its notes take. */
struct ScrivetCustomNote
{
    juce::String name;
    bool autoColour = false;
    std::uint32_t colour = 0xFF22C55Eu;

    bool operator== (const ScrivetCustomNote& o) const
    {
        return name == o.name && autoColour == o.autoColour && colour == o.colour;
    }
};

} // namespace velmora::processor
