/*
 * Reduces densely captured pitch and lane curves to few points, either by Douglas-Peucker alone or
 * by a musical reduction. The musical one runs in MusicalRun, whose passes share per-point arrays
 * of marks, levels and fits: they find holds and turns, add points where a line is too coarse,
 * thin out crowded ones, and then join spans under Bezier fits. NoteData::simplifyPitchCurve
 * drives both for a raw capture, first the pitch curve and then three lanes. Lanes without an LFO
 * of their own are also polished after the musical reduction. Points within pitch LFO spans can be
 * left alone by simplifying just the stretches around them.
 */
#include "model/notes/curves/PitchCurveSimplify.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/PitchCurvePolish.h"
#include "model/notes/types/CurveSegment.h"
#include "model/notes/types/Maths.h"
#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

// Grows tenfold over the strength range: 0 gives 0.008 semitones, 0.5 about 0.025 and 1 gives
// 0.08. Strengths outside 0..1 are clamped.
double pitchToleranceFromStrength (double strength) noexcept
{
    return std::pow (10.0, std::clamp (strength, 0.0, 1.0)) * 0.008;
}

// At strength 0.5 the hold band is 0.07, the turn prominence 0.21 and the smallest gap 0.04 beats.
// highSample replaces the first two and the tolerance by small fixed values, while the gap still
// follows the strength.
MusicalSimplifyParams pitchSimplifyParams (double s, bool highSample, double gridStep, double noteStart,
                                           double noteLength) noexcept
{
    MusicalSimplifyParams p;
    p.holdBand = highSample ? 0.04 : s * 0.06 + 0.04;
    p.minHoldBeats = 0.1;
    p.turnProminence = highSample ? 0.05 : s * 0.3 + 0.06;
    p.tolerance = highSample ? 0.004 : pitchToleranceFromStrength (s);
    p.gridStep = gridStep;
    p.minGapBeats = s * 0.05 + 0.015;
    p.gridSnapBeats = 0.045;
    p.noteStart = noteStart;
    p.noteLength = noteLength;
    p.lineRise = 0.3;
    return p;
}

// Sets marks to 1 for the points to keep, the first and last included. An explicit stack takes the
// place of recursion, so a long curve cannot exhaust the call stack.
void douglasPeuckerKeep (const std::vector<std::pair<double, double>>& points, std::vector<std::uint8_t>& marks,
                         double tolerance)
{
    const auto n = points.size();
    marks.assign (n, 0);
    if (n == 0)
        return;

    marks.front() = marks.back() = 1;
    if (n <= 2)
        return;

    std::vector<std::pair<std::size_t, std::size_t>> stack { { 0, n - 1 } };

    while (! stack.empty())
    {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b - a <= 1)
            continue;

        const auto [ta, va] = points[a];
        const auto [tb, vb] = points[b];
        const double dt = tb - ta, dv = vb - va;
        const double chord = std::sqrt (dt * dt + dv * dv);
        double largest = -1.0;
        std::size_t far = a;

        for (auto i = a + 1; i < b; ++i)
        {
            const auto [t, v] = points[i];
            // Perpendicular distance from the chord, or the distance from point a when both ends
            // coincide. For (0,0), (0.5,1), (1,0) the chord has length 1 and the middle point lies
            // 1 away from it.
            const double d =
                chord < 1e-12 ? std::hypot (t - ta, v - va) : std::abs ((t - ta) * dv - (v - va) * dt) / chord;
            if (d > largest)
            {
                largest = d;
                far = i;
            }
        }

        if (largest > tolerance)
        {
            marks[far] = 1;
            stack.push_back ({ a, far });
            stack.push_back ({ far, b });
        }
    }
}

// Kept points are copied whole, with handles and flags; only t and value decide which ones stay.
CurvePointList douglasPeuckerReduce (const CurvePointList& points, double tolerance)
{
    std::vector<std::pair<double, double>> pairs;
    pairs.reserve (points.size());
    for (const auto& p : points)
        pairs.emplace_back (p.t, p.value);

    std::vector<std::uint8_t> marks;
    douglasPeuckerKeep (pairs, marks, tolerance);

    CurvePointList kept;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (marks[i] != 0)
            kept.push_back (points[i]);
    return kept;
}

