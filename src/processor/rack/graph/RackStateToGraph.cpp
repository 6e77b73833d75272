/*
 * Builds a node graph from a rack's XML element: nodes for the input, outputs, effects, layers and
 * zone cards, and edges for the wires that the attributes only imply. One Conversion object
 * carries the graph and the uids found so far, and helpers make outputs and the return on first
 * demand. The order of the steps matters: bus chains come before whatever plays into a bus, layers
 * before the zone wires that lead to them, and the Graph element last, because its edges may name
 * anything made earlier.
 */
#include "processor/rack/graph/RackConversions.h"

#include "model/notes/text/NumberText.h"
#include "processor/rack/graph/ModuleDefinitions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{
namespace
{
// Reads the leading integer; text that does not start with a number gives 0.
int intOf (const juce::String& text) { return text.getIntValue(); }

/** True when the name is one of the names given. */
bool isOneOf (const juce::String& name, std::initializer_list<const char*> names)
{
    return std::any_of (names.begin(), names.end(), [&] (const char* n) { return name == n; });
}

/** The property names of attribute names, each found once. An attribute's name is text the string pool holds, and
    the Identifier kept for it holds that text as long as the names are kept: its address stands for the name. */
class PropertyNames
{
public:
    const juce::Identifier& of (const juce::String& attributeName)
    {
        const void* key = attributeName.getCharPointer().getAddress();
        auto it = known.find (key);

        // Making an Identifier searches the string pool, so it is done once for an address and
        // then reused.
        if (it == known.end())
            it = known.emplace (key, juce::Identifier (attributeName)).first;

        // The reference stays good while more names are added, since an unordered_map does not
        // move its elements when it grows.
        return it->second;
    }

private:
    std::unordered_map<const void*, juce::Identifier> known;
};

/** A layer's legacy id: the letter, the layer and what follows, made in one piece. */
juce::String layerId (const char* letter, const juce::String& layer, const juce::String& rest = {})
{
    juce::String id;
    // Reserves the whole length at once: for "X", "3" and "_0" that is 1 + 1 + 2 bytes and one for
    // the terminator.
    id.preallocateBytes (std::strlen (letter) + layer.getNumBytesAsUTF8() + rest.getNumBytesAsUTF8() + 1);
    id << letter << layer << rest;
    return id;
}

/** The names a copy leaves out, as the Identifiers they are. An attribute's name is the text the string pool holds
    for it, as an Identifier's is: the same name is the same text, found without comparing it. */
using Names = std::initializer_list<const juce::Identifier*>;

// Compares addresses, not characters, so it matches only when the name passed in comes from the
// string pool. Text built at run time would not match even if it read the same.
bool isAmong (const juce::String& pooledName, Names names)
{
    return std::any_of (names.begin(), names.end(),
                        [&] (const juce::Identifier* n) { return n->getCharPointer() == pooledName.getCharPointer(); });
}

// The node is passed by value, but a ValueTree is a handle to shared data, so the caller's node
// changes. Values stay text, as the XML holds them.
void copyAttributesToProperties (const juce::XmlElement& e, juce::ValueTree node, Names excluded, PropertyNames& names)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
    {
        const auto& name = e.getAttributeName (i);

        if (isAmong (name, excluded) || name.isEmpty())
            continue;

        // These three properties carry the graph's own record of a node. An attribute of the same
        // name gets an underscore in front, so a "type" attribute becomes "_type" and cannot
        // overwrite what the lookups rely on.
        if (isAmong (name, { &ids::uid, &ids::type, &ids::legacy }))
            node.setProperty (juce::Identifier ("_" + name), e.getAttributeValue (i), nullptr);
        else
            node.setProperty (names.of (name), e.getAttributeValue (i), nullptr);
    }
}

// Copies matching children with their whole subtree, in document order; children with other tags
// are left out.
void copyChildElementsByTag (const juce::XmlElement& e, juce::ValueTree node, std::initializer_list<const char*> tags)
{
    for (const auto* child : e.getChildIterator())
        if (isOneOf (child->getTagName(), tags))
            node.appendChild (juce::ValueTree::fromXml (*child), nullptr);
}

/** The state of one conversion. */
struct Conversion
{
    Graph g { nullptr };
    PropertyNames names;
    // Both hold uids. returnUid stays empty until the return node is first needed, and that
    // emptiness is what the code tests for.
    juce::String input, returnUid;
    // All map a number to a uid. outputs, midiOuts and busEntries go by output or bus number;
    // heads and tails go by layer number and name the node where a layer's notes enter and the one
    // where its audio leaves.
    std::map<int, juce::String> outputs, midiOuts, busEntries, heads, tails;

