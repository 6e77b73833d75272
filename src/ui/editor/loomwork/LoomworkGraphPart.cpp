/*
 * Turns the rack graph's XML into the plain nodes, edges and module definitions of a page
 * snapshot. Top-level nodes come first, each completed according to its type, then the graph's
 * edges, then each definition with its own nodes, macros and edges. Module nodes at both levels
 * find their definition by id among the graph's direct "Def" children, so the graph element is
 * passed along even while a definition is being read. Results are appended to the snapshot, which
 * is not cleared here.
 */
#include "ui/editor/loomwork/LoomworkSnapshotBuilder.h"

#include "model/notes/text/NumberText.h"
#include "processor/rack/graph/ModuleDefinitions.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
// Reads the attributes that node types share; the callers add what depends on the type. Absent
// attributes get neutral defaults, such as lo 0 and hi 127, but olo starts at 1. Numbers are taken
// as they stand, without clamping.
Snapshot::Node nodeOf (const juce::XmlElement& n)
{
    Snapshot::Node node;
    node.id = n.getStringAttribute ("id");
    node.type = n.getStringAttribute ("type");

    // Without a "PLUGIN" child the name stays empty, unless the caller sets one for the node's
    // type.
    if (const auto* plugin = n.getChildByName ("PLUGIN"))
        node.name = plugin->getStringAttribute ("name");

    node.bypass = n.getBoolAttribute ("bypass", false);
    node.lo = n.getIntAttribute ("lo", 0);
    node.hi = n.getIntAttribute ("hi", 127);
    node.keys = n.getIntAttribute ("keys", 0);
    node.semis = n.getIntAttribute ("semis", 0);
    node.curve = n.getIntAttribute ("curve", 0);
    node.olo = n.getIntAttribute ("olo", 1);
    node.ohi = n.getIntAttribute ("ohi", 127);
    return node;
}

/** The "ports" attribute of a module's in or out node as "name:kind" specs. */
juce::StringArray portList (const juce::String& text)
{
    juce::StringArray specs;

    for (const auto& port : processor::rack::graph::readPortList (text))
        specs.add (processor::rack::graph::portSpec (port));

    return specs;
}

// Searches direct children in document order: with duplicate ids the first one wins, and an
// unknown id gives null, which the helpers below accept.
const juce::XmlElement* findDef (const juce::XmlElement& graph, const juce::String& id)
{
    for (const auto* d : graph.getChildWithTagNameIterator ("Def"))
        if (d->getStringAttribute ("id") == id)
            return d;

    return nullptr;
}

/** A definition's outside ports as specs: those of its "modin" (inputs) and "modout" (outputs) nodes. */
void definitionPorts (const juce::XmlElement* def, juce::StringArray& inputs, juce::StringArray& outputs)
{
    // A module whose definition is missing still gets its card, just without ports.
    if (def == nullptr)
        return;

    for (const auto& port : processor::rack::graph::readModulePorts (*def, true))
        inputs.add (processor::rack::graph::portSpec (port));

    for (const auto& port : processor::rack::graph::readModulePorts (*def, false))
        outputs.add (processor::rack::graph::portSpec (port));
}

/** A module node's macros, in the definition's order: id, name and default from each "Macro" child ("value", 0 when
    absent), the current value from the node's "mv_" + id attribute when it has one, else the default; each also
    becomes one of the card's control inputs.
*/
void readModuleMacros (const juce::XmlElement* def, const juce::XmlElement& n, Snapshot::Node& node)
{
    if (def == nullptr)
        return;

    for (const auto* macro : def->getChildWithTagNameIterator ("Macro"))
    {
        Snapshot::NodeControl control;
        control.name = macro->getStringAttribute ("id");
        control.label = macro->getStringAttribute ("name");
        // The definition's value doubles as the fallback for the node's own. With a macro "m1" at
        // 0.25, a node without "mv_m1" shows 0.25 and one with "mv_m1" at 0.8 shows 0.8, while
        // definitionValue is 0.25 for both.
        control.definitionValue = readFloatAttribute (*macro, "value", 0.0f, 0.0f, 1.0f);
        control.value = readFloatAttribute (n, "mv_" + control.name, control.definitionValue, 0.0f, 1.0f);
        node.controls.push_back (control);
        // Has the same "name:kind" form as the other port specs: macro "m1" becomes "ctl_m1:ctl".
        node.inputs.add ("ctl_" + control.name + ":ctl");
    }
}

} // namespace

