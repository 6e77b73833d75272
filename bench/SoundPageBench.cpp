#include <benchmark/benchmark.h>

#include "processor/hosting/FxChain.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/hosting/ParamMappingStrip.h"
#include "ui/rack/canvas/LoomworkCanvas.h"

using namespace velmora::ui;

// The synth browser's search over 2,000 catalogue entries (target: at most 2 ms), and a full paint of the rack
// canvas with 8 layers, 14 copies each, effects and outputs at 1400 x 850 (target: at most 8 ms); one tick of the
// mapping strip's Learn while nothing moves, over four effects of 500 parameters each (target: at most 0.5 ms).

namespace
{
void BM_SynthBrowserSearch (benchmark::State& state)
{
    juce::Array<PluginListEntry> entries;
    juce::Random random (7);

    for (int i = 0; i < 2000; ++i)
    {
        PluginListEntry entry;
        entry.name = "Synth " + juce::String (random.nextInt (100000)) + (i % 7 == 0 ? " Serum" : "");
        entry.tier = i % 4;
        entry.notes = i % 3 == 0 ? "Ready with MPE presets" : "";
        entries.add (entry);
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (HostedPluginEditor::arrangeSynthColumns (entries, "  serum "));
}
BENCHMARK (BM_SynthBrowserSearch)->Unit (benchmark::kMillisecond);

void BM_RackCanvasPaint (benchmark::State& state)
{
    std::vector<LoomworkCanvas::Card> cards;
    std::vector<LoomworkCanvas::Link> links;

    const auto card = [&cards] (const juce::String& id, float x, float y, int inputs, int outputs)
    {
        LoomworkCanvas::Card c;
        c.id = c.name = id;
        c.title = "LAYER  -  SYNTH";
        c.x = x;
        c.y = y;

        for (int i = 0; i < inputs; ++i)
            c.inputs.push_back ({ "NOTES", LoomworkCanvas::notesKind });

        for (int i = 0; i < outputs; ++i)
            c.outputs.push_back ({ "AUDIO", LoomworkCanvas::audioKind });

        cards.push_back (c);
        return cards.size() - 1;
    };

    card ("in", 0, 0, 0, 8);

    for (int layer = 0; layer < 8; ++layer)
    {
        const auto l = card ("L" + juce::String (layer), 300, 160.0f * (float) layer, 2, 2);
        cards[l].cells.assign (14, 1);
        cards[l].cellOn.assign (14, true);
        cards[l].cellDim.assign (14, false);
        card ("X" + juce::String (layer) + "_0", 600, 160.0f * (float) layer, 1, 1);
        links.push_back ({ "in", layer, "L" + juce::String (layer), 0, LoomworkCanvas::notesKind });
        links.push_back (
            { "L" + juce::String (layer), 0, "X" + juce::String (layer) + "_0", 0, LoomworkCanvas::audioKind });
        links.push_back ({ "X" + juce::String (layer) + "_0", 0, "out", 0, LoomworkCanvas::audioKind });
    }

    for (int i = 0; i < 15; ++i)
        card ("G" + juce::String (i), 900, 90.0f * (float) i, 1, 1);

    card ("out", 1200, 400, 2, 0);

    LoomworkCanvas canvas;
    canvas.setSize (1400, 850);
    canvas.setModel (cards, links);
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        canvas.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_RackCanvasPaint)->Unit (benchmark::kMillisecond);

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
