#pragma once

#include "model/notes/types/CurvePoint.h"

#include <array>
#include <cstddef>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** How closely a run of sampled curve values is followed by the fitted Bézier points. */
struct CurveFitSettings
{
    double minTolerance = 0.05; ///< smallest fit tolerance, value units
    double prominence = 0.1; ///< how far a peak or dip stands out from both sides to become a point
    double plateauTolerance = -1.0; ///< largest spread of a flat stretch; below 0 the fit tolerance serves
    double noiseFactor = 2.5; ///< the estimated noise's share of the tolerance
    double shortestPlateau = 0.08; ///< seconds
    double sampleRate = 200.0; ///< resampling density, samples per second
    bool clampToUnit = false; ///< values and handle ends stay within 0..1 (lane curves)
};

/** A fitted point; handles are offsets from it in t and value units (0: none). */
struct FittedCurvePoint
{
    double t = 0.0, value = 0.0, inX = 0.0, inY = 0.0, outX = 0.0, outY = 0.0;
};

/** One fitted cubic segment: its largest error and its handle lengths (t units). */
struct BezierSegmentFit
{
    double error = 0.0, alpha = 0.0, beta = 0.0;
};

/** Thins (t, value) samples sorted by t (0..1 across a note of the given seconds) into a few points with cubic
    handles that follow them within a tolerance taken from the samples' own noise: flat stretches stay flat,
    clear peaks and dips become level points, segments split until they fit and points the curve can do
    without are removed again.
*/
std::vector<FittedCurvePoint> fitCurvePoints (const std::vector<std::pair<double, double>>& samples,
                                              double durationSeconds, const CurveFitSettings& settings);

/** Quadratic Savitzky-Golay smoothing over an odd window (ends repeat the edge samples); a window under 5 or
    fewer than window + 2 values return the input.
*/
std::vector<double> savitzkyGolaySmooth (const std::vector<double>& values, int window);

/** Fits the cubic from sample i0 to i1 of (ts, z) with the given end slopes (value per unit t). */
BezierSegmentFit fitBezierSegment (const std::vector<double>& ts, const std::vector<double>& z, int i0, int i1,
                                   double s0, double s1);

/** The fitted points as curve points (not broken, not automatic). */
CurvePointList toCurvePoints (const std::vector<FittedCurvePoint>& points);

/** One curve to fit: its samples, length and settings in, its points out. */
struct CurveFitJob
{
    std::vector<std::pair<double, double>> samples;
    double durationSeconds = 0.0;
    CurveFitSettings settings;
    std::vector<FittedCurvePoint> fitted;
};

class CurveFitCache;

/** fitCurvePoints for each job, the same fits as one by one: known fits come from the cache (when given), the
    others are shared among a few worker threads once there are enough of them and go into the cache.
*/
void fitCurves (std::vector<CurveFitJob>& jobs, CurveFitCache* cache);

/** Remembers recent fits: a slider that leaves a curve's samples and duration alone (the velocity floor, say)
    re-shapes without fitting the curve again. Holds at most capacity fits: when full, it keeps only the fits
    that the latest batch used or made (so that curves no slider changes survive a drag of one that changes
    the others), and starts afresh when those alone fill it.
*/
class CurveFitCache
{
public:
    explicit CurveFitCache (std::size_t capacityIn = 4096)
        : capacity (capacityIn)
    {
    }

    /** fitCurvePoints, or the same fit made before. */
    std::vector<FittedCurvePoint> fit (const std::vector<std::pair<double, double>>& samples, double durationSeconds,
                                       const CurveFitSettings& settings);

    /** The same fit made before, or nullptr; a fit found counts as used by the current batch. */
    const std::vector<FittedCurvePoint>* find (const std::vector<std::pair<double, double>>& samples,
                                               double durationSeconds, const CurveFitSettings& settings);

    /** Keeps a fit for later. */
    void store (const std::vector<std::pair<double, double>>& samples, double durationSeconds,
                const CurveFitSettings& settings, const std::vector<FittedCurvePoint>& fitted);

    /** Starts a batch of look-ups and fits (one re-shape). */
    void beginBatch() noexcept { ++batch; }

    std::size_t size() const noexcept { return fits.size(); }
    void clear() { fits.clear(); }

private:
    /** A fit's inputs; looked up through a view of the samples, so that a look-up copies nothing. */
    struct Key
    {
        std::vector<std::pair<double, double>> samples;
        double duration = 0.0;
        std::array<double, 7> settings {};
    };

    struct KeyView
    {
        const std::vector<std::pair<double, double>>* samples = nullptr;
        double duration = 0.0;
        std::array<double, 7> settings {};
    };

    struct KeyOrder
    {
        using is_transparent = void;

        static KeyView view (const Key& k) noexcept { return { &k.samples, k.duration, k.settings }; }
        static const KeyView& view (const KeyView& k) noexcept { return k; }

        template <typename A, typename B>
        bool operator() (const A& a, const B& b) const
        {
            const KeyView x = view (a), y = view (b);
            return std::tie (x.duration, x.settings, *x.samples) < std::tie (y.duration, y.settings, *y.samples);
        }
    };

    static KeyView keyOf (const std::vector<std::pair<double, double>>& samples, double durationSeconds,
                          const CurveFitSettings& settings);

    struct Entry
    {
        std::vector<FittedCurvePoint> fitted;
        unsigned long long batch = 0; ///< the latest batch that used it
    };

    std::size_t capacity;
    unsigned long long batch = 0;
    std::map<Key, Entry, KeyOrder> fits;
};

} // namespace velmora::model
