#include <benchmark/benchmark.h>

#include "model/notes/CurveFit.h"
#include "ui/roll/scan/PreviewShaping.h"

#include <cmath>

using namespace velmora::ui;

// One move of a shaping slider of the audio-to-notes preview: 500 analysed notes re-shaped into preview notes,
// with their sampled pitch and loudness curves thinned by the curve fitter. The goal is half a 16.7 ms frame,
// 8 ms. The fits are shared among worker threads, so the times are wall-clock times.

namespace
{
velmora::engine::extract::ExtractionResult phraseOf (int count)
{
    velmora::engine::extract::ExtractionResult result;
    result.status = velmora::engine::extract::ExtractStatus::notes;

    for (int i = 0; i < count; ++i)
    {
        velmora::engine::extract::ExtractedNote note;
        note.pitch = 48 + (i * 7) % 36;
        note.startBeat = i * 0.5;
        note.lengthBeats = 0.5 + (i % 4) * 0.25;
        note.velocity = 40 + (i * 13) % 87;

        // A pitch track every 10 ms of the note with a little drift and wobble, and a decaying loudness
        const int points = (int) (note.lengthBeats * 0.5 * 100.0);

        for (int k = 0; k <= points; ++k)
        {
            const double x = (double) k / points;
            note.pitchCurve.push_back ({ x, 8.0 * std::sin (x * 9.0 + i) + 3.0 * x, 0.9 });
            note.levelCurve.push_back ({ x, -12.0 - 20.0 * x - (i % 5) });
        }

        result.notes.push_back (std::move (note));
    }

    return result;
}

/** A drag of one slider: each step gives it a new value and re-shapes; the fits of the curves a slider leaves
    alone come from the preview's cache (the velocity floor), the others are fitted again (Keep the bends).
*/
void reshapeWhileDragging (benchmark::State& state, double PreviewShaping::*slider, bool useCache)
{
    const auto result = phraseOf ((int) state.range (0));
    PreviewShaping shaping;
    shaping.keepBends = 0.8;
    shaping.pressureFromLoudness = 0.6;
    shaping.quantize = 0.3;
    shaping.secondsPerBeat = 0.5;
    const auto snapBeat = [] (double b) { return std::round (b * 4.0) / 4.0; };
    CurveFitCache cache;
    std::vector<std::string> warnings;
    shapePreviewNotes (result, shaping, 48.0, {}, snapBeat, warnings, &cache);

    for (auto _ : state)
    {
        warnings.clear();
        shaping.*slider = shaping.*slider > 0.3 ? 0.05 : shaping.*slider + 0.01;
        auto notes = shapePreviewNotes (result, shaping, 48.0, {}, snapBeat, warnings, useCache ? &cache : nullptr);
        benchmark::DoNotOptimize (notes.data());
    }
}

void ignoreQuietSliderReshapes (benchmark::State& state)
{
    reshapeWhileDragging (state, &PreviewShaping::ignoreQuiet, true);
}
void keepBendsSliderReshapes (benchmark::State& state)
{
    reshapeWhileDragging (state, &PreviewShaping::keepBends, true);
}
void quantizeSliderReshapes (benchmark::State& state) { reshapeWhileDragging (state, &PreviewShaping::quantize, true); }
BENCHMARK (ignoreQuietSliderReshapes)->Arg (500)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (keepBendsSliderReshapes)->Arg (500)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (quantizeSliderReshapes)->Arg (500)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
