#pragma once

#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/NoteData.h"

#include <cstdint>
#include <set>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The order in which a strummed chord's notes enter: lowest pitch first, highest first, or at random. */
enum class StrumDirection
{
    up = 0,
    down = 1,
    random = 2
};

/** The direction of a choice index: 0 Up, 1 Down, anything else Random. */
StrumDirection strumDirectionFromIndex (int index) noexcept;

/** What a strum does to each chord: the spread in beats, the order, whether the note ends stay where they are
    (else the notes keep their lengths), the timing shape of one chord (t = place in the chord, value -1 no delay
    to 0 the whole amount; empty for an even spread) and the seed of the Random order.
*/
struct StrumOptions
{
    double amount = 0.125;
    StrumDirection direction = StrumDirection::up;
    bool maintainEnds = true;
    CurvePointList shape;
    std::uint32_t seed = 42;
};

/** One selected note as the strum sees it. */
struct StrumEntry
{
    int id = 0;
    int pitch = 60;
    double start = 0.0;
    double length = 0.0;
};

/** A note's new timing. */
struct StrumMove
{
    int id = 0;
    double start = 0.0;
    double length = 0.0;
};

/** The shortest note a Maintain strum leaves (1/32 beat). */
constexpr double minimumStrummedLength = 0.03125;

/** The largest gap between two starts of one chord: 3.5 x the median gap of the starts (sorted ascending; the
    upper middle gap for an even count) when that is below 0.18 and the median is above 1e-6, else 0.18; at
    least 0.02.
*/
double strumChordThreshold (const std::vector<StrumEntry>& entriesByStart);

/** The chords among the entries: sorted by start (equal starts by pitch), a gap above the threshold opens a new
    chord. Chords of one note are included.
*/
std::vector<std::vector<StrumEntry>> findStrumChords (std::vector<StrumEntry> entries);

/** The share of the amount by which note i of n in strum order is delayed: i / (n - 1), through the shape
    (value + 1, clamped to 0..1) when it has points.
*/
double strumShare (int index, int count, const CurvePointList& shape);

/** The new timing of every selected note of a chord of two or more; empty for an empty selection, fewer than two
    selected notes or an amount below 0.001 beat. The same notes, options and seed give the same moves.
*/
std::vector<StrumMove> strumMoves (const std::vector<NoteData>& notes, const std::set<int>& selectedIds,
                                   const StrumOptions& options);

} // namespace velmora::model
