#pragma once

#include "processor/rack/layers/RackDocument.h"

#include <juce_data_structures/juce_data_structures.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Writes the live state of every layer instrument (layers 1 to 7 in use, node "L" and the layer) and of every
    layer effect (node "X", the layer, "_" and its place in the chain) into the matching node of the rack graph
    as its "state", without undo, so that the graph can bring them back after the running rack lost them.
    Message thread, under the rack lock. */
void storeLiveStatesInGraph (juce::ValueTree& graphTree, const RackDocument& document);

} // namespace rack

} // namespace velmora::processor
