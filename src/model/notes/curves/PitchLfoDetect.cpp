/*
 * Turns regular wobble in a note's pitch points into LFOs riding on a simpler centre line. The
 * detector finds turning points, groups large swings into runs, cuts these into stretches of even
 * half periods and builds candidates whose midpoint crossings form the centre line.
 * detectPitchLfos splices the centre lines into a trial curve, renders three LFO shapes over it
 * and compares them with the input points. Candidates that fit are then written to the note, which
 * is untouched until that step, so a result of 0 leaves it unchanged. Anchors are indices into one
 * particular curve and must be looked up again when it changes.
 */
#include "model/notes/curves/PitchLfoDetect.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/curves/LfoRenderSteps.h"
#include "model/notes/curves/ShapePresets.h"
#include "model/notes/curves/SteadyRunSplice.h"
#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// A turning point of the curve; index refers to the detector's input points, and t and value are
// copied from there.
struct Extremum
{
    int index = 0;
    double t = 0.0;
    double value = 0.0;
    bool isMax = false;
};

// Takes a copy because nth_element reorders it. The list must not be empty, and an even count
// gives the upper middle value: 1, 2, 3, 4 gives 3.
double medianOf (std::vector<double> values)
{
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

/** Douglas-Peucker by vertical distance. */
CurvePointList reduceVertical (const CurvePointList& c, double tolerance)
{
    const auto n = c.size();
    if (n < 3)
        return c;

    // Marks are set in whatever order the stack yields, and the output loop then restores input
    // order. Both end points are kept, so the time range of the curve survives.
    std::vector<bool> kept (n, false);
    kept.front() = kept.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> stack { { 0, n - 1 } };

    while (! stack.empty())
    {
        const auto [lo, hi] = stack.back();
        stack.pop_back();
        if (hi - lo <= 1)
            continue;

        const double dt = c[hi].t - c[lo].t;
        // Starting below zero lets the first inner point become far even at distance 0, so far
        // lies strictly between lo and hi and both halves get smaller.
        double largest = -1.0;
        std::size_t far = lo;
        for (auto i = lo + 1; i < hi; ++i)
        {
            // Two ends at the same time have no slope to divide by, so the distance is taken from
            // the value of the first.
            const double line = std::abs (dt) < 1e-12
                                    ? c[lo].value
                                    : c[lo].value + (c[hi].value - c[lo].value) * (c[i].t - c[lo].t) / dt;
            const double d = std::abs (c[i].value - line);
            if (d > largest)
            {
                largest = d;
                far = i;
            }
        }

        if (largest > tolerance)
        {
            kept[far] = true;
            stack.push_back ({ lo, far });
            stack.push_back ({ far, hi });
        }
    }

    CurvePointList out;
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i])
            out.push_back (c[i]);
    return out;
}

/** One cubic Bezier span over the centre line; false when the system is singular. */
bool fitCentreBezier (const CurvePointList& c, CurvePointList& fitted)
{
    const auto& first = c.front();
    const auto& last = c.back();
    const double d = last.t - first.t;
    if (d <= 1e-9)
        return false;

    double s11 = 0, s22 = 0, s12 = 0, s1t = 0, s2t = 0, s1v = 0, s2v = 0;
    for (const auto& p : c)
    {
        // The time fraction serves as the Bezier parameter, which makes the fit a linear
        // least-squares problem with the two inner control points as unknowns.
        const double u = (p.t - first.t) / d, r = 1.0 - u;
        const double b1 = 3 * u * r * r, b2 = 3 * u * u * r;
        // The share of the fixed end points is subtracted first, so the sums describe only what
        // the inner control points have to explain.
        const double xt = p.t - (r * r * r * first.t + u * u * u * last.t);
        const double xv = p.value - (r * r * r * first.value + u * u * u * last.value);
        s11 += b1 * b1;
        s22 += b2 * b2;
        s12 += b1 * b2;
        s1t += b1 * xt;
        s2t += b2 * xt;
        s1v += b1 * xv;
        s2v += b2 * xv;
    }

    // At both ends b1 and b2 are 0, so a curve of three points leaves one useful sample for two
    // unknowns: the determinant is 0 up to rounding and the fit is refused.
    const double det = s11 * s22 - s12 * s12;
    if (std::abs (det) <= 1e-12)
        return false;

    const double p1t = (s1t * s22 - s2t * s12) / det, p2t = (s2t * s11 - s1t * s12) / det;
    const double p1v = (s1v * s22 - s2v * s12) / det, p2v = (s2v * s11 - s1v * s12) / det;

    auto start = first;
    // Handles are offsets from their own point. Clamping their x to the span keeps the inner
    // control points between the two end times.
    start.setOutX (std::clamp (p1t - first.t, 0.0, d));
    start.setOutY (p1v - first.value);
    start.setBroken (true);
    auto end = last;
    end.setInX (std::clamp (p2t - last.t, -d, 0.0));
    end.setInY (p2v - last.value);
    end.setBroken (true);
    fitted = { start, end };
    return true;
}

