/*
 * Carries out the user's edits of the rack graph: grouping, wiring, adding, changing and removing
 * nodes, and editing modules. Each edit is a lambda given to history.apply(), which passes it the
 * graph and a message; the lambda returns false to refuse. Effect files are resolved to a plug-in
 * description before the edit begins. Live plug-in states are written into the tree before a node
 * is removed, because the removed node is what an undo brings back.
 */
#include "processor/rack/layers/RackCommands.h"

#include "processor/rack/graph/EditLanguage.h"
#include "processor/rack/graph/ModuleDefinitions.h"

#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

// Gives "7" for "G4.2.7", and the whole path when it has no dot.
juce::String lastNodePathSegment (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');
    return dot < 0 ? path : path.substring (dot + 1);
}

RackCommands::RackCommands (RackEditHistory& editHistory, juce::ValueTree& graphTree, RackRebuilder& rackRebuilder,
                            RoutingCompiler& compiler, RackDocument& document)
    : history (editHistory)
    , tree (graphTree)
    , rebuilder (rackRebuilder)
    , routing (compiler)
    , doc (document)
{
}

juce::String RackCommands::groupRackNodesIntoModule (const juce::StringArray& cardIds, const juce::String& name,
                                                     juce::String& message)
{
    juce::String cardId;

    const auto ok = history.apply (
        [&] (graph::Graph& g, juce::String& m)
        {
            cardId = g.groupIntoModule (cardIds, name, &m);
            return cardId.isNotEmpty();
        },
        message);

    // The id counts only if the whole edit went through, so a failed one gives an empty string.
    return ok ? cardId : juce::String();
}

juce::String RackCommands::makeRackModuleUnique (const juce::String& cardId)
{
    juce::String defId, dropped;

    const auto ok = history.apply (
        [&] (graph::Graph& g, juce::String&)
        {
            // An empty definition id makes the edit fail; the message is dropped because the
            // caller learns of it from the empty return value.
            defId = graph::makeModuleUnique (g, cardId);
            return defId.isNotEmpty();
        },
        dropped);

    return ok ? defId : juce::String();
}

bool RackCommands::wireRackCards (const juce::String& fromCard, const juce::String& fromPort,
                                  const juce::String& toCard, const juce::String& toPort, juce::String& message)
{
    return history.apply ([&] (graph::Graph& g, juce::String& m)
                          { return g.wirePorts (fromCard, fromPort, toCard, toPort, &m); },
                          message);
}

void RackCommands::unwireRackCards (const juce::String& cardA, const juce::String& cardB, const juce::String& port)
{
    juce::String dropped;
    history.apply (
        [&] (graph::Graph& g, juce::String&)
        {
            // The edit counts as done whatever unwirePorts() finds, so the caller gets no report.
            g.unwirePorts (cardA, cardB, port);
            return true;
        },
        dropped);
}

juce::String RackCommands::addWiredRackNode (const juce::String& type, const juce::NamedValueSet& properties,
                                             const juce::String& sourcePort, const juce::String& targetCard,
                                             const juce::String& targetPort, juce::String& message)
{
    juce::String cardId;

    history.apply (
        [&] (graph::Graph& g, juce::String& m)
        {
            // The id is reserved first, as both the new node and the wire below need it.
            cardId = g.nextNodeId();
            auto node = g.findNodeByUid (g.addNode (type, cardId));

            for (const auto& p : properties)
                node.setProperty (p.name, p.value, nullptr);

            // Without a target card the node is added unwired, and wirePorts() is not called at
            // all.
            return targetCard.isEmpty() || g.wirePorts (cardId, sourcePort, targetCard, targetPort, &m);
        },
        message);

    return message.isEmpty() ? cardId : juce::String();
}

