/*
 * Copies, pastes and duplicates rack cards by way of a RackClipboard, which holds node copies,
 * their positions and the wires that touch them. Nodes are found by index in the clipboard, so its
 * positions run parallel to its nodes and its wires name their ends by index, with the old uid
 * beside it for ends outside the copy. Pasting gives each node a new uid and card id, then points
 * monitors and wires at the new cards. Copying reads the graph as it stands, while pasting and
 * duplicating run inside history.apply().
 */
#include "processor/rack/layers/RackCommands.h"

#include "processor/platform/PluginGuard.h"

#include "processor/rack/graph/ModuleDefinitions.h"

#include <map>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
// Positions with an x at or below this value are not written to the layout when cards are
// duplicated.
constexpr float noPosition = -100000.0f;

// True for "M" followed by digits alone: "M3" passes, "M" and "M3a" do not.
bool isMonitorCardId (const juce::String& id)
{
    return id.length() > 1 && id.startsWithChar ('M') && id.substring (1).containsOnly ("0123456789");
}

/** Puts the effect's live state on its copied node; one that faulted leaves the node's own. */
void copyLiveState (juce::ValueTree& node, juce::AudioProcessor& plugin)
{
    juce::MemoryBlock block;

    // The state is read into a block first, so a failed read leaves the property untouched.
    if (pluginguard::getState (plugin, block))
        node.setProperty ("state", block.toBase64Encoding(), nullptr);
}
} // namespace

// Replaces whatever records the card has with one new record. The tree is passed by value but
// shares its data with the caller's, so the change reaches the real layout.
void setCardLayoutPosition (juce::ValueTree layout, const juce::String& cardId, juce::Point<float> position)
{
    // Counting down keeps the indexes still to be visited valid when a child is removed.
    for (int i = layout.getNumChildren(); --i >= 0;)
        if (layout.getChild (i)[graph::ids::id].toString() == cardId)
            layout.removeChild (i, nullptr);

    juce::ValueTree record (graph::ids::node);
    record.setProperty (graph::ids::id, cardId, nullptr);
    record.setProperty ("x", (double) position.x, nullptr);
    record.setProperty ("y", (double) position.y, nullptr);
    layout.appendChild (record, nullptr);
}

// Collects the cards in the order given and leaves out ids that cannot be copied, so the clipboard
// can hold fewer nodes than there were ids. The wires come last, since they need the index of
// every copied node.
RackClipboard RackCommands::copyCardsFromGraph (const graph::Graph& graph, const juce::StringArray& cardIds,
                                                const CardPositions& positions) const
{
    RackClipboard clip;
    std::map<juce::String, int> copied; // uid -> index

    for (const auto& cardId : cardIds)
    {
        juce::ValueTree node;

        // A dot marks a path into a module, so "G4" is looked up here and "G4.2" is left out.
        if (cardId.startsWithChar ('G') && ! cardId.containsChar ('.'))
        {
            node = graph.findNodeByLegacyId (cardId);

            if (! node.isValid() || ! graph::isFreeNode (node)
                || node[graph::ids::type].toString() == graph::types::devin)
                continue;
        }
        else if (isMonitorCardId (cardId))
        {
            // A monitor's node stores the bare number, so card "M3" is matched against "3".
            for (const auto& m : graph.nodesOfType (graph::types::monitor))
                if (m[graph::ids::id].toString() == cardId.substring (1))
                    node = m;
        }

        if (! node.isValid())
            continue;

        const auto uid = node[graph::ids::uid].toString();

        // A card listed twice is copied once. A second copy would also take over the index that
        // the wires use.
        if (copied.count (uid) != 0)
            continue;

        auto copy = node.createCopy();

        if (copy[graph::ids::type].toString() == graph::types::fx)
        {
            // The effects are looked up by card id. Without a loaded plug-in the copy keeps the
            // state already stored in the node.
            const auto& effects = routing.getModuleEffects();

            if (const auto it = effects.find (cardId); it != effects.end() && it->second.plugin != nullptr)
                copyLiveState (copy, *it->second.plugin);
        }

        // The index is taken before the push, so it is the place the node is about to get.
        copied[uid] = (int) clip.nodes.size();
        clip.nodes.push_back (copy);
        const auto p = positions.find (cardId);
        clip.positions.push_back (p != positions.end() ? p->second : juce::Point<float>());
    }

    for (const auto& edge : graph.edges())
    {
        const auto from = copied.find (edge[graph::ids::from].toString());
        const auto to = copied.find (edge[graph::ids::to].toString());

        // One copied end is enough to keep a wire, because duplicating can join the other end to
        // the card outside.
        if (from == copied.end() && to == copied.end())
            continue;

        RackClipboard::Edge e;
        // An index of -1 marks an end outside the copy; the uid stored below still tells which
        // card it was.
        e.fromIndex = from != copied.end() ? from->second : -1;
        e.toIndex = to != copied.end() ? to->second : -1;
        e.fromUid = edge[graph::ids::from].toString();
        e.fromPort = edge[graph::ids::fromPort].toString();
        e.toUid = edge[graph::ids::to].toString();
        e.toPort = edge[graph::ids::toPort].toString();

        // Without the property the level stays void, and the paste then sets none.
        if (edge.hasProperty ("level"))
            e.level = edge["level"];

        clip.edges.push_back (e);
    }

    return clip;
}