    juce::ValueTree node (const juce::String& uid) { return g.findNodeByUid (uid); }

    /** Appends a node as the graph's addNode does (prepared before it joins the tree); the node itself (the last
        child, its uid new to the graph). */
    juce::ValueTree newNode (const juce::String& type, const juce::String& legacyId,
                             const std::function<void (juce::ValueTree&)>& prepare = {})
    {
        g.addNode (type, legacyId, prepare);
        return g.tree.getChild (g.tree.getNumChildren() - 1);
    }

    /** Appends the edge that connect would make for a wire its rules are known to allow. */
    juce::ValueTree wire (const juce::String& from, const juce::String& fromPort, const juce::String& to,
                          const juce::String& toPort)
    {
        // Nothing is checked here, so the caller must know that both ends exist and that the edge
        // is not there yet. The edge is returned so that a property can be added to it.
        auto edge = makeEdge (from, fromPort, to, toPort);
        g.tree.appendChild (edge, nullptr);
        return edge;
    }

    juce::String outputNode (int n)
    {
        // The first request for a number puts an empty string in the map; the reference then
        // receives the new uid, so later requests share one node.
        auto& uid = outputs[n];

        if (uid.isEmpty())
        {
            uid = newNode (types::output, outputLegacyId (n),
                           [n] (juce::ValueTree& output) { output.setProperty (keys::dest, n, nullptr); })[ids::uid]
                      .toString();
        }

        return uid;
    }

    juce::String midiOutNode (int n)
    {
        auto& uid = midiOuts[n];

        if (uid.isEmpty())
        {
            uid = newNode (types::midiout, "out_midi" + juce::String (n),
                           [n] (juce::ValueTree& output) { output.setProperty (keys::base, n, nullptr); })[ids::uid]
                      .toString();
        }

        return uid;
    }

    // Audio for a bus with effects must enter at the first of them. With effects A and B on bus 3
    // this gives A, and without effects it gives output 3. It depends on busEntries being filled
    // beforehand.
    juce::String busEntryOrOutput (int n)
    {
        const auto it = busEntries.find (n);
        return it != busEntries.end() ? it->second : outputNode (n);
    }

    juce::String returnNode()
    {
        if (returnUid.isEmpty())
            returnUid = g.addNode (types::returnBus, "ret");

        return returnUid;
    }

    /** The node a "Graph" edge end names; empty when none (an empty end names nothing). */
    juce::String resolve (const juce::String& r, const juce::String& port)
    {
        if (r.startsWith ("L") && r.substring (1).containsOnly ("0123456789"))
        {
            // At most nine digits are read, so the number fits an int.
            const auto layer = intOf (r.substring (1, 10));
            // A layer can be several nodes, so the port decides which one is meant: "notes" gives
            // the node that receives notes first, any other port the last one in the audio path.
            const auto& map = port == "notes" ? heads : tails;
            const auto it = map.find (layer);
            return it != map.end() ? it->second : juce::String();
        }

        if (r == "in")
            return input;

        // Naming an output makes its node if there is none yet, so resolving an end can add to the
        // graph.
        if (r == "out")
            return outputNode (0);

        if (r == "out_each")
            return outputNode (-1);

        if (r.startsWith ("out_p"))
            return outputNode (intOf (r.substring (5)));

        if (r.isEmpty())
            return {};

        // Any other name is looked up as a legacy id, such as "Z" and a card's id, or "X2_0" for
        // the first effect of layer 2.
        const auto found = g.findNodeByLegacyId (r);
        return found.isValid() ? found[ids::uid].toString() : juce::String();
    }
};
} // namespace

// Gives 0 as "out", a negative number as "out_each" and 5 as "out_p5", the same forms that resolve
// reads back.
juce::String outputLegacyId (int n)
{
    if (n == 0)
        return "out";

    return n < 0 ? juce::String ("out_each") : "out_p" + juce::String (n);
}

