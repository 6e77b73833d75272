#pragma once

#include "model/notes/types/NoteData.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Mirrors a curve across its note (t becomes 1 - t; each point's handles trade places with their horizontal
    parts negated) and puts the points back in t order with a stable sort, so points of equal t keep their order.
    Returns where every point went: map[old index] = new index.
*/
std::vector<int> mirrorCurveInTime (CurvePointList& points);

/** The anchor pair of a span after its curve was mirrored: the new a0 is map[a1] and the new a1 is map[a0]; an
    index that is negative or not inside the map becomes -1.
*/
void remapMirroredAnchors (int& a0, int& a1, const std::vector<int>& map) noexcept;

/** Mirrors the notes in time as a group, within the span they cover (from the earliest start to the latest end;
    a start never goes below 0). Each note plays backwards: its expression layers are baked into its curves first,
    then its pitch, pressure, slide and pan curves, its pitch and lane LFOs (spans, end values, anchors and point
    lists) and its chop (range, slices, rhythm ranges and curves) are mirrored across its length.
*/
void flipNotesHorizontal (std::vector<NoteData>& notes);

/** Mirrors the notes' pitches around the middle of the pitch range they cover (the notes' pitches, their pitch
    curves and their pitch LFOs' rendered waves). Each note's new pitch is the nearest whole pitch, limited to
    0..127; what is left over stays in its curve, whose values and handles turn upside down. Micro, the lanes,
    velocity and timing stay.
*/
void flipNotesVertical (std::vector<NoteData>& notes);

} // namespace velmora::model
