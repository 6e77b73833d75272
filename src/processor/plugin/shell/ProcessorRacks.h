#pragma once

#include "engine/settings/PathQuery.h"
#include "processor/rack/Rack.h"
#include "processor/rack/layers/RackCommands.h"
#include "processor/rack/layers/RackDocument.h"
#include "processor/rack/layers/RackEditHistory.h"
#include "processor/rack/layers/RackEditorCallbacks.h"
#include "processor/rack/layers/RackEffectChains.h"
#include "processor/rack/layers/RackElement.h"
#include "processor/rack/layers/RackLiveValues.h"
#include "processor/rack/layers/RackPresets.h"
#include "processor/rack/layers/RackRebuild.h"
#include "processor/rack/layers/RoutingCompiler.h"
#include "processor/rack/runtime/RackRender.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class SynthHost;

/** The processor's rack: its layers (the first is the main rack, wired to the hosted synth), the key and
    velocity range records the layers share, the workers, the undo history and graph, the rack's persistent
    records with their element reader and writer, the block render, and the rack and hosted-plug-in states
    waiting to be applied; and the rack's operations that the rack page and the processor run (message thread
    unless said). The processor hands it out through getRacks().

    rackLock is held by the rack state writer and the restore; the audio thread never takes it (it reads each
    layer's published sets inside the layer's busy bracket).
*/
struct ProcessorRacks
{
    static constexpr int numLayers = 8;

    /** The effects' listeners report into the compiler's capture: they go before it does. */
    ProcessorRacks()
    {
        rackEffects.touchCapture = &routingCompiler.touchCapture;
        rackEffects.checkGraphLatency = [this] { return compileAgainIfGraphLatencyMoved(); };
    }
    ~ProcessorRacks() { rackEffects.dropTouchListeners(); }

    //==============================================================================
    /** What the rack asks of its processor; set once by the processor's constructor. */
    SynthHost* hostedSynth = nullptr; ///< the synth layer 0 copies
    std::function<void()> latencyChanged; ///< sums the latencies again and reports them to the host
    std::function<int (const juce::String&)> sourceOfPort; ///< the routed source of a MIDI input port

    /** Called before a target's effects (layer 0 to 7, bus 100 to 116) are removed, and before the rack's routing
        drops an effect instance: the editor closes the windows of those effects. Message thread. */
    std::function<void (int target)> onEffectsRemoving;
    std::function<void (juce::AudioProcessor* instance)> onEffectInstanceRemoving;

    //==============================================================================
    /** How the rack makes plug-in instances; the plug-in host sets it. Null: layers 1 to 7 stay unloaded. */
    void setRackPluginFactory (rack::RackPluginFactory* factory) noexcept;

    /** The insert-effect chains of the rack's layers and output buses. */
    rack::RackEffectChains& getRackEffects() noexcept { return rackEffects; }

