#pragma once

#include "processor/rack/graph/RackGraph.h"

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The readers of the rack's own files (module files and rack presets) and the rewrite of a preset that removes
    its main layer. Pure functions of their input: no plug-in is made and nothing is written. */
namespace rack
{

/** The longest module or preset file read (bytes). */
constexpr juce::int64 maxRackFileSize = 256 * 1024 * 1024;

/** Reads a rack file (module or preset) with the capped XML reader; null when too large, unsafe or not XML. */
std::unique_ptr<juce::XmlElement> readRackFile (const juce::File& file);

/** The module element in a file's text, or null when the text is not a module ("VelmoraModule" root). */
std::unique_ptr<juce::XmlElement> parseModuleFileText (const juce::String& text);

/** Adds a module element's definitions under fresh ids and a card for the first (readModuleDefinition); empty when
    it holds no definition, or with the message when a definition would hold itself or too many nodes (the graph
    may then hold part of the element: callers run this on a copy they drop). */
juce::String readModuleElement (graph::Graph& graph, const juce::XmlElement& moduleElement, juce::String& message);

/** The preset root in a file's text, or null when the text is not a preset ("LoomworkPreset" root). */
std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text);

/** The layer of a layer card id ("L", "F", "T", "U", "X", "Q" or "K", a digit, ...: the number up to the first
    "_"), or -1 for any other id. */
int layerOfCardId (const juce::String& cardId);

/** The same card on layer 0: F3_2 gives F0_2, L5 gives L0. */
juce::String mainLayerCardId (const juce::String& cardId);

/** Rewrites a preset root ("LoomworkPreset" with "Layer1Synth" and "Loomwork") so that the lowest other layer
    with a synth becomes the main layer: its synth moves into "Layer1Synth", the old main layer goes, and shares,
    monitors, card positions, graph edges and zone targets follow. False with the message, and nothing changed,
    when there is no other layer with a synth. */
bool promoteLowestLayerToMain (juce::XmlElement& presetRoot, juce::String& error);

} // namespace rack

} // namespace velmora::processor
