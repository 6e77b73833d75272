/*
 * Paints three overlays on the note layer: the dots of a note's pitch points, a dashed outline of
 * the bend a note gets when overlapping notes share one bend, and the ring that fills up while a
 * point or handle is held. The methods do not call one another, apart from the conflict outline,
 * which asks sharedBendOffsetAt for the shared bend at each sample. They read notes, selection,
 * viewport, hover and gesture state without changing it, so what they show follows the state at
 * the moment of painting. Dots and ring place a point by the same rule: its share of the note's
 * length across, its pitch offset from the row's centre down.
 */
#include "ui/roll/paint/RollNoteLayer.h"

#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollToolState.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "ui/roll/paint/PianoRollEditorNoteLayerShared.h"
#include "ui/widgets/NoteStyle.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notelayer;

namespace
{
void ring (juce::Graphics& g, juce::Rectangle<float> box, float thickness) { g.drawEllipse (box, thickness); }
} // namespace

//==============================================================================
void RollNoteLayer::drawPitchPoints (juce::Graphics& g, const NoteData& note,
                                     const RollNotePainter::PointLayout& layout, bool soloActive)
{
    // While solo is active only soloed notes keep their points; ghosted notes show none either
    // way.
    if (note.ghosted || note.pitchPoints.empty() || (soloActive && ! note.solo))
        return;

    const float x =
        (float) ctx.viewport.getKeyWidth() + (float) (note.start - ctx.viewport.getScrollBeat()) * layout.pixelsPerBeat;
    const float w = layout.pixelsPerBeat * (float) note.length;
    const double base = note.exactPitch();
    // pitchToY gives the top edge of the row, so half a row is added; every dot is placed relative
    // to this centre line.
    const float cy0 = ctx.viewport.pitchToY (base) + layout.rowHeight / 2.0f;
    // A picture of the dots holds all of them, wherever the view is
    const float canvasLeft = pictures.isPaintingPicture() ? -1.0e7f : (float) layout.canvasX;
    const float canvasRight = pictures.isPaintingPicture() ? 1.0e7f : (float) (layout.canvasX + layout.canvasWidth);

    // The finite tests come first because comparisons with NaN are false, and a NaN position would
    // otherwise pass as visible.
    if (! std::isfinite (x) || ! std::isfinite (w) || x + w < canvasLeft || x > canvasRight)
        return;

    const bool sel = ctx.selection.isNoteSelected (note.id);
    const bool pointTool = ctx.tools.currentTool == RollTool::point;
    const bool showPoints = painter.getPaintSettings().showPitchPoints;
    const float pointSize = canvas.noteLayerPointSize();

    // The note's point colour; expression colouring is read per point
    bool useGradient = false;
    juce::Colour c0;

    // The first match wins: the note's own point colour, then expression colouring, then the
    // middle of its custom colours, then the middle of the theme's. Only the expression case
    // leaves c0 unset, and useGradient keeps it from being read.
    if (note.pointColourOn)
    {
        c0 = juce::Colour (note.pointColour);
    }
    else if (note.exprColourSource != toInt (NoteExprSource::none))
    {
        useGradient = true;
    }
    else if (note.customColours)
    {
        c0 = juce::Colour (note.colourTop).interpolatedWith (juce::Colour (note.colourBottom), 0.5f);
    }
    else
    {
        c0 = juce::Colour (getThemeNoteTopColour())
                 .interpolatedWith (juce::Colour (getThemeManager().getCurrentTheme().note), 0.5f);
    }

    const int n = (int) note.pitchPoints.size();
    // Thins very dense curves to at most about 800 dots by rounding n / 800 up: 800 points give a
    // step of 1, 801 give 2, and 2000 give 3, so every third point is drawn.
    const int k = n <= 800 ? 1 : (n + 799) / 800;
    const float labelFade = layout.labelFade;

    for (int j = 0; j < n; ++j)
    {
        // Selected points are exempt from the thinning, so a selection stays fully visible on a
        // dense curve.
        if (k >= 2 && j % k != 0 && ! ctx.selection.isPointSelected (note.id, j))
            continue;

        const auto& point = note.pitchPoints[(size_t) j];
        const float px = x + w * (float) point.t;

        // Written as a negated range so that a NaN position is skipped too. The 12 px margin keeps
        // dots whose centre lies just outside but whose edge reaches in.
        if (! (px >= canvasLeft - 12.0f && px <= canvasRight + 12.0f))
            continue;

        // An auto point takes its height from the evaluated curve, not from its stored value, so
        // the dot sits on the line.
        const double v = point.isAuto() ? note.pitchOffsetAtT (point.t) : point.value;
        const float py = cy0 + ctx.viewport.pitchSpanToHeight (base, v);

        const bool pointSel = ctx.selection.isPointSelected (note.id, j);
        const bool hovered = hover.isPointHovered (note.id, j);
        // Counts as dragged when it is the grabbed point of the primary note, or another point
        // that the same drag carries along.
        const bool dragged = gesture.isPointDragRunning()
                             && ((note.id == ctx.selection.getPrimaryId() && j == gesture.pointDragIndex())
                                 || gesture.pointDragMovesPoint (note.id, j));

        // D is the diameter and U the radius; the two must change together. A size of 8 at scale 1
        // gives D 8 and U 4, and hovering makes them 9.5 and 4.75, still centred on the point.
        float D = showPoints ? layout.labelScale * pointSize : 0.0f;
        float U = D / 2.0f;

        if (hovered)
        {
            U += 0.75f;
            D = 2.0f * U;
        }

        float a = 1.0f;

        // Outside the point tool, an unselected note shows its points at 60%, and those not
        // selected themselves also follow the label fade. At a fade of 0.03 the result is 0.018
        // and the point is dropped here, before hover or drag could raise its opacity.
        if (! sel && ! pointTool)
        {
            a = 0.6f;

            if (! pointSel)
            {
                a = 0.6f * labelFade;

                if (a <= 0.02f)
                    continue;
            }
        }

        if (point.isAuto())
            a *= 0.5f;

        juce::Colour c = useGradient ? painter.getNoteColourAt (note, (float) point.t) : c0;

        // Selection outranks hover, and both replace the note's colour before the darker rim
        // colour is derived from it.
        if (pointSel)
            c = juce::Colour (0xfffbbf24);
        else if (hovered)
            c = c.interpolatedWith (juce::Colours::white, 0.38f);

        const auto dark = scaledChannels (c, 2.0f / 3.0f);

        bool emphasised = false;

        // With the point tool, points of a selected note and selected points are drawn solid and
        // the rest as faint rings. With other tools only hovered, dragged or selected points are
        // solid; the others get a ring if their note is selected or hovered and are skipped if
        // not.
        if (pointTool)
        {
            emphasised = sel || pointSel;

            // The point tool bypasses the 60% step above, so what this undoes is the halving for
            // auto points.
            if (pointSel && ! sel)
                a = 1.0f;
        }
        else if (hovered || dragged || pointSel)
        {
            emphasised = true;

            if (! sel)
                a = 1.0f;
        }
        else if (! (sel || note.id == gesture.hoveredNoteId()))
        {
            continue;
        }

        // Hidden points have a diameter of 0 and end here, except a hovered one, which the hover
        // growth has brought to 1.5 px.
        if (D <= 0.5f)
            continue;

        const juce::Rectangle<float> box (px - U, py - U, D, D);

        // Auto points stay hollow even when emphasised, with a strong rim and a faint fill, which
        // tells them apart from points with a value of their own.
        if (emphasised && point.isAuto())
        {
            g.setColour (atAlpha (dark, a));
            ring (g, box, 1.8f);
            g.setColour (atAlpha (c, 0.15f * a));
            g.fillEllipse (box);
        }
        else if (emphasised)
        {
            g.setColour (juce::Colours::black.withAlpha (0.35f * a));
            g.fillEllipse (box.translated (1.0f, 1.5f));
            g.setColour (atAlpha (c, a));
            g.fillEllipse (box);
            g.setColour (atAlpha (dark, a));
            ring (g, box, 1.2f);

            // The highlight is a white disc set up and to the left, then mostly covered by a
            // body-coloured disc of the same size, which leaves a light crescent. At D 8 the discs
            // have a radius of 2.2, the white one is offset by -0.88 and the cover by +0.22.
            // Smaller dots have no room for it.
            if (D >= 8.0f)
            {
                const float u = 0.55f * U;
                const float o = 0.22f * U;
                const juce::Rectangle<float> gloss (px - u - o, py - u - o, 2.0f * u, 2.0f * u);
                g.setColour (juce::Colours::white.withAlpha (0.45f * a));
                g.fillEllipse (gloss);
                g.setColour (atAlpha (c, a));
                g.fillEllipse (gloss.translated (u / 2.0f, u / 2.0f));
            }

            g.setColour (atAlpha (dark, 0.7f * a));
            ring (g, box, 1.0f);
        }
        else
        {
            // Only the point tool gets here with a hovered point, since the other tools treat
            // hover as emphasis.
            if (hovered)
                a = 1.0f;

            const float f = point.isAuto() ? 0.45f : 0.75f;
            g.setColour (juce::Colours::black.withAlpha (0.35f * f * a));
            ring (g, box.translated (0.8f, 0.8f), 1.6f);
            g.setColour (atAlpha (c, 0.55f * f * a));
            ring (g, box, 1.6f);
        }
    }
}

