#include <benchmark/benchmark.h>

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/voice/InputRecorder.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <vector>

using namespace velmora::ui;

// One tick of the voice panel's 30 Hz timer on the INPUT page, without a paint (the panel is on no screen, so its
// repaint only marks the area): the delay readout, the rate watch, the input line, the bus watch, the input level and
// the clip advice while a clipping voice arrives between ticks. Target: at most 0.3 ms.

namespace
{
void BM_VoicePanelTimerTick (benchmark::State& state)
{
    const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("voice-status-bench", {});
    root.createDirectory();
    setFolderOverrideRoot (root);
    AppSettings::resetInstanceForTests();

    {
        VelmoraAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        auto panel = std::make_unique<VoiceSettingsComponent> (*editor);
        panel->stopTimer();
        panel->setSize (480, 850);
        panel->setTab (VoiceSettingsComponent::inputTab);

        auto& recorder = processor.getVoiceInput().getRecorder();
        recorder.stopCapture();
        recorder.startCapture (48000.0, false);

        // A square wave over full scale: the advice is built on every tick
        std::vector<float> block (256);

        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (i / 20) % 2 == 0 ? 1.5f : -1.5f;

        const float* channels[] { block.data() };

        for (auto _ : state)
        {
            state.PauseTiming();
            recorder.feedBlock (channels, 1, 256);
            state.ResumeTiming();
            panel->timerCallback();
        }

        recorder.stopCapture();
        panel.reset();
        editor.reset();
    }

    AppSettings::resetInstanceForTests();
    setFolderOverrideRoot ({});
    root.deleteRecursively();
}
BENCHMARK (BM_VoicePanelTimerTick)->Unit (benchmark::kMicrosecond);
} // namespace
