/*
 * Paints one CC lane of the roll: background and value grid first, then the curve, its points and
 * the marquee, each layer over the one before. drawCCLaneView finds the lane by its id and hands
 * it with its colour to the helpers, which share the LaneViewContext and change nothing in the
 * lane. Beats become x through the viewport, and values from 0 to 1 become y through laneValueToY.
 * The points must be sorted by beat, because the visible ones are found by binary search.
 */
#include "ui/roll/lanes/RollLaneViews.h"

#include "engine/settings/Theme.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/CCAutomationLane.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace rolllanes
{
namespace
{
// Runs before drawCCLaneView clips to the body, because its row starts at x 0 and not at the
// body's left edge.
void paintGrid (juce::Graphics& g, const LaneViewContext& c)
{
    const auto& b = c.body;
    const auto row = juce::Rectangle<float> (0.0f, b.getY(), b.getRight(), b.getHeight());
    const auto bg = c.palette.background;
    const bool brightBg = colourmath::brightness (bg) > 0.5f;
    // The colour comes from the background, so the lines stay visible on either theme: a bright
    // one is scaled down, a dark one is lifted.
    const auto lineColour =
        juce::Colour (brightBg ? colourmath::scaled (bg, 0.89285713f) : colourmath::lifted (bg, 1.0f / 1.1f))
            .withAlpha (0.4f);
    const auto raised = juce::Colour (c.palette.raised);
    const float labelRight = c.getLabelRight();

    paintLaneBeatLines (g, c, 0.15f);

    // 0 is left out here because the zero line is drawn last, over the darkened strip.
    for (const int p : { 25, 50, 75, 100 })
        drawLaneGridLine (g, laneValueToY (p / 100.0, b), row, labelRight, lineColour, c.uiScale);

    g.setColour (raised.withAlpha (0.6f));
    g.fillRect (b.getX(), laneValueToY (0.5, b), b.getWidth(), 1.0f);

    g.setFont (makeUiFont (9.0f));
    g.setColour (c.palette.getLabelColour());

    // The label at 0 appears only when the context asks for it, and without a displayText there
    // are no labels at all.
    for (const int p : { 0, 25, 50, 75, 100 })
        if ((p != 0 || c.showsZeroLabel) && c.displayText)
            drawLaneValueLabel (g, c.displayText (p / 100.0), laneValueToY (p / 100.0, b), b, labelRight,
                                c.keyWidth - 4.0f);

    // Whatever the body has below the zero line lies outside the value range and is darkened. The
    // line itself comes afterwards, so the strip does not dim it.
    const float zero = laneValueToY (0.0, b);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (b.getX(), zero, b.getWidth(), b.getBottom() - zero);
    g.setColour (raised.withAlpha (0.8f));
    g.fillRect (b.getX(), zero, b.getWidth(), 1.0f);
}

// The dashes are 4 px long with gaps of 3 px. createDashedStroke returns the outline of the
// dashes, so the result is filled and not stroked.
void dashedLine (juce::Graphics& g, float x0, float x1, float y)
{
    juce::Path line, dashed;
    line.startNewSubPath (x0, y);
    line.lineTo (x1, y);
    const float dashes[] = { 4.0f, 3.0f };
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);
    g.fillPath (dashed);
}

// An empty lane draws nothing and a single point gives a flat line across the body. From two
// points on, the sampled curve, the LFO outlines and the dashed continuations are drawn.
void paintCurve (juce::Graphics& g, const LaneViewContext& c, const CCAutomationLane& lane, juce::Colour cl)
{
    const auto& b = c.body;
    const auto& view = *c.viewport;
    const auto& pts = lane.points;

    if (pts.size() == 1)
    {
        g.setColour (cl.withAlpha (0.4f));
        g.fillRect (b.getX(), laneValueToY (pts.front().value, b), b.getWidth(), 1.0f);
        return;
    }

    if (pts.size() < 2)
        return;

    // Only the part inside the body is sampled. When the whole curve lies off one side, x1 is not
    // above x0 and just the continuation below remains.
    const float x0 = std::max (b.getX(), view.beatToX (pts.front().t));
    const float x1 = std::min (b.getRight(), view.beatToX (pts.back().t));

    if (x1 > x0)
    {
        const double beat0 = view.xToBeat (x0), beat1 = view.xToBeat (x1);
        // One step covers about two pixels: a span of 300 px gives max (2, 150) + 1 = 151 steps,
        // so 152 vertices.
        const int n = std::max (2, (int) ((x1 - x0) / 2.0f)) + 1;
        const float zero = laneValueToY (0.0, b);
        juce::Path curve;

        for (int i = 0; i <= n; ++i)
        {
            const double beat = beat0 + (beat1 - beat0) * i / n;
            const float x = x0 + (x1 - x0) * (float) i / (float) n;
            const float y = laneValueToY (lane.valueAt (beat), b);

            if (i == 0)
                curve.startNewSubPath (x, y);
            else
                curve.lineTo (x, y);
        }

        // The fill is closed along the zero line on a copy, so the stroke below follows the curve
        // alone and not the baseline.
        auto fill = curve;
        fill.lineTo (x1, zero);
        fill.lineTo (x0, zero);
        fill.closeSubPath();
        g.setColour (cl.withAlpha ((juce::uint8) 20));
        g.fillPath (fill);
        g.setColour (cl.withAlpha ((juce::uint8) 204));
        g.strokePath (curve, juce::PathStrokeType (1.5f));
    }

    // LFO regions, outlined while stopped
    if (! c.playing)
        for (const auto& region : lane.regions)
        {
            if (region.renderedPoints.empty())
                continue;

            const float r0 = std::max (b.getX(), view.beatToX (region.t0));
            const float r1 = std::min (b.getRight(), view.beatToX (region.t1));

            if (r1 - r0 < 2.0f)
                continue;

            // The same two pixel sampling as the curve. The rendered points are read at the lane's
            // beat, not at a beat counted from the region's start.
            const int n = std::max (2, (int) ((r1 - r0) / 2.0f)) + 1;
            juce::Path wave, dashed;

            for (int i = 0; i <= n; ++i)
            {
                const float x = r0 + (r1 - r0) * (float) i / (float) n;
                const float y = laneValueToY (evalLaneCurve (region.renderedPoints, view.xToBeat (x)), b);

                if (i == 0)
                    wave.startNewSubPath (x, y);
                else
                    wave.lineTo (x, y);
            }

            const float dashes[] = { 4.0f, 3.0f };
            juce::PathStrokeType (1.0f).createDashedStroke (dashed, wave, dashes, 2);
            g.setColour (cl.withAlpha ((juce::uint8) 115));
            g.fillPath (dashed);
        }

    // Continuations before the first and after the last point
    g.setColour (cl.withAlpha (0.3f));
    const float first = view.beatToX (pts.front().t), last = view.beatToX (pts.back().t);

    // The line ends at the body's right edge at the latest, so a curve that starts beyond it still
    // shows its first value across the full width.
    if (first > b.getX())
        dashedLine (g, b.getX(), std::min (first, b.getRight()), laneValueToY (pts.front().value, b));

    if (last < b.getRight())
        dashedLine (g, std::max (last, b.getX()), b.getRight(), laneValueToY (pts.back().value, b));
}

void paintPoints (juce::Graphics& g, const LaneViewContext& c, const CCAutomationLane& lane, juce::Colour cl)
{
    const auto& b = c.body;
    const auto& view = *c.viewport;
    const auto& pts = lane.points;
    // The range is 10 px wider than the body on both sides, so a dot or hover ring whose centre is
    // just outside still shows its inner part.
    const double from = view.xToBeat (b.getX() - 10.0f), to = view.xToBeat (b.getRight() + 10.0f);
    const auto byBeat = [] (const CurvePoint& p, double beat) { return p.t < beat; };
    const auto begin = (size_t) (std::lower_bound (pts.begin(), pts.end(), from, byBeat) - pts.begin());
    const auto end = (size_t) (std::upper_bound (pts.begin(), pts.end(), to,
                                                 [] (double beat, const CurvePoint& p) { return beat < p.t; })
                               - pts.begin());
    const size_t visible = end > begin ? end - begin : 0;
    const size_t k = (size_t) std::max (1, (int) (b.getWidth() / 4.0f));
    // Thins a crowded lane to about one point per 4 px. A 400 px body gives k = 100, so 250
    // visible points get a stride of (250 + 99) / 100 = 3 and 84 are drawn.
    const size_t stride = k < visible ? (visible + k - 1) / k : 1;
    const bool brightBg = colourmath::brightness (c.palette.background) > 0.5f;
    const bool mine = c.pointSelectionOwner == lane.id;

    for (size_t i = begin; i < end; ++i)
    {
        const bool hovered = c.pointHoverOwner == lane.id && c.pointHoverIndex == (int) i;
        const bool selected =
            mine && std::find (c.pointSelection.begin(), c.pointSelection.end(), (int) i) != c.pointSelection.end();

        const int index = (int) i;
        // True for the dragged point and its direct neighbours, and for both ends of a segment
        // being bent.
        const bool nearDrag = (c.pointDragOwner == lane.id && std::abs (index - c.pointDragIndex) < 2)
                              || (c.bendOwner == lane.id && (c.bendIndex == index || c.bendIndex + 1 == index));

        // A point that is hovered, selected or near a drag is drawn whatever the stride, so it
        // cannot vanish while in use.
        if ((i - begin) % stride != 0 && ! hovered && ! selected && ! nearDrag)
            continue;

        const auto& p = pts[i];
        const float x = view.beatToX (p.t), y = laneValueToY (p.value, b);
        const float r = hovered ? 3.0f : 2.25f;

        // Handles go first, so the dot covers the place where they meet.
        if (showsLaneHandles (p, hovered, selected, nearDrag))
            paintLaneHandles (g, p, { x, y }, view.getPixelsPerBeat(), b.getHeight(), cl);

        if (hovered)
        {
            g.setColour (cl.withAlpha ((juce::uint8) 76));
            g.fillEllipse (x - r - 3.0f, y - r - 3.0f, 2.0f * (r + 3.0f), 2.0f * (r + 3.0f));
        }

        g.setColour (selected ? juce::Colour (0xfffbbf24u) : hovered ? cl : cl.withAlpha ((juce::uint8) 230));
        g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
        g.setColour (juce::Colour (selected ? 0xe6fbbf24u : brightBg ? 0xff111111u : 0xfff1f5f9u));
        g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, selected ? 2.0f : 1.0f);

        if (hovered && c.valueText)
        {
            g.setColour (juce::Colour (brightBg ? 0xe6111111u : 0xe6f1f5f9u));
            g.setFont (makeUiFont (10.0f));
            g.drawText (c.valueText (p.value), juce::Rectangle<int> ((int) (x - 40.0f), (int) (y - 18.0f), 80, 12),
                        juce::Justification::centred, false);
        }
    }
}
} // namespace

void drawCCLaneView (juce::Graphics& g, const LaneViewContext& c)
{
    // When there is no viewport, no lane list, an empty body or no lane with the selected id,
    // nothing is painted, not even the background.
    if (c.viewport == nullptr || c.lanes == nullptr || c.body.isEmpty())
        return;

    const auto it = std::find_if (c.lanes->begin(), c.lanes->end(),
                                  [&c] (const CCAutomationLane& l) { return l.id == c.selectedLaneId; });

    if (it == c.lanes->end())
        return;

    const auto& b = c.body;
    drawLaneBackground (g, juce::Rectangle<float> (0.0f, b.getY(), c.rollWidth, c.rollHeight - b.getY()), c.palette,
                        c.viewport->beatToX (0.0), c.keyWidth);
    paintGrid (g, c);

    // The saved state gives the caller its old clip region back on return.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (b.toNearestInt());
    const auto cl = juce::Colour (it->colour);
    paintCurve (g, c, *it, cl);
    paintPoints (g, c, *it, cl);
    paintLaneMarquee (g, c.marquee);
}
} // namespace rolllanes

} // namespace velmora::ui
