#include <benchmark/benchmark.h>

#include "model/notes/types/NoteData.h"
#include "model/tools/timing/AdjustTiming.h"

#include <vector>

using namespace velmora::model;

// The Adjust Timing panel computes its result on every change of a control: 2,000 notes, each with a pitch curve
// of 16 points and pressure and slide curves, moved to a typed position fit in an eighth of a 16.7 ms frame
// (2.1 ms); so does a Move by of 2,000 selected pitch points.

namespace
{
AdjustTimingTarget selectedNotes (int count, int kind)
{
    AdjustTimingTarget target;
    target.kind = kind;

    for (int i = 0; i < count; ++i)
    {
        NoteData n;
        n.id = i + 1;
        n.pitch = 48 + i % 24;
        n.start = 0.25 * i;
        n.length = 0.5;

        for (int p = 0; p < 16; ++p)
            n.pitchPoints.push_back (CurvePoint (p / 15.0, (p % 3) * 0.5));

        n.pressurePoints = { CurvePoint (0.0, 0.8), CurvePoint (1.0, 0.3) };
        n.slidePoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) };
        target.snapshot.push_back (n);

        if (kind == 1)
            target.selectedPoints.insert ({ n.id, 7 });
    }

    return target;
}

void adjustTimingMoveTo (benchmark::State& state)
{
    const auto target = selectedNotes (2000, 0);
    AdjustTimingSettings settings;
    settings.mode = 1;
    settings.positionText = "3.2.240";
    std::vector<NoteData> out;
    juce::String message;

    for (auto _ : state)
    {
        const bool done = computeAdjustedTiming (settings, target, {}, out, message);
        benchmark::DoNotOptimize (done);
        benchmark::DoNotOptimize (out.data());
    }
}
BENCHMARK (adjustTimingMoveTo)->Unit (benchmark::kMillisecond);

void adjustTimingPitchPoints (benchmark::State& state)
{
    const auto target = selectedNotes (2000, 1);
    AdjustTimingSettings settings;
    settings.amount = 1.0;
    settings.unit = 5;
    std::vector<NoteData> out;
    juce::String message;

    for (auto _ : state)
    {
        const bool done = computeAdjustedTiming (settings, target, {}, out, message);
        benchmark::DoNotOptimize (done);
        benchmark::DoNotOptimize (out.data());
    }
}
BENCHMARK (adjustTimingPitchPoints)->Unit (benchmark::kMillisecond);
} // namespace
