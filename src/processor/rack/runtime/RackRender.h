#pragma once

#include "processor/rack/Rack.h"
#include "processor/rack/runtime/CompiledRouting.h"
#include "processor/rack/runtime/CopyAllocator.h"
#include "processor/rack/runtime/RackEffects.h"
#include "processor/rack/runtime/RackInput.h"

#include <array>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Where a layer's audio can go in one block. The main output is channels 0 and 1 of audio; host output bus n
    (1 to 15) is the pair from its first channel (0: channel 2n), used when enabled. */
struct MixTargets
{
    juce::AudioBuffer<float>* audio = nullptr;
    std::array<bool, 16> hostBusEnabled {};
    std::array<int, 16> hostBusChannel {};
    juce::AudioBuffer<float>* hostBuses = nullptr; ///< when set, host bus n is its pair from channel 2(n - 1)
    juce::AudioBuffer<float>* returnBus = nullptr; ///< the effect-return input, when it exists and fits the block
    CompiledRouting* routing = nullptr;
    double sampleRate = 44100.0;
    const int* tagsNow = nullptr; ///< per MIDI channel (index 1 to 16): the tag of this block's last note-on
    const int* tagsLast = nullptr; ///< the same of the block before

    /** The channel pair of a destination (1 to 15 host bus, 16 effect return, 32 to 39 capture slot), or nulls
        when it does not resolve. */
    std::pair<float*, float*> resolve (int destination) noexcept;

    /** The main output's pair (the right one is the left one for a mono output). */
    std::pair<float*, float*> main() noexcept;
};

/** The MIDI a layer's bus effects hear: system messages, channel 1, and the events allocated to one of the layer's
    copies (all of them without an allocation); never channel 16. */
void buildBusMidi (const juce::MidiBuffer& layerMidi, const CopyAllocator* allocation, int groupTotal, int groupOffset,
                   int copies, juce::MidiBuffer& out) noexcept;

/** What one block of the rack reads besides its layers. */
struct RackBlock
{
    juce::AudioBuffer<float>* audio = nullptr;
    juce::MidiBuffer* midi = nullptr;
    NoteColumns notes;
    int pitchBendRange = 48;
    int channelOneBendRange = 2; ///< channel 1's: the MPE manager's, or the one channel's in Pitch Wheel mode
    int keyRoot = 0;
    std::uint16_t scaleMask = 0;
    bool scaleLock = false;
    bool multicore = false;
    juce::AudioPlayHead* playHead = nullptr;
    double sampleRate = 44100.0;
    std::array<bool, 16> hostBusEnabled {};
    std::array<int, 16> hostBusChannel {}; ///< first channel of host output bus n in audio (0: channel 2n)
    /** The host's output buses 1 to 15 kept apart from audio (bus n: channels 2(n - 1) and 2n - 1), when the
        processor renders into its main bus alone; null when they are pairs of audio. */
    juce::AudioBuffer<float>* hostBuses = nullptr;
    const ControllerValues* controllerValues = nullptr; ///< the lanes' and CCs' values for the controller routes
    ReturnBusHolder* outputs = nullptr; ///< the effect return and the output chains, run after the layers
};

/** The rack's audio-thread work for one block over eight layers: note modules, copy allocation, routing each
    layer's notes to its copies, rendering every awake copy of every layer as one batch on the worker pool, and
    mixing the layers. */
class RackRenderer
{
public:
    static constexpr int numLayers = 8;
    static constexpr int maxTasks = numLayers * Rack::maxCopies;

    RackRenderer (std::array<Rack, numLayers>& layers, Workers& workers);

    /** Sizes the rack MIDI output (message thread). */
    void prepare (int maximumBlockLength);

    /** True when some layer has copies. */
    bool anyLayerActive() const noexcept;

    /** Renders the block; false (and nothing done) when no layer is active. */
    bool render (const RackBlock& block) noexcept;

    /** The layer whose copy allocation layer follows (itself by default). */
    void setLeader (int layer, int leader) noexcept;

    /** Every layer's leader at once, marking nothing (the caller marks the groups that changed). */
    void setLeaders (const std::array<int, numLayers>& leaderOfLayer) noexcept;

