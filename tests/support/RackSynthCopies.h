#pragma once

#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "processor/rack/runtime/RackRender.h"
#include "support/StubAudioProcessor.h"

#include <array>
#include <memory>
#include <vector>

using namespace velmora::processor;

namespace racktest
{
/** One copy of the built-in synth (its own engine) wrapped as a plug-in instance, as a rack layer hosts it. */
class SynthCopy final : public StubAudioProcessor
{
public:
    SynthCopy()
        : StubAudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
    }
    const juce::String getName() const override { return "Built-in synth"; }
    void prepareToPlay (double rate, int block) override { engine.prepareToPlay (rate, block); }
    bool acceptsMidi() const override { return true; }
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        engine.renderBlock (audio, midi);
    }

    BuiltInSynthEngine engine;
};

/** A full rack: 8 layers of 4 synth copies each (every layer takes every note, one note a copy), at 48 kHz, on the
    audio thread alone (no workers) or on a pool of workers; or a smaller one: the first layersUsed layers with
    copiesPerLayer copies each, the others empty. */
struct SynthRack
{
    static constexpr double sampleRate = 48000.0;

    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    rack::RackRenderer renderer { layers, workers };
    const int blockSize;
    juce::AudioBuffer<float> audio { 2, blockSize };
    juce::MidiBuffer midi, empty;

    SynthRack (int workerCount, int blockLength, int layersUsed = 8, int copiesPerLayer = 4)
        : blockSize (blockLength)
    {
        renderer.prepare (blockSize);

        for (int l = 0; l < layersUsed; ++l)
        {
            auto& layer = layers[(size_t) l];
            std::vector<std::unique_ptr<juce::AudioProcessor>> copies;

            for (int c = 0; c < copiesPerLayer; ++c)
            {
                auto copy = std::make_unique<SynthCopy>();
                copy->setPlayConfigDetails (0, 2, sampleRate, blockSize);
                copy->prepareToPlay (sampleRate, blockSize);
                copies.push_back (std::move (copy));
            }

            layer.settings.sleepEnabled.store (false);
            layer.setCopies (std::move (copies), sampleRate, blockSize, 0.0, (double) copiesPerLayer);
        }

        if (workerCount > 0)
            workers.start (workerCount);
    }

    /** Renders one block of m (on the workers when multicore and the pool decides they pay). */
    void block (bool multicore, juce::MidiBuffer& m)
    {
        rack::RackBlock b;
        b.audio = &audio;
        b.midi = &m;
        b.multicore = multicore;
        b.sampleRate = sampleRate;
        renderer.render (b);
    }
};
} // namespace racktest
