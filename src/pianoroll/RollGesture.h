#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/CurvePoint.h"
#include "model/NoteData.h"
#include "model/NoteLfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

/**
    The piano roll's press, drag and release state: what a press armed, what the drag continues and what the
    release finishes.

    The state is kept in one small record per gesture family; the roll's press, drag and release handlers read
    and write the records through the accessors here. The lifecycle lives here too: beginPress() is what every
    press clears first, and the end...() calls are the resets the release makes once a gesture is finished.
    Nothing here reaches the roll, the store or the view.
*/
class RollGesture
{
public:
    RollGesture() = default;

    //==============================================================================
    /** What the following drag does. The numbers are the ones the drag modes always had. */
    enum class DragMode : int
    {
        none = 0,
        playhead = 1,
        pitchPoints = 2,
        noteResize = 3,
        noteMove = 4,
        handleOrSegment = 5,
        rulerRange = 6,
        lanePoint = 7,
        pressure = 8,
        slide = 9,
        pan = 10,
        markers = 11,
        rubberBand = 12,
        ghostSweep = 13,
        brushStroke = 14,
        panelResize = 15,
        scanLayerMove = 16
    };

    /** The curve a press on the note canvas edits. */
    enum class CurveLayer : int
    {
        pitch = 0,
        pan = 1,
        pressure = 2,
        slide = 3
    };

    /** The lane of a note whose curve handle is dragged. */
    enum class LaneKind : int
    {
        pan = 0,
        pressure = 1,
        slide = 2
    };

    /** Which handle of a curve point is held. */
    enum class HandleSide : std::uint8_t
    {
        out = 0,
        in = 1
    };

    /** What a press-and-hold is armed on (none: nothing armed). */
    enum class HoldKind : int
    {
        none = 0,
        pitchHandle = 1,
        noteLaneHandle = 3,
        ccHandle = 5
    };

    /** The grabbed point of a group end point move. */
    enum class GroupPoint : int
    {
        first = 1,
        last = 2,
        inner = 3
    };

    /** The edge or corner of a mini-map's view box a navigation drag moves (none: a pan). */
    enum class NavEdge : int
    {
        none = 0,
        left = 1,
        right = 2,
        top = 3,
        bottom = 4,
        topLeft = 5,
        topRight = 6,
        bottomLeft = 7,
        bottomRight = 8
    };

    //==============================================================================
    /** Where the press was, what it hit and what the release compares against. */
    struct Press
    {
        juce::Point<float> pos; ///< the last press position, valid while hasPos
        bool hasPos = false;
        int noteId = -1; ///< the note under the press, -1 none
        bool onOtherNote = false; ///< the pressed note was not selected
        float maxDragDistance = 0.0f; ///< the farthest the pointer went from the press
        std::int64_t storeVersion = 0; ///< the store's version at the press
        std::unordered_map<int, std::uint64_t> pointHashes; ///< pitch-point hashes by note id at the press
        std::uint64_t lastSeenStoreVersion = 0; ///< the store version the last release looked at
    };

    /** The selection as it was before a press on a base-pitch line. */
    struct SavedSelection
    {
        std::set<int> noteIds;
        int primaryId = -1;
        std::set<std::pair<int, int>> pitchPoints, segments;
    };

    /** A press on a note's base-pitch line: its menu opens on a release in place. */
    struct BaseLinePress
    {
        int noteId = -1;
        SavedSelection savedSelection;
    };

    /** Marks the pointer left on the canvas (cleared when it leaves). */
    struct Hover
    {
        int pressedToolPill = -1;
        int triggerCell = -1;
        int playbackBarButton = 0;
        int noteId = -1;
        int repeatHandle = 0;
        std::array<int, 3> performRow { { std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::min() } }; ///< row, label x, label y
    };

    /** A stroke over the expression panel's lane waiting for its release. */
    struct LaneStroke
    {
        bool active = false;
        int mode = 0;
        int laneId = -1;
        std::vector<juce::Point<float>> points;
    };

    /** The scrub audition (Alt + right press). */
    struct Scrub
    {
        bool active = false;
        float startX = 0.0f;
    };

    /** The box selection of an empty-spot press. */
    struct BoxSelect
    {
        bool active = false;
        bool selectsPoints = false;
        double startBeat = 0.0, startRow = 0.0;
    };

    /** The primary note of a move as it was at the press. */
    struct NoteDragOrigin
    {
        int pitch = 60;
        double micro = 0.0;
        double start = 0.0;
    };

