/*
 * Keeps the rack's module definitions, which sit side by side in one container and are named by id
 * from module nodes, so several cards can share one. It hands out definition ids, follows dotted
 * paths through nested modules, and turns a card's definitions into XML and back. Writing puts the
 * card's own definition first, and reading relies on that order to choose the definition of the
 * new card. Reading renumbers what comes in, so it cannot clash with the ids already present.
 */
#include "processor/rack/graph/ModuleDefinitions.h"

#include <deque>
#include <map>
#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{
namespace
{
int numberAfterFirst (const juce::String& id)
{
    // "D12" gives 12, whatever the first character is, and an id without digits there gives 0. The
    // cut to nine digits keeps the value within an int.
    return id.substring (1).initialSectionContainingOnly ("0123456789").substring (0, 9).getIntValue();
}
} // namespace

juce::ValueTree makeInnerNode (const juce::String& id, const juce::String& type, const juce::String& defId)
{
    juce::ValueTree node (ids::node);
    // Set without undo, since the node is not in any tree yet; whoever appends it decides whether
    // that is undoable.
    node.setProperty (ids::id, id, nullptr);
    node.setProperty (ids::type, type, nullptr);

    if (defId.isNotEmpty())
        node.setProperty (ids::defRef, defId, nullptr);

    return node;
}

juce::ValueTree definitionsOf (Graph& graph, bool create)
{
    auto defs = graph.tree.getChildWithName (ids::defs);

    if (! defs.isValid() && create)
    {
        defs = juce::ValueTree (ids::defs);
        graph.tree.appendChild (defs, graph.undoManager);
    }

    // A ValueTree is a handle, so definitions appended to the result land in the graph. Without
    // create it may be invalid.
    return defs;
}

juce::ValueTree findDefinition (const Graph& graph, const juce::String& defId)
{
    const auto defs = graph.tree.getChildWithName (ids::defs);
    // When several definitions share the id, the first is returned.
    return defs.isValid() ? defs.getChildWithProperty (ids::id, defId) : juce::ValueTree();
}

juce::String nextDefinitionId (const juce::ValueTree& defs)
{
    // D2 and D5 give "D6", and no definitions at all give "D1". The id is not reserved until a
    // definition bearing it is appended.
    int n = 0;

    for (const auto& d : defs)
        n = juce::jmax (n, numberAfterFirst (d[ids::id].toString()));

    return "D" + juce::String (n + 1);
}

const juce::XmlElement* findXmlNodeByPath (const juce::XmlElement& graphXml, const juce::String& path)
{
    const auto segments = juce::StringArray::fromTokens (path, ".", "");

    if (segments.isEmpty())
        return nullptr;

    const juce::XmlElement* container = &graphXml;

    // Each round uses up one segment, so even a definition that contains itself cannot keep the
    // search going. For "G3.G7", G3 is found in the graph, its definition becomes the container,
    // and G7 is looked up there.
    for (int i = 0; i < segments.size(); ++i)
    {
        const juce::XmlElement* node = nullptr;

        for (const auto* child : container->getChildWithTagNameIterator ("Node"))
            if (child->getStringAttribute ("id") == segments[i])
            {
                node = child;
                break;
            }

        if (node == nullptr)
            return nullptr;

        if (i == segments.size() - 1)
            return node;

        // More segments follow, and only a module has anything inside to descend into.
        if (node->getStringAttribute ("type") != types::module)
            return nullptr;

        container = nullptr;

        // Definitions are looked up at the top of the graph even for nested modules, because they
        // are not nested themselves.
        for (const auto* d : graphXml.getChildWithTagNameIterator ("Def"))
            if (d->getStringAttribute ("id") == node->getStringAttribute ("def"))
            {
                container = d;
                break;
            }

        if (container == nullptr)
            return nullptr;
    }

    return nullptr;
}

std::pair<juce::String, juce::String> splitNodePath (const juce::String& path, const juce::String& name)
{
    // Only the first dot splits the path; later ones stay in the key. groupIntoModule builds its
    // keys in the same form, so both must change together.
    const auto dot = path.indexOfChar ('.');

    if (dot < 0)
        return { path, "mv_" + name };

    const auto rest = path.substring (dot + 1);
    return { path.substring (0, dot), "mv_" + (rest.isNotEmpty() ? rest + "." : juce::String()) + name };
}

// Other cards keep the old definition. Modules nested inside the copy still name the same
// definitions as before, so those stay shared.
juce::String makeModuleUnique (Graph& graph, const juce::String& cardId)
{
    auto node = graph.findNodeByLegacyId (cardId);
    auto defs = graph.tree.getChildWithName (ids::defs);

    if (! node.isValid() || ! defs.isValid())
        return {};

    const auto def = defs.getChildWithProperty (ids::id, node[ids::defRef]);

    if (! def.isValid())
        return {};

    const auto newId = nextDefinitionId (defs);
    auto copy = def.createCopy();
    // The copy gets its new id before it is appended, so two definitions with the same id never
    // stand in the container.
    copy.setProperty (ids::id, newId, nullptr);
    copy.setProperty (ids::name, def[ids::name].toString() + " 2", nullptr);
    defs.appendChild (copy, graph.undoManager);
    node.setProperty (ids::defRef, newId, graph.undoManager);
    // The card takes the copy's name, replacing any name of its own.
    node.setProperty (ids::name, copy[ids::name], graph.undoManager);
    return newId;
}

