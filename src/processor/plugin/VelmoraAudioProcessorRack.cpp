#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/plugin/ProcessorRackSave.h"

#include "processor/hosting/PluginCatalog.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/MidiIo.h"
#include "processor/rack/layers/LayerInputMasks.h"
#include "processor/rack/layers/RackGraphStates.h"

#include <optional>

namespace
{
thread_local const juce::XmlElement* rackWrittenBySave = nullptr;
} // namespace

bool RackSaveScope::offTheMessageThread() noexcept
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr
           && ! juce::MessageManager::existsAndIsLockedByCurrentThread();
}

bool RackSaveScope::rackHoldsPlugins (VelmoraAudioProcessor& processor)
{
    const juce::ScopedLock sl (processor.getRackLock());
    const auto& doc = processor.getRackDocument();

    for (const auto& layer : doc.layers)
        if (layer.inUse || ! layer.effects.empty())
            return true;

    for (const auto& chain : doc.busEffects)
        if (! chain.empty())
            return true;

    return false;
}

RackSaveScope::RackSaveScope (VelmoraAudioProcessor& processor)
{
    if (! offTheMessageThread() || rackWrittenBySave != nullptr)
        return;

    {
        // Checked and written under one hold of the rack lock: no plug-in arrives in between.
        const juce::ScopedLock sl (processor.getRackLock());

        if (! rackHoldsPlugins (processor))
        {
            written = std::make_unique<juce::XmlElement> ("Velmora");
            processor.writeRackState (*written, true);
            rackWrittenBySave = written.get();
            return;
        }
    }

    messageLock.emplace();
}

RackSaveScope::~RackSaveScope()
{
    if (written != nullptr && rackWrittenBySave == written.get())
        rackWrittenBySave = nullptr;
}

const juce::XmlElement* RackSaveScope::rackWrittenEarly() noexcept { return rackWrittenBySave; }

void VelmoraAudioProcessor::writeRackState (juce::XmlElement& parent, bool withPluginStates)
{
    // Inside a host thread's save that found no plug-ins: what it wrote then.
    if (const auto* early = RackSaveScope::rackWrittenEarly(); early != nullptr && withPluginStates)
    {
        for (const auto* child : early->getChildIterator())
            parent.addChildElement (new juce::XmlElement (*child));

        return;
    }

    // Plug-ins may take the message manager's lock to give their states, and the message thread takes the rack
    // lock when an effect finishes loading: a save from another thread with plug-ins in the rack takes the
    // message lock first (a host's save has taken it already, before the lifetime guard).
    std::optional<juce::MessageManagerLock> messageLock;

    if (withPluginStates && RackSaveScope::offTheMessageThread() && RackSaveScope::rackHoldsPlugins (*this))
        messageLock.emplace();

    const juce::ScopedLock sl (rackSet.rackLock);

    // A state was read but its restore has not run: the save gives back what was read, not the old rack.
    if (rackSet.restoreInFlight != nullptr)
    {
        if (rackSet.restoreInFlight->hasTagName ("Loomwork"))
            parent.addChildElement (new juce::XmlElement (*rackSet.restoreInFlight));

        return;
    }

    rackSet.rackIO.writeRackState (parent, withPluginStates);
}

void VelmoraAudioProcessor::loadRackState (const juce::XmlElement& stateRoot)
{
    std::shared_ptr<const juce::XmlElement> element = rack::RackElementIO::rackElementOf (&stateRoot);

    {
        const juce::ScopedLock sl (rackSet.rackLock);
        rackSet.restoreInFlight = element;
    }

    // Always posted, also from the message thread, so that a restore never runs inside the host's call. When the
    // editor needed the rack first, the posted step finds it restored and does nothing.
    juce::MessageManager::callAsync (
        ProcessorLifetime::guard (lifetimeHandle, [this, element] { applyPendingRackRestore (element.get()); }));
}

