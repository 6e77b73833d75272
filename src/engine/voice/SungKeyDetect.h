#pragma once

#include <array>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One key that sung notes may be in: its root (0 = C), major or minor, and how well the notes' pitch classes
    match the key's profile (a correlation, -1..1).
*/
struct SungKey
{
    int root = 0;
    bool minor = false;
    double match = 0.0;
};

/** The likeliest keys of a pitch-class histogram (C first) by correlation with the major and minor key
    profiles, for all twelve roots, best first, at most `count`. None when the weights add up to less than 1
    or are all alike (nothing to tell keys apart). Ties keep the lower root, major before minor.
*/
std::vector<SungKey> rankSungKeys (const std::array<double, 12>& histogram, int count);

} // namespace velmora::engine
