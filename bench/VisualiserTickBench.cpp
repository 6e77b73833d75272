#include <benchmark/benchmark.h>

#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/shell/ScopeTransport.h"
#include "ui/media/scope/CymaticsPlate.h"
#include "ui/media/scope/OscilloscopeAnalysis.h"

#include <cmath>
#include <vector>

using namespace velmora::ui;
using velmora::processor::ScopeCapture;
using velmora::processor::ScopeTransport;

// One visualiser window's 16 ms tick on the message thread, so that six windows stay under 12 ms of a 16.7 ms
// frame: Wave (ring copy and the phase-locked trigger search) and XY (both rings and the figure) at most 1 ms each,
// Cymatics with 8000 grains (five grain steps, the field of a beating fifth and both images at 400 x 300 on a 2x
// display) at most 2 ms. On the audio thread, the capture of one stereo 64-sample block.

namespace
{
/** A stereo block of a 441 Hz tone and its fifth written into the capture, continuing at sample start. */
void visualiserBenchWrite (ScopeCapture& capture, int count, std::int64_t& start)
{
    std::vector<float> left (64), right (64);

    for (int done = 0; done < count; done += 64)
    {
        for (size_t i = 0; i < 64; ++i)
        {
            const auto w = juce::MathConstants<double>::twoPi * (double) (start + (std::int64_t) i) / 44100.0;
            left[i] = (float) (0.4 * std::sin (441.0 * w));
            right[i] = (float) (0.4 * std::sin (661.5 * w + 0.3));
        }

        capture.setBlockBeats (true, (double) start / 22050.0, 64.0 / 22050.0);
        capture.writeBlock (left.data(), right.data(), 64);
        start += 64;
    }

    capture.setNoteFrequencies (441.0f, 661.5f, 441.0f);
}

ScopeTransport visualiserBenchTransport()
{
    ScopeTransport t;
    t.sampleRate = 44100.0;
    t.bpm = 120.0;
    return t;
}

void visualiserBenchAudioTick (benchmark::State& state, int mode)
{
    ScopeCapture capture;
    std::int64_t at = 0;
    visualiserBenchWrite (capture, 20000, at);

    OscilloscopeAnalysis analysis;
    Oscilloscope::CymaticsPlate plate;
    OscilloscopeAnalysis::Settings settings;
    settings.mode = mode;
    settings.pitchSource = OscilloscopeAnalysis::followSource;
    settings.xyPersist = 0.6f;
    const auto transport = visualiserBenchTransport();
    float yaw = 0.0f;
    double now = 0.0;

    for (auto _ : state)
    {
        // 16 ms of new output between ticks, as the audio thread writes it.
        state.PauseTiming();
        visualiserBenchWrite (capture, 704, at);
        state.ResumeTiming();

        benchmark::DoNotOptimize (analysis.tick (capture, transport, settings, {}, plate, yaw, now += 16.0));
    }
}

void BM_VisualiserWaveTick (benchmark::State& state)
{
    visualiserBenchAudioTick (state, OscilloscopeAnalysis::waveMode);
}

void BM_VisualiserXYTick (benchmark::State& state) { visualiserBenchAudioTick (state, OscilloscopeAnalysis::xyMode); }

void BM_VisualiserCymaticsTick (benchmark::State& state)
{
    ScopeCapture capture;
    OscilloscopeAnalysis analysis;
    Oscilloscope::CymaticsPlate plate;
    plate.cymaticsSand = 8000;
    plate.setPixelScale (2.0f);

    const std::function<std::vector<double>()> chord = [] { return std::vector<double> { 60.0, 64.0, 67.0 }; };
    const std::function<float()> level = [] { return 0.8f; };
    OscilloscopeAnalysis::Feeds feeds;
    feeds.getChordPitches = &chord;
    feeds.getNoteLevel = &level;

    OscilloscopeAnalysis::Settings settings;
    settings.mode = OscilloscopeAnalysis::cymaticsMode;
    settings.viewArea = { 0.0f, 20.0f, 400.0f, 280.0f };
    const auto transport = visualiserBenchTransport();
    float yaw = 0.0f;
    double now = 0.0;

    // The fresh chord's 400 settling steps happen once, before the ticks measured.
    analysis.tick (capture, transport, settings, feeds, plate, yaw, now);

    for (auto _ : state)
        benchmark::DoNotOptimize (analysis.tick (capture, transport, settings, feeds, plate, yaw, now += 16.0));
}

void BM_ScopeCaptureStereoBlock (benchmark::State& state)
{
    ScopeCapture capture;
    std::vector<float> left (64, 0.25f), right (64, -0.25f);
    double beat = 0.0;

    for (auto _ : state)
    {
        capture.setBlockBeats (true, beat, 64.0 / 24000.0);
        capture.writeBlock (left.data(), right.data(), 64);
        beat += 64.0 / 24000.0;
    }
}
} // namespace

BENCHMARK (BM_VisualiserWaveTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VisualiserXYTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VisualiserCymaticsTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ScopeCaptureStereoBlock)->Unit (benchmark::kMicrosecond);
