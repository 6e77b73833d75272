/*
 * Writes two test tones to a temporary folder, scans each into a layer of a piano roll, and times
 * how long drawing those layers into an off-screen image takes. One shared routine does the setup,
 * the warm-up, the timed loop and the teardown; the three registered benchmarks differ just in its
 * two flags. Scanning and picture making finish through the message loop, so the setup pumps that
 * loop by hand before timing starts.
 */
#include <benchmark/benchmark.h>

#include "engine/analysis/spectral/ScanLayerList.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

using namespace velmora::ui;

// The scan layers' paint on a 1400 x 850 roll: two visible layers of scanned 20 s tones, their pictures made by the
// analysers' workers beforehand; the paint only draws them. The goal is 3 ms per paint.

namespace
{
// The writer is destroyed on return, which completes the WAV header, so the caller gets a file
// that is ready to scan.
juce::File writeTone (const juce::File& folder, const juce::String& name, double hz)
{
    const auto file = folder.getChildFile (name);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), 44100.0, 1, 16, {}, 0));
    juce::AudioBuffer<float> buffer (1, 20 * 44100);

    // A fundamental plus its third harmonic at half level. The sum stays within 0.3 * 1.5 = 0.45,
    // so the 16-bit samples can't clip.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (
            0, i,
            0.3f
                * (float) (std::sin (juce::MathConstants<double>::twoPi * hz * i / 44100.0)
                           + 0.5 * std::sin (juce::MathConstants<double>::twoPi * hz * 3.0 * i / 44100.0)));

    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}

// The benchmark library may call this several times while it settles on an iteration count; each
// call repeats the whole setup, outside the timed loop.
void paintTwoScanLayers (benchmark::State& state, bool pitchLines, bool scrolling)
{
    const auto folder = juce::File::createTempFile ("scan-bench");
    folder.createDirectory();

    {
        NoteSequence store;
        PianoRollEditor roll (store);
        roll.setSize (1400, 850);
        velmora::engine::spectral::ScanLayerList layers;
        roll.getTools().getScan().setScanLayerList (&layers);

        for (const double hz : { 220.0, 330.0 })
        {
            const auto file = writeTone (folder, "tone" + juce::String ((int) hz) + ".wav", hz);
            roll.getTools().getScan().addScanLayer (file.getFullPathName(), 120.0, 0.0, {}, 0, false, false, -1.0, 0, 1,
                                                    -1.0, -1.0);
            auto analyser = roll.getTools().getScan().getActiveAnalyser();
            analyser->showPitchLines = pitchLines;

            // Waits for this layer's scan and picture, at most 3000 rounds of 10 ms, about 30 s,
            // so a scan that doesn't finish can't hang the run.
            for (int i = 0; i < 3000 && (analyser->isAnalysing() || ! analyser->getImageInfo().hasImage); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        juce::Image image (juce::Image::ARGB, 1400, 850, true);
        juce::Graphics g (image);

        // The first paints ask for the pitch lines; their pictures come before the timed paints
        for (int i = 0; i < 50; ++i)
        {
            roll.getTools().getScan().drawSpectrogramLayer (g, roll.getTools().getScanRange());
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        float beat = 0.0f;
        double worstMs = 0.0;

        for (auto _ : state)
        {
            // A scroll moves the view a little before each paint: the pictures are drawn for the new view
            if (scrolling)
            {
                auto view = roll.getViewport();
                // Scrolls in steps of 0.05 beat and jumps back to 0 once past beat 4, so about
                // every 80 paints the same stretch is covered again.
                beat = beat > 4.0f ? 0.0f : beat + 0.05f;
                view.setScrollBeat (beat);
                roll.getViewMoves().setViewport (view);
            }

            // Brackets the draw alone, whereas the benchmark's own time also includes the viewport
            // move when scrolling.
            const double before = juce::Time::getMillisecondCounterHiRes();
            roll.getTools().getScan().drawSpectrogramLayer (g, roll.getTools().getScanRange());
            worstMs = std::max (worstMs, juce::Time::getMillisecondCounterHiRes() - before);
        }

        // The slowest single paint: a scroll that uncovers new tiles makes them
        state.counters["worst_ms"] = worstMs;
        // The roll outlives the layer list, which is declared after it, so the pointer is taken
        // back before the list is emptied and destroyed.
        roll.getTools().getScan().setScanLayerList (nullptr);
        layers.clear();
    }

    // Runs after the inner scope has destroyed the roll and the layers that were given these
    // files.
    folder.deleteRecursively();
}

void BM_DrawSpectrogramLayerTwoLayers (benchmark::State& state) { paintTwoScanLayers (state, false, false); }
void BM_DrawSpectrogramLayerTwoLayersPitchLines (benchmark::State& state) { paintTwoScanLayers (state, true, false); }
void BM_DrawSpectrogramLayerTwoLayersScrolling (benchmark::State& state) { paintTwoScanLayers (state, false, true); }
} // namespace

BENCHMARK (BM_DrawSpectrogramLayerTwoLayers)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DrawSpectrogramLayerTwoLayersPitchLines)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DrawSpectrogramLayerTwoLayersScrolling)->Unit (benchmark::kMillisecond);
