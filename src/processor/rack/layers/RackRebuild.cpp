/*
 * Turns a graph into rack XML and changes the running rack to match, keeping plug-in instances
 * where it can. rebuild writes the running rack out, strips plug-in states from both sides and
 * compares: equal racks end there, a missing rack or a changed on switch reloads everything, and
 * other differences go to rebuildInPlace. That pass holds the rack lock and works from globals
 * through bus chains to layers, with shares and zone cards last. The stripped trees only decide
 * what differs; the full element supplies what is applied.
 */
#include "processor/rack/layers/RackRebuild.h"

#include "model/notes/text/NumberText.h"
#include "processor/platform/PluginGuard.h"
#include "processor/rack/graph/RackConversions.h"
#include "processor/rack/graph/TreeDifferences.h"

#include <map>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
juce::String singleLine (const juce::XmlElement& e)
{
    return e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// An element without a bus attribute belongs to bus 0.
bool isBusOf (const juce::XmlElement& e, int bus) { return e.getIntAttribute ("bus", 0) == bus; }

/** The chain's effect elements as single-line texts; without settings they lose mix, bypass, midi and noteCh. */
juce::StringArray chainTexts (const juce::XmlElement& holder, const juce::String& tag, int bus, bool withSettings)
{
    juce::StringArray texts;

    for (const auto* e : holder.getChildWithTagNameIterator (tag))
    {
        // A negative bus switches the filter off, as the Fx chains need.
        if (bus >= 0 && ! isBusOf (*e, bus))
            continue;

        juce::XmlElement copy (*e);

        // Two chains that differ only in these four attributes then give equal texts, which tells
        // a settings change from any other change to the chain.
        if (! withSettings)
            for (const auto* name : { "mix", "bypass", "midi", "noteCh" })
                copy.removeAttribute (name);

        texts.add (singleLine (copy));
    }

    return texts;
}

/** A layer's "Fx" chain as texts. */
juce::StringArray effectChainTexts (const juce::XmlElement& layer, bool withSettings)
{
    return chainTexts (layer, "Fx", -1, withSettings);
}

/** One output bus's "BusFx" chain of a rack element as texts. */
juce::StringArray busEffectChainTexts (const juce::XmlElement& rack, int bus, bool withSettings)
{
    return chainTexts (rack, "BusFx", bus, withSettings);
}

/** The global part: the root's attributes and every child but "Layer" and "BusFx". */
std::unique_ptr<juce::XmlElement> rackElementWithoutChains (const juce::XmlElement& e)
{
    auto copy = std::make_unique<juce::XmlElement> (e);
    copy->deleteAllChildElementsWithTagName ("Layer");
    copy->deleteAllChildElementsWithTagName ("BusFx");
    return copy;
}

std::map<int, const juce::XmlElement*> layerElementsByIndex (const juce::XmlElement& e)
{
    std::map<int, const juce::XmlElement*> map;

    // A missing "i" counts as layer 0, and a repeated one keeps the last element. The pointers
    // lead into e, which must outlive the map.
    for (const auto* layer : e.getChildWithTagNameIterator ("Layer"))
        map[layer->getIntAttribute ("i", 0)] = layer;

    return map;
}

bool sameDescription (const juce::PluginDescription& a, const juce::PluginDescription& b)
{
    return a.fileOrIdentifier == b.fileOrIdentifier && a.deprecatedUid == b.deprecatedUid && a.uniqueId == b.uniqueId;
}

/** Writes the plug-in's live state into the element; one that faulted leaves what the element holds. */
void setLiveState (juce::XmlElement& e, juce::AudioProcessor& p)
{
    juce::MemoryBlock block;

    if (pluginguard::getState (p, block))
        e.setAttribute ("state", block.toBase64Encoding());
}
} // namespace

RackRebuilder::RackRebuilder (RackDocument& document, RackElementIO& io, RackEffectChains& effects,
                              juce::CriticalSection& rackLock)
    : doc (document)
    , rackIO (io)
    , chains (effects)
    , lock (rackLock)
{
}

std::unique_ptr<juce::XmlElement> RackRebuilder::writeRunning (bool withPluginStates) const
{
    if (writeRack == nullptr)
        return {};

    juce::XmlElement parent ("Velmora");
    writeRack (parent, withPluginStates);
    auto* e = parent.getChildByName ("Loomwork");
    // The element is copied because parent, which owns it, ends with this function.
    return e != nullptr ? std::make_unique<juce::XmlElement> (*e) : nullptr;
}