// Finds the plug-in to use from a file that may hold several. Without a factory, a file name or a
// plug-in in the file it returns false and leaves out unchanged.
bool RackCommands::resolveEffectFile (const juce::String& file, juce::PluginDescription& out) const
{
    if (factory == nullptr || file.isEmpty())
        return false;

    const auto types = factory->findTypesInFile (file);

    if (types.isEmpty())
        return false;

    // The first plug-in that is not an instrument wins; if the file holds instruments alone, its
    // first one is taken.
    for (const auto& t : types)
        if (! t.isInstrument)
            return out = t, true;

    out = types.getReference (0);
    return true;
}

juce::String RackCommands::addRackNode (const juce::String& type, const juce::String& effectFile, juce::String& message)
{
    juce::PluginDescription description;
    const auto isEffect = type == graph::types::fx;

    // Resolved ahead of history.apply(), so a file without an effect leaves the graph untouched.
    if (isEffect && ! resolveEffectFile (effectFile, description))
    {
        message = "no effect found in " + effectFile;
        return {};
    }

    juce::String cardId;

    history.apply (
        [&] (graph::Graph& g, juce::String&)
        {
            cardId = g.nextNodeId();
            auto node = g.findNodeByUid (g.addNode (type, cardId));

            if (isEffect)
            {
                node.setProperty ("free", 1, nullptr);
                node.setProperty ("mix", 1.0, nullptr);

                // The description becomes a child of the node, which thus records which plug-in it
                // holds.
                if (auto xml = description.createXml())
                    node.appendChild (juce::ValueTree::fromXml (*xml), nullptr);
            }

            return true;
        },
        message);

    return cardId;
}

