#include "processor/rack/layers/RackGraphStates.h"

#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/layers/RackEditHistory.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

void storeLiveStatesInGraph (juce::ValueTree& graphTree, const RackDocument& document)
{
    graph::Graph g (nullptr);
    g.tree = graphTree;

    for (int n = 0; n < RackDocument::numLayers; ++n)
    {
        const auto& layer = document.layers[(size_t) n];

        if (n >= 1 && layer.inUse)
            RackEditHistory::storePluginStateInNode (g.findNodeByLegacyId ("L" + juce::String (n)), layer.plugin.get());

        for (size_t k = 0; k < layer.effects.size(); ++k)
            RackEditHistory::storePluginStateInNode (
                g.findNodeByLegacyId ("X" + juce::String (n) + "_" + juce::String ((int) k)),
                layer.effects[k].instance.get());
    }
}

} // namespace rack

} // namespace velmora::processor
