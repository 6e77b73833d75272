/*
 * Places each pitch LFO's rail, depth band and depth handle on screen and tests the pointer
 * against them. The results build on each other: the side chosen from the wave's shape gives the
 * peak, the peak gives the rail, the rail and the depth envelope give the band's outer edge, and
 * that edge carries the handle. The side is remembered in the LFO editing part, and a painted rail
 * height is read back from it so that hits follow the drawing. The pointer tests for LFOs return a
 * note id with an LFO index, or a pair of -1.
 */
#include "ui/roll/view/RollHitTest.h"

#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float lfoMinPixelsPerBeat = 8.0f;
constexpr float railGap = 18.0f;
constexpr float handleReach = 7.0f;
constexpr size_t railCacheLimit = 4096;
constexpr int bandSamples = 48;

bool validLfo (const NoteData& note, int lfo) noexcept { return lfo >= 0 && lfo < (int) note.lfos.size(); }

/** y of the band's outer edge at a fraction f of the LFO's span, before it is kept off the rail. */
float rawBandEdge (const RollViewport& view, const NoteData& note, const NoteLfo& l, double sign, double f)
{
    const double envelope = std::clamp (evalLaneCurve (l.depthEnv, f), 0.0, 1.0);
    // f runs over the LFO's span but the pitch curve takes t over the whole note: with t0 0.2 and
    // t1 0.6, f 0.5 reads the curve at 0.4.
    const double curve = evalPitchCurve (note.pitchPoints, l.t0 + (l.t1 - l.t0) * f);
    return noteRowCentreY (view, note) + pitchOffsetHeight (view, note, sign * l.depth * envelope + curve);
}

/** How far the band moves so that it never crosses its rail (extreme over 49 samples). */
float bandShift (const RollViewport& view, const NoteData& note, const NoteLfo& l, bool below, float railY)
{
    const double sign = below ? -1.0 : 1.0;
    float extreme = rawBandEdge (view, note, l, sign, 0.0);

    for (int i = 1; i <= bandSamples; ++i)
    {
        const float e = rawBandEdge (view, note, l, sign, (double) i / bandSamples);
        extreme = below ? std::max (extreme, e) : std::min (extreme, e);
    }

    // The shift only goes outwards, away from the wave: with the rail below at y 120, an extreme
    // of 100 moves the band 20 px down and one of 130 leaves it where it is.
    return below ? std::max (0.0f, railY - extreme) : std::min (0.0f, railY - extreme);
}
} // namespace

//==============================================================================
bool RollHitTest::isLfoRailBelow (const NoteData& note, int lfo) const
{
    if (! validLfo (note, lfo))
        return false;

    const auto& shape = note.lfos[(size_t) lfo].shape;

    if (shape.size() < 2)
        return false;

    double up = 0.0, down = 0.0;

    for (const auto& p : shape)
    {
        up = std::max (up, p.value);
        down = std::min (down, p.value);
    }

    // The points alone miss the bulge of a curved segment, and the 65 samples alone can miss a
    // narrow peak, so both feed the extremes.
    for (int i = 0; i <= 64; ++i)
    {
        const double v = evaluatePointCurve (shape, i / 64.0);
        up = std::max (up, v);
        down = std::min (down, v);
    }

    // Two thresholds, so that a wave near the balance does not flip its rail between frames
    const auto key = std::make_pair (note.id, lfo);
    auto& sides = lfoEdit.getRailSides();
    const auto previous = sides.find (key);
    const bool wasBelow = previous != sides.end() && previous->second;
    // With an upward reach of 0.4 the rail moves below once the downward reach exceeds 0.6, and
    // returns above only when that drops to 0.46 or less. The tiny floor keeps the rail above for
    // a shape without a real downward part.
    const bool below = -down > 0.000001 && -down > (wasBelow ? 1.15 : 1.5) * up;

    // Dropping all entries bounds the map. wasBelow is already copied, since clearing invalidates
    // the iterator. The other LFOs then start again from the stricter 1.5 threshold.
    if (sides.size() > railCacheLimit)
        sides.clear();

    sides[key] = below;
    return below;
}