//==============================================================================
double RollNoteLayer::sharedBendOffsetAt (const std::vector<NoteData>& noteList, double beat)
{
    // Picks the one note whose bend stands for all notes sounding at this beat. A bent note beats
    // an unbent one, then the later start wins, then the higher id, so the result does not depend
    // on the order of the list. With no note at the beat the offset is 0.
    const NoteData* winner = nullptr;

    for (const auto& n : noteList)
    {
        // Both ends are inclusive: where one note ends on the beat another starts, both compete.
        if (n.ghosted || ! (n.start <= beat && beat <= n.start + n.length))
            continue;

        if (winner == nullptr)
        {
            winner = &n;
            continue;
        }

        const bool bent = ! n.pitchPoints.empty();
        const bool winnerBent = ! winner->pitchPoints.empty();

        if (bent != winnerBent)
        {
            if (bent)
                winner = &n;

            continue;
        }

        // Of two bent notes starting at beats 0 and 2, the second wins at beat 3; with equal
        // starts, id 7 beats id 4.
        if (n.start > winner->start || (n.start == winner->start && n.id > winner->id))
            winner = &n;
    }

    return winner != nullptr ? winner->pitchOffsetAt (beat) : 0.0;
}

void RollNoteLayer::drawPitchWheelConflicts (juce::Graphics& g, const NoteData& note,
                                             const std::vector<NoteData>& noteList)
{
    const float x = ctx.viewport.beatToX (note.start);
    const float ppb = ctx.viewport.getPixelsPerBeat();
    const float w = (float) note.length * ppb;
    const float left = (float) ctx.viewport.getKeyWidth();
    const float right = left + (float) (canvas.noteLayerBounds().getWidth() - ctx.viewport.getKeyWidth());

    if (! std::isfinite (x) || ! std::isfinite (w) || x + w < left || x > right)
        return;

    // One step per 3 px, within limits: a 300 px note takes 100 steps, a 20 px note still takes
    // 12. The loops run to n inclusive, so both ends are sampled.
    const int n = std::clamp ((int) std::floor (w / 3.0f), 12, 4000);
    auto beatAt = [&] (int i) { return note.start + note.length * (double) i / (double) n; };

    // The bend the note would have alone. The beat is measured from the curve's origin, which need
    // not be the note's start, and a note of almost no length returns 0 to avoid the division.
    auto ownAt = [&] (double beat)
    {
        if (note.length < 0.0001)
            return 0.0;

        return note.pitchOffsetAtT ((beat - note.curveOrigin()) / note.length);
    };

    // Looks for a difference above 0.05 of a pitch step before building any path, and stops at the
    // first one. Each sample walks the whole note list, so notes without a conflict should leave
    // here.
    bool differs = false;

    for (int i = 0; i <= n && ! differs; ++i)
    {
        const double b = beatAt (i);
        differs = std::abs (sharedBendOffsetAt (noteList, b) - ownAt (b)) > 0.05;
    }

    if (! differs)
        return;

    const float rowH = ctx.viewport.getRowHeight();
    const float m = rowH / 2.0f;
    const double base = note.exactPitch();
    const float y0 = ctx.viewport.pitchToY (base);

    // Four separate slots, because all four paths are filled in the same loop.
    auto& centre = scratchPath (0);
    auto& upper = scratchPath (1);
    auto& lower = scratchPath (2);
    auto& band = scratchPath (3);
    thread_local std::vector<juce::Point<float>> pts;
    pts.clear();

    for (int i = 0; i <= n; ++i)
    {
        const double b = beatAt (i);
        const double heard = sharedBendOffsetAt (noteList, b);
        // Folded rows are not evenly spaced, so the distance has to come from the pitch map.
        // Otherwise a bend of +2 with 20 px rows is simply -40 px, which is upwards.
        const float d =
            ctx.viewport.hasFoldedRows() ? ctx.viewport.pitchToY (base + heard) - y0 : (float) -heard * rowH;
        pts.push_back ({ ctx.viewport.beatToX (b), y0 + m + d });
    }

    for (size_t i = 0; i < pts.size(); ++i)
    {
        const auto p = pts[i];

        if (i == 0)
        {
            centre.startNewSubPath (p);
            upper.startNewSubPath (p.x, p.y - m);
            lower.startNewSubPath (p.x, p.y + m);
            band.startNewSubPath (p.x, p.y - m);
        }
        else
        {
            centre.lineTo (p);
            upper.lineTo (p.x, p.y - m);
            lower.lineTo (p.x, p.y + m);
            band.lineTo (p.x, p.y - m);
        }
    }

    // Runs back along the lower edge so that the band closes into one outline. The test reads i
    // before lowering it, so the unsigned index ends at 0 without wrapping.
    for (size_t i = pts.size(); i-- > 0;)
        band.lineTo (pts[i].x, pts[i].y + m);

    band.closeSubPath();

    const auto k = juce::Colour (note.customColours ? note.colourTop : getThemeManager().getAccentColour());
    g.setColour (k.withAlpha ((juce::uint8) 0x1f));
    g.fillPath (band);

    const float dashes[] = { 4.0f, 3.0f };
    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    juce::Path dashed;

    // The call replaces the contents of dashed with the outlines of the dashes. That is why the
    // result is filled rather than stroked, and why each line must be painted before the next one
    // is built.
    stroke.createDashedStroke (dashed, centre, dashes, 2);
    g.setColour (k.withAlpha ((juce::uint8) 0x59));
    g.fillPath (dashed);

    g.setColour (k.withAlpha ((juce::uint8) 0x33));
    stroke.createDashedStroke (dashed, upper, dashes, 2);
    g.fillPath (dashed);
    stroke.createDashedStroke (dashed, lower, dashes, 2);
    g.fillPath (dashed);
}

