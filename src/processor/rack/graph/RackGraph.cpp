#include "processor/rack/graph/RackGraph.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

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

//==============================================================================
class Graph::Index final : private juce::ValueTree::Listener
{
public:
    /** An edge as a node's list keeps it, with the uid at its other end. */
    struct EdgeEnd
    {
        juce::ValueTree edge;
        juce::String other;
    };

    using EdgeList = std::vector<EdgeEnd>;

    Index() = default;

    ~Index() override { watched.removeListener (this); }

    /** Up to date for this tree: made again when it is another tree or a change could not be followed. */
    void follow (const juce::ValueTree& graphTree)
    {
        if (watched != graphTree)
        {
            watched.removeListener (this);
            watched = graphTree;
            watched.addListener (this);
            valid = false;
        }

        if (! valid)
            rebuild();
    }

    juce::ValueTree nodeByUid (const juce::String& uid) const
    {
        const auto it = byUid.find (uid);
        return it != byUid.end() ? it->second : juce::ValueTree();
    }

    juce::ValueTree nodeByLegacyId (const juce::String& legacyId)
    {
        // Legacy ids are looked up far less than uids: their map is made on the first such lookup.
        if (! legacyIndexed)
        {
            legacyIndexed = true;

            for (const auto& child : watched)
                if (child.hasType (ids::node))
                    sharedKeys = ! byLegacy.emplace (child[ids::legacy].toString(), child).second || sharedKeys;
        }

        const auto it = byLegacy.find (legacyId);
        return it != byLegacy.end() ? it->second : juce::ValueTree();
    }

    /** The edges of a list on a port (any port when it is empty). */
    static std::vector<juce::ValueTree> onPort (const EdgeList& list, const juce::Identifier& portKey,
                                                const juce::String& port)
    {
        std::vector<juce::ValueTree> result;
        result.reserve (list.size());

        for (const auto& end : list)
            if (port.isEmpty() || end.edge[portKey].toString() == port)
                result.push_back (end.edge);

        return result;
    }

    const EdgeList& edgesFrom (const juce::String& uid) const { return listOf (from, uid); }
    const EdgeList& edgesInto (const juce::String& uid) const { return listOf (into, uid); }

    bool reaches (const juce::String& start, const juce::String& target) const
    {
        if (start == target)
            return true;

        // Along an order that every edge follows, nothing after the target leads back to it.
        const auto bound = ordered ? positionOf (target) : noPosition;

        if (ordered && (bound == noPosition || positionOf (start) == noPosition || positionOf (start) > bound))
            return false;

        std::vector<juce::String> stack { start };
        std::unordered_set<juce::String> visited { start };

        while (! stack.empty())
        {
            const auto id = stack.back();
            stack.pop_back();

            for (const auto& end : edgesFrom (id))
            {
                if (end.other == target)
                    return true;

                if ((! ordered || positionOf (end.other) <= bound) && visited.insert (end.other).second)
                    stack.push_back (end.other);
            }
        }

        return false;
    }

private:
    juce::ValueTree watched;
    bool valid = false;

    // The first child with each uid, the first node with each legacy id (as a scan in child order finds them), and
    // whether a later one shares a key, so that a removal knows when another takes its place.
    std::unordered_map<juce::String, juce::ValueTree> byUid, byLegacy;
    bool legacyIndexed = false, sharedKeys = false;

    // The edges that leave and enter each uid, in child order.
    std::unordered_map<juce::String, EdgeList> from, into;

    // A position for each uid that edges join, lower at every edge's start than at its end; kept while the graph
    // holds no loop and every edge names both ends.
    std::unordered_map<juce::String, juce::int64> positions;
    juce::int64 lowest = 0, highest = 0;
    bool ordered = false;

    static const EdgeList& listOf (const std::unordered_map<juce::String, EdgeList>& map, const juce::String& uid)
    {
        static const EdgeList none;
        const auto it = map.find (uid);
        return it != map.end() ? it->second : none;
    }

    /** What positionOf gives for a uid that has none. */
    static constexpr auto noPosition = std::numeric_limits<juce::int64>::min();

    juce::int64 positionOf (const juce::String& uid) const
    {
        const auto it = positions.find (uid);
        return it != positions.end() ? it->second : noPosition;
    }

    /** The uid's position; one before (or after) all others for a uid that had none. */
    juce::int64 positionOrNew (const juce::String& uid, bool first)
    {
        if (const auto it = positions.find (uid); it != positions.end())
            return it->second;

        const auto position = first ? --lowest : highest++;
        positions.emplace (uid, position);
        return position;
    }

