/*
 * Turns the device input nodes of the graph into bit masks for the eight layers. Each node is
 * resolved to a source from 0 to 15, then its outgoing edges are scanned for the layers and the
 * main input they reach. The results collect in local arrays and are stored at the end for all
 * layers, so a layer that has lost its edges gets zeros.
 */
#include "processor/rack/layers/LayerInputMasks.h"

#include "processor/rack/graph/RackGraph.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

void applyLayerInputMasks (const juce::XmlElement* graph, std::array<Rack, 8>& layers,
                           const std::function<int (const juce::String&)>& deviceSource)
{
    if (graph == nullptr)
        return;

    // Seventeen bits, one for each lane from 0 to 16.
    constexpr std::uint32_t allLanes = 0x1FFFF;
    std::array<std::uint32_t, 8> forced {};
    std::array<std::array<std::uint32_t, 16>, 8> lanes {};
    std::uint32_t removed = 0;

    for (const auto* node : graph->getChildWithTagNameIterator ("Node"))
    {
        if (node->getStringAttribute ("type") != graph::types::devin)
            continue;

        int source = -1;

        // A device name takes precedence over "src", even when the name resolves to nothing.
        if (node->hasAttribute ("dev"))
            source = deviceSource ? deviceSource (node->getStringAttribute ("dev")) : -1;
        else
            source = juce::jlimit (0, 15, node->getIntAttribute ("src", 1));

        // A device that is not open feeds nothing and is not counted as removed.
        if (source < 0 || source > 15)
            continue;

        const auto id = node->getStringAttribute ("id");
        bool feedsInput = false;

        for (const auto* edge : graph->getChildWithTagNameIterator ("Edge"))
        {
            if (edge->getStringAttribute ("from") != id)
                continue;

            const auto to = edge->getStringAttribute ("to");

            if (to == "in")
            {
                feedsInput = true;
                continue;
            }

            // Accepts "L" followed by digits alone: "L3" is layer 3, while "L" or "L3.1" is passed
            // over.
            if (to.length() < 2 || to[0] != 'L' || ! to.substring (1).containsOnly ("0123456789"))
                continue;

            const auto layer = to.substring (1, 12).getIntValue();

            if (layer < 0 || layer > 7)
                continue;

            forced[(size_t) layer] |= 1u << source;
            const auto port = edge->getStringAttribute ("fromPort");
            auto& mask = lanes[(size_t) layer][(size_t) source];

            // Channel ports add up: "notesch2" and "notesch5" give bits 2 and 5, which is 0x24.
            // Another port sets all lanes, and a channel port after it takes none away.
            if (port.startsWith ("notesch"))
                mask |= 1u << juce::jlimit (0, 16, port.substring (7, 18).getIntValue());
            else
                mask = allLanes;
        }

        if (! feedsInput)
            removed |= 1u << source;
    }

    for (size_t layer = 0; layer < layers.size(); ++layer)
    {
        // Relaxed order makes each value whole but does not tie them together, so a reader can
        // meet new and old masks side by side for a moment.
        auto& s = layers[layer].settings;
        s.forcedSources.store (forced[layer], std::memory_order_relaxed);
        s.removedSources.store (removed, std::memory_order_relaxed);

        for (size_t source = 0; source < 16; ++source)
            s.sourceLaneMasks[source].store (lanes[layer][source], std::memory_order_relaxed);
    }
}

} // namespace rack

} // namespace velmora::processor
