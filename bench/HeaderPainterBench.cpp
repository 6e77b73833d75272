#include <benchmark/benchmark.h>

#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderPainter.h"

using namespace velmora::ui;

// The window's own header painting at 1400 x 850 with the wordmark already built (the header strip, as the timer's
// repaints of it clip it): background, shadows, transport backdrop, power dot, wordmark, title and status pill.
// Target: at most 0.5 ms.

namespace
{
void BM_HeaderPainterCachedWordmark (benchmark::State& state)
{
    EditorHeader header;
    juce::Component pill;

    header.addAndMakeVisible (pill);
    header.addAndMakeVisible (header.soundButton);
    header.addAndMakeVisible (header.playButton);
    header.addAndMakeVisible (header.micButton);
    header.addAndMakeVisible (header.recordButton);
    header.addAndMakeVisible (header.metronomeButton);
    header.addAndMakeVisible (header.loopButton);
    header.addAndMakeVisible (header.fileButton);
    header.addAndMakeVisible (header.settingsButton);

    EditorHeader::LayoutInput in;
    in.width = 1400;
    in.scopeShown = false;
    in.pillText = "MPE: 48st";
    in.pillCompactText = "48st";
    header.layOutWidgets (in, pill);

    HeaderPainter painter;
    HeaderPainter::State s;
    s.ownPlaying = true;
    s.pillBounds = pill.getBounds();
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    {
        juce::Graphics g (image);
        painter.paintHeader (g, 1400, 850, header, s);
    }

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (0, 0, 1400, 48);
        painter.paintHeader (g, 1400, 850, header, s);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_HeaderPainterCachedWordmark)->Unit (benchmark::kMicrosecond);
} // namespace