// Simplifies the centre line in stages: thin it, then try a flat line or a single Bezier span,
// then thin more coarsely. The times of the first and last points are kept throughout, which
// detectPitchLfos relies on when it reads t0 and t1 from them.
void reduceCentreLine (CurvePointList& c)
{
    if (c.size() >= 3)
        c = reduceVertical (c, 0.12);

    if (c.size() >= 3)
    {
        double lo = 1e300, hi = -1e300, sum = 0.0;
        for (const auto& p : c)
        {
            lo = std::min (lo, p.value);
            hi = std::max (hi, p.value);
            sum += p.value;
        }

        // A spread of at most 0.5 becomes a flat line at the mean of the remaining points, pulled
        // to a whole number when close: a mean of 2.1 becomes 2, while 2.2 stays. The end values
        // change too, so p0 and p1 must be read after this.
        if (hi - lo <= 0.5)
        {
            double mean = sum / (double) c.size();
            if (std::abs (mean - std::round (mean)) <= 0.15)
                mean = std::round (mean);
            auto first = c.front(), last = c.back();
            first.value = last.value = mean;
            first.clearHandles();
            last.clearHandles();
            c = { first, last };
        }
        else
        {
            CurvePointList fitted;
            if (fitCentreBezier (c, fitted))
            {
                double sumSq = 0.0;
                for (const auto& p : c)
                {
                    const double e = evalPitchCurve (fitted, p.t) - p.value;
                    sumSq += e * e;
                }
                // The single span replaces the points only if its root-mean-square error over them
                // is at most 0.12; otherwise the thinned points stay.
                if (std::sqrt (sumSq / (double) c.size()) <= 0.12)
                    c = fitted;
            }
        }
    }

    // The tolerances tried are 0.15, 0.225 and 0.3375; the next, about 0.506, is over the limit.
    // More than 5 points can therefore remain on a curve that bends a lot.
    for (double tolerance = 0.15; c.size() > 5 && tolerance <= 0.45; tolerance *= 1.5)
        c = reduceVertical (c, tolerance);
}

// One cycle over t 0 to 1, starting at zero and rising. The handles are level at the two peaks and
// steep at the zero crossings.
CurvePointList sineShape()
{
    return { CurvePoint (0, 0, 0, 0, 0.091, 0.524), CurvePoint (0.25, 1, -0.091, 0, 0.091, 0),
             CurvePoint (0.5, 0, -0.091, 0.524, 0.091, -0.524), CurvePoint (0.75, -1, -0.091, 0, 0.091, 0),
             CurvePoint (1, 0, -0.091, -0.524, 0, 0) };
}

// The edges are 0.01 of a cycle wide instead of vertical, so the times keep rising and no two
// points share one.
CurvePointList squareShape()
{
    return { CurvePoint (0, 1), CurvePoint (0.495, 1), CurvePoint (0.505, -1), CurvePoint (0.995, -1),
             CurvePoint (1, 1) };
}

/** The detector's working state over one note's pitch points. */
class Detector
{
public:
    // Points and parameters are held by reference and must outlive the detector. The points must
    // not be empty, since findExtrema reads the first one unchecked.
    Detector (const CurvePointList& points, const LfoDetectParams& params, LfoDetectStats* statsIn)
        : p (points)
        , n ((int) points.size())
        , prm (params)
        , stats (statsIn)
    {
    }

