// How long the message thread's rack callbacks hold the rack lock, with 8 layers (the main layer and seven hosted
// ones, 14 copies each) and 64 insert effects (eight on each hosted layer, eight on the main output; one per-note
// effect per hosted layer). The lock is what the host's state writer and the audio thread's try-lock wait on.
// A probe thread tries the lock without pause while a callback runs and measures each stretch it is refused:
// counters "median_us", "p95_us", "p99_us" and "longest_us" are of those stretches, "holds" how many one call
// makes (holds too short for the probe to see are not counted). The longest one also has the holder's thread
// being preempted on a busy machine; p99_us is the one to read. The benchmark's own time is the whole callback,
// work outside the lock included.
// Goal: no message-thread callback holds the lock longer than a list copy, at most 50 us (p99_us). The state
// writer with plug-in states (the host's save) holds it by design while the plug-ins give their states.

#include "../tests/support/RackTestSupport.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/loomwork/LoomworkSnapshotBuilder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace velmora::processor;

namespace racklockholdbenchtest
{
constexpr int effectsPerTarget = 8;
constexpr int copiesPerLayer = 14;

/** Measures how long another thread holds a lock: tries it in a loop and times each stretch it is refused. */
class HoldProbe
{
public:
    explicit HoldProbe (juce::CriticalSection& lockToWatch)
        : lock (lockToWatch)
        , thread ([this] { run(); })
    {
        while (! started.load())
            std::this_thread::yield();
    }

    ~HoldProbe() { finish(); }

    /** Forgets the stretches seen so far (the fixture's own work before the timed loop). */
    void reset() noexcept { resetRequested.store (true); }

    void report (benchmark::State& state)
    {
        finish();
        std::sort (stretchesNs.begin(), stretchesNs.end());
        const auto at = [this] (double q)
        { return stretchesNs.empty() ? 0.0 : stretchesNs[(size_t) (q * (double) (stretchesNs.size() - 1))] * 1.0e-3; };
        state.counters["median_us"] = at (0.5);
        state.counters["p99_us"] = at (0.99);
        state.counters["p95_us"] = at (0.95);
        state.counters["longest_us"] = at (1.0);
        state.counters["holds"] = benchmark::Counter ((double) stretchesNs.size(), benchmark::Counter::kAvgIterations);
    }

private:
    using Clock = std::chrono::steady_clock;

    void finish()
    {
        stop.store (true);

        if (thread.joinable())
            thread.join();
    }

    void run()
    {
        started.store (true);
        bool refused = false;
        Clock::time_point since;

        while (! stop.load (std::memory_order_relaxed))
        {
            if (resetRequested.exchange (false))
            {
                stretchesNs.clear();
                refused = false;
            }

            const bool got = lock.tryEnter();

            if (got)
                lock.exit();

            if (! got && ! refused)
            {
                refused = true;
                since = Clock::now();
            }
            else if (got && refused)
            {
                refused = false;
                const auto ns =
                    (double) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - since).count();
                if (stretchesNs.size() < stretchesNs.capacity())
                    stretchesNs.push_back (ns);
            }
        }
    }

    juce::CriticalSection& lock;
    std::atomic<bool> started { false }, stop { false }, resetRequested { false };
    static std::vector<double> withRoom()
    {
        std::vector<double> v;
        v.reserve (1 << 22);
        return v;
    }

    std::vector<double> stretchesNs = withRoom(); ///< each stretch refused; never grown while the probe runs
    std::thread thread;
};

juce::PluginDescription effectDescription (int latency)
{
    auto d = racktest::describe ("Echo");
    d.isInstrument = false;
    d.category = "Fx";
    d.numInputChannels = 2;
    d.version = juce::String (latency);
    return d;
}

/** A processor whose rack has 8 layers of 14 copies and 64 loaded insert effects; creations run at once. */
struct LockedRack
{
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor processor;
    ProcessorRacks& racks = processor.getRacks();
    racktest::NoteRecorder leader;
    std::unique_ptr<LoomworkActions> actions;
    juce::String failure;

