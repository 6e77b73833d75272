#include "model/notes/curves/CurveFit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <future>
#include <iterator>
#include <limits>
#include <map>
#include <thread>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** The median; reorders the values. */
double medianOf (std::vector<double>& values)
{
    if (values.empty())
        return 0.0;

    // With an even count this is the upper of the two middle values: of 1, 2, 3, 4 it returns 3.
    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

/** The cubic of one segment in local time x (0..delta) and value, parameterised by u in 0..1. */
struct Cubic
{
    // The control points sit at times 0, alpha, delta - beta and delta, with values z0, z0 + s0 *
    // alpha, z1 - s1 * beta and z1. The handle lengths alone are free: the end slopes stay s0 and
    // s1 whatever alpha and beta are.
    double delta, alpha, beta, z0, z1, s0, s1;

    double time (double u) const noexcept
    {
        const double v = 1.0 - u;
        return 3.0 * u * v * v * alpha + 3.0 * u * u * v * (delta - beta) + u * u * u * delta;
    }

    // The derivative of time. It is not negative while alpha and beta are at least 0 and together
    // at most delta, so time never runs backwards and each x has its parameter; limitHandles and
    // the pattern search keep to that range.
    double timeSlope (double u) const noexcept
    {
        const double v = 1.0 - u;
        return 3.0 * v * v * alpha + 6.0 * u * v * (delta - beta - alpha) + 3.0 * u * u * beta;
    }

    double value (double u) const noexcept
    {
        const double v = 1.0 - u;
        return v * v * v * z0 + 3.0 * u * v * v * (z0 + s0 * alpha) + 3.0 * u * u * v * (z1 - s1 * beta)
               + u * u * u * z1;
    }

    static constexpr int solveSteps = 8;

    static bool converged (double residual, double slope) noexcept
    {
        // The slope test comes before the division by it in solve, so a Newton step never divides
        // by a nearly flat slope.
        return std::abs (residual) < 1.0e-4 || std::abs (slope) < 1.0e-5;
    }

    // Exact when both handles are delta / 3, since time (u) is then u * delta; otherwise a first
    // guess for Newton.
    double start (double x) const noexcept { return std::clamp (x / delta, 0.0, 1.0); }

    /** The parameter at local time x: Newton from x / delta. */
    double solve (double x) const noexcept
    {
        double u = start (x);

        for (int step = 0; step < solveSteps; ++step)
        {
            const double residual = time (u) - x;
            const double slope = timeSlope (u);

            if (converged (residual, slope))
                break;

            u = std::clamp (u - residual / slope, 0.0, 1.0);
        }

        return u;
    }
};

/** The largest miss of a segment's cubic over its samples, for the pattern search that tries many handle
    lengths on the same samples. A move that cannot win stops at the first sample that misses by as much as the
    best fit so far, so the samples that stopped recent moves are tried first: the largest miss of a move that
    wins is the same in any order, and one that loses only has to be shown losing.
*/
class SegmentErrorSearch
{
public:
    // Samples i0 to i1 are both included. They are copied with times counted from sample i0, as
    // Cubic expects, and the order starts as the natural one.
    SegmentErrorSearch (const std::vector<double>& ts, const std::vector<double>& z, int i0, int i1)
    {
        const int count = i1 - i0 + 1;
        xs.resize ((size_t) count);
        zs.resize ((size_t) count);
        order.resize ((size_t) count);

        for (int i = 0; i < count; ++i)
        {
            xs[(size_t) i] = ts[(size_t) (i0 + i)] - ts[(size_t) i0];
            zs[(size_t) i] = z[(size_t) (i0 + i)];
            order[(size_t) i] = i;
        }
    }

    /** The largest miss; the count stops once it reaches giveUp. */
    double error (const Cubic& cubic, double giveUp = std::numeric_limits<double>::infinity())
    {
        double worst = 0.0;
        const size_t count = order.size();
        size_t k = 0;

        // Four samples at a time: their searches for the cubic's parameter are independent and overlap
        for (; k + lanes <= count; k += lanes)
        {
            double x[lanes], u[lanes];

            for (size_t lane = 0; lane < lanes; ++lane)
            {
                x[lane] = xs[(size_t) order[k + lane]];
                u[lane] = cubic.start (x[lane]);
            }

            solveLanes (cubic, x, u);

            for (size_t lane = 0; lane < lanes; ++lane)
            {
                const int i = order[k + lane];
                worst = std::max (worst, std::abs (cubic.value (u[lane]) - zs[(size_t) i]));

                // From here on the result is just a lower bound on the true largest miss, which is
                // enough to reject the cubic. A result below giveUp has seen every sample and is
                // exact.
                if (! (worst < giveUp))
                {
                    promote (k + lane);
                    return worst;
                }
            }
        }

        // The one to three samples left over after the groups of four, or all of them when the
        // span has fewer than four.
        for (; k < count; ++k)
        {
            const int i = order[k];
            worst = std::max (worst, std::abs (cubic.value (cubic.solve (xs[(size_t) i])) - zs[(size_t) i]));

            if (! (worst < giveUp))
            {
                promote (k);
                break;
            }
        }

        return worst;
    }

private:
    static constexpr size_t lanes = 4;

    /** Cubic::solve for several times at once, each lane stepping exactly as solve would. */
    static void solveLanes (const Cubic& cubic, const double (&x)[lanes], double (&u)[lanes]) noexcept
    {
        // A lane that has stopped must stay stopped even while others go on, or its parameter
        // would differ from what solve returns.
        bool active[lanes];

        for (size_t lane = 0; lane < lanes; ++lane)
            active[lane] = true;

        for (int step = 0; step < Cubic::solveSteps; ++step)
        {
            bool any = false;

            for (size_t lane = 0; lane < lanes; ++lane)
            {
                const double residual = cubic.time (u[lane]) - x[lane];
                const double slope = cubic.timeSlope (u[lane]);
                const bool done = Cubic::converged (residual, slope);
                // Computed for finished lanes too, where a slope near 0 can make it meaningless;
                // the choice below takes it for lanes that still move, whose slope is at least
                // 1.0e-5 in size. This keeps the lane loop free of branches.
                const double next = std::clamp (u[lane] - residual / slope, 0.0, 1.0);
                const bool moves = active[lane] && ! done;
                u[lane] = moves ? next : u[lane];
                active[lane] = moves;
                any = any || moves;
            }

            if (! any)
                break;
        }
    }

    /** Moves the sample at position k of the order to the front, keeping the others' order. */
    void promote (size_t k)
    {
        if (k == 0)
            return;

        const int i = order[k];
        // Shifts the k samples before it back by one: with k = 3 the order 0 1 2 3 4 becomes 3 0 1
        // 2 4.
        std::move_backward (order.begin(), order.begin() + (std::ptrdiff_t) k, order.begin() + (std::ptrdiff_t) k + 1);
        order.front() = i;
    }

    std::vector<double> xs, zs;
    // Indices into xs and zs. It stays a permutation of them and carries over from one call of
    // error to the next, which is how a rejected move speeds up the following one.
    std::vector<int> order;
};

// Brings each handle to between 2 % and 100 % of the span, then shrinks both alike if they
// overlap, so that their ratio stays. With delta 1, lengths 0.9 and 0.6 are scaled by 1 / 1.5 to
// 0.6 and 0.4.
void limitHandles (double& alpha, double& beta, double delta) noexcept
{
    alpha = std::clamp (alpha, 0.02 * delta, delta);
    beta = std::clamp (beta, 0.02 * delta, delta);

    if (alpha + beta > delta)
    {
        const double scale = delta / (alpha + beta);
        alpha *= scale;
        beta *= scale;
    }
}

// A span between two sample indices, both included, with its end slopes in value per unit t and
// its fitted handles.
struct Segment
{
    int i0 = 0, i1 = 0;
    double s0 = 0.0, s1 = 0.0;
    BezierSegmentFit fit;
};
} // namespace

