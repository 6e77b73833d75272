#include <benchmark/benchmark.h>

#include "ui/lessons/LessonLanguages.h"

#include "engine/settings/AppSettings.h"

using namespace velmora::ui;

// The lesson cards and bubbles translate their texts while they paint: after a language's first lookup (which builds
// its map) a translateLesson call stays within 2 µs.

namespace
{
void lessonTextBenchTranslate (benchmark::State& state, const char* code)
{
    auto& settings = velmora::engine::getAppSettings();
    const auto previous = settings.getString ("tutorialLanguage");
    settings.setString ("tutorialLanguage", code, false);

    const juce::String texts[] = { "Welcome to Velmora", "Hold [{alt}] and *scroll* to zoom pitch.",
                                   "Click the *SPACE* pill: Space plays Velmora, or your DAW.", "Not a lesson text." };
    benchmark::DoNotOptimize (translateLesson (texts[0])); // the first lookup builds the map
    size_t i = 0;

    for (auto _ : state)
    {
        auto text = translateLesson (texts[i++ & 3]);
        benchmark::DoNotOptimize (text);
    }

    settings.setString ("tutorialLanguage", previous, false);
}
} // namespace

BENCHMARK_CAPTURE (lessonTextBenchTranslate, Japanese, "ja")->Unit (benchmark::kNanosecond);
BENCHMARK_CAPTURE (lessonTextBenchTranslate, Thai, "th")->Unit (benchmark::kNanosecond);
BENCHMARK_CAPTURE (lessonTextBenchTranslate, English, "en")->Unit (benchmark::kNanosecond);