    LockedRack()
    {
        factory.effectParameters = { "Time", "Feedback", "Mix" };
        factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
        racks.setRackPluginFactory (&factory);
        racks.getRackEffects().post = [] (std::function<void()> f) { f(); };
        processor.prepareToPlay (48000.0, 256);
        racks.getRackDocument().rackDrivesSound.store (true);
        actions = std::make_unique<LoomworkActions> (processor);

        if (juce::String message;
            ! racks.rackIO.setMainLayerCopies (copiesPerLayer, &leader, racktest::describe ("Recorder"), message))
            failure = "main layer: " + message;

        for (int i = 1; i < ProcessorRacks::numLayers && failure.isEmpty(); ++i)
        {
            juce::String message;
            const auto layer = racks.addLayer ("/plugins/Recorder.vst3", message);

            if (layer < 1 || ! racks.setLayerCopies (layer, copiesPerLayer, message))
                failure = "layer " + juce::String (i) + ": " + message;
        }

        auto& effects = racks.getRackEffects();

        for (int target = 1; target <= ProcessorRacks::numLayers && failure.isEmpty(); ++target)
        {
            const auto t = target < ProcessorRacks::numLayers ? target : rack::RackEffectChains::firstBus;

            for (int k = 0; k < effectsPerTarget; ++k)
                effects.insertEffect (t, -1, effectDescription (k), {}, false, 1.0f, {}, -1,
                                      t < ProcessorRacks::numLayers && k == 0);
        }

        effects.syncAllPerCopyEffects();
        racks.buildRackRouting();

        if (failure.isEmpty() && countLoaded() != 8 * effectsPerTarget)
            failure = "only " + juce::String (countLoaded()) + " effects loaded";
    }

    ~LockedRack()
    {
        actions.reset();
        processor.releaseResources();
        racks.setRackPluginFactory (nullptr);
    }

    int countLoaded()
    {
        int n = 0;

        for (int target : { 1, 2, 3, 4, 5, 6, 7, rack::RackEffectChains::firstBus })
            for (const auto& slot : *racks.getRackEffects().chainOf (target))
                n += slot.instance != nullptr ? 1 : 0;

        return n;
    }

    /** Runs one callback per iteration with the probe watching the rack lock. */
    template <typename Callback>
    void measure (benchmark::State& state, Callback&& callback)
    {
        if (failure.isNotEmpty())
        {
            state.SkipWithError (failure.toRawUTF8());
            return;
        }

        HoldProbe probe (racks.getRackLock());
        callback(); // the first call may fill caches the later ones keep
        probe.reset();

        for (auto _ : state)
            callback();

        probe.report (state);
    }
};

//==================================================================================================================
// The rack page's poll: the snapshot of every layer, route, effect and the graph part.
void RackLockSnapshotRead (benchmark::State& state)
{
    LockedRack r;
    size_t layers = 0, effects = 0, copies = 0;
    r.measure (state,
               [&]
               {
                   const auto snapshot = velmora::ui::buildLoomworkSnapshot (r.processor.getEditorSide());
                   layers = snapshot.layers.size();
                   effects = copies = 0;

                   for (const auto& layer : snapshot.layers)
                   {
                       effects += layer.effects.size();
                       copies += (size_t) layer.copies;
                   }

                   for (const auto& bus : snapshot.busEffects)
                       effects += bus.size();
               });
    state.counters["layers"] = (double) layers;
    state.counters["effects"] = (double) effects;
    state.counters["copies"] = (double) copies;
}

// The effect chain listing: the count, the instance and the effect menu of every slot of the eight chains.
void RackLockEffectChainListing (benchmark::State& state)
{
    LockedRack r;
    auto& effects = r.actions->getEffectActions();
    r.measure (state,
               [&effects]
               {
                   for (int target : { 1, 2, 3, 4, 5, 6, 7, rack::RackEffectChains::firstBus })
                       for (int k = 0, n = effects.countEffects (target); k < n; ++k)
                       {
                           benchmark::DoNotOptimize (effects.getInstance (target, k).get());
                           benchmark::DoNotOptimize (effects.buildEffectMenu (target, k));
                       }
               });
}

