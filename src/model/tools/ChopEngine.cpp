/*
 * Works out where to cut a region, as positions from 0 to 1, from a speed curve, and thins the
 * curves of the pieces. ChopSpeedTable adds up the speed over the region, and positionOf reads
 * that sum backwards, so equal steps of the sum become cuts that lie closer together where the
 * speed is high. Even slices and rhythm slices both go through the table and differ in how they
 * sample the speed and in which sums they look up. The note-value count and the curve thinning
 * stand apart from it.
 */
#include "model/tools/ChopEngine.h"

#include "model/notes/curves/CurveEval.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// Keeps the division in positionOf finite for a cell that adds nothing, which a quick chop speed
// of 0 can cause.
constexpr double chopLookupEpsilon = 1e-12;
constexpr double chopMinimumTotal = 0.001;
constexpr std::size_t chopMaxRhythmPieces = 500;

// The lower limits above 0 keep the sum rising for slices and rhythm; quick chop applies its own
// limits, which allow 0 at the curve's ends.
double sampleChopSpeed (const CurvePointList& speed, ChopSpeedSampling sampling, double u)
{
    switch (sampling)
    {
        case ChopSpeedSampling::slices:
            return std::clamp (evaluatePointCurve (speed, u), 0.05, 4.0);
        case ChopSpeedSampling::rhythm:
            return std::clamp (evaluatePointCurve (speed, u), 0.01, 4.0);
        case ChopSpeedSampling::quickChop:
            return quickChopSpeedAt (speed, u);
    }

    return 1.0;
}
} // namespace

//==============================================================================
ChopSpeedTable::ChopSpeedTable (const CurvePointList& speed, ChopSpeedSampling sampling, double rate)
{
    const double k = sampling == ChopSpeedSampling::rhythm ? std::max (rate, 0.1) : 1.0;

    // Samples each cell at its middle and keeps a running sum. A flat speed of 1 adds 1 over the
    // whole table, or 4 for a rhythm at rate 4. A sample that is not finite counts as speed 1, so
    // it cannot spoil all later sums.
    for (int i = 0; i < cells; ++i)
    {
        const double v = sampleChopSpeed (speed, sampling, ((double) i + 0.5) / (double) cells);
        w[(std::size_t) i + 1] = w[(std::size_t) i] + (std::isfinite (v) ? v : 1.0) * k / (double) cells;
    }
}

// Finds the first cell whose upper sum reaches c and interpolates within it. This relies on sums
// that never fall, which holds because no sampled speed is negative; a c beyond the last sum gives
// 1.
double ChopSpeedTable::positionOf (double c) const noexcept
{
    for (int j = 0; j < cells; ++j)
    {
        const double lo = w[(std::size_t) j], hi = w[(std::size_t) j + 1];

        if (hi >= c)
            return ((double) j + (c - lo) / (hi - lo + chopLookupEpsilon)) / (double) cells;
    }

    return 1.0;
}

// Up to the first point and from the last one on, the end value is held within 0..1, while between
// points the limits are 0.05..4. The points must ascend in t for the search to find the right
// pair.
double quickChopSpeedAt (const CurvePointList& speed, double u)
{
    if (speed.size() < 2)
        return 1.0;

    if (u <= speed.front().t)
        return std::clamp (speed.front().value, 0.0, 1.0);

    if (u >= speed.back().t)
        return std::clamp (speed.back().value, 0.0, 1.0);

    for (std::size_t i = 0; i + 1 < speed.size(); ++i)
    {
        const auto& a = speed[i];
        const auto& b = speed[i + 1];

        if (a.t <= u && u <= b.t)
        {
            // Two points almost on top of each other form a step; the earlier value is taken
            // instead of dividing by nearly zero.
            if (b.t - a.t < 0.0001)
                return std::clamp (a.value, 0.0, 1.0);

            return std::clamp (a.value + (u - a.t) / (b.t - a.t) * (b.value - a.value), 0.05, 4.0);
        }
    }

    return 1.0;
}

namespace
{
std::vector<double> evenChopCuts (int slices, const CurvePointList& speed, ChopSpeedSampling sampling)
{
    if (slices < 2)
        return {};

    const ChopSpeedTable table (speed, sampling);
    const double total = table.total();

    if (! (total >= chopMinimumTotal))
        return {};

    std::vector<double> cuts;
    cuts.reserve ((std::size_t) slices + 1);

    // Both ends are included, so n slices give n + 1 cuts. At a flat speed, four slices give about
    // 0, 0.25, 0.5, 0.75 and 1.
    for (int i = 0; i <= slices; ++i)
        cuts.push_back (table.positionOf ((double) i / (double) slices * total));

    return cuts;
}
} // namespace

std::vector<double> computeCutPositions (int slices, const CurvePointList& speed)
{
    return evenChopCuts (slices, speed, ChopSpeedSampling::slices);
}

std::vector<double> chopSlicePositions (int slices, const CurvePointList& speed)
{
    return evenChopCuts (slices, speed, ChopSpeedSampling::quickChop);
}

