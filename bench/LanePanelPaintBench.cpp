#include <benchmark/benchmark.h>

#include "model/notes/types/NoteData.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/lanes/RollLaneViews.h"
#include "ui/roll/view/RollViewport.h"

using namespace velmora::ui;

// The expression panel's lane views painted into an image the size of a roll, as one panel paint.

namespace
{
/** 5,000 notes over the 64 beats in view, chords of up to four on every sixteenth; a few selected. */
struct VelocityPanel
{
    std::vector<NoteData> notes;
    RollSelection selection;
    RollViewport view;
    LaneViewContext context;
    juce::Image image { juce::Image::ARGB, 1400, 850, true };

    VelocityPanel()
    {
        view.setCanvasSize (1400, 850);
        view.setKeyWidth (46);
        view.setTimelineBeats (64);
        view.setZoomX (1.0f);
        view.setScroll (0.0f, 55.0f);

        juce::Random random (7);

        for (int i = 0; i < 5000; ++i)
        {
            NoteData n;
            n.id = i + 1;
            n.pitch = 48 + random.nextInt (36);
            n.start = (i % 256) * 0.25;
            n.length = 0.5;
            n.velocity = 1 + random.nextInt (127);
            notes.push_back (n);

            if (i % 97 == 0)
                selection.selectNote (n.id);
        }

        selection.setPrimaryId (1);

        context.viewport = &view;
        context.notes = &notes;
        context.selection = &selection;
        context.body = { 46.0f, 660.0f, 1354.0f, 190.0f };
        context.keyWidth = 46.0f;
        context.rollWidth = 1400.0f;
        context.rollHeight = 850.0f;
    }
};

void BM_PaintVelocityLaneFiveThousandNotes (benchmark::State& state)
{
    VelocityPanel panel;

    for (auto _ : state)
    {
        juce::Graphics g (panel.image);
        rolllanes::paintVelocityLane (g, panel.context);
        benchmark::DoNotOptimize (panel.image.getPixelData());
    }
}
} // namespace

BENCHMARK (BM_PaintVelocityLaneFiveThousandNotes)->Unit (benchmark::kMillisecond);
