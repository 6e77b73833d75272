/*
 * Thins a note's pitch curve, either under a strength setting or down to a wanted number of
 * points. simplifyNotePitchPoints reduces the curve by plain Douglas-Peucker or by the musical
 * path, quantizes, puts back the points that LFOs and the chop hang on, and then repairs the
 * handles. That order matters, since each later step relies on the points and segment lengths left
 * by the one before. The optional statistics compare old and new curve on one grid of 513 samples.
 * reduceCurveToPointCount is separate: it computes every split distance once, then searches for a
 * tolerance that meets the count.
 */
#include "model/notes/curves/NoteCurveSimplify.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/PitchCurvePolish.h"
#include "model/notes/curves/PitchCurveSimplify.h"
#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** The anchor point of an LFO or chop end: the point at index when it is in range, else the first point at t. */
const CurvePoint* findAnchor (const CurvePointList& points, int index, double t) noexcept
{
    // A valid index wins even if its point's time differs from t; t is used only when the index is
    // out of range, such as -1. The pointer refers into points and is lost when that list changes.
    if (index >= 0 && index < (int) points.size())
        return &points[(std::size_t) index];

    for (const auto& p : points)
        if (std::abs (p.t - t) <= 1e-9)
            return &p;

    return nullptr;
}

// A segment counts as straight when all four handle parts are exactly zero. One of practically no
// length is never curved, so the caller's sum and divisions see positive lengths only.
bool segmentIsCurved (const CurvePoint& a, const CurvePoint& b) noexcept
{
    return b.t - a.t > 1e-9 && (a.outX() != 0.0 || a.outY() != 0.0 || b.inX() != 0.0 || b.inY() != 0.0);
}

/** The musical reduction's input: the points themselves, or a dense polyline sampling their curved segments. */
CurvePointList musicalInput (const CurvePointList& p)
{
    const int n = (int) p.size();
    int m = n;

    // Auto points at the tail are left out of the curve sampling, as is the segment leading into
    // them. The points themselves are still copied below.
    while (m > 1 && p[(std::size_t) m - 1].isAuto())
        --m;

    double curvedSum = 0.0;

    for (int j = 0; j + 1 < m; ++j)
        if (segmentIsCurved (p[(std::size_t) j], p[(std::size_t) j + 1]))
            curvedSum += p[(std::size_t) j + 1].t - p[(std::size_t) j].t;

    // Without a curved segment the points already describe the line exactly, and curvedSum would
    // be a zero divisor further down.
    if (m < 2 || curvedSum <= 0.0)
        return p;

    CurvePointList dense;
    dense.reserve ((std::size_t) (9 * n + 2000));

    for (int j = 0; j < n; ++j)
    {
        const auto& point = p[(std::size_t) j];
        dense.emplace_back (point.t, point.value, 0.0, 0.0, 0.0, 0.0, false, point.isAuto());

        if (j + 1 < m && segmentIsCurved (point, p[(std::size_t) j + 1]))
        {
            const double length = p[(std::size_t) j + 1].t - point.t;
            // About 2000 samples are shared out by segment length, with at least 8 steps each.
            // Curved segments of 0.375 and 0.125 sum to 0.5 and get 1500 and 500 steps. A segment
            // adds k - 1 points, as its ends are copied separately.
            const int k = std::clamp ((int) std::ceil (length * 2000.0 / curvedSum), 8, 2000);

            for (int i = 1; i < k; ++i)
            {
                const double t = point.t + (double) i * length / (double) k;
                dense.emplace_back (t, evalPitchCurve (p, t));
            }
        }
    }

    // Caps the work of the reduction that follows. The thinned list is taken only if it still has
    // two points or more, so a curve cannot collapse here.
    if (dense.size() > 4000)
        if (auto thinned = douglasPeuckerReduce (dense, 0.002); thinned.size() > 1)
            dense = std::move (thinned);

    return dense;
}

