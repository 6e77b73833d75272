#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

//==============================================================================
/** The display name of a controller: the standard name of a CC 0..127 when the table has one, else
    "CC" followed by the number (negative numbers included, e.g. "CC-1").
*/
juce::String controllerName (int cc);

/** "CC" and the number, then " - " and the standard name when the table has one ("CC1 - Modulation
    Wheel").
*/
juce::String ccDisplayName (int cc);

/** The colour of lane i: i mod 8 (negatives wrapped into 0..7) of the eight lane colours. */
std::uint32_t laneColour (int index) noexcept;

//==============================================================================
/** The process-wide base-note rule (0 first point, 1 last point, 2 middle) that notes with bendMode -1
    follow. Set from the "mpeBaseMode" setting.
*/
extern std::atomic<int> defaultBaseNoteRule;

/** The rule a note follows: its own bendMode when >= 0, else defaultBaseNoteRule. */
int effectiveBendMode (const NoteData& note) noexcept;

//==============================================================================
/** A whole-number ratio near an interval. */
struct RatioResult
{
    bool found = false;
    int num = 1;
    int den = 1;
    double cents = 0.0; ///< the interval minus the ratio's size, in cents
};

/** The simplest ratio num:den (den 1..16, num 1..64) within tolCents of the interval: score
    log2 (num x den) + 0.02 x |error|, lowest wins, the first found on ties; reduced by the gcd.
    found is false (1:1, 0 cents) when none lies within the tolerance.
*/
RatioResult approximateRatioForSemitones (double semitones, double tolCents);

//==============================================================================
/** Copies notes into target (its old contents replaced). Notes already in target are assigned over,
    so a target that holds as many notes with lists at least as long allocates nothing.
*/
void copyNotesWithDefaultChannel (const std::vector<NoteData>& notes, std::vector<NoteData>& target);

/** The same, then every note whose channel is below 1 gets defaultChannel. */
void copyNotesWithDefaultChannel (const std::vector<NoteData>& notes, std::vector<NoteData>& target,
                                  int defaultChannel);

//==============================================================================
/** The id after id, held at INT_MAX instead of overflowing: ids read from a state can be that high. */
constexpr int idAfter (int id) noexcept { return id < std::numeric_limits<int>::max() ? id + 1 : id; }

/** The smallest id above after (from 1 when after is below 1) that usedIds does not hold, starting again from 1
    when none is left up to INT_MAX; 0 when every id from 1 is used. usedIds may hold any values, in any order.
    Id counters fall back on it once they have reached INT_MAX.
*/
int nextFreeId (int after, std::vector<int> usedIds);

} // namespace velmora::model