namespace
{
// Bits of one mark: kept points reach the output, landmark adds that the point is a turn, an edge
// or a hold end, and holdEnd that it bounds a hold.
constexpr std::uint8_t keptMark = 1, landmarkMark = 2, holdEndMark = 4;
constexpr double noLevel = 1e9;

// The default error of 1e9 stands for no usable fit, so an early return fails the callers' limit.
// A straight fit has a real error but neither handle flag.
struct SpanFit
{
    double error = 1e9;
    double outX = 0, outY = 0, inX = 0, inY = 0;
    bool hasOut = false, hasIn = false;
};

/** The working state of one Musical reduction. */
class MusicalRun
{
public:
    // The input and the parameters are held by reference and must outlive the run. At least one
    // point is required, as the first and last marks are set here.
    MusicalRun (const CurvePointList& input, const MusicalSimplifyParams& params)
        : in (input)
        , p (params)
        , n (input.size())
        , t (n)
        , v (n)
        , marks (n, 0)
        , level (n, noLevel)
        , holdNumber (n, -1)
        , inside (n, false)
        , fits (n)
    {
        for (std::size_t i = 0; i < n; ++i)
        {
            t[i] = in[i].t;
            v[i] = in[i].value;
        }
        marks[0] = marks[n - 1] = keptMark | landmarkMark;
        // With a tolerance of 0.025 the fit limit is 0.035 and the pair limit 0.0875. The floor of
        // 0.02 keeps very small tolerances from rejecting nearly every fit.
        maxFit = std::max (1.4 * p.tolerance, 0.02);
        maxPair = 2.5 * maxFit;
    }

    // The order matters: turns are not sought inside holds, splitting needs the marks set before
    // it, and the joining passes choose only among points that survived pruning.
    CurvePointList run()
    {
        findHolds();
        reachEdges();
        markTurningPoints();
        markGridLandmarks();
        splitBetweenKept();
        prune();
        joinGreedily();
        refitStraightSpans();
        return output();
    }

private:
    bool hasLevel (std::size_t i) const { return level[i] < 1e8; }
    // Spans that meet a hold must end on its averaged level, because output() writes that value
    // and not the captured one.
    double endValue (std::size_t i) const { return hasLevel (i) ? level[i] : v[i]; }
    double beats (double dt) const { return dt * p.noteLength; }

    std::vector<std::size_t> keptList() const
    {
        std::vector<std::size_t> list;
        for (std::size_t i = 0; i < n; ++i)
            if ((marks[i] & keptMark) != 0)
                list.push_back (i);
        return list;
    }

    // Grows a run from k while all its values fit in holdBand, then decides whether it is a true
    // hold. Both ends get the average as their level and a common number, by which later passes
    // recognise them as one hold.
    void findHolds()
    {
        int holds = 0;
        std::size_t k = 0;

        while (k < n - 1)
        {
            std::size_t f = k;
            double lo = v[k], hi = v[k];
            while (f + 1 < n && std::max (hi, v[f + 1]) - std::min (lo, v[f + 1]) <= p.holdBand)
            {
                ++f;
                lo = std::min (lo, v[f]);
                hi = std::max (hi, v[f]);
            }

            const double duration = beats (t[f] - t[k]);

            if (duration < 0.35)
            {
                // A short run may be just a slow part of a ramp, so the values m + 1 points before
                // and after it are compared. If both sides move the same way by more than the
                // band, it is no hold. At k = 0 there is nothing before, the product is 0 and the
                // run stays a candidate.
                const std::size_t m = f - k;
                const double before = v[k] - v[k >= m + 1 ? k - m - 1 : 0];
                const double after = v[std::min (f + m + 1, n - 1)] - v[f];
                if (before * after > 0.0 && std::abs (before) > p.holdBand && std::abs (after) > p.holdBand)
                {
                    k = std::max (k + 1, f);
                    continue;
                }
            }

            if (f - k >= 2 && duration >= p.minHoldBeats)
            {
                double sum = 0.0;
                for (auto i = k; i <= f; ++i)
                    sum += v[i];
                const double mean = sum / (double) (f - k + 1);

                for (const auto end : { k, f })
                {
                    marks[end] = keptMark | landmarkMark | holdEndMark;
                    level[end] = mean;
                    holdNumber[end] = holds;
                }
                for (auto i = k + 1; i < f; ++i)
                    inside[i] = true;
                ++holds;
                // The scan goes on from the end point itself, so one point can close a hold and
                // open the next; it then carries the later hold's level and number.
                k = f;
            }
            else
            {
                ++k;
            }
        }
    }

