/*
 * Writes a rack graph out as an XML element in which the wiring between fixed cards becomes
 * attributes and element order, while free nodes and the wires touching them go under a Graph
 * element. The Writer first gathers the nodes by type in one pass, and the lists it hands out are
 * empty until that has run. graphToRackXml then emits bus effects, monitors, manual outputs, zone
 * cards, layout, the Graph element and finally the layers. What a layer plays, hears and feeds is
 * found by walking edges upstream and downstream from its instrument node. Elements collect in
 * ChildElements in that order and join the root at the end.
 */
#include "processor/rack/graph/RackConversions.h"

#include "processor/rack/graph/ModuleDefinitions.h"

#include <algorithm>
#include <map>
#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{
namespace
{
// Marks "leads to no output" in audioDestinationOf, apart from the number of a real destination.
constexpr int noDestination = -1000;
// Passed to isBusEffectOf and followBusChain to accept an effect of whatever bus, as long as it
// has a bus.
constexpr int anyBus = -999;

/** The elements' tags: an element made with an Identifier takes its name as it is, without a look-up of the
    name. */
namespace tags
{
const juce::Identifier busFx { "BusFx" }, monitor { "Monitor" }, outNode { "OutNode" }, zoneCard { "ZoneCard" },
    graph { "Graph" }, node { "Node" }, edge { "Edge" }, layer { "Layer" }, fx { "Fx" };
} // namespace tags

/** The names a copy leaves out, as the Identifiers they are: a property's name is the same Identifier, found
    without comparing text. */
using Names = std::initializer_list<const juce::Identifier*>;

// These three lose their leading underscore when written, so "_type" comes out as the attribute
// "type". The graph's own uid, type and legacy are different Identifiers, and a caller that wants
// them left out has to list them in its exclusions.
const juce::Identifier storedUid { "_uid" }, storedType { "_type" }, storedLegacy { "_legacy" };

// Values are written as text. A property whose name is not a valid XML name is skipped without
// notice.
void copyPropertiesToAttributes (const juce::ValueTree& node, juce::XmlElement& e, Names excluded)
{
    for (int i = 0; i < node.getNumProperties(); ++i)
    {
        const auto property = node.getPropertyName (i);

        if (std::any_of (excluded.begin(), excluded.end(), [&] (const juce::Identifier* n) { return *n == property; }))
            continue;

        const auto& name = property.toString();

        // The attribute takes the property's own name where it keeps it, without a look-up of the name.
        if (property == storedUid || property == storedType || property == storedLegacy)
            e.setAttribute (name.substring (1), node[property].toString());
        else if (juce::XmlElement::isValidXmlName (name))
            e.setAttribute (property, node[property].toString());
    }
}

// The release hands ownership to the parent element, which deletes its children. A child that
// yields no XML is passed over.
void appendChildTrees (const juce::ValueTree& node, juce::XmlElement& e)
{
    for (const auto& child : node)
        if (auto xml = child.createXml())
            e.addChildElement (xml.release());
}

/** Child elements gathered in order and put under their parent at once: the framework appends a child by walking
    the children before it, which makes an element of many children quadratic to build. */
class ChildElements
{
public:
    // The returned pointer stays good while more elements are added, since growth of the vector
    // moves the owning pointers and not the elements. It also outlives moveInto, after which the
    // parent owns the element.
    juce::XmlElement* add (std::unique_ptr<juce::XmlElement> e)
    {
        items.push_back (std::move (e));
        return items.back().get();
    }

    void reserve (size_t more) { items.reserve (items.size() + more); }

    juce::XmlElement* create (const juce::Identifier& tag) { return add (std::make_unique<juce::XmlElement> (tag)); }

    void addTrees (const juce::ValueTree& node)
    {
        for (const auto& child : node)
            if (auto xml = child.createXml())
                add (std::move (xml));
    }

    /** Puts the elements ahead of the parent's children, in the order they were added. */
    void moveInto (juce::XmlElement& parent)
    {
        // Prepending costs the same however many children there are, but it reverses order, so the
        // walk runs backwards: for A, B, C it prepends C, then B, then A, and the parent reads A,
        // B, C.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            parent.prependChildElement (it->release());

        // The pointers were released in the loop and are null by now; clearing leaves the
        // collector ready for reuse.
        items.clear();
    }

private:
    std::vector<std::unique_ptr<juce::XmlElement>> items;
};

// Holds the graph by reference, so the graph must outlive it and stay unchanged while it is used:
// the gathered lists are a snapshot and do not follow later edits.
struct Writer
{
    const Graph& g;