std::unique_ptr<juce::XmlElement> RackRebuilder::copyWithoutPluginStates (const juce::XmlElement& e)
{
    auto copy = std::make_unique<juce::XmlElement> (e);
    std::function<void (juce::XmlElement&)> strip = [&strip] (juce::XmlElement& x)
    {
        x.removeAttribute ("state");
        x.deleteAllChildElementsWithTagName ("CopyState");

        for (auto* c : x.getChildIterator())
            strip (*c);
    };
    strip (*copy);
    return copy;
}

bool RackRebuilder::xmlElementsMatch (const juce::XmlElement* a, const juce::XmlElement* b)
{
    // Null on either side counts as a difference, even when both are null, so callers act rather
    // than skip.
    return a != nullptr && b != nullptr && graph::describeTreeDifferences (*a, *b, {}).isEmpty();
}

void RackRebuilder::carryLiveEffectStates (int target, juce::XmlElement& holder, const juce::String& tag)
{
    if (! RackEffectChains::isTarget (target))
        return;

    auto* chain = chains.chainOf (target);

    if (chain == nullptr)
        return;

    // Each slot gives its state once. With two instances of one delay in the chain, the first
    // matching child takes slot 0 and the second slot 1; without this both would take slot 0.
    std::vector<bool> taken (chain->size(), false);

    for (auto* child : holder.getChildWithTagNameIterator (tag))
    {
        juce::PluginDescription wanted;
        const auto* plugin = child->getChildByName ("PLUGIN");

        if (plugin == nullptr || ! wanted.loadFromXml (*plugin))
            continue;

        for (size_t k = 0; k < chain->size(); ++k)
        {
            auto& slot = (*chain)[k];

            if (taken[k] || slot.instance == nullptr || ! sameDescription (slot.description, wanted))
                continue;

            taken[k] = true;
            setLiveState (*child, *slot.instance);
            break;
        }
    }
}

void RackRebuilder::carryLiveLayerStates (juce::XmlElement& element)
{
    for (auto* layer : element.getChildWithTagNameIterator ("Layer"))
    {
        const auto i = juce::jlimit (0, 7, layer->getIntAttribute ("i", 0));
        auto& record = doc.layers[(size_t) i];
        juce::PluginDescription wanted;
        const auto* plugin = layer->getChildByName ("PLUGIN");

        // Layer 0's own plug-in is left out here, though its effects are still carried below. The
        // order of the tests matters: loadFromXml fills wanted before it is compared.
        if (i > 0 && record.plugin != nullptr && plugin != nullptr && wanted.loadFromXml (*plugin)
            && sameDescription (record.description, wanted))
            setLiveState (*layer, *record.plugin);

        carryLiveEffectStates (i, *layer, "Fx");
    }

    for (int b = 0; b < RackDocument::numBusChains; ++b)
    {
        // The effects of all buses are siblings under the root, while carryLiveEffectStates
        // expects one chain per holder, so this bus's elements are copied into a holder of their
        // own.
        juce::XmlElement holder ("Loomwork");

        for (auto* fx : element.getChildWithTagNameIterator ("BusFx"))
            if (isBusOf (*fx, b))
                holder.addChildElement (new juce::XmlElement (*fx));

        if (holder.getNumChildElements() == 0)
            continue;

        carryLiveEffectStates (100 + b, holder, "BusFx");
        auto* carried = holder.getFirstChildElement();

        // The holder was filled with the same filter in the same order, so both sides step
        // together: for buses 0, 1, 0 the first and third elements take the holder's first and
        // second states.
        for (auto* fx : element.getChildWithTagNameIterator ("BusFx"))
            if (isBusOf (*fx, b) && carried != nullptr)
            {
                if (carried->hasAttribute ("state"))
                    fx->setAttribute ("state", carried->getStringAttribute ("state"));

                carried = carried->getNextElement();
            }
    }
}

