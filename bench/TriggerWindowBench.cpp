#include <benchmark/benchmark.h>

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/TriggerDialogHost.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/midi/TriggerModMatrix.h"

using namespace velmora::ui;

// One paint of the MIDI trigger window at its largest: 16 cues (phrase and gesture rows, a pattern each) and the
// MOD MATRIX open with 16 routes, into an image of the window's size. Target: at most 3 ms.

namespace
{
void BM_TriggerWindowPaint (benchmark::State& state)
{
    VelmoraAudioProcessor processor;
    auto& host = processor.getRollHost();
    auto* side = host.triggers().getTriggerDialogHost();
    side->setModMatrixOpen (true);

    for (int i = 0; i < 16; ++i)
    {
        // as the rows make them (the identity curve drawn in each curve box), every source, target and binding
        auto route = velmora::ui::TriggerModMatrix::makeNewRoute();
        route.source = 1 + i % 6;
        route.target = i % 6;
        route.override = i % 2 == 0;
        route.binding = i % 3;
        route.boundCue = route.binding == 1 ? i : -1;
        route.enabled = i != 5;
        side->getTriggerModRoutes()->push_back (route);
    }

    MidiTriggerDialog dialog;
    dialog.processor = &host;
    dialog.getPatternList = [] { return std::vector<std::pair<int, juce::String>> { { 1, "Verse" }, { 2, "Lead" } }; };

    for (int i = 0; i < 16; ++i)
    {
        velmora::processor::TriggerCue cue;
        cue.note = 48 + i;
        cue.colorIndex = i;
        cue.name = "Trigger " + juce::String (i + 1);
        cue.sync = i % 9;
        cue.pat = i % 3;
        cue.endBeat = i % 2 == 0 ? -1.0 : 16.0;
        cue.gNote = i % 4 == 3 ? 100 + i : -1;
        cue.gAdd = i % 8 == 7 ? 1 : 0;
        dialog.triggers.push_back (cue);
    }

    dialog.updateSize();
    juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        dialog.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_TriggerWindowPaint)->Unit (benchmark::kMillisecond);
} // namespace
