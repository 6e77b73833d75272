#pragma once

#include "rack/Rack.h"
#include "rack/layers/RoutePoints.h"
#include "rack/runtime/RackEffects.h"
#include "rack/zones/ZoneLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace rack
{

/** One effect of a layer or bus chain as the rack keeps it: its description, its state block and its settings.
    An effect read from a file keeps its state even while no instance of it runs. */
struct EffectRecord
{
    juce::PluginDescription description;
    juce::MemoryBlock state;
    bool perNote = false;
    std::shared_ptr<EffectSettings> settings = std::make_shared<EffectSettings>();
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
struct LayerRecord
{
    bool inUse = false;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioProcessor> plugin; ///< the leading instance, whose editor the user sees
    int copies = 4;
    int share = -1;
    LayerFlags flags;
    std::vector<EffectRecord> effects;
    std::map<int, juce::MemoryBlock> copyStates;
    std::array<RoutePoints, 11> routePoints;
    std::map<int, juce::String> routeParameterNames; ///< route number -> the old synth's parameter, while it is replaced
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

    std::atomic<bool> on { false };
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
    std::array<LayerRecord, numLayers> layers;
    std::array<std::vector<EffectRecord>, numBusChains> busEffects;
    juce::StringArray skippedRackPlugins;
    juce::StringArray messages; ///< what a read refused, once each (shown to the user)
};

} // namespace rack
