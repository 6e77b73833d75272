#include "processor/rack/graph/RackGraph.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>
#include <utility>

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

namespace
{
const juce::Identifier freeKey { "free" };

/** The same text; at once when both share it, as a node's type and the type it was made with do. */
bool sameText (const juce::String& a, const juce::String& b)
{
    return a.getCharPointer() == b.getCharPointer() || a == b;
}

bool isNoteModuleType (const juce::String& type)
{
    return sameText (type, types::scalelock) || sameText (type, types::nfilter) || sameText (type, types::ntranspose)
           || sameText (type, types::nvelocity);
}
} // namespace

bool isNoteModule (const juce::ValueTree& node)
{
    return isNoteModuleType (node.isValid() ? node[ids::type].toString() : juce::String());
}

bool isFreeNode (const juce::ValueTree& node)
{
    if (! node.isValid())
        return false;

    const auto type = node[ids::type].toString();

    if (sameText (type, types::mix) || sameText (type, types::module) || sameText (type, types::lane)
        || sameText (type, types::ccin) || sameText (type, types::devin))
        return true;

    if (sameText (type, types::fx))
        return node.hasProperty (freeKey);

    return isNoteModuleType (type);
}

//==============================================================================
class Graph::Index final : private juce::ValueTree::Listener
{
public:
    struct Entry;

    /** An edge as a node's list keeps it, with the entry of the uid at its other end. */
    struct EdgeEnd
    {
        juce::ValueTree edge;
        Entry* other = nullptr;
        EdgeEnd* next = nullptr;
    };

    /** The ends of a node's edges in child order, linked through them (the index owns them all). */
    class EdgeList
    {
    public:
        struct Iterator
        {
            EdgeEnd* at;
            EdgeEnd& operator*() const { return *at; }
            Iterator& operator++()
            {
                at = at->next;
                return *this;
            }
            bool operator!= (const Iterator& other) const { return at != other.at; }
        };

        Iterator begin() const { return { first }; }
        Iterator end() const { return { nullptr }; }
        size_t size() const { return count; }

        void append (EdgeEnd& end)
        {
            end.next = nullptr;
            (last != nullptr ? last->next : first) = &end;
            last = &end;
            ++count;
        }

        /** Takes the end of this edge out of the list; the end taken, or null when the list has none. */
        EdgeEnd* remove (const juce::ValueTree& edge)
        {
            EdgeEnd* previous = nullptr;

            for (auto* end = first; end != nullptr; previous = end, end = end->next)
                if (end->edge == edge)
                {
                    (previous != nullptr ? previous->next : first) = end->next;

                    if (last == end)
                        last = previous;

                    --count;
                    return end;
                }

            return nullptr;
        }

    private:
        EdgeEnd* first = nullptr;
        EdgeEnd* last = nullptr;
        size_t count = 0;
    };

    /** What position gives a uid that has none. */
    static constexpr auto noPosition = std::numeric_limits<juce::int64>::min();

    /** What the index keeps for one uid: the first child with it (as a scan in child order finds it), the edges that
        leave and enter it, in child order, and its place in the order of the nodes. Entries are made for every uid
        that a child or an edge's end names, and are kept (an entry that names nothing stands for no node). */
    struct Entry
    {
        juce::ValueTree node;
        EdgeList from, into;
        juce::int64 position = noPosition;

        // Scratch for the walks along the edges: the walk that last met this entry, and the edges still to place.
        mutable juce::uint32 visit = 0;
        int waiting = 0;
    };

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
        const auto* entry = find (uid);
        return entry != nullptr ? entry->node : juce::ValueTree();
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

    /** The same, each with the node at its other end. */
    static std::vector<EdgeAndNode> onPortWithNodes (const EdgeList& list, const juce::Identifier& portKey,
                                                     const juce::String& port)
    {
        std::vector<EdgeAndNode> result;
        result.reserve (list.size());

        for (const auto& end : list)
            if (port.isEmpty() || end.edge[portKey].toString() == port)
                result.push_back ({ end.edge, end.other->node });

        return result;
    }

