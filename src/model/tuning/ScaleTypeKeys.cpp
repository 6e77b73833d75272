#include "model/tuning/ScaleTypeKeys.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

std::vector<KeyCandidate> detectKeys (const std::array<int, 12>& bins, int maxCandidates)
{
    static constexpr std::array<int, 7> majorDegrees { 0, 2, 4, 5, 7, 9, 11 };
    static constexpr std::array<int, 7> minorDegrees { 0, 2, 3, 5, 7, 8, 10 };

    long long total = 0;

    for (const int count : bins)
        total += count;

    if (total <= 0 || maxCandidates <= 0)
        return {};

    std::vector<KeyCandidate> candidates;
    candidates.reserve (24);

    for (int root = 0; root < 12; ++root)
    {
        for (const bool minor : { false, true })
        {
            long long score = 0;

            for (const int degree : minor ? minorDegrees : majorDegrees)
                score += bins[(size_t) ((root + degree) % 12)];

            candidates.push_back ({ root, minor, (float) ((double) score / (double) total * 100.0) });
        }
    }

    const auto comesFirst = [&bins] (const KeyCandidate& a, const KeyCandidate& b)
    {
        if (std::abs (a.confidence - b.confidence) > 0.01f)
            return a.confidence > b.confidence;

        if (bins[(size_t) a.root] != bins[(size_t) b.root])
            return bins[(size_t) a.root] > bins[(size_t) b.root];

        return ! a.minor && b.minor;
    };

    // A stable insertion sort: the tolerance makes this order no strict weak ordering, which the library sorts need
    for (size_t i = 1; i < candidates.size(); ++i)
        for (size_t j = i; j > 0 && comesFirst (candidates[j], candidates[j - 1]); --j)
            std::swap (candidates[j], candidates[j - 1]);

    if ((int) candidates.size() > maxCandidates)
        candidates.resize ((size_t) maxCandidates);

    return candidates;
}

} // namespace velmora::model
