#include "PianoRollEditor.h"

#include "app/AppSettings.h"

#include <algorithm>
#include <cmath>

//==============================================================================
void PianoRollEditor::mouseDrag (const juce::MouseEvent& e)
{
    const float x = e.position.x;
    const float y = e.position.y;
    const auto mods = e.mods;
    const auto distance = (float) e.getDistanceFromDragStart();
    maxDragDistance = std::max (maxDragDistance, distance);

    // The first drag event of a gesture anchors the zoom drag and the erase path at the press point
    if (e.mouseDownTime != dragGestureTime)
    {
        dragGestureTime = e.mouseDownTime;
        dragZoomAnchorX = e.mouseDownPosition.x;
        dragZoomAnchorY = e.mouseDownPosition.y;
        dragZoomAnchorBeat = viewport.getScrollBeat();
        dragZoomAnchorRow = viewport.getScrollRow();

        // A new stroke takes its own undo step (the hold key's press has already decided it)
        if (! holdEraseDragging)
            eraseUndoTaken = false;

        if (eraseStrokeActive && ! eraseMouseDown)
        {
            eraseLastPoint = e.mouseDownPosition;
            eraseMouseDown = true;
        }
    }

    // The framework owns the external drag once it has started
    if (dragOutActive)
        return;

    if (dragOutArmed)
    {
        if (distance > 4.0f)
        {
            dragOutArmed = false;
            dragOutActive = true;
            startMidiDragOut();
        }

        return;
    }

    // A pending press-and-hold swallows small moves and is cancelled by larger ones
    if (trackPointTapMove (x, y))
        return;

    // The repeat span's handles take the drag they were pressed for
    if (dragRepeatSpan (e))
        return;

    // A pending Alt press is a click only while the pointer stays within 4 px
    if (altPressNote >= 0 && (std::abs (x - altPressPos.x) > 4.0f || std::abs (y - altPressPos.y) > 4.0f))
        altPressNote = -1;

    // The navigation bar scrolls through the song
    if (navBarDrag (x, y))
        return;

    // A grouped note is re-fitted before a point, resize or handle drag continues
    if (dragMode == 2 || dragMode == 3 || dragMode == 5)
        refitStackGroupForDrag();

    if (pencilDrawActive)
    {
        dragPencilNote (e);
        return;
    }

    if (ghostSweepActive)
    {
        sweepGhostAt (x, y);
        return;
    }

    if (eraseStrokeActive)
    {
        eraseAlong (x, y, eraseUndoTaken);
        return;
    }

    // Middle-button drag zoom around the press point
    if (handScrollActive && mods.isMiddleButtonDown())
    {
        const float dx = x - dragZoomAnchorX;
        const float dy = y - dragZoomAnchorY;
        const float speed = getAppSettings().getFloat ("middleDragZoomSpeed") * 0.004f;
        dragZoomHorizontal (dx * speed);
        dragZoomVertical (-dy * speed);
        reanchorDragZoom (x, y, dx, dy);
        return;
    }

    // A press on a resize grip becomes the resize once the pointer has moved 4 px
    if (resizePendingNoteId >= 0 && distance > 4.0f)
    {
        const int id = resizePendingNoteId;
        resizePendingNoteId = -1;
        armResizeAt (id, false, selection.noteCount() >= 2);
    }

    // Whatever moves notes or points shows the drag cursor
    if (noteDragActive || pointDragActive || segmentMoveActive || resizeActive)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    if (noteDragActive)
    {
        dragNoteMove (e);
        return;
    }

    if (pointDragActive)
    {
        dragPointMove (e);
        return;
    }

    if (segmentMoveActive)
        dragSegmentMove (e);
}

