/*
 * Passes the rack's operations on to the parts that do the work (the element reader and writer,
 * the effect chains, the routing compiler, the edit history) and then brings the rest of the rack
 * back in step. Layer edits settle through afterLayerEdit, graph changes through buildRackRouting,
 * and both end by having the latencies summed again. Where a method takes rackLock, it lets go
 * before such follow-up steps, since they call out to the processor. A second handshake, made of
 * request counters and a pass flag, keeps the audio thread out while plug-ins are prepared again.
 */
#include "processor/plugin/shell/ProcessorRacks.h"

#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"
#include "processor/rack/layers/LayerInputMasks.h"
#include "processor/rack/layers/RackGraphStates.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void ProcessorRacks::setRackPluginFactory (rack::RackPluginFactory* factory) noexcept
{
    // Four parts keep this pointer, so a factory that is replaced or cleared has to reach them
    // together.
    rackIO.setFactory (factory);
    routingCompiler.setFactory (factory);
    rackEffects.setFactory (factory);
    commands.setFactory (factory);
}

bool ProcessorRacks::setMainLayerCopies (int count, juce::String& message)
{
    juce::PluginDescription description;
    auto* instance = hostedSynth != nullptr ? hostedSynth->getPluginInstance() : nullptr;

    // The description is filled in even while the plug-in is not ready; without an instance it
    // stays at its defaults.
    if (instance != nullptr)
        pluginguard::getDescription (*instance, description);

    const auto ready = hostedSynth != nullptr && hostedSynth->isPluginReady();
    // Read before the copies are rebuilt, so that the effects' loading below runs only when the
    // layer goes from off to on.
    const auto wasPlaying = rackDocument.layers[0].inUse;
    const auto ok =
        rackIO.setMainLayerCopies (count, ready ? hostedSynth->getPluginInstance() : nullptr, description, message);

    // A read rack's effects on the hosted synth's layer wait for the synth: they load once its layer plays.
    if (ok && ! wasPlaying)
        rackEffects.createMissingInstances (0);

    // Runs after a refusal too, as in the other layer edits here.
    afterLayerEdit();
    return ok;
}

bool ProcessorRacks::setLayerCopies (int layer, int count, juce::String& message)
{
    if (layer == 0)
        return setMainLayerCopies (count, message);

    const auto ok = rackIO.setLayerCopies (layer, count, message);
    afterLayerEdit();
    return ok;
}

int ProcessorRacks::addLayer (const juce::String& path, juce::String& message)
{
    const auto layer = rackIO.addLayer (path, message);
    afterLayerEdit();
    return layer;
}

bool ProcessorRacks::loadLayerPlugin (int layer, const juce::String& path, juce::String& message)
{
    // The states are captured first: once the new plug-in has replaced the old one, there is
    // nothing left to ask.
    captureRackPluginStates();
    const auto ok = rackIO.loadLayerPlugin (layer, path, message);
    afterLayerEdit();
    return ok;
}

int ProcessorRacks::splitCopiesToNewLayer (int source, int copies, int share, juce::String& message)
{
    const auto layer = rackIO.splitCopiesToNewLayer (source, copies, share, message);
    afterLayerEdit();
    return layer;
}

int ProcessorRacks::unlinkLayerCopies (int layer, int count, juce::String& message)
{
    const auto last = rackIO.unlinkLayerCopies (layer, count, message);
    afterLayerEdit();
    return last;
}

void ProcessorRacks::resetLayerSettings (int layer)
{
    // Effect chains are also addressed by bus numbers from 100 up, so only a real layer number may
    // reach them from here.
    if (layer >= 0 && layer < numLayers)
        rackEffects.clearEffectChain (layer);

    rackIO.resetLayerSettings (layer);
    updateRackLatencyCompensation();
}

void ProcessorRacks::removeLayer (int layer)
{
    // The layer's plug-in states must be in the graph before the layer goes. The routing build at
    // the end also updates the latencies, so no separate call follows.
    captureRackPluginStates();
    rackIO.removeLayer (layer);
    buildRackRouting();
}

void ProcessorRacks::clearRack()
{
    // Each chain goes through its own clear, so the editor first drops what it keeps of its effects.
    for (int target = 0; target < numLayers; ++target)
        rackEffects.clearEffectChain (target);

    for (int bus = rack::RackEffectChains::firstBus; bus <= rack::RackEffectChains::fxReturnTarget; ++bus)
        rackEffects.clearEffectChain (bus);

    auto& records = rackDocument.layers;

    // The callbacks come before the records are emptied, while inUse still tells which layers
    // existed. Layer 0 is left out because its synth stays.
    for (int layer = 1; layer < numLayers; ++layer)
        if (records[(size_t) layer].inUse && rackIO.onLayerRemoved)
            rackIO.onLayerRemoved (layer);

    rackIO.clearRack();

    {
        // A layer kept as read because its synth could not be loaded goes too: the rack is empty.
        const juce::ScopedLock sl (rackLock);

        for (int layer = 1; layer < numLayers; ++layer)
            records[(size_t) layer].stored.reset();

        records[0].inUse = false;
    }

    updateRackLatencyCompensation();
}

