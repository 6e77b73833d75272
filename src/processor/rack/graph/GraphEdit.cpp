/*
 * Edits the rack graph held in a ValueTree, where nodes and edges are sibling children and an edge
 * names its two nodes by uid. Callers may speak in card ids such as "L2" or "out"; wirePorts turns
 * those into uids, takes away the wires the new one replaces and hands over to connect, which runs
 * the checks and appends the edge. The counter behind the uids lives in the tree itself. A refused
 * wire comes back as an invalid tree or false, with the reason in the optional message.
 */
#include "processor/rack/graph/RackGraph.h"

#include <map>
#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{
namespace
{
// Returns nothing, so callers join it to their failure value with a comma: "return refuse (...),
// false". A null message means the caller does not want the reason.
void refuse (juce::String* message, const juce::String& text)
{
    if (message != nullptr)
        *message = text;
}

/** The number after a prefix, from its leading digits (0 when there are none). */
int leadingNumber (const juce::String& text)
{
    // Nine digits at most, so the value fits an int: "12b" gives 12, and a longer run of digits is
    // cut rather than overflowing.
    return text.initialSectionContainingOnly ("0123456789").substring (0, 9).getIntValue();
}

/** "n" and the number, made in one piece. */
juce::String numberedUid (int n)
{
    if (n < 0)
        return "n" + juce::String (n);

    // Filled from the back. The last char stays zero as the terminator, and ten digits plus the
    // "n" fit in the 15 chars before it. For 42 the '2' goes to index 14, the '4' to 13 and the
    // 'n' to 12.
    char text[16] = {};
    auto at = sizeof (text) - 1;
    auto rest = (unsigned int) n;

    // The body runs once even for 0, which gives "n0" and not a bare "n".
    do
    {
        text[--at] = (char) ('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);

    text[--at] = 'n';
    return juce::String (juce::CharPointer_ASCII (text + at));
}

juce::String outputLegacyIdOf (int destination)
{
    // 0 gives "out", 3 gives "out_p3", and a negative destination gives "out_each". resolvePort
    // reads the first two forms back.
    if (destination == 0)
        return "out";

    return destination < 0 ? juce::String ("out_each") : "out_p" + juce::String (destination);
}
} // namespace

juce::ValueTree makeEdge (const juce::String& from, const juce::String& fromPort, const juce::String& to,
                          const juce::String& toPort)
{
    // Made with its properties at once, in this order.
    return juce::ValueTree (
        ids::edge, { { ids::from, from }, { ids::fromPort, fromPort }, { ids::to, to }, { ids::toPort, toPort } });
}

// Walks the edges depth first with its own stack, following them from source to target. Only the
// direct children of parent are read.
bool edgesReach (const juce::ValueTree& parent, const juce::String& start, const juce::String& target)
{
    // A node counts as reaching itself, even when there are no edges.
    if (start == target)
        return true;

    // Each edge's end, by the node it leaves, read once.
    std::map<juce::String, std::vector<juce::String>> next;

    for (const auto& e : parent)
        if (e.hasType (ids::edge) && e.hasProperty (ids::from))
            next[e[ids::from].toString()].push_back (e[ids::to].toString());

    std::vector<juce::String> stack { start };
    std::set<juce::String> visited { start };

    while (! stack.empty())
    {
        const auto id = stack.back();
        stack.pop_back();

        if (const auto it = next.find (id); it != next.end())
            for (const auto& to : it->second)
            {
                if (to == target)
                    return true;

                // A node is pushed on its first visit only, so the walk ends even when the edges
                // already hold a loop.
                if (visited.insert (to).second)
                    stack.push_back (to);
            }
    }

    return false;
}

juce::String Graph::addNode (const juce::String& type, const juce::String& legacyId,
                             const std::function<void (juce::ValueTree&)>& prepare)
{
    // The counter starts at 1 and moves on through the undo manager together with the node. Since
    // it is stored and not worked out from the nodes present, removing a node does not free its
    // uid.
    const auto n = tree.hasProperty (ids::next) ? (int) tree[ids::next] : 1;
    tree.setProperty (ids::next, n + 1, undoManager);
    const auto uid = numberedUid (n);

    // Made with its properties at once: "uid", "type" and "legacy" in this order.
    auto node = legacyId.isNotEmpty()
                    ? juce::ValueTree (ids::node, { { ids::uid, uid }, { ids::type, type }, { ids::legacy, legacyId } })
                    : juce::ValueTree (ids::node, { { ids::uid, uid }, { ids::type, type } });

    // Runs while the node is still outside the tree, so what it sets arrives with the append as
    // part of one undoable change.
    if (prepare)
        prepare (node);

    tree.appendChild (node, undoManager);
    return uid;
}

// Takes the highest number in use plus one: with G3 and G7 present the answer is "G8", and gaps
// are not filled. Nothing is reserved, so a second call before the node is added gives the same
// id.
juce::String Graph::nextNodeId() const
{
    int m = 0;

    for (const auto& child : tree)
        if (child.hasType (ids::node))
            if (const auto legacy = child[ids::legacy].toString(); legacy.startsWith ("G"))
                m = juce::jmax (m, leadingNumber (legacy.substring (1)));

    return "G" + juce::String (m + 1);
}

void Graph::removeNode (const juce::String& uid)
{
    // Counts down because a removal shifts the later children. The edges go before their node, so
    // no edge is left naming a missing uid.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);

        if (child.hasType (ids::edge) && (child[ids::from].toString() == uid || child[ids::to].toString() == uid))
            tree.removeChild (i, undoManager);
    }

    if (const auto node = findNodeByUid (uid); node.isValid())
        tree.removeChild (node, undoManager);
}

// Runs its checks in order, and the first that fails sets the message. The returned edge is a
// handle to the one in the tree, so properties set on it afterwards land in the graph.
juce::ValueTree Graph::connect (const juce::String& fromUid, const juce::String& fromPort, const juce::String& toUid,
                                const juce::String& toPort, juce::String* message)
{
    if (! findNodeByUid (fromUid).isValid() || ! findNodeByUid (toUid).isValid())
        return refuse (message, messages::noSuchNode), juce::ValueTree();

    const auto a = portSignalKind (fromPort);
    const auto b = portSignalKind (toPort);

    // The kinds must match unless the target port takes any kind. The exception is for the target
    // side alone.
    if (a != b && b != PortKind::any)
        return refuse (message, messages::differentSignals), juce::ValueTree();

    if (hasWire (fromUid, fromPort, toUid, toPort))
        return refuse (message, messages::alreadyWired), juce::ValueTree();

    if (fromUid == toUid)
        return refuse (message, messages::wouldLoop), juce::ValueTree();

    // Does the target already reach the source?
    if (reaches (toUid, fromUid))
        return refuse (message, messages::wouldLoop), juce::ValueTree();

    auto edge = makeEdge (fromUid, fromPort, toUid, toPort);
    tree.appendChild (edge, undoManager);
    return edge;
}

// Does nothing for an invalid edge, one already removed, or one that sits in another tree, such as
// inside a module definition.
void Graph::removeEdge (const juce::ValueTree& edge)
{
    if (edge.isValid() && edge.getParent() == tree)
        tree.removeChild (edge, undoManager);
}

// Finds the uid of the node that really carries a card's port. For a layer this depends on the
// port: notes enter at the head of its note chain, while audio leaves at the end of its audio
// chain. An empty string means no such node.
juce::String Graph::resolvePort (const juce::String& cardId, const juce::String& port)
{
    if (cardId.startsWith ("L") && cardId.substring (1).containsOnly ("0123456789"))
    {
        const auto layer = cardId.substring (1, 10).getIntValue();
        juce::String current;

        // Without a break, the last instrument with this layer number wins.
        for (const auto& node : nodesOfType (types::instrument))
            if ((int) node["i"] == layer)
                current = node[ids::uid].toString();

        if (current.isEmpty())
            return {};

        if (port == "notes")
        {
            // Up the note chain: the note filter, else the transposer, else the instrument.
            for (int step = 0; step < 4; ++step)
            {
                juce::String next;

                for (const auto& edge : edgesInto (current, "notes"))
                {
                    const auto type = findNodeByUid (edge[ids::from].toString())[ids::type].toString();

                    if (type == types::transpose || type == types::filter)
                        next = edge[ids::from].toString();
                }

                if (next.isEmpty())
                    break;

                current = next;
            }

            return current;
        }

        // Down the audio chain to where the layer's final audio leaves; sends do not count.
        for (int step = 0; step < 64; ++step)
        {
            juce::String next;

            for (const auto& edge : edgesFrom (current, "audio"))
            {
                if (edge.hasProperty (ids::amount))
                    continue;

                const auto target = findNodeByUid (edge[ids::to].toString());
                const auto type = target[ids::type].toString();

                // An effect belongs to the layer's own chain only when it has a "layer" property.
                // At any other effect the walk stops, and the node before it is the answer.
                if (type == types::utility || (type == types::fx && target.hasProperty ("layer")))
                    next = edge[ids::to].toString();
            }

            if (next.isEmpty())
                break;

            current = next;
        }

        return current;
    }

    if (cardId == "in")
    {
        const auto inputs = nodesOfType (types::input);
        return inputs.empty() ? juce::String() : inputs.front()[ids::uid].toString();
    }

    if (cardId == "out" || cardId.startsWith ("out_p"))
    {
        // "out" is destination 0, and "out_p3" gives 3 from the text after its five-character
        // prefix.
        const auto destination = cardId == "out" ? 0 : leadingNumber (cardId.substring (5));

        for (const auto& node : nodesOfType (types::output))
            if ((int) node["dest"] == destination)
                return node[ids::uid].toString();

        // An output is made on first use, so resolving an output id can change the tree. The
        // destination is set without its own undo step, since undoing the append takes the whole
        // node away.
        const auto uid = addNode (types::output, outputLegacyIdOf (destination));
        findNodeByUid (uid).setProperty ("dest", destination, nullptr);
        return uid;
    }

    const auto node = findNodeByLegacyId (cardId);
    return node.isValid() ? node[ids::uid].toString() : juce::String();
}

// Clears the wires the new one replaces before calling connect, so wiring the same pair again does
// not run into the check for an existing wire.
bool Graph::wirePorts (const juce::String& fromCard, const juce::String& fromPort, const juce::String& toCard,
                       const juce::String& toPort, juce::String* message)
{
    const auto from = resolvePort (fromCard, fromPort);
    const auto to = resolvePort (toCard, toPort);

    if (from.isEmpty() || to.isEmpty())
        return refuse (message, messages::noSuchNode), false;

    const auto source = findNodeByUid (from);

    // Notes into a layer replace its main feed and any note module feeding it; a device input goes beside them.
    if (toPort == "notes" && toCard.startsWith ("L") && source[ids::type].toString() != types::devin)
    {
        const auto layer = leadingNumber (toCard.substring (1));

        // The loop variable is a plain copy because removing a property needs a non-const handle;
        // it still refers to the node in the tree.
        for (auto node : nodesOfType (types::instrument))
            if ((int) node["i"] == layer)
                node.removeProperty ("noNotes", nullptr);

        for (const auto& edge : edgesInto (to, "notes"))
        {
            const auto feeder = findNodeByUid (edge[ids::from].toString());

            if (feeder[ids::type].toString() == types::input || isNoteModule (feeder))
                removeEdge (edge);
        }
    }

    // A layer feeds one fixed destination at a time, and any number of free nodes beside each other.
    if (fromCard.startsWith ("L") && fromPort != "notes")
    {
        const auto targetFree = isFreeNode (findNodeByUid (to));

        for (const auto& edge : edgesFrom (from, "audio"))
        {
            // Edges with an amount are sends and stay beside the main wire.
            if (edge.hasProperty (ids::amount))
                continue;

            // An old wire stays only if both its target and the new one are free nodes. A layer on
            // free node A keeps that wire when B, also free, is added, but loses it when a fixed
            // destination is chosen.
            if (! (targetFree && isFreeNode (findNodeByUid (edge[ids::to].toString()))))
                removeEdge (edge);
        }
    }

    return connect (from, fromPort, to, toPort, message).isValid();
}

void Graph::unwirePorts (const juce::String& cardA, const juce::String& cardB, const juce::String& port)
{
    // The port matters here for resolving layers: "notes" picks the head of the note chain, any
    // other name the end of the audio chain.
    const auto a = resolvePort (cardA, port);
    const auto b = resolvePort (cardB, port);

    if (a.isEmpty() || b.isEmpty())
        return;

    // Only wires from the first card to the second go; one in the other direction stays, so the
    // order of the cards matters.
    for (const auto& edge : edgesFrom (a, {}))
        if (edge[ids::to].toString() == b)
            removeEdge (edge);
}

} // namespace rack::graph

} // namespace velmora::processor