    // Extends the first and last hold to the curve's edge when only a short lead-in or tail lies
    // between them, so no tiny extra span is left there.
    void reachEdges()
    {
        // A smallest gap of 0.04 beats gives a reach of 0.1; the floor is 0.05.
        const double reach = std::max (2.5 * p.minGapBeats, 0.05);

        const auto absorb = [this, reach] (std::size_t edge, std::size_t end, std::size_t from, std::size_t to)
        {
            if (beats (std::abs (t[end] - t[edge])) > reach)
                return;
            // One value more than 0.5 off the level means a real movement, such as a slide into
            // the note, and the edge stays as it is.
            for (auto i = std::min (edge, end); i <= std::max (edge, end); ++i)
                if (std::abs (v[i] - level[end]) > 0.5)
                    return;
            // The old hold end loses its marks along with the points between, since the edge takes
            // over its level and number.
            for (auto i = from; i <= to; ++i)
            {
                marks[i] = 0;
                inside[i] = true;
            }
            marks[edge] = keptMark | landmarkMark | holdEndMark;
            level[edge] = level[end];
            holdNumber[edge] = holdNumber[end];
        };

        for (std::size_t i = 1; i < n; ++i)
            if ((marks[i] & holdEndMark) != 0)
            {
                if (i < n - 1)
                    absorb (0, i, 1, i);
                break;
            }

        // The test runs before the decrement, so the unsigned index visits n - 2 down to 0 and
        // stops without wrapping round.
        for (std::size_t i = n - 1; i-- > 0;)
            if ((marks[i] & holdEndMark) != 0)
            {
                if (i > 0)
                    absorb (n - 1, i, i, n - 2);
                break;
            }
    }

    // Collects local peaks and dips outside holds first, then keeps those that stand out enough
    // from the candidates next to them.
    void markTurningPoints()
    {
        std::vector<std::size_t> candidates;
        for (std::size_t i = 1; i + 1 < n; ++i)
        {
            if (inside[i])
                continue;
            const bool flat = v[i - 1] == v[i] && v[i + 1] == v[i];
            const bool peak = v[i - 1] <= v[i] && v[i] >= v[i + 1];
            const bool dip = v[i - 1] >= v[i] && v[i] <= v[i + 1];
            if ((peak || dip) && ! flat)
                candidates.push_back (i);
        }

        for (std::size_t c = 0; c < candidates.size(); ++c)
        {
            const auto i = candidates[c];
            const auto before = c == 0 ? 0 : candidates[c - 1];
            const auto after = c + 1 == candidates.size() ? n - 1 : candidates[c + 1];
            // The smaller of the two differences counts. A candidate at 0.5 between neighbours at
            // 0 and 0.4 has a prominence of 0.1 and is not marked when 0.21 is asked for. The
            // curve's ends stand in for missing neighbours.
            const double prominence = std::min (std::abs (v[i] - v[before]), std::abs (v[i] - v[after]));
            if (prominence >= p.turnProminence)
                marks[i] = keptMark | landmarkMark;
        }
    }

    void markGridLandmarks()
    {
        // Without a grid step or a note length there are no lines to compare with, and the
        // division below would fail.
        if (p.gridStep <= 1e-6 || p.noteLength <= 1e-9)
            return;

        const auto beatOf = [this] (std::size_t i) { return p.noteStart + t[i] * p.noteLength; };
        const double firstLine = std::ceil (beatOf (0) / p.gridStep);
        const double lastBeat = beatOf (n - 1) + 1e-9;
        std::size_t j = 0;

        for (double line_k = firstLine;; line_k += 1.0)
        {
            const double line = line_k * p.gridStep;
            if (line > lastBeat)
                break;

            // Grid lines and points both run forward in time, so j never has to go back and the
            // search takes one pass over the points.
            while (j + 1 < n && std::abs (beatOf (j + 1) - line) <= std::abs (beatOf (j) - line))
                ++j;

            if (! inside[j] && std::abs (beatOf (j) - line) <= p.gridSnapBeats && (marks[j] & keptMark) != 0)
                marks[j] = keptMark | landmarkMark;
        }
    }

