#include "processor/rack/graph/RackGraph.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{

PortKind portSignalKind (const juce::String& name)
{
    if (name.startsWith ("notes"))
        return PortKind::notes;

    if (name.length() >= 2 && name[0] == 'z' && name.substring (1).containsOnly ("0123456789"))
        return PortKind::notes;

    if (name == "expr")
        return PortKind::expression;

    if (name.startsWith ("ctl"))
        return PortKind::control;

    if (name == "midi")
        return PortKind::midi;

    if (name == "any")
        return PortKind::any;

    return PortKind::audio;
}

bool isNoteModule (const juce::ValueTree& node)
{
    const auto type = node.isValid() ? node[ids::type].toString() : juce::String();
    return type == types::scalelock || type == types::nfilter || type == types::ntranspose || type == types::nvelocity;
}

bool isFreeNode (const juce::ValueTree& node)
{
    if (! node.isValid())
        return false;

    const auto type = node[ids::type].toString();

    if (type == types::mix || type == types::module || type == types::lane || type == types::ccin
        || type == types::devin)
        return true;

    if (type == types::fx)
        return node.hasProperty ("free");

    return isNoteModule (node);
}

Graph::Graph (juce::UndoManager* undoManagerToUse)
    : tree (ids::rackGraph)
    , undoManager (undoManagerToUse)
{
    tree.setProperty (ids::v, 1, nullptr);
}

Graph::Graph (juce::ValueTree&& treeToTake)
    : tree (std::move (treeToTake))
{
    treeToTake = juce::ValueTree();
}

juce::ValueTree Graph::findNodeByUid (const juce::String& uid) const
{
    for (const auto& child : tree)
        if (child.hasProperty (ids::uid) && child[ids::uid].toString() == uid)
            return child;

    return {};
}

juce::ValueTree Graph::findNodeByLegacyId (const juce::String& legacyId) const
{
    for (const auto& child : tree)
        if (child.hasType (ids::node) && child[ids::legacy].toString() == legacyId)
            return child;

    return {};
}

std::vector<juce::ValueTree> Graph::nodesOfType (const juce::String& type) const
{
    std::vector<juce::ValueTree> result;

    for (const auto& child : tree)
        if (child.hasType (ids::node) && (type.isEmpty() || child[ids::type].toString() == type))
            result.push_back (child);

    return result;
}

std::vector<juce::ValueTree> Graph::edges() const
{
    std::vector<juce::ValueTree> result;

    for (const auto& child : tree)
        if (child.hasType (ids::edge))
            result.push_back (child);

    return result;
}

namespace
{
std::vector<juce::ValueTree> edgesAt (const juce::ValueTree& tree, const juce::Identifier& end,
                                      const juce::Identifier& portKey, const juce::String& uid,
                                      const juce::String& port)
{
    std::vector<juce::ValueTree> result;

    for (const auto& child : tree)
        if (child.hasType (ids::edge) && child.hasProperty (end) && child[end].toString() == uid
            && (port.isEmpty() || child[portKey].toString() == port))
            result.push_back (child);

    return result;
}
} // namespace

std::vector<juce::ValueTree> Graph::edgesInto (const juce::String& uid, const juce::String& port) const
{
    return edgesAt (tree, ids::to, ids::toPort, uid, port);
}

std::vector<juce::ValueTree> Graph::edgesFrom (const juce::String& uid, const juce::String& port) const
{
    return edgesAt (tree, ids::from, ids::fromPort, uid, port);
}

} // namespace rack::graph

} // namespace velmora::processor
