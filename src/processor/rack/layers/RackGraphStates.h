#pragma once

#include "processor/rack/layers/RackDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The plug-ins whose live states the rack graph keeps, each with its node: the instrument of every layer 1 to 7 in
    use (node "L" and the layer) and every layer effect (node "X", the layer, "_" and its place in the chain). */
struct LiveStatePlugin
{
    int layer = 0;
    int effect = -1; ///< the place in the layer's chain; -1: the layer's instrument
    juce::AudioProcessor* plugin = nullptr;
    std::shared_ptr<juce::AudioProcessor> keep; ///< an effect's instance, kept alive while the list is
};

/** Lists them: under the rack lock, a list copy and nothing more. */
std::vector<LiveStatePlugin> listLiveStatePlugins (const RackDocument& document);

/** Writes the live state of every listed plug-in into the matching node of the rack graph as its "state", without
    undo, so that the graph can bring them back after the running rack lost them. Message thread, outside the rack
    lock (the plug-ins are asked for their states here). */
void storeLiveStatesInGraph (juce::ValueTree& graphTree, const std::vector<LiveStatePlugin>& plugins);

} // namespace rack

} // namespace velmora::processor