    // The graph's nodes, all, by type and the free ones, in child order: gathered in one pass. The nodes of one type
    // mostly share its text: a type is found by the text's address among the first types, else by the text. Whether
    // a node is free follows from its type alone, but for an effect.
    struct TypeList
    {
        juce::String type;
        std::vector<juce::ValueTree> nodes;
        bool free = false;
    };

    std::vector<juce::ValueTree> allNodes, freeNodes;
    std::vector<TypeList> nodesByType;
    // Maps a type to its position in nodesByType. A position survives growth of that vector, where
    // a pointer to an entry would not.
    std::map<juce::String, size_t> typeIndex;

    // Null when the type has not been met. The pointer is good until the next new type is appended
    // to nodesByType.
    TypeList* listOfType (const juce::String& t)
    {
        // Equal addresses prove equal text, but different addresses prove nothing, because two
        // strings may hold the same text apart. A miss here therefore still goes to the map.
        for (size_t k = 0; k < std::min<size_t> (nodesByType.size(), 16); ++k)
            if (nodesByType[k].type.getCharPointer() == t.getCharPointer())
                return &nodesByType[k];

        const auto it = typeIndex.find (t);
        return it != typeIndex.end() ? &nodesByType[it->second] : nullptr;
    }

    void gatherNodes()
    {
        allNodes.reserve ((size_t) g.tree.getNumChildren());

        for (const auto& child : g.tree)
            if (child.hasType (ids::node))
            {
                allNodes.push_back (child);
                const auto t = child[ids::type].toString();
                auto* list = listOfType (t);

                if (list == nullptr)
                {
                    // The size is read before the append, so it is the position the new entry is
                    // about to take: the first type gets 0, the second 1.
                    typeIndex[t] = nodesByType.size();
                    // The free flag comes from the first node of the type and serves the later
                    // ones too, except for effects.
                    nodesByType.push_back ({ t, {}, isFreeNode (child) });
                    list = &nodesByType.back();
                }

                list->nodes.push_back (child);

                // Effects of one type can differ in being free, so each is asked by itself; for
                // other types the stored flag is enough.
                if (t == types::fx ? isFreeNode (child) : list->free)
                    freeNodes.push_back (child);
            }
    }

    /** What the graph's nodesOfType gives. */
    const std::vector<juce::ValueTree>& nodesOfType (const juce::String& t) const
    {
        static const std::vector<juce::ValueTree> none;

        if (t.isEmpty())
            return allNodes;

        // The cast only lets a const method share the lookup; listOfType itself changes nothing.
        const auto* list = const_cast<Writer&> (*this).listOfType (t);
        return list != nullptr ? list->nodes : none;
    }

    juce::ValueTree node (const juce::String& uid) const { return g.findNodeByUid (uid); }
    juce::String type (const juce::ValueTree& n) const { return n[ids::type].toString(); }

    // The check that the property exists matters: a missing bus would convert to 0 and make a
    // layer's effect look like one of bus 0.
    bool isBusEffectOf (const juce::ValueTree& n, int bus) const
    {
        return type (n) == types::fx && n.hasProperty (keys::bus) && (bus == anyBus || (int) n[keys::bus] == bus);
    }

    /** The first audio edge without "amount" from a node, as its target; invalid when none. */
    juce::ValueTree nextOnAudio (const juce::ValueTree& from) const
    {
        // An edge with "amount" is a send beside the main path, so following it would leave the
        // chain.
        for (const auto& [e, target] : g.edgesFromToNodes (from[ids::uid].toString(), ports::audio))
            if (! e.hasProperty (ids::amount))
                return target;

        return {};
    }

