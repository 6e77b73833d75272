/*
 * Checks that dense samples of a curve are reduced to a few points with handles that stay close to
 * the samples, and that caching or batching changes nothing in the result. Functions are sampled
 * evenly, fitted, and turned back into curve points so that evaluatePointCurve can measure the
 * miss. The later tests treat a direct fitCurvePoints call as the truth, and require the cache and
 * the batch to match it.
 */
#include "model/notes/curves/CurveFit.h"
#include "model/notes/curves/CurveEval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace velmora::model;

// The fitter that thins sampled note curves into a few Bézier points.

namespace
{
// Includes both 0 and 1, so count samples lie 1 / (count - 1) apart and count must be at least 2.
// The function is a plain pointer, so only lambdas without captures can be passed.
std::vector<std::pair<double, double>> sampled (int count, double (*f) (double))
{
    std::vector<std::pair<double, double>> out;

    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / (count - 1);
        out.push_back ({ t, f (t) });
    }

    return out;
}

// Measures the error at the sample times only. What the curve does between two samples is not
// seen, which is why the tests sample densely.
double largestMiss (const std::vector<FittedCurvePoint>& fitted, const std::vector<std::pair<double, double>>& samples)
{
    const auto curve = toCurvePoints (fitted);
    double worst = 0.0;

    for (const auto& [t, v] : samples)
        worst = std::max (worst, std::abs (evaluatePointCurve (curve, t) - v));

    return worst;
}
} // namespace

TEST (ScanCurveFit, FewerThanThreeSamplesPassThrough)
{
    // Two samples are too few to fit, so they come back as they are: the times 0.2 and 0.7 are not
    // stretched to 0..1, and the handles stay at zero.
    const auto fitted = fitCurvePoints ({ { 0.2, 1.0 }, { 0.7, -1.0 } }, 1.0, {});
    ASSERT_EQ (fitted.size(), 2u);
    EXPECT_DOUBLE_EQ (fitted[0].t, 0.2);
    EXPECT_DOUBLE_EQ (fitted[1].value, -1.0);
    EXPECT_EQ (fitted[0].outX, 0.0);
}

