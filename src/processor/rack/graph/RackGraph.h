#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{

/** The tree and property names of the rack graph. */
namespace ids
{
inline const juce::Identifier rackGraph { "RackGraph" };
inline const juce::Identifier node { "Node" };
inline const juce::Identifier edge { "Edge" };
inline const juce::Identifier v { "v" };
inline const juce::Identifier uid { "uid" };
inline const juce::Identifier type { "type" };
inline const juce::Identifier legacy { "legacy" };
inline const juce::Identifier next { "next" };
inline const juce::Identifier from { "from" };
inline const juce::Identifier fromPort { "fromPort" };
inline const juce::Identifier to { "to" };
inline const juce::Identifier toPort { "toPort" };
inline const juce::Identifier amount { "amount" };
inline const juce::Identifier layout { "Layout" };
} // namespace ids

/** The node-type names of the rack graph. */
namespace types
{
inline const juce::String input { "input" };
inline const juce::String instrument { "instrument" };
inline const juce::String notes { "notes" };
inline const juce::String filter { "filter" };
inline const juce::String transpose { "transpose" };
inline const juce::String utility { "utility" };
inline const juce::String fx { "fx" };
inline const juce::String returnBus { "return" };
inline const juce::String output { "output" };
inline const juce::String midiout { "midiout" };
inline const juce::String monitor { "monitor" };
inline const juce::String mix { "mix" };
inline const juce::String scalelock { "scalelock" };
inline const juce::String nfilter { "nfilter" };
inline const juce::String ntranspose { "ntranspose" };
inline const juce::String nvelocity { "nvelocity" };
inline const juce::String module { "module" };
inline const juce::String modin { "modin" };
inline const juce::String modout { "modout" };
inline const juce::String lane { "lane" };
inline const juce::String devin { "devin" };
inline const juce::String ccin { "ccin" };
} // namespace types

/** The kind of signal a port carries; a pure function of the port's name. */
enum class PortKind
{
    notes,
    expression,
    audio,
    midi,
    any,
    control
};

/** The kind of the port with this name. */
PortKind portSignalKind (const juce::String& portName);

/** True for the note modules placed freely on the canvas: scale lock, note filter, transposer, velocity. */
bool isNoteModule (const juce::ValueTree& node);

/** True for nodes that live only in the graph (mixes, modules, lanes, controllers, device inputs, note
    modules, and effects that carry "free"). */
bool isFreeNode (const juce::ValueTree& node);

/** The rack as a graph of typed nodes and edges, for editing. A message-thread object.

    Lookups answer an invalid tree or an empty list for "none" and never fail loudly.
*/
class Graph
{
public:
    /** A new, empty graph ("v" = 1) whose changes go through the undo manager (may be null). */
    explicit Graph (juce::UndoManager* undoManagerToUse);

    /** Takes over a tree (the caller's handle is left empty); no undo manager. */
    explicit Graph (juce::ValueTree&& treeToTake);

    /** A copy shares the other's tree (as a copied ValueTree does) and keeps lookups of its own. */
    Graph (const Graph& other);
    Graph (Graph&& other) noexcept;
    Graph& operator= (const Graph& other);
    Graph& operator= (Graph&& other) noexcept;
    ~Graph();

    /** The graph's tree: it may be edited or replaced directly (the lookups follow every change of it). */
    juce::ValueTree tree;
    juce::UndoManager* undoManager = nullptr;

    juce::ValueTree findNodeByUid (const juce::String& uid) const;
    juce::ValueTree findNodeByLegacyId (const juce::String& legacyId) const;
    std::vector<juce::ValueTree> nodesOfType (const juce::String& type) const;
    std::vector<juce::ValueTree> edges() const;
    std::vector<juce::ValueTree> edgesInto (const juce::String& uid, const juce::String& port) const;
    std::vector<juce::ValueTree> edgesFrom (const juce::String& uid, const juce::String& port) const;

    /** An edge with the node at its other end (invalid when no node has that uid), as findNodeByUid gives it. */
    struct EdgeAndNode
    {
        juce::ValueTree edge, node;
    };

