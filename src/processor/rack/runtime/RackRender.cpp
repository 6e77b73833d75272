#include "processor/rack/runtime/RackRender.h"

#include "model/platform/HighResClock.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

RackRenderer::RackRenderer (std::array<Rack, numLayers>& layersToUse, Workers& workersToUse)
    : layers (layersToUse)
    , workers (workersToUse)
{
    for (int i = 0; i < numLayers; ++i)
        leaders[(size_t) i].store (i);
}

void RackRenderer::prepare (int maximumBlockLength)
{
    rackMidiOut.ensureSize ((size_t) juce::jmax (65536, maximumBlockLength * 16));
}

bool RackRenderer::anyLayerActive() const noexcept
{
    for (const auto& layer : layers)
        if (layer.isActive())
            return true;

    return false;
}

void RackRenderer::setLeaders (const std::array<int, numLayers>& leaderOfLayer) noexcept
{
    for (int i = 0; i < numLayers; ++i)
    {
        const auto l = leaderOfLayer[(size_t) i];
        leaders[(size_t) i].store (l >= 0 && l < numLayers ? l : i);
    }
}

void RackRenderer::setLeader (int layer, int leader) noexcept
{
    if (layer < 0 || layer >= numLayers)
        return;

    leaders[(size_t) layer].store (leader >= 0 && leader < numLayers ? leader : layer);
    markGroupChanged (1u << layer);
}

void RackRenderer::rackWorkerTaskEntry (void* context, int index) noexcept
{
    auto& self = *static_cast<RackRenderer*> (context);
    const auto task = self.tasks[(size_t) index];
    self.taskNanos[(size_t) index] =
        Rack::renderLayerTask (self.layers[(size_t) task.layer].getRenderContext(), task.copy);
}

namespace
{
/** Below this much work a block never goes to the workers, whatever the hand-off measured. */
constexpr double minimumParallelNanos = 20000.0;
/** The work must be this many times the hand-off for the workers to pay. */
constexpr double handOffFactor = 2.0;
/** Each thread a batch is cut for should have at least this many times the hand-off of work: a worker whose share
    is gone before it has woken costs its wake and takes nothing. The hand-off is the first helper's; on a busy
    machine the others often come two or three times as late, and their wakes cost processor time the work they
    still find does not pay back. */
constexpr double shareFactor = 4.0;
/** The pool's blocks must take at most this share of the work alone for the workers to stay in use. */
constexpr double poolGainFactor = 0.9;
/** While the workers are not used, they are tried again after this long; each try that finds them not paying
    doubles the wait, up to the longest. */
constexpr std::int64_t poolRetryNanos = 50000000, longestPoolRetryNanos = 1600000000;
/** Blocks in a row whose work is above the minimum before the workers are tried: one slow block (the first
    notes, a pre-empted audio thread) is no reason to hand off. */
constexpr int heavyBlocksBeforeWorkers = 4;
/** A try of the workers lasts this many blocks: workers that were not used have gone to sleep, so the first block
    of a try pays for waking them, and only the blocks after it show what the workers take while the host plays. */
constexpr int poolTryBlocks = 8;

/** A copy's render time as the workers' ranges weigh it: in steps of a quarter octave, so that copies of about
    the same cost weigh the same and the ranges stay where they were from block to block while the times jitter. */
float rackTaskCostStep (double renderMs) noexcept
{
    return renderMs > 1.0e-6 ? std::exp2 (std::round (std::log2 ((float) renderMs) * 4.0f) / 4.0f) : 1.0e-6f;
}

double follow (double average, double value) noexcept { return average <= 0.0 ? value : 0.8 * average + 0.2 * value; }
} // namespace

double RackRenderer::expectedWorkNanos (int blockLength) const noexcept
{
    return copySampleNanos > 0.0 ? copySampleNanos * (double) taskCount * (double) blockLength : workNanos;
}

int RackRenderer::helpersFor (double work) const noexcept
{
    const auto count = workers.getWorkerCount();

    if (handOffNanos <= 0.0)
        return count;

    return juce::jlimit (1, juce::jmax (1, count), (int) (work / (shareFactor * handOffNanos)) - 1);
}