// Fills the graph part of the snapshot; a null graph leaves it untouched.
void readLoomworkGraphPart (const juce::XmlElement* graph, Snapshot& s)
{
    if (graph == nullptr)
        return;

    for (const auto* n : graph->getChildWithTagNameIterator ("Node"))
    {
        auto node = nodeOf (*n);

        if (node.type == "module")
        {
            // A module carries its name on the node itself, so this replaces what nodeOf found.
            node.name = n->getStringAttribute ("name");
            node.moduleDef = n->getStringAttribute ("def");
            const auto* def = findDef (*graph, node.moduleDef);
            // The definition's ports go in before the macros, so the control inputs follow the
            // ordinary inputs on the card.
            definitionPorts (def, node.inputs, node.outputs);

            readModuleMacros (def, *n, node);
        }
        else if (node.type == "ccin")
        {
            node.number = n->getIntAttribute ("cc", 1);
            node.name = "CC" + juce::String (node.number);
        }
        else if (node.type == "devin")
        {
            node.device = n->getStringAttribute ("dev");
            // Absent means 1 and the range is held to 0..15, so 40 becomes 15. The name below
            // prefers the stored device; without one, 2 reads "Trackpad" and any other number
            // "Computer keys".
            node.number = juce::jlimit (0, 15, n->getIntAttribute ("src", 1));
            node.name = node.device.isNotEmpty() ? node.device
                        : node.number == 2       ? juce::String ("Trackpad")
                                                 : juce::String ("Computer keys");
            node.byChannel = n->getBoolAttribute ("bychan", false);
            node.outputs.add ("notes:notes");
        }
        else if (node.type == "lane")
        {
            // The attribute counts from 0 and the name from 1: lane 3 reads "Lane 4". The suffix
            // is added to every lane node here, without looking the lane up.
            node.number = n->getIntAttribute ("lane", -1);
            node.name = "Lane " + juce::String (node.number + 1) + "  (removed from the roll)";
        }

        s.nodes.push_back (node);
    }

    // Shared by the graph and its definitions. An edge without port names runs from "audio" to
    // "in" at level 1; its node ids are not checked against the nodes read.
    const auto edgesOf = [] (const juce::XmlElement& parent, std::vector<Snapshot::Edge>& edges)
    {
        for (const auto* e : parent.getChildWithTagNameIterator ("Edge"))
            edges.push_back ({ e->getStringAttribute ("from"), e->getStringAttribute ("fromPort", "audio"),
                               e->getStringAttribute ("to"), e->getStringAttribute ("toPort", "in"),
                               readFloatAttribute (*e, "level", 1.0f, 0.0f, 1.0f) });
    };

    edgesOf (*graph, s.edges);

    for (const auto* d : graph->getChildWithTagNameIterator ("Def"))
    {
        Snapshot::ModuleDef def;
        def.id = d->getStringAttribute ("id");
        def.name = d->getStringAttribute ("name");

        for (const auto* n : d->getChildWithTagNameIterator ("Node"))
        {
            auto node = nodeOf (*n);

            // The sides swap inside a definition: what enters the module from outside leaves its
            // "modin" node, so the module's inputs are that node's outputs, and "modout" mirrors
            // this.
            if (node.type == "modin")
                node.outputs = portList (n->getStringAttribute ("ports"));
            else if (node.type == "modout")
                node.inputs = portList (n->getStringAttribute ("ports"));
            else if (node.type == "module")
            {
                node.name = n->getStringAttribute ("name");
                node.moduleDef = n->getStringAttribute ("def");
                // Only the ports of a nested module are read, not its contents, so the nesting
                // depth causes no recursion. Its macros are not read either, so it gets no control
                // inputs here.
                definitionPorts (findDef (*graph, node.moduleDef), node.inputs, node.outputs);
            }

            def.nodes.push_back (node);
        }

        for (const auto* m : d->getChildWithTagNameIterator ("Macro"))
        {
            Snapshot::Macro macro;
            macro.id = m->getStringAttribute ("id");
            macro.name = m->getStringAttribute ("name");
            macro.value = readFloatAttribute (*m, "value", 0.0f, 0.0f, 1.0f);

            for (const auto* map : m->getChildWithTagNameIterator ("Map"))
                macro.maps.push_back ({ map->getStringAttribute ("node"), map->getStringAttribute ("pname"),
                                        map->getStringAttribute ("param").getIntValue(),
                                        readFloatAttribute (*map, "lo", 0.0f, 0.0f, 1.0f),
                                        readFloatAttribute (*map, "hi", 1.0f, 0.0f, 1.0f) });

            def.macros.push_back (macro);
        }

        edgesOf (*d, def.edges);
        s.moduleDefs.push_back (std::move (def));
    }
}

} // namespace velmora::ui
