#include <benchmark/benchmark.h>

#include "model/tools/BrushEngine.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

using namespace velmora::ui;

// The Brush: a long freehand stroke cut into runs and fitted into notes' pitch curves, a lane stroke fitted into a
// lane curve (goal for each: a quarter of a 16.7 ms frame, 4.2 ms), and the stroke's preview painted over a roll
// frame (goal: at most 1 ms).

namespace
{
/** A stroke of count points: right, back left and right again over 12 beats, wobbling around pitch 60. */
velmora::model::brush::Stroke wavyStroke (int count)
{
    velmora::model::brush::Stroke stroke;
    stroke.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const double u = (double) i / (count - 1);
        const double beat = u < 0.4   ? u / 0.4 * 8.0
                            : u < 0.6 ? 8.0 - (u - 0.4) / 0.2 * 4.0
                                      : 4.0 + (u - 0.6) / 0.4 * 8.0;
        stroke.emplace_back (beat, 60.0 + 2.0 * std::sin (u * 40.0) + 0.05 * std::sin (u * 900.0));
    }

    return stroke;
}
} // namespace

static void BM_BrushPitchStrokeFitAndSplit (benchmark::State& state)
{
    const auto stroke = wavyStroke ((int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (velmora::model::shapeBrushStroke (stroke, 100.0, 0.3, {}));

    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_BrushPitchStrokeFitAndSplit)->Arg (3000)->Unit (benchmark::kMillisecond);

static void BM_BrushLaneStrokeFit (benchmark::State& state)
{
    velmora::model::brush::Stroke stroke;

    for (int i = 0; i < (int) state.range (0); ++i)
        stroke.emplace_back (i * 0.004, 0.5 + 0.4 * std::sin (i * 0.01));

    for (auto _ : state)
    {
        const auto raster = velmora::model::rasteriseLaneStroke (stroke, 0.01);
        benchmark::DoNotOptimize (
            velmora::model::fitStrokeToLaneCurve (raster, raster.front().first, raster.back().first, 0.03));
    }

    state.SetItemsProcessed (state.iterations() * state.range (0));
}
BENCHMARK (BM_BrushLaneStrokeFit)->Arg (3000)->Unit (benchmark::kMillisecond);

// The "drawBrushPreview" layer alone with a stroke of 3,000 points across a 1400 x 850 roll
static void BM_PaintBrushPreview (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    auto& strip = roll.getPointerRouter().getStripPress();
    strip.brushStroke = true;
    const auto& view = roll.getViewport();
    const double first = view.xToBeat (view.getNoteArea().getX() + 20.0f);
    const double last = view.xToBeat (view.getNoteArea().getRight() - 20.0f);

    for (int i = 0; i < 3000; ++i)
    {
        const double u = i / 2999.0;
        strip.brushPoints.emplace_back (first + (last - first) * u, 60.0 + 3.0 * std::sin (u * 30.0));
    }

    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        roll.getTools().getBrush().drawBrushPreview (g);
        benchmark::ClobberMemory();
    }

    strip.brushStroke = false;
    strip.brushPoints.clear();
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PaintBrushPreview)->Unit (benchmark::kMillisecond);