    /** Asks for the copy allocators of the layers in mask to be reset before the next block. */
    void markGroupChanged (std::uint32_t mask) noexcept { groupChanged.fetch_or (mask); }

    /** The routing the render reads (may be null). The message thread swaps a new one in and frees the old one
        only after waitForRenderPass says the audio thread has left it. */
    std::atomic<CompiledRouting*> routing { nullptr };

    /** What the render saw of the notes that arrive (display, effect note channels, activity). */
    RackInputState input;

    /** Set while a block renders; the count rises after each (for the message thread to wait on). */
    bool isRendering() const noexcept { return rendering.load(); }
    std::uint32_t getRenderCount() const noexcept { return renderCount.load(); }
    /** Message thread: while a render that may still read an old routing runs, waits 1 ms at a time (at most
        tries times) for it to end; false when it gave up. */
    bool waitForRenderPass (int tries = 5000) const noexcept;

    int getLastTaskCount() const noexcept { return lastTaskCount; }
    /** Whether the last block's copies rendered on the worker pool. */
    bool didLastBlockUseWorkers() const noexcept { return lastUsedWorkers; }
    double getRenderTimeMs() const noexcept { return renderTimeMs.load (std::memory_order_relaxed); }
    /** The last block's copies: the sum of their own render times (ns), wherever they ran. */
    double getLastWorkNanos() const noexcept { return lastWorkNanos; }

private:
    struct Task
    {
        int layer = 0, copy = 0;
    };

    /** Renders a task and keeps its own time. */
    static void rackWorkerTaskEntry (void* context, int index) noexcept;

    /** Whether this block's tasks go to the workers: only when the work the block holds (its copies times its
        length, at the cost per copy and sample measured lately) is well above what handing it off costs (a block
        of a few cheap copies, or a short block, runs faster on the audio thread alone), and while the pool's blocks
        take clearly less time than the work alone. */
    bool workersPay (bool multicore, int blockLength) noexcept;
    /** The work of this block's tasks at the cost per copy and sample measured lately (ns). */
    double expectedWorkNanos (int blockLength) const noexcept;
    /** How many workers a batch of this much work wakes: each thread's share well above the hand-off. */
    int helpersFor (double work) const noexcept;
    /** Renders the block's tasks, on the workers when they pay or alone, and learns their work and the hand-off. */
    void runTasks (bool multicore, int blockLength) noexcept;

    std::array<Rack, numLayers>& layers;
    Workers& workers;
    std::array<CopyAllocator, numLayers> allocators;
    std::array<std::atomic<int>, numLayers> leaders {};
    std::atomic<std::uint32_t> groupChanged { 0 };
    std::array<Task, maxTasks> tasks {};
    std::array<std::int64_t, maxTasks> taskNanos {}; ///< each task's own time in the last block (ns)
    std::array<float, maxTasks> taskCosts {}; ///< each task's expected cost, by which the workers' ranges are cut
    int taskCount = 0, lastTaskCount = 0;
    /** Each copy's cost as last read from its meter (0: not yet), read again every few blocks only: the meter is
        written by the copy's render, so reading it for every block would fetch each copy's line from its worker. */
    std::array<std::array<float, LayerSettings::maxCopies>, numLayers> copyCosts {};
    std::uint32_t costBlocks = 0;

    // What the pool decision learns (audio thread): the tasks' work in a block, the hand-off of a batch, the time a
    // block on the workers took, and when the workers last took one (they are tried again now and then).
    double workNanos = 0.0, handOffNanos = 0.0, poolNanos = 0.0, lastWorkNanos = 0.0;
    double copySampleNanos = 0.0; ///< the tasks' work per copy and sample

    std::int64_t lastPoolTryNanos = 0, retryNanos = 50000000;
    int heavyBlocks = 0, poolBlocksInRow = 0;
    bool lastUsedWorkers = false;

    std::array<bool, numLayers> ranAllocation {}, marked {};
    juce::MidiBuffer rackMidiOut;
    std::atomic<double> renderTimeMs { 0.0 };
    std::atomic<bool> rendering { false };
    std::atomic<std::uint32_t> renderCount { 0 };
};

} // namespace rack

} // namespace velmora::processor
