// The rack's block render: 8 layers of 4 copies of the built-in synth (each copy its own engine, wrapped as a
// plug-in instance), one held note per copy, 48 kHz, 64-sample blocks, on the audio thread alone and on the
// worker pool; and the pool's own cost for 32 empty tasks. Goal with 6 or more workers: the pool at most 0.35 of
// the single-thread time, and 32 empty tasks at most 2 % of the 1.333 ms block.

#include "engine/instruments/BuiltInSynthEngine.h"
#include "processor/rack/runtime/RackRender.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

class SynthCopy final : public juce::AudioProcessor
{
public:
    SynthCopy()
        : juce::AudioProcessor (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
    }
    const juce::String getName() const override { return "Built-in synth"; }
    void prepareToPlay (double rate, int block) override { engine.prepareToPlay (rate, block); }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override
    {
        engine.renderBlock (audio, midi);
    }

    BuiltInSynthEngine engine;
};

struct BenchRack
{
    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    rack::RackRenderer renderer { layers, workers };
    juce::AudioBuffer<float> audio { 2, blockSize };
    juce::MidiBuffer midi, empty;

    explicit BenchRack (int workerCount)
    {
        renderer.prepare (blockSize);

        for (auto& layer : layers)
        {
            std::vector<std::unique_ptr<juce::AudioProcessor>> copies;

            for (int c = 0; c < 4; ++c)
            {
                auto copy = std::make_unique<SynthCopy>();
                copy->setPlayConfigDetails (0, 2, sampleRate, blockSize);
                copy->prepareToPlay (sampleRate, blockSize);
                copies.push_back (std::move (copy));
            }

            layer.settings.sleepEnabled.store (false);
            layer.setCopies (std::move (copies), sampleRate, blockSize, 0.0, 4.0);
        }

        if (workerCount > 0)
            workers.start (workerCount);

        for (int ch = 2; ch <= 5; ++ch)
            midi.addEvent (juce::MidiMessage::noteOn (ch, 48 + ch * 3, (juce::uint8) 100), 0);

        block (workerCount > 0, midi);
    }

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

void rackRender (benchmark::State& state)
{
    const auto workerCount = (int) state.range (0);
    BenchRack r (workerCount);

    for (auto _ : state)
    {
        r.empty.clear();
        r.block (workerCount > 0, r.empty);
        benchmark::DoNotOptimize (r.audio.getReadPointer (0)[0]);
    }
}

// The same with a block's time between blocks, as a host calls: the workers have gone to sleep when the next
// block comes, so each block pays for waking them.
void rackRenderPaced (benchmark::State& state)
{
    const auto workerCount = (int) state.range (0);
    BenchRack r (workerCount);

    for (auto _ : state)
    {
        state.PauseTiming();
        std::this_thread::sleep_for (std::chrono::microseconds (1333));
        state.ResumeTiming();
        r.empty.clear();
        r.block (workerCount > 0, r.empty);
        benchmark::DoNotOptimize (r.audio.getReadPointer (0)[0]);
    }
}

void emptyTask (void*, int) noexcept {}

void poolOwnCost (benchmark::State& state)
{
    rack::Workers workers;
    workers.start ((int) state.range (0));

    for (auto _ : state)
        workers.runBatch (&emptyTask, nullptr, 32);
}
} // namespace

BENCHMARK (rackRender)
    ->Arg (0)
    ->Arg (1)
    ->Arg (rack::Workers::workerCountFor (juce::SystemStats::getNumCpus()))
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK (rackRenderPaced)
    ->Arg (0)
    ->Arg (rack::Workers::workerCountFor (juce::SystemStats::getNumCpus()))
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK (poolOwnCost)
    ->Arg (1)
    ->Arg (rack::Workers::workerCountFor (juce::SystemStats::getNumCpus()))
    ->Unit (benchmark::kMicrosecond)
    ->UseRealTime();