    void addKeys (const juce::ValueTree& child)
    {
        if (child.hasProperty (ids::uid))
            sharedKeys = ! byUid.emplace (child[ids::uid].toString(), child).second || sharedKeys;

        if (legacyIndexed && child.hasType (ids::node))
            sharedKeys = ! byLegacy.emplace (child[ids::legacy].toString(), child).second || sharedKeys;
    }

    static bool namesBothEnds (const juce::ValueTree& edge)
    {
        return edge.hasProperty (ids::from) && edge.hasProperty (ids::to) && edge[ids::from].toString().isNotEmpty()
               && edge[ids::to].toString().isNotEmpty();
    }

    void addEdgeToLists (const juce::ValueTree& edge)
    {
        const auto a = edge[ids::from].toString(), b = edge[ids::to].toString();

        if (edge.hasProperty (ids::from))
            from[a].push_back ({ edge, b });

        if (edge.hasProperty (ids::to))
            into[b].push_back ({ edge, a });
    }

    void rebuild()
    {
        byUid.clear();
        byLegacy.clear();
        legacyIndexed = false;
        from.clear();
        into.clear();
        positions.clear();
        lowest = highest = 0;
        sharedKeys = false;
        ordered = true;

        const auto children = (size_t) watched.getNumChildren();
        byUid.reserve (children);
        from.reserve (children);
        into.reserve (children);

        for (const auto& child : watched)
        {
            addKeys (child);

            if (child.hasType (ids::edge))
            {
                addEdgeToLists (child);
                ordered = ordered && namesBothEnds (child);
            }
        }

        valid = true;

        if (ordered)
            ordered = orderAll();
    }

    /** Positions for every uid in an order of the edges (Kahn's); false when the edges hold a loop. */
    bool orderAll()
    {
        std::unordered_map<juce::String, int> waiting;

        for (const auto& [uid, list] : from)
        {
            waiting.emplace (uid, 0);

            for (const auto& end : list)
                ++waiting[end.other];
        }

        std::vector<juce::String> ready;

        for (const auto& [uid, count] : waiting)
            if (count == 0)
                ready.push_back (uid);

        size_t placed = 0;

        while (! ready.empty())
        {
            const auto uid = ready.back();
            ready.pop_back();
            positions[uid] = highest++;
            ++placed;

            for (const auto& end : edgesFrom (uid))
                if (--waiting[end.other] == 0)
                    ready.push_back (end.other);
        }

        if (placed != waiting.size())
        {
            positions.clear();
            return false;
        }

        return true;
    }

    /** Keeps the order after an edge from a to b was added (Pearce and Kelly's reordering of the part between
        them); false when the edge closed a loop. */
    bool reorderFor (const juce::String& a, const juce::String& b)
    {
        const auto upper = positionOrNew (a, true), lower = positionOrNew (b, false);

        if (upper < lower)
            return true;

        // What b leads to up to a's position, and what leads to a down to b's.
        std::vector<juce::String> ahead, behind;
        std::unordered_set<juce::String> seen;

        const auto gather = [&] (const juce::String& first, bool forward, std::vector<juce::String>& found)
        {
            std::vector<juce::String> stack { first };
            seen.insert (first);

            while (! stack.empty())
            {
                const auto uid = stack.back();
                stack.pop_back();
                found.push_back (uid);

                for (const auto& end : forward ? edgesFrom (uid) : edgesInto (uid))
                {
                    const auto position = positionOf (end.other);

                    if (forward && end.other == a)
                        return false;

                    if ((forward ? position <= upper : position >= lower) && seen.insert (end.other).second)
                        stack.push_back (end.other);
                }
            }

            return true;
        };

        if (! gather (b, true, ahead))
            return false;

        gather (a, false, behind);

        const auto byPosition = [this] (const juce::String& x, const juce::String& y)
        { return positionOf (x) < positionOf (y); };
        std::sort (ahead.begin(), ahead.end(), byPosition);
        std::sort (behind.begin(), behind.end(), byPosition);

        std::vector<juce::int64> slots;
        slots.reserve (ahead.size() + behind.size());

        for (const auto* part : { &behind, &ahead })
            for (const auto& uid : *part)
                slots.push_back (positionOf (uid));

        std::sort (slots.begin(), slots.end());
        size_t k = 0;

        for (const auto* part : { &behind, &ahead })
            for (const auto& uid : *part)
                positions[uid] = slots[k++];

        return true;
    }

