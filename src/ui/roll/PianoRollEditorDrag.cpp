#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollAdjustTiming.h"
#include "ui/roll/RollCameraPanel.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollDesignModal.h"
#include "ui/roll/RollDropTargets.h"
#include "ui/roll/RollFreeCurve.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollHeartbeat.h"
#include "ui/roll/RollLaneStripPresses.h"
#include "ui/roll/RollMidiExport.h"
#include "ui/roll/RollMpeDefaults.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollNoteDragFlag.h"
#include "ui/roll/RollNoteReleases.h"
#include "ui/roll/RollPaintTrace.h"
#include "ui/roll/RollPointHold.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollPressHolds.h"
#include "ui/roll/RollQuickDetune.h"
#include "ui/roll/RollRecordPanel.h"
#include "ui/roll/RollRepeatSpan.h"
#include "ui/roll/RollScanTrace.h"
#include "ui/roll/RollSelectionBoxes.h"
#include "ui/roll/RollShortcutCard.h"
#include "ui/roll/RollViewMoves.h"
#include "ui/roll/RollViewport.h"
#include "ui/roll/RollWidgetDrags.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanPanel.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollLayersPanel.h"
#include "ui/roll/RollNoteDesign.h"
#include "ui/roll/RollNoteDesignPresses.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPreferences.h"
#include "ui/roll/scan/RollScanConfirm.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The drag slot: continues the one interaction the press armed, tested in a fixed priority order.
void PianoRollEditor::mouseDrag (const juce::MouseEvent& e)
{
    const RollPerfScope timed (*paintParts->paintTrace, rollsteps::mouseDrag);

    auto& gesture = pressParts->pointerRouter->pointerState();
    const RollNoteDragFlagScope<RollGesture> noteDragFlag (stateParts->rollHost, gesture);
    auto& scroll = gesture.handScroll();

    const float x = e.position.x;
    const float y = e.position.y;
    const auto mods = e.mods;

    // A held segment's grab ends once the pointer wanders off the press
    pressParts->heartbeat->dragMovedTo (e.position);
    pressParts->pressHolds->segmentDragMovedTo (e.position);
    const auto distance = (float) e.getDistanceFromDragStart();
    gesture.press().maxDragDistance = std::max (gesture.press().maxDragDistance, distance);

    // The drags that are not notes or curves: the drag-out, the scrub, the panels, the key column, the ruler's
    // markers and the Cut line, in their fixed order
    if (pressParts->widgetDrags->drag (e))
        return;

    // The first drag event of a gesture anchors the zoom drag and the erase path at the press point
    if (gesture.beginDragIfNew (e.mouseDownTime))
    {
        scroll.anchorX = e.mouseDownPosition.x;
        scroll.anchorY = e.mouseDownPosition.y;
        scroll.scrollFrom = e.mouseDownPosition;
        scroll.startBeat = stateParts->viewport.getScrollBeat();
        scroll.startRow = stateParts->viewport.getScrollRow();

        // A new stroke takes its own undo step (the hold key's press has already decided it)
        if (! gesture.erase().holdDragging)
            gesture.erase().undoTaken = false;

        if (gesture.erase().strokeActive && ! gesture.erase().mouseDown)
        {
            gesture.erase().lastPoint = e.mouseDownPosition;
            gesture.erase().mouseDown = true;
        }
    }

    // The expression panel's resize and velocity painting
    if (pressParts->laneStrip->dragLanePanel (e))
        return;

    // A pending press-and-hold swallows small moves and is cancelled by larger ones
    if (pressParts->pointHold->trackPointTapMove (x, y))
        return;

    // Points, groups, segments, handles and rubber bands of the expression panel's lanes
    if (pressParts->lanePresses->drag (pressParts->laneStrip->getLanePressView(), e))
        return;

    // A pressure, slide or pan point on a note's body
    if (pressParts->pointerRouter->drag (e))
        return;

    // The repeat span's handles take the drag they were pressed for
    if (getPointerRouter().getRepeatSpan().dragRepeatSpan (e))
        return;

    // A pending Alt press is a click only while the pointer stays within 4 px
    pressParts->curveGestures->forgetMovedAltPress (e.position);

    // A right press dragged off its note or point deletes it and erases on
    if (getPointerRouter().getNoteDrags().dragRightPressDelete (e))
        return;

    // The navigation bar scrolls through the song
    if (pressParts->navControls->navBarDrag (x, y))
        return;

    if (pressParts->curveGestures->dragArmedHandlePull (e))
        return;

    // A grouped note is re-fitted before a point, resize or handle drag continues
    if (gesture.refitsStackGroup())
        getPointerRouter().getNoteDrags().refitStackGroupForDrag();

    if (gesture.pencilDraw().active)
    {
        getPointerRouter().getNoteDrags().dragPencilNote (e);
        return;
    }

    if (gesture.ghostSweep().active)
    {
        getPointerRouter().getNoteDrags().sweepGhostAt (x, y);
        return;
    }

    if (gesture.erase().strokeActive)
    {
        getPointerRouter().getNoteDrags().eraseAlong (x, y, gesture.erase().undoTaken);
        return;
    }

    // The middle-button drag: a hand scroll, or with Ctrl or Alt a zoom around the press point
    if (scroll.active && mods.isMiddleButtonDown())
    {
        if (! std::isfinite (x) || ! std::isfinite (y))
            return;

        if (! mods.isCtrlDown() && ! mods.isAltDown())
        {
            getPointerRouter().getNoteDrags().dragHandScroll (x, y);
            return;
        }

        const float dx = x - scroll.anchorX;
        const float dy = y - scroll.anchorY;
        const float speed = getAppSettings().getFloat ("middleDragZoomSpeed") * 0.004f;
        getPointerRouter().getNoteDrags().dragZoomHorizontal (dx * speed);
        getPointerRouter().getNoteDrags().dragZoomVertical (-dy * speed);
        getPointerRouter().getNoteDrags().reanchorDragZoom (x, y);
        return;
    }

    // A press on a resize grip becomes the resize once the pointer has moved 4 px
    if (gesture.resize().pendingNoteId >= 0 && distance > 4.0f)
    {
        const int id = gesture.resize().pendingNoteId;
        gesture.resize().pendingNoteId = -1;
        pressParts->noteReleases->armResizeAt (id, false, stateParts->selection.noteCount() >= 2);
    }

    // Whatever moves notes or points shows the drag cursor
    if (gesture.noteMove().active || gesture.pointMove().active || gesture.segmentMove().active
        || gesture.resize().active || gesture.blockMove().active)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    // The block move of the selection takes every event it was armed for
    if (gesture.blockMove().active)
    {
        getPointerRouter().getNoteDrags().dragBlockMove (e);
        return;
    }

    if (pressParts->boxGestures.noteBox.active)
    {
        pressParts->selectionBoxes->dragNoteBox (e);
        return;
    }

    if (pressParts->boxGestures.pointBox.active)
    {
        pressParts->selectionBoxes->dragPointBox (e);
        return;
    }

    if (gesture.box().active)
    {
        pressParts->selectionBoxes->dragRubberBand (e);
        return;
    }

    if (pressParts->curveGestures->dragLfoPoints (e))
        return;

    if (pressParts->freeCurve->drag (e))
        return;

    if (pressParts->curveGestures->dragPendingSegmentPress (e))
        return;

    if (pressParts->curveGestures->dragPitchCurve (e))
        return;

    if (gesture.resize().active)
    {
        getPointerRouter().getNoteDrags().dragNoteResize (e);
        return;
    }

    if (gesture.noteMove().active)
    {
        getPointerRouter().getNoteDrags().dragNoteMove (e);
        return;
    }

    if (gesture.pointMove().active)
    {
        getPointerRouter().getNoteDrags().dragPointMove (e);
        return;
    }

    if (gesture.segmentMove().active)
        getPointerRouter().getNoteDrags().dragSegmentMove (e);
}

} // namespace velmora::ui
