#include <benchmark/benchmark.h>

#include "processor/plugin/block/ProcessorSoundingNotes.h"
#include "processor/plugin/shell/ScopeCapture.h"
#include "ui/editor/header/HeaderScope.h"
#include "ui/editor/header/ScopeTrigger.h"

#include <cmath>
#include <vector>

using namespace velmora::ui;
using velmora::processor::ScopeCapture;

// The header scope on the message thread: one capture step (copy + crossing search) locked to a held triad, and
// one repaint of the locked trace, each at most 0.3 ms. On the audio thread, the processor's capture of one
// 64-sample block at 48 kHz: at most 1 % of the block (13.3 us).

namespace
{
void fillWithTriad (ScopeCapture& capture)
{
    std::vector<float> block (64);
    double t = 0.0;

    for (int done = 0; done < ScopeCapture::ringSize; done += 64)
    {
        for (auto& s : block)
        {
            const auto w = juce::MathConstants<double>::twoPi * t / 48000.0;
            s = (float) (0.25 * (std::sin (220.0 * w) + std::sin (275.0 * w) + std::sin (330.0 * w)));
            t += 1.0;
        }

        capture.writeBlock (block.data(), 64);
    }

    capture.setNoteFrequencies (220.0f, 330.0f, 330.0f);
}

std::vector<double> triadPitches()
{
    const double root = 57.0;
    return { root, root + 12.0 * std::log2 (1.25), root + 12.0 * std::log2 (1.5) };
}

void BM_HeaderScopeTick (benchmark::State& state)
{
    ScopeCapture capture;
    fillWithTriad (capture);
    ScopeTrigger trigger;
    const ScopeSettings settings;
    const auto pitches = triadPitches();
    double now = 0.0;

    for (auto _ : state)
    {
        // Each tick restarts the lock, so every one copies and searches in full.
        trigger.resetLock();
        benchmark::DoNotOptimize (trigger.tick (capture, 48000.0, settings, pitches, now += 16.0, false));
    }
}

void BM_HeaderScopePaint (benchmark::State& state)
{
    ScopeCapture capture;
    fillWithTriad (capture);
    HeaderScope scope;
    scope.setBounds (0, 0, 240, 24);
    scope.label = "PLAYING PATTERN";
    scope.onPlaybackToggle = [] (const juce::MouseEvent&) {};
    scope.tickFrom (capture, 48000.0, 16.0);
    juce::Image image (juce::Image::ARGB, 240, 24, true);

    for (auto _ : state)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        scope.paint (g);
        benchmark::ClobberMemory();
    }
}

void BM_ScopeCaptureBlock (benchmark::State& state)
{
    ScopeCapture capture;
    velmora::processor::SoundingNotes notes;

    for (int ch = 2; ch <= 4; ++ch)
        notes.noteOn (ch, 55 + 4 * ch);

    std::vector<float> block (64, 0.25f);
    double beat = 0.0;

    for (auto _ : state)
    {
        capture.setBlockBeats (true, beat, 64.0 / 24000.0);
        capture.writeBlock (block.data(), 64);
        capture.trackNotes (notes, 48);
        beat += 64.0 / 24000.0;
    }
}
} // namespace

BENCHMARK (BM_HeaderScopeTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HeaderScopePaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ScopeCaptureBlock)->Unit (benchmark::kMicrosecond);