// Takes the outermost rendered point on the rail's side, the first one on a tie, and puts y 18 px
// beyond it. The outputs are written only on success.
bool RollHitTest::lfoRailPeak (const RollViewport& view, const NoteData& note, int lfo, float& x, float& y,
                               double& t) const
{
    if (! validLfo (note, lfo))
        return false;

    const auto& l = note.lfos[(size_t) lfo];

    if (l.renderedPoints.empty())
        return false;

    const bool below = isLfoRailBelow (note, lfo);
    const float centre = noteRowCentreY (view, note);
    const CurvePoint* peak = nullptr;
    float peakY = 0.0f;

    for (const auto& p : l.renderedPoints)
    {
        const float py = centre + pitchOffsetHeight (view, note, p.value);

        if (peak == nullptr || (below ? py > peakY : py < peakY))
        {
            peak = &p;
            peakY = py;
        }
    }

    const float nx = noteScreenX (view, note), nw = noteScreenWidth (view, note);
    const float leftLimit = (float) view.getKeyWidth() + 16.0f;
    t = peak->t;
    y = below ? peakY + railGap : peakY - railGap;
    x = nx + (float) peak->t * nw;

    // A peak scrolled under the keys is pinned beside them while the LFO still reaches far enough
    // into view: with keys 60 px wide, a peak at 40 and an end at 200 give 76. Only x moves; t
    // stays the peak's own.
    if (x < leftLimit && nx + (float) l.t1 * nw > (float) view.getKeyWidth() + 24.0f)
        x = leftLimit;

    return true;
}

bool RollHitTest::lfoRail (const RollViewport& view, const NoteData& note, int lfo, float& x0, float& x1,
                           float& y) const
{
    float peakX = 0.0f, peakY = 0.0f;
    double peakT = 0.0;

    if (! lfoRailPeak (view, note, lfo, peakX, peakY, peakT))
        return false;

    const auto& l = note.lfos[(size_t) lfo];
    const float nx = noteScreenX (view, note), nw = noteScreenWidth (view, note);
    x0 = nx + (float) l.t0 * nw;
    x1 = nx + (float) l.t1 * nw;

    // Asking again after lfoRailPeak gives the same side, because a stored answer only makes that
    // answer easier to keep.
    const bool below = isLfoRailBelow (note, lfo);
    const auto& cache = lfoEdit.getRailYs (below);

    // The painted height wins, so the pointer meets the rail where it was drawn; the computed one
    // serves an LFO without an entry.
    if (const auto painted = cache.find ({ note.id, lfo }); painted != cache.end())
    {
        y = painted->second;
        return true;
    }

    const float width = note.lineWidth >= 0.0f ? note.lineWidth : notePainter.defaultNoteLineWidth;
    // Half the line's thickness, which is a fraction of the row height: rows of 20 px and a width
    // of 0.2 add 2 px. A negative lineWidth stands for the painter's default.
    const float s = view.getRowHeight() * width / 2.0f;
    y = below ? peakY + s : peakY - s;
    return true;
}

// Returns 0 without a rail, which could also be a real height, so callers check lfoRail first.
// Beyond the span's ends the edge keeps its end value.
float RollHitTest::lfoBandEdgeY (const RollViewport& view, const NoteData& note, int lfo, float x) const
{
    float x0 = 0.0f, x1 = 0.0f, railY = 0.0f;

    if (! lfoRail (view, note, lfo, x0, x1, railY))
        return 0.0f;

    const auto& l = note.lfos[(size_t) lfo];

    // Without a depth envelope the rail itself is the edge. The width check also keeps a zero span
    // out of the division below.
    if (l.depthEnv.empty() || x1 - x0 <= 0.001f)
        return railY;

    const bool below = isLfoRailBelow (note, lfo);
    const double f = std::clamp ((double) ((x - x0) / (x1 - x0)), 0.0, 1.0);
    return rawBandEdge (ctx.viewport, note, l, below ? -1.0 : 1.0, f) + bandShift (ctx.viewport, note, l, below, railY);
}