    /** A note move, or a duplicate of the moved notes (Shift). */
    struct NoteMove
    {
        bool active = false;
        int noteId = -1;
        NoteDragOrigin origin;
        float pressX = 0.0f, pressY = 0.0f;
        double pressBeat = 0.0;
        double pressPitch = 0.0;
        double appliedFraction = 0.0;
        bool clickPending = false;
        std::map<int, std::pair<int, double>> originals; ///< id -> (pitch, start) at the press
        std::map<int, double> originalMicros;
        bool duplicatePending = false;
        bool duplicateDone = false;
        int duplicatePrimarySourceId = -1;
        std::map<int, int> duplicateIdMap;
        std::map<int, std::pair<int, double>> duplicateOriginals;
        bool movedBySemitone = false;
        bool undoPushed = false; ///< the move's one undo state is taken
        int wholeOffset = 0;
        double fraction = 0.0;
    };

    /** The Pencil's drag of the note it has just placed. */
    struct PencilDraw
    {
        bool active = false;
        int noteId = -1;
        bool lengthChanged = false;
        double fraction = 0.0;
        juce::Point<float> pressPos;
    };

    /** A pitch point move, alone or on every selected note (the group end point move). */
    struct PointMove
    {
        bool active = false;
        int index = -1;
        int pressX = 0, pressY = 0;
        double startT = 0.0;
        double startValue = 0.0;
        bool groupArmed = false;
        bool restoreMode = false;
        GroupPoint groupPoint = GroupPoint::first;
        bool timeOnly = false;
        bool undoPushed = false;
        std::map<int, NoteData> snapshot;
        std::map<std::pair<int, int>, CurvePoint> originalPoints;
        std::map<int, std::pair<double, double>> originalSpans; ///< id -> (start, length)
        std::set<int> spanOnlyNotes; ///< group end point move: selected notes without pitch points
    };

    /** The move of both end points of one pitch-curve segment. */
    struct SegmentMove
    {
        bool active = false;
        int noteId = -1;
        int indexA = -1, indexB = -1;
        float pressX = 0.0f, pressY = 0.0f;
        double startValueA = 0.0, startValueB = 0.0;
        double startTA = 0.0, startTB = 0.0;
        double noteStart = 0.0, noteLength = 1.0;
        std::vector<std::pair<double, double>> pointBeats; ///< (beat, value) at the press
    };

    /** A segment bent by a drag (its two points are hidden from the hit tests meanwhile). */
    struct SegmentBend
    {
        bool active = false;
        int noteId = -1;
        int index = -1;
        juce::Point<float> anchor; ///< the press, kept on the same musical position while the view scrolls
    };

    /** A drag of a pitch point's Bezier handle. */
    struct HandleDrag
    {
        bool active = false;
        int noteId = -1;
        int index = -1;
        HandleSide side = HandleSide::out;
        bool pointMode = false;
        std::pair<int, int> detachPair { -1, -1 };
        bool pullPending = false; ///< pulling handles out of a point: the first 4 px pick the side
        juce::Point<float> pressPos;
    };

    /** Handle drag of a point of a note's lane curve (pressure, slide or pan by the lane kind) or of a CC lane. */
    struct LaneHandleDrag
    {
        bool active = false;
        int target = -1; ///< note id or CC lane id
        int index = -1;
        bool isIn = false;
        bool pullPending = false;
        bool detach = false;
        juce::Point<float> pressPos;
    };

    /** The drag of a pitch LFO's span (note id -1: none). */
    struct LfoSpanDrag
    {
        int noteId = -1;
        int index = -1;
        int part = 0; ///< 0 the whole span, 2 the depth handle
        int stage = 0; ///< 0 not yet 5 px from the press, 1 depth, 2 cycles
        juce::Point<float> pressPos;
        NoteLfo lfoBackup;
        CurvePointList pitchPointsBackup;
    };

    /** A depth point (or one of its handles) or a speed point of the pitch LFO open for editing, being dragged;
        the LFO is the one the roll's LFO edit names.
    */
    struct LfoPointDrag
    {
        int point = -1; ///< depth point, -1 none
        int side = 0; ///< -1 its in-handle, 1 its out-handle, 0 the point itself
        int speedPoint = -1; ///< speed envelope point, -1 none
        juce::Point<float> pressPos;

        bool active() const noexcept { return point >= 0 || speedPoint >= 0; }
    };

    /** A pitch LFO just made from a pull-up rail: its depth follows the drag (note id -1: none). */
    struct LfoCreateDrag
    {
        int noteId = -1;
        int index = -1;
        float pressY = 0.0f;
    };