    // Splits like Douglas-Peucker but measures the error straight up or down in value, so the
    // tolerance means the same on steep and on level spans.
    void splitSpan (std::size_t a, std::size_t b)
    {
        std::vector<std::pair<std::size_t, std::size_t>> stack { { a, b } };
        while (! stack.empty())
        {
            const auto [lo, hi] = stack.back();
            stack.pop_back();
            if (hi - lo <= 1)
                continue;

            const double dt = t[hi] - t[lo];
            double largest = -1.0;
            std::size_t far = lo;
            for (auto i = lo + 1; i < hi; ++i)
            {
                const double line = dt < 1e-12 ? v[lo] : v[lo] + (v[hi] - v[lo]) * (t[i] - t[lo]) / dt;
                const double d = std::abs (v[i] - line);
                if (d > largest)
                {
                    largest = d;
                    far = i;
                }
            }

            if (largest > p.tolerance)
            {
                // Sets just the kept bit, as a point added for accuracy is no landmark.
                marks[far] |= keptMark;
                stack.push_back ({ lo, far });
                stack.push_back ({ far, hi });
            }
        }
    }

    void splitBetweenKept()
    {
        const auto kept = keptList();
        for (std::size_t k = 0; k + 1 < kept.size(); ++k)
        {
            const auto a = kept[k], b = kept[k + 1];
            // Neighbours on the same level span a hold; its small wobble must not bring points
            // back.
            if (hasLevel (a) && hasLevel (b) && std::abs (level[a] - level[b]) < 1e-9)
                continue;
            splitSpan (a, b);
        }
    }

    // Removes points crowded against a neighbour when the curve can spare them. The first and last
    // point are not considered, and points still marked as hold ends are passed over.
    void prune()
    {
        if (p.minGapBeats <= 1e-9)
            return;

        auto list = keptList();
        // Each removal gives the neighbours a wider gap and a new line, so passes repeat until one
        // removes nothing.
        for (bool removed = true; removed;)
        {
            removed = false;
            for (std::size_t pos = 1; pos + 1 < list.size();)
            {
                const auto i = list[pos], prev = list[pos - 1], next = list[pos + 1];
                const bool spaced = beats (t[i] - t[prev]) > p.minGapBeats && beats (t[next] - t[i]) > p.minGapBeats;

                if (spaced || (marks[i] & holdEndMark) != 0)
                {
                    ++pos;
                    continue;
                }

                const auto nearHold = [this, i] (std::size_t k) {
                    return (marks[k] & holdEndMark) != 0 && hasLevel (k)
                           && std::abs (level[k] - v[i]) <= 1.2 * p.turnProminence;
                };
                // A turn close to a hold in time and level is most likely its ripple: with a
                // prominence of 0.21 it may lie up to 0.252 from the hold's level.
                const bool landmarkNearHold = (marks[i] & landmarkMark) != 0 && (nearHold (prev) || nearHold (next));

                const double dt = t[next] - t[prev];
                const double fraction = dt < 1e-12 ? 0.0 : (t[i] - t[prev]) / dt;
                const double line = v[prev] + (v[next] - v[prev]) * fraction;
                const bool onLine = std::abs (v[i] - line) <= std::max (0.05, 1.5 * p.tolerance);

                if (landmarkNearHold || onLine)
                {
                    marks[i] &= (std::uint8_t) ~keptMark;
                    // pos stays put, as the next point has moved into this place.
                    list.erase (list.begin() + (std::ptrdiff_t) pos);
                    removed = true;
                }
                else
                {
                    ++pos;
                }
            }
        }
    }

    // The largest error shared by two successive points. Residuals 0, 0.3, 0.01 give 0.01, so a
    // lone spike in the capture does not spoil an otherwise good fit.
    double pairError (const std::vector<double>& residuals) const
    {
        double worst = 0.0, previous = 0.0;
        for (const double r : residuals)
        {
            worst = std::max (worst, std::min (std::abs (r), std::abs (previous)));
            previous = r;
        }
        return worst;
    }

