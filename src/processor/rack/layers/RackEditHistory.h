#pragma once

#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/layers/RackRebuild.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** An edit of the rack graph: changes the graph it is given (a private copy without undo) and returns true, or
    refuses with false and a short reason in the message. */
using RackEdit = std::function<bool (graph::Graph&, juce::String&)>;

/** The processor's rack graph as a view of the running rack and the rack's undo history. The graph is derived
    again from what the running rack writes whenever its signature moved; each such replacement is recorded in
    the undo manager, and the graph carries plug-in states from one generation to the next. Every edit goes through
    apply: it runs on a copy, the running rack is rebuilt from the copy, and the refresh that follows records it
    as one undo step ("Loomwork edit"). Message thread. */
class RackEditHistory
{
public:
    RackEditHistory (juce::ValueTree& graphTree, juce::UndoManager& undoManager, RackRebuilder& rebuilder);

    /** Derives the graph again when the running rack's signature moved; true when the graph was replaced. */
    bool refresh();

    /** The running rack's element without plug-in states, copy states as hashes, on one line; empty: none. */
    juce::String computeSignature() const;

    /** After a whole rack was restored: a new generation, no undo history, the graph with every live state. */
    void reset();

    /** Undoes (or redoes) one step and makes the running rack follow; false when there is none. */
    bool undo (bool redo);

    /** Runs an edit on a copy of the graph and rebuilds the rack from it; false with the edit's (or the
        rebuild's) message when refused. A change the rack cannot hold is refused, never reported as done. */
    bool apply (const RackEdit& edit, juce::String& message);

    void beginGroup();
    void endGroup();

    /** Rebuilds the rack from the graph as it is (an undo step moved it); the log of steps taken. */
    bool rebuildFromGraph (RackStepLog& log, juce::String& message);

    /** Raised while a rebuild or a rack load runs: the refresh does nothing meanwhile. */
    struct RebuildScope
    {
        explicit RebuildScope (RackEditHistory& h)
            : history (h)
        {
            ++history.rackRebuildDepth;
        }
        ~RebuildScope() { --history.rackRebuildDepth; }
        RackEditHistory& history;
    };

    /** Writes a plug-in's state into a node's "state", without undo (nothing for an invalid node or no plug-in). */
    static void storePluginStateInNode (juce::ValueTree node, juce::AudioProcessor* plugin);

    int getRackGraphGeneration() const noexcept { return rackGraphGeneration; }
    int getRackEditGroupDepth() const noexcept { return rackEditGroupDepth; }
    int getRackRebuildDepth() const noexcept { return rackRebuildDepth; }

    static constexpr const char* transactionName = "Loomwork edit";

private:
    juce::ValueTree& tree;
    juce::UndoManager& undoManager;
    RackRebuilder& rebuilder;
    juce::String rackStateSignature;
    double lastRackRefreshMs = 0.0;
    int rackRebuildDepth = 0, rackEditGroupDepth = 0, rackGraphGeneration = 0;
};

} // namespace rack

} // namespace velmora::processor
