#pragma once

#include "processor/rack/layers/RackDocument.h"
#include "processor/rack/layers/RackPluginFactory.h"
#include "processor/rack/runtime/RackEffects.h"
#include "processor/rack/runtime/RackLatency.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Called when an effect's creation ends: success, and the reason when it failed. May be empty. */
using EffectCallback = std::function<void (bool, const juce::String&)>;

/** The insert-effect chains of the rack's layers and output buses, and the compensation records the audio thread
    runs of them.

    A chain belongs to a target: 0 to 7 are the layers, 100 the rack's main output, 101 to 115 the numbered outputs
    and 116 the effect return. The chains own the effect instances; the audio thread never reads a chain, only the
    records that rebuildCompensation makes of it (one LayerEffects per layer, published through the layer, and one
    ReturnBus). Every change to a chain ends with a rebuild, which is what makes it audible.

    Instances are created asynchronously on the message thread through the rack's plug-in factory: the crash guard
    is asked first and the load is marked until its completion has run. A completion finds its slot by serial and
    does nothing (but free the instance) when the slot, or this object, has gone. Message thread.
*/
class RackEffectChains
{
public:
    static constexpr int numLayers = RackDocument::numLayers;
    static constexpr int firstBus = 100;
    static constexpr int fxReturnTarget = 116;

    RackEffectChains (RackDocument& document, std::array<Rack, numLayers>& layers, juce::CriticalSection& rackLock);
    ~RackEffectChains();

    void setFactory (RackPluginFactory* factoryToUse) noexcept { factory = factoryToUse; }
    void setPlaybackDetails (double sampleRate, int blockSize) noexcept;

    /** Prepares every effect instance of the chains (the per-note effects' copies too) again when it was prepared
        at another rate or block size, keeping its settings; how many it prepared. Message thread, while the audio
        thread is kept out of the rack; the caller rebuilds the compensation, which counts the latencies again. */
    int prepareInstancesAgain (double sampleRate, int blockSize);

    /** How a creation is handed to the message thread (tests run the queue themselves). */
    std::function<void (std::function<void()>)> post;

    /** Called with the target before removeEffect or clearEffectChain changes its chain (the editor drops what
        it keeps for that target's effects). */
    std::function<void (int)> onEffectsChanging;

    /** Brings the rack graph's copies of the live plug-in states up to date; first thing removeEffect and
        clearEffectChain do. May be empty. */
    std::function<void()> syncGraphStates;

    /** Rebuilds the compensation and reports the latency (the processor's); rebuildCompensation when unset. */
    std::function<void()> onCompensationNeeded;

    /** Where the effects' parameter listeners report a parameter moved by hand; null: effects get none. */
    TouchCapture* touchCapture = nullptr;

    /** Takes every effect's listener off its plug-in; no new ones come (before the capture goes). */
    void dropTouchListeners();

    /** The node path an insert effect's listener reports: "X" layer "_" index, or "B" bus "_" index. */
    static juce::String touchIdOf (int target, int index);

    /** The latency of the rack's audio graph that layers are lined up behind. */
    int rackFxLatency = 0;

    static bool isTarget (int target) noexcept;

    /** The chain of a target, or null (under the rack lock). */
    std::vector<EffectSlot>* chainOf (int target) noexcept;

    //==============================================================================================
    // Chain operations

    /** Inserts a slot at position (0 to the chain's length; any other value appends) and starts its creation. */
    void insertEffect (int target, int position, const juce::PluginDescription& description,
                       juce::MemoryBlock savedState, bool bypass, float mix, EffectCallback callback, int midiSetting,
                       bool perNote);

    /** Inserts the first effect type a plug-in file holds (its first type when all are instruments). */
    void addEffectFromFile (int target, int position, const juce::String& path, EffectCallback callback, bool perNote);

    void removeEffect (int target, int index, bool keepRoutes = false);
    /** After an effect was inserted at index of a layer's chain: the inputs that play parameters of the effects
        from index on follow them one place up. */
    void shiftRoutesAfterInsert (int layer, int index);
    void moveEffect (int target, int from, int to);
    void swapEffects (int target, int a, int b);
    void setEffectPerNote (int layer, int index, bool perNote);
    void clearEffectChain (int target);

    /** Adds or drops the per-copy instances of one per-note effect so that it has one per copy of the layer. */
    void syncPerCopyEffects (int layer, int slot);

    /** syncPerCopyEffects for every per-note effect whose count differs from its layer's copies, then a rebuild. */
    void syncAllPerCopyEffects();

    /** Starts the creation of every slot that has no instance and has not failed (after a rack read), of every
        target or only of onlyTarget (a layer that began to play after the read: the hosted synth's). */
    void createMissingInstances (int onlyTarget = -1);