// Needs a note with at least one pitch point, which the caller's early return ensures. A higher
// strength widens the bands and limits: at 0.5 holdBand is 0.07 and turnProminence 0.21.
// peakHeight runs the other way, from 1.25 at strength 0 down to 0.35 at 1.
CurvePointList reduceMusical (const NoteData& note, const PitchSimplifySettings& settings, double tolerance)
{
    const auto& p = note.pitchPoints;
    const double s = settings.strength;

    MusicalSimplifyParams params;
    params.holdBand = 0.04 + 0.06 * s;
    params.minHoldBeats = 0.1;
    params.turnProminence = 0.06 + 0.3 * s;
    params.tolerance = tolerance;
    params.gridStep = settings.timeSnapGrid;
    params.minGapBeats = 0.015 + 0.05 * s;
    params.gridSnapBeats = 0.045;
    params.noteStart = note.start;
    params.noteLength = note.length;
    params.lineRise = 0.3;

    auto result = simplifyCurveMusical (musicalInput (p), params);

    if (settings.curveFit && result.size() >= 3)
    {
        // With levelsOnly the quantizing is left to the polish, and simplifyNotePitchPoints then
        // skips its own rounding of each point.
        const bool quantizesLevels = settings.quantizeStep > 0.0 && settings.levelsOnly;

        PolishSettings polish;
        polish.snapTolerance = quantizesLevels ? 0.5 : 0.0;
        polish.step = quantizesLevels ? settings.quantizeStep : 1.0;
        polish.offset = quantizesLevels ? settings.pitchOffset : 0.0;
        polish.lineRmsLimit = 0.08 + 0.24 * s;
        polish.curveRmsPerRise = 0.03 + 0.06 * s;
        polish.straightRise = 0.3;
        polish.peakHeight = 0.35 + 0.9 * (1.0 - s);
        polish.flatStep = 0.02;
        polish.cornerStep = 0.06 + 0.08 * s;
        polish.lineErrorLimit = 0.12 + 0.32 * s;
        polish.shortFlatBeats = 0.3;
        polish.rampGapBeats = 0.03;
        polish.timeSnapReach = settings.timeSnapReach;

        NoteData copy = note;
        copy.pitchPoints = result;
        polishPitchCurve (copy, settings.timeSnapGrid, polish);

        // Two points or more replace the reduction. An empty result becomes a flat line at 0
        // between the source's end times, and a single point is discarded in favour of the
        // unpolished reduction.
        if (copy.pitchPoints.size() >= 2)
        {
            result = std::move (copy.pitchPoints);
        }
        else if (copy.pitchPoints.empty())
        {
            const auto& first = p.front();
            const auto& last = p.back();
            result = { CurvePoint (first.t, 0.0, 0.0, 0.0, 0.0, 0.0, first.isBroken(), first.isAuto()),
                       CurvePoint (last.t, 0.0, 0.0, 0.0, 0.0, 0.0, last.isBroken(), last.isAuto()) };
        }

        return result;
    }

    // Without the polish the result is a plain polyline, so leftover handles and broken flags are
    // cleared.
    for (auto& point : result)
    {
        point.clearHandles();
        point.setBroken (false);
    }

    // Moves interior points only; both ends stay put. Times are 0..1 of the note while the grid is
    // in beats, hence the conversion both ways. With start 4, length 2 and grid 0.25, t 0.26 is
    // beat 4.52, which goes to 4.5 and so t 0.25 if the reach allows 0.02.
    if (settings.timeSnapReach > 0.0 && note.length > 1e-6 && result.size() > 2 && settings.timeSnapGrid > 0.0)
    {
        for (std::size_t i = 1; i + 1 < result.size(); ++i)
        {
            const double beat = result[i].t * note.length + note.start;
            const double grid = std::round (beat / settings.timeSnapGrid) * settings.timeSnapGrid;

            if (std::abs (grid - beat) > settings.timeSnapReach)
                continue;

            const double snapped = std::clamp ((grid - note.start) / note.length, 0.0, 1.0);

            // The left neighbour may itself have just been snapped, so comparing with its present
            // time keeps two points from landing on the same grid line and keeps the list in
            // order.
            if (snapped > result[i - 1].t + 1e-4 && snapped < result[i + 1].t - 1e-4)
                result[i].t = snapped;
        }
    }

    return result;
}

