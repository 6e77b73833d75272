#pragma once

#include "ui/roll/pointer/RollGestureRecords.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollGesture;

/**
    What the painters, the hit test and the other readers of the roll may ask about the press under way,
    without the records the press families keep: which note or pitch point a drag moves, what the pointer
    hovers, which hold is armed. A view of the pointer router's state (getPointerRouter().getGestureQueries());
    cheap to copy, it must not outlive the state it reads. Message thread only.
*/
class RollGestureQueries
{
public:
    explicit RollGestureQueries (const RollGesture& state) noexcept
        : gesture (state)
    {
    }

    //==============================================================================
    // Hover
    /** The note under the pointer (-1: none). */
    int hoveredNoteId() const noexcept;

    /** The playback bar's button under the pointer (0: none). */
    int hoveredPlaybackBarButton() const noexcept;

    //==============================================================================
    // Note moves
    /** True while a note move runs. */
    bool isNoteDragRunning() const noexcept;

    /** True while a note's end is dragged. */
    bool isNoteResizeRunning() const noexcept;

    /** The note the note move was pressed on (read with isNoteDragRunning()). */
    int noteDragPressedNoteId() const noexcept;

    /** True while a note move runs and moves the note (the pressed note or one it carries along). */
    bool noteDragMoves (int noteId) const;

    /** True while a press-and-hold on a point or a handle waits for its time (a second click disarms it). */
    bool isPointHoldArmed() const noexcept;

    //==============================================================================
    // Pitch point moves
    /** True while a pitch point move runs. */
    bool isPointDragRunning() const noexcept;

    /** The primary note's point the point move was pressed on (read with isPointDragRunning()). */
    int pointDragIndex() const noexcept;

    /** True while a point move runs and carries the point along from where it was at the press. */
    bool pointDragMovesPoint (int noteId, int pointIndex) const;

    /** True when the point move keeps the points' values and moves them in time only. */
    bool isPointDragTimeOnly() const noexcept;

    /** True when the point move was armed on a group of selected points. */
    bool isPointDragGroupArmed() const noexcept;

    /** True while a pitch point's Bezier handle is dragged. */
    bool isHandleDragRunning() const noexcept;

    //==============================================================================
    // Pitch curve and LFO drags
    /** True while a segment bend of the note runs on the segment that starts or ends at the point. */
    bool isSegmentBentAt (int noteId, int pointIndex) const noexcept;

    /** The note whose LFO span is dragged (-1: none). */
    int lfoSpanDragNoteId() const noexcept;

    /** The index of the LFO whose span is dragged (-1: none). */
    int lfoSpanDragIndex() const noexcept;

    //==============================================================================
    // A right press on a note
    /** True while a right press on a note waits for its release (a note menu or a hold). */
    bool isNoteHoldArmed() const noexcept;

    //==============================================================================
    // Press-and-hold
    /** The armed hold (its kind is none when no hold is armed). */
    const RollGestureRecords::Hold& armedHold() const noexcept;

    /** The lane the expression tools work on (the hold's lane handles are on it). */
    RollGestureRecords::LaneKind laneKind() const noexcept;

    /** A right press on a note in press-and-hold mode: its note (holdNoteId, -1: none), where and when it began. */
    const RollGestureRecords::RightPress& rightPressHold() const noexcept;

    //==============================================================================
    // The press as a whole
    /** True while a drag, a box, a scrub, a handle, the drag-out or a navigation gesture runs. */
    bool isPointerGestureRunning() const noexcept;

    /** True while an edit gesture runs (a move, resize, handle pull, drawing or erasing). */
    bool isEditGestureActive() const noexcept;

    /** True while the drag-out button is pressed or its drag runs. */
    bool isDragOutPressed() const noexcept;

    /** True once the drag-out button's press became a drag into the host. */
    bool isDragOutRunning() const noexcept;

    /** True while the drag-out button is pressed and its drag has not begun. */
    bool isDragOutArmed() const noexcept;

    /** True while the scrub audition's press runs. */
    bool isScrubRunning() const noexcept;

    /** True while a rubber band selects notes or points. */
    bool isBoxSelecting() const noexcept;

    /** The rubber band: where it was pressed (beat and row), where the pointer is, and whether it selects points. */
    const RollGestureRecords::BoxSelect& boxSelect() const noexcept;

    /** True while the middle button's or the Free Transform's hand scroll runs. */
    bool isHandScrollRunning() const noexcept;

    /** True while a drag of the roll runs: a drag mode, an edit gesture or a rubber band. */
    bool isRollDragRunning() const noexcept;

    /** True while an expression lane's stroke runs. */
    bool isLaneStrokeActive() const noexcept;

    /** The curve layer the presses edit (pitch unless a lane's layer is chosen). */
    RollGestureRecords::CurveLayer curveLayer() const noexcept;

    /** True when the press began on a note that was not selected. */
    bool pressWasOnOtherNote() const noexcept;

    /** The Perform tool's hovered row and its label's place (each std::numeric_limits<int>::min() when none). */
    std::array<int, 3> performRowHover() const noexcept;

    /** The clock the holds are timed by, in milliseconds. */
    juce::uint32 holdNow() const;

private:
    const RollGesture& gesture;
};

} // namespace velmora::ui