// Works in three passes: nodes first, then what monitors watch, then wires. The later passes need
// the new ids of all pasted nodes, whatever their order in the clipboard. With duplicate set,
// links to cards outside the copy are kept; otherwise they are dropped. Returns the new card ids.
juce::StringArray RackCommands::pasteCardsIntoGraph (graph::Graph& graph, const RackClipboard& clipboard,
                                                     juce::Point<float> offset, bool duplicate) const
{
    auto layout = graph.tree.getChildWithName (graph::ids::layout);

    if (! layout.isValid())
    {
        layout = juce::ValueTree (graph::ids::layout);
        graph.tree.appendChild (layout, graph.undoManager);
    }

    const auto defs = graph.tree.getChildWithName (graph::ids::defs);
    // Starts above both the document's counter and the monitors present: with a counter of 2 and
    // monitors 2 and 5, it moves to 3 and then to 6.
    auto nextMonitor = std::max (1, doc.nextMonitorId);

    for (const auto& m : graph.nodesOfType (graph::types::monitor))
        if ((int) m[graph::ids::id] >= nextMonitor)
            nextMonitor = (int) m[graph::ids::id] + 1;

    juce::StringArray result;
    // Keeps an empty entry for each node that is skipped, so clipboard indexes stay valid and
    // wires to that node are dropped.
    std::vector<juce::String> newUids (clipboard.nodes.size());
    std::vector<juce::String> newCards (clipboard.nodes.size());
    std::map<juce::String, juce::String> cardMap; // old card id -> new

    const auto copyProperties = [] (const juce::ValueTree& from, juce::ValueTree& to)
    {
        for (int i = 0; i < from.getNumProperties(); ++i)
        {
            const auto name = from.getPropertyName (i);

            // These three identify the new node or were given to addNode(); copying the old uid
            // would leave two nodes with the same one.
            if (name != graph::ids::uid && name != graph::ids::type && name != graph::ids::legacy)
                to.setProperty (name, from[name], nullptr);
        }
    };

    for (size_t i = 0; i < clipboard.nodes.size(); ++i)
    {
        const auto& source = clipboard.nodes[i];
        const auto type = source[graph::ids::type].toString();

        // The clipboard holds only a reference to the module's definition, so a module can be
        // pasted only where that definition exists.
        if (type == graph::types::module
            && ! (defs.isValid() && defs.getChildWithProperty (graph::ids::id, source[graph::ids::defRef]).isValid()))
            continue;

        juce::String cardId;

        if (type == graph::types::monitor)
        {
            const auto n = nextMonitor++;
            newUids[i] = graph.addNode (type, {});
            auto node = graph.findNodeByUid (newUids[i]);
            copyProperties (source, node);
            // Must follow copyProperties(), which has just brought in the number of the copied
            // monitor.
            node.setProperty (graph::ids::id, n, nullptr);
            cardId = "M" + juce::String (n);
        }
        else
        {
            cardId = graph.nextNodeId();
            newUids[i] = graph.addNode (type, cardId);
            auto node = graph.findNodeByUid (newUids[i]);
            copyProperties (source, node);

            // A tree can have only one parent, so each child is copied; the clipboard keeps its
            // own and can be pasted again.
            for (const auto& child : source)
                node.appendChild (child.createCopy(), nullptr);

            if (const auto old = source[graph::ids::legacy].toString(); old.isNotEmpty())
                cardMap[old] = cardId;
        }

        newCards[i] = cardId;
        // Positions are added to the offset: a card copied at (40, 10) and pasted with offset
        // (100, 50) lands at (140, 60).
        const auto at = i < clipboard.positions.size() ? clipboard.positions[i] : juce::Point<float>();
        setCardLayoutPosition (layout, cardId, offset + at);
        result.add (cardId);
    }

    // Monitors watch the pasted card they watched; pasted away from it, they watch nothing.
    for (size_t i = 0; i < clipboard.nodes.size(); ++i)
    {
        if (newUids[i].isEmpty() || clipboard.nodes[i][graph::ids::type].toString() != graph::types::monitor)
            continue;

        auto monitor = graph.findNodeByUid (newUids[i]);
        const auto watched = monitor[graph::ids::from].toString();

        // A duplicate whose watched card was not copied along falls through both branches and goes
        // on watching the original.
        if (const auto it = cardMap.find (watched); it != cardMap.end())
        {
            monitor.setProperty (graph::ids::from, it->second, nullptr);
        }
        else if (! duplicate && watched.isNotEmpty())
        {
            monitor.setProperty (graph::ids::from, juce::String(), nullptr);
            monitor.setProperty ("port", -1, nullptr);
        }
    }

    for (const auto& e : clipboard.edges)
    {
        // Gives the uid for one end of a wire. An outside end resolves to its old uid when
        // duplicating and to nothing when pasting, which drops the wire.
        const auto endOf = [&] (int index, const juce::String& uid)
        {
            if (index >= 0)
                return (size_t) index < newUids.size() ? newUids[(size_t) index] : juce::String();

            return duplicate ? uid : juce::String();
        };

        const auto from = endOf (e.fromIndex, e.fromUid);
        const auto to = endOf (e.toIndex, e.toUid);

        if (from.isEmpty() || to.isEmpty() || ! graph.findNodeByUid (from).isValid()
            || ! graph.findNodeByUid (to).isValid())
            continue;

        // A duplicated card feeds the same mixer or output with its sound, but takes over no outside card's notes,
        // expression or control.
        if (e.fromIndex >= 0 && e.toIndex < 0)
        {
            // Only wires that leave the copy are tested; those coming in from outside cards keep
            // every kind of signal.
            const auto kind = graph::portSignalKind (e.fromPort);

            if (kind != graph::PortKind::audio && kind != graph::PortKind::midi)
                continue;
        }

        auto edge = graph.connect (from, e.fromPort, to, e.toPort);

        // The level can be set only once the wire exists, and connect() can return an invalid
        // edge.
        if (edge.isValid() && ! e.level.isVoid())
            edge.setProperty ("level", e.level, nullptr);
    }

    return result;
}

