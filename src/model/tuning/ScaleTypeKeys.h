#pragma once

#include "model/notes/types/NoteData.h"
#include "model/tuning/KeySpelling.h"

#include <array>
#include <optional>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One key that a set of pitch classes may be in: its root (0 = C), its mode (0 major, 1 natural minor), the share
    of the counted notes that lie in its scale (0..100), and its name: the root's name, a space and "maj" or "min"
    ("C maj").
*/
struct KeyCandidate
{
    int root = 0;
    int mode = 0;
    float percent = 0.0f;
    juce::String name;

    bool isMinor() const noexcept { return mode == 1; }
};

/** The likeliest of the 24 major and natural minor keys for pitch-class counts (one count per class, C first), best
    first: the higher share of the counted notes in the key's scale; within 0.01 the key whose root was counted more
    often, then the major one. At most maxCount, and never fewer than one (none only for counts that add up to 0).
    Root names follow the published spelling.
*/
std::vector<KeyCandidate> keyCandidates (const std::array<int, 12>& histogram, int maxCount,
                                         const PublishedKeySpelling& names);

/** The key that the notes sound most in: each note that is not ghosted and has a length above 0 adds its length
    (beats) to the bin of its pitch class, and the 24 major and natural minor keys are scored by the correlation of
    those bins with the Krumhansl-Kessler key profiles. The best key wins only by more than 1e-12, so ties go to the
    lower root and to major. percent is the winning correlation x 100, the name in sharp names. Nothing when no
    note counts.
*/
std::optional<KeyCandidate> guessKeyFromNotes (const std::vector<NoteData>& notes);

/** The same scoring over lengths already summed per pitch class (C first); nothing when they add up to 0 or less,
    or any of them is not a finite number.
*/
std::optional<KeyCandidate> guessKeyFromLengths (const std::array<double, 12>& lengthsByPitchClass);

} // namespace velmora::model
