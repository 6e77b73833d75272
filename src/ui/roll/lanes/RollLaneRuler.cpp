/*
 * Runs two independent cursor and range pairs as small press, drag and release states, one in
 * beats and one in t. A press arms a dragging flag, the drag calls move what is armed, and release
 * clears all four flags and reports which range survived. The bounds outlive the release, so
 * pointsInside can still turn a kept range into point indices.
 */
#include "ui/roll/lanes/RollLaneRuler.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollLaneRuler::pressCc (double beat, bool rightButton) noexcept
{
    if (rightButton)
    {
        // Start and end are equal at first, so the range has no length until a drag moves its end;
        // the cursor stays as it was.
        ccRange = { true, beat, beat, -1, true };
        return;
    }

    ccCursor = { true, beat, -1, true };
    ccRange.shown = false;
}

void RollLaneRuler::pressNote (double t, int noteId, bool rightButton) noexcept
{
    if (rightButton)
    {
        noteRange = { true, t, t, noteId, true };
        return;
    }

    noteCursor = { true, t, noteId, true };
    noteRange.shown = false;
}

bool RollLaneRuler::dragCc (double beat) noexcept
{
    if (ccCursor.dragging)
        ccCursor.position = beat;
    else if (ccRange.dragging)
        ccRange.end = beat;
    else
        return false;

    return true;
}

bool RollLaneRuler::dragNote (double t) noexcept
{
    if (noteCursor.dragging)
        noteCursor.position = t;
    else if (noteRange.dragging)
        noteRange.end = t;
    else
        return false;

    return true;
}

int RollLaneRuler::getDraggedNote() const noexcept
{
    return noteCursor.dragging ? noteCursor.noteId : noteRange.dragging ? noteRange.noteId : -1;
}

void RollLaneRuler::release (bool& ccRangeKept, bool& noteRangeKept) noexcept
{
    ccRangeKept = noteRangeKept = false;

    if (ccRange.dragging)
    {
        // The distance is absolute because a drag may run backwards: 3.0 to 2.5 beats stays, 2.0
        // to 2.005 is hidden.
        ccRange.shown = std::abs (ccRange.end - ccRange.start) >= minimumCcRange;
        ccRangeKept = ccRange.shown;
    }

    if (noteRange.dragging)
    {
        noteRange.shown = std::abs (noteRange.end - noteRange.start) >= minimumNoteRange;
        noteRangeKept = noteRange.shown;
    }

    ccRange.dragging = noteRange.dragging = ccCursor.dragging = noteCursor.dragging = false;
}

std::vector<int> RollLaneRuler::pointsInside (const CurvePointList& points, const Range& range)
{
    // A backwards drag leaves end below start, so the bounds are sorted. Both count as inside:
    // range 3 to 1 over points at 1, 2 and 3.5 gives indices 0 and 1.
    const double low = std::min (range.start, range.end), high = std::max (range.start, range.end);
    std::vector<int> inside;

    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].t >= low && points[i].t <= high)
            inside.push_back ((int) i);

    return inside;
}

} // namespace velmora::ui
