#include <benchmark/benchmark.h>

#include "engine/analysis/spectral/HeatmapConversion.h"
#include "model/notes/curves/CurveFit.h"
#include "ui/roll/scan/PreviewShaping.h"

#include <chrono>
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
    shapeExtractedNotes (result, shaping, 48.0, {}, snapBeat, warnings, &cache);

    for (auto _ : state)
    {
        warnings.clear();
        shaping.*slider = shaping.*slider > 0.3 ? 0.05 : shaping.*slider + 0.01;
        auto notes = shapeExtractedNotes (result, shaping, 48.0, {}, snapBeat, warnings, useCache ? &cache : nullptr);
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

// The heatmap conversion of a 3-minute scan layer: 16,000 frames of 348 quarter-semitone bins (11.25 ms a frame),
// a melody of harmonic tones that changes every 40 frames over a faint floor, with loudness. The goal is 1.5 s on
// the worker, with progress at least every 100 ms (the longest gap between two reports is given as a counter).
namespace
{
struct HeatmapBenchScan
{
    std::vector<float> magnitudes, loudness;
    velmora::engine::heatmap::SpectrogramFrames view;

    explicit HeatmapBenchScan (int frames)
        : magnitudes ((size_t) frames * 348u, 0.002f)
        , loudness ((size_t) frames, 0.0f)
    {
        for (int f = 0; f < frames; ++f)
        {
            const int step = f / 40;
            const bool rest = step % 6 == 5;
            loudness[(size_t) f] = rest ? 0.001f : 0.5f + 0.3f * (float) ((step * 7) % 5) / 5.0f;

            if (rest)
                continue;

            const double pitch = 48.0 + (step * 5) % 24 + 0.2 * std::sin (f * 0.05);

            for (int h = 1; h <= 8; ++h)
            {
                const double bin = (pitch + 12.0 * std::log2 ((double) h) - 21.0) * 4.0;
                const int b = (int) std::lround (bin);

                if (b < 1 || b > 346)
                    continue;

                auto* column = magnitudes.data() + (size_t) f * 348u;
                column[b] = 1.0f / (float) h;
                column[b - 1] = std::max (column[b - 1], 0.3f / (float) h);
                column[b + 1] = std::max (column[b + 1], 0.3f / (float) h);
            }
        }

        view.magnitudes = magnitudes.data();
        view.frames = frames;
        view.startBeat = 0.0;
        view.endBeat = frames * 0.0225; // 11.25 ms a frame at 120 BPM
        view.tempo = 120.0;
        view.loudness = loudness.data();
    }
};

void heatmapConvertThreeMinutes (benchmark::State& state)
{
    const HeatmapBenchScan scan (16000);
    const velmora::engine::heatmap::HeatmapSettings settings;
    double longestGapMs = 0.0;
    size_t notes = 0;

    for (auto _ : state)
    {
        auto last = std::chrono::steady_clock::now();
        const auto progress = [&] (float)
        {
            const auto now = std::chrono::steady_clock::now();
            longestGapMs = std::max (longestGapMs, std::chrono::duration<double, std::milli> (now - last).count());
            last = now;
        };
        const auto result =
            velmora::engine::heatmap::convertSpectrogramToNotes (scan.view, settings, nullptr, progress);
        notes = result.size();
        benchmark::DoNotOptimize (result.data());
    }

    state.counters["notes"] = (double) notes;
    state.counters["longest progress gap ms"] = longestGapMs;
}
BENCHMARK (heatmapConvertThreeMinutes)->Unit (benchmark::kMillisecond)->UseRealTime();

/** One step of a drawn trace: a point appended to a path over 4.5 s of the scan (400 frames) and the notes traced
    again. The goal is 2 ms (12 % of a 16.7 ms frame).
*/
void heatmapTraceStep (benchmark::State& state)
{
    const HeatmapBenchScan scan (16000);
    const velmora::engine::heatmap::HeatmapSettings settings;
    std::vector<velmora::engine::heatmap::TracePoint> path;

    for (int i = 0; i <= 200; ++i)
        path.push_back ({ 1000.0 + i * 2.0, 48.0 + (((1000 + i * 2) / 40) * 5) % 24 });

    for (auto _ : state)
    {
        path.back().pitch += 0.01;
        const auto notes = velmora::engine::heatmap::traceAlongPath (scan.view, settings, path, 1.5);
        benchmark::DoNotOptimize (notes.data());
    }
}
BENCHMARK (heatmapTraceStep)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
