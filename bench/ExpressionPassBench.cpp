#include <benchmark/benchmark.h>

#include "model/ExprShapeSettings.h"

#include <vector>

// One Expression tool preview step: the settings laid as layers over every note of a 1,000-note phrase (spread across
// the phrase, 4 cycles of the swell). The goal is a quarter of a 16.7 ms frame, about 4 ms.

namespace
{
void expressionPassOverPhrase (benchmark::State& state)
{
    const int count = (int) state.range (0);
    auto settings = makeDefaultExprSettings();
    settings.cycles = 4.0;
    settings.combine = 1;

    struct PhraseNote
    {
        double start, length;
    };

    std::vector<PhraseNote> notes;

    for (int i = 0; i < count; ++i)
        notes.push_back ({ i * 0.25, 0.5 });

    const double phraseStart = notes.front().start;
    const double phraseLength = notes.back().start + notes.back().length - phraseStart;
    std::vector<ExprLayer> layers ((size_t) count);

    for (auto _ : state)
    {
        for (size_t i = 0; i < notes.size(); ++i)
        {
            const double from = (notes[i].start - phraseStart) / phraseLength;
            const double to = (notes[i].start + notes[i].length - phraseStart) / phraseLength;
            layers[i] = makeExprLayer (settings, { from, to }, 1, notes[i].length, { 0.0, 1.0 });
        }

        benchmark::DoNotOptimize (layers.data());
    }
}
} // namespace

BENCHMARK (expressionPassOverPhrase)->Arg (1000)->Unit (benchmark::kMillisecond);
