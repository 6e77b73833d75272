#include <benchmark/benchmark.h>

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/links/ViewStateMirror.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

using namespace velmora::ui;

// The view-state write-back of one timer tick: the roll's view, scale, grid, tools, join settings, marker and tuning
// snap and the user's note look into the processor, the snapping settings compared and the ruler loop checked
// against the transport range. Target: at most 50 us.

namespace
{
void BM_ViewStateWriteBack (benchmark::State& state)
{
    const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("view-state-bench", {});
    root.createDirectory();
    setFolderOverrideRoot (root);
    AppSettings::resetInstanceForTests();

    {
        VelmoraAudioProcessor processor;
        auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        editor->runTimerTick(); // the roll shows the processor's last state read
        auto& mirror = editor->getViewStateMirror();
        const auto& transport = editor->getTransportView();

        for (auto _ : state)
            mirror.writeBack (transport, false);

        editor.reset();
    }

    AppSettings::resetInstanceForTests();
    setFolderOverrideRoot ({});
    root.deleteRecursively();
}
BENCHMARK (BM_ViewStateWriteBack)->Unit (benchmark::kMicrosecond);
} // namespace
