/*
 * Resamples mono audio by weighting the source samples around each output position with a windowed
 * sinc kernel. The kernel's shape depends only on the rate ratio, so it is tabulated first and
 * then read with linear interpolation. The cancel byte is polled during the output loop, and a
 * cancelled call drops its partial output.
 */
#include "engine/analysis/basicpitch/Resample.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace basicpitch
{
namespace
{
constexpr double targetRate = 22050.0;
constexpr double kaiserBeta = 8.6;
// This is besselI0 (kaiserBeta); dividing by it makes the window 1 at the kernel's centre, so it
// must change together with kaiserBeta.
constexpr double besselOfBeta = 750.4611595631661;
constexpr int tableResolution = 512;

// Sums the squares of (x / 2)^k / k!, building each term from the one before.
double besselI0 (double x)
{
    double sum = 0.0, term = 1.0;

    for (int k = 0; k < 30; ++k)
    {
        if (k > 0)
            term *= (x / 2.0) / k;

        sum += term * term;
    }

    return sum;
}

bool cancelled (const std::atomic<std::uint8_t>* cancel)
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed) != 0;
}
} // namespace

std::vector<float> resampleTo22050 (const float* samples, std::uint64_t count, double sourceRate,
                                    const std::atomic<std::uint8_t>* cancel)
{
    if (std::abs (sourceRate - targetRate) < 1.0e-6)
        return { samples, samples + count };

    const double ratio = targetRate / sourceRate;
    const auto outputLength = (std::uint64_t) std::floor ((double) count * ratio);

    if (outputLength == 0 || count == 0)
        return {};

    const double cutoff = 0.94 * std::min (ratio, 1.0);
    const double halfWidth = 32.0 / cutoff;
    // From 44100 Hz the cutoff is 0.47 and the half width about 68.1 source samples, which gives
    // 34862 entries. The last two stay 0, so interpolation can read index + 1 at the kernel's
    // edge.
    std::vector<float> table ((size_t) std::ceil (halfWidth * tableResolution) + 2);

    for (size_t i = 0; i < table.size(); ++i)
    {
        const double t = (double) i / tableResolution;

        if (t >= halfWidth)
            continue;

        const double x = M_PI * t * cutoff;
        const double sinc = t == 0.0 ? 1.0 : std::sin (x) / x;
        const double window =
            besselI0 (kaiserBeta * std::sqrt (std::max (0.0, 1.0 - (t / halfWidth) * (t / halfWidth))));
        table[i] = (float) (sinc * cutoff * window / besselOfBeta);
    }

    std::vector<float> out ((size_t) outputLength);

    for (std::uint64_t j = 0; j < outputLength; ++j)
    {
        if (j % 4096 == 0 && cancelled (cancel))
            return {};

        const double centre = (double) j / ratio;
        // Near the clip's ends the kernel is cut off and not rescaled, as if silence lay outside.
        const auto first = (std::int64_t) std::max (0.0, std::ceil (centre - halfWidth));
        const auto last = std::min ((std::int64_t) std::floor (centre + halfWidth), (std::int64_t) count - 1);
        double sum = 0.0;

        for (auto k = first; k <= last; ++k)
        {
            const double u = std::abs ((double) k - centre) * tableResolution;
            const auto index = (size_t) u;

            if (index + 1 >= table.size())
                continue;

            // For u = 100.25 the weight is three quarters of entry 100 plus one quarter of entry
            // 101.
            const double fraction = u - (double) index;
            const double weight = table[index] + (table[index + 1] - table[index]) * fraction;
            sum += weight * samples[k];
        }

        out[(size_t) j] = (float) sum;
    }

    return out;
}
} // namespace basicpitch

} // namespace velmora::engine