    /** Layer operations (rack::RackElementIO says what each does): the lowest free layer 1 to 7 (-1: none);
        emptying layer 1 to 7; rebuilding a layer's copies (layer 0: the hosted synth's), false or -1 with the
        message when it cannot. */
    int findFreeLayer() const { return rackIO.findFreeLayer(); }
    void removeLayer (int layer);
    /** Switches the rack off and empties it: every layer's copies, settings and effects, layers 1 to 7's synths
        (the layer-removed callback hears of each in use), the bus effects and the effect return. The hosted synth
        stays. */
    void clearRack();
    bool setMainLayerCopies (int count, juce::String& message);
    bool setLayerCopies (int layer, int count, juce::String& message);
    int addLayer (const juce::String& path, juce::String& message);
    bool loadLayerPlugin (int layer, const juce::String& path, juce::String& message);
    int splitCopiesToNewLayer (int source, int copies, int share, juce::String& message);
    int unlinkLayerCopies (int layer, int count, juce::String& message);
    void resetLayerSettings (int layer);
    juce::String getLayerSynthName (int layer) const { return rackIO.getLayerSynthName (layer); }
    juce::AudioPluginInstance* getLayerPlugin (int layer) const { return rackIO.getLayerPlugin (layer); }
    /** A layer's runtime (0..7, clamped), for reading its settings and meters, and for the actions that write them. */
    const rack::Rack& getRackLayer (int layer) const noexcept
    {
        return racks[(size_t) juce::jlimit (0, numLayers - 1, layer)];
    }
    rack::Rack& getRackLayer (int layer) noexcept { return racks[(size_t) juce::jlimit (0, numLayers - 1, layer)]; }
    /** Layers 1 to 7 are active while in use; layer 0 also while the rack drives the sound. */
    bool isLayerActive (int layer) const noexcept { return rackDocument.isLayerActive (layer); }
    /** After a layer's synth changed: its macro routes find their parameters on newSynth by name. */
    void rebindLayerMacros (int layer, juce::AudioProcessor& newSynth) { rackIO.rebindLayerMacros (layer, newSynth); }
    void restoreCopyStates (int layer, const std::vector<std::unique_ptr<juce::AudioProcessor>>& copies)
    {
        rackIO.restoreCopyStates (layer, copies);
    }
    /** While set, the render keeps layer 1 to 7's own instance running with silence (its window is open). */
    void setLayerKeepAlive (int layer, bool on) noexcept
    {
        if (layer >= 1 && layer < numLayers)
            keepAlive[(size_t) layer].store (on);
    }
    /** Turns the layers' share links into their share groups again (after a link changed). */
    void updateLayerStacks();
    /** The multicore setting again, then the per-copy effects and the latency (after every layer edit). */
    void afterLayerEdit();

    /** The rack's edits and their undo history. Every edit runs on a copy of the rack graph through
        applyRackEdit, which rebuilds the running rack from it and records one undo step; a refused edit gives
        false with its message and changes nothing. */
    bool applyRackEdit (const rack::RackEdit& edit, juce::String& message) { return editHistory.apply (edit, message); }
    void beginRackEditGroup() { editHistory.beginGroup(); }
    void endRackEditGroup() { editHistory.endGroup(); }
    bool undoRackEdit (bool redo) { return editHistory.undo (redo); }
    bool refreshRackGraph() { return editHistory.refresh(); }
    /** Refreshes the rack graph and writes the layers' and layer effects' live states into it (not during a
        rebuild), so that an undo brings back what a removal takes away. */
    void captureRackPluginStates();
    /** A rack replaced wholesale starts a new graph and history; routing by source, which only the rack read sets,
        ends with it, so that the layers' own sources count from the next edit on. */
    void resetRackGraph()
    {
        rackDocument.bySrc = false;
        editHistory.reset();
    }
    juce::String computeRackStateSignature() const { return editHistory.computeSignature(); }
    const juce::ValueTree& getRackGraph() const noexcept { return rackGraph; }
    juce::UndoManager& getRackUndoManager() noexcept { return rackUndoManager; }
    /** Makes the running rack match a graph, changing only what differs; false with the message when the graph
        cannot be written as a rack. */
    bool rebuildRack (const rack::graph::Graph& graph, rack::RackStepLog& log, juce::String& message);

    /** Values changed while a rack control is dragged, on the stored graph and the running routing, without a
        rebuild: an edge level into a node, a module card's macro position. */
    void setRackEdgeLevel (const juce::String& to, int index, float level)
    {
        liveValues.setEdgeLevel (to, index, level);
    }
    void setModuleMacroValue (const juce::String& path, const juce::String& macroId, float value)
    {
        liveValues.setMacroValue (path, macroId, value);
    }
    void pushModuleParameterValues() { liveValues.pushModuleParameterValues(); }
    /** Each layer's input sources from the rack's device-input cards (open MIDI inputs by name). */
    void updateLayerInputMasks();

    /** The rack page's graph commands (wiring, modules, nodes, copy and paste, module files) and rack presets. */
    rack::RackCommands& getRackCommands() noexcept { return commands; }
    rack::RackPresets& getRackPresets() noexcept { return presets; }

