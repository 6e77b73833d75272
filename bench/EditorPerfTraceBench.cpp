#include <benchmark/benchmark.h>

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/report/EditorDiagnostics.h"
#include "ui/editor/report/PaintFrameStats.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

using namespace velmora::ui;

// The performance trace's step on a timer tick that ends no second (two clock reads and a few comparisons), on a
// window whose trace runs. Target: at most 5 us. And the grouping of a second's roll paints at 60 frames of three
// paints each.

namespace
{
void BM_PerfTraceStepWithinASecond (benchmark::State& state)
{
    const auto root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("perf-bench", {});
    root.createDirectory();
    setFolderOverrideRoot (root);
    AppSettings::resetInstanceForTests();

    {
        VelmoraAudioProcessor processor;
        auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        auto& diagnostics = editor->getDiagnostics();
        double nowMs = 1000.0;
        diagnostics.setClock ([&nowMs] { return nowMs; });
        diagnostics.togglePerfTrace();
        diagnostics.writePerfTraceLine(); // the second starts

        for (auto _ : state)
        {
            nowMs += 1.0e-6;
            diagnostics.writePerfTraceLine();
        }

        diagnostics.togglePerfTrace();
        editor.reset();
    }

    AppSettings::resetInstanceForTests();
    setFolderOverrideRoot ({});
    root.deleteRecursively();
}
BENCHMARK (BM_PerfTraceStepWithinASecond)->Unit (benchmark::kMicrosecond);

void BM_PaintFrameStatsOfASecond (benchmark::State& state)
{
    std::vector<PaintRecord> records;

    for (int frame = 0; frame < 60; ++frame)
        for (int paint = 0; paint < 3; ++paint)
            records.push_back ({ frame * 16.7 + paint * 1.5, 1.0f, 0.3f });

    for (auto _ : state)
        benchmark::DoNotOptimize (summarizeRollFrames (records));
}
BENCHMARK (BM_PaintFrameStatsOfASecond)->Unit (benchmark::kMicrosecond);
} // namespace
