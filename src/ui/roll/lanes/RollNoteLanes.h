#pragma once

#include "model/notes/types/NoteData.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The note lanes of the expression panel by the numbers its tabs and lane gestures use (1 pressure, 2 slide,
    3 pan): the note's own lane (NoteData::lanePoints) a tab or kind stands for. Anything but 1 and 2 is pan.
*/
namespace rollnotelanes
{
/** The lane index (ExprLane: 0 pressure, 1 slide, 2 pan) of a tab or lane kind. */
inline int laneOfKind (int kind) noexcept { return kind == 1 ? 0 : kind == 2 ? 1 : 2; }

inline const CurvePointList& curveOf (const NoteData& note, int kind) noexcept
{
    return note.lanePoints (laneOfKind (kind));
}

inline CurvePointList& curveOf (NoteData& note, int kind) noexcept { return note.lanePoints (laneOfKind (kind)); }
} // namespace rollnotelanes

} // namespace velmora::ui
