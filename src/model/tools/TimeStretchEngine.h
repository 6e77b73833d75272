#pragma once

#include "model/notes/sequence/CCLaneStore.h"
#include "model/notes/types/NoteData.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The tempos a stretch accepts, in beats per minute. */
constexpr double minStretchTempo = 10.0;
constexpr double maxStretchTempo = 999.0;

/** The shortest note a stretch leaves, in beats. */
constexpr double minStretchedLength = 0.01;

/** True when both tempos lie within minStretchTempo..maxStretchTempo (a number that is not finite never does). */
bool isStretchTempoPair (double sourceBpm, double targetBpm) noexcept;

/** A stretch of notes played at sourceBpm to targetBpm: every note's start moves away from the earliest start
    by the factor source / target and its length scales by it, never below minStretchedLength. The curves, LFOs
    and chops are in note time and stretch with their notes. laneMoves holds, per note in order, its span before
    and after at the unclamped length, for the lane points that travel with the notes.
*/
struct TimeStretchResult
{
    std::vector<NoteData> notes;
    std::vector<CCLaneStore::LaneSpanMove> laneMoves;
    double anchor = 0.0;
    double factor = 1.0;
};

TimeStretchResult stretchNotesInTime (std::vector<NoteData> notes, double sourceBpm, double targetBpm);

} // namespace velmora::model
