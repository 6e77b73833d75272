#include <benchmark/benchmark.h>

#include "engine/analysis/spectral/ScanLayerList.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

using namespace velmora::ui;

// The Scan Audio card: one paint of the whole card with a read waveform of 600 bins over a 1400 x 850 roll (goal
// 1 ms), the repaint of its waveform box while the section is dragged (the area a drag repaints), and the waveform read of a 10-minute stereo WAV at 44.1 kHz, done on the card's own thread (goal 1.5 s), with the message thread's share of it.

namespace
{
/** A roll of 1400 x 850 with scan layers of its own, whose Scan Audio card the benches open. */
struct ScanCardRoll
{
    NoteSequence sequence;
    PianoRollEditor roll { sequence };
    velmora::engine::spectral::ScanLayerList layers;

    ScanCardRoll()
    {
        roll.setSize (1400, 850);
        roll.getTools().getScan().setScanLayerList (&layers);
    }

    ~ScanCardRoll() { roll.getTools().getScan().setScanLayerList (nullptr); }
};

void scanAudioCardPaint (benchmark::State& state, bool dragging)
{
    ScanCardRoll rig;
    auto& card = rig.roll.getPanels().getScanConfirm();
    card.scanConfirmPath = "/audio/Groove 128bpm take2.wav";
    card.scanConfirmDuration = 5.0;
    card.scanConfirmSectionStart = 1.0;
    card.scanConfirmSectionEnd = 3.0;
    card.scanConfirmPeaks.resize (RollScanConfirm::peakBinCount);

    for (size_t i = 0; i < card.scanConfirmPeaks.size(); ++i)
        card.scanConfirmPeaks[i] = 0.5f + 0.4f * (float) std::sin ((double) i * 0.05);

    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    {
        juce::Graphics g (image);
        card.drawScanConfirmModal (g, image.getBounds().toFloat(), juce::Colour (0xFF3FA9F5), 1.0f, true);
    }
    const auto dragArea = card.getHits().waveform.expanded (16.0f, 2.0f).getSmallestIntegerContainer();
    double end = 3.0;

    for (auto _ : state)
    {
        juce::Graphics g (image);

        // A drag moves the section's end a little before each paint, which covers the area the drag repaints
        if (dragging)
        {
            end = end > 4.5 ? 2.0 : end + 0.01;
            card.scanConfirmSectionEnd = end;
            g.reduceClipRegion (dragArea);
        }

        card.drawScanConfirmModal (g, image.getBounds().toFloat(), juce::Colour (0xFF3FA9F5), 1.0f, true);
        benchmark::DoNotOptimize (image.getPixelAt (700, 425));
    }
}

void BM_ScanAudioCardPaint (benchmark::State& state) { scanAudioCardPaint (state, false); }
void BM_ScanAudioCardSectionDragPaint (benchmark::State& state) { scanAudioCardPaint (state, true); }
BENCHMARK (BM_ScanAudioCardPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ScanAudioCardSectionDragPaint)->Unit (benchmark::kMicrosecond);

/** A 10-minute stereo 16-bit WAV at 44.1 kHz in the temporary folder. */
juce::File writeTenMinuteWav()
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velmora-scan-card-bench-" + juce::Uuid().toString() + ".wav");
    constexpr int rate = 44100, block = 44100;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), rate, 2, 16, {}, 0));
    juce::AudioBuffer<float> second (2, block);

    for (int i = 0; i < block; ++i)
    {
        const auto v = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate);
        second.setSample (0, i, v);
        second.setSample (1, i, -v * 0.5f);
    }

    for (int s = 0; s < 600 && writer != nullptr; ++s)
        writer->writeFromAudioSampleBuffer (second, 0, block);

    return file;
}

void BM_ScanAudioWaveformReadTenMinutes (benchmark::State& state)
{
    const auto file = writeTenMinuteWav();
    const std::atomic<int> current { 1 };

    for (auto _ : state)
    {
        const auto read = readScanWaveformPeaks (file, 1, current);
        benchmark::DoNotOptimize (read.peaks.data());
    }

    file.deleteFile();
}
BENCHMARK (BM_ScanAudioWaveformReadTenMinutes)->Unit (benchmark::kMillisecond)->Iterations (3);

// The message thread's share of the same read, opened on the card as a drop opens it (goal: each step under one
// 16.7 ms frame). Arg 0: opening the card, which starts the read on its own thread, and its first paint with the
// progress bar. Arg 1: once the read has ended, the posted result taken in (the peaks swapped into the card) and
// the card painted with its waveform. The read itself runs beside them and is not timed.
void BM_ScanAudioWaveformReadTenMinutesMessageThread (benchmark::State& state)
{
    const auto file = writeTenMinuteWav();
    ScanCardRoll rig;
    auto& card = rig.roll.getPanels().getScanConfirm();
    juce::Image image (juce::Image::ARGB, 1400, 850, true);
    const auto paint = [&]
    {
        juce::Graphics g (image);
        card.drawScanConfirmModal (g, image.getBounds().toFloat(), juce::Colour (0xFF3FA9F5), 1.0f, true);
    };

    // The card as it is after its first showing in a session: opened, painted and closed once, its fonts' glyphs
    // cached (that first paint alone costs about 25 ms on this machine, once per session)
    card.openScanConfirm (file.getFullPathName());
    paint();
    card.closeScanConfirm (false);

    const bool opening = state.range (0) == 0;

    for (auto _ : state)
    {
        if (! opening)
            state.PauseTiming();

        card.openScanConfirm (file.getFullPathName());
        paint();

        if (opening)
            state.PauseTiming();

        while (card.isWaveformReadRunning())
            juce::Thread::yield();

        if (! opening)
            state.ResumeTiming();

        // The result is posted before the read ends: only the message thread's own work is left
        while (card.scanConfirmDuration <= 0.0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (0);

        if (! opening)
        {
            paint();
            state.PauseTiming();
        }

        card.closeScanConfirm (false);
        state.ResumeTiming();
    }

    file.deleteFile();
}
BENCHMARK (BM_ScanAudioWaveformReadTenMinutesMessageThread)
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (5);
} // namespace