void VelmoraAudioProcessor::applyPendingRackRestore (const juce::XmlElement* expected)
{
    std::shared_ptr<const juce::XmlElement> element;

    {
        const juce::ScopedLock sl (rackSet.rackLock);
        element = rackSet.restoreInFlight;
    }

    // Nothing waits, it was restored already, or a newer read waits for its own step.
    if (element == nullptr || (expected != nullptr && element.get() != expected))
        return;

    {
        const rack::RackEditHistory::RebuildScope loading (rackSet.editHistory);
        applyRackStateElement (*element);
    }

    {
        const juce::ScopedLock sl (rackSet.rackLock);

        if (rackSet.restoreInFlight == element)
            rackSet.restoreInFlight.reset();
    }

    // A restored rack starts a new history.
    resetRackGraph();
}

void VelmoraAudioProcessor::applyRackStateElement (const juce::XmlElement& element)
{
    rackSet.rackIO.applyRackStateElement (element);
    rackSet.rackEffects.createMissingInstances();
    buildRackRouting();

    // Layers render on the workers while multi-core rendering is on; the pool starts once.
    afterLayerEdit();
}

bool VelmoraAudioProcessor::setMainLayerCopies (int count, juce::String& message)
{
    juce::PluginDescription description;

    if (auto* instance = synthHost.getPluginInstance())
        pluginguard::getDescription (*instance, description);

    const auto ok = rackSet.rackIO.setMainLayerCopies (
        count, synthHost.isPluginReady() ? synthHost.getPluginInstance() : nullptr, description, message);

    afterLayerEdit();
    return ok;
}

bool VelmoraAudioProcessor::setLayerCopies (int layer, int count, juce::String& message)
{
    if (layer == 0)
        return setMainLayerCopies (count, message);

    const auto ok = rackSet.rackIO.setLayerCopies (layer, count, message);
    afterLayerEdit();
    return ok;
}

int VelmoraAudioProcessor::addLayer (const juce::String& path, juce::String& message)
{
    const auto layer = rackSet.rackIO.addLayer (path, message);
    afterLayerEdit();
    return layer;
}

bool VelmoraAudioProcessor::loadLayerPlugin (int layer, const juce::String& path, juce::String& message)
{
    syncRackGraphStates();
    const auto ok = rackSet.rackIO.loadLayerPlugin (layer, path, message);
    afterLayerEdit();
    return ok;
}

int VelmoraAudioProcessor::duplicateLayer (int source, int copies, int share, juce::String& message)
{
    const auto layer = rackSet.rackIO.duplicateLayer (source, copies, share, message);
    afterLayerEdit();
    return layer;
}

int VelmoraAudioProcessor::unlinkCopies (int layer, int count, juce::String& message)
{
    const auto last = rackSet.rackIO.unlinkCopies (layer, count, message);
    afterLayerEdit();
    return last;
}

void VelmoraAudioProcessor::resetLayerSettings (int layer)
{
    if (layer >= 0 && layer < numRackLayers)
        rackSet.rackEffects.clearEffectChain (layer);

    rackSet.rackIO.resetLayerSettings (layer);
    updateRackLatencyCompensation();
}

void VelmoraAudioProcessor::removeLayer (int layer)
{
    syncRackGraphStates();
    rackSet.rackIO.removeLayer (layer);
    buildRackRouting();
}

void VelmoraAudioProcessor::clearRack()
{
    // Each chain goes through its own clear, so the editor first drops what it keeps of its effects.
    auto& effects = rackSet.rackEffects;

    for (int target = 0; target < numRackLayers; ++target)
        effects.clearEffectChain (target);

    for (int bus = rack::RackEffectChains::firstBus; bus <= rack::RackEffectChains::fxReturnTarget; ++bus)
        effects.clearEffectChain (bus);

    auto& records = rackSet.rackDocument.layers;

    for (int layer = 1; layer < numRackLayers; ++layer)
        if (records[(size_t) layer].inUse && rackSet.rackIO.onLayerRemoved)
            rackSet.rackIO.onLayerRemoved (layer);

    rackSet.rackIO.clearRack();

    {
        // A layer kept as read because its synth could not be loaded goes too: the rack is empty.
        const juce::ScopedLock sl (rackSet.rackLock);

        for (int layer = 1; layer < numRackLayers; ++layer)
            records[(size_t) layer].stored.reset();

        records[0].inUse = false;
    }

    updateRackLatencyCompensation();
}