void ProcessorRacks::captureRackPluginStates()
{
    // A rack in the middle of a rebuild matches its graph only in part, so refreshing the graph
    // from it now would record a half-made state.
    if (editHistory.getRackRebuildDepth() > 0)
        return;

    // Refreshed before the states are stored, so that they go into a graph that matches the
    // running rack.
    refreshRackGraph();
    std::vector<rack::LiveStatePlugin> plugins;

    {
        const juce::ScopedLock sl (rackLock);
        plugins = rack::listLiveStatePlugins (rackDocument);
    }

    // The plug-ins give their states outside the lock: only this thread changes the rack's plug-ins.
    rack::storeLiveStatesInGraph (rackGraph, plugins);
}

void ProcessorRacks::buildRackRouting()
{
    bool freshEffects = false;

    {
        const juce::ScopedLock sl (rackLock);
        routingCompiler.buildRackRouting (rackDocument.rackRouting.get());
        // Handed over before the compensation below, which plans with the latency of this compile.
        rackEffects.rackFxLatency = routingCompiler.getLatency();
        freshEffects = routingCompiler.takeFreshEffects();
    }

    // These steps follow the compile because they act on the new routing; they run outside the
    // scope above since the last one reports to the host.
    pushModuleParameterValues();
    updateLayerInputMasks();
    updateRackLatencyCompensation();

    if (freshEffects)
        rackEffects.beginLatencyFollowUp();
}

bool ProcessorRacks::compileAgainIfGraphLatencyMoved()
{
    {
        const juce::ScopedLock sl (rackLock);

        // Only the comparison needs this lock scope; buildRackRouting takes the lock itself.
        if (! routingCompiler.effectLatencyMoved())
            return false;
    }

    buildRackRouting();
    return true;
}

void ProcessorRacks::prepareRackPlugins (double sampleRate, int blockSize)
{
    // Read before any work, so that a request arriving meanwhile stays open. With 3 requests at
    // the start and a fourth during the work, 3 is stored as answered, 4 differs from 3, and the
    // render keeps out.
    const auto request = pluginPrepareRequests.load();
    const auto rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    const auto block = blockSize >= 1 ? blockSize : 512;
    const auto instruments = rackIO.prepareInstancesAgain (rate, block);
    const auto effects = rackEffects.prepareInstancesAgain (rate, block);
    int graphEffects = 0;

    {
        const juce::ScopedLock sl (rackLock);
        graphEffects = routingCompiler.prepareEffectsAgain (rate, block);
    }

    // A plug-in may report another latency at the new rate: the graph's is counted by its compile, the rest by
    // the compensation, which reports the sum to the host.
    if (graphEffects > 0)
        buildRackRouting();
    else if (instruments > 0 || effects > 0)
        updateRackLatencyCompensation();

    // The values as given are kept, not the fallbacks: a call with 0 and 0 prepares at 48000 and
    // 512, yet pluginsPreparedFor (0, 0) is then true.
    preparedRate.store (sampleRate);
    preparedBlock.store (blockSize);
    // Answered last, since this lets the render back in; by then the plug-ins and the two values
    // above are ready.
    pluginPrepareAnswered.store (request);
}

void ProcessorRacks::setRackPlaybackDetails (double sampleRate, int blockSize)
{
    // All three parts get the new details before the length check, so that a compile it starts
    // already uses them.
    rackIO.setPlaybackDetails (sampleRate, blockSize);
    routingCompiler.setPlaybackDetails (sampleRate, blockSize);
    rackEffects.setPlaybackDetails (sampleRate, blockSize);

    // The routing and the effect records hold blocks of at least 4096 samples; a longer one needs them again.
    if (blockSize > routingCompiler.getPreparedBlockLength())
        buildRackRouting();
}

void ProcessorRacks::prepareRackScratch (int outputChannels, int blockSize)
{
    const auto block = juce::jmax (1, blockSize);
    const auto resize = [] (juce::AudioBuffer<float>& buffer, int channels, int samples)
    {
        // Only a change of shape gives the buffer new memory.
        if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
            buffer.setSize (channels, samples, false, true, false);

        buffer.clear();
    };

    rackRenderer.prepare (block);
    // With 1 output channel and blocks of 512, the scratch becomes 2 channels of 4096 samples,
    // while the idle buffer gets 32 channels of 512.
    resize (rackScratch, juce::jmax (2, outputChannels), juce::jmax (4096, block));
    resize (idleScratch, 32, block);
    idleMidi.ensureSize (1024);
    idleBlockLength = block;
}

