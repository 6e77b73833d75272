#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/document/RollBaseNotes.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollNoteDragFlag.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/drags/RollNoteReleases.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/drags/RollWidgetDrags.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Pixels a press on a base line may move and still be a click that opens its menu. */
constexpr float routerBaseLineClickSlop = 4.0f;
} // namespace

void RollPointerRouter::setFamilies (const RollContext& rollContext, const Families& made) noexcept
{
    context = &rollContext;
    families = made;
}

//==============================================================================
void RollPointerRouter::beginPress (juce::Point<float> position) noexcept { gesture->beginPress (position); }

void RollPointerRouter::pressOffNotes() noexcept { gesture->press().noteId = -1; }

void RollPointerRouter::pressNote (int noteId, bool onOtherNote) noexcept
{
    gesture->press().noteId = noteId;
    gesture->press().onOtherNote = onOtherNote;
}

void RollPointerRouter::startScrub (float x) noexcept
{
    gesture->scrub().active = true;
    gesture->scrub().startX = x;
}

void RollPointerRouter::armDragOut() noexcept { gesture->dragOut().armed = true; }

void RollPointerRouter::syncNoteDragFlag() const
{
    if (context != nullptr)
        velmora::ui::syncNoteDragFlag (context->rollHost, gesture->getDragMode());
}

//==============================================================================
void RollPointerRouter::routeDrag (const juce::MouseEvent& e)
{
    jassert (context != nullptr);
    auto& g = *gesture;
    const RollNoteDragFlagScope<RollGesture> noteDragFlag (context->rollHost, g);
    auto& scroll = g.handScroll();
    auto& noteDrags = *families.noteDrags;
    auto& curves = *families.curveGestures;

    const float x = e.position.x;
    const float y = e.position.y;
    const auto mods = e.mods;

    // A held segment's grab ends once the pointer wanders off the press
    families.heartbeat->dragMovedTo (e.position);
    families.pressHolds->segmentDragMovedTo (e.position);
    const auto distance = (float) e.getDistanceFromDragStart();
    g.press().maxDragDistance = std::max (g.press().maxDragDistance, distance);

    // The drags that are not notes or curves: the drag-out, the scrub, the panels, the key column, the ruler's
    // markers and the Cut line, in their fixed order
    if (families.widgetDrags->drag (e))
        return;

    // The first drag event of a gesture anchors the zoom drag and the erase path at the press point
    if (g.beginDragIfNew (e.mouseDownTime))
    {
        scroll.anchorX = e.mouseDownPosition.x;
        scroll.anchorY = e.mouseDownPosition.y;
        scroll.scrollFrom = e.mouseDownPosition;
        scroll.startBeat = context->viewport.getScrollBeat();
        scroll.startRow = context->viewport.getScrollRow();

        // A new stroke takes its own undo step (the hold key's press has already decided it)
        if (! g.erase().holdDragging)
            g.erase().undoTaken = false;

        if (g.erase().strokeActive && ! g.erase().mouseDown)
        {
            g.erase().lastPoint = e.mouseDownPosition;
            g.erase().mouseDown = true;
        }
    }

    // The expression panel's resize and velocity painting
    if (families.laneStrip->dragLanePanel (e))
        return;

    // A pending press-and-hold swallows small moves and is cancelled by larger ones
    if (families.pointHold->trackPointTapMove (x, y))
        return;

    // Points, groups, segments, handles and rubber bands of the expression panel's lanes
    if (families.lanePresses->drag (families.laneStrip->getLanePressView(), e))
        return;

    // A pressure, slide or pan point on a note's body
    if (drag (e))
        return;

    // The repeat span's handles take the drag they were pressed for
    if (families.repeatSpan->dragRepeatSpan (e))
        return;

    // A pending Alt press is a click only while the pointer stays within 4 px
    curves.forgetMovedAltPress (e.position);

    // A right press dragged off its note or point deletes it and erases on
    if (noteDrags.dragRightPressDelete (e))
        return;

    // The navigation bar scrolls through the song
    if (families.navControls->navBarDrag (x, y))
        return;

    if (curves.dragArmedHandlePull (e))
        return;

    // A grouped note is re-fitted before a point, resize or handle drag continues
    if (g.refitsStackGroup())
        noteDrags.refitStackGroupForDrag();

    if (g.noteDrags().pencilDraw.active)
    {
        noteDrags.dragPencilNote (e);
        return;
    }

    if (g.ghostSweep().active)
    {
        noteDrags.sweepGhostAt (x, y);
        return;
    }

    if (g.erase().strokeActive)
    {
        // A stroke that deleted a note is no click on empty canvas any more
        if (noteDrags.eraseAlong (x, y, g.erase().undoTaken))
            g.rightPress().gridMenuPending = false;

        return;
    }

    // The middle-button drag: a hand scroll, or with Ctrl or Alt a zoom around the press point
    if (scroll.active && mods.isMiddleButtonDown())
    {
        if (! std::isfinite (x) || ! std::isfinite (y))
            return;

        if (! mods.isCtrlDown() && ! mods.isAltDown())
        {
            noteDrags.dragHandScroll (x, y);
            return;
        }

        const float dx = x - scroll.anchorX;
        const float dy = y - scroll.anchorY;
        const float speed = getAppSettings().getFloat ("middleDragZoomSpeed") * 0.004f;
        noteDrags.dragZoomHorizontal (dx * speed);
        noteDrags.dragZoomVertical (-dy * speed);
        noteDrags.reanchorDragZoom (x, y, std::abs (dx) > std::abs (dy));
        return;
    }

    // A press on a resize grip becomes the resize once the pointer has moved 4 px
    if (g.noteDrags().resize.pendingNoteId >= 0 && distance > 4.0f)
    {
        const int id = g.noteDrags().resize.pendingNoteId;
        g.noteDrags().resize.pendingNoteId = -1;
        families.noteReleases->armResizeAt (id, false, context->selection.noteCount() >= 2);
    }

    // Whatever moves notes or points shows the drag cursor
    if (g.noteDrags().noteMove.active || g.noteDrags().pointMove.active || g.noteDrags().segmentMove.active
        || g.noteDrags().resize.active || g.noteDrags().blockMove.active)
        context->services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);

    // The block move of the selection takes every event it was armed for
    if (g.noteDrags().blockMove.active)
    {
        noteDrags.dragBlockMove (e);
        return;
    }

    if (families.boxGestures->noteBox.active)
    {
        families.selectionBoxes->dragNoteBox (e);
        return;
    }

    if (families.boxGestures->pointBox.active)
    {
        families.selectionBoxes->dragPointBox (e);
        return;
    }

    if (g.box().active)
    {
        families.selectionBoxes->dragRubberBand (e);
        return;
    }

    if (curves.dragLfoPoints (e))
        return;

    if (families.freeCurve->drag (e))
        return;

    if (curves.dragPendingSegmentPress (e))
        return;

    if (curves.dragPitchCurve (e))
        return;

    if (g.noteDrags().resize.active)
    {
        noteDrags.dragNoteResize (e);
        return;
    }

    if (g.noteDrags().noteMove.active)
    {
        noteDrags.dragNoteMove (e);
        return;
    }

    if (g.noteDrags().pointMove.active)
    {
        noteDrags.dragPointMove (e);
        return;
    }

    if (g.noteDrags().segmentMove.active)
        noteDrags.dragSegmentMove (e);
}

