/*
 * Ties LFO spans and the chop range to curve points, and brings a note's fields back to finite,
 * in-range values. An anchor is an index into a point list, stored beside the time of that point.
 * Reanchoring goes from stored times to indexes, for when the list has gained or lost points;
 * refitting goes from indexes to times, for when points have moved. Run in the wrong order, one
 * would overwrite what the other needs as its key. Anchor -1 means none, and a pair counts as
 * usable when both indexes are in the list and ascending.
 */
#include "model/notes/types/NoteData.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
constexpr double anchorTolerance = 0.001;

/** The index of the point nearest to t within the anchor tolerance, or -1. */
int findAnchor (const CurvePointList& pts, double t) noexcept
{
    int best = -1;
    double bestDistance = anchorTolerance;

    for (size_t i = 0; i < pts.size(); ++i)
    {
        const double d = std::abs (pts[i].t - t);

        // The first test admits a point at exactly the tolerance, while the strict second one
        // keeps the lowest index among equally near points. A NaN distance fails the comparison
        // and is passed over.
        if (d <= bestDistance && (best < 0 || d < bestDistance))
        {
            best = (int) i;
            bestDistance = d;
        }
    }

    return best;
}

/** Re-finds a pair of anchors by t; both become -1 unless 0 <= a0 < a1. */
void reanchorPair (const CurvePointList& pts, double t0, double t1, int& a0, int& a1) noexcept
{
    // A span with no anchors stays free, even if a point happens to lie near one of its ends.
    if (a0 < 0 && a1 < 0)
        return;

    a0 = findAnchor (pts, t0);
    a1 = findAnchor (pts, t1);

    // A missing end is caught by the second test: a0 = 2 with a1 = -1 gives 2 >= -1, so both are
    // cleared. Two ends that land on the same point are cleared as well.
    if (a0 < 0 || a0 >= a1)
        a0 = a1 = -1;
}

// Guards each use of an anchor as an index, since a stored pair may be -1 or lie past the end of a
// shortened list.
inline bool validPair (int a0, int a1, size_t count) noexcept { return 0 <= a0 && a0 < a1 && a1 < (int) count; }

/** Re-times the points of a curve in note time. */
void remapPoints (CurvePointList& pts, double offset, double scale)
{
    for (auto& p : pts)
    {
        // With offset 0.25 and scale 2, a point at 0.5 stays at 0.5, one at 0.75 moves to 1.0, and
        // one at 0.1 comes out at -0.3 and is held at 0. The handles take the scale without the
        // offset because they are treated as distances.
        p.t = clamp01 ((p.t - offset) * scale);
        p.setInX (p.inX() * scale);
        p.setOutX (p.outX() * scale);
    }
}

/** Finite or the fallback. */
inline bool fixNumber (double& v, double fallback) noexcept
{
    if (std::isfinite (v))
        return false;

    v = fallback;
    return true;
}

inline bool fixNumber (float& v, float fallback) noexcept
{
    if (std::isfinite (v))
        return false;

    v = fallback;
    return true;
}

template <typename T>
bool clampField (T& v, T lo, T hi) noexcept
{
    // A NaN fails both comparisons and would be stored again as NaN, so fixNumber has to run
    // before this on a floating-point field.
    const T c = v < lo ? lo : (v > hi ? hi : v);

    if (c == v)
        return false;

    v = c;
    return true;
}

/** Finite points; lane values within 0..1 when clampValues is set. */
bool sanitisePoints (CurvePointList& pts, bool clampValues)
{
    bool changed = sanitiseCurve (pts);

    for (auto& p : pts)
    {
        // Times get a wide limit rather than 0..1, so a point lying outside the note is not pulled
        // onto its edge.
        changed |= clampField (p.t, -1.0e9, 1.0e9);

        if (clampValues)
            changed |= clampField (p.value, 0.0, 1.0);
    }

    return changed;
}

/** Each field is fixed and checked in its own statement: every check runs, and a field's non-finite value is
    replaced before its range is checked (the operands of a bitwise or run in no fixed order). */
template <typename Lfo>
bool sanitiseLfoNumbers (Lfo& lfo)
{
    // These fallbacks equal the NoteLfo member defaults, so a broken number returns to what a new
    // LFO would hold.
    bool changed = fixNumber (lfo.t0, 0.0);
    changed |= fixNumber (lfo.t1, 1.0);
    changed |= fixNumber (lfo.cycles, 2.0);
    changed |= fixNumber (lfo.depth, 2.0);

    changed |= fixNumber (lfo.edges.endFade.length, 0.0);
    changed |= fixNumber (lfo.edges.endFade.position, 0.0);
    changed |= fixNumber (lfo.edges.endFade.value, 0.0);
    changed |= fixNumber (lfo.edges.startFade.length, 0.0);
    changed |= fixNumber (lfo.edges.startFade.position, 0.0);
    changed |= fixNumber (lfo.edges.startFade.value, 0.0);

    changed |= sanitisePoints (lfo.shape, false);
    changed |= sanitisePoints (lfo.depthEnv, false);
    changed |= sanitisePoints (lfo.speedEnv, false);
    changed |= sanitisePoints (lfo.renderedPoints, false);
    return changed;
}

