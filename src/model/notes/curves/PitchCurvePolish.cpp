/*
 * Replaces the points between a curve's landmarks by straight or Bezier spans, for the pitch curve
 * of a note and for a lane. Both polishes first settle values onto levels (grid values for pitch,
 * run averages for a lane), then mark landmarks, then walk from one landmark to the next while
 * refitSpan appends each span to a new list. The pitch polish works on a copy and writes it to the
 * note near the end, after the time snap, so a curve that needs no change stays untouched. Since
 * the new list has other positions, the anchor indices of the pitch LFOs are then looked up again
 * by t.
 */
#include "model/notes/curves/PitchCurvePolish.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

// Drops a curve that stays within 0.02 of zero and has no handles. A pitch LFO prevents this
// because its anchor indices point into the list. Handles are compared with exact zero, as even a
// small one can bend the curve between flat points. An empty curve gives false, so true means that
// points were removed.
bool NoteData::clearFlatPitchCurve()
{
    if (! lfos.empty() || pitchPoints.empty())
        return false;

    for (const auto& p : pitchPoints)
        if (std::abs (p.value) > 0.02 || p.inX() != 0.0 || p.inY() != 0.0 || p.outX() != 0.0 || p.outY() != 0.0)
            return false;

    pitchPoints.clear();
    return true;
}

namespace
{
// Fit thresholds shared by both polishes. A line is tried only when the ends differ by less than
// straightRise; curveRmsPerRise is multiplied by the rise, so taller spans may deviate more.
struct SpanLimits
{
    double straightRise, lineRmsLimit, lineErrorLimit, curveRmsPerRise;
};

/** Replaces the points between landmarks m and k of a curve by a line or one Bezier span when either
    describes the curve there well enough; appends to out (which ends with point m). True when accepted.
*/
bool refitSpan (const CurvePointList& curve, std::size_t m, std::size_t k, const SpanLimits& limits,
                CurvePointList& out)
{
    // The fallback keeps out complete: whatever refitSpan returns, out ends with point k, which
    // the next span relies on.
    const auto copyPoints = [&]
    {
        for (auto i = m + 1; i <= k; ++i)
            out.push_back (curve[i]);
    };

    const double t0 = curve[m].t, t1 = curve[k].t, span = t1 - t0;
    // Neighbouring points have nothing between them to replace, and a span of almost no width
    // would give useless samples. Both are copied with their handles.
    if (k == m + 1 || span < 1e-9)
    {
        copyPoints();
        return false;
    }

    // The curve is compared at 49 even steps of t, not at its own points, so dense and sparse
    // stretches weigh the same and existing handles count.
    constexpr int count = 49;
    double samples[count];
    double lo = 1e300, hi = -1e300;
    for (int i = 0; i < count; ++i)
    {
        samples[i] = evalPitchCurve (curve, t0 + span * i / (count - 1));
        lo = std::min (lo, samples[i]);
        hi = std::max (hi, samples[i]);
    }

    const double vm = curve[m].value, vk = curve[k].value;
    const double rise = std::abs (vk - vm);

    const auto errors = [&] (auto valueAt, double& rms, double& worst)
    {
        double sum = 0.0;
        worst = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const double e = std::abs (valueAt ((double) i / (count - 1)) - samples[i]);
            sum += e * e;
            worst = std::max (worst, e);
        }
        rms = std::sqrt (sum / count);
    };

    if (rise < limits.straightRise)
    {
        const double from = out.back().value;
        double rms = 0, worst = 0;
        errors ([&] (double u) { return from + (vk - from) * u; }, rms, worst);
        if (rms <= limits.lineRmsLimit && worst <= limits.lineErrorLimit)
        {
            out.back().setOutHandle (0.0, 0.0);
            // Only the in handle is cleared here. The out handle belongs to the next span, which
            // sets it or keeps it.
            auto end = curve[k];
            end.setInHandle (0.0, 0.0);
            out.push_back (end);
            return true;
        }
    }

