#pragma once

#include "model/notes/NoteData.h"

#include <array>
#include <optional>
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

/** The key that the notes sound most in: each note that is not ghosted and has a length above 0 adds its length
    (beats) to the bin of its pitch class, and the 24 major and natural minor keys are scored by the correlation of
    those bins with the Krumhansl-Kessler key profiles. The best key wins only by more than 1e-12, so ties go to the
    lower root and to major. confidence is the winning correlation x 100. Nothing when no note counts.
*/
std::optional<KeyCandidate> guessKeyFromNotes (const std::vector<NoteData>& notes);

/** The same scoring over lengths already summed per pitch class (C first); nothing when they add up to 0 or less,
    or any of them is not a finite number.
*/
std::optional<KeyCandidate> guessKeyFromLengths (const std::array<double, 12>& lengthsByPitchClass);

} // namespace velmora::model