// Runs one edit command on a module definition. Adding an effect from a file and removing a node
// need work outside the graph, which is done first; the command then goes to applyEdit(), where an
// empty result means failure.
juce::String RackCommands::applyModuleEditCommand (const juce::String& defId, const juce::var& command,
                                                   juce::String& message)
{
    const auto op = command["op"].toString();

    if (op == "add" && command["type"].toString() == graph::types::fx && command["file"].toString().isNotEmpty())
    {
        const auto file = command["file"].toString();
        juce::PluginDescription description;

        if (! resolveEffectFile (file, description))
        {
            message = "no effect found in " + file;
            return {};
        }

        // A var shares its object, so this adds "plugin" to the caller's command as well, although
        // the reference is const.
        if (auto* object = command.getDynamicObject())
            if (auto xml = description.createXml())
                object->setProperty ("plugin",
                                     xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
    }

    if (op == "remove")
    {
        // The command may remove a node with a loaded effect, so the states inside all modules are
        // saved first; the empty prefix selects them all.
        history.refresh();
        storeModulePluginStates ({});
    }

    juce::String result;
    const auto ok = history.apply (
        [&] (graph::Graph& g, juce::String& m)
        {
            result = graph::applyEdit (g, defId, command, &m);
            return result.isNotEmpty();
        },
        message);

    return ok ? result : juce::String();
}

// Looks the node up inside the edit and hands it to the change, so the callers need not handle a
// missing node themselves.
bool RackCommands::runOnNode (const juce::String& legacyId,
                              const std::function<void (graph::Graph&, juce::ValueTree)>& change, juce::String& message)
{
    return history.apply (
        [&] (graph::Graph& g, juce::String& m)
        {
            auto node = g.findNodeByLegacyId (legacyId);

            // An empty id is refused even if the lookup finds something, since monitors are added
            // with an empty card id.
            if (legacyId.isEmpty() || ! node.isValid())
                return m = graph::messages::noSuchNode, false;

            change (g, node);
            return true;
        },
        message);
}

bool RackCommands::setRackNodeProperty (const juce::String& legacyId, const juce::String& name, const juce::var& value)
{
    juce::String dropped;
    return runOnNode (
        legacyId, [&] (graph::Graph&, juce::ValueTree node) { node.setProperty (name, value, nullptr); }, dropped);
}

// Saves the live state of everything the card holds, then removes it. The order matters: once the
// node is gone, there is nowhere left to store the states.
void RackCommands::removeRackNode (const juce::String& legacyId)
{
    history.refresh();

    const auto& effects = routing.getModuleEffects();

    // Covers a card that is itself an effect; effects inside a module card have longer keys and
    // are handled further down.
    if (const auto it = effects.find (legacyId); it != effects.end() && it->second.plugin != nullptr)
    {
        graph::Graph view (nullptr);
        view.tree = tree;
        RackEditHistory::storePluginStateInNode (view.findNodeByLegacyId (legacyId), it->second.plugin.get());
    }

    // A layer card takes its instrument's live state into the graph, so that undo brings the sound back.
    if (const auto layer = layerOfCardId (legacyId); layer >= 1 && layer < RackDocument::numLayers
                                                     && legacyId == "L" + juce::String (layer)
                                                     && doc.layers[(size_t) layer].inUse)
    {
        // Layer 0 is left out. The exact comparison with "L" and the number keeps out other ids
        // that map to the same layer.
        graph::Graph view (nullptr);
        view.tree = tree;
        RackEditHistory::storePluginStateInNode (view.findNodeByLegacyId (legacyId),
                                                 doc.layers[(size_t) layer].plugin.get());
    }

    storeModulePluginStates (legacyId);

    juce::String dropped;
    runOnNode (
        legacyId, [] (graph::Graph& g, juce::ValueTree node) { g.removeNode (node[graph::ids::uid].toString()); },
        dropped);
}

// Writes the live states of effects inside modules into the definitions. With a prefix, only the
// effects below that card are taken. A key is a path: for "G4.2.7", card G4 is a module, node 2 of
// its definition is another, and node 7 of that one's definition is the effect.
void RackCommands::storeModulePluginStates (const juce::String& prefix)
{
    auto defs = tree.getChildWithName (graph::ids::defs);

    if (! defs.isValid())
        return;

    graph::Graph view (nullptr);
    view.tree = tree;
    std::set<juce::String> handled;

    // Finds a definition by its id; an invalid tree means there is none and ends the walk below.
    const auto definition = [&defs] (const juce::var& id)
    {
        for (auto d : defs)
            if (d[graph::ids::id] == id)
                return d;

        return juce::ValueTree();
    };

    for (const auto& [key, effect] : routing.getModuleEffects()) // std::map: ascending key order
    {
        // A key without a dot belongs to an effect directly in the graph, which has no definition
        // to write to.
        if (effect.plugin == nullptr || ! key.containsChar ('.'))
            continue;

        // The dot is part of the comparison, so prefix "G1" takes "G1.3" but not "G12.3".
        if (prefix.isNotEmpty() && ! key.startsWith (prefix + "."))
            continue;

        const auto segments = juce::StringArray::fromTokens (key, ".", {});
        const auto top = view.findNodeByLegacyId (segments[0]);

        if (top[graph::ids::type].toString() != graph::types::module)
            continue;

        auto current = definition (top[graph::ids::defRef]);

        // Starts at 1 because the first segment was the card itself. At each step, current is the
        // definition that must contain the next segment.
        for (int i = 1; i < segments.size() && current.isValid(); ++i)
        {
            juce::ValueTree node;

            for (auto child : current)
                if (child.hasType (graph::ids::node) && child[graph::ids::id].toString() == segments[i])
                {
                    node = child;
                    break;
                }

            if (! node.isValid())
                break;

            if (i < segments.size() - 1)
            {
                // Before the last segment the node must be a module to step into. Anything else
                // leaves current invalid, which stops the loop without storing a state.
                current = node[graph::ids::type].toString() == graph::types::module
                              ? definition (node[graph::ids::defRef])
                              : juce::ValueTree();
                continue;
            }

            // One state per definition node and call: the instance whose key comes first wins.
            if (handled.insert (current[graph::ids::id].toString() + "|" + segments[i]).second)
                RackEditHistory::storePluginStateInNode (node, effect.plugin.get());
        }
    }
}

} // namespace rack

} // namespace velmora::processor
