// A line drag on a zone card of the rack canvas: the press on a key line shared by two stacks of zones, one drag
// step that moves it, and the release that compacts the layout (8 zones, 4 by key x 2 by velocity).
// Goal: one press, step and release at most 0.5 ms.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"

#include <benchmark/benchmark.h>

using namespace velmora::ui;

namespace
{
using P = juce::Point<float>;

LoomworkCanvas::Card zoneDragBenchCard()
{
    LoomworkCanvas::Card card;
    card.id = "Z1";
    card.x = card.y = 100.0f;
    card.width = 380.0f;
    card.noteModule.kind = 3;
    auto& layout = card.noteModule.layout;
    layout = velmora::processor::rack::makeDefaultZoneLayout();

    for (const int key : { 32, 64, 96 })
        layout.splitZone ((int) layout.leaves.size() - 1, false, key);

    for (int leaf = 0, n = (int) layout.leaves.size(); leaf < n; ++leaf)
        layout.splitZone (leaf, true, 64);

    return card;
}

juce::MouseEvent zoneDragBenchEvent (LoomworkCanvas& canvas, P p, P down)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &canvas, &canvas, now, down, now, 1, false);
}

void RackZoneLineDragStep (benchmark::State& state)
{
    LoomworkCanvas canvas;
    canvas.setSize (1400, 850);
    canvas.setModel ({ zoneDragBenchCard() }, {});
    canvas.setView (1.0f, {});
    const auto plane = canvas.getHitAreas().faceHotArea (canvas.getCards().front());
    const auto at = [&plane] (int key)
    { return P (plane.getX() + (float) key * plane.getWidth() / 128.0f, plane.getY() + 30.0f); };
    int edits = 0;
    canvas.getCallbacks().onZoneEdit = [&edits] (const juce::String&, int, int, int, int) { ++edits; };
    int line = 64;

    for (auto _ : state)
    {
        const int next = line == 64 ? 70 : 64;
        canvas.mouseDown (zoneDragBenchEvent (canvas, at (line), at (line)));
        canvas.mouseDrag (zoneDragBenchEvent (canvas, at (next), at (line)));
        canvas.mouseUp (zoneDragBenchEvent (canvas, at (next), at (line)));
        line = next;
    }

    benchmark::DoNotOptimize (edits);

    if (edits < 3)
        state.SkipWithError ("the line did not move");
}
BENCHMARK (RackZoneLineDragStep)->Unit (benchmark::kMicrosecond);
} // namespace