    /** The candidates found, in time order (empty when none). */
    std::vector<WobbleSegment> findCandidates()
    {
        findExtrema();
        if (stats != nullptr)
            stats->swings = (std::uint32_t) extrema.size();
        // A cycle has two swings, and n swings need n + 1 turning points: 3 cycles take at least
        // 7.
        if ((int) extrema.size() < 2 * prm.minCycles + 1)
            return {};

        std::vector<WobbleSegment> candidates;
        for (const auto& [s, e] : findRuns())
            for (const auto& [a, b] : regularStretches (s, e))
            {
                // A fresh segment per stretch matters, because buildCandidate can fail after it
                // has already filled part of it.
                WobbleSegment candidate;
                if (buildCandidate (a, b, candidate))
                    candidates.push_back (std::move (candidate));
            }

        if (stats != nullptr)
            stats->candidates = (std::uint32_t) candidates.size();
        return candidates;
    }

private:
    // Records a turning point once the curve has moved back from it by more than half of minSwing,
    // so smaller jitter is ignored. With minSwing 0.4, the values 0, 0.5, 0.35, 0.6, 0.3 give a
    // minimum at 0 and a maximum at 0.6; the dip to 0.35 is too shallow. Maxima and minima
    // alternate, and a last extreme without a reversal after it is not recorded.
    void findExtrema()
    {
        const double h = prm.minSwing * 0.5;
        double runMax = p[0].value, runMin = p[0].value;
        int maxIndex = 0, minIndex = 0, direction = 0;

        for (int i = 1; i < n; ++i)
        {
            const double v = p[(size_t) i].value;
            if (v > runMax)
            {
                runMax = v;
                maxIndex = i;
            }
            if (v < runMin)
            {
                runMin = v;
                minIndex = i;
            }

            if (direction >= 0 && v < runMax - h)
            {
                extrema.push_back ({ maxIndex, p[(size_t) maxIndex].t, runMax, true });
                direction = -1;
                // The search for the next minimum starts here; a lower value from before the
                // maximum would otherwise be taken for it.
                runMin = v;
                minIndex = i;
            }
            else if (direction <= 0 && v > runMin + h)
            {
                extrema.push_back ({ minIndex, p[(size_t) minIndex].t, runMin, false });
                direction = 1;
                runMax = v;
                maxIndex = i;
            }
        }
    }

    // Groups swings of at least minSwing into runs, tolerating up to maxGap smaller ones in a row.
    // Pairs hold the first and last extremum, both inclusive. With maxGap 1, the swings large,
    // large, small, large, small, small give the run 0 to 4, since last ignores the small swings
    // at the tail.
    std::vector<std::pair<int, int>> findRuns()
    {
        std::vector<std::pair<int, int>> runs;
        const int swings = (int) extrema.size() - 1;
        const auto large = [this] (int k)
        { return std::abs (extrema[(size_t) k + 1].value - extrema[(size_t) k].value) >= prm.minSwing; };

        for (int k = 0; k < swings;)
        {
            if (! large (k))
            {
                ++k;
                continue;
            }

            int last = k, gap = 0;
            for (int j = k + 1; j < swings; ++j)
            {
                if (large (j))
                {
                    last = j;
                    gap = 0;
                }
                else if (++gap > prm.maxGap)
                {
                    break;
                }
            }

            runs.push_back ({ k, last + 1 });
            if (stats != nullptr)
            {
                ++stats->runs;
                // Lengths are counted in turning points: swings k to last touch last + 2 - k of
                // them.
                stats->longestRun = std::max (stats->longestRun, last + 2 - k);
            }
            k = last + 1;
        }
        return runs;
    }

