/*
 * Keeps a tree of the rack in step with the rack that is running and turns each difference into an
 * undoable change. refresh compares a signature of the running rack with the last one seen and,
 * when they differ, replaces the tree's content through the undo manager. apply, undo and the
 * outermost beginGroup call refresh first, so changes made elsewhere are recorded before their own
 * step begins. Rebuilds run inside a RebuildScope, whose depth counter makes refresh return at
 * once until the scope has closed.
 */
#include "processor/rack/layers/RackEditHistory.h"

#include "processor/platform/PluginGuard.h"
#include "processor/rack/graph/RackConversions.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
bool samePlugin (const juce::ValueTree& a, const juce::ValueTree& b)
{
    const auto pa = a.getChildWithName ("PLUGIN"), pb = b.getChildWithName ("PLUGIN");
    return (! pa.isValid() && ! pb.isValid()) || pa == pb || (pa.isValid() && pb.isValid() && pa.isEquivalentTo (pb));
}

/** Carries node states of the old graph into the new tree where the node's plug-in is unchanged. */
void carryNodeStates (const graph::Graph& old, juce::ValueTree& fresh)
{
    for (auto node : fresh)
    {
        const auto legacy = node.getProperty ("legacy").toString();

        if (legacy.isEmpty() || node.hasProperty ("state"))
            continue;

        const auto before = old.findNodeByLegacyId (legacy);

        // A state only fits the plug-in that wrote it, so a node whose plug-in was exchanged does
        // not inherit the old one.
        if (before.isValid() && before.hasProperty ("state") && samePlugin (before, node))
            node.setProperty ("state", before.getProperty ("state"), nullptr);
    }

    const auto oldDefs = old.tree.getChildWithName ("Defs");
    auto newDefs = fresh.getChildWithName ("Defs");

    if (! oldDefs.isValid() || ! newDefs.isValid())
        return;

    for (auto def : newDefs)
    {
        // Nodes inside definitions are matched by definition id first and node id second, as a
        // node is looked up only within its own definition.
        const auto before = oldDefs.getChildWithProperty ("id", def.getProperty ("id"));

        if (! before.isValid())
            continue;

        for (auto node : def)
        {
            if (! node.hasType ("Node") || node.hasProperty ("state"))
                continue;

            const auto was = before.getChildWithProperty ("id", node.getProperty ("id"));

            if (was.isValid() && was.hasType ("Node") && was.hasProperty ("state") && samePlugin (was, node))
                node.setProperty ("state", was.getProperty ("state"), nullptr);
        }
    }
}

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

RackEditHistory::RackEditHistory (juce::ValueTree& graphTree, juce::UndoManager& manager, RackRebuilder& rackRebuilder)
    : tree (graphTree)
    , undoManager (manager)
    , rebuilder (rackRebuilder)
{
}