std::vector<double> savitzkyGolaySmooth (const std::vector<double>& values, int window)
{
    // Makes an even window odd by adding one, so 6 becomes 7 and the window has a centre sample.
    window |= 1;
    const int n = (int) values.size();

    if (window < 5 || n < window + 2)
        return values;

    const int m = window / 2;
    const double denominator = (double) (2 * m - 1) * (double) (2 * m + 1) * (double) (2 * m + 3);
    std::vector<double> weights ((size_t) window);

    // The weights add up to 1. For a window of 5, m is 2 and the denominator 3 * 5 * 7 = 105,
    // which gives -9, 36, 51, 36, -9 over 105; the negative outer weights let a curved stretch
    // keep its height.
    for (int i = -m; i <= m; ++i)
        weights[(size_t) (i + m)] = (3.0 * (3.0 * m * m + 3.0 * m - 1.0) - 15.0 * i * i) / denominator;

    std::vector<double> out ((size_t) n);

    for (int k = 0; k < n; ++k)
    {
        double sum = 0.0;

        for (int i = -m; i <= m; ++i)
            sum += weights[(size_t) (i + m)] * values[(size_t) std::clamp (k + i, 0, n - 1)];

        out[(size_t) k] = sum;
    }

    return out;
}

namespace
{
/** fitBezierSegment; when the least-squares handles already miss by no more than goodEnough, that fit is
    returned without the pattern search (for a caller that only asks whether the span fits).
*/
BezierSegmentFit fitSegment (const std::vector<double>& ts, const std::vector<double>& z, int i0, int i1, double s0,
                             double s1, double goodEnough)
{
    const double delta = ts[(size_t) i1] - ts[(size_t) i0];

    // Without a sample between the ends there is nothing to miss, so the error is 0. The negated
    // comparison also catches a delta that is not a number, before anything is divided by it.
    if (i1 - i0 < 2 || ! (delta > 0.0))
        return { 0.0, delta / 3.0, delta / 3.0 };

    const double z0 = z[(size_t) i0], z1 = z[(size_t) i1];
    const int count = i1 - i0 + 1;
    std::vector<double> u ((size_t) count);

    for (int i = 0; i < count; ++i)
        u[(size_t) i] = (ts[(size_t) (i0 + i)] - ts[(size_t) i0]) / delta;

    double alpha = delta / 3.0, beta = delta / 3.0;

    // Each pass alternates two steps: it solves for the handle lengths with every sample's
    // parameter held fixed, then moves the parameters to match the new cubic's times. The first
    // pass assumes parameters proportional to time.
    for (int pass = 0; pass < 3; ++pass)
    {
        // Least squares over both residuals: each is linear in alpha and beta (a * alpha + b * beta + c)
        double aa = 0.0, ab = 0.0, bb = 0.0, ac = 0.0, bc = 0.0;

        for (int i = 0; i < count; ++i)
        {
            const double w = u[(size_t) i], v = 1.0 - w;
            const double b0 = v * v * v, b1 = 3.0 * w * v * v, b2 = 3.0 * w * w * v, b3 = w * w * w;
            const double x = ts[(size_t) (i0 + i)] - ts[(size_t) i0];
            // First row: the time residual, b1 * alpha + b2 * (delta - beta) + b3 * delta - x.
            // Second row: the value residual from the control values z0, z0 + s0 * alpha, z1 - s1
            // * beta and z1. The columns are the factor of alpha, the factor of beta and the
            // constant. With both slopes 0 the value row no longer depends on the handles, and the
            // time row alone decides them.
            const double rows[2][3] = { { b1, -b2, (b2 + b3) * delta - x },
                                        { b1 * s0, -b2 * s1, (b0 + b1) * z0 + (b2 + b3) * z1 - z[(size_t) (i0 + i)] } };

            for (const auto& r : rows)
            {
                aa += r[0] * r[0];
                ab += r[0] * r[1];
                bb += r[1] * r[1];
                ac += r[0] * r[2];
                bc += r[1] * r[2];
            }
        }

        const double determinant = aa * bb - ab * ab;

        // Nearly dependent equations have no usable solution, so the handles fall back to thirds
        // of the span.
        if (std::abs (determinant) <= 1.0e-18)
            alpha = beta = delta / 3.0;
        else
        {
            alpha = (-ac * bb + bc * ab) / determinant;
            beta = (-bc * aa + ac * ab) / determinant;
        }

        // Has to come before the parameters are updated: the raw solution may be negative or
        // longer than the span, and the cubic's time could then turn back.
        limitHandles (alpha, beta, delta);
        const Cubic cubic { delta, alpha, beta, z0, z1, s0, s1 };

        for (int i = 0; i < count; ++i)
        {
            const double x = ts[(size_t) (i0 + i)] - ts[(size_t) i0];
            double w = u[(size_t) i];

            for (int step = 0; step < 4; ++step)
            {
                double slope = cubic.timeSlope (w);

                // Keeps the divisor's sign but not its tiny size; the clamp below catches the
                // large step that follows.
                if (std::abs (slope) <= 1.0e-6)
                    slope = slope < 0.0 ? -1.0e-6 : 1.0e-6;

                w = std::clamp (w - (cubic.time (w) - x) / slope, 0.0, 1.0);
            }

            u[(size_t) i] = w;
        }
    }

    SegmentErrorSearch search (ts, z, i0, i1);
    // Run without a limit, so best starts as the exact error of the least-squares handles.
    double best = search.error ({ delta, alpha, beta, z0, z1, s0, s1 });

    if (best <= goodEnough)
        return { best, alpha, beta };

    // Pattern search over the two handle lengths. A pair of lengths tried before and lost loses again (the best
    // only falls), so it is not tried twice.
    std::vector<std::pair<double, double>> lost;

    const auto triedAndLost = [&lost] (double a, double b)
    { return std::find (lost.begin(), lost.end(), std::make_pair (a, b)) != lost.end(); };

    // Step sizes as shares of the span, coarse to fine. At each size the first move that improves
    // is taken and the four directions are tried again from there; the next size follows once none
    // of them helps.
    for (const double step : { 0.08, 0.03, 0.01 })
    {
        for (bool improved = true; improved;)
        {
            improved = false;
            const double moves[4][2] = { { step, 0.0 }, { -step, 0.0 }, { 0.0, step }, { 0.0, -step } };

            for (const auto& move : moves)
            {
                const double a = alpha + move[0] * delta, b = beta + move[1] * delta;

                // Keeps both handles longer than 2 % of the span and free of overlap, so every
                // cubic tried has a time that runs forwards.
                if (a <= 0.02 * delta || b <= 0.02 * delta || a + b > delta)
                    continue;

                if ((a == alpha && b == beta) || triedAndLost (a, b))
                    continue;

                // The same limit serves as giveUp and as the test below, so a winner's error is
                // exact, while a loser's may be partial and is thrown away. The margin of 1.0e-12
                // makes every accepted move a real gain, which keeps rounding from driving the
                // loop in circles.
                const double error = search.error ({ delta, a, b, z0, z1, s0, s1 }, best - 1.0e-12);

                if (error < best - 1.0e-12)
                {
                    // The pair just beaten is now worse than best, so the search need not step
                    // back to it.
                    lost.push_back ({ alpha, beta });
                    best = error;
                    alpha = a;
                    beta = b;
                    improved = true;
                    break;
                }

                lost.push_back ({ a, b });
            }
        }
    }

    return { best, alpha, beta };
}

/** Bounds on the largest miss of any handles of a span. The cubic's values are a blend of its four control
    values, and with handle lengths within the span each control value lies between the end values and the
    ends' values stepped along their slopes over the whole span: no sample is missed by more than its distance
    to the farther side of that range, nor by less than its distance to the range. A hair is allowed for the
    cubic's rounding.
*/
struct MissBounds
{
    double lower = 0.0, upper = 0.0;
};

MissBounds spanMissBounds (const std::vector<double>& z, int i0, int i1, double s0, double s1, double delta) noexcept
{
    const double z0 = z[(size_t) i0], z1 = z[(size_t) i1];
    // For end values 0 and 1 with level ends the range is 0 to 1. A sample at 1.3 is then missed
    // by at least 0.3 and at most 1.3, whatever the handles.
    const double lo = std::min ({ z0, z1, z0 + s0 * delta, z1 - s1 * delta });
    const double hi = std::max ({ z0, z1, z0 + s0 * delta, z1 - s1 * delta });
    MissBounds bounds;

    for (int i = i0; i <= i1; ++i)
    {
        const double above = z[(size_t) i] - hi, below = lo - z[(size_t) i];
        bounds.lower = std::max ({ bounds.lower, above, below });
        bounds.upper = std::max ({ bounds.upper, hi - z[(size_t) i], z[(size_t) i] - lo });
    }

    // Widens the bounds on both sides, so that rounding can't make them reject a span that fits or
    // accept one that doesn't.
    const double hair = 1.0e-9 * (1.0 + std::max (std::abs (lo), std::abs (hi)));
    bounds.lower = std::max (0.0, bounds.lower - hair);
    bounds.upper += hair;
    return bounds;
}
} // namespace

