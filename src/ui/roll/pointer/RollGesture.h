#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/pointer/RollGestureRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The piano roll's press, drag and release state: what a press armed, what the drag continues and what the
    release finishes.

    The state is kept in one small record per gesture family. The roll's pointer router owns it and hands it to
    each press, drag and release family as it is made; they read and write the records through the accessors
    here, and every other reader asks RollGestureQueries instead. The lifecycle lives here too: beginPress() is what every
    press clears first, and the end...() calls are the resets the release makes once a gesture is finished.
    Nothing here reaches the roll, the store or the view.
*/
class RollGesture
{
public:
    RollGesture() = default;

    //==============================================================================
    // The kinds and records (RollGestureRecords.h)
    using DragMode = RollGestureRecords::DragMode;
    using CurveLayer = RollGestureRecords::CurveLayer;
    using LaneKind = RollGestureRecords::LaneKind;
    using HandleSide = RollGestureRecords::HandleSide;
    using HoldKind = RollGestureRecords::HoldKind;
    using GroupPoint = RollGestureRecords::GroupPoint;
    using NavEdge = RollGestureRecords::NavEdge;
    using Press = RollGestureRecords::Press;
    using SavedSelection = RollGestureRecords::SavedSelection;
    using BaseLinePress = RollGestureRecords::BaseLinePress;
    using Hover = RollGestureRecords::Hover;
    using LaneStroke = RollGestureRecords::LaneStroke;
    using Scrub = RollGestureRecords::Scrub;
    using BoxSelect = RollGestureRecords::BoxSelect;
    using NoteDragOrigin = RollGestureRecords::NoteDragOrigin;
    using NoteMove = RollGestureRecords::NoteMove;
    using PencilDraw = RollGestureRecords::PencilDraw;
    using PointMove = RollGestureRecords::PointMove;
    using SegmentMove = RollGestureRecords::SegmentMove;
    using SegmentBend = RollGestureRecords::SegmentBend;
    using HandleDrag = RollGestureRecords::HandleDrag;
    using LaneHandleDrag = RollGestureRecords::LaneHandleDrag;
    using LfoSpanDrag = RollGestureRecords::LfoSpanDrag;
    using LfoPointDrag = RollGestureRecords::LfoPointDrag;
    using LfoCreateDrag = RollGestureRecords::LfoCreateDrag;
    using CurveEditUndo = RollGestureRecords::CurveEditUndo;
    using Hold = RollGestureRecords::Hold;
    using Navigation = RollGestureRecords::Navigation;
    using HandScroll = RollGestureRecords::HandScroll;
    using Erase = RollGestureRecords::Erase;
    using GhostSweep = RollGestureRecords::GhostSweep;
    using DragOut = RollGestureRecords::DragOut;
    using Resize = RollGestureRecords::Resize;
    using BlockMove = RollGestureRecords::BlockMove;
    using PendingSegmentClick = RollGestureRecords::PendingSegmentClick;
    using AltPress = RollGestureRecords::AltPress;
    using RightPress = RollGestureRecords::RightPress;
    using RepeatSpanDrag = RollGestureRecords::RepeatSpanDrag;
    using CurveDrags = RollGestureRecords::CurveDrags;
    using NoteDrags = RollGestureRecords::NoteDrags;

    //==============================================================================
    // Lifecycle
    /** What every press clears first: records the position, disarms the drag-out and the hold. */
    void beginPress (juce::Point<float> position) noexcept;

    /** The press slot's bookkeeping: the store version and pitch-point hashes the release compares against;
        forgets a base-line press and a pending lane stroke.
    */
    void recordPressStore (std::int64_t storeVersion, std::unordered_map<int, std::uint64_t> pointHashes);

    /** The first drag event of a press (by the press's time): true once per press. */
    bool beginDragIfNew (juce::Time mouseDownTime) noexcept;

    /** Clears every note, Pencil, point and segment drag the press armed, the erase path and the hint. */
    void clearDragRecords() noexcept;

    /** The release's reset of what the press armed and no release branch finished (the erase stroke and
        the drag records are ended by their own steps before it).
    */
    void endPointerGestures() noexcept;

    /** The reset every release makes once its branches ran, however it ended: the pitch-curve handle, segment
        bend, LFO span and new-LFO drags, their undo record, and the lane handle drags.
    */
    void endCurveDrags() noexcept;

    /** Ends the resize (its undo step is left for the caller to give back). */
    void endResize() noexcept;

    /** Ends the block move (its undo step is left for the caller to give back). */
    void endBlockMove() noexcept;

    /** Ends every navigation drag; true when one was running. */
    bool endNavigation() noexcept;

    /** Ends the drag-out; true when the release was a click on the button (armed, not dragged). */
    bool endDragOut() noexcept;

    /** True while an erase stroke, ghost sweep, Pencil draw, point or note move, resize, segment bend, block move or
        hand scroll runs (the pointer slots run the hover again after such a release).
    */
    bool isEditGestureActive() const noexcept;

    //==============================================================================
    // Press-and-hold
    /** Arms the hold (an unknown kind leaves it disarmed). */
    void armHold (int kind, int target, int index, int side, juce::Point<float> pos, juce::uint32 nowMs) noexcept;
    void cancelHold() noexcept { hold_ = {}; }
    bool isHoldArmed() const noexcept { return hold_.kind != HoldKind::none; }

    /** True when the armed hold has lasted holdMs at nowMs (wrap-safe). */
    bool isHoldDue (juce::uint32 nowMs, juce::uint32 holdMs) const noexcept;

