/*
 * Scales the starts and lengths of notes around their earliest start by the ratio of two tempos.
 * An empty list or a refused tempo pair returns the notes unchanged, with factor 1 and no lane
 * moves.
 */
#include "model/tools/TimeStretchEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

bool isStretchTempoPair (double sourceBpm, double targetBpm) noexcept
{
    const auto inRange = [] (double bpm) { return bpm >= minStretchTempo && bpm <= maxStretchTempo; };
    return inRange (sourceBpm) && inRange (targetBpm);
}

TimeStretchResult stretchNotesInTime (std::vector<NoteData> notes, double sourceBpm, double targetBpm)
{
    TimeStretchResult result;

    if (notes.empty() || ! isStretchTempoPair (sourceBpm, targetBpm))
    {
        result.notes = std::move (notes);
        return result;
    }

    // From 120 to 60 the factor is 2: with the anchor at 4, a note at 5 of length 0.5 moves to 6
    // with length 1.
    result.factor = sourceBpm / targetBpm;
    result.anchor = std::numeric_limits<double>::max();

    for (const auto& note : notes)
        result.anchor = std::min (result.anchor, note.start);

    const double a = result.anchor, f = result.factor;
    result.laneMoves.reserve (notes.size());

    for (auto& note : notes)
    {
        const double end = note.start + note.length;
        const double newStart = a + (note.start - a) * f;
        // Recorded before the note is overwritten.
        result.laneMoves.push_back ({ note.start, end, newStart, a + (end - a) * f });
        note.start = newStart;
        note.length = std::max (note.length * f, minStretchedLength);
    }

    result.notes = std::move (notes);
    return result;
}

} // namespace velmora::model