//==============================================================================
void PianoRollEditor::finishDragWithAutoScroll (float x, float y, bool horizontalOnly)
{
    const float beatBefore = viewport.getScrollBeat();
    const float rowBefore = viewport.getScrollRow();

    autoScrollAtEdges (x, y, horizontalOnly);

    // Press anchors in screen coordinates stay on the same musical position
    const float dx = (viewport.getScrollBeat() - beatBefore) * viewport.getPixelsPerBeat();
    const float dy = (viewport.getScrollRow() - rowBefore) * viewport.getRowHeight();

    if (dx != 0.0f || dy != 0.0f)
    {
        noteDragPressX -= dx;
        noteDragPressY -= dy;
        pointDragPressX -= juce::roundToInt (dx);
        pointDragPressY -= juce::roundToInt (dy);
        segmentMovePressX -= dx;
        segmentMovePressY -= dy;
    }

    repaint();
}

bool PianoRollEditor::isLaneApplyDue (std::int64_t nowMs, bool pointHandle) noexcept
{
    const auto elapsed = nowMs - lastLaneApplyMs;

    if (pointHandle ? elapsed < 17 : elapsed <= 16)
        return false;

    lastLaneApplyMs = nowMs;
    return true;
}

void PianoRollEditor::pushDragUndoOnce (bool& taken)
{
    if (taken || noteStore == nullptr)
        return;

    noteStore->pushUndoState();
    taken = true;
}

//==============================================================================
void PianoRollEditor::armNoteMove (int noteId, float x, float y, bool duplicate)
{
    syncNotesFromStore();

    const auto found =
        std::find_if (notes.begin(), notes.end(), [noteId] (const NoteData& n) { return n.id == noteId; });

    if (found == notes.end())
        return;

    noteDragActive = true;
    noteDragId = noteId;
    noteDragOrigin = { found->pitch, found->micro, found->start };
    noteDragPressX = x;
    noteDragPressY = y;
    noteDragPressBeat = viewport.xToBeat (x);
    noteDragPressPitch = viewport.yToPitch (y);
    noteDragAppliedFraction = 0.0;
    noteDragClickPending = true;
    noteDragUndoPushed = false;
    noteMovedBySemitone = false;
    noteDragWholeOffset = 0;
    noteDragFraction = 0.0;

    // Every note the move takes along, as it was at the press
    noteDragOriginals.clear();
    noteDragOriginalMicros.clear();

    std::set<int> moved = selection.getNoteIds();
    moved.insert (noteId);

    for (const auto& n : notes)
        if (moved.count (n.id) != 0)
        {
            noteDragOriginals[n.id] = { n.pitch, n.start };
            noteDragOriginalMicros[n.id] = n.micro;
        }

    duplicateOnDragPending = duplicate;
    duplicateDone = false;
    duplicatePrimarySourceId = noteId;
    duplicateIdMap.clear();
    duplicateOriginals.clear();
}

void PianoRollEditor::armPencilDraw (int noteId)
{
    pencilDrawActive = true;
    pencilDrawId = noteId;
    pencilDrawLengthChanged = false;
    pencilDrawFraction = 0.0;
}

void PianoRollEditor::clearNoteDragState()
{
    noteDragActive = false;
    noteDragId = -1;
    noteDragClickPending = false;
    noteDragOriginals.clear();
    noteDragOriginalMicros.clear();
    noteDragAppliedFraction = 0.0;
    noteDragUndoPushed = false;
    duplicateOnDragPending = false;
    duplicateDone = false;
    duplicatePrimarySourceId = -1;
    duplicateIdMap.clear();
    duplicateOriginals.clear();
    noteMovedBySemitone = false;

    pencilDrawActive = false;
    pencilDrawId = -1;
    pencilDrawLengthChanged = false;
    pencilDrawFraction = 0.0;

    pointDragActive = false;
    pointDragIndex = -1;
    pointDragGroupArmed = false;
    pointDragRestoreMode = false;
    pointDragTimeOnly = false;
    pointDragUndoPushed = false;
    pointDragSnapshot.clear();
    pointDragOriginalPoints.clear();
    pointDragOriginalSpans.clear();

    segmentMoveActive = false;
    segmentMoveNoteId = -1;
    segmentMovePointBeats.clear();

    eraseMouseDown = false;
    dragHintText.clear();
}
