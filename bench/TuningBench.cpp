#include <benchmark/benchmark.h>

#include "model/tuning/KeyboardMap.h"
#include "model/tuning/TuningLibrary.h"

using namespace velmora::model;

// The tuning offset is asked for every visible row and note while the roll paints, and for every note when notes
// are retuned: each call must stay well under 50 ns and allocate nothing.

namespace
{
const TuningPreset& presetFor (int kind)
{
    static const auto list = []
    {
        const auto builtIns = builtInTunings();
        KeyboardMapInfo map;
        map.valid = true;
        map.referenceFrequency = 432.0;
        // 5-limit (offset table, by root), 19-EDO, 22 shruti (a 22-degree scale), a keyboard-mapped scale,
        // and a scale whose degrees are written out of order, which takes the full search
        return std::vector<TuningPreset> {
            builtIns[0], builtIns[7], builtIns[22], applyKeyboardMap (builtIns[0], map, "432"),
            makeTuningFromScaleCents ("unordered", "Custom",
                                      { 0, 700, 200, 900, 400, 1100, 500, 1000, 300, 800, 100, 600 }, 1200, true)
        };
    }();

    return list[(size_t) kind];
}
} // namespace

static void BM_TuningCentsOffset (benchmark::State& state)
{
    const auto& preset = presetFor ((int) state.range (0));
    int note = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (Tuning::centsOffset (preset, note, 2, 442.0));
        note = (note + 7) & 127;
    }
}
BENCHMARK (BM_TuningCentsOffset)->ArgName ("ratios|19edo|shruti|kbm|unordered")->DenseRange (0, 4);
