#include <benchmark/benchmark.h>

#include "../tests/voice/VoiceSignals.h"
#include "voice/PitchTracker.h"

#include <vector>

// One analysis hop of the live voice: 128 samples at 48 kHz pushed, then the hop analysed. Live input runs 375
// hops a second, so a hop must stay under 5 % of its 2.67 ms (133 µs).

namespace
{
void BM_VoiceAnalysisHop (benchmark::State& state)
{
    // A sung vowel, 2 s long
    static const auto voice = voicesignals::vowel (180.0, 650.0, 1100.0, 48000.0, 96000);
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