    /** What edgesInto and edgesFrom give, each edge with the node at its other end, without a look-up of it. */
    std::vector<EdgeAndNode> edgesIntoFromNodes (const juce::String& uid, const juce::String& port) const;
    std::vector<EdgeAndNode> edgesFromToNodes (const juce::String& uid, const juce::String& port) const;

    /** True when target can be reached from start along the graph's edges (any ports), start itself included: the
        same answer as edgesReach on the tree. */
    bool reaches (const juce::String& start, const juce::String& target) const;

    // Edits. Children of the root and the "next" counter change through the undo manager; the properties of a
    // node or edge built for insertion never do. Refusing operations write their message only on refusal.

    /** Appends a node ("legacy" only when not empty); returns its uid, "n" and the root's next number. The node is
        handed to prepare (when given) before it joins the tree, for the properties and children it is made with. */
    juce::String addNode (const juce::String& type, const juce::String& legacyId,
                          const std::function<void (juce::ValueTree&)>& prepare = {});

    /** A fresh legacy id for a graph-only node: "G" and one above the highest number after a "G". */
    juce::String nextNodeId() const;

    /** Removes the node and every edge that starts or ends at it. */
    void removeNode (const juce::String& uid);

    /** Joins two ports under the wiring rules; an invalid tree (and the message) when refused. */
    juce::ValueTree connect (const juce::String& fromUid, const juce::String& fromPort, const juce::String& toUid,
                             const juce::String& toPort, juce::String* message = nullptr);

    /** Removes the edge when it belongs to this graph. */
    void removeEdge (const juce::ValueTree& edge);

    /** The uid of the node that stands for a card's port ("L" and a layer, "in", "out", "out_p" and a number, or
        a legacy id); empty when none. Creates a missing "out" or "out_p" output. */
    juce::String resolvePort (const juce::String& cardId, const juce::String& port);

    /** Draws a wire between two cards' ports as the rack page does; true when the edge exists. */
    bool wirePorts (const juce::String& fromCard, const juce::String& fromPort, const juce::String& toCard,
                    const juce::String& toPort, juce::String* message = nullptr);

    /** Removes every wire from card a to card b. */
    void unwirePorts (const juce::String& cardA, const juce::String& cardB, const juce::String& port);

    /** Moves the free cards given (mixes, effects, note modules, modules) with the wires among them into a new
        module definition and puts one module card in their place, wired to the outside through its ports; the new
        card's legacy id, or empty (and the message) when refused. */
    juce::String groupIntoModule (const juce::StringArray& cardIds, const juce::String& name,
                                  juce::String* message = nullptr);

private:
    /** The tree's nodes by uid and legacy id, its edges by the nodes they leave and enter, and an order of the
        nodes that every edge follows; made on the first lookup and kept up to date from the tree's changes (or
        made again after one it cannot follow). */
    class Index;
    mutable std::unique_ptr<Index> index;

    Index& currentIndex() const;

    /** True when an edge joins these ports (any port of the source when fromPort is empty). */
    bool hasWire (const juce::String& fromUid, const juce::String& fromPort, const juce::String& toUid,
                  const juce::String& toPort) const;
};

/** A new "Edge" tree from one node's port to another's (not yet in any graph). */
juce::ValueTree makeEdge (const juce::String& from, const juce::String& fromPort, const juce::String& to,
                          const juce::String& toPort);

/** True when target can be reached from start along the "Edge" children of parent (any ports), start itself
    included. */
bool edgesReach (const juce::ValueTree& parent, const juce::String& start, const juce::String& target);

/** The messages of the wiring rules, shared with the edit language. */
namespace messages
{
inline const juce::String noSuchNode { "no such node" };
inline const juce::String differentSignals { "those ports carry different signals" };
inline const juce::String alreadyWired { "already wired" };
inline const juce::String wouldLoop { "that would make a loop" };
inline const juce::String nothingToGroup { "select free nodes (mixes, effects, notes nodes, modules) to group" };
inline const juce::String drivenGroup { "a lane or controller drives one of these - disconnect it first, then group" };
} // namespace messages

} // namespace rack::graph

} // namespace velmora::processor