BezierSegmentFit fitBezierSegment (const std::vector<double>& ts, const std::vector<double>& z, int i0, int i1,
                                   double s0, double s1)
{
    // No error is as small as minus infinity, so the pattern search is run for every span with
    // samples between its ends.
    return fitSegment (ts, z, i0, i1, s0, s1, -std::numeric_limits<double>::infinity());
}

std::vector<FittedCurvePoint> fitCurvePoints (const std::vector<std::pair<double, double>>& samples,
                                              double durationSeconds, const CurveFitSettings& settings)
{
    std::vector<FittedCurvePoint> out;

    // Too few samples to fit: they are returned as they came, without handles and without clamping
    // to 0..1. No samples give no points.
    if (samples.size() < 3)
    {
        for (const auto& [t, value] : samples)
            out.push_back ({ t, value });

        return out;
    }

    // Resampled evenly
    const double rate = settings.sampleRate;
    // At 200 samples per second, 2 seconds give 400 samples. The floor of 16 also serves lengths
    // that are not finite, and gives the code below the neighbours it reads; the ceiling bounds
    // the work for long notes.
    const int n =
        (int) std::clamp (std::isfinite (durationSeconds * rate) ? durationSeconds * rate : 16.0, 16.0, 6000.0);
    std::vector<double> ts ((size_t) n), y ((size_t) n);
    size_t next = 0;

    for (int k = 0; k < n; ++k)
    {
        const double t = (double) k / (double) (n - 1);
        ts[(size_t) k] = t;

        // Relies on the samples being sorted by t: next only moves forward, so the whole
        // resampling is one pass over them.
        while (next < samples.size() && samples[next].first < t)
            ++next;

        // Before the first sample and after the last one, the nearest value is held.
        if (next == 0)
            y[(size_t) k] = samples.front().second;
        else if (next >= samples.size())
            y[(size_t) k] = samples.back().second;
        else
        {
            const auto& [ta, va] = samples[next - 1];
            const auto& [tb, vb] = samples[next];
            // Two samples at practically the same t form a jump; the later value is taken instead
            // of dividing by nearly 0.
            y[(size_t) k] = tb - ta < 1.0e-12 ? vb : va + (vb - va) * (t - ta) / (tb - ta);
        }
    }

    // The noise from the second differences' spread
    std::vector<double> second;
    // Second differences cancel any straight trend and leave mostly noise. Medians are used so
    // that a few sharp bends don't count as noise.
    second.reserve ((size_t) n);

    for (int k = 1; k + 1 < n; ++k)
        second.push_back (y[(size_t) (k + 1)] - 2.0 * y[(size_t) k] + y[(size_t) (k - 1)]);

    const double med = medianOf (second);

    for (auto& d : second)
        d = std::abs (d - med);

    // The factor 1.4826 turns a median absolute deviation into a standard deviation for normal
    // noise. A second difference weighs its samples 1, -2, 1, which multiplies the variance by 1 +
    // 4 + 1 = 6, hence the root of 6.
    const double sigma = medianOf (second) * 1.4826 / std::sqrt (6.0);
    // With the default settings, a sigma of 0.04 gives 0.04 * 2.5 = 0.1, while a sigma of 0.01
    // gives 0.025 and the minimum of 0.05 holds.
    const double tolerance = std::max (settings.minTolerance, sigma * settings.noiseFactor);
    const double plateau = settings.plateauTolerance >= 0.0 ? settings.plateauTolerance : tolerance;

    // From here on z is the curve that gets fitted, smoothed when the noise exceeds a quarter of
    // the smallest tolerance. The second smoothing, z2, serves the slopes alone, since differences
    // amplify what noise is left.
    const auto z =
        sigma > settings.minTolerance * 0.25 ? savitzkyGolaySmooth (y, std::max (5, (int) (rate * 0.03))) : y;
    const auto z2 = savitzkyGolaySmooth (z, std::max (5, (int) (rate * 0.02)));
    const double dt = ts[1] - ts[0];
    std::vector<double> slope ((size_t) n);

    for (int k = 0; k < n; ++k)
    {
        // Central differences inside; at the two ends one neighbour is missing, and b - a shrinks
        // to 1 to match.
        const int a = std::max (k - 1, 0), b = std::min (k + 1, n - 1);
        slope[(size_t) k] = (z2[(size_t) b] - z2[(size_t) a]) / ((double) (b - a) * dt);
    }

    // knot marks the first split points, level those whose slope is forced to 0. A level sample is
    // also a knot, but the two outermost knots need not be level.
    std::vector<char> knot ((size_t) n, 0), level ((size_t) n, 0);
    knot.front() = knot.back() = 1;

    // Flat stretches keep level points at both ends
    const int shortest = std::max (3, (int) (rate * settings.shortestPlateau));

    for (int k = 0; k < n - shortest;)
    {
        double lo = z[(size_t) k], hi = lo;

        for (int i = k + 1; i < k + shortest; ++i)
        {
            lo = std::min (lo, z[(size_t) i]);
            hi = std::max (hi, z[(size_t) i]);
        }

        // Too much spread for a flat stretch starting here, so the window slides on by one sample.
        if (hi - lo > plateau)
        {
            ++k;
            continue;
        }

        int end = k + shortest; // exclusive

        while (end < n && std::max (hi, z[(size_t) end]) - std::min (lo, z[(size_t) end]) <= plateau)
        {
            lo = std::min (lo, z[(size_t) end]);
            hi = std::max (hi, z[(size_t) end]);
            ++end;
        }

        knot[(size_t) k] = level[(size_t) k] = 1;
        knot[(size_t) (end - 1)] = level[(size_t) (end - 1)] = 1;
        // The search resumes after the stretch, so two stretches never share a sample.
        k = end;
    }

    // Clear peaks and dips become level points
    const int reach = (int) (rate * 0.15);

    for (int k = 1; k + 1 < n; ++k)
    {
        const double here = z[(size_t) k], before = z[(size_t) (k - 1)], after = z[(size_t) (k + 1)];
        // One comparison is strict and the other not, so a flat top yields one peak, at its last
        // sample: in 1, 2, 2, 1 that is the second 2.
        const bool peak = here >= before && here > after;
        const bool dip = here <= before && here < after;

        if (! peak && ! dip)
            continue;

        double loLeft = here, hiLeft = here, loRight = here, hiRight = here;

        for (int i = std::max (k - reach, 0); i <= k; ++i)
        {
            loLeft = std::min (loLeft, z[(size_t) i]);
            hiLeft = std::max (hiLeft, z[(size_t) i]);
        }

        for (int i = k; i <= std::min (k + reach, n - 1); ++i)
        {
            loRight = std::min (loRight, z[(size_t) i]);
            hiRight = std::max (hiRight, z[(size_t) i]);
        }

        // The smaller of the two sides counts. A peak at 1.0 that falls to 0.3 on the left but
        // just to 0.95 on the right has height 0.05 and is passed over at a prominence of 0.1.
        const double height =
            peak ? std::min (here - loLeft, here - loRight) : std::min (hiLeft - here, hiRight - here);

        if (height >= settings.prominence)
            knot[(size_t) k] = level[(size_t) k] = 1;
    }

    const auto endSlope = [&] (int i) { return level[(size_t) i] != 0 ? 0.0 : slope[(size_t) i]; };
    // True for a span drawn as a straight line between its points. The fitting and the output
    // below both ask this, so handles are left out exactly where the fit was judged without
    // needing them.
    const auto keepsNoHandles = [&] (const Segment& s)
    {
        return std::abs (s.s0) < 1.0e-12 && std::abs (s.s1) < 1.0e-12
               && std::abs (z[(size_t) s.i1] - z[(size_t) s.i0]) <= tolerance;
    };
    // A span's fit depends on its two ends only: the merge asks for the same spans again and again
    std::map<std::pair<int, int>, Segment> fitted;
    // onlyWhetherItFits: the caller keeps the fit only when it is within the tolerance
    const auto fitSpan = [&] (int i0, int i1, bool onlyWhetherItFits)
    {
        if (const auto known = fitted.find ({ i0, i1 }); known != fitted.end())
            return known->second;

        Segment s { i0, i1, endSlope (i0), endSlope (i1), {} };
        const double delta = ts[(size_t) i1] - ts[(size_t) i0];
        const auto bounds = spanMissBounds (z, i0, i1, s.s0, s.s1, delta);

        // A flat, straight piece keeps no handles: all that matters of its fit is whether it is within the
        // tolerance, which the bounds may already tell, or else the least-squares handles alone
        if (onlyWhetherItFits && bounds.lower > tolerance)
            s.fit = { bounds.lower, delta / 3.0, delta / 3.0 };
        else if (! keepsNoHandles (s))
            s.fit = fitBezierSegment (ts, z, i0, i1, s.s0, s.s1);
        else if (bounds.upper <= tolerance)
            s.fit = { bounds.upper, delta / 3.0, delta / 3.0 };
        else
            s.fit = fitSegment (ts, z, i0, i1, s.s0, s.s1, tolerance);

        fitted.emplace (std::make_pair (i0, i1), s);
        return s;
    };

    // Split until every segment fits
    std::vector<int> points;

    for (int k = 0; k < n; ++k)
        if (knot[(size_t) k] != 0)
            points.push_back (k);

    std::vector<Segment> segments;

    for (size_t p = 0; p + 1 < points.size();)
    {
        auto s = fitSpan (points[p], points[p + 1], false);

        // A span of three steps or fewer is accepted whatever its error, which ends the splitting.
        if (s.fit.error > tolerance && s.i1 - s.i0 > 3)
        {
            const double delta = ts[(size_t) s.i1] - ts[(size_t) s.i0];
            const Cubic cubic { delta, s.fit.alpha, s.fit.beta, z[(size_t) s.i0], z[(size_t) s.i1], s.s0, s.s1 };
            int worst = s.i0 + 1;
            double worstError = -1.0;

            // The fit keeps its largest error but not where it lies, so the samples are measured
            // again. The ends are left out: splitting there would give an empty span.
            for (int i = s.i0 + 1; i < s.i1; ++i)
            {
                const double error =
                    std::abs (cubic.value (cubic.solve (ts[(size_t) i] - ts[(size_t) s.i0])) - z[(size_t) i]);

                if (error > worstError)
                {
                    worstError = error;
                    worst = i;
                }
            }

            // p stays where it is, so the shorter left part is fitted next and may be split again.
            points.insert (points.begin() + (std::ptrdiff_t) p + 1, worst);
            continue;
        }

        // Keeps segments[p] spanning points[p] to points[p + 1]; the merge and the output below
        // rely on this pairing.
        segments.push_back (s);
        ++p;
    }

    // Merge away every point the curve can do without
    for (int removals = 0; points.size() >= 3 && removals < 4 * n; ++removals)
    {
        std::vector<std::pair<double, size_t>> scores;

        // The score is how far a point lies from the mean of its neighbours' values. Points with a
        // low score are the likeliest to be dispensable and are tried first; on a tie the stable
        // sort prefers the earlier one. The two outermost points are never candidates.
        for (size_t j = 1; j + 1 < points.size(); ++j)
            scores.push_back (
                { std::abs (z[(size_t) points[j]] - (z[(size_t) points[j - 1]] + z[(size_t) points[j + 1]]) * 0.5),
                  j });

        std::stable_sort (scores.begin(), scores.end(),
                          [] (const auto& a, const auto& b) { return a.first < b.first; });
        bool removed = false;

        for (const auto& [score, j] : scores)
        {
            auto merged = fitSpan (points[j - 1], points[j + 1], true);

            if (merged.fit.error <= tolerance)
            {
                points.erase (points.begin() + (std::ptrdiff_t) j);
                // Segment j - 1 now covers both spans and segment j goes, so there is still one
                // segment fewer than points. The scores hold indices from before the removal, so
                // the loop must be left and the scores made anew.
                segments[j - 1] = merged;
                segments.erase (segments.begin() + (std::ptrdiff_t) j);
                removed = true;
                break;
            }
        }

        if (! removed)
            break;
    }

    for (const int i : points)
        out.push_back ({ ts[(size_t) i], settings.clampToUnit ? std::clamp (z[(size_t) i], 0.0, 1.0) : z[(size_t) i] });

    for (size_t u = 0; u < segments.size() && u + 1 < out.size(); ++u)
    {
        const auto& s = segments[u];

        // Both handles of this piece stay at 0, so it is a straight line.
        if (keepsNoHandles (s))
            continue;

        auto& a = out[u];
        auto& b = out[u + 1];
        // Handles are offsets along the end slopes: the one leaving a points forwards, the one
        // entering b backwards, hence the minus signs.
        a.outX = s.fit.alpha;
        a.outY = s.s0 * s.fit.alpha;
        b.inX = -s.fit.beta;
        b.inY = -s.s1 * s.fit.beta;

        if (settings.clampToUnit)
        {
            // The handle's end is clamped, not its offset: from a value of 0.9, an offset of 0.3
            // would end at 1.2 and is cut to 0.1. With all four control values within 0..1 the
            // curve stays there too.
            a.outY = std::clamp (a.value + a.outY, 0.0, 1.0) - a.value;
            b.inY = std::clamp (b.value + b.inY, 0.0, 1.0) - b.value;
        }
    }

    // There are at least two points here, because the first and last samples are knots and the
    // merge never removes them.
    out.front().t = 0.0;
    out.back().t = 1.0;
    return out;
}