// Keeps the handles of each segment inside it and stops the two from crossing in time. Expects
// points sorted by t.
void limitHandles (CurvePointList& points) noexcept
{
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
    {
        auto& a = points[i];
        auto& b = points[i + 1];
        const double length = b.t - a.t;

        if (length > 1e-9)
        {
            if (a.outX() < 0.0)
                a.setOutX (0.0);

            if (b.inX() > 0.0)
                b.setInX (0.0);

            // Both handles shrink by one factor, x and y alike, so their directions stay. With
            // length 0.2, outX 0.3 and inX -0.1 the reach is 0.4, the scale 0.5, and the handles
            // become 0.15 and -0.05, which just meet.
            if (const double reach = a.outX() - b.inX(); reach > length)
            {
                const double scale = length / reach;
                a.setOutX (a.outX() * scale);
                a.setOutY (a.outY() * scale);
                b.setInX (b.inX() * scale);
                b.setInY (b.inY() * scale);
            }
        }
        else
        {
            a.setOutHandle (0.0, 0.0);
            b.setInHandle (0.0, 0.0);
        }
    }
}
} // namespace

// Samples at i / 512 with both ends included. simplifyNotePitchPoints reads its new curve at the
// same times, so a caller trying several settings on one note can compute this once and pass it as
// samplesBefore.
std::vector<double> samplePitchCurveForStats (const CurvePointList& points)
{
    std::vector<double> samples;
    samples.reserve (513);
    CurveSweep curve (points, true);

    for (int i = 0; i <= 512; ++i)
        samples.push_back (curve.at ((double) i / 512.0));

    return samples;
}