    /** The periodic check: picks up a per-note effect whose copies no longer match, a latency an instance (or an
        effect of the rack's graph) now reports differently, or a change of the layers' copies or sends. */
    void checkRackLatency();

    /** The check of the rack graph's effects, which the graph's compiler counts: true when one's latency moved and
        the graph was compiled again (which counts the rest too). Set once by the rack's owner. */
    std::function<bool()> checkGraphLatency;

    /** Checks the latencies every 50 ms for the next two seconds (after effects were made or prepared again). */
    void beginLatencyFollowUp() { latencyFollowUp.begin(); }

    //==============================================================================================
    // Compensation

    /** Rebuilds every layer's record and the bus record from the chains, publishes them and returns the plan. */
    LatencyPlan rebuildCompensation();

    /** Bit 16: the effect return is on; bit n: layer n is in use and has copies; bit n + 8: layer n sends. */
    std::uint32_t computeLatencySignature() const noexcept;

    int getTotalRackLatency() const noexcept { return totalRackLatency.load(); }

    /** The bus record (published by rebuildCompensation); the audio thread runs it after the layers. */
    ReturnBusHolder& getReturnBus() noexcept { return busRecord; }

    /** Audio thread: holds back the main layer's own sound by the rack's whole latency (the bus record's line). */
    void delayMainSource (juce::AudioBuffer<float>& source, int n) noexcept;

private:
    struct Creation;

    /** An instance just made or prepared again may tell its latency only later (JUCE's VST3 host learns it from the
        plug-in's restart message, after the prepare): for two seconds after one was, checkRackLatency runs every
        50 ms, also without the editor, whose timer runs it too. */
    struct LatencyFollowUp final : juce::Timer
    {
        explicit LatencyFollowUp (RackEffectChains& chainsToCheck)
            : chains (chainsToCheck)
        {
        }

        void begin()
        {
            ticks = 40;
            startTimer (50);
        }

        void timerCallback() override
        {
            if (--ticks <= 0)
                stopTimer();

            chains.checkRackLatency();
        }

        RackEffectChains& chains;
        int ticks = 0;
    };

    /** What the compensation reads of one slot, copied under the lock; latency is the instance's as asked now. */
    struct SlotCopy
    {
        std::shared_ptr<juce::AudioProcessor> instance;
        std::shared_ptr<EffectSettings> settings;
        std::vector<std::shared_ptr<juce::AudioProcessor>> copyInstances;
        bool perNote = false;
        int latency = 0;
    };
    using ChainCopy = std::vector<SlotCopy>;

    static ChainCopy copyChain (const std::vector<EffectSlot>& chain);
    /** Writes the latencies counted into the slots that still hold the copied instances (under the lock). */
    static void storeLatencies (std::vector<EffectSlot>& chain, const ChainCopy& copy) noexcept;

    /** Sets the instance's buses and state and prepares it, behind the plug-in guard; false when a call failed. */
    static bool prepareInstance (juce::AudioProcessor& instance, double rate, int block,
                                 const juce::MemoryBlock& state);
    void startCreation (int target, std::int64_t serial, const juce::PluginDescription& description,
                        const juce::MemoryBlock& state, EffectCallback callback, bool perCopy);
    void complete (Creation& creation, std::unique_ptr<juce::AudioProcessor> instance, const juce::String& error);
    EffectSlot* findSlot (int target, std::int64_t serial) noexcept;
    void remapRouteEffectIndices (int layer, const std::function<int (int)>& map);
    void updateTouchIds(); ///< each listener's path follows its slot's place (message thread)
    /** Syncs the per-note effects whose per-copy count differs from their layer's copies (only the first one when
        firstOnly); how many it synced. */
    int syncPerCopyEffectsOutOfStep (bool firstOnly);
    void compensate();
    std::unique_ptr<LayerEffects> buildLayerRecord (int layer, const ChainCopy& chain, bool fxReturnOn, int layerDelay,
                                                    int block, double rate);
    std::unique_ptr<ReturnBus> buildBusRecord (const LatencyPlan& plan,
                                               const std::array<ChainCopy, RackDocument::numBusChains>& chains,
                                               bool fxReturnOn, int block);

    RackDocument& doc;
    std::array<Rack, numLayers>& layers;
    juce::CriticalSection& lock;
    RackPluginFactory* factory = nullptr;
    double sampleRate = 0.0;
    int blockSize = 0;
    std::int64_t nextSerial = 0;
    std::shared_ptr<int> alive = std::make_shared<int> (0);
    std::atomic<int> totalRackLatency { 0 };
    std::uint32_t latencySignature = 0;
    ReturnBusHolder busRecord;
    LatencyFollowUp latencyFollowUp { *this }; ///< last: it goes first

    JUCE_DECLARE_NON_COPYABLE (RackEffectChains)
};

} // namespace rack

} // namespace velmora::processor