    // Fits points a to b with a line if the rise is small and the line is good enough, otherwise
    // with one Bezier span. Only the pair limit is enforced for the Bezier; the caller compares
    // the returned error with maxFit.
    SpanFit fitBezierSpan (std::size_t a, std::size_t b) const
    {
        SpanFit fit;
        const double w = t[b] - t[a];
        // Fewer than four points leave too little to fit, and the upper bound limits the work,
        // since every trial reads all points of its span.
        if (w < 1e-9 || b - a < 3 || b - a > 4000)
            return fit;

        const double ya = endValue (a), yb = endValue (b);
        const auto count = (double) (b - a + 1);
        std::vector<double> residuals;
        residuals.reserve (b - a + 1);

        if (std::abs (yb - ya) < p.lineRise)
        {
            double sum = 0.0;
            for (auto i = a; i <= b; ++i)
            {
                const double r = v[i] - (ya + (yb - ya) * (t[i] - t[a]) / w);
                residuals.push_back (r);
                sum += r * r;
            }
            const double rms = std::sqrt (sum / count);
            if (rms <= maxFit && pairError (residuals) <= maxPair)
            {
                fit.error = rms;
                return fit;
            }
            // The line's residuals must go, or they would be counted in the Bezier's pair error.
            residuals.clear();
        }

        double s11 = 0, s22 = 0, s12 = 0, s1x = 0, s2x = 0, s1y = 0, s2y = 0;
        double lo = ya, hi = ya;
        for (auto i = a; i <= b; ++i)
        {
            // u runs linearly with t, so the fitted time handles come out near a third of the
            // span: a width of 0.3 gives about 0.1 and -0.1.
            const double u = (t[i] - t[a]) / w, r = 1.0 - u;
            const double b1 = 3 * r * r * u, b2 = 3 * r * u * u;
            const double x = t[i] - (r * r * r * t[a] + u * u * u * t[b]);
            const double y = v[i] - (r * r * r * ya + u * u * u * yb);
            s11 += b1 * b1;
            s22 += b2 * b2;
            s12 += b1 * b2;
            s1x += b1 * x;
            s2x += b2 * x;
            s1y += b1 * y;
            s2y += b2 * y;
            lo = std::min (lo, v[i]);
            hi = std::max (hi, v[i]);
        }

        const double det = s11 * s22 - s12 * s12;
        if (std::abs (det) < 1e-12)
            return fit;

        const double p1x = (s1x * s22 - s2x * s12) / det, p2x = (s2x * s11 - s1x * s12) / det;
        const double p1y = (s1y * s22 - s2y * s12) / det, p2y = (s2y * s11 - s1y * s12) / det;

        // Handles stay within the span in time and within the captured range in value, so time
        // cannot run backwards and the curve cannot overshoot.
        double outX = std::clamp (p1x - t[a], 0.0, w), inX = std::clamp (p2x - t[b], -w, 0.0);
        double outY = std::clamp (p1y - ya, lo - ya, hi - ya), inY = std::clamp (p2y - yb, lo - yb, hi - yb);
        if (outX - inX > w)
        {
            const double scale = w / (outX - inX);
            outX *= scale;
            inX *= scale;
        }

        const CurvePointList span { CurvePoint (t[a], ya, 0, 0, outX, outY), CurvePoint (t[b], yb, inX, inY, 0, 0) };
        // Between its ends the span is its one segment: set up once, it gives evalPitchCurve's values.
        const CurveSegment segment (span.front(), span.back());
        double sum = 0.0;
        for (auto i = a; i <= b; ++i)
        {
            const bool within = t[a] < t[i] && t[i] < t[b];
            // The error is measured on the span with its clamped handles, which is what the output
            // will hold, not on the raw solution.
            const double r = v[i] - (within ? finiteOr (segment.at (t[i]), 0.0) : evalPitchCurve (span, t[i]));
            residuals.push_back (r);
            sum += r * r;
        }

        if (pairError (residuals) > maxPair)
            return fit;

        fit.error = std::sqrt (sum / count);
        fit.outX = outX;
        fit.outY = outY;
        fit.inX = inX;
        fit.inY = inY;
        fit.hasOut = fit.hasIn = true;
        return fit;
    }

