#pragma once

#include <array>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** One key that sung notes may be in, as key detection ranks it: how well the notes' pitch classes match the
    key's profile (a correlation, -1..1, with the bonuses below), the tonic's pitch class (0 = C) and the mode, as
    the ids of "Major" and "Minor" in the voice panel's scale box.
*/
struct KeyCandidate
{
    static constexpr int majorMode = 2, minorMode = 3;

    double score = 0.0;
    int tonic = 0;
    int mode = majorMode;

    bool isMinor() const noexcept { return mode == minorMode; }
};

/** The likeliest keys of a pitch-class histogram (C first) by correlation with the major and minor key
    profiles, for all twelve roots, best first, at most `count`. None when the weights add up to less than 1.
    Weights all alike correlate 0 with every key, so only the bonuses below tell keys apart. Equal scores keep
    the order major C to B, then minor C to B.

    A phrase tends to start and end on its tonic: a root equal to the pitch class of the first sung note gains
    0.06, one equal to that of the last sung note 0.09 (both may apply, in either mode; -1 is none).
*/
std::vector<KeyCandidate> rankSungKeys (const std::array<double, 12>& histogram, int count, int firstClass = -1,
                                        int lastClass = -1);

} // namespace velmora::engine