// Works together with enterRackPass, which raises its flag before it looks for a request. As the
// request is made before this wait, either the flag is seen here or the block sees the request and
// stays out.
bool ProcessorRacks::waitForRackPassEnd (int tries) const noexcept
{
    for (int waits = 0; inRackPass.load(); ++waits)
    {
        if (waits >= tries)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

void ProcessorRacks::updateLayerInputMasks()
{
    // The port lookup runs with the lock held, so sourceOfPort must not wait for a thread that
    // wants rackLock. Without a lookup, each device gives -1.
    const juce::ScopedLock sl (rackLock);
    rack::applyLayerInputMasks (rackDocument.rackRouting.get(), racks,
                                [this] (const juce::String& device)
                                { return sourceOfPort != nullptr ? sourceOfPort (device) : -1; });
}

void ProcessorRacks::afterLayerEdit()
{
    // Storing the setting again is not idle: the edit may have made the first layer active, and
    // only then can the workers start.
    setRackMulticore (rackDocument.multicore.load());
    rackEffects.syncAllPerCopyEffects();

    if (latencyChanged != nullptr)
        latencyChanged();
}

void ProcessorRacks::setRackMulticore (bool on)
{
    // Workers start only while some layer has copies to render; switching off leaves them idle.
    if (on && rackWorkers.getWorkerCount() == 0 && rackRenderer.anyLayerActive())
        rackWorkers.start();

    // Stored even when no worker was started; the next layer edit tries again.
    rackDocument.multicore.store (on);
}

std::uint32_t ProcessorRacks::copyStateMaskOf (int layer) const
{
    if (! juce::isPositiveAndBelow (layer, numLayers))
        return 0;

    const juce::ScopedLock sl (rackLock);
    std::uint32_t mask = 0;

    // States for copies 0 and 3 give 1 + 8 = 9. Numbers outside 0 to 31 are skipped, as shifting a
    // 32-bit value that far is undefined.
    for (const auto& [copy, state] : rackDocument.layers[(size_t) layer].copyStates)
        if (juce::isPositiveAndBelow (copy, 32))
            mask |= 1u << (unsigned) copy;

    return mask;
}

void ProcessorRacks::updateRackLatencyCompensation()
{
    // Planned before the callback, which sums the latencies anew.
    rackEffects.rebuildCompensation();

    if (latencyChanged != nullptr)
        latencyChanged();
}

bool ProcessorRacks::rebuildRack (const rack::graph::Graph& graph, rack::RackStepLog& log, juce::String& message)
{
    // Has to live until the rebuild returns, so that captureRackPluginStates does nothing during
    // it.
    const rack::RackEditHistory::RebuildScope scope (editHistory);
    return rebuilder.rebuild (graph, log, message);
}

void ProcessorRacks::updateLayerStacks()
{
    {
        const juce::ScopedLock sl (rackLock);
        rackIO.recomputeShareGroups();
    }

    afterLayerEdit();
}

std::vector<rack::EffectSlot>& ProcessorRacks::getInsertEffects (int target)
{
    // Target 102 gives bus chain 2. The result refers into the document and no lock is taken here,
    // so a caller that needs the list to hold still takes rackLock itself.
    if (target >= rack::RackEffectChains::firstBus)
        return rackDocument.busEffects[(size_t) juce::jmin (target - rack::RackEffectChains::firstBus,
                                                            rack::RackDocument::numBusChains - 1)];

    return rackDocument.layers[(size_t) juce::jlimit (0, numLayers - 1, target)].effects;
}

juce::StringArray ProcessorRacks::takeSkippedRackPlugins()
{
    const juce::ScopedLock sl (rackLock);
    // Swapping with an empty list hands out the names and forgets them in one step under the lock.
    juce::StringArray names;
    std::swap (names, rackDocument.skippedRackPlugins);
    return names;
}

void ProcessorRacks::setRackEditorCallbacks (rack::RackEditorCallbacks callbacks)
{
    // All four are replaced together: one left empty in the argument also clears the callback set
    // before.
    rackIO.onLayerRemoved = std::move (callbacks.layerRemoved);
    rackEffects.onEffectsChanging = std::move (callbacks.effectsChanging);
    rackIO.onRoutesRebound = std::move (callbacks.routesRebound);
    rackIO.onCopiesRebuilt = std::move (callbacks.copiesRebuilt);
}

} // namespace velmora::processor
