#include <benchmark/benchmark.h>

#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/shell/ScopeTransport.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/media/scope/Oscilloscope.h"
#include "ui/media/scope/OscilloscopeAnalysis.h"

#include <cmath>
#include <vector>

using namespace velmora::ui;

// One paint of a 400 x 300 visualiser window on a 2x display, in each of its five views, at most 3 ms. Every
// frame follows a tick with 16 ms of new output (a 441 Hz note as a sine left and its cosine right, a held C major
// triad, a note every quarter beat at 120 bpm), so the cached Wave and XY images are drawn anew as they are in use.

namespace
{
struct VisualiserPaintRig
{
    explicit VisualiserPaintRig (int mode)
    {
        window.setBounds (0, 0, 400, 300);
        window.mode = mode;
        window.getBeatPosition = [this] { return beat; };
        window.getGrooveHits = [] (double from, double to)
        {
            std::vector<Oscilloscope::GrooveHit> hits;

            for (double b = std::ceil (from * 4.0) / 4.0; b <= to; b += 0.25)
                if (b > from)
                    hits.push_back ({ (float) (b - std::floor (b)), 0.9f, b, b + 0.2 });

            return hits;
        };
        window.getChordPitches = [] { return std::vector<double> { 60.0, 64.0, 67.0 }; };
        window.getNoteLevel = [] { return 0.8f; };
        transport.sampleRate = 44100.0;
        transport.bpm = 120.0;

        // A first paint lays out the view area the ticks are given, then a second of ticks 16 ms apart fills the
        // views (the Groove dots that have not faded yet among them).
        paint();

        for (int i = 0; i < 60; ++i)
        {
            tick();
            juce::Thread::sleep (16);
        }
    }

    /** 16 ms of output written into the capture, then the window's tick on it (at the clock paint reads). */
    void tick()
    {
        std::vector<float> left (705), right (705);

        for (size_t i = 0; i < left.size(); ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * 441.0 * (double) written++ / 44100.0;
            left[i] = 0.8f * (float) std::sin (phase);
            right[i] = 0.8f * (float) std::cos (phase);
        }

        auto& capture = audio.getScopeCapture();
        capture.writeBlock (left.data(), right.data(), (int) left.size());
        capture.setNoteFrequencies (441.0f, 441.0f, 441.0f);

        // The beat runs with the clock paint fades the dots by, at 120 bpm, however fast the ticks come.
        const auto now = juce::Time::getMillisecondCounterHiRes();
        beat = (now - startMs) / 500.0;

        OscilloscopeAnalysis::Settings settings;
        settings.mode = window.mode;
        settings.accent = Oscilloscope::getAccent();
        settings.viewArea =
            window.mode == OscilloscopeAnalysis::cymaticsMode ? window.images.cymaticsArea : window.hits.viewBounds;
        OscilloscopeAnalysis::Feeds feeds;
        feeds.getGrooveHits = &window.getGrooveHits;
        feeds.getBeatPosition = &window.getBeatPosition;
        feeds.getChordPitches = &window.getChordPitches;
        feeds.getNoteLevel = &window.getNoteLevel;
        window.getAnalysis().tick (capture, transport, settings, feeds, *window.cymaticsPlate, window.orbitYaw, now);
    }

    void paint()
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        window.paint (g);
    }

    velmora::processor::VelmoraAudioProcessor audio;
    Oscilloscope window { audio.getEditorSide() };
    velmora::processor::ScopeTransport transport;
    juce::Image image { juce::Image::ARGB, 800, 600, true };
    double startMs = juce::Time::getMillisecondCounterHiRes(), beat = 0.0;
    std::int64_t written = 0;
};

void visualiserPaintView (benchmark::State& state, int mode)
{
    VisualiserPaintRig rig (mode);

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.tick();
        state.ResumeTiming();

        rig.paint();
        benchmark::ClobberMemory();
    }
}

void BM_VisualiserPaintWave (benchmark::State& state) { visualiserPaintView (state, OscilloscopeAnalysis::waveMode); }
void BM_VisualiserPaintXY (benchmark::State& state) { visualiserPaintView (state, OscilloscopeAnalysis::xyMode); }

void BM_VisualiserPaintGroove (benchmark::State& state)
{
    visualiserPaintView (state, OscilloscopeAnalysis::grooveMode);
}

void BM_VisualiserPaintChord (benchmark::State& state) { visualiserPaintView (state, OscilloscopeAnalysis::chordMode); }

void BM_VisualiserPaintCymatics (benchmark::State& state)
{
    visualiserPaintView (state, OscilloscopeAnalysis::cymaticsMode);
}
} // namespace

BENCHMARK (BM_VisualiserPaintWave)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VisualiserPaintXY)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VisualiserPaintGroove)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VisualiserPaintChord)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_VisualiserPaintCymatics)->Unit (benchmark::kMicrosecond);