// Elements and slots pair up by position, so the chain must already hold the same plug-ins in the
// same order; rebuildInPlace checks this by comparing the texts without settings.
void RackRebuilder::applyEffectSettings (std::vector<EffectSlot>& chain, const juce::XmlElement& holder,
                                         const juce::String& tag, int bus, bool layerChain)
{
    size_t j = 0;

    for (const auto* e : holder.getChildWithTagNameIterator (tag))
    {
        if (bus >= 0 && ! isBusOf (*e, bus))
            continue;

        if (j >= chain.size())
            break;

        auto& slot = chain[j++];
        auto& s = *slot.settings;
        s.bypass.store (e->getIntAttribute ("bypass", 0) != 0);
        s.mix.store (readFloatAttribute (*e, "mix", 1.0f, 0.0f, 1.0f));
        s.noteChannel.store (e->getIntAttribute ("noteCh", -1));
        const auto wantsMidi = e->getIntAttribute ("midi", 0) != 0;
        // Reads noteChannel back, so that store comes first. On a bus chain, midi 1 with noteCh -1
        // stays off and with noteCh 3 goes on; a layer chain also allows it without a channel when
        // the slot is per note.
        s.midi.store (wantsMidi && ((layerChain && slot.perNote) || s.noteChannel.load() != -1));
    }
}

bool RackRebuilder::rebuild (const graph::Graph& graph, RackStepLog& log, juce::String& message)
{
    log.clear();
    auto element = graph::graphToRackXml (graph);

    if (element == nullptr)
    {
        message = "the rack cannot be built from this graph";
        return false;
    }

    auto live = writeRunning (false);

    // With nothing running there is nothing to compare against. A rack without an "on" attribute
    // counts as on.
    if (live == nullptr || readNumberAttribute (*live, "on", 1.0) != readNumberAttribute (*element, "on", 1.0))
    {
        // A whole reload: layers and effects that stay keep their live states.
        carryLiveLayerStates (*element);

        if (loadWhole != nullptr)
            loadWhole (*element);

        log.add ("load");
        return true;
    }

    const auto liveNormal = copyWithoutPluginStates (*live);
    const auto newNormal = copyWithoutPluginStates (*element);

    // Success with an empty log: nothing had to change, and afterChange is not called.
    if (xmlElementsMatch (liveNormal.get(), newNormal.get()))
        return true;

    log = rebuildInPlace (*element, *liveNormal, *newNormal);

    // rebuildInPlace has released its hold on the rack lock by now, so the callback does not run
    // inside that scope.
    if (afterChange != nullptr)
        afterChange();

    return true;
}

