#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** One point of a route's drawn curve: six numbers and a flag. */
struct RoutePoint
{
    std::array<double, 6> values {};
    bool flag = false;

    bool operator== (const RoutePoint& other) const noexcept { return values == other.values && flag == other.flag; }
};

using RoutePoints = std::vector<RoutePoint>;

/** The saved text of a point list: points joined by ";", each its six numbers with 5 decimals and then "1" or
    "0", joined by ",". */
juce::String routePointsToText (const RoutePoints& points);

/** Reads the saved text: parts with fewer than 7 fields are skipped; the flag is set only by exactly "1". */
RoutePoints routePointsFromText (const juce::String& text);

} // namespace rack

} // namespace velmora::processor