// Compares the stored representation, so an unchanged NaN counts as equal, where == would report a
// change each time. In turn, 0.0 and -0.0 count as different.
bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof (double)) == 0; }

bool sanitiseStops (CompactVector<ColourStop>& stops)
{
    bool changed = false;

    for (auto& s : stops)
    {
        changed |= fixNumber (s.position, 0.0f);
        changed |= clampField (s.position, 0.0f, 1.0f);
    }

    return changed;
}
} // namespace

//==============================================================================
void NoteData::reanchorPitchLfos()
{
    for (auto& lfo : lfos)
        reanchorPair (pitchPoints, lfo.t0, lfo.t1, lfo.ai0, lfo.ai1);

    // Checked first because access through the arrow can give the note a chop of its own.
    if (hasChop)
        reanchorPair (pitchPoints, chop->rangeStart, chop->rangeEnd, chop->ra0, chop->ra1);
}

// Curve 0 is the pitch curve, and a higher number is a lane shifted by one, so curve 1 means lane
// 0. Numbers beyond the point lanes are ignored.
void NoteData::reanchorLfos (int curve)
{
    if (curve == 0)
    {
        reanchorPitchLfos();
        return;
    }

    const int lane = curve - 1;

    if (lane < toIndex (ExprLane::pressure) || lane > toIndex (ExprLane::pan))
        return;

    const auto& pts = lanePoints (lane);

    // LFOs of other lanes are left alone, as their indexes refer to a different point list.
    for (auto& lfo : exprLfos)
        if (lfo.type == lane)
            reanchorPair (pts, lfo.t0, lfo.t1, lfo.ai0, lfo.ai1);
}

// Lets spans follow points that were moved without changing their indexes. An LFO or chop without
// a usable pair keeps its times as they are.
void NoteData::refitPitchLfos()
{
    for (auto& lfo : lfos)
        if (validPair (lfo.ai0, lfo.ai1, pitchPoints.size()))
            lfo = anchorLfoKeepingWave (pitchPoints, lfo);

    if (hasChop && validPair (chop->ra0, chop->ra1, pitchPoints.size()))
    {
        // The chop range is two plain times here, so copying them from the points is enough,
        // whereas an LFO goes through a function that returns a whole new record.
        chop->rangeStart = pitchPoints[(size_t) chop->ra0].t;
        chop->rangeEnd = pitchPoints[(size_t) chop->ra1].t;
    }
}

void NoteData::refitExprLfos()
{
    for (auto& lfo : exprLfos)
    {
        // Filters the type before lanePoints is asked for a list.
        if (lfo.type < toIndex (ExprLane::pressure) || lfo.type > toIndex (ExprLane::pan))
            continue;

        const auto& pts = lanePoints (lfo.type);

        if (validPair (lfo.ai0, lfo.ai1, pts.size()))
            lfo = renderExprLfo (pts, lfo);
    }
}

// Takes a pitch point index as it was before the removal. Expression LFOs are not touched, since
// their anchors count lane points.
void NoteData::removePointAnchors (int index)
{
    // Without this, index -1 would match each unanchored LFO below and erase it.
    if (index < 0)
        return;

    // Erasing must come before the shift. When point 2 goes, an anchor at 3 becomes 2, and a later
    // comparison with 2 would delete an LFO that lost nothing.
    lfos.erase (std::remove_if (lfos.begin(), lfos.end(),
                                [index] (const NoteLfo& lfo) { return lfo.ai0 == index || lfo.ai1 == index; }),
                lfos.end());

    for (auto& lfo : lfos)
    {
        // For index 2, a pair (1, 4) becomes (1, 3), which names the same two points in the
        // shortened list.
        if (lfo.ai0 > index)
            --lfo.ai0;

        if (lfo.ai1 > index)
            --lfo.ai1;
    }

    // The chop survives the loss of an anchor, unlike an LFO. With index 2, a pair (2, 5) becomes
    // (-1, 4), which validPair rejects, so the range then stands on its stored times.
    auto shift = [index] (int& a)
    {
        if (a == index)
            a = -1;
        else if (a > index)
            --a;
    };

    // Worked on copies, so that a note whose chop keeps its anchors does not gain a chop of its own
    int ra0 = chop.get().ra0;
    int ra1 = chop.get().ra1;
    shift (ra0);
    shift (ra1);

    if (ra0 >= 0 && ra1 >= 0 && ra0 >= ra1)
        ra0 = ra1 = -1;

    if (ra0 != chop.get().ra0 || ra1 != chop.get().ra1)
    {
        chop->ra0 = ra0;
        chop->ra1 = ra1;
    }
}