    // Cuts a run of extrema s to e into stretches whose half periods lie near the run's median.
    // With a median of 0.25 and factors 0.5 and 2, half periods from 0.125 to 0.5 pass.
    std::vector<SwingRange> regularStretches (int s, int e)
    {
        std::vector<SwingRange> stretches;
        if (e - s < 2 * prm.minCycles)
        {
            if (stats != nullptr)
                ++stats->shortRuns;
            return stretches;
        }

        std::vector<double> halves;
        for (int k = s; k < e; ++k)
            halves.push_back (extrema[(size_t) k + 1].t - extrema[(size_t) k].t);

        const double median = medianOf (halves);
        if (median <= 1e-9)
            return stretches;

        std::int32_t count = 0, offset = 0;
        // Captures by reference, so it works on the current count and offset. The offset is
        // counted from s, which is why s is handed over as well.
        const auto close = [&] { closeSteadyRun (count, prm, s, offset, stretches); };

        for (int k = 0; k < (int) halves.size(); ++k)
        {
            const double h = halves[(size_t) k];
            if (h >= median * prm.periodLow && h <= median * prm.periodHigh)
            {
                if (count == 0)
                    offset = k;
                ++count;
            }
            else
            {
                close();
            }
        }
        // A stretch that lasts to the end of the run has no irregular half period after it to
        // close it.
        close();

        if (stretches.empty() && stats != nullptr)
            ++stats->irregularRuns;
        return stretches;
    }

    /** The crossing of mid between the points of extrema k and k + 1, rising or falling. */
    bool crossing (int k, bool rising, CurvePoint& out) const
    {
        const auto& from = extrema[(size_t) k];
        const auto& to = extrema[(size_t) k + 1];
        const double mid = (from.value + to.value) / 2.0;

        // Takes the first pair of points that straddles mid and interpolates linearly. Rising with
        // mid 0.5, the points (1.0, 0.4) and (1.1, 0.8) cross at t = 1.025.
        for (int i = from.index; i < to.index && i + 1 < n; ++i)
        {
            const auto& a = p[(size_t) i];
            const auto& b = p[(size_t) i + 1];
            if (rising && a.value < mid && mid <= b.value)
            {
                out = CurvePoint (a.t + (b.t - a.t) * (mid - a.value) / std::max (b.value - a.value, 1e-12), mid);
                return true;
            }
            if (! rising && a.value >= mid && mid > b.value)
            {
                out = CurvePoint (a.t + (b.t - a.t) * (a.value - mid) / std::max (a.value - b.value, 1e-12), mid);
                return true;
            }
        }
        return false;
    }

