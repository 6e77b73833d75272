#pragma once

#include "processor/rack/graph/RackGraph.h"

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{

/** The property and attribute names the rack element and its graph share, made once. */
namespace keys
{
inline const juce::Identifier base { "base" };
inline const juce::Identifier bus { "bus" };
inline const juce::Identifier dest { "dest" };
inline const juce::Identifier free { "free" };
inline const juce::Identifier fxReturn { "fxReturn" };
inline const juce::Identifier i { "i" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier layer { "layer" };
inline const juce::Identifier layers { "layers" };
inline const juce::Identifier level { "level" };
inline const juce::Identifier manual { "manual" };
inline const juce::Identifier midi { "midi" };
inline const juce::Identifier noAudio { "noAudio" };
inline const juce::Identifier noNotes { "noNotes" };
inline const juce::Identifier noteFilter { "noteFilter" };
inline const juce::Identifier out { "out" };
inline const juce::Identifier send { "send" };
inline const juce::Identifier slot { "slot" };
inline const juce::Identifier tr { "tr" };
inline const juce::Identifier transposer { "transposer" };
inline const juce::Identifier util { "util" };
inline const juce::Identifier zones { "zones" };
} // namespace keys

/** The names of the ports the rack element's wiring uses. */
namespace ports
{
inline const juce::String audio { "audio" };
inline const juce::String expr { "expr" };
inline const juce::String in { "in" };
inline const juce::String midi { "midi" };
inline const juce::String notes { "notes" };
inline const juce::String voices { "voices" };
} // namespace ports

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