//==============================================================================
void RollPointerRouter::beginRelease() noexcept { gesture->curveDrags().handleDrag.detachPair = { -1, -1 }; }

void RollPointerRouter::beginDragOut() noexcept
{
    gesture->dragOut().armed = false;
    gesture->dragOut().active = true;
}

bool RollPointerRouter::endDragOut() noexcept { return gesture->endDragOut(); }

bool RollPointerRouter::endScrub() noexcept { return std::exchange (gesture->scrub().active, false); }

bool RollPointerRouter::releasePressedToolPill() noexcept
{
    return std::exchange (gesture->hover().pressedToolPill, -1) >= 0;
}

void RollPointerRouter::endLaneStroke() noexcept { gesture->laneStroke() = {}; }

void RollPointerRouter::endRelease (const juce::MouseEvent& e)
{
    jassert (context != nullptr);
    auto& g = *gesture;

    // The curve and lane handle drags end with every release, also one that a branch above ended early; an
    // edit that left its notes as they were gives its undo step back
    families.curveGestures->giveBackUnchangedCurveUndo();
    g.endCurveDrags();

    // A release keeps a handle's tap armed: a single click toggles the handles 400 ms after its press (the
    // double-click window) unless a second click or another press comes first
    families.lanePresses->endGesture();
    families.laneStrip->endLaneRuler();
    release (e);

    // The release ends every drag: the processor's note-drag flag goes down with it
    velmora::ui::syncNoteDragFlag (context->rollHost, RollGestureRecords::DragMode::none);

    if (const auto* store = context->document.getStore();
        store != nullptr && (std::int64_t) store->getVersion() != g.press().storeVersion)
        families.baseNotes->rebaseEditedNotes();

    // A click moves less than the slop away from its press, and its drags never wandered further
    const bool click = std::round (e.mouseDownPosition.getDistanceFrom (e.position)) < routerBaseLineClickSlop
                       && std::round (g.press().maxDragDistance) < routerBaseLineClickSlop;
    const bool gridMenuClick = std::exchange (g.rightPress().gridMenuPending, false) && click;
    bool baseMenuOpened = false;

    if (g.baseLinePress().noteId >= 0)
    {
        auto& linePress = g.baseLinePress();
        const int lineNote = linePress.noteId;
        linePress.noteId = -1;

        const float moved = e.mouseDownPosition.getDistanceFrom (e.position);

        if (std::round (moved) < routerBaseLineClickSlop
            && families.baseNotes->baseLineNoteAt (e.position.x, e.position.y) == lineNote)
        {
            baseMenuOpened = true;
            const auto& saved = linePress.savedSelection;
            auto& selection = context->selection;
            selection.setNoteIds (saved.noteIds);
            selection.setPrimaryId (saved.primaryId);
            selection.setPoints (saved.pitchPoints);
            selection.setSegments (saved.segments);
            families.baseNotes->showBaseNoteMenu (lineNote);
        }
    }

    // A right click on empty canvas that erased nothing and opened no base-note menu opens the Grid & Feel menu
    // where it was released
    if (gridMenuClick && ! baseMenuOpened)
        families.canvasPresses->showGridMenuAt (e.position);
}

