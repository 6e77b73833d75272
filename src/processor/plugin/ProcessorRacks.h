#pragma once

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
#include <memory>

/** The processor's rack: its layers (the first is the main rack, wired to the hosted synth), the key and
    velocity range records the layers share, the workers, the undo history and graph, the rack's persistent
    records with their element reader and writer, the block render, and the rack and hosted-plug-in states
    waiting to be applied.

    rackLock is held by the rack state writer and the restore; the audio thread never takes it (it reads each
    layer's published sets inside the layer's busy bracket).
*/
struct ProcessorRacks
{
    static constexpr int numLayers = 8;

    /** The effects' listeners report into the compiler's capture: they go before it does. */
    ProcessorRacks() { rackEffects.touchCapture = &routingCompiler.touchCapture; }
    ~ProcessorRacks() { rackEffects.dropTouchListeners(); }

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
};