    // Each half goes to the point it belongs to, so a point between two fitted spans collects its
    // in handle from one and its out handle from the other.
    void storeFit (std::size_t a, std::size_t b, const SpanFit& fit)
    {
        if (fit.hasOut)
        {
            fits[a].hasOut = true;
            fits[a].outX = fit.outX;
            fits[a].outY = fit.outY;
        }
        if (fit.hasIn)
        {
            fits[b].hasIn = true;
            fits[b].inX = fit.inX;
            fits[b].inY = fit.inY;
        }
    }

    // From each kept point, reaches for the farthest later kept point that one fit can cover,
    // drops those between and goes on from there. It is greedy: a join once made is not
    // reconsidered.
    void joinGreedily()
    {
        const auto y = keptList();
        const auto m = y.size();

        for (std::size_t j = 0; j + 1 < m;)
        {
            std::size_t best = 0;
            SpanFit bestFit;

            for (auto e = j + 1; e < m; ++e)
            {
                // A hold end may finish a span but not vanish inside one, or the hold would lose
                // its corner.
                if (e > j + 1 && (marks[y[e - 1]] & holdEndMark) != 0)
                    break;
                // The sign test is needed because points outside holds all carry -1 and would
                // otherwise look like one hold.
                if (holdNumber[y[j]] >= 0 && holdNumber[y[j]] == holdNumber[y[e]])
                    break;

                const auto fit = fitBezierSpan (y[j], y[e]);
                if (fit.error <= maxFit)
                {
                    best = e;
                    bestFit = fit;
                }
                else if (e != j + 1)
                {
                    break;
                }
            }

            if (best > j + 1)
            {
                for (auto k = j + 1; k < best; ++k)
                    marks[y[k]] &= (std::uint8_t) ~keptMark;
                storeFit (y[j], y[best], bestFit);
                j = best;
            }
            else
            {
                ++j;
            }
        }
    }

    // Gives handles to spans that joinGreedily left without any, where a plain line misses the
    // captured points by too much.
    void refitStraightSpans()
    {
        const auto kept = keptList();
        for (std::size_t k = 0; k + 1 < kept.size(); ++k)
        {
            const auto a = kept[k], b = kept[k + 1];
            if (fits[a].hasOut || fits[b].hasIn || b - a < 3 || t[b] - t[a] < 1e-9)
                continue;
            if (holdNumber[a] >= 0 && holdNumber[a] == holdNumber[b])
                continue;

            double sum = 0.0;
            for (auto i = a + 1; i < b; ++i)
            {
                const double r = v[i] - (v[a] + (v[b] - v[a]) * (t[i] - t[a]) / (t[b] - t[a]));
                sum += r * r;
            }
            const double rms = std::sqrt (sum / (double) (b - a - 1));
            // With a fit limit of 0.035 a line within 0.014 is left alone. Above that, the fit
            // must cut the error by more than a fifth to be worth the handles.
            if (rms <= 0.4 * maxFit)
                continue;

            auto fit = fitBezierSpan (a, b);
            if (fit.error <= maxFit && fit.error < 0.8 * rms)
            {
                // A straight fit comes without flags; setting them stores its zero handles, so the
                // span is written as an explicit line.
                fit.hasOut = fit.hasIn = true;
                storeFit (a, b, fit);
            }
        }
    }

    // Builds the result from copies of the input points, so their t stays exact. Level comes first
    // and fits second, since clearing the handles afterwards would wipe the fitted ones.
    CurvePointList output() const
    {
        CurvePointList out;
        out.reserve (n / 4 + 4);

        for (std::size_t i = 0; i < n; ++i)
        {
            if ((marks[i] & keptMark) == 0)
                continue;

            auto point = in[i];
            if (hasLevel (i))
            {
                point.value = level[i];
                point.clearHandles();
                point.setBroken (false);
            }
            if (fits[i].hasOut)
            {
                point.setOutHandle (fits[i].outX, fits[i].outY);
                point.setBroken (true);
            }
            if (fits[i].hasIn)
            {
                point.setInHandle (fits[i].inX, fits[i].inY);
                point.setBroken (true);
            }
            out.push_back (point);
        }

        return out.size() < 2 ? in : out;
    }

