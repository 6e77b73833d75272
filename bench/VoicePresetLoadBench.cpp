#include <benchmark/benchmark.h>

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

using namespace velmora::ui;

// A voice preset loaded from its file (all eleven route rows, twelve shaped curves) and the voice panel rebuilt
// at 480 x 850 to show it, as a load from the panel's preset box does. Target: at most 20 ms a load.

namespace
{
void BM_VoicePresetLoadWithPanelRebuild (benchmark::State& state)
{
    const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("voice-preset-bench", {});
    root.createDirectory();
    setFolderOverrideRoot (root);
    AppSettings::resetInstanceForTests();

    {
        VelmoraAudioProcessor processor;
        auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        auto& voice = editor->getVoice();
        voice.voicePanelState.routeSlots = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };

        for (auto& curve : voice.voicePanelState.curves)
            curve = { { 0.0f, 0.0f, 0.0f }, { 0.4f, 0.6f, 0.2f }, { 1.0f, 1.0f, 0.0f } };

        const auto file = getVoicePresetsFolder().getChildFile ("Bench.vvp");
        voice.presets.saveVoicePreset (file);

        for (auto _ : state)
        {
            voice.presets.loadVoicePreset (file, true);
            auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
            panel->setSize (480, 850);
            benchmark::DoNotOptimize (panel.get());
        }

        editor.reset();
    }

    AppSettings::resetInstanceForTests();
    setFolderOverrideRoot ({});
    root.deleteRecursively();
}
BENCHMARK (BM_VoicePresetLoadWithPanelRebuild)->Unit (benchmark::kMillisecond);
} // namespace