CurvePointList simplifyNotePitchPoints (const NoteData& note, const PitchSimplifySettings& settings,
                                        PitchSimplifyStats* stats, const std::vector<double>* samplesBefore)
{
    const auto& p = note.pitchPoints;
    const int n = (int) p.size();

    if (stats != nullptr)
        stats->pointsBefore = stats->pointsAfter = n;

    // Nothing can be dropped from two points or fewer. Only the two counts in stats have been
    // written by now; its error fields are left as they were.
    if (n < 3)
        return p;

    // The points the pitch LFOs and the chop hang on come back whatever the reduction drops
    CurvePointList anchors;

    // Copies the point rather than keeping the pointer. An end that matches no point adds nothing.
    const auto addAnchor = [&] (int index, double t)
    {
        if (const auto* point = findAnchor (p, index, t))
            anchors.push_back (*point);
    };

    for (const auto& lfo : note.lfos)
    {
        addAnchor (lfo.ai0, lfo.t0);
        addAnchor (lfo.ai1, lfo.t1);
    }

    if (note.hasChop)
    {
        addAnchor (note.chop->ra0, note.chop->rangeStart);
        addAnchor (note.chop->ra1, note.chop->rangeEnd);
    }

    const double tolerance = pitchToleranceFromStrength (std::clamp (settings.strength, 0.0, 1.0));
    CurvePointList result;

    // Method 1 rebuilds the kept points without handles but with their broken and auto flags;
    // every other value takes the musical path.
    if (settings.method == 1)
    {
        for (const auto& point : douglasPeuckerReduce (p, tolerance))
            result.emplace_back (point.t, point.value, 0.0, 0.0, 0.0, 0.0, point.isBroken(), point.isAuto());
    }
    else
    {
        result = reduceMusical (note, settings, tolerance);
    }

    // Rounds the value with the offset added, then takes the offset off again. With step 1 and
    // offset 0.3, value 2.1 becomes 2.4, rounds to 2 and is stored as 1.7. Anchors restored below
    // come after this and keep their original value.
    if (settings.quantizeStep > 0.0 && ! settings.levelsOnly)
        for (auto& point : result)
            point.value =
                std::round ((point.value + settings.pitchOffset) / settings.quantizeStep) * settings.quantizeStep
                - settings.pitchOffset;

    std::vector<double> restored;

    for (const auto& anchor : anchors)
    {
        // The result grows as anchors are added, so a point shared by two LFOs is restored once.
        const bool present =
            std::any_of (result.begin(), result.end(),
                         [&anchor] (const CurvePoint& q) { return std::abs (q.t - anchor.t) <= 1e-6; });

        if (! present)
        {
            auto copy = anchor;
            copy.clearHandles();
            result.push_back (copy);
            restored.push_back (anchor.t);
        }
    }

    sortByT (result);

    // A restored anchor splits the segment it lands in: its neighbours' handles shrink in proportion
    for (const double t : restored)
    {
        // The exact comparison works because the time was copied unchanged into the result.
        const auto found = std::find_if (result.begin(), result.end(), [t] (const CurvePoint& q) { return q.t == t; });
        const auto i = (std::size_t) std::distance (result.begin(), found);

        if (found == result.end() || i == 0 || i + 1 >= result.size())
            continue;

        auto& previous = result[i - 1];
        auto& next = result[i + 1];
        const double span = next.t - previous.t;

        if (span <= 1e-9)
            continue;

        // For an anchor at 0.3 between points at 0.2 and 0.6, the left point's out handle is
        // scaled by 0.25 and the right point's in handle by 0.75.
        const double before = (t - previous.t) / span;
        const double after = (next.t - t) / span;
        previous.setOutX (previous.outX() * before);
        previous.setOutY (previous.outY() * before);
        next.setInX (next.inX() * after);
        next.setInY (next.inY() * after);
    }

    if (! result.empty())
    {
        // The simplified curve must cover the same span as the source. This comes before
        // limitHandles because it can change the length of the first and last segments.
        result.front().t = p.front().t;
        result.back().t = p.back().t;
    }

    limitHandles (result);

    if (stats != nullptr)
    {
        stats->pointsAfter = (int) result.size();
        double largest = 0.0, sumSquares = 0.0;
        std::vector<double> sampled;

        // A sample list of any other size cannot match the loop below and is replaced. The local
        // vector is declared outside this block so that samplesBefore stays valid.
        if (samplesBefore == nullptr || samplesBefore->size() != 513)
        {
            sampled = samplePitchCurveForStats (p);
            samplesBefore = &sampled;
        }

        CurveSweep newCurve (result, true);

        for (int i = 0; i <= 512; ++i)
        {
            const double t = (double) i / 512.0;
            const double d = std::abs ((*samplesBefore)[(std::size_t) i] - newCurve.at (t));
            largest = std::max (largest, d);
            sumSquares += d * d;
        }

        // One unit of value is 100 cents, so a deviation of 0.25 is reported as 25.
        stats->maxErrorCents = 100.0 * largest;
        stats->rmsErrorCents = 100.0 * std::sqrt (sumSquares / 513.0);
    }

    return result;
}