TEST (ScanCurveFit, CurvesAreThinnedAndFollowedWithinTheTolerance)
{
    const struct
    {
        const char* what;
        double (*f) (double);
        // An upper limit, not an exact count, so the fitter may do better without breaking the
        // test.
        size_t mostPoints;
    } cases[] = {
        { "flat", [] (double) { return 0.3; }, 2 },
        { "ramp", [] (double t) { return 2.0 * t - 1.0; }, 3 },
        { "one bump", [] (double t) { return std::exp (-std::pow ((t - 0.5) / 0.12, 2.0)); }, 7 },
        { "two cycles", [] (double t) { return 0.5 * std::sin (2.0 * M_PI * 2.0 * t); }, 12 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto samples = sampled (400, c.f);
        const auto fitted = fitCurvePoints (samples, 2.0, {});
        ASSERT_GE (fitted.size(), 2u);
        EXPECT_LE (fitted.size(), c.mostPoints);
        EXPECT_DOUBLE_EQ (fitted.front().t, 0.0);
        EXPECT_DOUBLE_EQ (fitted.back().t, 1.0);
        EXPECT_LT (largestMiss (fitted, samples), 0.1) << "within twice the 0.05 tolerance";

        // Two points at one t would make a step, which none of these smooth curves has.
        for (size_t i = 1; i < fitted.size(); ++i)
            EXPECT_GT (fitted[i].t, fitted[i - 1].t);
    }
}

TEST (ScanCurveFit, AClearPeakStaysWhereItWas)
{
    const auto samples = sampled (400, [] (double t) { return std::exp (-std::pow ((t - 0.4) / 0.1, 2.0)); });
    const auto curve = toCurvePoints (fitCurvePoints (samples, 2.0, {}));
    double topT = 0.0, top = -1.0;

    // The strict comparison keeps the earliest of equal maxima, so a flat top reports its left
    // edge. A plateau of 0.08 s in 2 s is 0.04 wide; centred on 0.4, it starts at 0.38, within the
    // 0.03 allowed.
    for (int i = 0; i <= 1000; ++i)
        if (const double v = evaluatePointCurve (curve, i / 1000.0); v > top)
        {
            top = v;
            topT = i / 1000.0;
        }

    // Its flat top may be kept as a plateau as wide as the shortest one (0.08 s of the 2 s)
    EXPECT_NEAR (topT, 0.4, 0.03);
    EXPECT_NEAR (top, 1.0, 0.05);
}

TEST (ScanCurveFit, LaneCurvesStayWithinZeroToOne)
{
    CurveFitSettings settings;
    settings.minTolerance = 3.0 / 127.0;
    settings.prominence = 6.0 / 127.0;
    settings.clampToUnit = true;
    // The clamp cuts the sine flat at 1 from about t 0.28 to 0.72. The corners there tempt a
    // smooth fit to overshoot the range.
    const auto samples = sampled (300, [] (double t) { return std::clamp (1.3 * std::sin (M_PI * t), 0.0, 1.0); });

    for (const auto& p : fitCurvePoints (samples, 1.5, settings))
    {
        EXPECT_GE (p.value, 0.0);
        EXPECT_LE (p.value, 1.0);
        // Handles are offsets, so value + outY is the height of the control point. A Bézier
        // segment stays within its control points, so bounding them bounds the whole curve and not
        // just its ends.
        EXPECT_GE (p.value + p.outY, -1.0e-12);
        EXPECT_LE (p.value + p.outY, 1.0 + 1.0e-12);
        EXPECT_GE (p.value + p.inY, -1.0e-12);
        EXPECT_LE (p.value + p.inY, 1.0 + 1.0e-12);
    }
}

TEST (ScanCurveFit, SmoothingKeepsQuadraticsAndShortInputs)
{
    std::vector<double> parabola;

    for (int i = 0; i < 40; ++i)
        parabola.push_back (0.01 * i * i - 0.3 * i + 2.0);

    // Savitzky-Golay smoothing fits a low-order polynomial in each window, so a parabola passes
    // through unchanged. With a window of 7, only indices 3 to 36 have three neighbours on both
    // sides, and the loop checks just those.
    const auto smoothed = savitzkyGolaySmooth (parabola, 7);

    for (int i = 3; i < 37; ++i)
        EXPECT_NEAR (smoothed[(size_t) i], parabola[(size_t) i], 1.0e-9) << i;

    // Six values are one short of the 5 + 2 needed, so they come back unsmoothed.
    const std::vector<double> shortRun { 1.0, 5.0, 2.0, 8.0, 3.0, 4.0 };
    EXPECT_EQ (savitzkyGolaySmooth (shortRun, 5), shortRun) << "fewer than window + 2 values";
    EXPECT_EQ (savitzkyGolaySmooth (parabola, 3), parabola) << "a window under 5";
}

TEST (ScanCurveFit, ASegmentWithoutInnerSamplesGetsThirds)
{
    const std::vector<double> ts { 0.0, 0.5, 1.0 }, z { 0.0, 0.5, 1.0 };
    // Samples 0 and 1 are neighbours, so there is nothing between them to fit against. Both
    // handles get a third of the width 0.5, and the error is 0.
    const auto fit = fitBezierSegment (ts, z, 0, 1, 0.0, 0.0);
    EXPECT_DOUBLE_EQ (fit.alpha, 0.5 / 3.0);
    EXPECT_DOUBLE_EQ (fit.beta, 0.5 / 3.0);
    EXPECT_EQ (fit.error, 0.0);
}

TEST (ScanCurveFit, TheCacheGivesTheSameFitsAndTellsCurvesApart)
{
    // Room for only two fits, so the third distinct one below already overflows it.
    CurveFitCache cache (2);
    const auto bump = sampled (200, [] (double t) { return std::sin (M_PI * t); });
    const auto ramp = sampled (200, [] (double t) { return t; });
    const auto direct = fitCurvePoints (bump, 1.0, {});
    const auto cached = cache.fit (bump, 1.0, {});
    ASSERT_EQ (cached.size(), direct.size());

    for (size_t i = 0; i < direct.size(); ++i)
    {
        EXPECT_EQ (cached[i].t, direct[i].t);
        EXPECT_EQ (cached[i].value, direct[i].value);
        EXPECT_EQ (cached[i].outY, direct[i].outY);
    }

    // The same samples, duration and settings find the stored fit, so the size stays at 1.
    EXPECT_EQ (cache.fit (bump, 1.0, {}).size(), direct.size());
    EXPECT_EQ (cache.size(), 1u);

    // Another duration, other settings or other samples are other fits; a full cache starts afresh
    CurveFitSettings lane;
    lane.clampToUnit = true;
    cache.fit (bump, 2.0, {});
    EXPECT_EQ (cache.size(), 2u);
    // The cache already holds two fits, so it is emptied before this one goes in and the size
    // drops to 1, not up to 3.
    cache.fit (bump, 1.0, lane);
    EXPECT_EQ (cache.size(), 1u);
    EXPECT_EQ (cache.fit (ramp, 1.0, lane).size(), fitCurvePoints (ramp, 1.0, lane).size());
}

TEST (ScanCurveFit, KnownCurvesKeepTheirFits)
{
    // Fits made when the fitter was first tuned: a faster search must find the very same points and handles
    const struct
    {
        const char* what;
        double (*f) (double);
        bool lane;
        size_t points;
        // The sum of all coordinates and handles stands in for a full list of points. Together
        // with the point count it reveals a moved point or handle, and the hexadecimal form writes
        // the value without decimal rounding.
        double sum;
    } cases[] = {
        { "drifting wobble", [] (double t) { return 8.0 * std::sin (t * 9.0 + 3.0) + 3.0 * t; }, false, 7,
          -0x1.310b6b76d2753p+1 },
        { "one bump", [] (double t) { return std::exp (-std::pow ((t - 0.5) / 0.12, 2.0)); }, false, 6,
          0x1.2f3675615017cp+2 },
        { "fading swell", [] (double t) { return 0.5 + 0.4 * std::sin (2.0 * M_PI * 3.0 * t) * (1.0 - t); }, true, 10,
          0x1.50d913b30b533p+3 },
        // Flat and level pieces, whose handles are dropped, answer without the full search
        { "small wobble", [] (double t) { return 0.03 * std::sin (t * 9.0 + 1.0); }, false, 2, 0x1.0248cf6c6b9e2p+0 },
        { "flat then rise", [] (double t) { return t < 0.4 ? 0.0 : 1.5 * (t - 0.4); }, false, 3, 0x1.1acc617248cbap+1 },
        { "noisy wobble", [] (double t) { return 0.6 * std::sin (t * 7.0) + 0.04 * std::sin (t * 1234.5); }, false, 9,
          0x1.52bc9357b4d98p+2 },
        { "steps", [] (double t) { return t < 0.3 ? 0.2 : (t < 0.7 ? 0.8 : 0.5); }, true, 6, 0x1.8p+2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CurveFitSettings settings;

        if (c.lane)
        {
            settings.minTolerance = 3.0 / 127.0;
            settings.prominence = 6.0 / 127.0;
            settings.clampToUnit = true;
        }

        const auto fitted = fitCurvePoints (sampled (150, c.f), 1.5, settings);
        double sum = 0.0;

        for (const auto& p : fitted)
            sum += p.t + p.value + p.inX + p.inY + p.outX + p.outY;

        EXPECT_EQ (fitted.size(), c.points);
        EXPECT_NEAR (sum, c.sum, 1.0e-9);
    }
}

TEST (ScanCurveFit, ABatchFitsAsOneByOneAndFillsTheCache)
{
    std::vector<CurveFitJob> jobs;

    // Samples repeat among the jobs: 0 and 105 share samples and settings and differ only in
    // duration, 0.3 against 1.35. The cache must therefore tell durations apart to reach 120
    // entries from these 121 jobs.
    for (int i = 0; i < 120; ++i)
    {
        CurveFitJob job;

        for (int k = 0; k <= 60; ++k)
        {
            const double t = k / 60.0;
            job.samples.push_back ({ t, (1.0 + i % 7) * std::sin (t * (3.0 + i % 5)) + 0.02 * ((k * 7 + i) % 5) });
        }

        job.durationSeconds = 0.3 + 0.01 * i;
        job.settings.clampToUnit = i % 3 == 0;
        jobs.push_back (std::move (job));
    }

    jobs.push_back (jobs.front()); // the same curve twice is fitted the same
    CurveFitCache cache;
    fitCurves (jobs, &cache);
    EXPECT_EQ (cache.size(), 120u);

    // Exact comparison on purpose: a batch must give the very same numbers as single fits, so a
    // tolerance would hide a difference.
    const auto same = [] (const std::vector<FittedCurvePoint>& a, const std::vector<FittedCurvePoint>& b)
    {
        return a.size() == b.size()
               && std::equal (a.begin(), a.end(), b.begin(),
                              [] (const auto& p, const auto& q)
                              {
                                  return p.t == q.t && p.value == q.value && p.inX == q.inX && p.inY == q.inY
                                         && p.outX == q.outX && p.outY == q.outY;
                              });
    };

    for (size_t j = 0; j < jobs.size(); ++j)
    {
        SCOPED_TRACE (j);
        const auto alone = fitCurvePoints (jobs[j].samples, jobs[j].durationSeconds, jobs[j].settings);
        ASSERT_FALSE (jobs[j].fitted.empty());
        EXPECT_TRUE (same (jobs[j].fitted, alone));

        const auto* known = cache.find (jobs[j].samples, jobs[j].durationSeconds, jobs[j].settings);
        ASSERT_NE (known, nullptr);
        EXPECT_TRUE (same (*known, alone));
    }

    // Fitted again, every curve comes from the cache
    for (auto& job : jobs)
        job.fitted.clear();

    // The results were cleared first, so what is compared below was written by this call and is
    // not left over from the first one.
    fitCurves (jobs, &cache);
    EXPECT_EQ (cache.size(), 120u);
    EXPECT_TRUE (same (jobs[5].fitted, fitCurvePoints (jobs[5].samples, jobs[5].durationSeconds, jobs[5].settings)));
}

TEST (ScanCurveFit, AFullCacheKeepsTheCurvesTheLatestBatchUsed)
{
    // Dragging one slider re-fits the curves it changes; the curves it leaves alone stay in the cache
    const auto jobOf = [] (double scale)
    {
        CurveFitJob job;

        for (int k = 0; k <= 40; ++k)
            job.samples.push_back ({ k / 40.0, scale * std::sin (k / 6.0) });

        job.durationSeconds = 0.4;
        return job;
    };

    CurveFitCache cache (3);
    std::vector<CurveFitJob> first { jobOf (1.0), jobOf (2.0), jobOf (3.0) };
    fitCurves (first, &cache);
    EXPECT_EQ (cache.size(), 3u);

    std::vector<CurveFitJob> second { jobOf (1.0), jobOf (4.0) };
    // The cache is full when 4.0 needs a place. Scale 1.0 was used by this batch and stays, 2.0
    // and 3.0 were not and go, which leaves two entries.
    fitCurves (second, &cache);
    EXPECT_EQ (cache.size(), 2u);
    // A lookup must repeat the job's duration and its default settings, since they are part of
    // what identifies a fit.
    EXPECT_NE (cache.find (first[0].samples, 0.4, {}), nullptr);
    EXPECT_EQ (cache.find (first[1].samples, 0.4, {}), nullptr);
    EXPECT_NE (cache.find (second[1].samples, 0.4, {}), nullptr);
    EXPECT_EQ (second[0].fitted.size(), first[0].fitted.size());

    // A batch that alone fills the cache starts it afresh
    std::vector<CurveFitJob> third { jobOf (5.0), jobOf (6.0), jobOf (7.0), jobOf (8.0) };
    // Four curves can't share three places, so dropping only the unused ones is not enough. The
    // last one, 8.0, is left alone in the cache.
    fitCurves (third, &cache);
    EXPECT_EQ (cache.size(), 1u);
    EXPECT_NE (cache.find (third[3].samples, 0.4, {}), nullptr);
}
