/*
 * Moves a selection of free cards into a new module definition and puts one module card in their
 * place. Wires within the selection move into the definition; audio and note wires crossing its
 * border become ports, each with an inner half in the definition and an outer half on the card.
 * The outer halves are noted while the old nodes can still be looked up and are connected after
 * those are removed. The checks that can refuse the whole request come before the first change to
 * the tree.
 */
#include "processor/rack/graph/ModuleDefinitions.h"

#include <map>
#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{
namespace
{
// An outer wire to make once the grouped nodes are gone. Both ends are uids of nodes that stay,
// either an outside node or the new module card.
struct Rewire
{
    juce::String from, fromPort, to, toPort;
};

void copyLevel (const juce::ValueTree& source, juce::ValueTree& edge)
{
    // A missing level stays missing instead of becoming 1, because flattening takes the level of a
    // joined wire from whichever half has one.
    if (source.hasProperty ("level"))
        edge.setProperty ("level", source["level"], nullptr);
}
} // namespace

// Returns the new card's id, or an empty string with the tree unchanged when nothing can be
// grouped or an outside control wire drives the selection.
juce::String Graph::groupIntoModule (const juce::StringArray& cardIds, const juce::String& name, juce::String* message)
{
    std::set<juce::String> selected;

    for (const auto& cardId : cardIds)
    {
        const auto node = findNodeByLegacyId (cardId);
        const auto type = node[ids::type].toString();

        // Cards that cannot be grouped are passed over without a message. The set also drops cards
        // named twice.
        if (node.isValid() && isFreeNode (node) && type != types::lane && type != types::ccin && type != types::devin)
            selected.insert (node[ids::uid].toString());
    }

    if (selected.empty())
    {
        if (message != nullptr)
            *message = messages::nothingToGroup;

        return {};
    }

    // Read once, before the module card is added, so both passes see the wires as they were.
    const auto all = edges();

    // Control wires get no port on the module, so one that drives the selection from outside could
    // not be carried over.
    for (const auto& e : all)
        if (selected.count (e[ids::to].toString()) != 0 && selected.count (e[ids::from].toString()) == 0
            && portSignalKind (e[ids::toPort].toString()) == PortKind::control)
        {
            if (message != nullptr)
                *message = messages::drivenGroup;

            return {};
        }

    auto defs = definitionsOf (*this, true);
    const auto defId = nextDefinitionId (defs);
    juce::ValueTree def (ids::def);
    def.setProperty (ids::id, defId, nullptr);
    def.setProperty (ids::name, name, nullptr);

    // Macro values are kept on the top-level card, not on nodes inside a definition, so those of
    // grouped modules move up to the new card.
    std::vector<std::pair<juce::Identifier, juce::var>> hoisted;

    for (const auto& uid : selected)
    {
        const auto node = findNodeByUid (uid);
        const auto legacy = node[ids::legacy].toString();
        auto copy = makeInnerNode (legacy, node[ids::type].toString());

        for (int i = 0; i < node.getNumProperties(); ++i)
        {
            const auto key = node.getPropertyName (i);
            const auto text = key.toString();

            // The key gains the inner card's id: "mv_M1" on card G7 becomes "mv_G7.M1", the form
            // splitNodePath gives for G7 inside the new card.
            if (text.startsWith ("mv_"))
                hoisted.emplace_back (juce::Identifier ("mv_" + legacy + "." + text.substring (3)), node[key]);
            else if (key != ids::uid && key != ids::type && key != ids::legacy && text != "free")
                copy.setProperty (key, node[key], nullptr);
        }

        // Copied because a ValueTree can have only one parent, and the original node still sits in
        // the graph.
        for (const auto& child : node)
            copy.appendChild (child.createCopy(), nullptr);

        def.appendChild (copy, nullptr);
    }

    // Taken while the grouped cards are still present, so the new id differs from theirs: grouping
    // G1 and G2 where no higher number exists gives G3.
    const auto cardId = nextNodeId();
    const auto moduleUid = addNode (types::module, cardId);
    auto module = findNodeByUid (moduleUid);
    module.setProperty (ids::defRef, defId, undoManager);
    module.setProperty (ids::name, name, undoManager);

    for (const auto& [key, value] : hoisted)
        module.setProperty (key, value, undoManager);

    juce::StringArray inputs, outputs;
    // Port names by source uid and source port. Wires that share a source share one port.
    std::map<juce::String, juce::String> inputPorts, outputPorts;
    std::vector<Rewire> rewires;
    int nextInput = 0, nextOutput = 0;

    // Looks in the live tree, so it works only until the selected nodes are removed.
    auto legacyOf = [this] (const juce::String& uid) { return findNodeByUid (uid)[ids::legacy].toString(); };

    for (const auto& e : all)
    {
        const auto from = e[ids::from].toString(), to = e[ids::to].toString();
        const auto fromPort = e[ids::fromPort].toString(), toPort = e[ids::toPort].toString();
        const auto fromIn = selected.count (from) != 0, toIn = selected.count (to) != 0;

        if (fromIn && toIn)
        {
            // Inside a definition, edges name nodes by their card ids, not by uids.
            auto inner = makeEdge (legacyOf (from), fromPort, legacyOf (to), toPort);
            copyLevel (e, inner);
            def.appendChild (inner, nullptr);
            continue;
        }

        if (portSignalKind (toPort) == PortKind::control || portSignalKind (fromPort) == PortKind::control)
            continue;

        const auto key = from + "|" + fromPort;

        if (toIn)
        {
            // A new map entry is empty, which marks a source without a port so far. One source
            // feeding two grouped nodes gets one port and one outer wire, but two inner wires.
            auto& port = inputPorts[key];

            if (port.isEmpty())
            {
                const auto notes = portSignalKind (toPort) == PortKind::notes;
                // The counter runs across all input kinds, so names come out as "in1", "notes2",
                // "side3".
                port = (notes ? "notes" : toPort == "side" ? "side" : "in") + juce::String (++nextInput);
                inputs.add (port + (notes ? ":notes" : ":audio"));
                rewires.push_back ({ from, fromPort, moduleUid, port });
            }

            auto inner = makeEdge ("IN", port, legacyOf (to), toPort);
            copyLevel (e, inner);
            def.appendChild (inner, nullptr);
        }
        else if (fromIn)
        {
            auto& port = outputPorts[key];

            if (port.isEmpty())
            {
                const auto notes = portSignalKind (fromPort) == PortKind::notes;
                port = (notes ? "notes" : "out") + juce::String (++nextOutput);
                outputs.add (port + (notes ? ":notes" : ":audio"));
                // The inner half is made once for each port, while every outside target gets its
                // own outer wire below.
                def.appendChild (makeEdge (legacyOf (from), fromPort, "OUT", port), nullptr);
            }

            rewires.push_back ({ moduleUid, port, to, toPort });
        }
    }

    auto inNode = makeInnerNode ("IN", types::modin);
    auto outNode = makeInnerNode ("OUT", types::modout);
    inNode.setProperty (ids::ports, inputs.joinIntoString (","), nullptr);
    outNode.setProperty (ids::ports, outputs.joinIntoString (","), nullptr);
    def.addChild (inNode, 0, nullptr);
    def.addChild (outNode, 1, nullptr);
    // The definition was filled without undo while detached; appending it complete makes it a
    // single undoable change.
    defs.appendChild (def, undoManager);

    // Takes the old wires along with the nodes. The rewires name nodes that remain, so they can be
    // connected afterwards.
    for (const auto& uid : selected)
        removeNode (uid);

    for (const auto& r : rewires)
        connect (r.from, r.fromPort, r.to, r.toPort);

    return cardId;
}

} // namespace rack::graph

} // namespace velmora::processor
