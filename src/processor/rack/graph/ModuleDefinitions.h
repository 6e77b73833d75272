#pragma once

#include "processor/rack/graph/RackGraph.h"

#include <memory>
#include <utility>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{

namespace ids
{
inline const juce::Identifier defs { "Defs" };
inline const juce::Identifier def { "Def" };
inline const juce::Identifier macro { "Macro" };
inline const juce::Identifier map { "Map" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier defRef { "def" };
inline const juce::Identifier ports { "ports" };
inline const juce::Identifier macroSeq { "macroSeq" };
} // namespace ids

/** A new "Node" tree for inside a definition, with its "id", "type" and, when given, the "def" it names. */
juce::ValueTree makeInnerNode (const juce::String& id, const juce::String& type, const juce::String& defId = {});

/** The root's "Defs" container; created (through the graph's undo manager) when create is set and it is missing. */
juce::ValueTree definitionsOf (Graph& graph, bool create);

/** The definition with this id, or an invalid tree. */
juce::ValueTree findDefinition (const Graph& graph, const juce::String& defId);

/** One above the largest number after the first character of the definitions' ids, as "D" and that number. */
juce::String nextDefinitionId (const juce::ValueTree& defs);

/** The node a dotted path names in a graph's XML form, descending through module definitions; null when none. */
const juce::XmlElement* findXmlNodeByPath (const juce::XmlElement& graphXml, const juce::String& path);

/** The top-level card of a path and the key under which it keeps the macro called name of the path's instance:
    (G3, "mv_M1") for G3 and M1, (G3, "mv_G1.G7.M2") for G3.G1.G7 and M2. */
std::pair<juce::String, juce::String> splitNodePath (const juce::String& path, const juce::String& name);

/** Gives a module card its own copy of its definition ("D" and a fresh number, the name with " 2" added); the new
    id, or empty when the card or its definition is missing. */
juce::String makeModuleUnique (Graph& graph, const juce::String& cardId);

/** The module element of a card: "VelmoraModule" with its definition first and the definitions its module nodes
    use, breadth-first, each once; null when the card or the definitions are missing. */
std::unique_ptr<juce::XmlElement> writeModuleDefinition (Graph& graph, const juce::String& cardId);

/** Adds a module element's definitions under fresh ids and a card for the first one; the card's id, or empty when
    the element holds no definition. */
juce::String readModuleDefinition (Graph& graph, const juce::XmlElement& moduleElement);

/** One outside port of a module: its name and its kind ("notes", "ctl", "midi", ...; empty when its "ports" text
    gives none). */
struct ModulePort
{
    juce::String name, kind;

    bool operator== (const ModulePort& other) const noexcept { return name == other.name && kind == other.kind; }
};

/** The ports of a "ports" attribute: the pieces between its commas (empty ones skipped, none trimmed), each split at
    its first ":" into name and kind (a piece without ":" is a name of no kind). */
std::vector<ModulePort> readPortList (const juce::String& ports);

/** A module's outside ports, read from its graph element: the "ports" of its "modin" nodes when inputs is set, of
    its "modout" nodes otherwise, in node order and within a node in list order. Only the element's own "Node"
    children count (the tag in any letter case; the type as written). */
std::vector<ModulePort> readModulePorts (const juce::XmlElement& graph, bool inputs);

/** A port as a "name:kind" spec, or the bare name when it has no kind. */
juce::String portSpec (const ModulePort& port);

} // namespace rack::graph

} // namespace velmora::processor