// The layer list: each layer's copies with states of their own (the copy cards' marks), one call each.
void RackLockLayerList (benchmark::State& state)
{
    LockedRack r;
    r.measure (state,
               [&r]
               {
                   for (int layer = 0; layer < ProcessorRacks::numLayers; ++layer)
                       benchmark::DoNotOptimize (r.racks.copyStateMaskOf (layer));
               });
}

// The latency update: the compensation rebuilt from all chains (an effect reported another latency).
void RackLockLatencyUpdate (benchmark::State& state)
{
    LockedRack r;
    r.measure (state, [&r] { r.racks.updateRackLatencyCompensation(); });
}

// The editor tick's latency check and rack step, nothing changed.
void RackLockTick (benchmark::State& state)
{
    LockedRack r;
    double now = 1.0e6;
    r.measure (state,
               [&r, &now]
               {
                   r.racks.getRackEffects().checkRackLatency();
                   r.actions->runRackStep (now += 33.0);
               });
}

// The card positions the page reads, and the skipped plug-ins the step takes.
void RackLockCardPositions (benchmark::State& state)
{
    LockedRack r;
    r.measure (state,
               [&r]
               {
                   benchmark::DoNotOptimize (r.actions->getCardPositions().size());
                   benchmark::DoNotOptimize (r.racks.takeSkippedRackPlugins().size());
               });
}

// The routing compile and the input masks, after a graph edit.
void RackLockRoutingBuild (benchmark::State& state)
{
    LockedRack r;
    r.measure (state, [&r] { r.racks.buildRackRouting(); });
}

// The graph's copies of the live plug-in states, brought up to date before an edit.
void RackLockGraphStates (benchmark::State& state)
{
    LockedRack r;
    r.measure (state, [&r] { r.racks.captureRackPluginStates(); });
}

// A copies edit: layer 3 goes from 14 copies to 13 and back (the new copies are made outside the lock).
void RackLockCopiesEdit (benchmark::State& state)
{
    LockedRack r;
    int count = copiesPerLayer;
    r.measure (state,
               [&r, &count]
               {
                   count = count == copiesPerLayer ? copiesPerLayer - 1 : copiesPerLayer;
                   juce::String message;
                   benchmark::DoNotOptimize (r.racks.setLayerCopies (3, count, message));
               });
}

// The state writer (host's thread): arg 0 without plug-in states, arg 1 with them.
void RackLockStateWrite (benchmark::State& state)
{
    LockedRack r;
    const bool withStates = state.range (0) != 0;
    r.measure (state,
               [&r, withStates]
               {
                   juce::XmlElement parent ("Rack");
                   r.processor.writeRackState (parent, withStates);
                   benchmark::DoNotOptimize (parent.getNumChildElements());
               });
    state.SetLabel (withStates ? "with plug-in states" : "without plug-in states");
}
} // namespace racklockholdbenchtest

BENCHMARK (racklockholdbenchtest::RackLockSnapshotRead)->Unit (benchmark::kMicrosecond);
BENCHMARK (racklockholdbenchtest::RackLockEffectChainListing)->Unit (benchmark::kMicrosecond);
BENCHMARK (racklockholdbenchtest::RackLockLayerList)->Unit (benchmark::kMicrosecond);
BENCHMARK (racklockholdbenchtest::RackLockLatencyUpdate)->Unit (benchmark::kMicrosecond);
BENCHMARK (racklockholdbenchtest::RackLockTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (racklockholdbenchtest::RackLockCardPositions)->Unit (benchmark::kMicrosecond);
BENCHMARK (racklockholdbenchtest::RackLockRoutingBuild)->Unit (benchmark::kMicrosecond);
BENCHMARK (racklockholdbenchtest::RackLockGraphStates)->Unit (benchmark::kMicrosecond);
BENCHMARK (racklockholdbenchtest::RackLockCopiesEdit)->Unit (benchmark::kMicrosecond);
BENCHMARK (racklockholdbenchtest::RackLockStateWrite)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