    const EdgeList& edgesFrom (const juce::String& uid) const { return listOf (find (uid), &Entry::from); }
    const EdgeList& edgesInto (const juce::String& uid) const { return listOf (find (uid), &Entry::into); }

    bool reaches (const juce::String& start, const juce::String& target)
    {
        if (start == target)
            return true;

        placeIfPending();

        const auto* first = find (start);
        const auto* goal = find (target);

        // A uid without an entry is at no edge's end.
        if (first == nullptr || goal == nullptr)
            return false;

        // Along an order that every edge follows, nothing after the target leads back to it.
        const auto bound = ordered ? goal->position : noPosition;

        if (ordered && (bound == noPosition || first->position == noPosition || first->position > bound))
            return false;

        const auto walk = nextWalk();
        std::vector<const Entry*> stack { first };
        first->visit = walk;

        while (! stack.empty())
        {
            const auto* entry = stack.back();
            stack.pop_back();

            for (const auto& end : entry->from)
            {
                if (end.other == goal)
                    return true;

                if ((! ordered || end.other->position <= bound) && end.other->visit != walk)
                {
                    end.other->visit = walk;
                    stack.push_back (end.other);
                }
            }
        }

        return false;
    }

private:
    juce::ValueTree watched;
    bool valid = false;

    // Every uid's entry, found through a table of open addressing (a uid's slot, or the next free one after it);
    // the entries and the edges' ends live in blocks of the index, so that it is made and freed in few allocations.
    struct Slot
    {
        juce::String uid;
        Entry* entry = nullptr;
    };

    std::deque<Entry> entries;
    std::vector<Slot> slots;
    std::deque<EdgeEnd> ends;
    std::vector<EdgeEnd*> spareEnds;

    // The first node with each legacy id, and whether a later child shares a uid or a node a legacy id, so that a
    // removal knows when another takes its place.
    std::unordered_map<juce::String, juce::ValueTree> byLegacy;
    bool legacyIndexed = false, sharedKeys = false;

    // The entries' positions are lower at every edge's start than at its end; kept while the graph holds no loop
    // and every edge names both ends.
    juce::int64 lowest = 0, highest = 0;
    bool ordered = false;

    // The order is made on the first walk that needs it (a graph only written out needs none); until then, whether
    // every edge names both ends.
    bool orderPending = false;
    mutable juce::uint32 walks = 0;

    /** The slot of the uid, or the free slot where it would go. */
    size_t slotOf (const juce::String& uid) const
    {
        // The text's hash is mixed first: uids that differ in their last digits hash close together.
        auto h = (juce::uint64) uid.hash();
        h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdULL;
        h ^= h >> 33;

        const auto mask = slots.size() - 1;
        auto k = (size_t) h & mask;

        while (slots[k].entry != nullptr && ! sameText (slots[k].uid, uid))
            k = (k + 1) & mask;

        return k;
    }

    Entry* find (const juce::String& uid) const
    {
        if (slots.empty())
            return nullptr;

        return slots[slotOf (uid)].entry;
    }

    /** The uid's entry, made when it has none. */
    Entry& entryFor (const juce::String& uid)
    {
        // At most half the slots are taken.
        if (slots.size() < 2 * (entries.size() + 1))
            growSlots (2 * (entries.size() + 1));

        auto& slot = slots[slotOf (uid)];

        if (slot.entry == nullptr)
        {
            slot.uid = uid;
            slot.entry = &entries.emplace_back();
        }

        return *slot.entry;
    }

    void growSlots (size_t atLeast)
    {
        size_t size = 16;

        while (size < atLeast)
            size *= 2;

        auto old = std::exchange (slots, std::vector<Slot> (size));

        for (auto& slot : old)
            if (slot.entry != nullptr)
                slots[slotOf (slot.uid)] = std::move (slot);
    }

    EdgeEnd& newEnd (const juce::ValueTree& edge, Entry& other)
    {
        EdgeEnd* end = nullptr;

        if (spareEnds.empty())
            end = &ends.emplace_back();
        else
        {
            end = spareEnds.back();
            spareEnds.pop_back();
        }

        end->edge = edge;
        end->other = &other;
        return *end;
    }