    // Builds the centre line, point range, speed, depth and envelopes for extrema a to b. The
    // order matters: the amplitudes need the full list of crossings, so the centre line is reduced
    // last. The segment is usable only when the result is true.
    bool buildCandidate (int a, int b, WobbleSegment& cand) const
    {
        auto& c = cand.replacementPoints;
        // Each minimum is followed by a rising crossing, so neighbouring crossings lie one full
        // cycle apart.
        for (int k = a; k < b; ++k)
        {
            CurvePoint point;
            if (! extrema[(size_t) k].isMax && crossing (k, true, point))
                c.push_back (point);
        }

        // The size is cast before subtracting, so no crossings give -1 cycles and not a huge
        // unsigned number.
        const int cyclesFound = (int) c.size() - 1;
        if (cyclesFound < prm.minCycles)
            return false;

        // Narrows the range to the input points lying between the first and last crossing, since
        // turning points a and b can lie outside them.
        int first = extrema[(size_t) a].index;
        while (first < n && p[(size_t) first].t < c.front().t)
            ++first;
        int last = extrema[(size_t) b].index;
        while (last > 0 && p[(size_t) last].t > c.back().t)
            --last;
        if (first >= last)
            return false;

        const double t0 = c.front().t, t1 = c.back().t, span = t1 - t0;
        const auto N = (double) cyclesFound;

        // Speed per cycle, and the straight line through it.
        std::vector<double> rate, x;
        for (int j = 0; j < cyclesFound; ++j)
        {
            const auto& cj = c[(size_t) j];
            const auto& cn = c[(size_t) j + 1];
            // Speed is relative to the average cycle. With a span of 2 and 4 cycles the average is
            // 0.5, so a cycle lasting 0.4 has speed 1.25. It is placed at the cycle's middle, as a
            // fraction of the span.
            rate.push_back (std::clamp ((span / N) / std::max (cn.t - cj.t, 1e-9), 0.25, 4.0));
            x.push_back (((cj.t + cn.t) / 2.0 - t0) / std::max (span, 1e-9));
        }

        double sx = 0, sxx = 0, sr = 0, sxr = 0;
        for (int j = 0; j < cyclesFound; ++j)
        {
            sx += x[(size_t) j];
            sxx += x[(size_t) j] * x[(size_t) j];
            sr += rate[(size_t) j];
            sxr += x[(size_t) j] * rate[(size_t) j];
        }
        const double denominator = N * sxx - sx * sx;
        // With a single cycle the denominator is 0; the slope is then 0 and the intercept is that
        // cycle's speed.
        const double slope = denominator > 1e-12 ? (N * sxr - sr * sx) / denominator : 0.0;
        const double intercept = (sr - slope * sx) / N;
        const double startRate = std::clamp (intercept, 0.25, 4.0), endRate = std::clamp (intercept + slope, 0.25, 4.0);
        double worst = 0.0;
        for (int j = 0; j < cyclesFound; ++j)
            worst = std::max (worst, std::abs (rate[(size_t) j] - (slope * x[(size_t) j] + intercept)));

        auto& lfo = cand.lfo;
        // Speeds that stray from the straight line get a point per cycle, with the first and last
        // speeds held out to the ends. Otherwise a clear drift gets a two-point line, and a nearly
        // steady speed leaves the envelope empty, which the half-cycle step below tests for.
        if (worst > 0.18 && cyclesFound >= 3 && cyclesFound <= 24)
        {
            lfo.speedEnv.emplace_back (0.0, rate.front());
            for (int j = 0; j < cyclesFound; ++j)
                lfo.speedEnv.emplace_back (x[(size_t) j], rate[(size_t) j]);
            lfo.speedEnv.emplace_back (1.0, rate.back());
        }
        else if (std::abs (startRate - endRate) > 0.05)
        {
            lfo.speedEnv = { CurvePoint (0.0, startRate), CurvePoint (1.0, endRate) };
        }

        double integral = 1.0;
        if (! lfo.speedEnv.empty())
        {
            integral = 0.0;
            for (size_t j = 1; j < lfo.speedEnv.size(); ++j)
                integral += (lfo.speedEnv[j].t - lfo.speedEnv[j - 1].t)
                            * (lfo.speedEnv[j].value + lfo.speedEnv[j - 1].value) / 2.0;
        }
        // The integral is the envelope's mean speed, and dividing by it keeps cycles times mean
        // speed at N. For 5 cycles and a line from 0.8 to 1.4 the mean is 1.1, giving about 4.55.
        double cycles = N / std::max (integral, 0.05);

        // Amplitudes around the centre line, and the depth they give.
        std::vector<std::pair<double, double>> samples;
        double largest = 0.0;
        for (int k = a; k <= b; ++k)
        {
            const auto& ex = extrema[(size_t) k];
            // Outside the first and last crossing there is no centre line to measure from.
            if (ex.t < t0 || ex.t > t1)
                continue;
            double centre = c.front().value;
            for (size_t j = 0; j + 1 < c.size(); ++j)
                if (c[j].t <= ex.t && ex.t <= c[j + 1].t)
                {
                    const double w = c[j + 1].t - c[j].t;
                    centre = w > 0.0 ? c[j].value + (c[j + 1].value - c[j].value) * (ex.t - c[j].t) / w : c[j].value;
                    break;
                }
            const double amplitude = std::abs (ex.value - centre);
            samples.push_back ({ (ex.t - t0) / std::max (span, 1e-9), amplitude });
            largest = std::max (largest, amplitude);
        }

        // Besides rejecting weak wobble, this keeps an empty list from reaching medianOf.
        if (samples.empty() || largest < prm.minSwing * 0.5)
            return false;

        std::vector<double> amplitudes;
        double smallest = 1e300;
        for (const auto& s : samples)
        {
            amplitudes.push_back (s.second);
            smallest = std::min (smallest, s.second);
        }
        const double med = medianOf (amplitudes);
        std::vector<double> deviations;
        for (const double amp : amplitudes)
            deviations.push_back (std::abs (amp - med));
        const double mad = medianOf (deviations);
        // The median plus a multiple of the typical deviation sets the depth, capped at the
        // largest amplitude, so one spike cannot set it alone. Amplitudes 0.48, 0.5, 0.5, 0.52 and
        // 1.2 have median 0.5 and deviation 0.02, giving about 0.59.
        const double depth = std::clamp (med + 4.4478 * mad, med, std::max (largest, med));
        if (depth < prm.minSwing * 0.5)
            return false;

        // A depth envelope is made only when the weakest amplitude is under 90% of the strongest.
        // Needing 3 samples also keeps m - 1 above zero in the division below.
        if (largest > 1e-9 && smallest / largest < 0.9 && samples.size() >= 3)
        {
            const auto nearestSample = [&samples] (double position)
            {
                size_t best = 0;
                for (size_t s = 1; s < samples.size(); ++s)
                    if (std::abs (samples[s].first - position) < std::abs (samples[best].first - position))
                        best = s;
                return best;
            };

            const int m = std::min ((int) samples.size(), 4);
            for (int q = 0; q < m; ++q)
            {
                const double t = (double) q / (m - 1);
                // Relative to depth, so amplitudes above it are cut to 1 and very small ones are
                // lifted to 0.05.
                lfo.depthEnv.emplace_back (t, std::clamp (samples[nearestSample (t)].second / depth, 0.05, 1.0));
            }

            double peakPosition = 0.0;
            for (const auto& s : samples)
                if (s.second >= largest - 1e-12)
                {
                    peakPosition = s.first;
                    break;
                }
            size_t nearest = 0;
            for (size_t q = 1; q < lfo.depthEnv.size(); ++q)
                if (std::abs (lfo.depthEnv[q].t - peakPosition) < std::abs (lfo.depthEnv[nearest].t - peakPosition))
                    nearest = q;
            // The evenly spaced positions can miss the strongest sample, so the envelope point
            // nearest to it is raised to full depth.
            lfo.depthEnv[nearest].value = 1.0;
        }

        lfo.tied = true;

        // Half cycles are added only at steady speed: the positions in a speed envelope are
        // fractions of the span between the rising crossings, and a longer span would shift them.
        if (lfo.speedEnv.empty())
        {
            double extra = 0.0;
            CurvePoint point;
            // A stretch that opens on a maximum crosses the centre downwards before its first
            // rising crossing. Starting there adds half a cycle, and startsFalling tells
            // detectPitchLfos to flip the shapes.
            if (extrema[(size_t) a].isMax && crossing (a, false, point))
            {
                c.insert (c.begin(), point);
                cand.startsFalling = true;
                extra += 0.5;
            }
            // Likewise, a stretch that closes on a minimum has a falling crossing after its last
            // rising one.
            if (! extrema[(size_t) b].isMax && b > 0 && crossing (b - 1, false, point))
            {
                c.push_back (point);
                extra += 0.5;
            }
            if (extra > 0.0)
            {
                cycles += extra;
                // The new crossings lie outside the old range, so the points up to them are taken
                // in and later count in the fit.
                while (first > 0 && p[(size_t) first - 1].t >= c.front().t)
                    --first;
                while (last < n - 1 && p[(size_t) last + 1].t <= c.back().t)
                    ++last;
            }

            if (c.size() >= 2)
            {
                const double lastCrossing = c.back().t;
                const double period = cycles > 0.05 ? (lastCrossing - c.front().t) / cycles : 0.0;
                const auto& end = p.back();
                const double after = end.t - lastCrossing;
                // Lets the LFO run on to the note's last point when that is less than 1.25 periods
                // away and the points up to it stay near the last crossing's value. With period
                // 0.5, a crossing at 3.0 and the end at 3.3, this adds 0.6 cycles.
                bool near = period > 1e-6 && after > 1e-6 && after < 1.25 * period;
                for (int i = last; near && i < n; ++i)
                    near = std::abs (p[(size_t) i].value - c.back().value) <= depth * 1.15 + 0.05;
                if (near)
                {
                    c.emplace_back (end.t, end.value);
                    cycles += after / period;
                    last = n - 1;
                }
            }
        }

        reduceCentreLine (c);

        cand.firstPoint = first;
        cand.lastPoint = last;
        lfo.cycles = cycles;
        lfo.depth = depth;
        return true;
    }

