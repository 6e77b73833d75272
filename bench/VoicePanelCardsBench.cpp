#include <benchmark/benchmark.h>

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTrackerRig.h"
#include "ui/editor/voicepanel/VoicePanelSignalCards.h"

using namespace velmora::ui;

// The voice panel's signal views as one panel paint draws them at UI scale 1.0: the WAVE scope over 1600 columns
// (0.35 s at 48 kHz), the 1024-point FREQ spectrum with both input filters, and the pitch roll over a sung trace.
// Goal: the cards' share of a full panel paint stays well inside 4 ms.

namespace
{
struct SungCards
{
    InputRecorder recorder;
    trackertest::Rig rig;
    VoicePanelSignalCards cards { recorder, rig.tracker, 1.0f };
    juce::Image image { juce::Image::ARGB, 1700, 420, true };

    SungCards()
    {
        recorder.curveEnabled.store (false);
        recorder.hpfHz.store (90.0f);
        recorder.lpfHz.store (9000.0f);
        recorder.startCapture (48000.0, false);
        std::vector<float> block (256);

        for (int done = 0; done < 48000; done += 256)
        {
            for (int i = 0; i < 256; ++i)
                block[(size_t) i] =
                    0.4f * std::sin (juce::MathConstants<float>::twoPi * 220.0f * (float) (done + i) / 48000.0f);

            const float* channel = block.data();
            recorder.feedBlock (&channel, 1, 256);
        }

        // A sung line for the roll: a note, a glide up and a held note
        rig.sing (57.0f, 200);
        for (int i = 0; i < 200; ++i)
            rig.sing (57.0f + 7.0f * (float) i / 200.0f, 1);
        rig.sing (64.0f, 200);
    }
};

void BM_VoicePanelCardsScopeSpectrumRoll (benchmark::State& state)
{
    SungCards s;
    juce::Graphics g (s.image);

    for (auto _ : state)
    {
        s.cards.paintInputScope (g, { 0.0f, 0.0f, 1600.0f, 140.0f });
        s.cards.paintInputSpectrum (g, { 0.0f, 150.0f, 300.0f, 110.0f });
        s.cards.paintCardRoll (g, { 320.0f, 150.0f, 200.0f, 110.0f });
        float centre = -1.0f;
        s.cards.paintPitchRoll (g, { 0.0f, 270.0f, 520.0f, 150.0f }, 12.0f, centre, true, true, false);
        benchmark::DoNotOptimize (s.image.getPixelAt (10, 10));
    }
}
} // namespace

BENCHMARK (BM_VoicePanelCardsScopeSpectrumRoll)->Unit (benchmark::kMillisecond);