    void eraseEdge (EdgeList& list, const juce::ValueTree& edge)
    {
        if (auto* end = list.remove (edge))
        {
            end->edge = juce::ValueTree();
            spareEnds.push_back (end);
        }
    }

    /** A mark for a new walk that no entry holds yet. */
    juce::uint32 nextWalk() const
    {
        if (++walks == 0)
        {
            for (const auto& entry : entries)
                entry.visit = 0;

            walks = 1;
        }

        return walks;
    }

    static const EdgeList& listOf (const Entry* entry, EdgeList Entry::*list)
    {
        static const EdgeList none;
        return entry != nullptr ? entry->*list : none;
    }

    /** The entry's position; one before (or after) all others for an entry that had none. */
    juce::int64 positionOrNew (Entry& entry, bool first)
    {
        if (entry.position == noPosition)
            entry.position = first ? --lowest : highest++;

        return entry.position;
    }

    void addKeys (const juce::ValueTree& child)
    {
        if (child.hasProperty (ids::uid))
        {
            auto& entry = entryFor (child[ids::uid].toString());

            if (entry.node.isValid())
                sharedKeys = true;
            else
                entry.node = child;
        }

        if (legacyIndexed && child.hasType (ids::node))
            sharedKeys = ! byLegacy.emplace (child[ids::legacy].toString(), child).second || sharedKeys;
    }

    static bool namesBothEnds (const juce::ValueTree& edge)
    {
        return edge.hasProperty (ids::from) && edge.hasProperty (ids::to) && edge[ids::from].toString().isNotEmpty()
               && edge[ids::to].toString().isNotEmpty();
    }

    /** Puts the edge on its ends' lists; the entries of its source and target. With named, also whether the edge
        names both ends (as namesBothEnds tells), from the ends read once. */
    std::pair<Entry*, Entry*> addEdgeToLists (const juce::ValueTree& edge, bool* named = nullptr)
    {
        const auto from = edge[ids::from].toString();
        const auto to = edge[ids::to].toString();
        auto& a = entryFor (from);
        auto& b = entryFor (to);

        if (named != nullptr)
            *named = from.isNotEmpty() && to.isNotEmpty() && edge.hasProperty (ids::from) && edge.hasProperty (ids::to);

        if (edge.hasProperty (ids::from))
            a.from.append (newEnd (edge, b));

        if (edge.hasProperty (ids::to))
            b.into.append (newEnd (edge, a));

        return { &a, &b };
    }

    void rebuild()
    {
        entries.clear();
        slots.clear();
        ends.clear();
        spareEnds.clear();
        byLegacy.clear();
        legacyIndexed = false;
        lowest = highest = 0;
        sharedKeys = false;
        ordered = false;
        bool allNamed = true;

        growSlots (2 * (size_t) watched.getNumChildren());

        for (const auto& child : watched)
        {
            addKeys (child);

            if (child.hasType (ids::edge))
            {
                bool named = false;
                addEdgeToLists (child, &named);
                allNamed = allNamed && named;
            }
        }

        valid = true;
        orderPending = allNamed;
    }

    /** Places the entries in order when the index was made again since the last walk that needed it. */
    void placeIfPending()
    {
        if (orderPending)
        {
            orderPending = false;
            ordered = orderAll();
        }
    }

    /** Positions for every entry at an edge's end in an order of the edges (Kahn's); false when the edges hold a
        loop. The others keep none: an edge to or from them later places them before or after all others. */
    bool orderAll()
    {
        const auto joined = [] (const Entry& entry) { return entry.from.size() > 0 || entry.into.size() > 0; };
        size_t toPlace = 0;

        for (auto& entry : entries)
        {
            entry.waiting = 0;
            entry.position = noPosition;
            toPlace += joined (entry) ? 1 : 0;
        }

        for (auto& entry : entries)
            for (const auto& end : entry.from)
                ++end.other->waiting;

        std::vector<Entry*> ready;

        for (auto& entry : entries)
            if (joined (entry) && entry.waiting == 0)
                ready.push_back (&entry);

        size_t placed = 0;

        while (! ready.empty())
        {
            auto* entry = ready.back();
            ready.pop_back();
            entry->position = highest++;
            ++placed;

            for (const auto& end : entry->from)
                if (--end.other->waiting == 0)
                    ready.push_back (end.other);
        }

        return placed == toPlace;
    }

