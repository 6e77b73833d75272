#pragma once

#include <array>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One key that a set of pitch classes may be in: its root (0 = C), major or natural minor, and the share of the
    counted notes that lie in its scale, 0..100.
*/
struct KeyCandidate
{
    int root = 0;
    bool minor = false;
    float confidence = 0.0f;
};

/** The likeliest keys for pitch-class counts (one bin per class, C first), best first, at most maxCandidates.
    Of two keys whose confidences lie within 0.01 the one whose root was counted more often wins, then the major
    one; none for counts that add up to 0.
*/
std::vector<KeyCandidate> detectKeys (const std::array<int, 12>& bins, int maxCandidates);

} // namespace velmora::model