    // One Bezier span with its handles a third of the span long: the time runs linearly in u, so only
    // the two inner control values are fitted.
    double s11 = 0, s22 = 0, s12 = 0, s1y = 0, s2y = 0;
    for (int i = 0; i < count; ++i)
    {
        // b1 and b2 are the Bernstein weights of the inner control values; y is what remains of
        // the sample once the fixed ends have taken their share.
        const double u = (double) i / (count - 1), r = 1.0 - u;
        const double b1 = 3 * r * r * u, b2 = 3 * r * u * u;
        const double y = samples[i] - (r * r * r * vm + u * u * u * vk);
        s11 += b1 * b1;
        s22 += b2 * b2;
        s12 += b1 * b2;
        s1y += b1 * y;
        s2y += b2 * y;
    }

    // Cramer's rule on the 2x2 normal equations; a determinant near zero has no usable solution,
    // so the points are copied.
    const double det = s11 * s22 - s12 * s12;
    if (std::abs (det) >= 1e-12)
    {
        // Limiting the control values to the sampled range keeps the span from overshooting the
        // curve it replaces, since a Bezier stays within the range of its control values.
        const double c1 = std::clamp ((s1y * s22 - s2y * s12) / det, lo, hi);
        const double c2 = std::clamp ((s2y * s11 - s1y * s12) / det, lo, hi);
        double rms = 0, worst = 0;
        errors (
            [&] (double u)
            {
                const double r = 1.0 - u;
                return r * r * r * vm + 3 * r * r * u * c1 + 3 * r * u * u * c2 + u * u * u * vk;
            },
            rms, worst);

        // With the default pitch settings a rise of 5 gives a limit of 0.3 and a worst error of
        // 0.405; a rise of 2 would give 0.12, so the line limits 0.2 and 0.28 apply instead.
        const double limit = std::max (rise * limits.curveRmsPerRise, limits.lineRmsLimit);
        if (rms <= limit && worst <= std::max (1.35 * limit, limits.lineErrorLimit))
        {
            out.back().setOutX (span / 3.0);
            out.back().setOutY (c1 - vm);
            out.back().setBroken (true);
            auto end = curve[k];
            end.setInX (-span / 3.0);
            end.setInY (c2 - vk);
            end.setBroken (true);
            out.push_back (end);
            return true;
        }
    }

    copyPoints();
    return false;
}

// True from t0 to t1 of a pitch LFO, ends included, with 1e-6 of slack for rounding.
bool isProtected (const NoteData& note, double t)
{
    for (const auto& lfo : note.lfos)
        if ((t > lfo.t0 + 1e-6 && t < lfo.t1 - 1e-6) || std::abs (t - lfo.t0) <= 1e-6 || std::abs (t - lfo.t1) <= 1e-6)
            return true;
    return false;
}

// Keeps the two handles facing each other from overlapping in time. With a gap of 0.1, handles of
// 0.08 and -0.12 reach 0.2 and are halved to 0.04 and -0.06. The value parts shrink by the same
// factor, so each handle keeps its direction.
void fitHandlesToGap (CurvePoint& left, CurvePoint& right)
{
    const double gap = right.t - left.t;
    if (gap <= 1e-9)
    {
        left.setOutHandle (0.0, 0.0);
        right.setInHandle (0.0, 0.0);
        return;
    }

    left.setOutX (std::max (left.outX(), 0.0));
    right.setInX (std::min (right.inX(), 0.0));
    const double reach = left.outX() - right.inX();
    if (reach > gap)
    {
        const double scale = gap / reach;
        left.setOutX (left.outX() * scale);
        left.setOutY (left.outY() * scale);
        right.setInX (right.inX() * scale);
        right.setInY (right.inY() * scale);
    }
}

// Index of the point nearest to t, or -1 when none lies within 1e-4. On a tie the earlier point
// wins.
int nearestIndex (const CurvePointList& points, double t)
{
    int best = -1;
    double distance = 1e300;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (std::abs (points[i].t - t) < distance)
        {
            distance = std::abs (points[i].t - t);
            best = (int) i;
        }
    return distance < 1e-4 ? best : -1;
}
} // namespace

