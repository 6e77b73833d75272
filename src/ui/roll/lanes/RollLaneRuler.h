#pragma once

#include "model/notes/types/CurvePoint.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The cursor and the marked range on the expression panel's ruler strip, one pair for the CC lanes (in beats)
    and one for the primary note's lane curves (t from 0 to 1 across the note).

    A right press starts a range at its position; any other press sets the cursor there and hides the range.
    The drag that follows moves the cursor, else the range's end; the release ends both, and a range shorter
    than its minimum (0.01 beat, 0.005 of the note) disappears. Plain state and rules; the roll maps the
    pointer to beats and t. Message thread only.
*/
class RollLaneRuler
{
public:
    struct Range
    {
        bool shown = false;
        double start = 0.0, end = 0.0; ///< beats on a CC lane, t on a note
        int noteId = -1; ///< the note of a note range
        bool dragging = false;
    };

    struct Cursor
    {
        bool shown = false;
        double position = 0.0; ///< beat on a CC lane, t on a note
        int noteId = -1;
        bool dragging = false;
    };

    static constexpr double minimumCcRange = 0.01; ///< beats
    static constexpr double minimumNoteRange = 0.005; ///< of the note

    Range ccRange, noteRange;
    Cursor ccCursor, noteCursor;

    /** A press on a CC lane's ruler at beat. */
    void pressCc (double beat, bool rightButton) noexcept;

    /** A press on the primary note's ruler at t. */
    void pressNote (double t, int noteId, bool rightButton) noexcept;

    /** Moves the dragged cursor, else the dragged range's end; false when neither is dragged. */
    bool dragCc (double beat) noexcept;
    bool dragNote (double t) noexcept;

    /** The note whose cursor or range is being dragged, -1 none. */
    int getDraggedNote() const noexcept;
    bool isDraggingCc() const noexcept { return ccCursor.dragging || ccRange.dragging; }

    /** Ends the drags. A range too short disappears; a range that stays is reported through the flags. */
    void release (bool& ccRangeKept, bool& noteRangeKept) noexcept;

    /** Indices of the points whose t lies inside the range (either order), in curve order. */
    static std::vector<int> pointsInside (const CurvePointList& points, const Range& range);
};

} // namespace velmora::ui
