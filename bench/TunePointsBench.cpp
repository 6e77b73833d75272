#include <benchmark/benchmark.h>

#include "model/notes/types/NoteData.h"
#include "model/tuning/TuningLibrary.h"
#include "ui/tuning/TuneDialog.h"

#include <algorithm>
#include <random>

using namespace velmora::model;

// The Tune Points window's preview of 500 notes is rebuilt on every root, reference or tuning change: it stays
// within a third of a 16.7 ms frame (5.6 ms), both per note (flat notes, the root found from the bass) and per
// event (every fourth note bent, a root line per moment).

namespace
{
std::vector<NoteData> tunePointsChord (int count, bool bent)
{
    std::mt19937 random (7);
    std::vector<NoteData> notes;

    for (int i = 0; i < count; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.pitch = 48 + (int) (random() % 24);
        n.start = (double) (i / 4) * 0.5;
        n.length = 1.0;

        if (bent && i % 4 == 0)
            n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.3), CurvePoint (1.0, 0.0) };

        notes.push_back (n);
    }

    std::stable_sort (notes.begin(), notes.end(),
                      [] (const NoteData& a, const NoteData& b) { return a.pitch < b.pitch; });
    return notes;
}

TuningPreset fiveLimitMajor()
{
    for (const auto& p : builtInTunings())
        if (p.name == "5-Limit Major")
            return p;

    return builtInTunings().front();
}

void tunePreview (benchmark::State& state)
{
    const auto notes = tunePointsChord (500, state.range (0) != 0);
    const auto tuning = fiveLimitMajor();

    for (auto _ : state)
        benchmark::DoNotOptimize (velmora::ui::TuneDialog::previewText (notes, tuning, true, 0, 440.0));
}
BENCHMARK (tunePreview)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
} // namespace