bool RollHitTest::lfoDepthHandle (const RollViewport& view, const NoteData& note, int lfo, float& x, float& top,
                                  float& bottom) const
{
    float x0 = 0.0f, x1 = 0.0f, railY = 0.0f;

    if (! lfoRail (view, note, lfo, x0, x1, railY))
        return false;

    const float left = (float) view.getKeyWidth() + 16.0f, right = (float) canvas.getWidth() - 16.0f;

    if (x1 < left || x0 > right)
        return false;

    // The handle sits at the LFO's middle, held 16 px inside the visible area. The inner max keeps
    // the limits in order when the canvas is narrower than the keys and margins, as jlimit needs.
    x = juce::jlimit (left, std::max (left, right), (x0 + x1) * 0.5f);
    const float e = lfoBandEdgeY (view, note, lfo, x);

    if (isLfoRailBelow (note, lfo))
    {
        top = e;
        bottom = e + 30.0f;
        return true;
    }

    top = e - 30.0f;
    bottom = e;

    // Keep the handle clear of the speed box drawn above it
    if (const auto speedBox = lfoEdit.getSpeedBox();
        speedBox.getWidth() > 0.0f && speedBox.getHeight() > 0.0f && top < speedBox.getBottom() + 4.0f)
    {
        // With the edge at 100 and the box ending at 80, top moves from 70 to 84 and bottom to
        // 110: the handle keeps at least 26 px of height and may then cross the edge.
        top = std::min (speedBox.getBottom() + 4.0f, e - 8.0f);
        bottom = std::max (top + 26.0f, e);
    }

    return true;
}

//==============================================================================
std::pair<int, int> RollHitTest::pitchLfoAt (float x, float y) const
{
    if (ctx.viewport.getPixelsPerBeat() < lfoMinPixelsPerBeat)
        return { -1, -1 };

    for (const int index : notesNear (x, 0.0f))
    {
        const auto& n = ctx.document.notes[(size_t) index];

        if (n.ghosted)
            continue;

        for (int i = 0; i < (int) n.lfos.size(); ++i)
        {
            float x0 = 0.0f, x1 = 0.0f, railY = 0.0f;

            if (! lfoRail (ctx.viewport, n, i, x0, x1, railY) || x < x0 || x > x1)
                continue;

            const float c = lfoBandEdgeY (ctx.viewport, n, i, x);
            const float nw = noteScreenWidth (ctx.viewport, n);
            const double t =
                nw > 0.0f ? std::clamp ((double) ((x - noteScreenX (ctx.viewport, n)) / nw), 0.0, 1.0) : 0.0;
            const float curveY = noteRowCentreY (ctx.viewport, n)
                                 + pitchOffsetHeight (ctx.viewport, n, evalPitchCurve (n.pitchPoints, t));
            // The band is mirrored about the plain curve: a curve at 100 and an edge at 70 put the
            // other side at 130, so y from 64 to 136 hits.
            const float g = 2.0f * curveY - c;

            if (y >= std::min (c, g) - 6.0f && y <= std::max (c, g) + 6.0f)
                return { n.id, i };
        }
    }

    return { -1, -1 };
}

std::pair<int, int> RollHitTest::activePitchLfoAt (float x, float y) const
{
    if (ctx.viewport.getPixelsPerBeat() < lfoMinPixelsPerBeat)
        return { -1, -1 };

    for (const int index : notesNear (x, 4.0f))
    {
        const auto& n = ctx.document.notes[(size_t) index];

        if (n.ghosted)
            continue;

        for (int i = 0; i < (int) n.lfos.size(); ++i)
        {
            const bool edited = lfoEdit.isEdited (n.id, i);
            float x0 = 0.0f, x1 = 0.0f, railY = 0.0f;

            if (! (edited || isLfoHighlighted (n, i)) || ! lfoRail (ctx.viewport, n, i, x0, x1, railY))
                continue;

            if (x >= x0 - 4.0f && x <= x1 + 4.0f && std::abs (y - lfoBandEdgeY (ctx.viewport, n, i, x)) <= handleReach)
                return { n.id, i };
        }
    }

    return { -1, -1 };
}

