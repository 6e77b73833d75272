#include <benchmark/benchmark.h>

#include "processor/hosting/FxChain.h"

#include <memory>

using namespace velmora::processor;

// One look of the effect learn (the mapping strip's 33 ms tick) over four effects of 500 parameters each, after the
// warm-up looks: every parameter is read and compared with its snapshot, the first of each effect drifts by itself
// (noisy) and nothing binds. Goal: 0.5 ms per tick.

namespace
{
constexpr int parametersPerEffect = 500;

/** An effect with 500 parameters that never processes: the learn only reads them. */
struct ManyParameterEffect final : juce::AudioPluginInstance
{
    ManyParameterEffect()
    {
        for (int i = 0; i < parametersPerEffect; ++i)
            addHostedParameter (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { "p" + juce::String (i), 1 }, "Param " + juce::String (i), 0.0f, 1.0f, 0.5f));
    }

    void fillInPluginDescription (juce::PluginDescription& d) const override { d.name = "Many"; }
    const juce::String getName() const override { return "Many"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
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
};

void BM_ProcessorFxLearnPollFourEffects500Parameters (benchmark::State& state)
{
    auto chain = std::make_unique<FxChain>();

    for (int slot = 0; slot < FxChain::numSlots; ++slot)
        chain->getSlot (slot).plugin.reset (new ManyParameterEffect());

    const auto drift = [&] (int tick)
    {
        for (int slot = 0; slot < FxChain::numSlots; ++slot)
            chain->getSlot (slot).plugin->getParameters()[0]->setValue (0.4f + 0.01f * (float) (tick % 20));
    };

    chain->startParamLearn();
    juce::String name;
    int tick = 0;

    for (; tick < FxChain::learnWarmUpPolls; ++tick)
    {
        drift (tick);
        chain->pollParamLearn (name);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        drift (tick++);
        state.ResumeTiming();
        benchmark::DoNotOptimize (chain->pollParamLearn (name));
    }

    if (! chain->learning)
        state.SkipWithError ("a noisy parameter bound");

    chain->endParamLearn();

    for (int slot = 0; slot < FxChain::numSlots; ++slot)
        chain->getSlot (slot).plugin.reset();

    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK (BM_ProcessorFxLearnPollFourEffects500Parameters)->Unit (benchmark::kMicrosecond)->MinTime (1.0);