CurvePointList toCurvePoints (const std::vector<FittedCurvePoint>& points)
{
    CurvePointList list;
    list.reserve (points.size());

    for (const auto& p : points)
        list.push_back (CurvePoint (p.t, p.value, p.inX, p.inY, p.outX, p.outY, false, false));

    return list;
}

// The view points at the caller's samples, so it must not outlive them. Every setting that can
// change a fit has to be listed here, or a look-up would return a fit made with other settings; a
// new one also needs a larger array in Key and KeyView.
CurveFitCache::KeyView CurveFitCache::keyOf (const std::vector<std::pair<double, double>>& samples,
                                             double durationSeconds, const CurveFitSettings& settings)
{
    return { &samples,
             durationSeconds,
             { settings.minTolerance, settings.prominence, settings.plateauTolerance, settings.noiseFactor,
               settings.shortestPlateau, settings.sampleRate, settings.clampToUnit ? 1.0 : 0.0 } };
}

const std::vector<FittedCurvePoint>* CurveFitCache::find (const std::vector<std::pair<double, double>>& samples,
                                                          double durationSeconds, const CurveFitSettings& settings)
{
    const auto known = fits.find (keyOf (samples, durationSeconds, settings));

    if (known == fits.end())
        return nullptr;

    // Marks the entry as used now, which spares it when store makes room during this batch.
    known->second.batch = batch;
    // The pointer leads into the map: it lasts until the entry is dropped by store or clear, and a
    // later store of the same inputs changes what it points at.
    return &known->second.fitted;
}