    /** Compiles the rack graph into the routing the audio thread runs and publishes it. When it made or prepared
        an effect again, the latencies are checked for a while after (a plug-in may tell its latency late). */
    void buildRackRouting();
    /** Compiles the rack graph again when one of its effects now reports another latency than its compile counted;
        true when it did. */
    bool compileAgainIfGraphLatencyMoved();
    /** Prepares every plug-in of the rack (the layers' instruments and their copies, the layer, bus and graph
        effects) again that was prepared at another rate or block size, keeping its settings, then counts the
        latencies again and reports them; answers the requests made before it began. Message thread, while the
        audio thread is kept out of the rack: inside the processor's prepare (under its render lock), or once
        waitForRackPassEnd saw the render leave the rack after a request. */
    void prepareRackPlugins (double sampleRate, int blockSize);

    /** The rate and block size the rack's routing, layers and effects make new plug-ins at and render with; the
        routing is compiled again for a block longer than it holds. */
    void setRackPlaybackDetails (double sampleRate, int blockSize);

    /** Sizes the buffers a rack block renders in for blocks of up to blockSize samples (never on the audio
        thread, while no block is inside the rack). */
    void prepareRackScratch (int outputChannels, int blockSize);

    /** Any thread: true when the last prepareRackPlugins was for this rate and block size. */
    bool pluginsPreparedFor (double sampleRate, int blockSize) const noexcept
    {
        return juce::approximatelyEqual (preparedRate.load(), sampleRate) && preparedBlock.load() == blockSize;
    }

    /** Any thread: the rack's plug-ins are to be prepared at the host's new rate or block size by a
        prepareRackPlugins to come; the render keeps the rack silent until then. */
    void requestPluginPrepare() noexcept { pluginPrepareRequests.fetch_add (1); }
    bool pluginsAwaitPrepare() const noexcept { return pluginPrepareRequests.load() != pluginPrepareAnswered.load(); }

    /** Audio thread: the bracket around a block's use of the rack's plug-ins. enterRackPass gives false, and
        enters nothing, while they wait to be prepared. */
    bool enterRackPass() noexcept
    {
        inRackPass.store (true);

        if (! pluginsAwaitPrepare())
            return true;

        inRackPass.store (false);
        return false;
    }
    void leaveRackPass() noexcept { inRackPass.store (false); }

    /** Message thread, after a request: waits 1 ms at a time (at most tries times) until no block is inside the
        rack; every later one sees the request and stays out. False when it gave up. */
    bool waitForRackPassEnd (int tries = 100) const noexcept;
    /** Switches rendering the rack's copies on the workers; when on, starts the workers unless they run. */
    void setRackMulticore (bool on);
    /** Plans the rack's latency compensation again from its running layers and reports the total, with the effect
        chain's, to the host. Runs after every change that can move a latency. */
    void updateRackLatencyCompensation();
    /** Bits 0..31: the copies of a rack layer (0..7) that keep a saved state of their own (under rackLock). */
    std::uint32_t copyStateMaskOf (int layer) const;
    int getRackLatency() const noexcept { return rackEffects.getTotalRackLatency(); }

    /** What the rack page reads: a target's insert effects (below 0: layer 0; 8 to 99: layer 7; past 116: the
        return; callers check the range first), the plug-ins the crash guard skipped (handed out once, then
        forgotten), the effect parameter last moved by hand, and a wait for the audio thread to finish the rack
        render it is in (false when it gave up). */
    std::vector<rack::EffectSlot>& getInsertEffects (int target);
    juce::StringArray takeSkippedRackPlugins();
    const rack::TouchCapture& getRackTouchCapture() const noexcept { return routingCompiler.touchCapture; }
    bool waitForRackBlockEnd() const noexcept { return rackRenderer.waitForRenderPass(); }
    /** The rack's renderer (its render time and what it saw of the input) and its workers, for the rack page. */
    rack::RackRenderer& getRackRenderer() noexcept { return rackRenderer; }
    const rack::Workers& getRackWorkers() const noexcept { return rackWorkers; }
    void setRackEditorCallbacks (rack::RackEditorCallbacks callbacks);

    /** The rack's records (under getRackLock()). */
    rack::RackDocument& getRackDocument() noexcept { return rackDocument; }
    juce::CriticalSection& getRackLock() noexcept { return rackLock; }

    //==============================================================================

    std::array<rack::Rack, numLayers> racks;

