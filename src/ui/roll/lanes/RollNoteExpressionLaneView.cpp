/*
 * Paints the pressure, slide or pan curves of the selected notes into the expression panel's body,
 * reading everything from the LaneViewContext and changing none of it. drawNoteExpressionLane
 * checks the context, lays down background and grid, clips to the body, then hands each selected
 * note to paintNote. That function samples the note's own curve and the curve after its expression
 * layers, and adds editable points for the focused note alone. Later calls paint over earlier
 * ones, so call order is stacking order. The beat line, handle and marquee helpers at the top are
 * open to other lane views.
 */
#include "ui/roll/lanes/RollLaneViews.h"

#include "engine/settings/Theme.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/paint/GuideDrawing.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace rolllanes
{
void paintLaneBeatLines (juce::Graphics& g, const LaneViewContext& c, float minorAlpha)
{
    const auto& b = c.body;
    const auto& view = *c.viewport;
    // Beats per bar divides below, so a zero or negative value is raised to a quarter beat first.
    const double bar = std::max (c.beatsPerBar, 0.25);
    const double step = laneGridStepBeats (view.getPixelsPerBeat(), bar, c.tripletGrid);
    const auto raised = juce::Colour (c.palette.raised);
    // Rounds the left edge down to a whole grid step, so lines stay on the grid while scrolling:
    // with a step of 0.5, an edge at beat 3.3 starts at 3.0. Nothing is drawn before beat 0.
    const double first = std::max (0.0, std::floor (view.xToBeat (b.getX()) / step) * step);

    for (int i = 0;; ++i)
    {
        // Multiplying from the first line, instead of adding the step each time, keeps rounding
        // errors from piling up across a long view.
        const double beat = first + step * i;
        const float x = view.beatToX (beat);

        // The count limit ends the loop even if the step is so small that x hardly advances.
        if (x > b.getRight() || i > 100000)
            break;

        // The distance to the nearest bar multiple is scaled back into beats, so the tolerance
        // means the same for every bar length. With bars of 3.5 beats, beat 7 gives 2.0 and is a
        // bar line; beat 4 is not, and falls to the beat test.
        const bool barLine = std::abs (beat / bar - std::round (beat / bar)) * bar < 1.0e-4;
        const bool beatLine = std::abs (beat - std::round (beat)) < 0.001;
        g.setColour (raised.withAlpha (barLine ? 0.5f : beatLine ? 0.3f : minorAlpha));
        g.fillRect (x, b.getY(), 1.0f, b.getHeight());
    }
}

bool showsLaneHandles (const CurvePoint& p, bool hovered, bool selected, bool nearDrag) noexcept
{
    // Handles are offsets from their point, so all four being exactly zero means there is none to
    // show.
    const bool hasHandle = p.inX() != 0.0 || p.inY() != 0.0 || p.outX() != 0.0 || p.outY() != 0.0;
    return hasHandle && (hovered || selected || nearDrag);
}

void paintLaneHandles (juce::Graphics& g, const CurvePoint& p, juce::Point<float> at, float xScale, float bodyHeight,
                       juce::Colour laneColour)
{
    const auto paintOne = [&] (double hx, double hy)
    {
        if (hx == 0.0 && hy == 0.0)
            return;

        // Screen y grows downward, so a positive hy moves the end up: with a body 110 px high, hy
        // 0.5 puts it 50 px above the point.
        const juce::Point<float> end (at.x + (float) hx * xScale, at.y - bodyHeight * (float) hy / 1.1f);
        // The cast selects the 0..255 overload of withAlpha; 128 is about half opaque.
        drawGuideLine (g, at, end, laneColour.withAlpha ((juce::uint8) 128), 1.0f, p.isBroken());
        drawSparkle (g, end, 3.8f, laneColour.withAlpha ((juce::uint8) 204), 0.85f, 1.0f);
    };

    paintOne (p.inX(), p.inY());
    paintOne (p.outX(), p.outY());
}

void paintLaneMarquee (juce::Graphics& g, juce::Rectangle<float> r)
{
    if (r.isEmpty())
        return;

    g.setColour (juce::Colour (0x30fbbf24u));
    g.fillRect (r);
    g.setColour (juce::Colour (0x90fbbf24u));
    g.drawRect (r, 1.0f);
}

namespace
{
// Here lane counts from 0 (pressure, slide, pan), one less than the tab number. The reference
// points into the note and lives only as long as it does.
const CurvePointList& curveOf (const NoteData& n, int lane) noexcept
{
    return lane == 0 ? n.pressurePoints : lane == 1 ? n.slidePoints : n.panPoints;
}

// Value at tt, a 0..1 position along the note, before any expression layer. The first LFO of this
// lane whose span holds tt, both ends included, takes the place of the drawn points; one without
// rendered points is passed over. With neither, pressure rests at 1.0, slide and pan at 0.5.
double ownValue (const NoteData& n, int lane, double tt)
{
    for (const auto& lfo : n.exprLfos)
        if (lfo.type == lane && ! lfo.renderedPoints.empty() && tt >= lfo.t0 && tt <= lfo.t1)
            return evalLaneCurve (lfo.renderedPoints, tt);

    const auto& points = curveOf (n, lane);

    if (! points.empty())
        return evalLaneCurve (points, tt);

    return lane == 0 ? 1.0 : 0.5;
}

void paintGrid (juce::Graphics& g, const LaneViewContext& c)
{
    const auto& b = c.body;
    const auto row = juce::Rectangle<float> (0.0f, b.getY(), b.getRight(), b.getHeight());
    // Taller bodies get finer grids: 300 px or more gives lines every 5 % with labels every 10 %,
    // 180 px gives both every 10 %, and anything lower both every 25 %.
    const int stepPercent = b.getHeight() >= 300.0f ? 5 : b.getHeight() >= 180.0f ? 10 : 25;
    const int labelPercent = stepPercent <= 10 ? 10 : 25;
    const float labelRight = c.getLabelRight();
    const auto raised = juce::Colour (c.palette.raised);
    g.setFont (makeUiFont (9.0f));

    for (int p = 0; p <= 100; p += stepPercent)
    {
        const float y = laneValueToY (p / 100.0, b);
        drawLaneGridLine (g, y, row, labelRight, raised.withAlpha (p % 25 == 0 ? 0.5f : 0.2f), c.uiScale);

        // Calling an empty std::function throws, so the labels are skipped when no formatter is
        // set.
        if (p % labelPercent == 0 && c.displayText)
        {
            g.setColour (c.palette.getLabelColour());
            drawLaneValueLabel (g, c.displayText (p / 100.0), y, b, labelRight, c.keyWidth - 4.0f);
        }
    }

    g.setColour (raised.withAlpha (0.7f));
    g.fillRect (b.getX(), laneValueToY (0.5, b), b.getWidth(), 1.0f);
    const float zero = laneValueToY (0.0, b);
    // Darkens the strip below the 0 % line, setting it apart from the value range.
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRect (b.getX(), zero, b.getWidth(), b.getBottom() - zero);
    g.setColour (raised.withAlpha (0.8f));
    g.fillRect (b.getX(), zero, b.getWidth(), 1.0f);

    paintLaneBeatLines (g, c, 0.12f);
}

juce::Colour liftedBy (juce::Colour c, float k) { return juce::Colour (colourmath::lifted (c.getARGB(), k)); }

void strokeDashed (juce::Graphics& g, const juce::Path& path, float width)
{
    juce::Path dashed;
    const float dashes[] = { 4.0f, 3.0f };
    // createDashedStroke returns the dashes (4 px on, 3 px off) as outlines already at the stroke
    // width, so the result is filled, not stroked.
    juce::PathStrokeType (width).createDashedStroke (dashed, path, dashes, 2);
    g.fillPath (dashed);
}

/** The area between the effective curve and the own curve (same sample positions). */
juce::Path bandBetween (const juce::Path& effective, const std::vector<juce::Point<float>>& ownSamples)
{
    // Follows the effective curve forward and the own samples backward, which makes one closed
    // ring; adding the samples in forward order would make the outline cross itself.
    auto band = effective;

    for (auto it = ownSamples.rbegin(); it != ownSamples.rend(); ++it)
        band.lineTo (*it);

    band.closeSubPath();
    return band;
}

/** The lane LFOs of this lane as dashed outlines of their own waves across their spans. */
void paintLfoOutlines (juce::Graphics& g, const LaneViewContext& c, const NoteData& n, int lane, float x0, float w,
                       juce::Colour colour)
{
    for (const auto& lfo : n.exprLfos)
    {
        if (lfo.type != lane || lfo.renderedPoints.empty())
            continue;

        const float span = w * (float) (lfo.t1 - lfo.t0);

        // Written as a negated test so that a NaN span is rejected along with spans under 2 px or
        // reversed ones.
        if (! (span >= 2.0f))
            continue;

        // About one segment per 2 px: a 100 px span gives 51 segments, hence 52 samples, since the
        // loop includes both ends.
        const int count = std::max (2, (int) (span / 2.0f)) + 1;
        juce::Path wave;

        for (int i = 0; i <= count; ++i)
        {
            const double t = lfo.t0 + (lfo.t1 - lfo.t0) * i / count;
            const juce::Point<float> at (x0 + w * (float) t,
                                         laneValueToY (evalLaneCurve (lfo.renderedPoints, t), c.body));

            if (i == 0)
                wave.startNewSubPath (at);
            else
                wave.lineTo (at);
        }

        g.setColour (colour);
        strokeDashed (g, wave, 1.0f);
    }
}

// Draws the focused note's points over its curve. When a layer replaces the curve, dots drop to 35
// % opacity because they no longer shape what is heard at full weight on screen.
void paintPoints (juce::Graphics& g, const LaneViewContext& c, const NoteData& n, int lane, float x0, float w,
                  juce::Colour cl, bool replaceLayer)
{
    const auto& points = curveOf (n, lane);
    const bool brightBg = colourmath::brightness (c.palette.background) > 0.5f;
    const float dim = replaceLayer ? 0.35f : 1.0f;

    for (size_t j = 0; j < points.size(); ++j)
    {
        const auto& p = points[j];
        const float x = x0 + w * (float) p.t;
        const float y = laneValueToY (p.value, c.body);
        const bool hovered = c.pointHoverOwner == n.id && c.pointHoverIndex == (int) j;
        const bool selected =
            c.pointSelectionOwner == n.id
            && std::find (c.pointSelection.begin(), c.pointSelection.end(), (int) j) != c.pointSelection.end();
        // A moved point brings in its direct neighbours: grabbing index 3 covers 2, 3 and 4. A
        // bend covers both ends of its segment: bendIndex 3 covers 3 and 4.
        const bool nearDrag = (c.pointDragOwner == n.id && std::abs ((int) j - c.pointDragIndex) < 2)
                              || (c.bendOwner == n.id && (c.bendIndex == (int) j || c.bendIndex == (int) j - 1));
        const float r = hovered ? 3.0f : 2.25f;

        // Handles go down before the dot so that the dot covers the start of their lines.
        if (showsLaneHandles (p, hovered, selected, nearDrag))
            paintLaneHandles (g, p, { x, y }, w, c.body.getHeight(), cl);

        g.setColour ((selected ? juce::Colour (0xfffbbf24u) : cl).withMultipliedAlpha (dim));
        g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
        g.setColour (juce::Colour (selected   ? 0xe6fbbf24u
                                   : brightBg ? 0xcc111111u
                                              : 0xccf1f5f9u)
                         .withMultipliedAlpha (dim));
        g.drawEllipse (x - r, y - r, 2.0f * r, 2.0f * r, selected ? 2.0f : 1.0f);

        if (hovered && c.valueText)
        {
            g.setColour (juce::Colour (brightBg ? 0xe6111111u : 0xe6f1f5f9u));
            g.setFont (makeUiFont (10.0f));
            g.drawText (c.valueText (p.value), juce::Rectangle<int> ((int) (x - 30.0f), (int) (y - 16.0f), 60, 12),
                        juce::Justification::centred, false);
        }
    }
}

void paintNote (juce::Graphics& g, const LaneViewContext& c, const NoteData& n, int lane, juce::Colour cl, bool focused)
{
    // A note without points of its own in this lane draws nothing, not even its LFOs or layers.
    if (curveOf (n, lane).empty())
        return;

    const auto& view = *c.viewport;
    const auto& b = c.body;
    const float x0 = view.beatToX (n.start), x1 = view.beatToX (n.start + n.length), w = x1 - x0;

    if (w < 1.0f)
        return;

    const float e = focused ? 1.0f : 0.4f;
    const double origin = n.curveOrigin();
    const int samples = std::max (2, (int) (w / 2.0f)) + 1;
    bool layered = false, replace = false;

    // Finds whether any rendered layer acts on this lane, and whether at least one of them
    // replaces the own curve (combine 2) instead of modifying it.
    for (const auto& layer : n.exprLayers)
        if (layer.target == lane && ! layer.renderedCurve.empty())
        {
            layered = true;
            replace = replace || layer.combine == 2;
        }

    juce::Path own, effective;
    std::vector<juce::Point<float>> ownSamples;
    ownSamples.reserve ((size_t) samples + 1);

    for (int i = 0; i <= samples; ++i)
    {
        const float x = x0 + w * (float) i / (float) samples;
        const double beat = n.start + n.length * i / samples;
        // Curve time runs from curveOrigin, not from the note's start. With start 4, length 2 and
        // origin 3.5, beat 4 reads the curve at 0.25, and beats past 5.5 hold its end value. The
        // length test prevents a division by zero.
        const double tt = n.length > 0.0 ? std::clamp ((beat - origin) / n.length, 0.0, 1.0) : 0.0;
        const double v = ownValue (n, lane, tt);
        const float y = laneValueToY (v, b);
        // Layers take the own value as input, so it must be evaluated first; without layers both
        // curves coincide.
        const float ye = layered ? laneValueToY (n.applyExprLayers (lane, tt, v), b) : y;
        ownSamples.push_back ({ x, y });

        if (i == 0)
        {
            own.startNewSubPath (x, y);
            effective.startNewSubPath (x, ye);
        }
        else
        {
            own.lineTo (x, y);
            effective.lineTo (x, ye);
        }
    }

    // Works on a copy, since the open curve is still needed for stroking; closing the original
    // would also stroke its sides and bottom.
    const auto underCurve = [&b, x0, x1] (const juce::Path& curve)
    {
        auto area = curve;
        area.lineTo (x1, b.getBottom());
        area.lineTo (x0, b.getBottom());
        area.closeSubPath();
        return area;
    };

    // The own curve becomes a dashed reference and the effective one is stroked last, on top. The
    // band showing how far layers move the value is left out when a layer replaces the curve.
    if (layered)
    {
        g.setColour (cl.withAlpha ((replace ? 0.22f : 0.6f) * e));
        strokeDashed (g, own, 1.2f);
        g.setColour (cl.withAlpha (0.12f * e));
        g.fillPath (underCurve (effective));

        if (! replace)
        {
            g.setColour (liftedBy (cl, 2.0f / 3.0f).withAlpha (0.16f * e));
            g.fillPath (bandBetween (effective, ownSamples));
        }

        g.setColour (liftedBy (cl, 0.71428573f).withAlpha (0.95f * e));
        g.strokePath (effective, juce::PathStrokeType (1.6f));
    }
    else
    {
        g.setColour (cl.withAlpha (0.12f * e));
        g.fillPath (underCurve (own));
        g.setColour (cl.withAlpha (0.8f * e));
        g.strokePath (own, juce::PathStrokeType (1.5f));
    }

    // LFO outlines are left out during playback.
    if (! c.playing)
        paintLfoOutlines (g, c, n, lane, x0, w, cl.withAlpha (0.45f * e));

    if (focused)
        paintPoints (g, c, n, lane, x0, w, cl, replace);

    g.setColour (cl.withAlpha (0.3f * e));
    g.fillRect (x0, b.getY(), 1.0f, b.getHeight());
    g.fillRect (x1, b.getY(), 1.0f, b.getHeight());
}
} // namespace

void drawNoteExpressionLane (juce::Graphics& g, const LaneViewContext& c)
{
    if (c.viewport == nullptr || c.notes == nullptr || c.body.isEmpty() || c.tab < 1 || c.tab > 3)
        return;

    const auto& b = c.body;
    // Background and grid are painted before the clip is set because their rows begin at x 0,
    // which may lie left of the body.
    drawLaneBackground (g, juce::Rectangle<float> (0.0f, b.getY(), b.getRight(), b.getHeight()), c.palette,
                        c.viewport->beatToX (0.0), c.keyWidth);
    paintGrid (g, c);

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (b.toNearestInt());

    // The two indices differ by one because the colour array also holds velocity at 0: the slide
    // tab, 2, uses lane 1 and colour 2.
    const int lane = c.tab - 1;
    const auto cl = fixedLaneColours()[(size_t) c.tab];
    const int focusedId = c.selection != nullptr ? c.selection->getPrimaryId() : -1;

    // Notes are painted in list order, so the focused note is not raised above a later one that
    // overlaps it.
    for (const auto& n : *c.notes)
        if (c.selection != nullptr && c.selection->isNoteSelected (n.id))
            paintNote (g, c, n, lane, cl, n.id == focusedId);

    paintLaneMarquee (g, c.marquee);

    if (c.hasNoteRange)
        if (const auto it = std::find_if (c.notes->begin(), c.notes->end(),
                                          [focusedId] (const NoteData& n) { return n.id == focusedId; });
            it != c.notes->end())
        {
            const auto& view = *c.viewport;
            const float x0 = view.beatToX (it->start), x1 = view.beatToX (it->start + it->length);
            // The range ends may come in either order: for a note from x 100 to 300, a range of
            // 0.75 to 0.25 shades 150 to 250.
            const float r0 = x0 + (x1 - x0) * (float) std::min (c.noteRangeStart, c.noteRangeEnd);
            const float r1 = x0 + (x1 - x0) * (float) std::max (c.noteRangeStart, c.noteRangeEnd);
            g.setColour (juce::Colour (0x18ff3333u));
            g.fillRect (r0, b.getY(), r1 - r0, b.getHeight());
            g.setColour (juce::Colour (0x66ff3333u));
            g.fillRect (r0, b.getY(), 1.0f, b.getHeight());
            g.fillRect (r1, b.getY(), 1.0f, b.getHeight());
        }

    if (c.selection == nullptr || c.selection->isNothingSelected())
    {
        g.setColour (juce::Colour (c.palette.secondaryText).withAlpha (0.5f));
        g.setFont (makeUiFont (12.0f));
        g.drawText ("Select a note to edit expression", b, juce::Justification::centred, false);
    }
}
} // namespace rolllanes

} // namespace velmora::ui