bool polishPitchCurve (NoteData& note, double gridStep, const PolishSettings& settings)
{
    if (note.clearFlatPitchCurve())
        return true;
    if (note.pitchPoints.size() < 3)
        return false;

    // The floor keeps the later division by the note length finite.
    const double noteLength = std::max (note.length, 1e-9);
    auto curve = note.pitchPoints;
    const auto n = curve.size();
    bool changed = false;

    std::vector<bool> protectedPoint (n);
    for (std::size_t i = 0; i < n; ++i)
        protectedPoint[i] = isProtected (note, curve[i].t);

    if (settings.step > 0.0)
        for (std::size_t i = 0; i < n; ++i)
        {
            if (protectedPoint[i])
                continue;
            // With step 1 and offset 0.3 a value of 1.9 becomes 2.2, rounds to 2 and gives the
            // grid value 1.7. It is 0.2 away, within the default tolerance of 0.35 steps, so it
            // snaps. A value already on the grid does not count as a change.
            const double r = std::round ((settings.offset + curve[i].value) / settings.step);
            const double g = r * settings.step - settings.offset;
            const double d = curve[i].value - g;
            if (d != 0.0 && std::abs (d) <= settings.snapTolerance * settings.step)
            {
                curve[i].value = g;
                changed = true;
            }
        }

    std::vector<bool> landmark (n, false);
    landmark[0] = landmark[n - 1] = true;
    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        const double u = curve[i - 1].value, v = curve[i].value, w = curve[i + 1].value;
        // A corner is where a flat step meets a moving one: values 0, 0, 1 make the middle point a
        // corner, while 0, 1, 2 do not.
        const bool corner = (std::abs (v - u) <= settings.cornerStep) != (std::abs (w - v) <= settings.cornerStep);
        landmark[i] = protectedPoint[i] || v - std::max (u, w) > settings.peakHeight
                      || std::min (u, w) - v > settings.peakHeight || corner;
    }

    // Looks for short flat steps in the middle of a ramp and takes the landmarks off both their
    // ends, so one span can run through the whole ramp.
    for (std::size_t j = 1; j + 1 < n;)
    {
        if (! landmark[j] || protectedPoint[j])
        {
            ++j;
            continue;
        }

        std::size_t k = j;
        while (k + 1 < n && std::abs (curve[k + 1].value - curve[k].value) <= settings.flatStep)
            ++k;

        if (k != j && k < n - 1 && ! protectedPoint[k]
            && (curve[k].t - curve[j].t) * noteLength < settings.shortFlatBeats)
        {
            // Both sides must move by more than 0.15 in the same direction. A flat top or bottom
            // has opposite signs and keeps its landmarks.
            const double riseIn = curve[j].value - curve[j - 1].value;
            const double riseOut = curve[k + 1].value - curve[k].value;
            if (std::abs (riseIn) > 0.15 && std::abs (riseOut) > 0.15 && riseIn * riseOut > 0.0
                && (curve[j].t - curve[j - 1].t) * noteLength > settings.rampGapBeats
                && (curve[k + 1].t - curve[k].t) * noteLength > settings.rampGapBeats)
                landmark[j] = landmark[k] = false;
        }
        j = std::max (k, j + 1);
    }

    const SpanLimits limits { settings.straightRise, settings.lineRmsLimit, settings.lineErrorLimit,
                              settings.curveRmsPerRise };
    CurvePointList out { curve[0] };
    for (std::size_t m = 0; m + 1 < n;)
    {
        std::size_t k = m + 1;
        // Ends at n - 1 at the latest, as the last point stays a landmark.
        while (! landmark[k])
            ++k;
        // The call must stand before the ||; the other way round, an earlier change would skip it
        // and leave the span out of the list.
        changed = refitSpan (curve, m, k, limits, out) || changed;
        m = k;
    }

    if (gridStep > 1e-9 && out.size() > 2)
        for (std::size_t i = 1; i + 1 < out.size(); ++i)
        {
            if (isProtected (note, out[i].t))
                continue;
            const double beat = out[i].t * noteLength + note.start;
            const double move = std::round (beat / gridStep) * gridStep - beat;
            // The reach is capped at 0.35 of a grid step. On a grid of 0.25 that is 0.0875 beats,
            // so a point at beat 3.94 moves to 4.0 and one at 3.9 stays.
            if (std::abs (move) < 1e-9 || std::abs (move) > std::min (0.35 * gridStep, settings.timeSnapReach))
                continue;

            const double t = out[i].t + move / noteLength;
            // The margin of 1e-4 keeps the points in strict time order; the previous point may
            // itself have just moved.
            if (t > out[i - 1].t + 1e-4 && t < out[i + 1].t - 1e-4)
            {
                out[i].t = t;
                fitHandlesToGap (out[i - 1], out[i]);
                fitHandlesToGap (out[i], out[i + 1]);
                changed = true;
            }
        }

    if (! changed)
        return false;

    note.pitchPoints = std::move (out);
    for (auto& lfo : note.lfos)
    {
        if (const int a = nearestIndex (note.pitchPoints, lfo.t0); a >= 0)
            lfo.ai0 = a;
        if (const int b = nearestIndex (note.pitchPoints, lfo.t1); b >= 0)
            lfo.ai1 = b;
    }
    // Snapping can leave the whole curve at zero, so the flat test runs once more on the result.
    note.clearFlatPitchCurve();
    return true;
}