    /** Mirrors each layer's leading instance to its copies every 33 ms (message thread). */
    struct MirrorTimer final : juce::Timer
    {
        explicit MirrorTimer (std::array<rack::Rack, numLayers>& layersToMirror)
            : layers (layersToMirror)
        {
        }
        void timerCallback() override
        {
            for (auto& layer : layers)
                layer.mirrorLeaderParameters();
        }
        std::array<rack::Rack, numLayers>& layers;
    };

    MirrorTimer mirrorTimer { racks };
    rack::Rack* mainRack = nullptr;
    rack::RangeRecord keyRangeRecord, velocityRangeRecord;
    rack::Workers rackWorkers;
    juce::UndoManager rackUndoManager { 30000, 200 };
    juce::ValueTree rackGraph { "RackGraph" };
    std::unique_ptr<juce::XmlElement> pendingRackState;
    std::atomic<bool> skipNextCopyCheck { false }; ///< a read state saved the main layer: its next synth load keeps it
    juce::MemoryBlock pendingHostedState;

    juce::CriticalSection rackLock;
    rack::RackDocument rackDocument;
    rack::RackElementIO rackIO { rackDocument, racks, rackLock };
    rack::RackEffectChains rackEffects { rackDocument, racks, rackLock }; ///< also the rack's latency and bus record
    rack::RackRenderer rackRenderer { racks, rackWorkers };
    rack::RoutingCompiler routingCompiler { rackDocument, rackRenderer }; ///< after the renderer: it goes first
    juce::AudioBuffer<float> rackScratch;

    /** Rebuilds the running rack from a graph; the graph's refresh, undo history and edit entry. */
    rack::RackRebuilder rebuilder { rackDocument, rackIO, rackEffects, rackLock };
    rack::RackEditHistory editHistory { rackGraph, rackUndoManager, rebuilder };
    rack::RackLiveValues liveValues { rackDocument, routingCompiler, rackLock }; ///< dragged levels and macros
    rack::RackCommands commands { editHistory, rackGraph, rebuilder, routingCompiler, rackDocument };
    rack::RackPresets presets { rackDocument };

    /** A read rack element whose posted restore has not run yet: a save in between writes it. Message thread
        and the host's state threads, under rackLock. */
    std::shared_ptr<const juce::XmlElement> restoreInFlight;

    /** What a loader thread found of the plug-in files restoreInFlight names (null until it answers); the restore
        reads these answers and asks no file system. Under rackLock. */
    std::shared_ptr<const pathquery::Answers> restoreAnswers;
    bool restoreLookupStarted = false; ///< the loader thread was asked about restoreInFlight's files

    /** Layers 1 to 7 whose own instance the render keeps processing with silence while its window is open
        (the editor sets and clears them), the silent buffers it uses, and the block length they were sized for. */
    std::array<std::atomic<bool>, numLayers> keepAlive {};
    juce::AudioBuffer<float> idleScratch;
    juce::MidiBuffer idleMidi;
    int idleBlockLength = 0;

    /** Which host output buses 1 to 15 are enabled, and the first channel of each in the block's buffer
        (written at prepare, read by the render). */
    std::array<std::atomic<bool>, 16> hostBusEnabled {};
    std::array<std::atomic<int>, 16> hostBusChannel {};

private:
    std::atomic<std::uint32_t> pluginPrepareRequests { 0 }, pluginPrepareAnswered { 0 };
    std::atomic<bool> inRackPass { false };
    std::atomic<double> preparedRate { 0.0 };
    std::atomic<int> preparedBlock { 0 };
};

/** The audio thread's bracket around a block's use of the rack's plug-ins (ProcessorRacks::enterRackPass). */
struct ScopedRackPass
{
    explicit ScopedRackPass (ProcessorRacks& racksToEnter) noexcept
        : racks (racksToEnter)
        , entered (racksToEnter.enterRackPass())
    {
    }

    ~ScopedRackPass()
    {
        if (entered)
            racks.leaveRackPass();
    }

    ProcessorRacks& racks;
    const bool entered;

    JUCE_DECLARE_NON_COPYABLE (ScopedRackPass)
};

} // namespace velmora::processor
