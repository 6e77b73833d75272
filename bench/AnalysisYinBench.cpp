#include <benchmark/benchmark.h>

#include "../tests/support/AnalysisTestSignals.h"
#include "engine/analysis/extract/MonophonicDecoder.h"
#include "engine/analysis/extract/YinTracker.h"

// The monophonic audio-to-notes path over a 10 s sung-like line at 44.1 kHz: the goal is at most 0.1 s of
// tracking per second of audio on one core (1 s for the whole clip); the decode is reported beside it.

namespace
{
const std::vector<float>& tenSecondLine()
{
    static const auto line = []
    {
        std::vector<analysistest::Segment> segments;

        for (int i = 0; i < 10; ++i)
        {
            const double pitch = 55.0 + (i * 5) % 17;
            segments.push_back ({ 0.8, pitch, pitch, 0.3, i % 3 == 0 ? 0.5 : 0.0 });
            segments.push_back ({ 0.2, 0.0, 0.0, 0.0 });
        }

        return analysistest::synthesise (segments, 44100.0);
    }();

    return line;
}

void BM_AnalysisYinTenSeconds (benchmark::State& state)
{
    const auto& line = tenSecondLine();

    for (auto _ : state)
    {
        auto evidence = velmora::extract::trackPitchYin (line.data(), (std::int64_t) line.size(), 44100.0, {}, nullptr);
        benchmark::DoNotOptimize (evidence.frames.data());
    }

    state.SetLabel ("goal: <= 1 s for 10 s of audio");
}

void BM_AnalysisMonophonicDecodeTenSeconds (benchmark::State& state)
{
    const auto& line = tenSecondLine();
    const auto evidence =
        velmora::extract::trackPitchYin (line.data(), (std::int64_t) line.size(), 44100.0, {}, nullptr);

    for (auto _ : state)
    {
        auto notes = velmora::extract::decodeMonophonicNotes (evidence, {}, 120.0, 0.0, nullptr);
        benchmark::DoNotOptimize (notes.data());
    }
}
} // namespace

BENCHMARK (BM_AnalysisYinTenSeconds)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AnalysisMonophonicDecodeTenSeconds)->Unit (benchmark::kMillisecond);