RackStepLog RackRebuilder::rebuildInPlace (const juce::XmlElement& element, const juce::XmlElement& liveNormal,
                                           const juce::XmlElement& newNormal)
{
    RackStepLog log;
    const juce::ScopedLock sl (lock);

    const auto globalsDiffer =
        ! xmlElementsMatch (rackElementWithoutChains (liveNormal).get(), rackElementWithoutChains (newNormal).get());

    if (globalsDiffer)
    {
        rackIO.applyRackGlobals (element);
        log.add ("globals");
    }

    for (int b = 0; b < RackDocument::numBusChains; ++b)
    {
        // The stricter comparison comes first: equal texts with settings mean no work, equal texts
        // without them mean the instances can stay, and the rest needs a new chain.
        if (busEffectChainTexts (liveNormal, b, true) == busEffectChainTexts (newNormal, b, true))
            continue;

        if (busEffectChainTexts (liveNormal, b, false) == busEffectChainTexts (newNormal, b, false))
        {
            applyEffectSettings (doc.busEffects[(size_t) b], element, "BusFx", b, false);
            log.add ("busfx settings " + juce::String (b));
            continue;
        }

        juce::XmlElement holder ("Loomwork");

        for (const auto* fx : element.getChildWithTagNameIterator ("BusFx"))
            if (isBusOf (*fx, b))
                holder.addChildElement (new juce::XmlElement (*fx));

        // The live states have to be read before the next line clears the chain they are read
        // from.
        carryLiveEffectStates (100 + b, holder, "BusFx");
        chains.clearEffectChain (100 + b);
        rackIO.loadBusEffects (holder);
        log.add ("busfx " + juce::String (b));
    }

    const auto oldMap = layerElementsByIndex (liveNormal);
    const auto newMap = layerElementsByIndex (newNormal);
    const auto fullMap = layerElementsByIndex (element);
    // Shares wait until the layers are removed, added and settled, then are written in one go
    // before the groups are recomputed.
    std::vector<std::pair<int, int>> pendingShares;
    // Set by steps that alter which layers exist, their plug-ins, copies or shares; effect and mix
    // changes leave it false and skip the recomputing of share groups.
    auto changed = false;

    for (const auto& [layer, old] : oldMap)
        if (layer >= 1 && newMap.count (layer) == 0)
        {
            rackIO.removeLayer (layer);
            log.add ("remove L" + juce::String (layer));
            changed = true;
        }

    for (const auto& [layer, nnew] : newMap)
    {
        // at() finds the layer because newNormal is a stripped copy of element and has the same
        // indices.
        const auto& full = *fullMap.at (layer);
        const auto found = oldMap.find (layer);

        if (found == oldMap.end())
        {
            rackIO.loadLayerFromState (full, element, pendingShares);
            log.add ("add L" + juce::String (layer));
            changed = true;
            continue;
        }

        const auto* old = found->second;

        if (xmlElementsMatch (old, nnew))
            continue;

        if (layer >= 1)
        {
            const auto* a = old->getChildByName ("PLUGIN");
            const auto* b = nnew->getChildByName ("PLUGIN");

            // A plug-in added, taken away or changed cannot be settled in place, so the layer is
            // removed and loaded anew. The first test catches a null on one side, so the second
            // compares two existing elements.
            if ((a == nullptr) != (b == nullptr) || (a != nullptr && ! xmlElementsMatch (a, b)))
            {
                rackIO.removeLayer (layer);
                rackIO.loadLayerFromState (full, element, pendingShares);
                log.add ("rebuild L" + juce::String (layer));
                changed = true;
                continue;
            }
        }

        if (effectChainTexts (*old, false) != effectChainTexts (*nnew, false))
        {
            // Going from effects A, B to B alone, B's live state is put into this copy before the
            // clear, so the new chain is built from it.
            juce::XmlElement copy (full);
            carryLiveEffectStates (layer, copy, "Fx");
            chains.clearEffectChain (layer);
            rackIO.applyLayerEffects (layer, copy);
            log.add ("fx L" + juce::String (layer));
        }
        else if (effectChainTexts (*old, true) != effectChainTexts (*nnew, true))
        {
            applyEffectSettings (doc.layers[(size_t) layer].effects, full, "Fx", -1, true);
            log.add ("fx settings L" + juce::String (layer));
        }

        // There is no finer comparison here: flags, mix and routes are applied again for whatever
        // difference brought the layer this far.
        rackIO.applyLayerFlags (layer, full);
        rackIO.applyLayerMixAndRoutes (layer, full);
        log.add ("settle L" + juce::String (layer));

        if (old->getIntAttribute ("copies", 0) != nnew->getIntAttribute ("copies", 0)
            || old->getIntAttribute ("whole", 0) != nnew->getIntAttribute ("whole", 0))
        {
            doc.layers[(size_t) layer].flags.whole = full.getIntAttribute ("whole", 0) != 0;
            // A missing count means 8 for the main layer and 4 for the others.
            const auto count = full.getIntAttribute ("copies", layer == 0 ? 8 : 4);
            juce::String dropped;

            if (layer == 0)
            {
                // A count of 20 becomes 14, and 0 becomes 1.
                doc.mainCopies = juce::jlimit (1, 14, count);

                if (setMainCopies != nullptr)
                    setMainCopies (doc.mainCopies);
            }
            else
            {
                doc.layers[(size_t) layer].copies = count;
                rackIO.setLayerCopies (layer, count, dropped);
            }

            log.add ("copies L" + juce::String (layer));
            changed = true;
        }

        if (layer >= 1 && old->getIntAttribute ("share", -1) != nnew->getIntAttribute ("share", -1))
        {
            pendingShares.emplace_back (layer, nnew->getIntAttribute ("share", -1));
            changed = true;
        }
    }

    for (const auto& [layer, share] : pendingShares)
        doc.layers[(size_t) layer].share = share;

    if (changed)
        rackIO.recomputeShareGroups();

    // A layer settled above has its key zone alone again, and new zone cards are not yet on their layers.
    rackIO.applyZoneCards();
    return log;
}

} // namespace rack

} // namespace velmora::processor