// Gives the automatic points after the last manual one that point's value and puts them at the
// note's end, so the curve holds level. With a last manual point at 0.7 and value 62, a following
// automatic point becomes (1.0, 62). Automatic points before it keep their place.
void NoteData::refreshAutoTail()
{
    int lastManual = -1;

    for (int i = (int) pitchPoints.size() - 1; i >= 0; --i)
    {
        if (! pitchPoints[(size_t) i].isAuto())
        {
            lastManual = i;
            break;
        }
    }

    // With no manual point there is no value to carry on, and an empty list ends here too.
    if (lastManual < 0)
        return;

    const double value = pitchPoints[(size_t) lastManual].value;

    for (size_t i = (size_t) lastManual + 1; i < pitchPoints.size(); ++i)
    {
        pitchPoints[i].t = 1.0;
        pitchPoints[i].value = value;
    }
}

void NoteData::remapCurveTimes (double offset, double scale)
{
    if (! std::isfinite (offset) || ! std::isfinite (scale))
        return;

    // A remap that changes nothing stops here, so times outside 0..1 are not clamped by it.
    if (std::abs (scale - 1.0) <= 1e-12 && std::abs (offset) <= 1e-12)
        return;

    auto remapT = [offset, scale] (double t) { return clamp01 ((t - offset) * scale); };

    // The points move first, because the anchored ends below read their new times from them.
    remapPoints (pitchPoints, offset, scale);
    remapPoints (pressurePoints, offset, scale);
    remapPoints (slidePoints, offset, scale);
    remapPoints (panPoints, offset, scale);

    for (auto& lfo : lfos)
    {
        // An anchored end copies its point's time exactly, so a later search by time finds that
        // point again. A free end goes through the same formula as the points.
        const bool anchored = validPair (lfo.ai0, lfo.ai1, pitchPoints.size());
        lfo.t0 = anchored ? pitchPoints[(size_t) lfo.ai0].t : remapT (lfo.t0);
        lfo.t1 = anchored ? pitchPoints[(size_t) lfo.ai1].t : remapT (lfo.t1);
        // The rendered wave is moved in time along with its span and is not rendered anew here.
        remapPoints (lfo.renderedPoints, offset, scale);
    }

    for (auto& lfo : exprLfos)
    {
        if (lfo.type < toIndex (ExprLane::pressure) || lfo.type > toIndex (ExprLane::pan))
            continue;

        const auto& pts = lanePoints (lfo.type);
        const bool anchored = validPair (lfo.ai0, lfo.ai1, pts.size());
        lfo.t0 = anchored ? pts[(size_t) lfo.ai0].t : remapT (lfo.t0);
        lfo.t1 = anchored ? pts[(size_t) lfo.ai1].t : remapT (lfo.t1);
        remapPoints (lfo.renderedPoints, offset, scale);
    }

    const NoteChop& c = chop.get();
    const bool chopAnchored = validPair (c.ra0, c.ra1, pitchPoints.size());
    // Both ends are worked out through the read-only reference before edit() is called, and that
    // reference is not used afterwards.
    const double rangeStart = chopAnchored ? pitchPoints[(size_t) c.ra0].t : remapT (c.rangeStart);
    const double rangeEnd = chopAnchored ? pitchPoints[(size_t) c.ra1].t : remapT (c.rangeEnd);

    // Written only when they change, so that a note whose chop range stays does not gain a chop of its own
    if (! sameBits (rangeStart, c.rangeStart) || ! sameBits (rangeEnd, c.rangeEnd))
    {
        NoteChop& edited = chop.edit();
        edited.rangeStart = rangeStart;
        edited.rangeEnd = rangeEnd;
    }
}

