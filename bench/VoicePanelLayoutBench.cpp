#include <benchmark/benchmark.h>

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

using namespace velmora::ui;

// One layout pass of the voice panel at 480 x 850, UI scale 1, on each of its heaviest pages: ROUTES with all
// eleven rows (the list scrolled), TRIG with the sound editor shown, and OUT with the plain-notes rows.
// Target: at most 1 ms a pass.

namespace
{
void BM_VoicePanelLayoutPass (benchmark::State& state)
{
    const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("voice-layout-bench", {});
    root.createDirectory();
    setFolderOverrideRoot (root);
    AppSettings::resetInstanceForTests();

    {
        VelmoraAudioProcessor processor;
        auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        auto& panelState = editor->getVoice().voicePanelState;
        panelState.routeSlots = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
        panelState.flatNotes = true;
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->setSize (480, 850);
        panel->trig().soundsActiveToggle.setToggleState (true, juce::sendNotificationSync);
        const int tab = (int) state.range (0);
        panel->setTab (tab);
        panel->routeSlots().setRouteScroll (52);

        for (auto _ : state)
        {
            panel->resized();
            benchmark::ClobberMemory();
        }

        panel.reset();
        editor.reset();
    }

    AppSettings::resetInstanceForTests();
    setFolderOverrideRoot ({});
    root.deleteRecursively();
}
BENCHMARK (BM_VoicePanelLayoutPass)
    ->Arg (VoiceSettingsComponent::routesTab)
    ->Arg (VoiceSettingsComponent::trigTab)
    ->Arg (VoiceSettingsComponent::outTab)
    ->Unit (benchmark::kMicrosecond);
} // namespace