bool RackRenderer::workersPay (bool multicore, int blockLength) noexcept
{
    if (! multicore || workers.getWorkerCount() == 0 || taskCount < 2)
        return false;

    // The work this block holds: its copies times its length at the cost per copy and sample measured lately, so
    // that a change of either is judged at once.
    const auto work = expectedWorkNanos (blockLength);

    if (work < minimumParallelNanos || heavyBlocks < heavyBlocksBeforeWorkers)
        return false;

    const bool pays = work > handOffFactor * handOffNanos && poolNanos < poolGainFactor * workNanos;

    // While the workers are used they stay so only as long as their blocks take clearly less than the work alone.
    if (lastUsedWorkers)
    {
        if (poolBlocksInRow < poolTryBlocks)
            return true;

        // Only a try that fails waits longer for the next; workers that stopped paying after a while are tried
        // again soon.
        if (pays || poolBlocksInRow > poolTryBlocks)
            retryNanos = poolRetryNanos;
        else
            retryNanos = std::min (retryNanos * 2, longestPoolRetryNanos);

        return pays;
    }

    // Otherwise they are tried again now and then, so that a machine that got quieter is noticed.
    if (handOffNanos <= 0.0 || platform::HighResClock::nowNanos() - lastPoolTryNanos >= retryNanos)
        return true;

    return pays;
}

void RackRenderer::runTasks (bool multicore, int blockLength) noexcept
{
    const bool onWorkers = workersPay (multicore, blockLength);
    const auto start = platform::HighResClock::nowNanos();
    double work = 0.0;

    if (onWorkers)
    {
        // The work is the sum of the tasks' own times, wherever they ran; the block's time beside it says whether
        // the workers pay.
        workers.runBatch (&RackRenderer::rackWorkerTaskEntry, this, taskCount, taskCosts.data(),
                          helpersFor (expectedWorkNanos (blockLength)));
        const auto end = platform::HighResClock::nowNanos();

        for (int i = 0; i < taskCount; ++i)
            work += (double) taskNanos[(size_t) i];

        // A try after blocks alone starts from what it measures, not from what the workers took long ago, and
        // starts again from its second block, the first to find the workers awake.
        const auto handOff = (double) workers.getLastHandOffNanos(), blockTime = (double) (end - start);
        const bool fresh = ! lastUsedWorkers || poolBlocksInRow == 1;
        handOffNanos = fresh ? handOff : follow (handOffNanos, handOff);
        // One block a pre-empted worker held up is no reason to leave the pool: a block counts as twice the work
        // at most.
        poolNanos = fresh ? blockTime : follow (poolNanos, std::min (blockTime, 2.0 * workNanos));
        lastPoolTryNanos = end;
    }
    else
    {
        for (int i = 0; i < taskCount; ++i)
            rackWorkerTaskEntry (this, i);

        work = (double) (platform::HighResClock::nowNanos() - start);
    }

    lastWorkNanos = work;
    workNanos = follow (workNanos, work);

    if (taskCount > 0 && blockLength > 0)
        copySampleNanos = follow (copySampleNanos, work / ((double) taskCount * (double) blockLength));

    heavyBlocks = work >= minimumParallelNanos ? std::min (heavyBlocks + 1, heavyBlocksBeforeWorkers) : 0;
    lastUsedWorkers = onWorkers;
    poolBlocksInRow = onWorkers ? poolBlocksInRow + 1 : 0;
}

bool RackRenderer::waitForRenderPass (int tries) const noexcept
{
    const auto count = renderCount.load();

    for (int i = 0; i < tries; ++i)
    {
        if (! rendering.load() || renderCount.load() != count)
            return true;

        juce::Thread::sleep (1);
    }

    return ! rendering.load() || renderCount.load() != count;
}

