#include <benchmark/benchmark.h>

#include "model/tuning/ScaleTypeKeys.h"

#include <random>

using namespace velmora::model;

// The Scale Highlight window guesses the key from the pattern's notes as it opens, on the message thread: over
// 20,000 notes the guess must stay within 2 ms (an eighth of a 60 Hz frame).

namespace
{
std::vector<NoteData> benchNotes (int count)
{
    std::mt19937 random (61);
    std::uniform_int_distribution<int> pitch (36, 96);
    std::uniform_real_distribution<double> length (0.125, 4.0);
    std::vector<NoteData> notes ((size_t) count);
    double start = 0.0;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        notes[i].id = (int) i + 1;
        notes[i].pitch = pitch (random);
        notes[i].start = start;
        notes[i].length = length (random);
        notes[i].ghosted = i % 50 == 0;
        start += 0.25;
    }

    return notes;
}
} // namespace

static void BM_TuningKeyGuessFromNotes (benchmark::State& state)
{
    const auto notes = benchNotes ((int) state.range (0));

    for (auto _ : state)
    {
        auto key = guessKeyFromNotes (notes);
        benchmark::DoNotOptimize (key);
    }

    state.SetItemsProcessed (state.iterations() * state.range (0));
}

BENCHMARK (BM_TuningKeyGuessFromNotes)->Arg (20000)->Unit (benchmark::kMicrosecond);