Graph rackXmlToGraph (const juce::XmlElement& element)
{
    Conversion c;
    auto& g = c.g;

    // Only attributes that are present are copied, so an absent one stays absent instead of
    // becoming an empty value.
    for (const auto* name : { "on", "multicore", "fxReturn" })
        if (element.hasAttribute (name))
            g.tree.setProperty (name, element.getStringAttribute (name), nullptr);

    c.input = g.addNode (types::input, "in");

    for (const auto* name : { "byChan", "bySrc" })
        if (element.hasAttribute (name))
            c.node (c.input).setProperty (name, element.getStringAttribute (name), nullptr);

    // Bus effects, chained by bus number.
    std::map<int, juce::StringArray> chains;

    for (const auto* e : element.getChildWithTagNameIterator ("BusFx"))
    {
        const auto uid = g.addNode (types::fx, {});
        copyAttributesToProperties (*e, c.node (uid), {}, c.names);

        // An effect without a bus number plays on bus 0, and its node says so: the way back finds a bus's chain by
        // that property.
        if (! e->hasAttribute ("bus"))
            c.node (uid).setProperty (keys::bus, 0, nullptr);

        copyChildElementsByTag (*e, c.node (uid), { "PLUGIN" });
        // Effects join their bus's chain in document order. An entry exists only once an effect is
        // added, so no chain is empty and its first and last elements can be read without a check.
        chains[e->getIntAttribute ("bus")].add (uid);
    }

    // Effects on bus 16 belong to the return, so their presence alone is enough to make it. count
    // is used because indexing would add an empty chain.
    if (element.getIntAttribute ("fxReturn") != 0 || chains.count (16) != 0)
        c.returnNode();

    for (const auto& [bus, chain] : chains)
    {
        if (bus == 16)
            continue;

        for (int k = 0; k + 1 < chain.size(); ++k)
            g.connect (chain[k], ports::audio, chain[k + 1], ports::in);

        // The last effect feeds the output, and the first becomes the place where other audio
        // enters the bus.
        g.connect (chain[chain.size() - 1], ports::audio, c.outputNode (bus), ports::in);
        c.busEntries[bus] = chain[0];
    }

    // Runs after the loop above because it needs the entry of bus 0. With P and Q on bus 16 and R
    // on bus 0, the path is return, P, Q, R, output 0.
    if (c.returnUid.isNotEmpty())
    {
        auto last = c.returnUid;

        if (const auto it = chains.find (16); it != chains.end())
            for (const auto& uid : it->second)
            {
                g.connect (last, ports::audio, uid, ports::in);
                last = uid;
            }

        g.connect (last, ports::audio, c.busEntryOrOutput (0), ports::in);
    }

    for (const auto* e : element.getChildWithTagNameIterator ("Monitor"))
        copyAttributesToProperties (*e, c.node (g.addNode (types::monitor, {})), {}, c.names);

    for (const auto* e : element.getChildWithTagNameIterator ("OutNode"))
    {
        const auto s = e->getStringAttribute ("id");
        juce::String uid;

        // The number follows the prefix: "out_midi2" is read from character 8 and gives 2,
        // "out_p5" from character 5 and gives 5.
        if (s.startsWith ("out_midi"))
            uid = c.midiOutNode (intOf (s.substring (8)));
        else
            uid = c.outputNode (s == "out_each" ? -1 : s.startsWith ("out_p") ? intOf (s.substring (5)) : 0);

        c.node (uid).setProperty (keys::manual, 1, nullptr);
        // Keeps the id as it was written: "out_p0" leads to output 0, whose node then carries
        // "out_p0" instead of "out".
        c.node (uid).setProperty (ids::legacy, s, nullptr);
    }

    // Zone cards.
    std::set<int> zoneLayers;
    // Remembers which layers a zone feeds until the layers exist, as the node that takes a layer's
    // notes is known only then.
    struct ZoneEntry
    {
        juce::String card;
        int zone;
        std::vector<int> layers;
    };
    std::vector<ZoneEntry> zoneEntries;

    for (const auto* e : element.getChildWithTagNameIterator ("ZoneCard"))
    {
        const auto uid = g.addNode (types::notes, "Z" + e->getStringAttribute ("id"));
        copyAttributesToProperties (*e, c.node (uid), {}, c.names);
        copyChildElementsByTag (*e, c.node (uid), { "Leaf", "Unlinked" });
        g.connect (c.input, ports::notes, uid, ports::notes);
        int k = 0;

        for (const auto* zone : e->getChildWithTagNameIterator ("Zone"))
        {
            ZoneEntry entry { uid, k++, {} };

            // Two spaces in a row give an empty piece, which would otherwise be read as layer 0.
            for (const auto& piece : juce::StringArray::fromTokens (zone->getStringAttribute ("layers"), " ", ""))
                if (piece.isNotEmpty())
                {
                    entry.layers.push_back (intOf (piece));
                    zoneLayers.insert (intOf (piece));
                }

            zoneEntries.push_back (std::move (entry));
        }

        // Zones that list no layers are counted too, so the zones after them keep their numbers.
        c.node (uid).setProperty (keys::zones, k, nullptr);
    }

    juce::ValueTree layout (ids::layout);

    // These are direct children of the rack element; the Node elements inside Graph are read
    // separately, further down.
    for (const auto* e : element.getChildWithTagNameIterator ("Node"))
        layout.appendChild (juce::ValueTree::fromXml (*e), nullptr);

    if (layout.getNumChildren() > 0)
        g.tree.appendChild (layout, nullptr);

    // Layers. Each layer's wires join nodes made for it (or the input, an output, a bus's first effect, a MIDI
    // output and the return, none of which leads back to them) between ports of one signal, none of them twice: every
    // connect would make its edge. They are appended as connect appends them, without the lookups following each
    // child (the graph made afresh from the same tree has none), which are made once, on the next lookup.
    g = Graph (std::as_const (g));

    for (const auto* e : element.getChildWithTagNameIterator ("Layer"))
    {
        const auto i = e->getIntAttribute ("i");
        const auto layer = juce::String (i);
        auto mNode = c.newNode (
            types::instrument, layerId ("L", layer),
            [e, &c] (juce::ValueTree& node)
            {
                // The names left out are expressed by nodes and wires below. noNotes, noAudio and
                // out return as properties only in cases where a missing wire has to be explained.
                copyAttributesToProperties (*e, node,
                                            { &keys::noteFilter, &keys::transposer, &keys::tr, &keys::noNotes,
                                              &keys::noAudio, &keys::out, &keys::midi, &keys::send, &keys::util },
                                            c.names);
                copyChildElementsByTag (*e, node, { "CopyAudio", "CopyState", "Bus", "PLUGIN", "Route" });
            });
        // m stays the instrument throughout, while head moves towards the input and tail towards
        // the output as nodes are added around it.
        const auto m = mNode[ids::uid].toString();
        auto head = m;

        // Either attribute is enough for a transpose node. manual marks one that was asked for by
        // itself, so a transposer with tr 0 is still told apart from one that exists only for its
        // tr.
        if (e->getIntAttribute ("transposer") != 0 || e->getIntAttribute ("tr") != 0)
        {
            const auto t = c.newNode (types::transpose, layerId ("T", layer),
                                      [e] (juce::ValueTree& node)
                                      {
                                          node.setProperty (keys::tr, e->getIntAttribute ("tr"), nullptr);

                                          if (e->getIntAttribute ("transposer") != 0)
                                              node.setProperty (keys::manual, 1, nullptr);
                                      })[ids::uid]
                               .toString();

            c.wire (t, ports::notes, head, ports::notes);
            head = t;
        }

        // The note path is built backwards from the instrument. With both nodes present, notes run
        // from input to filter to transpose to instrument.
        if (e->getIntAttribute ("noteFilter") != 0)
        {
            const auto f = c.newNode (types::filter, layerId ("F", layer))[ids::uid].toString();
            c.wire (f, ports::notes, head, ports::notes);
            head = f;
        }

        c.heads[i] = head;

        // A layer listed in a zone gets no wire from the input, since its notes come through the
        // card. With noNotes set there is no such wire either, and the property records why; a
        // zone wire is still made for that layer later.
        if (e->getIntAttribute ("noNotes") == 0 && zoneLayers.count (i) == 0)
            c.wire (c.input, ports::notes, head, ports::notes);
        else if (e->getIntAttribute ("noNotes") != 0)
            mNode.setProperty (keys::noNotes, 1, nullptr);

        // This wire goes to the instrument itself, past any filter and transpose node.
        c.wire (c.input, ports::expr, m, ports::expr);
        auto tail = m;

        if (e->getIntAttribute ("util") != 0)
        {
            const auto u = c.newNode (types::utility, layerId ("U", layer))[ids::uid].toString();
            c.wire (tail, ports::audio, u, ports::in);
            tail = u;
        }

        int k = 0;

        for (const auto* fx : e->getChildWithTagNameIterator ("Fx"))
        {
            // What the node is made with, held by one reference (a small function keeps it without allocating)
            const struct
            {
                const juce::XmlElement& fx;
                int layer, slot;
                PropertyNames& names;
            } made { *fx, i, k, c.names };

            const auto x = c.newNode (types::fx, layerId ("X", layer, "_" + juce::String (k)),
                                      [&made] (juce::ValueTree& node)
                                      {
                                          copyAttributesToProperties (made.fx, node, {}, made.names);
                                          copyChildElementsByTag (made.fx, node, { "PLUGIN" });
                                          // Set after the attributes are copied, so these values
                                          // win over attributes of the same name.
                                          node.setProperty (keys::layer, made.layer, nullptr);
                                          node.setProperty (keys::slot, made.slot, nullptr);
                                      })[ids::uid]
                               .toString();
            // Counts per-note effects too, so a slot is the position among all Fx children of the
            // layer.
            ++k;

            // A per-note effect takes the instrument's voices and leaves tail alone. If the second
            // of three effects is per-note, the main path is slot 0 then slot 2, and slot 1 hangs
            // off the instrument.
            if (fx->getIntAttribute ("perNote") != 0)
                c.wire (m, ports::voices, x, ports::in);
            else
            {
                c.wire (tail, ports::audio, x, ports::in);
                tail = x;
            }
        }

        c.tails[i] = tail;
        const auto o = e->getIntAttribute ("out");

        // A layer without the attribute plays to output 0, and -1 reaches "out_each". From 32 up
        // no audio wire is made.
        if (o < 32)
        {
            if (e->getIntAttribute ("noAudio") != 0)
            {
                mNode.setProperty (keys::noAudio, 1, nullptr);
                // With no edge to show the destination, the number is kept on the node.
                mNode.setProperty (keys::out, o, nullptr);
            }
            else
            {
                c.wire (tail, ports::audio, c.busEntryOrOutput (o), ports::in);
            }
        }

        if (const auto midi = e->getIntAttribute ("midi"); midi > 0)
            c.wire (m, ports::midi, c.midiOutNode (midi), ports::midi);

        // Taken from the end of the layer's effects, beside the main audio wire and independent of
        // noAudio and out. The edge itself holds the amount.
        if (const auto send = readNumberAttribute (*e, "send", 0.0); send > 0.0)
            c.wire (tail, ports::audio, c.returnNode(), ports::in).setProperty (ids::amount, send, nullptr);
    }

    // Zone 1 of a card with layers "2 5" joins port "z1" to the heads of layers 2 and 5. Numbers
    // that match no layer are passed over.
    for (const auto& entry : zoneEntries)
        for (const auto layer : entry.layers)
            if (const auto it = c.heads.find (layer); it != c.heads.end())
                g.connect (entry.card, "z" + juce::String (entry.zone), it->second, ports::notes);

    // The graph-only part.
    if (const auto* graph = element.getChildByName ("Graph"))
    {
        for (const auto* d : graph->getChildWithTagNameIterator ("Def"))
            definitionsOf (g, true).appendChild (juce::ValueTree::fromXml (*d), nullptr);

        for (const auto* n : graph->getChildWithTagNameIterator ("Node"))
        {
            const auto type = n->getStringAttribute ("type", types::mix);
            const auto uid = g.addNode (type, n->getStringAttribute ("id"));
            auto node = c.node (uid);
            // id and type were already given to addNode; without the exclusion, type would be
            // copied a second time as "_type".
            copyAttributesToProperties (*n, node, { &keys::id, &ids::type }, c.names);

            // Tells these effects apart from those of a bus or a layer, which carry a bus number
            // or a layer and slot.
            if (type == types::fx)
                node.setProperty (keys::free, 1, nullptr);

            for (const auto* child : n->getChildIterator())
                node.appendChild (juce::ValueTree::fromXml (*child), nullptr);
        }

        // Read after all the nodes, so an edge may name a node that comes later in the document.
        for (const auto* e : graph->getChildWithTagNameIterator ("Edge"))
        {
            const auto fromPort = e->getStringAttribute ("fromPort", "audio");
            const auto toPort = e->getStringAttribute ("toPort", "in");
            const auto to = e->getStringAttribute ("to");
            const auto fromUid = c.resolve (e->getStringAttribute ("from"), fromPort);
            const auto toUid = c.resolve (to, toPort);

            // An edge with an end that names nothing is dropped, and the rest are still read.
            if (fromUid.isEmpty() || toUid.isEmpty())
                continue;

            // Notes wired to a layer replace its implied wire from the input, unless they come
            // from a types::devin node, which plays alongside it. The old wire goes before connect
            // runs: an edge written from "in" would otherwise be removed right after being made.
            if (toPort == "notes" && to.startsWith ("L") && c.node (fromUid)[ids::type].toString() != types::devin)
                for (const auto& edge : g.edgesInto (toUid, ports::notes))
                    if (edge[ids::from].toString() == c.input)
                        g.removeEdge (edge);

            // connect can refuse and give an invalid edge, so level is set only on a real one, and
            // only when it was written.
            if (auto edge = g.connect (fromUid, fromPort, toUid, toPort); edge.isValid() && e->hasAttribute ("level"))
                edge.setProperty (keys::level, readNumberAttribute (*e, "level", 0.0), nullptr);
        }
    }

    // c.g is a member of a local object, which a plain return would copy, so the move is spelled
    // out.
    return std::move (c.g);
}

} // namespace rack::graph

} // namespace velmora::processor