    /** The undo step a pitch-curve or LFO press took, and the notes it may change as they were at the press;
        a gesture that leaves them unchanged gives the step back at the release.
    */
    struct CurveEditUndo
    {
        bool taken = false;
        std::uint64_t serial = 0;
        std::map<int, NoteData> before;
    };

    /** A press-and-hold on a curve handle. */
    struct Hold
    {
        HoldKind kind = HoldKind::none;
        int target = -1;
        int index = -1;
        HandleSide side = HandleSide::out;
        juce::Point<float> pos;
        juce::uint32 timeMs = 0;
    };

    /** The navigation bar's and dock's drags. */
    struct Navigation
    {
        bool dockMoving = false, dockResizing = false, panActive = false, edgeDrag = false;
        NavEdge edge = NavEdge::none;
        juce::Point<float> dockGrab, pressPos;
        juce::Rectangle<float> dockPressBounds;
        float panScrollBeat = 0.0f, panScrollRow = 0.0f;
        bool panInDock = false;
    };

    /** The middle-button drag zoom and its anchor. */
    struct HandScroll
    {
        bool active = false;
        float anchorX = 0.0f, anchorY = 0.0f;
    };

    /** The erase stroke. */
    struct Erase
    {
        bool strokeActive = false;
        juce::Point<float> lastPoint;
        bool mouseDown = false;
        bool undoTaken = false;
        bool holdDragging = false;
    };

    /** The ghost sweep: the first note touched decides whether it ghosts or restores. */
    struct GhostSweep
    {
        bool active = false;
        bool value = false;
        bool decided = false;
        std::set<int> done;
    };

    /** The MIDI drag-out button's press and the external drag it starts. */
    struct DragOut
    {
        bool armed = false;
        bool active = false;
    };

    /** A note resize armed by a press on a note's edge, and the undo step the press took. */
    struct Resize
    {
        bool active = false;
        bool fromStart = false;
        int noteId = -1;
        double grabOffset = 0.0;
        std::map<int, double> originalLengths, originalStarts;
        std::map<int, NoteData> originalNotes;
        std::map<int, double> endOffsets;
        std::map<int, int> endPointIndex;
        int pendingNoteId = -1; ///< a press on a curve-end badge: the resize starts after 4 px
        bool stretch = false; ///< the curves scale with the notes; decided at the first drag event
        std::uint64_t undoVersion = 0, undoSerial = 0;
        bool undoTaken = false;

        /** Forgets the lengths, starts and end points kept from the press. */
        void clearOriginals() noexcept;
    };

    /** A rigid move of the whole selection by a grid-snapped beat delta and whole semitones (or equal-division
        steps), duplicating the selection first when Shift was held at the press.
    */
    struct BlockMove
    {
        bool active = false;
        float pressX = 0.0f, pressY = 0.0f;
        double pressBeat = 0.0;
        int pressNote = 0;
        double pressPitch = 0.0;
        std::map<int, std::pair<int, double>> origins; ///< id -> (pitch, start) at the press
        std::map<int, double> micros; ///< id -> micro at the press
        bool duplicatePending = false;
        bool duplicated = false;
        std::map<int, int> copyIds; ///< original id -> copy id
        std::uint64_t undoVersion = 0, undoSerial = 0;
        bool undoTaken = false;
    };

    /** The segment an Alt press on a note hit. */
    struct PendingSegmentClick
    {
        int noteId = -1, segmentIndex = -1;
        float x = 0.0f, y = 0.0f;
    };

    /** An Alt press on a note (a click while the pointer stays within 4 px). */
    struct AltPress
    {
        int noteId = -1;
        juce::Point<float> pos;
        PendingSegmentClick segmentClick;
    };

    /** A right press on a note: the note menu on release, or (press-and-hold mode) a quick delete. */
    struct RightPress
    {
        bool menuPending = false;
        int menuNoteId = -1;
        juce::Point<float> menuPos;
        bool hold = false;
        int holdNoteId = -1;
        juce::Point<float> holdPos;
        juce::int64 holdTimeMs = 0; ///< the hold clock's milliseconds at the press (holdNow())

        // A right press on a pitch point: its menu on release, or (press-and-hold mode) a quick delete
        bool pointMenuPending = false;
        bool pointHold = false;
        int pointNoteId = -1, pointIndex = -1;
        juce::Point<float> pointPos;
        juce::int64 pointHoldTimeMs = 0; ///< the hold clock's milliseconds at the press (holdNow())

