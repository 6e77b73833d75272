/*
 * Collects the rack's plug-ins into a flat list, and in a separate step writes each one's state
 * into the graph node whose id is built from its layer and its place in the chain.
 */
#include "processor/rack/layers/RackGraphStates.h"

#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/layers/RackEditHistory.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

std::vector<LiveStatePlugin> listLiveStatePlugins (const RackDocument& document)
{
    std::vector<LiveStatePlugin> list;
    // An upper bound, one instrument per layer plus every effect, so the list is allocated once.
    size_t size = RackDocument::numLayers;

    for (const auto& layer : document.layers)
        size += layer.effects.size();

    list.reserve (size);

    for (int n = 0; n < RackDocument::numLayers; ++n)
    {
        const auto& layer = document.layers[(size_t) n];

        if (n >= 1 && layer.inUse)
            list.push_back ({ n, -1, layer.plugin.get(), nullptr });

        for (size_t k = 0; k < layer.effects.size(); ++k)
            list.push_back ({ n, (int) k, layer.effects[k].instance.get(), layer.effects[k].instance });
    }

    return list;
}

void storeLiveStatesInGraph (juce::ValueTree& graphTree, const std::vector<LiveStatePlugin>& plugins)
{
    // A ValueTree is a handle to shared data, so what is stored through g reaches the caller's
    // tree.
    graph::Graph g (nullptr);
    g.tree = graphTree;

    for (const auto& entry : plugins)
    {
        // Layer 3's instrument gives L3, and the second effect in its chain X3_1.
        const auto id = entry.effect < 0 ? "L" + juce::String (entry.layer)
                                         : "X" + juce::String (entry.layer) + "_" + juce::String (entry.effect);
        RackEditHistory::storePluginStateInNode (g.findNodeByLegacyId (id), entry.plugin);
    }
}

} // namespace rack

} // namespace velmora::processor