void VelmoraAudioProcessor::syncRackGraphStates()
{
    if (rackSet.editHistory.getRebuildDepth() > 0)
        return;

    refreshRackGraph();
    const juce::ScopedLock sl (rackSet.rackLock);
    rack::storeLiveStatesInGraph (rackSet.rackGraph, rackSet.rackDocument);
}

void VelmoraAudioProcessor::buildRackRouting()
{
    {
        const juce::ScopedLock sl (rackSet.rackLock);
        rackSet.routingCompiler.buildRackRouting (rackSet.rackDocument.rackRouting.get());
        rackSet.rackEffects.rackFxLatency = rackSet.routingCompiler.getLatency();
    }

    pushModuleParameterValues();
    updateLayerInputMasks();
    updateRackLatencyCompensation();
}

void VelmoraAudioProcessor::updateLayerInputMasks()
{
    const juce::ScopedLock sl (rackSet.rackLock);
    rack::applyLayerInputMasks (rackSet.rackDocument.rackRouting.get(), rackSet.racks,
                                [this] (const juce::String& device)
                                { return midiIo->getInputs().sourceOfPort (device); });
}

void VelmoraAudioProcessor::afterLayerEdit()
{
    setRackMulticore (rackSet.rackDocument.multicore.load());
    rackSet.rackEffects.syncAllPerCopyEffects();
    updateLatency();
}

void VelmoraAudioProcessor::setRackMulticore (bool on)
{
    // Workers start only while some layer has copies to render; switching off leaves them idle.
    if (on && rackSet.rackWorkers.getWorkerCount() == 0 && rackSet.rackRenderer.anyLayerActive())
        rackSet.rackWorkers.start();

    rackSet.rackDocument.multicore.store (on);
}

bool VelmoraAudioProcessor::isCatalogedPlugin (const juce::PluginDescription& description)
{
    const auto wanted = rack::reducedName (description.name);

    if (wanted.isEmpty())
        return false;

    for (const auto& entry : collectEntriesById (getPluginCatalog(), PluginListEntry::mpeCompatible))
        if (rack::reducedName (entry.name) == wanted)
            return true;

    return false;
}

std::uint32_t VelmoraAudioProcessor::copyStateMaskOf (int layer) const
{
    if (! juce::isPositiveAndBelow (layer, numRackLayers))
        return 0;

    const juce::ScopedLock sl (rackSet.rackLock);
    std::uint32_t mask = 0;

    for (const auto& [copy, state] : rackSet.rackDocument.layers[(size_t) layer].copyStates)
        if (juce::isPositiveAndBelow (copy, 32))
            mask |= 1u << (unsigned) copy;

    return mask;
}

void VelmoraAudioProcessor::updateRackLatencyCompensation()
{
    rackSet.rackEffects.rebuildCompensation();
    updateLatency();
}

bool VelmoraAudioProcessor::rebuildRack (const rack::graph::Graph& graph, rack::RackStepLog& log, juce::String& message)
{
    const rack::RackEditHistory::RebuildScope scope (rackSet.editHistory);
    return rackSet.rebuilder.rebuild (graph, log, message);
}

void VelmoraAudioProcessor::updateLayerStacks()
{
    {
        const juce::ScopedLock sl (rackSet.rackLock);
        rackSet.rackIO.recomputeShareGroups();
    }

    afterLayerEdit();
}
