#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{

/** The most nodes a flattened graph holds, and the most wires its joins make; past them modules stay unexpanded
    and joins stop (a graph read from elsewhere may nest a definition many times over). */
constexpr int maxFlatNodes = 4096;
constexpr int maxFlatWires = 65536;

/** The graph's free part (a "Graph" element) with every module card replaced by its definition's inner nodes,
    their ids the card's path ("G3.G2"), and the wires into and out of modules joined through the IN and OUT
    ports. The input is left untouched. */
std::unique_ptr<juce::XmlElement> flattenRackGraph (const juce::XmlElement& graphXml);

/** One effect parameter a macro of one module instance drives. */
struct MacroTarget
{
    juce::String target; ///< the effect's id in the flattened graph
    int param = 0; ///< negative: the effect's own mix
    float value = 0.0f; ///< lo + (hi - lo) * the instance's macro position
    juce::String instance; ///< the instance's path
    juce::String macro;
    float lo = 0.0f, hi = 1.0f;
};

/** A lane (source 0 to 99) or a CC input (100 + the CC) wired to a top-level card's macro port. */
struct ControllerRoute
{
    int source = 0;
    juce::String node;
    juce::String macro;
};

/** Calls back for every module instance, a card before the instances inside its definition, with its path, the
    top-level card that holds it and its definition; not below 16 levels, nor past maxFlatNodes visits. */
void forEachModuleInstance (
    const juce::XmlElement& graphXml,
    const std::function<void (const juce::String&, const juce::XmlElement&, const juce::XmlElement&)>& callback);

std::vector<MacroTarget> collectMacroTargets (const juce::XmlElement& graphXml);

/** The position (0 to 1) of a macro for the instance at path, as its top card keeps it or the macro's own. */
float instanceMacroValue (const juce::XmlElement& topNode, const juce::String& path, const juce::XmlElement& macro);

std::vector<ControllerRoute> collectControllerRoutes (const juce::XmlElement& graphXml);

} // namespace rack::graph

} // namespace velmora::processor