    static void eraseEdge (EdgeList& list, const juce::ValueTree& edge)
    {
        const auto it = std::find_if (list.begin(), list.end(), [&] (const EdgeEnd& end) { return end.edge == edge; });

        if (it != list.end())
            list.erase (it);
    }

    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override
    {
        if (! valid || parent != watched)
            return;

        // Only an appended child keeps the lists in child order.
        if (parent.getChild (parent.getNumChildren() - 1) != child)
        {
            valid = false;
            return;
        }

        addKeys (child);

        if (! child.hasType (ids::edge))
            return;

        addEdgeToLists (child);

        if (ordered)
            ordered = namesBothEnds (child) && reorderFor (child[ids::from].toString(), child[ids::to].toString());

        if (! ordered)
            positions.clear();
    }

    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int) override
    {
        if (! valid || parent != watched)
            return;

        for (auto* map : { &byUid, &byLegacy })
        {
            const auto key = map == &byUid ? child[ids::uid].toString() : child[ids::legacy].toString();

            if (const auto it = map->find (key); it != map->end() && it->second == child)
            {
                if (sharedKeys)
                {
                    valid = false;
                    return;
                }

                map->erase (it);
            }
        }

        // An edge gone leaves the order as it was: it still fits the edges that remain.
        if (child.hasType (ids::edge))
        {
            if (child.hasProperty (ids::from))
                eraseEdge (from[child[ids::from].toString()], child);

            if (child.hasProperty (ids::to))
                eraseEdge (into[child[ids::to].toString()], child);
        }
    }

    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override
    {
        if (valid && changed.getParent() == watched
            && (property == ids::uid || property == ids::legacy || property == ids::type || property == ids::from
                || property == ids::to))
            valid = false;
    }

    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override
    {
        if (parent == watched)
            valid = false;
    }

    void valueTreeRedirected (juce::ValueTree&) override { valid = false; }

    JUCE_DECLARE_NON_COPYABLE (Index)
};

//==============================================================================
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

Graph::Graph (const Graph& other)
    : tree (other.tree)
    , undoManager (other.undoManager)
{
}

Graph::Graph (Graph&& other) noexcept
    : tree (std::move (other.tree))
    , undoManager (other.undoManager)
    , index (std::move (other.index))
{
}

Graph& Graph::operator= (const Graph& other)
{
    tree = other.tree;
    undoManager = other.undoManager;
    return *this;
}

Graph& Graph::operator= (Graph&& other) noexcept
{
    tree = std::move (other.tree);
    undoManager = other.undoManager;
    index = std::move (other.index);
    return *this;
}

Graph::~Graph() = default;

Graph::Index& Graph::currentIndex() const
{
    if (index == nullptr)
        index = std::make_unique<Index>();

    index->follow (tree);
    return *index;
}

juce::ValueTree Graph::findNodeByUid (const juce::String& uid) const { return currentIndex().nodeByUid (uid); }

juce::ValueTree Graph::findNodeByLegacyId (const juce::String& legacyId) const
{
    return currentIndex().nodeByLegacyId (legacyId);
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

std::vector<juce::ValueTree> Graph::edgesInto (const juce::String& uid, const juce::String& port) const
{
    return Index::onPort (currentIndex().edgesInto (uid), ids::toPort, port);
}

std::vector<juce::ValueTree> Graph::edgesFrom (const juce::String& uid, const juce::String& port) const
{
    return Index::onPort (currentIndex().edgesFrom (uid), ids::fromPort, port);
}

bool Graph::hasWire (const juce::String& fromUid, const juce::String& fromPort, const juce::String& toUid,
                     const juce::String& toPort) const
{
    // Looked for among the fewer of the source's outgoing and the target's incoming edges.
    const auto& idx = currentIndex();
    const auto& leaving = idx.edgesFrom (fromUid);
    const auto& entering = idx.edgesInto (toUid);
    const auto& fewer = toUid.isNotEmpty() && entering.size() < leaving.size() ? entering : leaving;

    for (const auto& end : fewer)
    {
        const auto& edge = end.edge;

        if (edge[ids::from].toString() == fromUid && edge.hasProperty (ids::from)
            && (fromPort.isEmpty() || edge[ids::fromPort].toString() == fromPort) && edge[ids::to].toString() == toUid
            && edge[ids::toPort].toString() == toPort)
            return true;
    }

    return false;
}

bool Graph::reaches (const juce::String& start, const juce::String& target) const
{
    return currentIndex().reaches (start, target);
}

} // namespace rack::graph

} // namespace velmora::processor
