#pragma once

#include "processor/rack/Rack.h"

#include <array>
#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Which device input feeds which layer, from the "devin" nodes of the stored graph: each node is a source (4 to
    15 for the open device its "dev" names, else its "src", 1 when absent); an edge from it into a layer forces
    that source on the layer, on the lanes its port names ("notesch" and a channel, or "notes" for all), and a
    node with no edge into the rack's input is removed from the main input. Sets every layer's forced and
    removed sources and lane masks (plain stores the audio thread reads); does nothing without a graph.
    deviceSource gives the source of a device name, or -1 when that device is not open. Message thread. */
void applyLayerInputMasks (const juce::XmlElement* graph, std::array<Rack, 8>& layers,
                           const std::function<int (const juce::String&)>& deviceSource);

} // namespace rack

} // namespace velmora::processor
