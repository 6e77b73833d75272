#include <benchmark/benchmark.h>

#include "voice/PitchTracker.h"

#include <cmath>
#include <vector>

// One analysis hop of the live voice: 128 samples at 48 kHz pushed, then the hop analysed. Live input runs 375
// hops a second, so a hop must stay under 5 % of its 2.67 ms (133 µs).

namespace
{
/** A sung vowel: a 180 Hz pulse train through two formant resonators, 2 s long. */
std::vector<float> sungVowel()
{
    const double rate = 48000.0;
    std::vector<float> out (96000);
    const auto coefficients = [rate] (double f, double bandwidth, double* c)
    {
        const double r = std::exp (-3.141592653589793 * bandwidth / rate);
        c[0] = 2.0 * r * std::cos (6.283185307179586 * f / rate);
        c[1] = -r * r;
    };
    double c1[2], c2[2], y1[2] = {}, y2[2] = {}, phase = 0.0;
    coefficients (650.0, 80.0, c1);
    coefficients (1100.0, 100.0, c2);

    for (auto& x : out)
    {
        phase += 180.0 / rate;
        const double pulse = phase >= 1.0 ? 1.0 : 0.0;
        phase -= std::floor (phase);
        const double a = pulse + c1[0] * y1[0] + c1[1] * y1[1];
        y1[1] = y1[0];
        y1[0] = a;
        const double b = a + c2[0] * y2[0] + c2[1] * y2[1];
        y2[1] = y2[0];
        y2[0] = b;
        x = (float) (0.02 * b);
    }

    return out;
}

void BM_VoiceAnalysisHop (benchmark::State& state)
{
    static const auto voice = sungVowel();
    PitchTracker tracker;
    tracker.prepare (48000.0, 128);
    tracker.fastShapes.store (state.range (0) != 0);

    VowelTemplateBank bank;
    bank.count = 10;

    for (int i = 0; i < bank.count; ++i)
    {
        bank.shape[i][i] = 1.0f;
        bank.label[i] = i / 2;
        bank.pitchHz[i] = 150.0f + 100.0f * (float) (i % 2);
    }

    tracker.installVowelBank (bank);
    size_t pos = 0;
    float sink = 0.0f;

    for (auto _ : state)
    {
        bool due = false;

        while (! due)
        {
            due = tracker.pushSample (voice[pos]);
            pos = (pos + 1) % voice.size();
        }

        const auto frame = tracker.analyse();
        sink += frame.pitchNote + frame.jaw;
    }

    benchmark::DoNotOptimize (sink);
}
} // namespace

BENCHMARK (BM_VoiceAnalysisHop)->Arg (0)->Arg (1)->ArgName ("fastShapes")->Unit (benchmark::kMicrosecond);
