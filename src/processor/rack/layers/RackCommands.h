#pragma once

#include "processor/rack/graph/RackFiles.h"
#include "processor/rack/layers/RackEditHistory.h"
#include "processor/rack/layers/RoutingCompiler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Copied rack cards as a plain value: deep copies of the graph nodes, one canvas position each, and every edge
    that touches a copied node. Self-contained: it can be pasted any number of times. */
struct RackClipboard
{
    struct Edge
    {
        int fromIndex = -1; ///< index in nodes of the source; -1 when it was not copied
        int toIndex = -1;
        juce::String fromUid, fromPort, toUid, toPort; ///< uids in the graph the copy came from
        juce::var level; ///< the edge's "level", void when it had none
    };

    std::vector<juce::ValueTree> nodes;
    std::vector<juce::Point<float>> positions;
    std::vector<Edge> edges;
};

/** Canvas positions of cards by card id; an x of -100000 or below counts as no position. */
using CardPositions = std::map<juce::String, juce::Point<float>>;

/** Replaces the card's position record in a "Layout" tree (removing older ones), without undo. */
void setCardLayoutPosition (juce::ValueTree layout, const juce::String& cardId, juce::Point<float> position);

/** The part of a dotted node path after its last ".", or the whole path when it has none. */
juce::String lastNodePathSegment (const juce::String& path);

/** The rack commands of the rack page and the editor, each one graph operation run through the edit entry (one
    undo step, the operation's refusal text in the caller's message); copy, paste and duplicate of free cards and
    monitors; and module files. Message thread. */
class RackCommands
{
public:
    RackCommands (RackEditHistory& history, juce::ValueTree& graphTree, RackRebuilder& rebuilder,
                  RoutingCompiler& compiler, RackDocument& document);

    /** How an effect file turns into a plug-in description (the plug-in host's formats); null: none does. */
    void setFactory (RackPluginFactory* factoryToUse) noexcept { factory = factoryToUse; }

    juce::String groupRackNodesIntoModule (const juce::StringArray& cardIds, const juce::String& name,
                                           juce::String& message);
    juce::String makeRackModuleUnique (const juce::String& cardId);
    bool wireRackCards (const juce::String& fromCard, const juce::String& fromPort, const juce::String& toCard,
                        const juce::String& toPort, juce::String& message);
    void unwireRackCards (const juce::String& cardA, const juce::String& cardB, const juce::String& port);

    /** Adds a node with properties, wired from its source port to the target card's port when a target is given;
        the new card id, or empty when the message is not empty afterwards (the node is then not added). */
    juce::String addWiredRackNode (const juce::String& type, const juce::NamedValueSet& properties,
                                   const juce::String& sourcePort, const juce::String& targetCard,
                                   const juce::String& targetPort, juce::String& message);

    /** Adds a bare node, or for "fx" a free effect made from the effect file; the new card id, or empty with
        "no effect found in " and the file when no format finds an effect in it. */
    juce::String addRackNode (const juce::String& type, const juce::String& effectFile, juce::String& message);

    /** Runs one edit-language command on a definition; "ok", the new id, or empty when refused. An "add" of an
        "fx" with a "file" gains the effect's "plugin" first (the caller's object too). */
    juce::String applyModuleEditCommand (const juce::String& defId, const juce::var& command, juce::String& message);

    /** Sets one property of the node with this legacy id; false when there is none or the rack cannot hold it. */
    bool setRackNodeProperty (const juce::String& legacyId, const juce::String& name, const juce::var& value);

    /** Removes the node and its edges, with the live states of its effects kept for the undo step. */
    void removeRackNode (const juce::String& legacyId);

    /** Writes the live states of effects inside module instances into their definitions' nodes (every module card,
        or only those inside the card named by prefix), without undo. */
    void storeModulePluginStates (const juce::String& prefix);

    // Copy, paste and duplicate of the cards that live in the graph (free nodes and monitors).

    RackClipboard copyRackCards (const juce::StringArray& cardIds, const CardPositions& positions);
    juce::StringArray pasteRackCards (const RackClipboard& clipboard, juce::Point<float> offset, juce::String& message);
    juce::StringArray duplicateRackCards (const juce::StringArray& cardIds, const CardPositions& positions,
                                          juce::Point<float> offset, juce::String& message);
    RackClipboard copyCardsFromGraph (const graph::Graph& graph, const juce::StringArray& cardIds,
                                      const CardPositions& positions) const;
    juce::StringArray pasteCardsIntoGraph (graph::Graph& graph, const RackClipboard& clipboard,
                                           juce::Point<float> offset, bool duplicate) const;

    // Module files (".vlmodule", root "VelmoraModule").

    /** Writes a module card with its definitions and the live states of the effects inside it. */
    bool exportRackModule (const juce::String& cardId, const juce::File& destination, juce::String& message);

    /** Brings a module file into the rack as a new card (one undo step); its card id, or empty. */
    juce::String importRackModule (const juce::File& source, juce::String& message);

private:
    /** The first non-instrument type the file holds (else the first type); false when none. */
    bool resolveEffectFile (const juce::String& file, juce::PluginDescription& out) const;
    bool runOnNode (const juce::String& legacyId, const std::function<void (graph::Graph&, juce::ValueTree)>& change,
                    juce::String& message);

    RackEditHistory& history;
    juce::ValueTree& tree;
    RackRebuilder& rebuilder;
    RoutingCompiler& routing;
    RackDocument& doc;
    RackPluginFactory* factory = nullptr;
};

/** The user's module files: "Loomwork Modules" in the product's Documents folder, created when missing. */
juce::File getLoomworkModulesFolder();

} // namespace rack

} // namespace velmora::processor
