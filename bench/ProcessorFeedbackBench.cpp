#include <benchmark/benchmark.h>

#include "processor/plugin/voice/FeedbackHistory.h"
#include "ui/editor/devices/AudioFeedbackDetector.h"

#include <memory>
#include <vector>

using velmora::processor::FeedbackHistory;
using velmora::ui::AudioFeedbackDetector;

// The feedback-loop history and its detector. The history's write runs in every audio block: a 64-sample block at
// 48 kHz lasts 1333 µs and the write must stay within 1 % of it (13 µs). The detector's run (301 lags x 512
// products) runs on the message thread once a second and must stay within 1 ms.

namespace
{
void BM_FeedbackHistoryWrite (benchmark::State& state)
{
    const int n = (int) state.range (0);
    auto history = std::make_unique<FeedbackHistory>();
    history->prepare (n);
    std::vector<float> input ((size_t) n, 0.25f), output ((size_t) n, -0.5f);

    for (auto _ : state)
    {
        history->addInput (input.data(), n);
        history->addOutput (output.data(), n);
        benchmark::DoNotOptimize (history->getCount());
    }
}

void BM_FeedbackDetectorRun (benchmark::State& state)
{
    auto history = std::make_unique<FeedbackHistory>();
    history->prepare (512);
    juce::Random random (7);
    std::vector<float> block (512);

    for (int b = 0; b < 200; ++b)
    {
        for (auto& sample : block)
            sample = random.nextFloat() - 0.5f;

        history->addInput (block.data(), 512);
        history->addOutput (block.data(), 512);
    }

    float sink = 0.0f;

    for (auto _ : state)
        sink += AudioFeedbackDetector::findSimilarity (history->getInputRing().data(), history->getOutputRing().data(),
                                                       FeedbackHistory::ringSize, history->getCount());

    benchmark::DoNotOptimize (sink);
}
} // namespace

BENCHMARK (BM_FeedbackHistoryWrite)->Arg (64)->ArgName ("samples")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FeedbackDetectorRun)->Unit (benchmark::kMicrosecond);
