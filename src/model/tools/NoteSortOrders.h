#pragma once

#include "model/notes/types/NoteData.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The orders in which the note tools sort notes, points and the records they build from them.

    Every comparison here is a strict weak order, so any sort may use it. The orders that treat near
    positions as equal are not comparisons at all: sortWithTolerance sorts by the exact position, then
    groups the positions that lie within the tolerance of their group's first one and orders each
    group by its tie key.
*/
namespace NoteOrders
{
/** The pitch of a note at its start: pitch + micro + the first point of its pitch curve (0 when empty). */
double startingPitch (const NoteData& note) noexcept;

/** The pitch of a note at its end: pitch + micro + the last point of its pitch curve (0 when empty). */
double endingPitch (const NoteData& note) noexcept;

/** Pitch; equal pitches by micro. */
bool byPitchThenMicro (const NoteData& a, const NoteData& b) noexcept;

/** Pitch only. */
bool byPitch (const NoteData& a, const NoteData& b) noexcept;

/** Start only. */
bool byStart (const NoteData& a, const NoteData& b) noexcept;

/** Start; exactly equal starts by pitch. */
bool byStartThenPitch (const NoteData& a, const NoteData& b) noexcept;

/** The starting pitch of each note. */
bool byStartingPitch (const NoteData& a, const NoteData& b) noexcept;

/** The ending pitch of each note (the last note of an open line). */
bool byEndPitch (const NoteData& a, const NoteData& b) noexcept;

/** Frequency ratios num:den by the product num x den (use with a stable sort). */
bool byRatioComplexity (int numA, int denA, int numB, int denB) noexcept;

/** Sorts items by a position, two positions within tolerance of their group's first position
    counting as equal and then ordered by tieKey (ascending). positionOf and tieKeyOf map an item to
    a double and to a comparable key.
*/
template <typename Item, typename PositionOf, typename TieKeyOf>
void sortWithTolerance (std::vector<Item>& items, double tolerance, PositionOf positionOf, TieKeyOf tieKeyOf)
{
    std::sort (items.begin(), items.end(),
               [&] (const Item& a, const Item& b)
               {
                   const double pa = positionOf (a), pb = positionOf (b);
                   if (pa != pb)
                       return pa < pb;
                   return tieKeyOf (a) < tieKeyOf (b);
               });

    for (std::size_t first = 0; first < items.size();)
    {
        const double groupStart = positionOf (items[first]);
        std::size_t end = first + 1;

        while (end < items.size() && positionOf (items[end]) - groupStart <= tolerance)
            ++end;

        if (end - first > 1)
            std::sort (items.begin() + (std::ptrdiff_t) first, items.begin() + (std::ptrdiff_t) end,
                       [&] (const Item& a, const Item& b)
                       {
                           const auto ka = tieKeyOf (a), kb = tieKeyOf (b);
                           if (ka < kb || kb < ka)
                               return ka < kb;
                           return positionOf (a) < positionOf (b);
                       });
        first = end;
    }
}

/** Beat positions within 0.01 beat are equal; then by their integer tie key. */
static constexpr double beatTolerance = 0.01;

/** Kinds of the events a join sweeps, in their order at one beat. */
enum class JoinEventKind
{
    noteStart = 0,
    noteEnd = 1,
    pitchPoint = 2
};

/** One event of a join sweep. */
struct JoinEvent
{
    double beat = 0.0;
    JoinEventKind kind = JoinEventKind::noteStart;
    int index = 0; ///< the note or point the event belongs to
};

/** Events within 0.001 beat are simultaneous and then ordered start, end, pitch point. */
static constexpr double joinEventTolerance = 0.001;

/** Sorts join events in their sweep order. */
void joinEventOrder (std::vector<JoinEvent>& events);

/** A beat position with an integer tie key (the points a tuning preview lists). */
struct BeatKey
{
    double beat = 0.0;
    int tieKey = 0;
};

/** Sorts beat positions, those within beatTolerance ordered by their tie key. */
void byBeatWithTolerance (std::vector<BeatKey>& items);

/** Sorts notes for a strum: by start, then each chord group (equal starts) by pitch: ascending for
    direction 0, descending for 1, as found for any other direction.
*/
void strumOrder (std::vector<NoteData>& notes, int direction);

/** Puts records back in the order of their former positions (stable). */
template <typename Record, typename FormerIndexOf>
void byFormerIndex (std::vector<Record>& records, FormerIndexOf formerIndexOf)
{
    std::stable_sort (records.begin(), records.end(),
                      [&] (const Record& a, const Record& b) { return formerIndexOf (a) < formerIndexOf (b); });
}
} // namespace NoteOrders

} // namespace velmora::model