//==============================================================================
namespace
{
// Projects p onto the segment and clamps to its ends, so a point beyond an end is measured to that
// end. Time and value are mixed unscaled, and the distance depends on the units of both. Ends that
// coincide give the distance to a.
double distanceToSegment (const CurvePoint& p, const CurvePoint& a, const CurvePoint& b) noexcept
{
    const double dx = b.t - a.t, dy = b.value - a.value;
    const double lengthSquared = dx * dx + dy * dy;

    if (lengthSquared < 1e-12)
        return std::hypot (p.t - a.t, p.value - a.value);

    const double u = std::clamp (((p.t - a.t) * dx + (p.value - a.value) * dy) / lengthSquared, 0.0, 1.0);
    return std::hypot (p.t - (a.t + u * dx), p.value - (a.value + u * dy));
}

/** The Ramer-Douglas-Peucker split of the points, which does not depend on the tolerance: for each interior point
    that some span splits at, the smallest distance along its chain of splits (its own and its ancestors'). The set
    kept at a tolerance is the two ends and the points whose value is above it; points no span splits at stay -1.
*/
void splitDistances (const CurvePointList& points, std::vector<double>& reach,
                     std::vector<std::tuple<std::size_t, std::size_t, double>>& spans)
{
    // Needs at least one point, since n - 1 would wrap around on an empty list.
    const auto n = points.size();
    reach.assign (n, -1.0);
    spans.clear();
    spans.emplace_back (0, n - 1, std::numeric_limits<double>::infinity());

    while (! spans.empty())
    {
        // Taken by value, so the entry can be popped before new spans are pushed.
        const auto [i, j, above] = spans.back();
        spans.pop_back();

        if (j <= i + 1)
            continue;

        double farthest = -1.0;
        std::size_t index = i;

        for (auto k = i + 1; k < j; ++k)
            if (const double d = distanceToSegment (points[k], points[i], points[j]); d > farthest)
            {
                farthest = d;
                index = k;
            }

        // A span whose points all lie on its segment keeps none of them at any tolerance
        if (farthest <= 0.0)
            continue;

        // A point can be kept only if the splits above it are. If the parent split at 0.3 and this
        // span's farthest point is 0.5 away, 0.3 is stored: at tolerance 0.4 the parent is not
        // split, so this point must go too.
        const double chain = std::min (farthest, above);
        reach[index] = chain;
        spans.emplace_back (index, j, chain);
        spans.emplace_back (i, index, chain);
    }
}

/** The size of the Ramer-Douglas-Peucker set at a tolerance, from the split distances. */
int keptCount (const std::vector<double>& reach, double tolerance) noexcept
{
    // The ends hold -1 in reach, so they are counted here and never by the loop, given a tolerance
    // of 0 or more.
    int count = reach.size() > 1 ? 2 : 1;

    for (const double d : reach)
        count += d > tolerance ? 1 : 0;

    return count;
}
} // namespace

// Returns at most target points where equal distances force a choice: with two interior points
// both at 0.3 and a target of 3, tolerances give 4 points or 2, and 2 are returned. A list that
// needs no reduction comes back whole, handles included.
CurvePointList reduceCurveToPointCount (const CurvePointList& points, int target)
{
    if (points.size() <= 2 || target >= (int) points.size())
        return points;

    // Both ends are kept at any tolerance, so a goal below 2 could not be met.
    const int goal = std::max (target, 2);
    std::vector<double> reach;
    std::vector<std::tuple<std::size_t, std::size_t, double>> spans;
    splitDistances (points, reach, spans);
    double lo = 0.0, hi = 1.0, best = 0.0;

    for (int iteration = 0; iteration < 50; ++iteration)
    {
        const double mid = (lo + hi) * 0.5;
        const int count = keptCount (reach, mid);

        // A higher tolerance never keeps more points, which is what makes bisection valid. best
        // records only tolerances that meet the goal, and the search goes on downwards to keep as
        // many points as it can.
        if (count > goal)
        {
            lo = mid;
        }
        else
        {
            best = mid;

            if (count == goal)
                break;

            hi = mid;
        }
    }

    int count = keptCount (reach, best);

    // Runs only if the bisection found no tolerance that meets the goal, leaving best at 0. The
    // floor of 0.0001 gets the growth started from there.
    while (count > goal && best < 1.0)
    {
        best = std::max (best * 1.1, 0.0001);
        count = keptCount (reach, best);
    }

    CurvePointList kept;
    kept.reserve ((std::size_t) count);

    // Uses the same strict comparison as keptCount, so the list ends up with exactly count points.
    // Only time and value are carried over.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (i == 0 || i + 1 == points.size() || reach[i] > best)
            kept.emplace_back (points[i].t, points[i].value);

    return kept;
}

} // namespace velmora::model
