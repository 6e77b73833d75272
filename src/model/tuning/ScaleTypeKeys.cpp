/*
 * Ranks the 24 major and natural minor keys in two separate ways. One takes note counts and orders
 * the keys by the share of notes inside each scale, which gives a list. The other takes note
 * lengths and correlates them with a weighted profile turned to each tonic, which gives a single
 * best key. Both work on 12 bins with C first and name their keys through the same helper.
 */
#include "model/tuning/ScaleTypeKeys.h"

#include <algorithm>
#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
juce::String keyCandidateName (const PublishedKeySpelling& names, int root, int mode)
{
    return names.pitchClassName (root) + (mode == 1 ? " min" : " maj");
}
} // namespace

// Counts of one each for C, E and G put six keys at 100 %. C maj, G maj and E min come first
// because their roots were counted, with the two major keys ahead of the minor one.
std::vector<KeyCandidate> keyCandidates (const std::array<int, 12>& histogram, int maxCount,
                                         const PublishedKeySpelling& names)
{
    static constexpr std::array<int, 7> majorDegrees { 0, 2, 4, 5, 7, 9, 11 };
    static constexpr std::array<int, 7> minorDegrees { 0, 2, 3, 5, 7, 8, 10 };

    long long total = 0;

    for (const int count : histogram)
        total += count;

    // Also guards the division by total below.
    if (total <= 0)
        return {};

    std::vector<KeyCandidate> candidates;
    candidates.reserve (24);

    for (int root = 0; root < 12; ++root)
    {
        for (const int mode : { 0, 1 })
        {
            long long inside = 0;

            for (const int degree : mode == 1 ? minorDegrees : majorDegrees)
                inside += histogram[(size_t) ((root + degree) % 12)];

            candidates.push_back ({ root, mode, (float) ((double) inside / (double) total * 100.0), {} });
        }
    }

    // Percentages are floats from a division, so a small tolerance treats near-equal shares as
    // ties and lets the root counts decide.
    const auto comesFirst = [&histogram] (const KeyCandidate& a, const KeyCandidate& b)
    {
        if (std::abs (a.percent - b.percent) > 0.01f)
            return a.percent > b.percent;

        if (histogram[(size_t) a.root] != histogram[(size_t) b.root])
            return histogram[(size_t) a.root] > histogram[(size_t) b.root];

        return a.mode == 0 && b.mode == 1;
    };

    // A stable insertion sort: the tolerance makes this order no strict weak ordering, which the library sorts need
    for (size_t i = 1; i < candidates.size(); ++i)
        for (size_t j = i; j > 0 && comesFirst (candidates[j], candidates[j - 1]); --j)
            std::swap (candidates[j], candidates[j - 1]);

    // The list has 24 entries here, so the clamp bounds are valid, and a maxCount of 0 or less
    // still keeps the best key. Names are built only for the entries kept.
    candidates.resize ((size_t) std::clamp (maxCount, 1, (int) candidates.size()));

    for (auto& key : candidates)
        key.name = keyCandidateName (names, key.root, key.mode);

    return candidates;
}

//==============================================================================
namespace
{
// Index 0 is the tonic and each further index one semitone above it, in both profiles.
constexpr std::array<double, 12> majorProfile {
    6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88
};
constexpr std::array<double, 12> minorProfile {
    6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17
};

/** The profile about its mean, and the square root of its sum of squares. */
struct CentredProfile
{
    std::array<double, 12> values {};
    double norm = 0.0;
};

// Removing the mean here, and from the lengths later, makes the normalised product a correlation
// between -1 and 1.
CentredProfile centre (const std::array<double, 12>& profile) noexcept
{
    CentredProfile result;
    double mean = 0.0;

    for (const double v : profile)
        mean += v / 12.0;

    double squares = 0.0;

    for (size_t k = 0; k < 12; ++k)
    {
        result.values[k] = profile[k] - mean;
        squares += result.values[k] * result.values[k];
    }

    result.norm = std::sqrt (squares);
    return result;
}
} // namespace

std::optional<KeyCandidate> guessKeyFromLengths (const std::array<double, 12>& lengthsByPitchClass)
{
    static const CentredProfile major = centre (majorProfile);
    static const CentredProfile minor = centre (minorProfile);

    double total = 0.0;

    for (const double v : lengthsByPitchClass)
    {
        if (! std::isfinite (v))
            return std::nullopt;

        total += v;
    }

    // The negated test also turns away a total that is not a number, and the second one a sum of
    // finite lengths that overflowed.
    if (! (total > 0.0) || ! std::isfinite (total))
        return std::nullopt;

    const double mean = total / 12.0;
    std::array<double, 12> centred {};
    double squares = 0.0;

    for (size_t k = 0; k < 12; ++k)
    {
        centred[k] = lengthsByPitchClass[k] - mean;
        squares += centred[k] * centred[k];
    }

    const double spread = std::sqrt (squares);

    const auto correlation = [&] (int tonic, const CentredProfile& profile)
    {
        // Equal lengths in all bins have no spread; scoring 0 avoids dividing by zero. Every key
        // then ties, and C maj is returned with 0 percent.
        if (! (spread > 0.0) || ! (profile.norm > 0.0))
            return 0.0;

        double sum = 0.0;

        // The bins are turned so that the tonic meets profile index 0: for tonic 7 (G), k = 4
        // reads bin 11 (B).
        for (size_t k = 0; k < 12; ++k)
            sum += centred[(size_t) ((tonic + (int) k) % 12)] * profile.values[k];

        return sum / (spread * profile.norm);
    };

    // Rounding noise between keys that really tie must not move the win away from the one tried
    // first.
    constexpr double margin = 1e-12;
    KeyCandidate best;
    // Below the lowest possible correlation, so the first key tried is always taken and best is
    // never left unset.
    double bestScore = -2.0;

    for (int tonic = 0; tonic < 12; ++tonic)
    {
        if (const double score = correlation (tonic, major); score > bestScore + margin)
        {
            bestScore = score;
            best = { tonic, 0, 0.0f, {} };
        }

        if (const double score = correlation (tonic, minor); score > bestScore + margin)
        {
            bestScore = score;
            best = { tonic, 1, 0.0f, {} };
        }
    }

    best.percent = (float) (bestScore * 100.0);
    best.name = keyCandidateName (PublishedKeySpelling(), best.root, best.mode);
    return best;
}

// Uses each note's written pitch only; pitch curves do not move its length to other bins.
std::optional<KeyCandidate> guessKeyFromNotes (const std::vector<NoteData>& notes)
{
    std::array<double, 12> lengths {};
    bool counted = false;

    for (const auto& note : notes)
    {
        // The negated comparison also skips lengths that are not a number; one such length would
        // make the whole guess fail.
        if (note.ghosted || ! (note.length > 0.0) || ! std::isfinite (note.length))
            continue;

        lengths[(size_t) (((note.pitch % 12) + 12) % 12)] += note.length;
        counted = true;
    }

    return counted ? guessKeyFromLengths (lengths) : std::nullopt;
}

} // namespace velmora::model
