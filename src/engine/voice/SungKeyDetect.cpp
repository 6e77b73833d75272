#include "engine/voice/SungKeyDetect.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// How strongly each degree above the root belongs to a major and to a minor key (listening-test profiles)
constexpr std::array<double, 12> majorProfile {
    6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88
};
constexpr std::array<double, 12> minorProfile {
    6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17
};

/** Pearson correlation of a key profile (index 0 = the tonic) with the weights rotated to a root. A flat
    set of weights (no spread) correlates 0 with every profile.
*/
double correlation (const std::array<double, 12>& weights, const std::array<double, 12>& profile, int root)
{
    const double meanW = std::accumulate (weights.begin(), weights.end(), 0.0) / 12.0;
    const double meanP = std::accumulate (profile.begin(), profile.end(), 0.0) / 12.0;
    double cross = 0.0, varW = 0.0, varP = 0.0;

    for (int k = 0; k < 12; ++k)
    {
        const double p = profile[(size_t) k] - meanP;
        const double w = weights[(size_t) ((root + k) % 12)] - meanW;
        cross += p * w;
        varW += w * w;
        varP += p * p;
    }

    return cross / std::max (std::sqrt (varP) * std::sqrt (varW), 1e-9);
}
} // namespace

std::vector<KeyCandidate> rankSungKeys (const std::array<double, 12>& histogram, int count, int firstClass,
                                        int lastClass)
{
    constexpr double firstNoteBonus = 0.06, lastNoteBonus = 0.09;

    std::array<double, 12> weights {};
    double total = 0.0;

    for (size_t i = 0; i < 12; ++i)
    {
        weights[i] = std::isfinite (histogram[i]) && histogram[i] > 0.0 ? histogram[i] : 0.0;
        total += weights[i];
    }

    if (! (total >= 1.0) || count <= 0)
        return {};

    for (auto& w : weights)
        w /= total;

    std::vector<KeyCandidate> keys;
    keys.reserve (24);

    // Major keys C to B, then minor C to B: equal scores keep this order
    for (const bool minor : { false, true })
        for (int root = 0; root < 12; ++root)
        {
            const double bonus =
                (root == firstClass ? firstNoteBonus : 0.0) + (root == lastClass ? lastNoteBonus : 0.0);
            keys.push_back ({ correlation (weights, minor ? minorProfile : majorProfile, root) + bonus, root,
                              minor ? KeyCandidate::minorMode : KeyCandidate::majorMode });
        }

    std::stable_sort (keys.begin(), keys.end(),
                      [] (const KeyCandidate& a, const KeyCandidate& b) { return a.score > b.score; });
    keys.resize (std::min ((size_t) count, keys.size()));
    return keys;
}

} // namespace velmora::engine
