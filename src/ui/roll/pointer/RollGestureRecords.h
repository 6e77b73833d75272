#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/types/CurvePoint.h"
#include "model/notes/types/NoteData.h"
#include "model/notes/types/NoteLfo.h"

#include <array>
#include <cstdint>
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
    The records and kinds of the piano roll's gestures: one plain record per gesture family and the scoped
    enums they use. RollGesture owns one of each and names them as its own members (RollGesture::NoteMove, ...).
*/
namespace RollGestureRecords
{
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
    juce::Rectangle<float> area; ///< the lane's value area at the press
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
    float currentX = 0.0f, currentY = 0.0f; ///< the pointer's last place in the drag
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
    NoteLfo lfoSpanBackup;
    CurvePointList pitchPointsBackup;

    /** The note whose cycles grip (speed post) is held, highlighted until the release; -1 none. */
    int lfoCyclesGripNoteId() const noexcept { return part == 2 ? noteId : -1; }
};

/** A depth point (or one of its handles) or a speed point of the pitch LFO open for editing, being dragged;
    the LFO is the one the roll's LFO edit names.
*/
struct LfoPointDrag
{
    int point = -1; ///< depth point, -1 none
    int side = 0; ///< -1 its in-handle, 1 its out-handle, 0 the point itself
    int lfoSpeedPointIndex = -1; ///< speed envelope point, -1 none
    juce::Point<float> pressPos;

    bool active() const noexcept { return point >= 0 || lfoSpeedPointIndex >= 0; }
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

/** The middle-button drag: a hand scroll from where it was pressed, or (Ctrl or Alt) a zoom around its anchor. */
struct HandScroll
{
    bool active = false;
    float anchorX = 0.0f, anchorY = 0.0f; ///< the zoom's anchor, moved to the pointer by every zoom step
    juce::Point<float> scrollFrom; ///< where the scroll's pointer delta counts from
    float startBeat = 0.0f, startRow = 0.0f; ///< the view's scroll at that point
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

    /** The CC lane points that travel with the moved notes: the lane, the points as (index, beat) at the press,
        and the beat delta already applied to them. Captured the first time the block moves in time.
    */
    int laneFollowLaneId = -1;
    bool laneFollowCaptured = false;
    std::vector<std::pair<int, double>> laneFollowPoints;
    double laneFollowApplied = 0.0;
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
    bool gridMenuPending = false; ///< a press on empty canvas: released as a click, it opens the Grid & Feel menu
    bool holdMenuOpened = false; ///< a hold opened its menu while the button was down: the release does nothing more
};

/** The repeat span's handle or button under the press, and the copies its drag asks for. */
struct RepeatSpanDrag
{
    int part = 0; ///< 0 none
    float pressX = 0.0f;
    int pendingCopies = 0;
};

/** The drags of a pitch curve and its lanes: a point's Bezier handle, a bent segment, the note-lane and CC-lane
    handles, the pitch LFO's span, a new LFO and its points, and the undo step they share.
*/
struct CurveDrags
{
    HandleDrag handleDrag;
    SegmentBend segmentBend;
    LaneHandleDrag noteLaneHandleDrag, ccHandleDrag;
    LfoSpanDrag lfoSpanDrag;
    LfoCreateDrag lfoCreateDrag;
    LfoPointDrag lfoPointDrag;
    CurveEditUndo curveEditUndo;

    /** Ends every curve drag and forgets their undo record (the reset each release makes). */
    void end() noexcept { *this = {}; }
};

/** The drags of notes: a move, a Pencil draw, a point or segment move, a resize and a block move. */
struct NoteDrags
{
    NoteMove noteMove;
    PencilDraw pencilDraw;
    PointMove pointMove;
    SegmentMove segmentMove;
    Resize resize;
    BlockMove blockMove;

    /** Clears the move, Pencil, point and segment drags a press armed (the resize and the block move end
        on their own).
    */
    void clear() noexcept;

    /** Ends the resize (its undo step is left for the caller to give back). */
    void endResize() noexcept;

    /** True while a Pencil draw, point move, note move, resize or block move runs. */
    bool isActive() const noexcept
    {
        return pencilDraw.active || pointMove.active || noteMove.active || resize.active || blockMove.active;
    }
};
} // namespace RollGestureRecords

} // namespace velmora::ui