RackClipboard RackCommands::copyRackCards (const juce::StringArray& cardIds, const CardPositions& positions)
{
    // The history is refreshed before the tree is read. The view has no undo manager, as it serves
    // for reading alone.
    history.refresh();
    graph::Graph view (nullptr);
    view.tree = tree;
    return copyCardsFromGraph (view, cardIds, positions);
}

juce::StringArray RackCommands::pasteRackCards (const RackClipboard& clipboard, juce::Point<float> offset,
                                                juce::String& message)
{
    if (clipboard.nodes.empty())
    {
        message = "nothing copied";
        return {};
    }

    juce::StringArray result;
    const auto ok = history.apply (
        [&] (graph::Graph& g, juce::String& m)
        {
            result = pasteCardsIntoGraph (g, clipboard, offset, false);

            if (result.isEmpty())
                return m = "nothing to paste", false;

            return true;
        },
        message);

    // The lambda may have filled the result before the edit failed, so its ids are handed out only
    // on success.
    return ok ? result : juce::StringArray();
}

juce::StringArray RackCommands::duplicateRackCards (const juce::StringArray& cardIds, const CardPositions& positions,
                                                    juce::Point<float> offset, juce::String& message)
{
    juce::StringArray result;
    const auto ok = history.apply (
        [&] (graph::Graph& g, juce::String& m)
        {
            // Copies from the graph being edited, so the copy and the paste work on the same tree
            // within one edit.
            const auto clip = copyCardsFromGraph (g, cardIds, positions);

            if (clip.nodes.empty())
                return m = "nothing to duplicate", false;

            result = pasteCardsIntoGraph (g, clip, offset, true);

            if (result.isEmpty())
                return false;

            auto layout = g.tree.getChildWithName (graph::ids::layout);

            // The original cards get layout records too, at the positions passed in, unless they
            // have none or lie at the noPosition limit.
            for (const auto& id : cardIds)
                if (const auto p = positions.find (id); p != positions.end() && p->second.x > noPosition)
                    setCardLayoutPosition (layout, id, p->second);

            return true;
        },
        message);

    return ok ? result : juce::StringArray();
}

} // namespace rack

} // namespace velmora::processor