    // Gives the effects downstream of start, without start itself. The end parameter receives the
    // first node that is not an effect of this bus, and is invalid when the audio stops or the
    // step limit is reached.
    std::vector<juce::ValueTree> followBusChain (const juce::ValueTree& start, int bus, juce::ValueTree& end) const
    {
        std::vector<juce::ValueTree> chain;
        auto current = start;

        // Bounded only against a graph that holds a loop, which connect never makes.
        for (int step = 0; step < 4096; ++step)
        {
            const auto target = nextOnAudio (current);

            if (! target.isValid() || ! isBusEffectOf (target, bus))
            {
                end = target;
                return chain;
            }

            chain.push_back (target);
            current = target;
        }

        end = {};
        return chain;
    }

    // The output number that audio from this node finally arrives at, or noDestination. The chain
    // can stop at an effect that has no bus, so the question is put again from wherever it ended.
    int audioDestinationOf (const juce::ValueTree& u) const
    {
        if (type (u) == types::output)
            return (int) u[keys::dest];

        if (type (u) == types::fx)
        {
            juce::ValueTree end;
            followBusChain (u, anyBus, end);
            return end.isValid() ? audioDestinationOf (end) : noDestination;
        }

        return noDestination;
    }

    // Follows the first notes edge out of each node until it meets an instrument. With notes going
    // through a filter and a transposer to the instrument whose number is 3, the third step
    // returns 3; a dead end, an invalid node or more than eight steps gives -1.
    int layerIndexOfNode (juce::ValueTree u) const
    {
        for (int step = 0; step < 8 && u.isValid(); ++step)
        {
            if (type (u) == types::instrument)
                return (int) u[keys::i];

            const auto out = g.edgesFrom (u[ids::uid].toString(), ports::notes);

            if (out.empty())
                return -1;

            u = node (out.front()[ids::to].toString());
        }

        return -1;
    }

    // The name by which an edge in the XML refers to a node's card. Nodes that belong to a layer
    // have no card of their own there, so they answer with the layer's name.
    juce::String cardReferenceOf (const juce::ValueTree& n) const
    {
        const auto t = type (n);

        // Asked first, so that a free effect keeps its own id instead of being taken for part of a
        // layer below.
        if (isFreeNode (n))
            return n[ids::legacy].toString();

        if (t == types::output)
            return outputLegacyId ((int) n[keys::dest]);

        if (t == types::instrument)
            return "L" + n[keys::i].toString();

        if (t == types::fx && n.hasProperty (keys::layer))
            return "L" + n[keys::layer].toString();

        if (t == types::input)
            return "in";

        const auto legacy = n[ids::legacy].toString();

        // The rest of such an id is the layer's number: "T3" becomes "L3".
        if (legacy.startsWith ("U") || legacy.startsWith ("F") || legacy.startsWith ("T"))
            return "L" + legacy.substring (1);

        return legacy;
    }

    void writeBusEffect (ChildElements& root, const juce::ValueTree& u, int bus) const
    {
        auto* e = root.create (tags::busFx);
        copyPropertiesToAttributes (u, *e, { &ids::uid, &ids::type });
        // Set after the copy, so the number passed in replaces whatever the copied properties
        // gave.
        e->setAttribute (keys::bus, bus);
        appendChildTrees (u, *e);
    }
};
} // namespace