// Works in two passes: near-flat runs first become pairs of points on one level, then the spans
// between landmarks of that shorter list are refitted.
bool polishLaneCurve (CurvePointList& lane, const LanePolishParams& p)
{
    if (lane.size() < 3)
        return false;

    bool changed = false;
    CurvePointList flat;
    const auto n = lane.size();

    for (std::size_t i = 0; i < n;)
    {
        std::size_t k = i;
        double lo = lane[i].value, hi = lane[i].value;
        while (k + 1 < n)
        {
            // The band covers the whole run, not just neighbouring steps, so a slow drift cannot
            // pass as flat.
            const double nlo = std::min (lo, lane[k + 1].value), nhi = std::max (hi, lane[k + 1].value);
            if (nhi - nlo > p.flatBand
                || (p.maxSpanBeats > 0.0 && (lane[k + 1].t - lane[i].t) * p.noteLength > p.maxSpanBeats))
                break;
            lo = nlo;
            hi = nhi;
            ++k;
        }

        // Needs at least three points, since a run of two would gain nothing from being replaced
        // by two.
        if (k > i + 1 && (lane[k].t - lane[i].t) * p.noteLength >= p.minFlatBeats)
        {
            double sum = 0.0;
            for (auto j = i; j <= k; ++j)
                sum += lane[j].value;
            double level = sum / (double) (k - i + 1);
            // With edgeSnap at 0.05 a level of 0.03 becomes 0 and one of 0.96 becomes 1.
            if (level <= p.edgeSnap)
                level = 0.0;
            else if (level >= 1.0 - p.edgeSnap)
                level = 1.0;
            level = std::clamp (level, 0.0, 1.0);

            auto first = lane[i];
            first.value = level;
            first.setOutHandle (0.0, 0.0);
            auto last = lane[k];
            last.value = level;
            last.setInHandle (0.0, 0.0);
            flat.push_back (first);
            flat.push_back (last);
            changed = true;
            i = k + 1;
        }
        else
        {
            flat.push_back (lane[i]);
            ++i;
        }
    }

    // Copied rather than moved, because the second pass still reads flat.
    if (changed)
        lane = flat;
    if (flat.size() < 3)
        return changed;

    const auto m = flat.size();
    std::vector<bool> landmark (m, false);
    landmark[0] = landmark[m - 1] = true;
    for (std::size_t i = 1; i + 1 < m; ++i)
    {
        const double u = flat[i - 1].value, v = flat[i].value, w = flat[i + 1].value;
        const bool step = (std::abs (v - u) <= p.flatBand) != (std::abs (w - v) <= p.flatBand);
        landmark[i] = v - std::max (u, w) > p.peakHeight || std::min (u, w) - v > p.peakHeight || step;
    }

    const SpanLimits limits { p.straightRise, p.lineRmsLimit, p.lineErrorLimit, p.curveRmsPerRise };
    const auto tooLong = [&] (std::size_t g, std::size_t a)
    { return p.maxSpanBeats > 0.0 && (flat[a].t - flat[g].t) * p.noteLength > p.maxSpanBeats; };

    CurvePointList out { flat[0] };
    bool refitted = false;
    for (std::size_t g = 0; g + 1 < m;)
    {
        std::size_t a = g + 1;
        while (! landmark[a])
            ++a;
        // Without a landmark close enough, the span is shortened point by point until it fits
        // maxSpanBeats or only one step is left.
        while (a > g + 1 && tooLong (g, a))
            --a;

        if (tooLong (g, a))
        {
            out.push_back (flat[g + 1]);
            g = g + 1;
            continue;
        }

        refitted = refitSpan (flat, g, a, limits, out) || refitted;
        g = a;
    }

    if (refitted)
        lane = std::move (out);
    return changed || refitted;
}

} // namespace velmora::model
