#pragma once

#include "processor/platform/PluginGuard.h"
#include "processor/rack/layers/FreeFxTouch.h"
#include "processor/rack/layers/RackDocument.h"
#include "processor/rack/layers/RackPluginFactory.h"
#include "processor/rack/runtime/CompiledRouting.h"
#include "processor/rack/runtime/RackEffects.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
class RackRenderer;

/** The rack's entry for one effect node of the graph: the plug-in it holds, the description text that says
    which one, and its settings. Entries outlive routings: one stays while its node exists with the same
    description, and moves to a node with a new id that plainly holds the same plug-in. */
struct ModuleEffect
{
    juce::String pluginText; ///< the node's "PLUGIN" child as one line of XML (empty when it has none)
    pluginguard::InstancePtr<> plugin; ///< kept for good, never deleted, once a call into it faulted
    std::shared_ptr<EffectSettings> settings;
    std::unique_ptr<FreeFxTouch> listener; ///< on plugin, which it outlives by never: it goes first
    juce::String writtenState; ///< the plug-in's state as a write with plug-in states last had it (empty: none yet)
};

/** Compiles the rack graph (the "Graph" part of the rack element) into the routing the audio thread runs,
    and publishes it to the renderer.

    The compiler owns the effect plug-ins of the graph (`moduleEffects`), the live edge levels (`edgeGainTable`,
    never shrunk, so a level pointer stays valid), the published routing and whatever it could not free because
    the audio thread did not leave a render in time. Lanes and CCs wired to a card's macro port drive the
    parameters the macro maps. Module cards play their definitions' insides (the graph is
    flattened first); an effect inside a module is keyed by its path ("G3.G2").

    Message thread, under the rack lock.
*/
class RoutingCompiler
{
public:
    RoutingCompiler (RackDocument& document, RackRenderer& renderer);
    ~RoutingCompiler();

    void setFactory (RackPluginFactory* factoryToUse) noexcept { factory = factoryToUse; }
    void setPlaybackDetails (double sampleRate, int blockSize) noexcept;

    /** Prepares the graph's effect plug-ins again when one was prepared at another rate or block size, keeping
        their settings; how many it prepared. Message thread, while the audio thread is kept out of the rack; the
        caller compiles the routing again, which counts their latencies anew. */
    int prepareEffectsAgain (double sampleRate, int blockSize);

    /** Compiles the stored graph (null: no graph), publishes the result and frees the routing it replaced once the
        audio thread has left it (or keeps it, and the plug-ins it dropped, when the wait gives up). */
    void buildRackRouting (const juce::XmlElement* graph);

    /** What a compile replaced or dropped: freed once the audio thread has left the old routing. */
    struct Retiring
    {
        std::vector<pluginguard::InstancePtr<>> plugins;
        std::vector<std::shared_ptr<EffectSettings>> settings;
    };

    /** Only the compile: the new routing, prepared, with the note state of published's chains carried over. */
    std::unique_ptr<CompiledRouting> compile (const juce::XmlElement* graph, const CompiledRouting* published,
                                              Retiring& retiring);

    /** The audio graph's total latency in samples, as of the last compile. */
    int getLatency() const noexcept { return latency; }

    /** True when an effect of the published routing now reports a latency other than the one its compile counted
        (a plug-in may tell its latency only some time after it was made or prepared): the routing is to be
        compiled again. */
    bool effectLatencyMoved() const;

    /** True when an effect was made or prepared again since the last call (whose latency may still move). */
    bool takeFreshEffects() noexcept { return std::exchange (freshEffects, 0) > 0; }

    const std::map<juce::String, ModuleEffect>& getModuleEffects() const noexcept { return moduleEffects; }

    /** Writes the live state of each running effect into its node of the graph element (a copy of the stored
        graph) as "state": the top-level node, or the node of a module's definition its path leads to (shared by
        every instance of the module: the instance whose path comes first gives it). An effect that faulted is not
        asked again: it writes the state it last gave, or the node keeps the one it has; so does a node that now
        holds another plug-in. Under the rack lock. */
    void writeLiveStates (juce::XmlElement& graph);

    /** The live level of an edge (key: to, "|", from, "|", toPort), made at 1.0 on first use. */
    std::atomic<float>* edgeLevel (const juce::String& key);

    /** The latest value of each controller slot (lanes, then CCs), written by whoever plays them and read by the
        audio thread; a lane slot that loses its last route is reset to -1 by the next compile. */
    ControllerValues controllerValues;

    /** The parameter the user last moved in one of the graph's effects (each loaded effect that no macro maps has
        a listener). */
    TouchCapture touchCapture;

    /** Gives each loaded effect a listener unless a macro maps it (its path is in mapped), and takes the listener
        off an effect a macro now maps. */
    void listenToUnmappedEffects (const std::map<juce::String, int>& mapped);

    /** The longest block the published routing holds (none published: the shortest any routing holds). */
    int getPreparedBlockLength() const noexcept;

    /** Given a plug-in just before the compiler replaces or drops it. */
    std::function<void (juce::AudioProcessor&)> onRackPluginRemoved;

    /** How many objects wait to be freed with the compiler because a render did not end in time. */
    size_t getRetiredCount() const noexcept { return retiredPlugins.size() + retiredRoutings.size(); }

private:
    struct Edge
    {
        juce::String from, fromPort, to, toPort;
        double level = 1.0;
    };

    ModuleEffect& updateEffect (const juce::String& id, const juce::XmlElement& node,
                                const std::set<juce::String>& fxIds, Retiring& retiring);
    std::unique_ptr<juce::AudioProcessor> loadEffect (const juce::String& id, const juce::XmlElement& node);
    void bindControlRoutes (CompiledRouting& routing, const juce::XmlElement& stored,
                            const std::set<juce::String>& liveEffects);
    void buildNoteChains (CompiledRouting& routing, const std::vector<const juce::XmlElement*>& nodes,
                          const std::set<juce::String>& deviceInputs, const std::vector<Edge>& edges) const;

    RackDocument& doc;
    RackRenderer& renderer;
    RackPluginFactory* factory = nullptr;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int latency = 0;
    int freshEffects = 0; ///< effects made or prepared again since takeFreshEffects last looked
    std::map<juce::String, ModuleEffect> moduleEffects;
    std::map<juce::String, std::unique_ptr<std::atomic<float>>> edgeGainTable;
    std::unique_ptr<CompiledRouting> published;
    std::vector<pluginguard::InstancePtr<>> retiredPlugins;
    std::vector<std::shared_ptr<EffectSettings>> retiredSettings;
    std::vector<std::unique_ptr<CompiledRouting>> retiredRoutings;
};

} // namespace rack

} // namespace velmora::processor