    const CurvePointList& in;
    const MusicalSimplifyParams& p;
    // Stands before the vectors because members are initialised in declaration order and their
    // sizes come from it.
    std::size_t n;
    std::vector<double> t, v;
    std::vector<std::uint8_t> marks;
    std::vector<double> level;
    std::vector<int> holdNumber;
    std::vector<bool> inside;
    std::vector<SpanFit> fits;
    double maxFit = 0.02, maxPair = 0.05;
};
} // namespace

// Curves of two points or fewer have nothing to drop, and returning here also spares MusicalRun
// the empty case.
CurvePointList simplifyCurveMusical (const CurvePointList& input, const MusicalSimplifyParams& params)
{
    if (input.size() <= 2)
        return input;
    return MusicalRun (input, params).run();
}

// Shortens one lane in place. Any mode other than off and geometric takes the musical path; lanes
// of fewer than four points take the geometric one. The value thresholds are multiplied by scale,
// the times in beats are not.
void simplifyLaneCurve (CurvePointList& lane, int mode, double strength, double noteStart, double noteLength,
                        double gridStep, bool hasLaneLfo, bool highSample, double scale, double polishExtra)
{
    if (lane.size() <= 2 || mode == (int) CurveSimplifyMode::off)
        return;

    // Thinning with a very small tolerance first keeps the joining pass affordable, as it reads
    // the same points again for each longer trial.
    if (lane.size() > 4000)
    {
        auto thinned = douglasPeuckerReduce (lane, 0.0015);
        if (thinned.size() > 1)
            lane = std::move (thinned);
    }

    const double s = strength, d = scale;
    // Strength 0.5 at scale 1 gives 0.033.
    const double f = (highSample ? 0.002 : s * 0.05 + 0.008) * d;

    if (mode == (int) CurveSimplifyMode::geometric || lane.size() < 4)
    {
        lane = douglasPeuckerReduce (lane, f);
        return;
    }

    MusicalSimplifyParams p;
    p.holdBand = (s * 0.03 + 0.02) * d;
    p.minHoldBeats = 0.1;
    p.turnProminence = (s * 0.18 + 0.05) * d;
    p.tolerance = f;
    p.gridStep = gridStep;
    p.minGapBeats = 0.03;
    p.gridSnapBeats = 0.045;
    p.noteStart = noteStart;
    p.noteLength = noteLength;
    p.lineRise = (s * 0.07 + 0.05) * d;

    auto copy = lane;
    // The flag is cleared on a copy, so lane keeps its own points if the result is not taken over
    // below.
    for (auto& point : copy)
        point.setAuto (false);

    auto result = simplifyCurveMusical (copy, p);

    // polishLaneCurve knows nothing of LFOs and could flatten or remove points that one refers to,
    // so such lanes skip it.
    if (! hasLaneLfo && result.size() >= 2)
    {
        LanePolishParams polish;
        polish.flatBand = (s * 0.05 + 0.04) * d;
        polish.straightRise = (s * 0.07 + 0.05) * d;
        polish.lineRmsLimit = (s * 0.05 + 0.03) * d;
        polish.lineErrorLimit = (s * 0.07 + 0.06) * d;
        polish.curveRmsPerRise = 0.1 * d;
        polish.peakHeight = 0.18 * d;
        polish.minFlatBeats = 0.12;
        polish.edgeSnap = 0.05;
        polish.noteLength = noteLength;
        polish.maxSpanBeats = polishExtra;
        polishLaneCurve (result, polish);
    }

    if (result.size() >= 2 && result.size() <= lane.size())
        lane = std::move (result);
}