bool RackRenderer::render (const RackBlock& block) noexcept
{
    if (block.audio == nullptr || block.midi == nullptr)
        return false;

    if (! anyLayerActive())
    {
        // Layers that were just emptied still owe their MIDI channels an all-notes-off.
        for (auto& layer : layers)
            layer.flushPendingNotesOff (*block.midi);

        return false;
    }

    auto& audio = *block.audio;
    auto& midi = *block.midi;
    const auto n = audio.getNumSamples();
    audio.clear();
    rackMidiOut.clear();

    // The flag goes up before the routing is read, so the message thread never frees a routing in use.
    rendering.store (true);
    auto* route = routing.load();
    auto* outputs = block.outputs != nullptr ? block.outputs->beginPass() : nullptr;
    auto* returnInput = outputs != nullptr ? outputs->beginReturn (n) : nullptr;

    if (route != nullptr && route->getMaximumBlockLength() < n)
        route = nullptr;

    if (route != nullptr)
    {
        if (block.controllerValues != nullptr)
            route->applyControlRoutes (*block.controllerValues);

        route->clearCaptureSlots (n);

        if (route->moduleMask != 0)
            route->runNoteModules (midi, ((block.keyRoot % 12) + 12) % 12, block.scaleMask, block.scaleLock);
    }

    const auto startNanos = platform::HighResClock::nowNanos();

    input.scanBlock (midi, block.notes);

    // Share groups: members follow their leader's note acceptance.
    for (int k = 0; k < numLayers; ++k)
    {
        const auto leader = leaders[(size_t) k].load();

        if (leader == k || leader < 0 || leader >= numLayers)
            continue;

        auto& from = layers[(size_t) leader].settings;
        auto& to = layers[(size_t) k].settings;
        const auto copyIfDifferent = [] (auto& dst, const auto& src)
        {
            const auto v = src.load (std::memory_order_relaxed);

            if (dst.load (std::memory_order_relaxed) != v)
                dst.store (v, std::memory_order_relaxed);
        };

        copyIfDifferent (to.zlo, from.zlo);
        copyIfDifferent (to.zhi, from.zhi);
        copyIfDifferent (to.vlo, from.vlo);
        copyIfDifferent (to.vhi, from.vhi);

        for (size_t z = 0; z < to.zones.size(); ++z)
            copyIfDifferent (to.zones[z], from.zones[z]);

        copyIfDifferent (to.zoneCount, from.zoneCount);
        copyIfDifferent (to.chans, from.chans);
        copyIfDifferent (to.srcs, from.srcs);

        for (size_t s = 0; s < to.sourceLaneMasks.size(); ++s)
            copyIfDifferent (to.sourceLaneMasks[s], from.sourceLaneMasks[s]);

        copyIfDifferent (to.forcedSources, from.forcedSources);
        copyIfDifferent (to.removedSources, from.removedSources);
    }

    const auto changed = groupChanged.exchange (0);

    for (int k = 0; k < numLayers; ++k)
        if ((changed >> k) & 1u)
            allocators[(size_t) k].reset();

    // Copy allocation, by every active layer that leads itself.
    std::array<std::uint8_t, 256> mappedNotes {};

    for (int k = 0; k < numLayers; ++k)
    {
        ranAllocation[(size_t) k] = false;
        auto& layer = layers[(size_t) k];

        if (! layer.isActive() || leaders[(size_t) k].load() != k)
            continue;

        const auto& layerMidi = route != nullptr ? route->layerMidi (k, midi) : midi;
        auto columns = block.notes;

        if (route != nullptr && route->hasNoteModules (k) && columns.notes != nullptr)
        {
            const auto count = juce::jmin (columns.count, 256);

            for (int i = 0; i < count; ++i)
            {
                const auto play = columns.playChannels != nullptr ? (int) columns.playChannels[i] : 0;
                const auto mapped =
                    play > 0 ? route->mapNoteThroughModules (k, play, columns.notes[i]) : (int) columns.notes[i];
                mappedNotes[(size_t) i] = (std::uint8_t) (mapped >= 0 ? mapped : columns.notes[i]);
            }

            columns.notes = mappedNotes.data();
        }

        auto& s = layer.settings;
        std::uint32_t zones[LayerSettings::maxZones] {};
        std::uint32_t laneMasks[16] {};
        layer.getSourceLaneMasks (laneMasks);

        NoteAcceptance accept;
        accept.zlo = s.zlo.load (std::memory_order_relaxed);
        accept.zhi = s.zhi.load (std::memory_order_relaxed);
        accept.vlo = s.vlo.load (std::memory_order_relaxed);
        accept.vhi = s.vhi.load (std::memory_order_relaxed);
        accept.chans = s.chans.load (std::memory_order_relaxed);
        accept.zoneCount = layer.getZones (zones);
        accept.zones = zones;
        accept.acceptedSources = layer.acceptedSources();
        accept.sourceLaneMasks = laneMasks;
        const auto total = s.groupTotal.load (std::memory_order_relaxed);
        allocators[(size_t) k].allocate (layerMidi, total >= 1 ? total : layer.copyCount(), accept, columns);
        ranAllocation[(size_t) k] = true;
    }

    // Each active layer routes its notes to its copies; awake copies become tasks.
    taskCount = 0;
    const bool readCosts = (costBlocks++ & 15u) == 0;

    for (int k = 0; k < numLayers; ++k)
    {
        marked[(size_t) k] = false;
        auto& layer = layers[(size_t) k];

        if (! layer.isActive())
            continue;

        layer.settings.sourceBendRange.store (juce::jlimit (1, 96, block.pitchBendRange), std::memory_order_relaxed);
        layer.settings.instrumentMidi.channelOneRange.store (juce::jlimit (1, 96, block.channelOneBendRange),
                                                             std::memory_order_relaxed);
        const auto leader = leaders[(size_t) k].load();
        const auto* allocation = ranAllocation[(size_t) juce::jlimit (0, numLayers - 1, leader)]
                                     ? &allocators[(size_t) juce::jlimit (0, numLayers - 1, leader)]
                                     : nullptr;
        const auto& layerMidi = route != nullptr ? route->layerMidi (k, midi) : midi;

        if (layer.prepareBlock (layerMidi, &rackMidiOut, allocation, block.playHead, n) != 2)
            continue;

        marked[(size_t) k] = true;
        const auto* set = layer.getRenderContext().copies;

        for (int c = 0; c < layer.getCopiesToRender() && taskCount < maxTasks; ++c)
        {
            if (! set->copies[(size_t) c]->render)
                continue;

            auto& cost = copyCosts[(size_t) k][(size_t) juce::jmin (c, LayerSettings::maxCopies - 1)];

            if (readCosts || cost <= 0.0f)
                cost = rackTaskCostStep (set->copies[(size_t) c]->meter.renderMs.load (std::memory_order_relaxed));

            taskCosts[(size_t) taskCount] = cost;
            tasks[(size_t) taskCount++] = { k, c };
        }
    }

    lastTaskCount = taskCount;

    runTasks (block.multicore, n);

    MixTargets targets;
    targets.audio = &audio;
    targets.hostBusEnabled = block.hostBusEnabled;
    targets.hostBusChannel = block.hostBusChannel;
    targets.hostBuses = block.hostBuses != nullptr && block.hostBuses->getNumSamples() >= n ? block.hostBuses : nullptr;
    targets.routing = route;
    targets.returnBus = returnInput;
    targets.sampleRate = block.sampleRate;
    targets.tagsNow = input.tagsNow.data();
    targets.tagsLast = input.tagsLast.data();

    for (int k = 0; k < numLayers; ++k)
    {
        if (! marked[(size_t) k])
            continue;

        const auto leader = juce::jlimit (0, numLayers - 1, leaders[(size_t) k].load());
        layers[(size_t) k].mixBlock (targets, route != nullptr ? route->layerMidi (k, midi) : midi,
                                     ranAllocation[(size_t) leader] ? &allocators[(size_t) leader] : nullptr);
    }

    if (route != nullptr)
        route->runBuses (targets, n, block.playHead);

    // The effect return joins the main output, then each output runs its effects and lines up.
    if (outputs != nullptr)
    {
        const EffectMidiSource effectMidi { &midi, targets.tagsNow, targets.tagsLast };

        if (returnInput != nullptr)
            outputs->runReturn (audio, n, block.sampleRate, block.playHead, effectMidi);

        outputs->process (audio, n, block.sampleRate, block.playHead, effectMidi, block.hostBusEnabled.data(),
                          block.hostBusChannel.data(), targets.hostBuses);
    }

    if (block.outputs != nullptr)
        block.outputs->endPass();

    bool anyMidiLayer = false;

    for (auto& layer : layers)
        anyMidiLayer = anyMidiLayer || (layer.isActive() && layer.settings.midi.load (std::memory_order_relaxed) > 0);

    for (auto& layer : layers)
        if (! layer.isActive())
            layer.flushPendingNotesOff (anyMidiLayer ? rackMidiOut : midi);

    if (anyMidiLayer)
        midi.swapWith (rackMidiOut);

    input.publishActivity (block.notes);
    rendering.store (false);
    renderCount.fetch_add (1);

    const auto elapsedMs = (double) (platform::HighResClock::nowNanos() - startNanos) / 1.0e6;
    renderTimeMs.store (0.97 * renderTimeMs.load (std::memory_order_relaxed) + 0.03 * elapsedMs,
                        std::memory_order_relaxed);
    return true;
}

} // namespace rack

} // namespace velmora::processor