//==============================================================================
std::vector<ChopRhythm::Piece> computeRhythmSlices (const CurvePointList& speed, double rate, const ChopRhythm& rhythm)
{
    const auto& pieces = rhythm.slices;
    const double cycleLength = rhythm.length;

    if (pieces.empty() || ! (cycleLength >= 0.001))
        return {};

    const ChopSpeedTable table (speed, ChopSpeedSampling::rhythm, rate);
    // The sum counts rhythm cycles here, so it may be fractional; rounding it up below lets the
    // last, partial cycle contribute its pieces.
    const double cycles = table.total();

    if (! (cycles >= chopMinimumTotal))
        return {};

    std::vector<ChopRhythm::Piece> result;
    std::size_t taken = 0;
    const int cycleCount = (int) std::ceil (cycles);

    // The limit is checked only between cycles, so a cycle once begun is finished and the count
    // can end above it.
    for (int j = 0; j < cycleCount && taken < chopMaxRhythmPieces; ++j)
    {
        for (const auto& [s, e] : pieces)
        {
            // With a cycle length of 4, the piece 1..2 in cycle 1 spans 1.25..1.5 cycles; at a
            // flat speed totalling 2 cycles that becomes about 0.625..0.75.
            const double m = s / cycleLength + (double) j;

            // Leaving the loop here assumes that pieces ascend by start, since later ones are not
            // looked at.
            if (m >= cycles)
                break;

            const double o = std::min (cycles, e / cycleLength + (double) j);
            const double h = std::clamp (table.positionOf (m), 0.0, 1.0);
            const double g = std::clamp (table.positionOf (o), 0.0, 1.0);

            if (g > h + 0.001)
                result.emplace_back (h, g);

            // Pieces too narrow to be output count as well, so the limit bounds the work and not
            // just the result.
            ++taken;
        }
    }

    return result;
}

std::vector<double> rhythmCutList (const std::vector<ChopRhythm::Piece>& slices)
{
    if (slices.empty())
        return {};

    // Gaps between pieces become intervals of their own: one piece 0.25..0.5 gives 0, 0.25, 0.5,
    // 1. Repeats are left in, so a piece that starts at 0 yields 0 twice.
    std::vector<double> cuts { 0.0 };
    cuts.reserve (slices.size() * 2 + 2);

    for (const auto& [s, e] : slices)
    {
        cuts.push_back (s);
        cuts.push_back (e);
    }

    if (cuts.back() < 1.0)
        cuts.push_back (1.0);

    return cuts;
}

//==============================================================================
int chopDivideCount (double regionBeats, int chip, int noteKind)
{
    static constexpr double noteValues[] = { 1.0, 0.5, 0.25, 0.125 };
    static constexpr double kindFactors[] = { 1.0, 2.0 / 3.0, 1.5 };

    if (chip < 0 || chip > 3 || noteKind < 0 || noteKind > 2)
        return 0;

    const double value = noteValues[chip] * kindFactors[noteKind];

    if (! (value > 0.0) || ! std::isfinite (regionBeats))
        return 0;

    // Four beats with chip 2 and kind 1 give 4 / (0.25 * 2 / 3) = 24. The clamp comes before the
    // cast because converting a double outside the int range is undefined.
    return (int) std::clamp (std::round (regionBeats / value), -1.0e6, 1.0e6);
}

//==============================================================================
void simplifyPolyline (const CurvePointList& points, int first, int last, double tolerance,
                       std::vector<unsigned char>& keep)
{
    // Marks only inner points, so the caller must mark first and last itself, as
    // thinChopPieceCurve does.
    if (last - first < 2)
        return;

    const auto& a = points[(std::size_t) first];
    const auto& b = points[(std::size_t) last];
    const double width = std::max (b.t - a.t, 1e-9);
    int farthest = -1;
    double largest = -1.0;

    for (int i = first + 1; i < last; ++i)
    {
        const auto& p = points[(std::size_t) i];
        // The distance is taken along the value axis alone, so the tolerance is in units of the
        // value, whatever the scale of t.
        const double d = std::abs (p.value - (a.value + (p.t - a.t) / width * (b.value - a.value)));

        if (d > largest)
        {
            largest = d;
            farthest = i;
        }
    }

    if (farthest < 0 || ! (largest > tolerance))
        return;

    keep[(std::size_t) farthest] = 1;
    simplifyPolyline (points, first, farthest, tolerance, keep);
    simplifyPolyline (points, farthest, last, tolerance, keep);
}

CurvePointList thinChopPieceCurve (const CurvePointList& points, std::size_t maxPoints, double tolerance)
{
    // maxPoints only decides whether to thin at all; the tolerance decides how many points remain,
    // which may still be more than maxPoints.
    if (points.size() <= maxPoints || points.size() < 2)
        return points;

    std::vector<unsigned char> keep (points.size(), 0);
    keep.front() = 1;
    keep.back() = 1;
    simplifyPolyline (points, 0, (int) points.size() - 1, tolerance, keep);

    CurvePointList kept;

    for (std::size_t i = 0; i < points.size(); ++i)
        if (keep[i] != 0)
            kept.push_back (points[i]);

    return kept;
}

} // namespace velmora::model
