#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the pointer rests on in the expression panel's value area, as the lane views mark it: the velocity
    stem, a point of a note's pressure, slide or pan curve, or a point of the CC lane shown (-1: none).

    A plain value kept by the expression panel; the roll's hover walk writes it, the lane views read it.
*/
struct RollLaneHover
{
    int velocityNoteId = -1;
    int notePointNoteId = -1, notePointIndex = -1;
    int ccPointLaneId = -1, ccPointIndex = -1;

    bool operator== (const RollLaneHover& o) const noexcept
    {
        return velocityNoteId == o.velocityNoteId && notePointNoteId == o.notePointNoteId
               && notePointIndex == o.notePointIndex && ccPointLaneId == o.ccPointLaneId
               && ccPointIndex == o.ccPointIndex;
    }

    bool operator!= (const RollLaneHover& o) const noexcept { return ! operator== (o); }
};

} // namespace velmora::ui