//==============================================================================
void RollNoteLayer::drawHoldRing (juce::Graphics& g, int layer)
{
    // The hold record of the pointer code: kinds 1, 3 and 5 hold a handle, 2, 4 and 6 a point
    const int holdKind = toInt (gesture.armedHold().kind);
    // For kinds 5 and 6 this is the id of a controller lane, not of a note.
    const int holdNoteId = gesture.armedHold().target;
    const int holdPointIndex = gesture.armedHold().index;
    const bool holdUsesInHandle = gesture.armedHold().side == RollGestureRecords::HandleSide::in;
    const bool holdFired = false; // the hold clears its record as it fires
    const int holdLaneKind = toInt (gesture.laneKind());

    if (holdKind == 0)
        return;

    // Kinds 1 and 2 belong to layer 0, 3 and 4 to layer 1, 5 and 6 to layer 2; a call for another
    // layer than the hold's draws nothing.
    const int kindLayer = (holdKind == 3 || holdKind == 4) ? 1 : (holdKind == 5 || holdKind == 6) ? 2 : 0;

    if (kindLayer != layer)
        return;

    const auto elapsed = (juce::uint32) (canvas.noteLayerHoldNow() - gesture.armedHold().timeMs);

    if (! holdFired && elapsed < 120u)
        return;

    // The ring appears after 120 ms, so a quick click shows none, and closes at 400 ms; at 260 ms
    // it is half full.
    const float e = holdFired ? 1.0f : juce::jlimit (0.0f, 1.0f, ((float) elapsed - 120.0f) / 280.0f);
    const bool handleHold = holdKind == 1 || holdKind == 3 || holdKind == 5;
    const float ppb = ctx.viewport.getPixelsPerBeat();
    const float rowH = ctx.viewport.getRowHeight();
    float cx = 0.0f, cy = 0.0f, r = 0.0f;

    // Handle positions are offsets from their point, not positions of their own.
    auto handleOf = [holdUsesInHandle] (const CurvePoint& p)
    { return holdUsesInHandle ? std::make_pair (p.inX(), p.inY()) : std::make_pair (p.outX(), p.outY()); };

    if (layer == 0)
    {
        const auto it = std::find_if (ctx.document.notes.begin(), ctx.document.notes.end(),
                                      [holdNoteId] (const NoteData& n) { return n.id == holdNoteId; });

        // The hold keeps only an id and an index, so both are checked again on each paint in case
        // the note or point has gone.
        if (it == ctx.document.notes.end() || holdPointIndex < 0 || holdPointIndex >= (int) it->pitchPoints.size())
            return;

        const auto& p = it->pitchPoints[(size_t) holdPointIndex];
        const float x = ctx.viewport.beatToX (it->start);
        const float w = (float) it->length * ppb;
        const double base = it->exactPitch();
        const float yc = ctx.viewport.pitchToY (base) + rowH / 2.0f;

        if (handleHold)
        {
            const auto [hx, hy] = handleOf (p);
            // The horizontal offset is a fraction of the note's length, the vertical one a number
            // of rows, subtracted because y grows downwards.
            cx = x + w * (float) p.t + w * (float) hx;
            cy = yc + ctx.viewport.pitchSpanToHeight (base, p.value) - (float) hy * rowH;
            r = std::max (3.5f, 4.8f * painter.getNoteLabelScale());
        }
        else
        {
            const double v = p.isAuto() ? it->pitchOffsetAtT (p.t) : p.value;
            cx = x + w * (float) p.t;
            cy = yc + ctx.viewport.pitchSpanToHeight (base, v);
            r = canvas.noteLayerPointSize() * 0.5f;
        }
    }
    else
    {
        const auto R = canvas.noteLayerExpressionPanelBounds();
        const CurvePoint* point = nullptr;
        float px = 0.0f;

        if (layer == 1)
        {
            const auto it = std::find_if (ctx.document.notes.begin(), ctx.document.notes.end(),
                                          [holdNoteId] (const NoteData& n) { return n.id == holdNoteId; });

            if (it == ctx.document.notes.end())
                return;

            // The held lane decides which curve the index refers to: 1 is pressure, 2 is slide,
            // anything else pan.
            const auto& curve = holdLaneKind == 1   ? it->pressurePoints
                                : holdLaneKind == 2 ? it->slidePoints
                                                    : it->panPoints;

            if (holdPointIndex < 0 || holdPointIndex >= (int) curve.size())
                return;

            point = &curve[(size_t) holdPointIndex];
            const float w = (float) it->length * ppb;
            px = ctx.viewport.beatToX (it->start) + w * (float) point->t;

            if (handleHold)
                px += w * (float) handleOf (*point).first;
        }
        else
        {
            const auto it = std::find_if (ctx.document.ccLanes.begin(), ctx.document.ccLanes.end(),
                                          [holdNoteId] (const CCAutomationLane& l) { return l.id == holdNoteId; });

            if (it == ctx.document.ccLanes.end() || holdPointIndex < 0 || holdPointIndex >= (int) it->points.size())
                return;

            point = &it->points[(size_t) holdPointIndex];
            // Lane points carry an absolute beat and their handles an offset in beats, whereas a
            // note's curve points use fractions of the note's length.
            px = ctx.viewport.beatToX (point->t);

            if (handleHold)
                px += ppb * (float) handleOf (*point).first;
        }

        cx = px;
        // The panel spans values from -0.1 to 1.0, leaving a strip below zero: 1.0 lies on the top
        // edge, 0.45 in the middle, and 0 about 9% above the bottom.
        cy = R.getY() + R.getHeight() - juce::jlimit (0.0f, 1.0f, (float) (point->value + 0.1) / 1.1f) * R.getHeight();

        // Uses the same 1.1 span as the point, but is added after the clamp, so a handle may lie
        // outside the panel.
        if (handleHold)
            cy -= R.getHeight() * (float) handleOf (*point).second / 1.1f;

        r = handleHold ? 3.8f : 3.0f;
    }

    if (! std::isfinite (cx) || ! std::isfinite (cy))
        return;

    const float radius = 6.0f + r;
    juce::Path arc;
    // Angles run clockwise from the top, so e = 0.25 ends at three o'clock.
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, 0.0f, e * juce::MathConstants<float>::twoPi, true);
    g.setColour (juce::Colour (0xfff97316).withAlpha (holdFired ? 0.95f : 0.75f));
    g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

} // namespace velmora::ui
