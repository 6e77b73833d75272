#include "engine/instruments/sampler/SampleAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

int findNearestZeroCrossing (const SampleData& sample, int position, int radius) noexcept
{
    if (sample.length < 2 || sample.channel0 == nullptr || radius < 0)
        return position;

    constexpr float deadZone = 1.0e-6f;
    const float* s = sample.channel0;

    const auto first = std::max<int64_t> (1, (int64_t) position - radius);
    const auto last = std::min<int64_t> ((int64_t) position + radius, (int64_t) sample.length - 1);

    int best = position;
    int64_t bestDistance = (int64_t) radius + 1;

    for (auto i = first; i < last; ++i)
    {
        const float before = s[i - 1];
        const float at = s[i];
        const bool crossing = (before > deadZone && at < -deadZone) || (before < -deadZone && at > deadZone);

        if (! crossing)
            continue;

        // Ascending order: on equal distance the lower index is already kept.
        const auto distance = std::llabs (i - (int64_t) position);

        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = (int) i;
        }
    }

    return best;
}

int detectRootNote (const float* x, int count, double rate) noexcept
{
    if (x == nullptr || count <= 0 || ! (rate > 0.0) || ! std::isfinite (rate))
        return -1;

    const int minLag = std::max (2, (int) (rate / 4000.0));
    const int n = std::min (count, 4096);
    const int maxLag = std::min ((int) std::min (rate / 30.0, 1.0e9), n / 2);

    if (minLag >= maxLag)
        return -1;

    const int start = std::max (0, std::min (count - n, count / 4));
    const float* w = x + start;

    double energy = 0.0;

    for (int k = 0; k < n; ++k)
        energy += (double) w[k] * (double) w[k];

    if (! std::isfinite (energy) || energy < 1.0e-10)
        return -1;

    auto correlationAt = [w, n] (int lag)
    {
        double a = 0.0, b = 0.0, c = 0.0;

        for (int k = 0; k < n - lag; ++k)
        {
            const double later = w[k + lag];
            const double earlier = w[k];
            a += later * later;
            b += earlier * earlier;
            c += later * earlier;
        }

        const double norm = std::sqrt (a * b);
        return norm < 1.0e-10 ? -2.0 : c / norm;
    };

    // A periodic sound correlates almost as well at every multiple of its period, and a multiple that happens to
    // land nearer a whole number of cycles can even score a little higher: the period is the first peak that comes
    // within 10 % of the best score, not the best score itself.
    double bestR = -2.0;

    for (int lag = minLag; lag < maxLag; ++lag)
        bestR = std::max (bestR, correlationAt (lag));

    int bestLag = -1;
    double previous = correlationAt (minLag - 1), current = correlationAt (minLag);

    for (int lag = minLag; lag < maxLag && bestLag < 0; ++lag)
    {
        const double next = correlationAt (lag + 1);

        if (current >= 0.9 * bestR && current >= previous && current >= next)
            bestLag = lag;

        previous = current;
        current = next;
    }

    if (bestLag < 0 || bestR < 0.5)
        return -1;

    const double note = std::round (12.0 * std::log2 (rate / (double) bestLag / 440.0) + 69.0);
    return (int) std::clamp (note, 0.0, 127.0);
}

} // namespace velmora::engine
