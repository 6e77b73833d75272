#include <benchmark/benchmark.h>

#include "support/StubPluginInstance.h"

#include "processor/hosting/FxChain.h"

#include <memory>

using namespace velmora::processor;

// One look of the effect learn (the mapping strip's 33 ms tick) over four effects of 500 parameters each, after the
// warm-up looks: every parameter is read and compared with its snapshot, the first of each effect drifts by itself
// (noisy) and nothing binds. Goal: 0.5 ms per tick.

namespace
{
constexpr int parametersPerEffect = 500;

/** The knobs of an effect with 500 parameters. */
std::vector<testsupport::StubPluginInstance::Knob> manyKnobs()
{
    std::vector<testsupport::StubPluginInstance::Knob> knobs;

    for (int i = 0; i < parametersPerEffect; ++i)
        knobs.push_back ({ "p" + juce::String (i), "Param " + juce::String (i), 0.5f });

    return knobs;
}

/** An effect with 500 parameters that never processes: the learn only reads them. */
struct ManyParameterEffect final : testsupport::StubPluginInstance
{
    ManyParameterEffect()
        : StubPluginInstance ("Many", manyKnobs())
    {
    }
};

void BM_ProcessorFxLearnPollFourEffects500Parameters (benchmark::State& state)
{
    auto chain = std::make_unique<FxChain>();

    for (int slot = 0; slot < FxChain::numSlots; ++slot)
        chain->getSlot (slot).instance.reset (new ManyParameterEffect());

    const auto drift = [&] (int tick)
    {
        for (int slot = 0; slot < FxChain::numSlots; ++slot)
            chain->getSlot (slot).instance->getParameters()[0]->setValue (0.4f + 0.01f * (float) (tick % 20));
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
        chain->getSlot (slot).instance.reset();

    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK (BM_ProcessorFxLearnPollFourEffects500Parameters)->Unit (benchmark::kMicrosecond)->MinTime (1.0);