//==============================================================================
namespace
{
bool insideAnySpan (const std::vector<NoteLfo>& lfos, double t)
{
    return std::any_of (lfos.begin(), lfos.end(),
                        [t] (const NoteLfo& l) { return t >= l.t0 - 1e-9 && t <= l.t1 + 1e-9; });
}

// Cuts the pitch curve into runs outside the LFO spans and reduces each by itself, while points
// inside are copied as they are. Ends of runs always survive the reduction, so a second pass
// clears those left crowded beside a span.
CurvePointList simplifyAroundLfos (const NoteData& note, const MusicalSimplifyParams& params)
{
    CurvePointList output, run;
    const auto flush = [&]
    {
        if (run.size() > 3)
            run = simplifyCurveMusical (run, params);
        output.insert (output.end(), run.begin(), run.end());
        run.clear();
    };

    for (const auto& point : note.pitchPoints)
    {
        if (insideAnySpan (note.lfos, point.t))
        {
            // The waiting run must go out before this point, or the output would lose its time
            // order.
            flush();
            output.push_back (point);
        }
        else
        {
            run.push_back (point);
        }
    }
    flush();

    // The floor of 0.08 applies until the tolerance passes about 0.067; at 0.08 the reach is
    // 0.096.
    const double reach = std::max (1.2 * params.tolerance, 0.08);
    for (bool removed = true; removed;)
    {
        removed = false;
        for (std::size_t i = 1; i + 1 < output.size();)
        {
            const auto& prev = output[i - 1];
            const auto& point = output[i];
            const auto& next = output[i + 1];
            const double gap = std::min (point.t - prev.t, next.t - point.t) * note.length;
            const double dt = next.t - prev.t;
            const double line = prev.value + (next.value - prev.value) * (dt < 1e-12 ? 0.0 : (point.t - prev.t) / dt);

            if (! insideAnySpan (note.lfos, point.t) && gap <= params.minGapBeats
                && std::abs (point.value - line) <= reach)
            {
                // Erasing ends the use of prev, point and next, which refer into output; the loop
                // takes them afresh.
                output.erase (output.begin() + (std::ptrdiff_t) i);
                removed = true;
            }
            else
            {
                ++i;
            }
        }
    }

    return output;
}
} // namespace

// Acts once per capture: rawCapture is cleared even when the mode is off, so a later call returns
// at once. With keepLfoSpans the pitch curve is reduced only in musical mode and only when it has
// LFOs, while the lanes are handled either way.
void NoteData::simplifyPitchCurve (bool highSample, int mode, double gridStep, double pitchStrength,
                                   double laneStrength, bool keepLfoSpans)
{
    if (! rawCapture)
        return;
    rawCapture = false;
    if (mode == (int) CurveSimplifyMode::off)
        return;

    const double e = highSample ? 0.002 : pitchToleranceFromStrength (pitchStrength);
    const auto params = pitchSimplifyParams (pitchStrength, highSample, gridStep, start, length);

    if (keepLfoSpans)
    {
        if (mode == (int) CurveSimplifyMode::musical && ! lfos.empty() && pitchPoints.size() > 3)
        {
            pitchPoints = simplifyAroundLfos (*this, params);

            for (auto& lfo : lfos)
            {
                // Positions have shifted, so the anchors are found again by t. Where several
                // points share a t, ai0 takes the first and ai1 the last, which keeps the whole
                // span between them; -1 means that no point matches.
                lfo.ai0 = lfo.ai1 = -1;
                for (std::size_t i = 0; i < pitchPoints.size(); ++i)
                {
                    if (lfo.ai0 < 0 && std::abs (pitchPoints[i].t - lfo.t0) <= 1e-9)
                        lfo.ai0 = (int) i;
                    if (std::abs (pitchPoints[i].t - lfo.t1) <= 1e-9)
                        lfo.ai1 = (int) i;
                }
            }
        }
    }
    else if (mode == (int) CurveSimplifyMode::geometric || pitchPoints.size() < 4)
    {
        if (pitchPoints.size() >= 3)
            pitchPoints = douglasPeuckerReduce (pitchPoints, e);
    }
    else
    {
        if (pitchPoints.size() > 4000)
        {
            auto thinned = douglasPeuckerReduce (pitchPoints, 0.002);
            if (thinned.size() > 1)
                pitchPoints = std::move (thinned);
        }
        pitchPoints = simplifyCurveMusical (pitchPoints, params);
    }

    // Each lane is checked for its own LFOs, so one on another lane does not hold back its polish.
    for (int lane = 0; lane < 3; ++lane)
    {
        const bool hasLaneLfo =
            std::any_of (exprLfos.begin(), exprLfos.end(), [lane] (const ExprLfo& l) { return l.type == lane; });
        simplifyLaneCurve (lanePoints (lane), mode, laneStrength, start, length, gridStep, hasLaneLfo, highSample, 1.0,
                           0.0);
    }
}

} // namespace velmora::model