    /** Keeps the order after an edge from a to b was added (Pearce and Kelly's reordering of the part between
        them); false when the edge closed a loop. */
    bool reorderFor (Entry& a, Entry& b)
    {
        const auto upper = positionOrNew (a, true), lower = positionOrNew (b, false);

        if (upper < lower)
            return true;

        // What b leads to up to a's position, and what leads to a down to b's.
        std::vector<Entry*> ahead, behind;
        const auto walk = nextWalk();

        const auto gather = [&] (Entry& first, bool forward, std::vector<Entry*>& found)
        {
            std::vector<Entry*> stack { &first };
            first.visit = walk;

            while (! stack.empty())
            {
                auto* entry = stack.back();
                stack.pop_back();
                found.push_back (entry);

                for (const auto& end : forward ? entry->from : entry->into)
                {
                    const auto position = end.other->position;

                    if (forward && end.other == &a)
                        return false;

                    if ((forward ? position <= upper : position >= lower) && end.other->visit != walk)
                    {
                        end.other->visit = walk;
                        stack.push_back (end.other);
                    }
                }
            }

            return true;
        };

        if (! gather (b, true, ahead))
            return false;

        gather (a, false, behind);

        const auto byPosition = [] (const Entry* x, const Entry* y) { return x->position < y->position; };
        std::sort (ahead.begin(), ahead.end(), byPosition);
        std::sort (behind.begin(), behind.end(), byPosition);

        std::vector<juce::int64> places;
        places.reserve (ahead.size() + behind.size());

        for (const auto* part : { &behind, &ahead })
            for (const auto* entry : *part)
                places.push_back (entry->position);

        std::sort (places.begin(), places.end());
        size_t k = 0;

        for (const auto* part : { &behind, &ahead })
            for (auto* entry : *part)
                entry->position = places[k++];

        return true;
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

        const auto [a, b] = addEdgeToLists (child);

        // Once out of order, the positions are no longer read until the index is made again; an order still to be
        // made takes the edge in when it is.
        if (orderPending)
            orderPending = namesBothEnds (child);
        else if (ordered)
            ordered = namesBothEnds (child) && reorderFor (*a, *b);
    }

    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int) override
    {
        if (! valid || parent != watched)
            return;

        if (auto* entry = find (child[ids::uid].toString()); entry != nullptr && entry->node == child)
        {
            if (sharedKeys)
            {
                valid = false;
                return;
            }

            entry->node = juce::ValueTree();
        }

        if (const auto it = byLegacy.find (child[ids::legacy].toString()); it != byLegacy.end() && it->second == child)
        {
            if (sharedKeys)
            {
                valid = false;
                return;
            }

            byLegacy.erase (it);
        }

        // An edge gone leaves the order as it was: it still fits the edges that remain.
        if (child.hasType (ids::edge))
        {
            if (child.hasProperty (ids::from))
                eraseEdge (entryFor (child[ids::from].toString()).from, child);

            if (child.hasProperty (ids::to))
                eraseEdge (entryFor (child[ids::to].toString()).into, child);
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

std::vector<Graph::EdgeAndNode> Graph::edgesIntoFromNodes (const juce::String& uid, const juce::String& port) const
{
    return Index::onPortWithNodes (currentIndex().edgesInto (uid), ids::toPort, port);
}

std::vector<Graph::EdgeAndNode> Graph::edgesFromToNodes (const juce::String& uid, const juce::String& port) const
{
    return Index::onPortWithNodes (currentIndex().edgesFrom (uid), ids::fromPort, port);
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
