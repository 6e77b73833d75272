#include <benchmark/benchmark.h>

#include "ui/lessons/LessonDemos.h"
#include "ui/lessons/TutorialOverlay.h"

using namespace velmora::ui;

// The demonstration's share of one lesson tick: the frame for the repaint area (tickDemo) and the stage painted
// into that area (the frame again, the ghost note and pointer with its label), as the overlay's 16 ms timer and its
// partial repaint do. The whole tick with its repaint is held to 1 ms; this part should take a small share of it.

namespace
{
void demoBenchOverlay (TutorialOverlay& overlay, NoteData& note)
{
    overlay.setBounds (0, 0, 1400, 900);
    overlay.beatToX = [] (double beat) { return (float) (120.0 + 60.0 * beat); };
    overlay.pitchToY = [] (double pitch) { return (float) (700.0 - 12.0 * (pitch - 48.0)); };
    overlay.getRowHeight = [] { return 12.0f; };
    overlay.getNoteArea = [] { return juce::Rectangle<float> (60.0f, 40.0f, 1300.0f, 820.0f); };
    overlay.getFocusNote = [&note] { return std::optional<NoteData> (note); };

    LessonStep dup;
    dup.id = "dup";
    dup.keyHint = "SHIFT";
    dup.demoSeconds = 3.0;
    overlay.steps = { dup };
    overlay.currentStep = 0;
    overlay.stepStartMs = 0.0;
}

void BM_LessonDemoFrameAndPaint (benchmark::State& state)
{
    NoteData note;
    note.start = 2.0;
    note.length = 3.0;
    note.pitch = 62;
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.5), CurvePoint (1.0, -0.5) };

    TutorialOverlay overlay;
    demoBenchOverlay (overlay, note);
    juce::Image image (juce::Image::ARGB, 1400, 900, true);
    double now = 1500.0; // inside the drag: the ghost note, pointer and label all show

    for (auto _ : state)
    {
        const auto dirty = LessonDemos::tickDemo (overlay, now, { -100.0f, -100.0f });
        {
            juce::Graphics g (image);
            g.reduceClipRegion (dirty);
            LessonDemos::paintStepStage (overlay, g, now, { -100.0f, -100.0f });
        }
        now = now >= 1800.0 ? 1500.0 : now + 16.0;
        benchmark::DoNotOptimize (dirty);
    }
}

BENCHMARK (BM_LessonDemoFrameAndPaint)->Unit (benchmark::kMicrosecond);
} // namespace