void CurveFitCache::store (const std::vector<std::pair<double, double>>& samples, double durationSeconds,
                           const CurveFitSettings& settings, const std::vector<FittedCurvePoint>& fitted)
{
    const auto view = keyOf (samples, durationSeconds, settings);

    if (const auto known = fits.find (view); known != fits.end())
    {
        known->second = { fitted, batch };
        return;
    }

    if (fits.size() >= capacity)
    {
        // Drops the entries the current batch hasn't touched; erase returns the next entry, so the
        // walk goes on unbroken.
        for (auto entry = fits.begin(); entry != fits.end();)
            entry = entry->second.batch != batch ? fits.erase (entry) : std::next (entry);

        if (fits.size() >= capacity)
            fits.clear();
    }

    // The samples are copied here, when a new entry is made; until then the view was enough.
    fits.emplace (Key { samples, view.duration, view.settings }, Entry { fitted, batch });
}

std::vector<FittedCurvePoint> CurveFitCache::fit (const std::vector<std::pair<double, double>>& samples,
                                                  double durationSeconds, const CurveFitSettings& settings)
{
    // Each call is a batch of its own, so a new fit that finds the cache full displaces all the
    // earlier ones. fitCurves shares one batch among its jobs and keeps them together.
    beginBatch();

    if (const auto* known = find (samples, durationSeconds, settings))
        return *known;

    auto fitted = fitCurvePoints (samples, durationSeconds, settings);
    store (samples, durationSeconds, settings, fitted);
    return fitted;
}