        bool deselected = false; ///< this press on empty canvas cleared a selection
    };

    /** The repeat span's handle or button under the press, and the copies its drag asks for. */
    struct RepeatSpanDrag
    {
        int part = 0; ///< 0 none
        float pressX = 0.0f;
        int pendingCopies = 0;
    };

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

    /** Ticks the hold while one is armed; onTick is set by the roll. */
    class HoldTicker : public juce::Timer
    {
    public:
        std::function<void()> onTick;
        void timerCallback() override
        {
            if (onTick)
                onTick();
        }
    };
    HoldTicker& holdTicker() noexcept { return holdTicker_; }

    //==============================================================================
    // A right press on a note
    /** Arms a right press on a note (pressMs: wall-clock milliseconds of the press). */
    void armNoteHold (int noteId, juce::Point<float> pressPosition, juce::int64 pressMs) noexcept;
    bool isNoteHoldArmed() const noexcept { return rightPress_.hold || rightPress_.menuPending; }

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
    NoteMove& noteMove() noexcept { return noteMove_; }
    const NoteMove& noteMove() const noexcept { return noteMove_; }
    PencilDraw& pencilDraw() noexcept { return pencilDraw_; }
    const PencilDraw& pencilDraw() const noexcept { return pencilDraw_; }
    PointMove& pointMove() noexcept { return pointMove_; }
    const PointMove& pointMove() const noexcept { return pointMove_; }
    SegmentMove& segmentMove() noexcept { return segmentMove_; }
    const SegmentMove& segmentMove() const noexcept { return segmentMove_; }
    SegmentBend& segmentBend() noexcept { return segmentBend_; }
    const SegmentBend& segmentBend() const noexcept { return segmentBend_; }
    HandleDrag& handleDrag() noexcept { return handleDrag_; }
    const HandleDrag& handleDrag() const noexcept { return handleDrag_; }
    LaneHandleDrag& noteLaneHandleDrag() noexcept { return noteLaneHandleDrag_; }
    const LaneHandleDrag& noteLaneHandleDrag() const noexcept { return noteLaneHandleDrag_; }
    LaneHandleDrag& ccHandleDrag() noexcept { return ccHandleDrag_; }
    const LaneHandleDrag& ccHandleDrag() const noexcept { return ccHandleDrag_; }
    LfoSpanDrag& lfoSpanDrag() noexcept { return lfoSpanDrag_; }
    const LfoSpanDrag& lfoSpanDrag() const noexcept { return lfoSpanDrag_; }
    LfoPointDrag& lfoPointDrag() noexcept { return lfoPointDrag_; }
    const LfoPointDrag& lfoPointDrag() const noexcept { return lfoPointDrag_; }
    LfoCreateDrag& lfoCreateDrag() noexcept { return lfoCreateDrag_; }
    const LfoCreateDrag& lfoCreateDrag() const noexcept { return lfoCreateDrag_; }
    CurveEditUndo& curveEditUndo() noexcept { return curveEditUndo_; }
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
    Resize& resize() noexcept { return resize_; }
    const Resize& resize() const noexcept { return resize_; }
    BlockMove& blockMove() noexcept { return blockMove_; }
    const BlockMove& blockMove() const noexcept { return blockMove_; }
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
    NoteMove noteMove_;
    PencilDraw pencilDraw_;
    PointMove pointMove_;
    SegmentMove segmentMove_;
    SegmentBend segmentBend_;
    HandleDrag handleDrag_;
    LaneHandleDrag noteLaneHandleDrag_, ccHandleDrag_;
    LfoSpanDrag lfoSpanDrag_;
    LfoCreateDrag lfoCreateDrag_;
    LfoPointDrag lfoPointDrag_;
    CurveEditUndo curveEditUndo_;
    Hold hold_;
    Navigation navigation_;
    HandScroll handScroll_;
    Erase erase_;
    GhostSweep ghostSweep_;
    DragOut dragOut_;
    Resize resize_;
    BlockMove blockMove_;
    AltPress altPress_;
    RightPress rightPress_;
    RepeatSpanDrag repeatSpanDrag_;
    bool clickAddPending = false;
    juce::String hintText_;

    juce::Time dragGestureTime; ///< press time of the gesture the drag state belongs to
    std::int64_t lastLaneApplyMs = 0;

    std::function<juce::uint32()> holdClock;
    HoldTicker holdTicker_;

    JUCE_DECLARE_NON_COPYABLE (RollGesture)
};