    /** A move of the pointer while a hold is armed: true when it stays within driftPx (the hold swallows the
        move), false after cancelling the hold when it went farther. False when no hold is armed.
    */
    bool holdSwallowsMove (juce::Point<float> pos, float driftPx) noexcept;

    /** Clock used by the hold (replaceable in tests); the millisecond counter when none is set. */
    void setHoldClock (std::function<juce::uint32()> clock) { holdClock = std::move (clock); }
    juce::uint32 holdNow() const;

    /** Called when a hold is armed (a handle's tap, a right press held for the note menu): the roll makes sure its
        heartbeat runs, whose tick polls the hold.
    */
    std::function<void()> onHoldArmed;

    //==============================================================================
    /** The lane drags' refresh throttle: true (and the time taken as the last refresh) when more than
        16 ms have passed since the last refresh, or 17 ms or more for a note-lane point handle.
    */
    bool isLaneApplyDue (std::int64_t nowMs, bool pointHandle) noexcept;

    //==============================================================================
    // Modes
    DragMode getDragMode() const noexcept { return dragMode; }
    void setDragMode (DragMode mode) noexcept { dragMode = mode; }

    /** True while the drag re-fits a grouped note first (point, resize and handle drags). */
    bool refitsStackGroup() const noexcept;

    CurveLayer getCurveLayer() const noexcept { return curveLayer; }
    void setCurveLayer (CurveLayer layer) noexcept { curveLayer = layer; }

    LaneKind getLaneKind() const noexcept { return laneKind; }
    void setLaneKind (LaneKind kind) noexcept { laneKind = kind; }

    //==============================================================================
    // The records
    /** The drags of notes, and of pitch curves, their lanes and LFOs, each family in one record. */
    NoteDrags& noteDrags() noexcept { return noteDrags_; }
    const NoteDrags& noteDrags() const noexcept { return noteDrags_; }
    CurveDrags& curveDrags() noexcept { return curveDrags_; }
    const CurveDrags& curveDrags() const noexcept { return curveDrags_; }
    Press& press() noexcept { return press_; }
    const Press& press() const noexcept { return press_; }
    BaseLinePress& baseLinePress() noexcept { return baseLinePress_; }
    const BaseLinePress& baseLinePress() const noexcept { return baseLinePress_; }
    Hover& hover() noexcept { return hover_; }
    const Hover& hover() const noexcept { return hover_; }
    LaneStroke& laneStroke() noexcept { return laneStroke_; }
    const LaneStroke& laneStroke() const noexcept { return laneStroke_; }
    Scrub& scrub() noexcept { return scrub_; }
    const Scrub& scrub() const noexcept { return scrub_; }
    BoxSelect& box() noexcept { return box_; }
    const BoxSelect& box() const noexcept { return box_; }
    Hold& hold() noexcept { return hold_; }
    const Hold& hold() const noexcept { return hold_; }
    Navigation& navigation() noexcept { return navigation_; }
    const Navigation& navigation() const noexcept { return navigation_; }
    HandScroll& handScroll() noexcept { return handScroll_; }
    const HandScroll& handScroll() const noexcept { return handScroll_; }
    Erase& erase() noexcept { return erase_; }
    const Erase& erase() const noexcept { return erase_; }
    GhostSweep& ghostSweep() noexcept { return ghostSweep_; }
    const GhostSweep& ghostSweep() const noexcept { return ghostSweep_; }
    DragOut& dragOut() noexcept { return dragOut_; }
    const DragOut& dragOut() const noexcept { return dragOut_; }
    AltPress& altPress() noexcept { return altPress_; }
    const AltPress& altPress() const noexcept { return altPress_; }
    RightPress& rightPress() noexcept { return rightPress_; }
    const RightPress& rightPress() const noexcept { return rightPress_; }
    RepeatSpanDrag& repeatSpanDrag() noexcept { return repeatSpanDrag_; }
    const RepeatSpanDrag& repeatSpanDrag() const noexcept { return repeatSpanDrag_; }

    /** A left click on empty canvas that adds a note on release (armed by the press). */
    bool isClickAddPending() const noexcept { return clickAddPending; }
    void setClickAddPending (bool pending) noexcept { clickAddPending = pending; }

    /** The hint a drag shows next to the pointer (empty: none). */
    juce::String& hintText() noexcept { return hintText_; }
    const juce::String& hintText() const noexcept { return hintText_; }

private:
    DragMode dragMode = DragMode::none;
    CurveLayer curveLayer = CurveLayer::pitch;
    LaneKind laneKind = LaneKind::pan;

    Press press_;
    BaseLinePress baseLinePress_;
    Hover hover_;
    LaneStroke laneStroke_;
    Scrub scrub_;
    BoxSelect box_;
    NoteDrags noteDrags_;
    CurveDrags curveDrags_;
    Hold hold_;
    Navigation navigation_;
    HandScroll handScroll_;
    Erase erase_;
    GhostSweep ghostSweep_;
    DragOut dragOut_;
    AltPress altPress_;
    RightPress rightPress_;
    RepeatSpanDrag repeatSpanDrag_;
    bool clickAddPending = false;
    juce::String hintText_;

    juce::Time dragGestureTime; ///< press time of the gesture the drag state belongs to
    std::int64_t lastLaneApplyMs = 0;

    std::function<juce::uint32()> holdClock;

    JUCE_DECLARE_NON_COPYABLE (RollGesture)
};

} // namespace velmora::ui
