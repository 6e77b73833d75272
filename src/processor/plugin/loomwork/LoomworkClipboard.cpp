/*
 * Duplicates, copies and pastes rack cards. sortCards first splits the chosen ids into graph
 * nodes, layers and chain effects, since each group is copied by different means, and counts the
 * ids it cannot take. Duplicate acts on the rack at once, whereas copyCards stores graph nodes as
 * data but layers only as references, which pasteCards checks against the rack before it
 * duplicates them. Paste depends on the origin, rack generation and paste count that the last copy
 * left behind. Edits are wrapped in one batch, and refusals and partial results are reported
 * through the status line.
 */
#include "processor/plugin/loomwork/LoomworkClipboard.h"

#include "processor/platform/PluginGuard.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/page/RackCardIds.h"

#include <algorithm>
#include <cmath>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorRacks.h"

namespace velmora::processor
{

namespace
{
// Separates real positions from missing ones: offCanvas has an x of -1000000, well below this
// limit, so a test of x > noPosition fails for it and passes for ordinary canvas positions.
constexpr float noPosition = -100000.0f;
const juce::Point<float> offCanvas { -1000000.0f, -1000000.0f };

const char* const oneOfAKind = "  (the scrivet, outputs, notes cards and input cards stay one of a kind)";
const char* const moduleRefusal = "Loomwork: copy / paste works on the rack itself - not inside a module yet";

/** The key the copy and paste shortcuts hold, as this platform's keyboard names it. */
#if JUCE_MAC
const char* const commandKey = "Cmd";
#else
const char* const commandKey = "Ctrl";
#endif

/** One batch of rack edits: a single undo step, closed on every way out. */
struct EditBatch
{
    explicit EditBatch (VelmoraAudioProcessor& p)
        : racks (p.getRacks())
    {
        racks.beginRackEditGroup();
    }
    ~EditBatch() { racks.endRackEditGroup(); }
    ProcessorRacks& racks;
};

// Gives offCanvas for a card the page has no position for, so callers must test x against
// noPosition before doing arithmetic with the result.
juce::Point<float> positionOf (const rack::CardPositions& positions, const juce::String& id)
{
    const auto it = positions.find (id);
    return it != positions.end() ? it->second : offCanvas;
}

// Targets below firstBus are layers and the rest are buses counted from firstBus, so a target
// equal to firstBus names bus 0.
juce::String effectCardId (int target, int slot)
{
    return target < rack::RackEffectChains::firstBus
               ? rack::layerEffectCardId (target, slot)
               : rack::busEffectCardId (target - rack::RackEffectChains::firstBus, slot);
}

/** A copied effect card as a free "fx" node of the graph. */
juce::ValueTree makeFreeEffectNode (const LoomworkClipboard::EffectCard& card, int index)
{
    namespace graph = rack::graph;
    juce::ValueTree node (graph::ids::node);
    // The index is the number of nodes already in the clipboard set, which keeps the uids of
    // effects copied together distinct.
    node.setProperty (graph::ids::uid, "copied-fx-" + juce::String (index), nullptr);
    node.setProperty (graph::ids::type, graph::types::fx, nullptr);
    node.setProperty ("free", 1, nullptr);
    node.setProperty ("mix", (double) juce::jlimit (0.0f, 1.0f, card.mix), nullptr);

    // Bypass and state are written only when there is something to say, so a reader of the node
    // must take a missing property as not bypassed or no saved state.
    if (card.bypass)
        node.setProperty ("bypass", 1, nullptr);

    if (card.state.getSize() > 0)
        node.setProperty ("state", card.state.toBase64Encoding(), nullptr);

    if (auto xml = card.description.createXml())
        node.appendChild (juce::ValueTree::fromXml (*xml), nullptr);

    return node;
}

// Compares the plug-in's file and both of its ids, and leaves the name and version aside. Two
// empty descriptions count as the same, so pasteCards also checks that the layer is active.
bool isSameSynth (const juce::PluginDescription& a, const juce::PluginDescription& b)
{
    return a.fileOrIdentifier == b.fileOrIdentifier && a.deprecatedUid == b.deprecatedUid && a.uniqueId == b.uniqueId;
}
} // namespace

LoomworkClipboard::LoomworkClipboard (VelmoraAudioProcessor& processorToUse, LoomworkActions& actionsToUse)
    : processor (processorToUse)
    , actions (actionsToUse)
{
}

void LoomworkClipboard::status (const juce::String& text, int ms) const
{
    if (actions.hooks.showStatus)
        actions.hooks.showStatus (text, ms);
}

// Layer 0's synth lives in the synth host and the other layers' in the rack document, hence the
// two sources. An index out of range gives an empty description.
juce::PluginDescription LoomworkClipboard::getLayerPluginDescription (int layer) const
{
    if (layer == 0)
        return processor.getSoundSources().getSynthHost().getLoadedDescription();

    if (layer > 0 && layer < LoomworkActions::numLayers)
    {
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        return processor.getRacks().getRackDocument().layers[(size_t) layer].description;
    }

    return {};
}

// Takes a snapshot of one chain effect for duplicating or copying. Returns false without touching
// the output when the id names no existing chain or slot.
bool LoomworkClipboard::readEffectCard (const juce::String& cardId, const rack::CardPositions& positions,
                                        EffectCard& out) const
{
    const auto target = rack::parseOutputOrBusIndex (cardId), slot = rack::parseCardPortIndex (cardId);
    auto* chain = target >= 0 ? processor.getRacks().getRackEffects().chainOf (target) : nullptr;

    if (chain == nullptr || ! juce::isPositiveAndBelow (slot, (int) chain->size()))
        return false;

    std::shared_ptr<juce::AudioProcessor> instance;
    {
        // Fields are copied under the rack lock, but the plug-in is asked for its state after the
        // lock is released, so a slow plug-in does not hold it. The shared pointer taken here
        // keeps the instance alive until then, even if the effect leaves its chain.
        const juce::ScopedLock sl (processor.getRacks().getRackLock());
        const auto& effect = (*chain)[(size_t) slot];
        out.description = effect.description;
        out.state = effect.state;
        out.bypass = effect.settings->bypass.load();
        out.mix = effect.settings->mix.load();
        // The live setting is used when the effect is running or when midiSetting is negative,
        // meaning undecided in the stored data. Otherwise the stored value decides: with no
        // instance, 1 gives true and 0 gives false.
        out.notesIn = effect.instance != nullptr || effect.midiSetting < 0 ? effect.settings->midi.load()
                                                                           : effect.midiSetting > 0;
        out.notesSource = effect.settings->noteChannel.load();
        out.perNote = effect.perNote;
        instance = effect.instance;
    }

    // The running effect's state, when it gives one; a faulting effect keeps the state it was made with
    if (juce::MemoryBlock live; instance != nullptr && pluginguard::getState (*instance, live))
        out.state = live;

    out.position = positionOf (positions, cardId);
    return true;
}

// Sorts by the first letter of the id. A layer must also be active, and an effect needs a valid
// target; its slot is not checked until readEffectCard. Everything else adds to leftOut, which
// callers raise further as later steps fail.
LoomworkClipboard::Sorted LoomworkClipboard::sortCards (const juce::StringArray& cardIds) const
{
    Sorted sorted;

    for (const auto& id : cardIds)
    {
        if (id.startsWithChar ('G') || id.startsWithChar ('M'))
            sorted.nodes.add (id);
        else if (const auto layer = rack::parseCardIndex (id);
                 id.startsWithChar ('L') && juce::isPositiveAndBelow (layer, LoomworkActions::numLayers)
                 && actions.isLayerActive (layer))
            sorted.layers.add (id);
        else if ((id.startsWithChar ('X') || id.startsWithChar ('B')) && rack::parseOutputOrBusIndex (id) >= 0)
            sorted.effects.emplace_back (rack::parseOutputOrBusIndex (id), rack::parseCardPortIndex (id));
        else
            ++sorted.leftOut;
    }

    return sorted;
}

void LoomworkClipboard::storeCardPosition (const juce::String& cardId, juce::Point<float> position)
{
    const juce::ScopedLock sl (processor.getRacks().getRackLock());
    processor.getRacks().getRackDocument().cardPositions[cardId] = position;
}

//==================================================================================================================
// Duplicate

juce::StringArray LoomworkClipboard::duplicateEffects (std::vector<std::pair<int, int>> effects,
                                                       const rack::CardPositions& positions, int& leftOut)
{
    // Highest slot first within a chain: a copy inserted below leaves the higher sources where they are
    std::sort (effects.begin(), effects.end(),
               [] (const auto& a, const auto& b)
               { return a.first != b.first ? a.first < b.first : a.second > b.second; });

    auto& chains = processor.getRacks().getRackEffects();
    // Kept as target and slot rather than as ids, because a later insertion in the same chain
    // moves the copies made before it.
    std::vector<std::pair<int, int>> made; // (target, slot) of the copies

    for (const auto& [target, slot] : effects)
    {
        EffectCard card;

        if (! readEffectCard (effectCardId (target, slot), positions, card))
        {
            ++leftOut;
            continue;
        }

        chains.insertEffect (target, slot + 1, card.description, card.state, card.bypass, card.mix, {},
                             card.notesIn ? 1 : 0, card.perNote);
        chains.shiftRoutesAfterInsert (target, slot + 1); // inputs keep playing the effects after the copy
        {
            // The note source is not among insertEffect's arguments, so it is set afterwards on
            // the new slot. The chain is looked up again and its size checked, as the slot exists
            // only if the insertion took place.
            const juce::ScopedLock sl (processor.getRacks().getRackLock());

            if (auto* chain = chains.chainOf (target); chain != nullptr && slot + 1 < (int) chain->size())
                (*chain)[(size_t) slot + 1].settings->noteChannel.store (card.notesSource);
        }

        // Copies above the new one have moved up by one. With slots 0 and 2 duplicated, slot 2
        // comes first and its copy lands at 3; the copy of slot 0 then lands at 1 and pushes the
        // earlier one from 3 to 4.
        for (auto& [t, s] : made)
            if (t == target && s > slot)
                ++s;

        made.emplace_back (target, slot + 1);
    }

    // Latency is recomputed once after all insertions, and not at all when nothing was inserted.
    if (! made.empty())
        processor.getRacks().updateRackLatencyCompensation();

    juce::StringArray ids;

    for (const auto& [target, slot] : made)
        ids.add (effectCardId (target, slot));

    return ids;
}

// Gives a duplicated layer the same outgoing graph wires as its source. The wires are collected
// from a copy of the graph and then drawn again from the new layer's card in one rack edit.
void LoomworkClipboard::copyLayerWires (int sourceLayer, int newLayer)
{
    namespace graph = rack::graph;
    // The graph is refreshed before it is copied, so that the copy shows the rack as it is now.
    // Reading the copy leaves the live tree alone.
    processor.getRacks().refreshRackGraph();
    graph::Graph view (nullptr);
    view.tree = processor.getRacks().getRackGraph().createCopy();
    const auto card = "L" + juce::String (sourceLayer);
    // The layer's wires leave from its instrument node and, for its sound, from the end of its own effect chain
    juce::StringArray ends { view.resolvePort (card, "audio") };

    for (const auto& node : view.nodesOfType (graph::types::instrument))
        if ((int) node["i"] == sourceLayer)
            ends.add (node[graph::ids::uid].toString());

    // The port lookup can come back empty or name the instrument node itself. An empty end is
    // useless as a wire's start, and a repeated one would list the same wires twice.
    ends.removeEmptyStrings();
    ends.removeDuplicates (false);

    // Wires are noted as card and port names and not as tree nodes, because they are replayed on
    // the graph that applyRackEdit hands over, not on this copy.
    struct Wire
    {
        juce::String fromPort, to, toPort;
    };
    std::vector<Wire> wires;

    for (const auto& end : ends)
        for (const auto& edge : view.edgesFrom (end, {}))
        {
            const auto fromPort = edge[graph::ids::fromPort].toString();
            const auto to = view.findNodeByUid (edge[graph::ids::to].toString());
            const auto toCard = to[graph::ids::legacy].toString();

            // Its notes stay its own; its sends and its own chain come with the duplicate already
            if (fromPort.startsWith ("notes") || edge.hasProperty (graph::ids::amount) || toCard.isEmpty()
                || ends.contains (to[graph::ids::uid].toString()) || to.hasProperty ("layer"))
                continue;

            const auto toPort = edge[graph::ids::toPort].toString();
            wires.push_back ({ fromPort.isEmpty() ? juce::String ("audio") : fromPort, toCard,
                               toPort.isEmpty() ? juce::String ("in") : toPort });
        }

    if (wires.empty())
    {
        // Unwired, the copy plays on Main rather than into the graph card its source feeds
        auto& copy = processor.getRacks().getRackLayer (newLayer);

        // Outputs 32 to 39 are the ones switched back to 0; any other output of the copy is kept.
        if (const auto out = copy.settings.out.load(); out >= 32 && out <= 39)
            copy.setOutput (0);

        return;
    }

    const auto newCard = "L" + juce::String (newLayer);
    juce::String message;
    processor.getRacks().applyRackEdit (
        [&] (graph::Graph& g, juce::String& m)
        {
            bool any = false;

            // The call stands left of the || on purpose: with any first, the first success would
            // skip all remaining wires.
            for (const auto& w : wires)
                any = g.wirePorts (newCard, w.fromPort, w.to, w.toPort, &m) || any;

            return any;
        },
        message);
}

// Returns true when the request was dealt with, even if it ended in a refusal or made no copies.
// False is returned just for an empty selection outside a module, so the caller can tell that
// nothing was attempted.
bool LoomworkClipboard::duplicateCards (const juce::StringArray& cardIds, juce::Point<float> offset, bool placeBelow,
                                        const PageView& view, juce::StringArray& made)
{
    made.clear();

    if (view.insideModule)
    {
        status ("Loomwork: duplicate works on the rack itself - not inside a module yet", 2500);
        return true;
    }

    if (cardIds.isEmpty())
        return false;

    // Replaces the caller's offset: a selection 200 high puts the copies 230 lower and straight
    // below.
    if (placeBelow)
        offset = { 0.0f, view.selectionHeight + 30.0f };

    auto sorted = sortCards (cardIds);
    // Opened after the early returns, so a refused request leaves no edit group behind.
    const EditBatch batch (processor);
    juce::String running;

    if (! sorted.nodes.isEmpty())
    {
        const auto nodeIds =
            processor.getRacks().getRackCommands().duplicateRackCards (sorted.nodes, view.positions, offset, running);
        // Nodes that were asked for but not returned by the command count as left out.
        sorted.leftOut += sorted.nodes.size() - nodeIds.size();
        made.addArray (nodeIds);
    }

    // Copied effects sit in the chain right after their source, so the offset does not apply to
    // them.
    made.addArray (duplicateEffects (sorted.effects, view.positions, sorted.leftOut));

    for (const auto& id : sorted.layers)
    {
        const auto layer = rack::parseCardIndex (id);
        juce::String message;
        const auto n = actions.duplicateLayer (layer, true, message);

        if (n < 0)
        {
            if (message.isNotEmpty())
                running = message;

            continue;
        }

        copyLayerWires (layer, n);

        // A source the page has no position for leaves the copy without a stored one, instead of a
        // point far off the canvas.
        if (const auto at = positionOf (view.positions, id); at.x > noPosition)
            storeCardPosition ("L" + juce::String (n), at + offset);

        made.add ("L" + juce::String (n));
    }

    // With nothing made, the last failure message is preferred to the general one. A duplicate
    // with nothing left out shows no message.
    if (made.isEmpty())
        status ("Loomwork: "
                    + (running.isNotEmpty() ? running : "that card can't be duplicated" + juce::String (oneOfAKind)),
                3000);
    else if (sorted.leftOut > 0)
        status ("Loomwork: duplicated " + juce::String (made.size()) + "  (" + juce::String (sorted.leftOut)
                    + " can't be duplicated - left out)",
                2500);

    return true;
}

//==================================================================================================================
// Copy and paste

bool LoomworkClipboard::copyCards (const juce::StringArray& cardIds, const PageView& view)
{
    // The comma lets a call that returns nothing share the line with the result: the status is
    // shown, then true is returned.
    if (view.insideModule)
        return status (moduleRefusal, 2500), true;

    if (cardIds.isEmpty())
        return false;

    auto sorted = sortCards (cardIds);
    std::vector<EffectCard> effects;

    for (const auto& [target, slot] : sorted.effects)
    {
        EffectCard card;

        if (readEffectCard (effectCardId (target, slot), view.positions, card))
            effects.push_back (std::move (card));
        else
            ++sorted.leftOut;
    }

    auto set = processor.getRacks().getRackCommands().copyRackCards (sorted.nodes, view.positions);
    sorted.leftOut += juce::jmax (0, sorted.nodes.size() - (int) set.nodes.size());

    for (const auto& card : effects)
    {
        // Node and position are appended together, so that both lists stay in step with each
        // other.
        set.nodes.push_back (makeFreeEffectNode (card, (int) set.nodes.size()));
        set.positions.push_back (card.position);
    }

    // This return comes before the clipboard is touched, so a failed copy leaves the earlier
    // contents ready to paste.
    if (set.nodes.empty() && sorted.layers.isEmpty())
        return status ("Loomwork: that card can't be copied" + juce::String (oneOfAKind), 3000), true;

    clipboardNodes = std::move (set);
    clipboardLayers.clear();

    for (const auto& id : sorted.layers)
    {
        const auto layer = rack::parseCardIndex (id);
        // The layer's sound is not stored, just its index, position and synth. A paste therefore
        // duplicates the layer as it is at that time, including changes made since the copy.
        clipboardLayers.push_back ({ layer, positionOf (view.positions, id), getLayerPluginDescription (layer) });
    }

    // Remembered so that pasteCards can tell when the rack has been replaced; the layer indices
    // kept here would then refer to other layers.
    clipboardRackGeneration = processor.getRacks().editHistory.getRackGraphGeneration();
    pasteCount = 0;
    pasteAnchor = offCanvas;

    // The group's top-left corner, over the positions the page has
    std::optional<juce::Point<float>> corner;
    const auto take = [&corner] (juce::Point<float> p)
    {
        if (p.x <= noPosition)
            return;

        // Each coordinate is reduced separately: cards at (100, 300) and (250, 50) give the corner
        // (100, 50), where no card needs to stand.
        corner = corner ? juce::Point<float> (juce::jmin (corner->x, p.x), juce::jmin (corner->y, p.y)) : p;
    };

    for (const auto& p : clipboardNodes.positions)
        take (p);

    for (const auto& l : clipboardLayers)
        take (l.position);

    // When no copied card has a position the origin is (0, 0), and a paste at the mouse then uses
    // the mouse position itself as its offset.
    clipboardOrigin = corner.value_or (juce::Point<float>());

    const auto count = (int) clipboardNodes.nodes.size() + (int) clipboardLayers.size();
    juce::String text ("Loomwork: copied " + juce::String (count) + (count == 1 ? " card" : " cards"));

    if (sorted.leftOut > 0)
        text << "  (" << sorted.leftOut << " can't be copied - left out)";

    status (text + "  -  " + commandKey + "+V pastes", 2500);
    return true;
}

bool LoomworkClipboard::pasteCards (std::optional<juce::Point<float>> mouseOnCanvas, bool insideModule,
                                    juce::StringArray& made)
{
    made.clear();

    if (insideModule)
        return status (moduleRefusal, 2500), true;

    if (isEmpty())
        return status ("Loomwork: nothing copied yet  (click a card, " + juce::String (commandKey) + "+C)", 2000), true;

    // A stale clipboard is emptied as well as refused, so the next attempt reports that nothing
    // has been copied.
    if (clipboardRackGeneration != processor.getRacks().editHistory.getRackGraphGeneration())
    {
        clipboardNodes = {};
        clipboardLayers.clear();
        return status ("Loomwork: the copied cards were from another rack  -  copy them again here", 2500), true;
    }

    juce::Point<float> offset;

    if (mouseOnCanvas)
    {
        // Pasting again within 4 units of the same spot steps each copy by 24 so they do not cover
        // each other. With origin (100, 50) and mouse (400, 250), the first offset is (300, 200)
        // and the second (324, 224). Moving further away starts over at the new spot.
        if (pasteCount > 0 && pasteAnchor.getDistanceFrom (*mouseOnCanvas) <= 4.0f)
        {
            ++pasteCount;
        }
        else
        {
            pasteAnchor = *mouseOnCanvas;
            pasteCount = 1;
        }

        const auto step = 24.0f * (float) (pasteCount - 1);
        offset = *mouseOnCanvas - clipboardOrigin + juce::Point<float> (step, step);
    }
    else
    {
        // With no mouse position the cards land 40 further right and down on each paste: 40, 80,
        // 120. Clearing the anchor makes the next paste at the mouse start its count afresh.
        ++pasteCount;
        pasteAnchor = offCanvas;
        offset = { 40.0f * (float) pasteCount, 40.0f * (float) pasteCount };
    }

    const EditBatch batch (processor);
    juce::String running;

    if (! clipboardNodes.nodes.empty())
        made.addArray (processor.getRacks().getRackCommands().pasteRackCards (clipboardNodes, offset, running));

    for (const auto& copied : clipboardLayers)
    {
        // The layer slot may have been removed or given another synth since the copy. Such a layer
        // is skipped with a message while the remaining ones are still pasted.
        if (! actions.isLayerActive (copied.layer)
            || ! isSameSynth (getLayerPluginDescription (copied.layer), copied.synth))
        {
            // Layers are counted from 0 inside and from 1 in the message, so index 2 is shown as
            // layer 3.
            running =
                "layer " + juce::String (copied.layer + 1) + " has another synth now (or is gone)  -  copy it again";
            continue;
        }

        juce::String message;
        const auto n = actions.duplicateLayer (copied.layer, false, message);

        if (n < 0)
        {
            if (message.isNotEmpty())
                running = message;

            continue;
        }

        if (copied.position.x > noPosition)
            storeCardPosition ("L" + juce::String (n), copied.position + offset);

        made.add ("L" + juce::String (n));
    }

    // Unlike duplicateCards, a problem is reported even when some cards were pasted. If several
    // occurred, the last message is the one shown.
    if (made.isEmpty())
        status ("Loomwork: " + (running.isNotEmpty() ? running : juce::String ("nothing pasted")), 2500);
    else if (running.isNotEmpty())
        status ("Loomwork: " + running, 3000);

    return true;
}

} // namespace velmora::processor