//==============================================================================
RollPointerRouter::HoverLeft RollPointerRouter::leaveHover() noexcept
{
    gesture->press().hasPos = false;

    auto& hover = gesture->hover();

    HoverLeft left;
    left.repeatHandle = std::exchange (hover.repeatHandle, 0) != 0;

    // The repeat span's lit handle or button goes dark with the pointer gone
    if (families.repeatSpan != nullptr && std::exchange (families.repeatSpan->repeatSpanHoverPart, 0) != 0)
        left.repeatHandle = true;
    left.playbackBarButton = std::exchange (hover.playbackBarButton, 0) != 0;
    left.triggerCell = std::exchange (hover.triggerCell, -1) != -1;
    left.pressedToolPill = std::exchange (hover.pressedToolPill, -1) >= 0;
    left.note = std::exchange (hover.noteId, -1) >= 0;
    left.performRow = hover.performRow;
    return left;
}

bool RollPointerRouter::hoverPlaybackBarButton (int button) noexcept
{
    return std::exchange (gesture->hover().playbackBarButton, button) != button;
}

int RollPointerRouter::hoverNote (int noteId) noexcept { return std::exchange (gesture->hover().noteId, noteId); }

void RollPointerRouter::startHandScroll (juce::Point<float> anchor) noexcept
{
    auto& scroll = gesture->handScroll();
    scroll.active = true;
    scroll.anchorX = anchor.x;
    scroll.anchorY = anchor.y;
}

void RollPointerRouter::hoverPerformRow (std::array<int, 3> rowAndPlace) noexcept
{
    gesture->hover().performRow = rowAndPlace;
}

void RollPointerRouter::cancelHold() noexcept { gesture->cancelHold(); }

void RollPointerRouter::endSegmentDrag()
{
    gesture->noteDrags().segmentMove = {};
    families.noteDrags->clearNoteDragState();
    gesture->setDragMode (RollGesture::DragMode::none);
}

void RollPointerRouter::grabWholeNote (int noteId, juce::Point<float> pressPosition)
{
    jassert (context != nullptr);
    const auto* note = context->document.findWorkingNote (noteId);

    if (note == nullptr || note->pitchPoints.empty())
        return;

    gesture->noteDrags().segmentMove = {};
    auto& selection = context->selection;
    selection.setPrimaryId (noteId);
    selection.clearCurveParts();

    for (int i = 0; i < (int) note->pitchPoints.size(); ++i)
        selection.selectPoint (noteId, i);

    // The drag moves the note from the press: its pitch and start are the move's base
    if (! gesture->noteDrags().noteMove.active)
        families.noteDrags->armNoteMove (noteId, pressPosition.x, pressPosition.y, false);

    gesture->setDragMode (RollGesture::DragMode::noteMove);
}

void RollPointerRouter::pressSegment (int noteId, int segmentIndex, juce::Point<float> position) noexcept
{
    gesture->altPress().segmentClick = { noteId, segmentIndex, position.x, position.y };
}

void RollPointerRouter::pressAddPoint (int noteId, juce::Point<float> position) noexcept
{
    gesture->altPress().noteId = noteId;
    gesture->altPress().pos = position;
}

void RollPointerRouter::setOnHoldArmed (std::function<void()> armed) { gesture->onHoldArmed = std::move (armed); }

RollGesture& RollPointerRouter::passState (const SharedState&) noexcept { return *gesture; }

void RollPointerRouter::setHoldClock (std::function<juce::uint32()> clock)
{
    gesture->setHoldClock (std::move (clock));
}

void RollPointerRouter::setCurveLayer (RollGestureRecords::CurveLayer layer) noexcept
{
    gesture->setCurveLayer (layer);
}

void RollPointerRouter::setLaneKind (RollGestureRecords::LaneKind kind) noexcept { gesture->setLaneKind (kind); }

} // namespace velmora::ui
