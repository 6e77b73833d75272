#pragma once

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/BenchPlayingHead.h"

#include <benchmark/benchmark.h>

using namespace velmora::processor;

namespace benchsupport
{
/** Times blocks of 64 samples at 48 kHz through a prepared processor, moving the head on by each block. */
inline void runProcessorBlocks (benchmark::State& state, VelmoraAudioProcessor& processor, PlayingHead& head)
{
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    midi.ensureSize (64 * 1024);
    const double blockBeats = 2.0 * 64.0 / 48000.0;

    for (auto _ : state)
    {
        midi.clear();
        processor.processBlock (audio, midi);
        head.ppq += blockBeats;
        benchmark::DoNotOptimize (midi.getNumEvents());
    }

    processor.releaseResources();
}
} // namespace benchsupport
