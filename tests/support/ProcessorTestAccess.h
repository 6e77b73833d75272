/*
 * Gives tests references into the block state behind the processor's parts pointer, and forwards a
 * few calls to the processor itself. The class keeps no state, so what a test changes through a
 * reference changes the processor it passed in. Nothing here takes renderLock itself: a test that
 * shares this state with a rendering thread has to arrange its own locking.
 */
#pragma once

#include "processor/plugin/shell/ProcessorParts.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/Rack.h"
#include "processor/rack/layers/RoutingCompiler.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

using namespace velmora::processor;

/** Reaches the processor's private block state for the tests. */
class VelmoraAudioProcessorTestAccess
{
public:
    static std::atomic<std::int32_t>& transportSeq (VelmoraAudioProcessor& p)
    {
        return p.parts->transport->ranges.transportSeq;
    }
    static juce::CriticalSection& renderLock (VelmoraAudioProcessor& p) { return p.parts->renderLock; }
    static ProcessorLivePlayer& livePlayer (VelmoraAudioProcessor& p) { return p.parts->livePlayer; }
    static BlockStatistics& blockStatistics (VelmoraAudioProcessor& p) { return p.parts->blockStatistics; }
    static float builtInLaneParameter (VelmoraAudioProcessor& p, int slot) { return p.getBuiltInLaneParameter (slot); }
    static bool dedupLeftOutputUnchanged (VelmoraAudioProcessor& p) { return p.dedupLeftOutputUnchanged(); }
    static int patternChannelOverride (VelmoraAudioProcessor& p) { return p.patternChannelOverride(); }
    static int currentBlockSize (VelmoraAudioProcessor& p) { return p.getCurrentBlockSize(); }
    static bool bitwigPerNote (VelmoraAudioProcessor& p) { return p.getBitwigPerNote(); }
    static const NoteEngine::BlockSettings& engineSettings (VelmoraAudioProcessor& p) { return p.parts->engineBlock; }
    /* Edits a copy of the current record, which takes effect only through publish. The generation
       rises even when the flag stays the same: two calls with true starting from generation 4 end
       at 6. */
    static void setPreviewActive (VelmoraAudioProcessor& p, bool active)
    {
        auto record = p.parts->preview.record.current();
        record.previewActive = active;
        ++record.previewGeneration;
        p.parts->preview.record.publish (record);
    }
    /* n counts from 0 and isn't range-checked here; the cast would turn -1 into a huge index. */
    static velmora::processor::rack::Rack& rackLayer (VelmoraAudioProcessor& p, int n)
    {
        return p.parts->rackSet.racks[(size_t) n];
    }
    static ProcessorRacks& racks (VelmoraAudioProcessor& p) { return p.parts->rackSet; }
    static velmora::processor::rack::RoutingCompiler& routingCompiler (VelmoraAudioProcessor& p)
    {
        return p.parts->rackSet.routingCompiler;
    }
    static const std::map<juce::String, velmora::processor::rack::ModuleEffect>&
        moduleEffects (VelmoraAudioProcessor& p)
    {
        return p.parts->rackSet.routingCompiler.getModuleEffects();
    }
};
