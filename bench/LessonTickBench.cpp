#include <benchmark/benchmark.h>

#include "ui/lessons/TutorialOverlay.h"

using namespace velmora::ui;

// One tick of the lesson overlay during a step (the 16 ms timer: the polled step, the demonstration's frame and the
// bubble's layout key) with the partial repaint it asks for: the overlay painted into the areas it marked dirty, at
// the step "lift" on a focused note with pitch points, over a 1400 x 900 editor. Target: at most 1 ms.

namespace
{
/** A note of two beats at pitch 60 from beat 1, with a pitch point in its middle. */
NoteData lessonTickNote()
{
    NoteData note;
    note.id = 1;
    note.pitch = 60;
    note.start = 1.0;
    note.length = 2.0;
    return note;
}

/** The dirty area of a tick: the component's repaints while it has no peer land nowhere, so the bench repaints the
    areas the overlay computes itself (the demonstration's and the bubble's, as its timer does).
*/
juce::Rectangle<int> lessonTickArea (const TutorialOverlay& overlay)
{
    return overlay.demoDirtyBounds.getUnion (overlay.bubbleBounds).expanded (6.0f).getSmallestIntegerContainer();
}

void BM_LessonTickWithPartialRepaint (benchmark::State& state)
{
    juce::Component editor;
    editor.setSize (1400, 900);
    TutorialOverlay overlay;
    editor.addChildComponent (overlay);
    overlay.setBounds (editor.getLocalBounds());

    const auto note = lessonTickNote();
    overlay.getNoteArea = [] { return juce::Rectangle<float> { 60.0f, 120.0f, 1340.0f, 780.0f }; };
    overlay.beatToX = [] (double beat) { return (float) (60.0 + beat * 60.0); };
    overlay.pitchToY = [] (double pitch) { return (float) (900.0 - (pitch - 36.0) * 18.0); };
    overlay.xToBeat = [] (float x) { return ((double) x - 60.0) / 60.0; };
    overlay.yToPitch = [] (float y) { return 36.0 + (900.0 - (double) y) / 18.0; };
    overlay.getRowHeight = [] { return 18.0f; };
    overlay.getFocusNote = [note] { return std::optional<NoteData> (note); };
    overlay.getNewestNote = [note] { return std::optional<NoteData> (note); };
    overlay.getViewCentrePitch = [] { return 60.0; };
    overlay.isStepComplete = [] (const LessonStep&) { return false; };
    overlay.startLesson (0);
    overlay.reportAction ("place");
    overlay.reportAction ("convert");

    juce::Image image (juce::Image::ARGB, 1400, 900, true);
    overlay.stepStartMs = TutorialOverlay::nowMs() - 1800.0; // the demonstration is under way
    overlay.lastMouseDownMs = -1.0e9;

    for (auto _ : state)
    {
        overlay.timerCallback();
        const auto area = lessonTickArea (overlay);
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        overlay.paint (g);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_LessonTickWithPartialRepaint)->Unit (benchmark::kMicrosecond);
