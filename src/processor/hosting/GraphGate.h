#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Suspends a graph's processing and holds its callback lock for the scope: every change of the hosted node
    happens gated, and is ungated afterwards also when it fails.
*/
struct GraphGate
{
    explicit GraphGate (juce::AudioProcessorGraph& g)
        : graph (g)
    {
        graph.suspendProcessing (true);
        graph.getCallbackLock().enter();
    }

    ~GraphGate()
    {
        graph.getCallbackLock().exit();
        graph.suspendProcessing (false);
    }

    juce::AudioProcessorGraph& graph;

    JUCE_DECLARE_NON_COPYABLE (GraphGate)
};

} // namespace velmora::processor
