#include <benchmark/benchmark.h>

#include "../tests/support/AnalysisTestSignals.h"
#include "engine/analysis/extract/MonophonicDecoder.h"
#include "engine/analysis/extract/YinTracker.h"

#if VELMORA_HAVE_AUBIO
    #include <aubio/aubio.h>
#endif

using namespace velmora::engine;

// The monophonic audio-to-notes path over a 10 s sung-like line at 44.1 kHz: the goal is at most 0.1 s of
// tracking per second of audio on one core (1 s for the whole clip); the decode is reported beside it.
// The tracker's peer is aubio's YIN over the same line, as aubiopitch runs it (a 2048-sample window every 256
// samples, the tracker's hop): the tracker's goal is at most 0.8 x aubio's time.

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

    velmora::engine::extract::PitchEvidence evidence;

    for (auto _ : state)
    {
        evidence =
            velmora::engine::extract::trackPitchYin (line.data(), (std::int64_t) line.size(), 44100.0, {}, nullptr);
        benchmark::DoNotOptimize (evidence.frames.data());
    }

    state.counters["frames"] = (double) evidence.frames.size();
    state.SetLabel ("goal: <= 1 s for 10 s of audio, <= 0.8 x BM_AnalysisYinAubioTenSeconds");
}

#if VELMORA_HAVE_AUBIO
void BM_AnalysisYinAubioTenSeconds (benchmark::State& state)
{
    const auto& line = tenSecondLine();
    constexpr uint_t window = 2048, hop = 256;
    auto* input = new_fvec (hop);
    auto* output = new_fvec (1);
    std::size_t frames = 0;

    for (auto _ : state)
    {
        auto* pitch = new_aubio_pitch ("yin", window, hop, 44100);
        frames = 0;

        for (std::size_t at = 0; at + hop <= line.size(); at += hop, ++frames)
        {
            std::copy (line.begin() + (std::ptrdiff_t) at, line.begin() + (std::ptrdiff_t) (at + hop), input->data);
            aubio_pitch_do (pitch, input, output);
            benchmark::DoNotOptimize (output->data[0]);
        }

        del_aubio_pitch (pitch);
    }

    del_fvec (input);
    del_fvec (output);
    state.counters["frames"] = (double) frames;
    state.SetLabel ("peer of BM_AnalysisYinTenSeconds: goal for it <= 0.8 x this");
}
BENCHMARK (BM_AnalysisYinAubioTenSeconds)->Unit (benchmark::kMillisecond);
#endif

void BM_AnalysisMonophonicDecodeTenSeconds (benchmark::State& state)
{
    const auto& line = tenSecondLine();
    const auto evidence =
        velmora::engine::extract::trackPitchYin (line.data(), (std::int64_t) line.size(), 44100.0, {}, nullptr);

    for (auto _ : state)
    {
        auto notes = velmora::engine::extract::decodeMonophonicNotes (evidence, {}, 120.0, 0.0, nullptr);
        benchmark::DoNotOptimize (notes.data());
    }
}
} // namespace

BENCHMARK (BM_AnalysisYinTenSeconds)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AnalysisMonophonicDecodeTenSeconds)->Unit (benchmark::kMillisecond);