std::unique_ptr<juce::XmlElement> graphToRackXml (const Graph& g)
{
    Writer w { g };
    w.gatherNodes();
    auto root = std::make_unique<juce::XmlElement> ("Loomwork");
    ChildElements children;

    // Absent properties leave no attribute, which keeps "not set" distinct from an empty or zero
    // value.
    for (const auto* name : { "on", "multicore" })
        if (g.tree.hasProperty (name))
            root->setAttribute (name, g.tree[name].toString());

    for (const auto& input : w.nodesOfType (types::input))
        for (const auto* name : { "byChan", "bySrc" })
            if (input.hasProperty (name))
                root->setAttribute (name, input[name].toString());

    if (g.tree.hasProperty (keys::fxReturn))
        root->setAttribute (keys::fxReturn, g.tree[keys::fxReturn].toString());

    const auto outputs = w.nodesOfType (types::output);

    // Buses 0 to 15 are found from their output node, and effects of a bus without one are not
    // written here. Bus 16 starts from the return nodes further down.
    for (int bus = 0; bus <= 15; ++bus)
    {
        juce::ValueTree output;

        for (const auto& o : outputs)
            if ((int) o[keys::dest] == bus)
                output = o;

        if (! output.isValid())
            continue;

        // Collected from the output backwards and then reversed. For A into B into the output, the
        // walk finds B, then A, and the elements are written A, B in signal order.
        std::vector<juce::ValueTree> chain;
        std::set<juce::String> taken;
        auto current = output;

        for (;;)
        {
            juce::ValueTree source;

            for (const auto& [e, s] : g.edgesIntoFromNodes (current[ids::uid].toString(), {}))
                if (w.isBusEffectOf (s, bus))
                {
                    source = s;
                    break;
                }

            // A chain that comes back on itself would never end: stop at a member already taken.
            if (! source.isValid() || ! taken.insert (source[ids::uid].toString()).second)
                break;

            chain.push_back (source);
            current = source;
        }

        std::reverse (chain.begin(), chain.end());

        for (const auto& member : chain)
            w.writeBusEffect (children, member, bus);
    }

    for (const auto& ret : w.nodesOfType (types::returnBus))
    {
        juce::ValueTree end;

        // A return node stands at the start of its chain, so the forward walk already gives signal
        // order and nothing needs reversing.
        for (const auto& member : w.followBusChain (ret, 16, end))
            w.writeBusEffect (children, member, 16);
    }

    for (const auto& monitor : w.nodesOfType (types::monitor))
        copyPropertiesToAttributes (monitor, *children.create (tags::monitor), { &ids::uid, &ids::type });

    for (const auto* t : { &types::output, &types::midiout })
        for (const auto& n : w.nodesOfType (*t))
            if (n.hasProperty (keys::manual))
                children.create (tags::outNode)->setAttribute (keys::id, n[ids::legacy].toString());

    for (const auto& cardNode : w.nodesOfType (types::notes))
    {
        auto* card = children.create (tags::zoneCard);
        // The zone count is left out because the Zone elements written below show it by their
        // number.
        copyPropertiesToAttributes (cardNode, *card, { &ids::uid, &ids::type, &ids::legacy, &keys::zones });
        // A negative count would turn into a huge size in the cast, so it is held at zero.
        const auto n = juce::jmax (0, (int) cardNode[keys::zones]);
        std::vector<juce::StringArray> zones ((size_t) n);

        // Edges from all the card's ports come back here. Port "z2" feeds zone 2, and the layer
        // its wire leads to is added to that zone's list; a zone number outside the count is
        // dropped.
        for (const auto& e : g.edgesFrom (cardNode[ids::uid].toString(), {}))
        {
            const auto port = e[ids::fromPort].toString();

            if (! port.startsWith ("z"))
                continue;

            const auto k = port.substring (1).getIntValue();

            if (k >= 0 && k < n)
                zones[(size_t) k].add (juce::String (w.layerIndexOfNode (w.node (e[ids::to].toString()))));
        }

        // Held back so that these elements follow the Zone elements instead of coming before them.
        std::vector<std::unique_ptr<juce::XmlElement>> unlinked;

        for (const auto& child : cardNode)
        {
            auto xml = child.createXml();

            if (xml == nullptr)
                continue;

            // The layers come from the wires and replace a value the Leaf already carried. A Leaf
            // without a zone attribute reads as zone 0.
            if (const auto zone = xml->getIntAttribute ("zone"); xml->hasTagName ("Leaf") && zone >= 0 && zone < n)
                xml->setAttribute (keys::layers, zones[(size_t) zone].joinIntoString (" "));

            if (xml->hasTagName ("Unlinked"))
                unlinked.push_back (std::move (xml));
            else
                card->addChildElement (xml.release());
        }

        // An unwired zone still gets its element, since a zone is known by its position. Three
        // zones, with layers 0 and 1 on the first and 4 on the last, give "0 1", "" and "4".
        for (const auto& zone : zones)
            card->createNewChildElement ("Zone")->setAttribute (keys::layers, zone.joinIntoString (" "));

        for (auto& u : unlinked)
            card->addChildElement (u.release());
    }

    // The layout's children go straight under the root, without an element around them.
    if (const auto layout = g.tree.getChildWithName (ids::layout); layout.isValid())
        children.addTrees (layout);

    juce::XmlElement* graph = nullptr;
    ChildElements graphChildren;
    // Makes the Graph element on first use, which also fixes its place among the root's children.
    // A rack with no definitions and no free nodes gets none.
    auto graphElement = [&]
    {
        if (graph == nullptr)
            graph = children.create (tags::graph);

        return &graphChildren;
    };

    if (const auto defs = g.tree.getChildWithName (ids::defs); defs.isValid() && defs.getNumChildren() > 0)
        graphElement()->addTrees (defs);

    for (const auto& n : w.freeNodes)
    {
        auto* e = graphElement()->create (tags::node);
        e->setAttribute (keys::id, n[ids::legacy].toString());
        e->setAttribute (ids::type, n[ids::type].toString());
        // The id and type are already written above, the id under another name than the graph's
        // own "legacy".
        copyPropertiesToAttributes (n, *e, { &ids::uid, &ids::type, &ids::legacy, &keys::free });
        appendChildTrees (n, *e);
    }

    if (graph != nullptr)
        for (const auto& edge : g.edges())
        {
            const auto from = w.node (edge[ids::from].toString());
            const auto to = w.node (edge[ids::to].toString());

            // A wire between two fixed nodes is left out, since the chains, zone lists and layer
            // attributes express those. Without a Graph element there are no free nodes, so the
            // loop can be skipped altogether.
            if (! isFreeNode (from) && ! isFreeNode (to))
                continue;

            auto* e = graphChildren.create (tags::edge);
            e->setAttribute (ids::from, w.cardReferenceOf (from));
            e->setAttribute (ids::fromPort, edge[ids::fromPort].toString());
            e->setAttribute (ids::to, w.cardReferenceOf (to));
            e->setAttribute (ids::toPort, edge[ids::toPort].toString());

            if (edge.hasProperty (keys::level))
                e->setAttribute (keys::level, edge[keys::level].toString());
        }

    // Has to wait until definitions, nodes and edges are all collected. The Graph element itself
    // is still owned by children at this point.
    if (graph != nullptr)
        graphChildren.moveInto (*graph);

    // Each layer's effects, in node order: one list, by layer, each layer's run found by a search.
    std::vector<std::pair<int, juce::ValueTree>> layerEffects;

    for (const auto& fx : w.nodesOfType (types::fx))
        if (fx.hasProperty (keys::layer))
            layerEffects.emplace_back ((int) fx[keys::layer], fx);

    // Compares the layer number alone, as trees have no order. Being stable, it keeps node order
    // within a layer.
    std::stable_sort (layerEffects.begin(), layerEffects.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });

    // Layers, by layer number.
    std::vector<std::pair<int, juce::ValueTree>> instruments;

    for (const auto& m : w.nodesOfType (types::instrument))
        instruments.emplace_back ((int) m[keys::i], m);

    std::stable_sort (instruments.begin(), instruments.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });

    children.reserve (instruments.size());

    for (const auto& [i, m] : instruments)
    {
        const auto uid = m[ids::uid].toString();
        auto* layer = children.create (tags::layer);
        // The last three exclusions are worked out from the edges below; copying them could leave
        // an outdated noNotes or noAudio standing, as those are written only when they apply.
        copyPropertiesToAttributes (
            m, *layer, { &ids::uid, &ids::type, &ids::legacy, &keys::noNotes, &keys::noAudio, &keys::out });

        // The edges into the head and out of the tail are asked once for each node the walks pass: the last
        // answer of a walk is the one the next step reads.
        auto head = m;
        auto intoHead = g.edgesIntoFromNodes (uid, ports::notes);

        // Walks upstream through the layer's transposer and filter. For notes into filter into
        // transposer into instrument, step 0 finds the transposer, step 1 the filter, and step 2
        // finds neither and stops, with intoHead holding the edge from the notes node.
        for (int step = 0; step < 4; ++step)
        {
            juce::ValueTree next;

            for (const auto& [e, source] : intoHead)
            {
                if (w.type (source) == types::transpose)
                {
                    if (source.hasProperty (keys::manual))
                        layer->setAttribute (keys::transposer, 1);

                    // A transposition of zero adds no attribute here.
                    if ((int) source[keys::tr] != 0)
                        layer->setAttribute (keys::tr, (int) source[keys::tr]);

                    next = source;
                }
                else if (w.type (source) == types::filter)
                {
                    layer->setAttribute (keys::noteFilter, 1);
                    next = source;
                }
            }

            if (! next.isValid())
                break;

            head = next;
            intoHead = g.edgesIntoFromNodes (head[ids::uid].toString(), ports::notes);
        }

        bool fed = false;

        // A device input does not count as a feed, nor does an edge whose source node is gone.
        for (const auto& [e, source] : intoHead)
            fed = fed || (source.isValid() && w.type (source) != types::devin);

        // A noNotes mark on the instrument holds even when something feeds the layer.
        if (m.hasProperty (keys::noNotes) || ! fed)
            layer->setAttribute (keys::noNotes, 1);

        // The search value needs a layer number only, because the comparison does not look at the
        // tree. The list must be sorted by layer for this to work.
        const auto run =
            std::equal_range (layerEffects.begin(), layerEffects.end(), std::pair<int, juce::ValueTree> { i, {} },
                              [] (const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<juce::ValueTree> effects;
        effects.reserve ((size_t) std::distance (run.first, run.second));

        for (auto it = run.first; it != run.second; ++it)
            effects.push_back (it->second);

        // Slots decide the order of the Fx elements; effects with equal slots stay in node order.
        // The slot itself is not written.
        std::stable_sort (effects.begin(), effects.end(),
                          [] (const juce::ValueTree& a, const juce::ValueTree& b)
                          { return (int) a[keys::slot] < (int) b[keys::slot]; });

        for (const auto& fx : effects)
        {
            auto* e = new juce::XmlElement (tags::fx);
            layer->addChildElement (e);
            copyPropertiesToAttributes (fx, *e, { &ids::uid, &ids::type, &ids::legacy, &keys::layer, &keys::slot });
            appendChildTrees (fx, *e);
        }

        auto tail = m;
        auto fromTail = g.edgesFromToNodes (uid, ports::audio);

        // The utility node, when there is one, comes before the effects, so the walk continues
        // from it. Its presence is recorded as a flag.
        for (const auto& [e, target] : fromTail)
            if (w.type (target) == types::utility)
            {
                layer->setAttribute (keys::util, 1);
                tail = target;
            }

        if (tail != m)
            fromTail = g.edgesFromToNodes (tail[ids::uid].toString(), ports::audio);

        // Moves the tail along this layer's effects, passing over sends. It ends with fromTail
        // holding the edges that leave the layer, and the limit stops it in a graph that loops.
        for (int guard = 0; guard < 1024; ++guard)
        {
            juce::ValueTree next;

            for (const auto& [e, target] : fromTail)
                if (! e.hasProperty (ids::amount) && w.type (target) == types::fx && target.hasProperty (keys::layer)
                    && (int) target[keys::layer] == i)
                    next = target;

            if (! next.isValid())
                break;

            tail = next;
            fromTail = g.edgesFromToNodes (tail[ids::uid].toString(), ports::audio);
        }

        // The stored value, or 0, remains when no edge from the tail leads to a destination;
        // noAudio then tells that the layer is not connected.
        auto t = m.hasProperty (keys::out) ? (int) m[keys::out] : 0;
        bool found = false;

        for (const auto& [e, target] : fromTail)
        {
            // A send is recorded with its amount and does not count as the layer's destination.
            if (e.hasProperty (ids::amount))
            {
                layer->setAttribute (keys::send, e[ids::amount].toString());
                continue;
            }

            // Tested before the destination, since a free effect would otherwise be followed
            // through to an output. Layer 3 feeding a free node gets 35; the wire itself is
            // written under Graph.
            if (isFreeNode (target))
            {
                t = i + 32;
                found = true;
            }
            else if (const auto d = w.audioDestinationOf (target); d != noDestination)
            {
                t = d;
                found = true;
            }
        }

        layer->setAttribute (keys::out, t);

        if (! found)
            layer->setAttribute (keys::noAudio, 1);

        for (const auto& [e, target] : g.edgesFromToNodes (uid, ports::midi))
            layer->setAttribute (keys::midi, (int) target[keys::base]);

        // Placed after the Fx elements already added to the layer.
        appendChildTrees (m, *layer);
    }

    // The root has no children until now, so its elements end up in exactly the order they were
    // created.
    children.moveInto (*root);
    return root;
}

} // namespace rack::graph

} // namespace velmora::processor
