#include <benchmark/benchmark.h>

#include "processor/hosting/FxChain.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/hosting/ParamMappingStrip.h"

using namespace velmora::ui;

// One tick of the mapping strip's Learn while nothing moves, over four effects of 500 parameters each (every
// parameter read and compared with its snapshot). Target: at most 0.5 ms a tick.

namespace
{
/** An effect of many parameters that never processes. */
struct ManyKnobEffect final : juce::AudioPluginInstance
{
    explicit ManyKnobEffect (int count)
    {
        for (int i = 0; i < count; ++i)
            addHostedParameter (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { "p" + juce::String (i), 1 }, "Knob " + juce::String (i), 0.0f, 1.0f, 0.5f));
    }

    void fillInPluginDescription (juce::PluginDescription& d) const override { d.name = "Many Knobs"; }
    const juce::String getName() const override { return "Many Knobs"; }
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

void BM_LearnTickOverFourEffects (benchmark::State& state)
{
    velmora::processor::VelmoraAudioProcessor processor;
    auto& fx = processor.getSoundSources().getFxChain();

    for (int slot = 0; slot < velmora::processor::FxChain::numSlots; ++slot)
        fx.getSlot (slot).plugin.reset (new ManyKnobEffect (500));

    {
        ParamMappingStrip strip;
        auto& controls = strip.controls;
        controls.setEditorSide (&processor.getEditorSide());

        const auto startLearn = [&controls]
        {
            controls.learnButton.setToggleState (true, juce::dontSendNotification);
            controls.learnButton.onClick();
        };

        startLearn();

        for (auto _ : state)
        {
            controls.tick();

            if (! controls.isLearning()) // the learn timed out: a new one, outside the measure
            {
                state.PauseTiming();
                controls.tick(); // the notice's countdown
                startLearn();
                state.ResumeTiming();
            }
        }

        if (controls.isLearning())
            controls.finishLearn (false);

        controls.setEditorSide (nullptr);
    }

    for (int slot = 0; slot < velmora::processor::FxChain::numSlots; ++slot)
        fx.getSlot (slot).plugin.reset();
}
BENCHMARK (BM_LearnTickOverFourEffects)->Unit (benchmark::kMicrosecond);
} // namespace