//==============================================================================
bool NoteData::sanitise()
{
    bool changed = false;

    changed |= clampField (pitch, 0, 127);
    changed |= fixNumber (micro, 0.0);
    changed |= clampField (micro, -0.5, 0.5);
    changed |= fixNumber (start, 0.0);
    changed |= clampField (start, 0.0, 1.0e9);
    changed |= fixNumber (length, 1.0);
    // The lower limit also lifts zero and negative lengths to the minimum.
    changed |= clampField (length, minimumNoteLength, 1.0e9);
    changed |= clampField (velocity, 1, 127);
    changed |= clampField (releaseVelocity, 0, 127);
    changed |= clampField (channel, 0, 15);
    changed |= clampField (bendMode, toInt (BendMode::global), toInt (BendMode::manual));

    changed |= sanitisePoints (pitchPoints, false);
    // The three lanes hold values in 0..1, while pitch values are not limited to that range and
    // are left unclamped.
    changed |= sanitisePoints (pressurePoints, true);
    changed |= sanitisePoints (slidePoints, true);
    changed |= sanitisePoints (panPoints, true);

    for (auto& lfo : lfos)
    {
        changed |= sanitiseLfoNumbers (lfo);
        changed |= fixNumber (lfo.p0, 0.0);
        changed |= fixNumber (lfo.p1, 0.0);
        changed |= fixNumber (lfo.followOffset, 0.0);
        // The limits match LfoSpeedAnchor, from start = 0 to both = 2.
        changed |= clampField (lfo.speedAnchor, 0, 2);
    }

    for (auto& lfo : exprLfos)
    {
        changed |= sanitiseLfoNumbers (lfo);
        changed |= fixNumber (lfo.v0, 0.5);
        changed |= fixNumber (lfo.v1, 0.5);
        changed |= clampField (lfo.v0, 0.0, 1.0);
        changed |= clampField (lfo.v1, 0.0, 1.0);
    }

    for (auto& layer : exprLayers)
    {
        changed |= fixNumber (layer.from, 0.0);
        changed |= fixNumber (layer.to, 1.0);
        changed |= fixNumber (layer.phraseStart, 0.0);
        changed |= fixNumber (layer.phraseLength, 0.0);
        changed |= fixNumber (layer.homeFrom, -1e9);
        changed |= fixNumber (layer.homeTo, -1e9);
        changed |= fixNumber (layer.keyPitch, -1000.0);
        changed |= fixNumber (layer.partFrom, 0.0);
        changed |= fixNumber (layer.partTo, 1.0);
        changed |= fixNumber (layer.depth, 1.0);
        changed |= fixNumber (layer.cycles, 1.0);
        changed |= fixNumber (layer.length, 0.25);
        changed |= fixNumber (layer.renderedLength, 0.0);
        changed |= sanitisePoints (layer.shape, false);
        changed |= sanitisePoints (layer.depthEnv, false);
        changed |= sanitisePoints (layer.speedEnv, false);
        changed |= sanitisePoints (layer.renderedCurve, false);
    }

    // A note without a chop of its own reads the default chop, which is already in range
    if (chop.isHeld())
    {
        NoteChop& c = chop.edit();
        changed |= fixNumber (c.gap, 0.1);
        changed |= clampField (c.gap, 0.0, 0.99);
        changed |= fixNumber (c.rhythmLength, 4.0);
        changed |= fixNumber (c.rhythmRate, 1.0);
        changed |= fixNumber (c.rangeStart, 0.0);
        changed |= fixNumber (c.rangeEnd, 1.0);
        changed |= sanitisePoints (c.speedEnv, false);
        changed |= sanitisePoints (c.velocityEnv, false);
        changed |= sanitisePoints (c.gapEnv, false);

        for (auto& s : c.slicePositions)
            changed |= fixNumber (s, 0.0);

        for (auto& r : c.rhythmRanges)
        {
            changed |= fixNumber (r.first, 0.0);
            changed |= fixNumber (r.second, 0.0);
        }
    }

    // At least 1 on both sides keeps a zero out of the denominator.
    changed |= clampField (ratioNum, 1, std::numeric_limits<int>::max());
    changed |= clampField (ratioDen, 1, std::numeric_limits<int>::max());
    auto ratioValue = getRatioValue();
    const bool ratioValueFixed = fixNumber (ratioValue, 0.0);

    // The value is read into a local, made finite, then clamped, and is written back if either
    // step changed it. The clamp stands first in the condition so that it runs in both cases.
    if (clampField (ratioValue, 0.0, 1.0e9) || ratioValueFixed)
    {
        setRatioValue (ratioValue);
        changed = true;
    }

    // Looks for the terminator within the array's capacity, so the search cannot run past the
    // buffer.
    if (std::memchr (ratioExpr.data(), 0, (size_t) ratioExprCapacity) == nullptr)
    {
        // Re-cut a text that lost its terminator, on a character boundary.
        setRatioExpr (juce::String::fromUTF8 (ratioExpr.data(), ratioExprCapacity));
        changed = true;
    }

    changed |= sanitiseStops (colourStops);
    changed |= sanitiseStops (exprGradientStops);
    changed |= fixNumber (lineWidth, -1.0f);
    changed |= fixNumber (opacity, 1.0f);
    changed |= clampField (opacity, 0.0f, 1.0f);
    changed |= clampField (exprColourSource, 0, 7);
    changed |= clampField (widthSource, 0, 7);
    changed |= clampField (widthRange, 0, 2);
    changed |= fixNumber (gateEnd, -1.0);
    changed |= fixNumber (originStart, -1.0);

    return changed;
}

} // namespace velmora::model