bool RollHitTest::isLfoHighlighted (const NoteData& note, int lfo) const
{
    if (! validLfo (note, lfo))
        return false;

    if (lfoEdit.isEdited (note.id, lfo)
        || (note.id == gesture.lfoSpanDragNoteId() && lfo == gesture.lfoSpanDragIndex()))
        return true;

    if (! ctx.selection.hasSegments())
        return false;

    const auto& l = note.lfos[(size_t) lfo];
    int first = -1, end = -1; // covered segment indices: first .. end - 1

    if (l.ai0 >= 0 && l.ai0 < l.ai1)
    {
        first = l.ai0;
        end = l.ai1;
    }
    else if (note.pitchPoints.size() >= 2)
    {
        for (int i = 0; i + 1 < (int) note.pitchPoints.size(); ++i)
        {
            // The small margin leaves out segments that merely touch the span: with points at 0,
            // 0.25, 0.5 and 1, an LFO from 0.25 to 0.5 covers segment 1 alone.
            if (note.pitchPoints[(size_t) i + 1].t > l.t0 + 1e-9 && note.pitchPoints[(size_t) i].t < l.t1 - 1e-9)
            {
                if (first < 0)
                    first = i;
                end = i + 1;
            }
        }
    }

    for (int i = std::max (0, first); i < end; ++i)
        if (ctx.selection.containsSegment (note.id, i))
            return true;

    return false;
}

std::pair<int, int> RollHitTest::lfoDepthHandleAt (float x, float y) const
{
    if (ctx.viewport.getPixelsPerBeat() < lfoMinPixelsPerBeat)
        return { -1, -1 };

    auto handleHit = [&] (const NoteData& n, int i)
    {
        float hx = 0.0f, top = 0.0f, bottom = 0.0f;
        return lfoDepthHandle (ctx.viewport, n, i, hx, top, bottom) && std::abs (x - hx) <= handleReach
               && y >= top - 5.0f && y <= bottom + 5.0f;
    };

    // The open LFO goes first, even on a note that is not selected, and its rate box counts as
    // part of its handle.
    if (lfoEdit.isOpen())
    {
        if (const auto rateBox = lfoEdit.getRateBox();
            rateBox.getWidth() > 0.0f && rateBox.getHeight() > 0.0f && rateBox.expanded (3.0f).contains (x, y))
            return { lfoEdit.getNoteId(), lfoEdit.getIndex() };

        if (const auto* edited = ctx.document.findWorkingNote (lfoEdit.getNoteId());
            edited != nullptr && handleHit (*edited, lfoEdit.getIndex()))
            return { lfoEdit.getNoteId(), lfoEdit.getIndex() };
    }

    if (ctx.selection.isNothingSelected())
        return { -1, -1 };

    for (const auto& n : ctx.document.notes)
    {
        if (n.id == lfoEdit.getNoteId() || n.ghosted || ! ctx.selection.isNoteSelected (n.id))
            continue;

        for (int i = 0; i < (int) n.lfos.size(); ++i)
            if (handleHit (n, i))
                return { n.id, i };
    }

    return { -1, -1 };
}

bool RollHitTest::isOverActiveLfoZone (float x, float y) const
{
    const auto* note = lfoEdit.isOpen() ? ctx.document.findWorkingNote (lfoEdit.getNoteId()) : nullptr;

    if (note == nullptr || ! validLfo (*note, lfoEdit.getIndex()) || noteScreenWidth (ctx.viewport, *note) < 1.0f)
        return false;

    const auto& l = note->lfos[(size_t) lfoEdit.getIndex()];
    const float nx = noteScreenX (ctx.viewport, *note), nw = noteScreenWidth (ctx.viewport, *note);
    const float centre = noteRowCentreY (ctx.viewport, *note);
    float highest = std::numeric_limits<float>::max(), lowest = std::numeric_limits<float>::lowest();

    // The zone ignores the depth envelope and takes the full depth on both sides of the curve, so
    // it does not shrink where the envelope narrows the wave.
    for (int i = 0; i <= 16; ++i)
    {
        const double v = evalPitchCurve (note->pitchPoints, l.t0 + (l.t1 - l.t0) * i / 16.0);
        const float a = centre + pitchOffsetHeight (ctx.viewport, *note, v + l.depth);
        const float b = centre + pitchOffsetHeight (ctx.viewport, *note, v - l.depth);
        highest = std::min ({ highest, a, b });
        lowest = std::max ({ lowest, a, b });
    }

    const float x0 = nx + (float) l.t0 * nw, x1 = nx + (float) l.t1 * nw;
    return x >= x0 - 10.0f && x <= x1 + 10.0f && y >= highest - 22.0f && y <= lowest + 22.0f;
}

} // namespace velmora::ui
