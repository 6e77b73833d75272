#pragma once

#include "processor/platform/PluginGuard.h"
#include "processor/rack/Rack.h"
#include "processor/rack/layers/FreeFxTouch.h"
#include "processor/rack/layers/RoutePoints.h"
#include "processor/rack/runtime/RackEffects.h"
#include "processor/rack/zones/ZoneLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The parameter listener on an insert effect's instance. It holds the instance, so the instance lives as long as
    its listener does, however the slot that owns both is moved or assigned. */
struct EffectTouch
{
    EffectTouch (TouchCapture& capture, std::shared_ptr<juce::AudioProcessor> instance)
        : plugin (std::move (instance))
        , listener (capture, {}, *plugin)
    {
    }

    std::shared_ptr<juce::AudioProcessor> plugin;
    FreeFxTouch listener; ///< goes before plugin
};

/** One effect of a layer or bus chain as the rack keeps it (message thread, under the rack lock): its description,
    its instance once the creation delivered it, its settings (shared with the audio thread's records) and the
    state it was made with. An effect read from a file keeps its state even while no instance of it runs, and is
    written back with it. */
struct EffectSlot
{
    juce::PluginDescription description;
    std::shared_ptr<juce::AudioProcessor> instance; ///< null until created; null for good when failed or skipped
    juce::MemoryBlock state; ///< the state the slot was made, read or last written with: written while it faults
    bool perNote = false; ///< one instance per copy of the layer's synth; never on buses
    std::shared_ptr<EffectSettings> settings = std::make_shared<EffectSettings>();
    int cachedLatency = 0; ///< what the latency plan last counted for the instance
    int midiSetting = -1; ///< -1 decided when the instance arrives, 0 off, 1 on
    std::vector<std::shared_ptr<juce::AudioProcessor>> copyInstances; ///< per-note: one per copy, in copy order
    int pendingCopyLoads = 0;
    std::int64_t serial = 0; ///< unique within the processor; completions find their slot by it
    bool failed = false;
    juce::String status; ///< why the slot has no instance
    std::unique_ptr<EffectTouch> touch; ///< the parameter listener on instance
};

/** The card flags of a layer: stored and written back, read by the rack page. */
struct LayerFlags
{
    bool noteFilter = false, modeSet = false, transposer = false, split = false, whole = false, audioSplit = false,
         util = false;
    int defIns = 15;
    int copyUtil = 0;
};

/** What the processor keeps of one rack layer besides its runtime. */
struct LayerSlot
{
    bool inUse = false;
    juce::PluginDescription description;
    pluginguard::InstancePtr<> plugin; ///< the leading instance, whose editor the user sees
    juce::MemoryBlock state; ///< its state as read, made or last written: written back once it has faulted
    int copies = 4;
    int share = -1;
    LayerFlags flags;
    std::vector<EffectSlot> effects;
    std::map<int, juce::MemoryBlock> copyStates;
    std::array<RoutePoints, 11> routePoints;
    std::map<int, juce::String>
        routeParameterNames; ///< route number -> the old synth's parameter, while it is replaced
    std::unique_ptr<juce::XmlElement> stored; ///< the element of a layer that could not be loaded, written back as read
};

struct MonitorRecord
{
    int id = 0;
    juce::String from;
    int port = -1;
    int type = 0;
};

/** The persistent side of the rack that the processor owns: the layers' records, the bus effects, the cards of
    the rack page and the stored graph part. Guarded by the processor's rack lock; message thread. */
struct RackDocument
{
    static constexpr int numLayers = 8;
    static constexpr int numBusChains = 17;

    std::atomic<bool> rackDrivesSound { false }; ///< the rack, not the plain hosted synth, makes the sound ("on")
    std::atomic<bool> multicore { true };
    bool byChan = false, bySrc = false, fxReturn = false;
    std::vector<MonitorRecord> monitors;
    int nextMonitorId = 0;
    juce::StringArray outNodes;
    std::vector<ZoneLayout> zoneCards;
    int nextCardId = 0;
    std::map<juce::String, juce::Point<float>> cardPositions;
    std::unique_ptr<juce::XmlElement> rackRouting; ///< the stored "Graph" part, written back as read
    int mainCopies = 8;
    bool mainWhole = false;
    std::array<LayerSlot, numLayers> layers;
    std::array<std::vector<EffectSlot>, numBusChains> busEffects;
    juce::StringArray skippedRackPlugins;
    juce::StringArray messages; ///< what a read refused, once each (shown to the user)

    /** True when the plug-in of the graph's effect node with that id (a path inside a module) faulted: silent from
        then on and never called again. The routing compiler, which owns those plug-ins, answers while it lives. */
    std::function<bool (const juce::String& nodeId)> graphEffectFaulted;

    /** Layers 1 to 7 are active while in use; layer 0 also while the rack drives the sound; no other number is. */
    bool isLayerActive (int layer) const noexcept
    {
        return juce::isPositiveAndBelow (layer, numLayers)
               && (layers[(size_t) layer].inUse || (layer == 0 && rackDrivesSound.load()));
    }
};

} // namespace rack

} // namespace velmora::processor