    const CurvePointList& p;
    int n;
    const LfoDetectParams& prm;
    LfoDetectStats* stats;
    // Filled by findExtrema and not cleared, so a detector is good for one findCandidates call.
    std::vector<Extremum> extrema;
};

// Sets ai0 and ai1 to the curve's points at t0 and t1. If several points share a time, the first
// is taken for the start and the last for the end. False when either is missing or the start does
// not come before the end.
bool findAnchors (const CurvePointList& curve, NoteLfo& lfo)
{
    lfo.ai0 = lfo.ai1 = -1;
    for (int i = 0; i < (int) curve.size(); ++i)
    {
        if (lfo.ai0 < 0 && std::abs (curve[(size_t) i].t - lfo.t0) <= 1e-9)
            lfo.ai0 = i;
        if (std::abs (curve[(size_t) i].t - lfo.t1) <= 1e-9)
            lfo.ai1 = i;
    }
    return lfo.ai0 >= 0 && lfo.ai0 < lfo.ai1;
}

// Mirrors a shape about zero. The handles' y must flip with the values, or the curve would bend
// the wrong way between points.
void negate (CurvePointList& shape)
{
    for (auto& point : shape)
    {
        point.value = -point.value;
        point.setInY (-point.inY());
        point.setOutY (-point.outY());
    }
}
} // namespace

