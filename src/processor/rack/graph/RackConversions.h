#pragma once

#include "processor/rack/graph/RackGraph.h"

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{

/** The legacy id of output n: "out" for 0, "out_each" below 0, "out_p" and n above. */
juce::String outputLegacyId (int n);

/** Builds the rack graph a "Loomwork" rack element describes: the input first (uid n1), bus effects and the
    return, monitors, outputs, zone cards, the layout, each layer's chain, and the nodes and edges of its "Graph"
    part. What it cannot place it leaves out; it reports nothing. The graph has no undo manager. */
Graph rackXmlToGraph (const juce::XmlElement& element);

/** Writes a rack graph back as a "Loomwork" rack element: bus effects, monitors, manual outputs, zone cards, the
    layout, the graph-only part and the layers, with each layer's flags and routing read from its wiring. What the
    element cannot hold is left out. The graph must hold no loop (every graph built through connect holds none). */
std::unique_ptr<juce::XmlElement> graphToRackXml (const Graph& graph);

} // namespace rack::graph

} // namespace velmora::processor