juce::String RackEditHistory::computeSignature() const
{
    auto e = rebuilder.writeRunning (false);

    if (e == nullptr)
        return {};

    // Copy states are replaced by their 64-bit hash, which keeps the signature short while it
    // still follows a changed state.
    for (auto* layer : e->getChildWithTagNameIterator ("Layer"))
        for (auto* copy : layer->getChildWithTagNameIterator ("CopyState"))
            copy->setAttribute (
                "state", juce::String::toHexString ((juce::int64) copy->getStringAttribute ("state").hashCode64()));

    return e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

bool RackEditHistory::refresh()
{
    if (rackRebuildDepth > 0)
        return false;

    const auto s = computeSignature();

    if (s == rackStateSignature)
        return false;

    rackStateSignature = s;
    auto live = rebuilder.writeRunning (false);
    auto fresh = live != nullptr ? graph::rackXmlToGraph (*live).tree : juce::ValueTree ("RackGraph");

    graph::Graph current (nullptr);
    current.tree = tree;
    carryNodeStates (current, fresh);

    const auto now = nowMs();

    // Changes at most 600 ms apart share one undo step: refreshes at 1000, 1400 and 1900 ms join,
    // one at 2600 ms starts a new step. An open group holds everything in its own step.
    if (now - lastRackRefreshMs > 600.0 && rackEditGroupDepth == 0)
        undoManager.beginNewTransaction (transactionName);

    lastRackRefreshMs = now;
    tree.copyPropertiesAndChildrenFrom (fresh, &undoManager);
    return true;
}

void RackEditHistory::reset()
{
    ++rackGraphGeneration;
    undoManager.clearUndoHistory();
    auto live = rebuilder.writeRunning (true);
    tree.removeAllProperties (nullptr);
    tree.removeAllChildren (nullptr);

    if (live != nullptr)
        tree.copyPropertiesAndChildrenFrom (graph::rackXmlToGraph (*live).tree, nullptr);

    // Taking the signature here keeps the next refresh from recording the restored rack as a
    // change.
    rackStateSignature = computeSignature();
}

bool RackEditHistory::rebuildFromGraph (RackStepLog& log, juce::String& message)
{
    graph::Graph view (nullptr);
    view.tree = tree;
    const RebuildScope scope (*this);
    return rebuilder.rebuild (view, log, message);
}

bool RackEditHistory::undo (bool redo)
{
    // Pending changes of the running rack become a recorded step first, so undo takes back the
    // latest change and not the one before it.
    refresh();
    undoManager.beginNewTransaction();

    if (! (redo ? undoManager.redo() : undoManager.undo()))
        return false;

    RackStepLog log;
    juce::String message;
    rebuildFromGraph (log, message);
    // The rebuilt rack counts as already seen; otherwise the next refresh could record it as a new
    // change, which would drop the redo steps.
    rackStateSignature = computeSignature();
    return true;
}

bool RackEditHistory::apply (const RackEdit& edit, juce::String& message)
{
    refresh();

    graph::Graph copy (tree.createCopy());

    if (! edit (copy, message))
        return false;

    // A change the rack element cannot hold would be reported as done and lost: refuse it instead.
    if (! copy.tree.isEquivalentTo (tree))
    {
        graph::Graph before (tree.createCopy());
        const auto was = graph::graphToRackXml (before);
        const auto now = graph::graphToRackXml (copy);

        if (was != nullptr && now != nullptr && was->isEquivalentTo (now.get(), false))
        {
            message = "the rack cannot hold this change";
            return false;
        }
    }

    RackStepLog log;
    bool rebuilt = false;

    {
        const RebuildScope scope (*this);
        rebuilt = rebuilder.rebuild (copy, log, message);
    }

    if (! rebuilt)
        return false;

    // Zero makes the refresh below open a new transaction, so the edit does not merge with a
    // change made moments earlier. Inside a group the edit stays in the group's step.
    if (rackEditGroupDepth == 0)
        lastRackRefreshMs = 0.0;

    refresh();
    return true;
}

void RackEditHistory::beginGroup()
{
    if (rackEditGroupDepth > 0)
    {
        ++rackEditGroupDepth;
        return;
    }

    refresh();
    rackEditGroupDepth = 1;
    undoManager.beginNewTransaction (transactionName);
}

void RackEditHistory::endGroup()
{
    if (rackEditGroupDepth == 1)
    {
        // This runs while the depth is still 1, so the last changes land in the group's
        // transaction; the zero after it separates whatever follows.
        refresh();
        lastRackRefreshMs = 0.0;
        rackEditGroupDepth = 0;
    }
    else if (rackEditGroupDepth > 1)
    {
        --rackEditGroupDepth;
    }
}

void RackEditHistory::storePluginStateInNode (juce::ValueTree node, juce::AudioProcessor* plugin)
{
    if (! node.isValid() || plugin == nullptr)
        return;

    // One that faulted is not asked again: the node keeps the state it has.
    juce::MemoryBlock block;

    if (pluginguard::getState (*plugin, block))
        node.setProperty ("state", block.toBase64Encoding(), nullptr);
}

} // namespace rack

} // namespace velmora::processor