std::unique_ptr<juce::XmlElement> writeModuleDefinition (Graph& graph, const juce::String& cardId)
{
    const auto node = graph.findNodeByLegacyId (cardId);
    const auto defs = graph.tree.getChildWithName (ids::defs);

    if (! node.isValid() || ! defs.isValid())
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> ("VelmoraModule");
    element->setAttribute ("v", 1);
    element->setAttribute ("name", node[ids::name].toString());

    // A queue gives breadth-first order, with the card's own definition first as
    // readModuleDefinition expects.
    std::deque<juce::String> queue { node[ids::defRef].toString() };
    std::set<juce::String> taken;

    while (! queue.empty())
    {
        const auto id = queue.front();
        queue.pop_front();

        // Skips a definition already written, which also ends the loop when definitions refer to
        // each other in a circle.
        if (! taken.insert (id).second)
            continue;

        const auto def = defs.getChildWithProperty (ids::id, id);

        if (! def.isValid())
            continue;

        for (const auto& child : def)
            if (child[ids::type].toString() == types::module)
                queue.push_back (child[ids::defRef].toString());

        if (auto xml = def.createXml())
            element->addChildElement (xml.release());
    }

    return element;
}

juce::String readModuleDefinition (Graph& graph, const juce::XmlElement& moduleElement)
{
    auto defs = definitionsOf (graph, true);
    int n = 0;

    for (const auto& d : defs)
        n = juce::jmax (n, numberAfterFirst (d[ids::id].toString()));

    // Filled in a first pass over all definitions, because one may refer to another that comes
    // later in the element.
    std::map<juce::String, juce::String> renamed;
    std::vector<const juce::XmlElement*> elements;

    for (const auto* d : moduleElement.getChildWithTagNameIterator ("Def"))
    {
        renamed[d->getStringAttribute ("id")] = "D" + juce::String (++n);
        elements.push_back (d);
    }

    juce::String top;

    for (size_t i = 0; i < elements.size(); ++i)
    {
        auto tree = juce::ValueTree::fromXml (*elements[i]);
        // Repeats the numbering of the first pass. If the graph goes up to D4 and two definitions
        // come in, n is now 6, so they get 6 - 2 + 1 + 0 = 5 and then 6. Counting by position
        // keeps the ids distinct even if two incoming definitions share one.
        const auto newId = "D" + juce::String (n - (int) elements.size() + 1 + (int) i);

        if (i == 0)
            top = newId;

        tree.setProperty (ids::id, newId, nullptr);

        // The loop variable is a handle, so the new reference is written into the definition
        // itself.
        for (auto child : tree)
            if (child[ids::type].toString() == types::module)
                if (const auto it = renamed.find (child[ids::defRef].toString()); it != renamed.end())
                    child.setProperty (ids::defRef, it->second, nullptr);

        defs.appendChild (tree, graph.undoManager);
    }

    // Without any definition there is nothing for a card to show, so none is added.
    if (top.isEmpty())
        return {};

    const auto cardId = graph.nextNodeId();
    auto node = graph.findNodeByUid (graph.addNode (types::module, cardId));
    node.setProperty (ids::defRef, top, graph.undoManager);
    node.setProperty (ids::name, moduleElement.getStringAttribute ("name", "Module"), graph.undoManager);
    return cardId;
}

//==============================================================================
std::vector<ModulePort> readPortList (const juce::String& ports)
{
    std::vector<ModulePort> list;
    auto rest = ports;

    while (rest.isNotEmpty())
    {
        const auto comma = rest.indexOfChar (',');
        // A copy of the text, so replacing rest on the next line does not affect it.
        // "in1:audio,,notes2" gives in1 of kind audio and notes2 without a kind; the empty piece
        // is skipped.
        const auto piece = comma < 0 ? rest : rest.substring (0, comma);
        rest = comma < 0 ? juce::String() : rest.substring (comma + 1);

        if (piece.isEmpty())
            continue;

        const auto colon = piece.indexOfChar (':');
        list.push_back (colon < 0 ? ModulePort { piece, {} }
                                  : ModulePort { piece.substring (0, colon), piece.substring (colon + 1) });
    }

    return list;
}

std::vector<ModulePort> readModulePorts (const juce::XmlElement& graph, bool inputs)
{
    std::vector<ModulePort> ports;
    const auto wanted = inputs ? types::modin : types::modout;

    for (const auto* n : graph.getChildIterator())
    {
        if (! n->getTagName().equalsIgnoreCase (ids::node.toString()) || n->getStringAttribute (ids::type) != wanted)
            continue;

        const auto pieces = readPortList (n->getStringAttribute (ids::ports));
        // Ports of several matching nodes are joined as they come, and a repeated name stays in
        // the list twice.
        ports.insert (ports.end(), pieces.begin(), pieces.end());
    }

    return ports;
}

// readPortList reads the result back as the same port, provided the name is not empty and has no
// comma or colon, and the kind has no comma.
juce::String portSpec (const ModulePort& port) { return port.kind.isEmpty() ? port.name : port.name + ":" + port.kind; }

} // namespace rack::graph

} // namespace velmora::processor
