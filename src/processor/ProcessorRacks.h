#pragma once

#include "rack/Rack.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

/** The processor's rack: its layers (the first is the main rack, wired to the hosted synth), the key and
    velocity range records the layers share, the workers, the undo history and graph, and the rack and
    hosted-plug-in states waiting to be applied.
*/
struct ProcessorRacks
{
    static constexpr int numLayers = 8;

    std::array<rack::Rack, numLayers> racks;
    rack::Rack* mainRack = nullptr;
    rack::RangeRecord keyRangeRecord, velocityRangeRecord;
    rack::Workers rackWorkers;
    juce::UndoManager rackUndoManager { 30000, 200 };
    juce::ValueTree rackGraph { "RackGraph" };
    std::unique_ptr<juce::XmlElement> pendingRackState;
    juce::MemoryBlock pendingHostedState;
};
