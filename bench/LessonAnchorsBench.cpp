#include <benchmark/benchmark.h>

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/files/StartupNews.h"
#include "ui/editor/links/LessonAnchors.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

using namespace velmora::ui;

// What the window answers the lesson overlay, per query: each key of the target table in turn (the overlay asks for
// its step's target at every tick), and the step-aside check with MIDI Settings closed. Target: at most 20 us each.
// And the start-up check's tick while it has not yet decided whether What's New opens: at most 10 us.

namespace
{
/** An editor at 1400 x 850 on a private folder tree, for the length of one benchmark. */
struct LessonBenchEditor
{
    juce::File root =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("lesson-anchors-bench", {});
    std::unique_ptr<VelmoraAudioProcessor> processor;
    std::unique_ptr<VelmoraAudioProcessorEditor> editor;

    LessonBenchEditor()
    {
        root.createDirectory();
        setFolderOverrideRoot (root);
        AppSettings::resetInstanceForTests();
        processor = std::make_unique<VelmoraAudioProcessor>();
        editor = std::make_unique<VelmoraAudioProcessorEditor> (*processor);
        editor->setSize (1400, 850);
        editor->getPanelWindows().setPlaylistOpen (true);
        editor->runTimerTick();
    }

    ~LessonBenchEditor()
    {
        editor.reset();
        processor.reset();
        AppSettings::resetInstanceForTests();
        setFolderOverrideRoot ({});
        root.deleteRecursively();
    }
};

void BM_LessonAnchorQuery (benchmark::State& state)
{
    LessonBenchEditor bench;
    const juce::StringArray keys { "sound",    "back",      "mpe",       "placeclip",  "placeclip.to",
                                   "playlist", "closelist", "bendrange", "instrument", "unknown" };
    int i = 0;

    for (auto _ : state)
    {
        const auto& key = keys.getReference (i++ % keys.size());
        benchmark::DoNotOptimize (bench.editor->getLessonAnchors().lessonAnchorArea (key));
        benchmark::DoNotOptimize (bench.editor->getLessonAnchors().isLessonConditionMet (key));
    }
}
BENCHMARK (BM_LessonAnchorQuery)->Unit (benchmark::kMicrosecond);

void BM_LessonStandAsideQuery (benchmark::State& state)
{
    LessonBenchEditor bench;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (bench.editor->getLessonAnchors().shouldLessonStandAside());
        benchmark::DoNotOptimize (bench.editor->getLessonAnchors().bendRangeDialogArea());
    }
}
BENCHMARK (BM_LessonStandAsideQuery)->Unit (benchmark::kMicrosecond);

void BM_StartupNewsTickUndecided (benchmark::State& state)
{
    LessonBenchEditor bench;
    auto& news = bench.editor->getStartupNews();

    // The check decides 1400 ms after the window opened: a fixed count of ticks stays well inside that
    for (auto _ : state)
        news.timerTick();

    if (bench.editor->getStartupNews().isWhatsNewShowing())
        state.SkipWithError ("What's New opened during the measurement");
}
BENCHMARK (BM_StartupNewsTickUndecided)->Unit (benchmark::kMicrosecond)->Iterations (20000);
} // namespace