void fitCurves (std::vector<CurveFitJob>& jobs, CurveFitCache* cache)
{
    std::vector<CurveFitJob*> pending;

    if (cache != nullptr)
        cache->beginBatch();

    for (auto& job : jobs)
    {
        // The fit is copied into the job at once, since the stores at the end may drop the entry
        // it came from.
        if (const auto* known =
                cache != nullptr ? cache->find (job.samples, job.durationSeconds, job.settings) : nullptr)
            job.fitted = *known;
        else
            pending.push_back (&job);
    }

    // Each job is fitted by one thread; a worker takes the next job until none is left
    std::atomic<size_t> next { 0 };
    // The atomic counter hands each index to one thread, and each thread writes to its own job's
    // result, so no lock is needed. The pointers in pending require that jobs isn't resized
    // meanwhile.
    const auto work = [&pending, &next]
    {
        for (size_t i = next++; i < pending.size(); i = next++)
            pending[i]->fitted =
                fitCurvePoints (pending[i]->samples, pending[i]->durationSeconds, pending[i]->settings);
    };

    constexpr size_t jobsPerThread = 16, mostThreads = 8;
    // One thread for every full 16 pending jobs, within what the hardware reports and at most 8:
    // 31 jobs run on this thread alone, 40 on two. The inner max covers a reported count of 0.
    const auto threads = std::clamp (
        std::min (pending.size() / jobsPerThread, (size_t) std::max (1u, std::thread::hardware_concurrency())),
        (size_t) 1, mostThreads);
    std::vector<std::future<void>> workers;

    for (size_t t = 1; t < threads; ++t)
    {
        try
        {
            // The async policy starts the worker right away; a deferred one would wait for get and
            // then run on this thread.
            workers.push_back (std::async (std::launch::async, work));
        }
        catch (...)
        {
            break; // no worker to be had: the others and this thread share the jobs
        }
    }

    // Holds the first failure seen until every worker has finished; this thread's own comes before
    // the workers'.
    std::exception_ptr failure;

    try
    {
        work();
    }
    catch (...)
    {
        failure = std::current_exception();
        next = pending.size(); // the workers stop after their current job
    }

    for (auto& worker : workers)
    {
        try
        {
            worker.get();
        }
        catch (...)
        {
            if (failure == nullptr)
                failure = std::current_exception();
        }
    }

    // Thrown before anything is stored, so a failed batch adds no fits to the cache.
    if (failure != nullptr)
        std::rethrow_exception (failure);

    // Stored by the calling thread after the workers are done, because the cache has no locking of
    // its own.
    if (cache != nullptr)
        for (const auto* job : pending)
            cache->store (job->samples, job->durationSeconds, job->settings, job->fitted);
}

} // namespace velmora::model