// Returns the number of accepted candidates. Notes that already have LFOs, or have fewer than 16
// pitch points, are skipped.
int detectPitchLfos (NoteData& note, const LfoDetectParams& params, LfoDetectStats* stats)
{
    const auto& input = note.pitchPoints;
    if (input.size() < 16 || ! note.lfos.empty())
        return 0;

    auto candidates = Detector (input, params, stats).findCandidates();
    if (candidates.empty())
        return 0;

    // The trial curve the LFOs are fitted on has every candidate's stretch replaced
    const auto numPoints = (std::int32_t) input.size();
    const auto substituted =
        spliceSegmentPoints (input, numPoints, candidates, std::vector<std::uint8_t> (candidates.size(), 1));

    // These pointers stay valid because candidates is not resized after this.
    std::vector<const WobbleSegment*> accepted;
    std::vector<std::uint8_t> acceptedMarks (candidates.size(), 0);
    for (auto& candidate : candidates)
    {
        auto& lfo = candidate.lfo;
        lfo.t0 = candidate.replacementPoints.front().t;
        lfo.t1 = candidate.replacementPoints.back().t;
        lfo.p0 = candidate.replacementPoints.front().value;
        lfo.p1 = candidate.replacementPoints.back().value;
        if (! findAnchors (substituted, lfo))
            continue;

        // Deeper wobble may miss by more: with a floor of 0.1 and a scale of 0.3, a depth of 0.5
        // allows 0.15.
        const double tolerance = std::max (params.fitFloor, params.fitDepthScale * lfo.depth);
        // Stays at this huge value when no shape can be judged, for instance with fewer than 8
        // points to compare, and the candidate then fails the tolerance test.
        double best = 1e9;
        CurvePointList bestShape, bestRender;

        // The input points a render is measured against, the same for every shape.
        int count = 0;
        for (int i = candidate.firstPoint; i <= candidate.lastPoint; ++i)
            if (! (input[(size_t) i].t < lfo.t0 || input[(size_t) i].t > lfo.t1))
                ++count;

        // The factors favour earlier shapes. After a sine error of 0.10 the triangle needs less
        // than 0.085; if it wins with 0.08, the square needs less than 0.064.
        const std::pair<CurvePointList, double> shapes[] = { { sineShape(), 1.0 },
                                                             { makeTriangleShapePoints(), 0.85 },
                                                             { squareShape(), 0.8 } };
        // The pair is copied, so flipping the shape or moving it out does not touch the array.
        for (auto [shape, factor] : shapes)
        {
            if (candidate.startsFalling)
                negate (shape);
            lfo.shape = shape;
            // A render asks for the base at rising times: a sweep finds each segment where the last one was.
            CurveSweep overSubstituted (substituted, true);
            CurvePointList render;
            CurveSweep reader (render, true);
            double sum = 0.0;
            int next = candidate.firstPoint;

            // Adds the squared error of the input points not yet measured, in order (the sum only grows): all of
            // them, or those up to the first at or after before.
            const auto measure = [&] (bool everyPoint, double before)
            {
                for (; next <= candidate.lastPoint; ++next)
                {
                    const auto& point = input[(size_t) next];
                    if (point.t < lfo.t0 || point.t > lfo.t1)
                        continue;
                    // Stops without advancing next, so this point is measured by a later call and
                    // none is counted twice.
                    if (! everyPoint && ! (point.t < before))
                        break;
                    const double e = reader.at (point.t) - point.value;
                    sum += e * e;
                }
            };

            // The render's points before its newest two are final, so the error of the input points before them
            // is known while it renders; a shape whose error already cannot win is not rendered further.
            const double toBeat = factor * best;
            const auto stillInTheRunning = [&] (const CurvePointList& soFar)
            {
                if (soFar.size() < 3)
                    return true;
                measure (false, std::min ({ soFar[soFar.size() - 2].t, soFar.back().t, lfo.t1 }));
                // Dividing the partial sum by the full count gives a lower bound of the final
                // error. With toBeat 0.085 and 50 points, rendering stops once the sum reaches
                // about 0.361.
                return ! (count >= 8 && std::sqrt (sum / count) >= toBeat);
            };

            if (! renderLfoPointsWhile (
                    lfo, [&overSubstituted] (double t) { return overSubstituted.at (t); }, render, stillInTheRunning))
                continue;
            if (render.size() < 3)
                continue;

            measure (true, 0.0);

            if (count >= 8)
            {
                const double error = std::sqrt (sum / count);
                if (error < factor * best)
                {
                    best = error;
                    bestShape = std::move (shape);
                    bestRender = std::move (render);
                }
            }
        }

        // A negative value means nothing is stored yet. The lowest error over the candidates is
        // kept with its own tolerance, even if that candidate is then rejected.
        if (stats != nullptr && (stats->bestFitError < 0.0 || stats->bestFitError > best))
        {
            stats->bestFitError = best;
            stats->allowedFitError = tolerance;
        }

        if (best > tolerance)
            continue;

        lfo.shape = std::move (bestShape);
        lfo.renderedPoints = std::move (bestRender);
        acceptedMarks[(std::size_t) (&candidate - candidates.data())] = 1;
        accepted.push_back (&candidate);
    }

    if (stats != nullptr)
        stats->captured = (int) accepted.size();
    if (accepted.empty())
        return 0;

    // The new curve is built from the old points before it is assigned. From here on input names
    // the new curve, so firstPoint and lastPoint no longer match it.
    note.pitchPoints = spliceSegmentPoints (input, numPoints, candidates, acceptedMarks);
    note.lfos.clear();

    // With every candidate accepted the curve is the one the fit rendered over: its renders stand.
    const bool fitCurveKept = accepted.size() == candidates.size();

    for (const auto* candidate : accepted)
    {
        auto lfo = candidate->lfo;
        // Leaving out a rejected candidate can shift the indices found on the trial curve, so they
        // are looked up on the final one.
        if (! findAnchors (note.pitchPoints, lfo))
            continue;

        if (! fitCurveKept)
        {
            // When some candidates were rejected, the curve differs from the trial curve, so the
            // stored render is replaced by one made over the final points.
            CurveSweep curve (note.pitchPoints, true);
            lfo.renderedPoints = renderLfoPoints (lfo, [&curve] (double t) { return curve.at (t); });
        }

        note.lfos.push_back (std::move (lfo));
    }

    return (int) accepted.size();
}

} // namespace velmora::model
