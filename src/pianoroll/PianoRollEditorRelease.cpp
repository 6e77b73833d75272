#include "PianoRollEditor.h"

#include <cmath>

namespace
{
/** Distance in whole pixels between where the button went down and where it came up. */
int releaseDistanceOf (const juce::MouseEvent& e)
{
    return juce::roundToInt (e.mouseDownPosition.getDistanceFrom (e.position));
}
} // namespace

//==============================================================================
void PianoRollEditor::handleMouseRelease (const juce::MouseEvent& e)
{
    gesture.handleDrag().detachPair = { -1, -1 };

    // A drag into the host ends with a repaint only; a release on the drag-out button is a click on it
    if (gesture.dragOut().active || gesture.dragOut().armed)
    {
        const bool clicked = gesture.endDragOut() && dragOutButton.contains (e.position);

        if (clicked)
            notifyTutorialAction ("dragout");

        repaint();
        return;
    }

    hideModifierTip();

    const int distance = releaseDistanceOf (e);

    // With a panel open over the canvas no note gesture is committed
    if (isOverlayOpen())
    {
        repaint();
        finishRelease();
        return;
    }

    // Tool hand-offs in front of the note gestures
    if (releaseRepeatSpan (e))
    {
        finishRelease();
        return;
    }

    // Sound clean-up: the preview voice and the held auditions end with the button
    if (auditionNote >= 0)
        stopAuditionNote();

    // The navigation drag scrolls the view; it ends here whatever else ran
    if (endNavDrag())
    {
        if (distance > 18)
            notifyTutorialAction ("nav");

        restoreToolCursor();
        repaint();
        finishRelease();
        return;
    }

    // The expression panel's gestures come before the note gestures
    if (! lanePresses.release (*this, getLanePressView(), e, distance))
        releaseNoteGestures (e, distance);

    resetPointerGestures();
    finishRelease();
}

void PianoRollEditor::resetPointerGestures()
{
    // The erase stroke took its own undo step with its first deletion
    if (gesture.erase().strokeActive)
    {
        if (gesture.erase().undoTaken)
            notifyTutorialAction ("erase");

        gesture.erase().strokeActive = false;
        gesture.erase().undoTaken = false;
        endEraseStroke();
    }

    // Whatever the press armed and no branch above finished ends with the button
    if (gesture.pencilDraw().active || gesture.pointMove().active || gesture.segmentMove().active
        || gesture.noteMove().active)
    {
        clearNoteDragState();
        syncNotesFromStore();
    }

    boxGestures.handlePull = {};
    gesture.endPointerGestures();
    repaint();
}

//==============================================================================
bool PianoRollEditor::releaseNoteGestures (const juce::MouseEvent& e, int releaseDistance)
{
    if (releaseNoteBoxStretch())
        return true;

    if (releasePointBox())
        return true;

    if (releaseLfoPoints())
        return true;

    if (releasePitchCurve (e, releaseDistance))
        return true;

    bool handled = releaseNoteResize();
    handled = releaseBlockMove (releaseDistance) || handled;
    handled = releaseNoteMove (releaseDistance) || handled;

    if (handled)
        return true;

    if (releaseNoteRightClick (e))
        return true;

    if (releasePointRubberBand())
        return true;

    if (releaseNoteBox (e))
        return true;

    return releaseClickAdd (e, releaseDistance);
}

bool PianoRollEditor::releaseNoteResize()
{
    if (! gesture.resize().active && gesture.resize().pendingNoteId < 0)
        return false;

    const bool wasActive = gesture.resize().active;
    const int noteId = gesture.resize().noteId;

    giveBackUnusedUndoStep();
    gesture.endResize();
    syncNotesFromStore();

    // The resized note's length becomes the length of the next new note
    if (wasActive)
        if (const auto* note = findWorkingNote (noteId))
            setNoteLengthSetting (std::max (0.03125, note->length));

    setDragMode (RollGesture::DragMode::none);
    restoreToolCursor();
    repaint();
    return true;
}

void PianoRollEditor::giveBackUnusedUndoStep()
{
    if (! gesture.resize().undoTaken || noteStore == nullptr)
        return;

    gesture.resize().undoTaken = false;

    // A press on an edge that ended without a change, or a drag that came back to where it started, leaves no
    // undo step behind
    if (noteStore->newestUndoSerial() == gesture.resize().undoSerial
        && (noteStore->getVersion() == gesture.resize().undoVersion || resizeLeftNotesAsTheyWere()))
        noteStore->revertToLastUndoState();
}

bool PianoRollEditor::releaseNoteMove (int releaseDistance)
{
    if (! gesture.noteMove().active)
        return false;

    const bool copied = isDuplicateDone();

    if (releaseDistance > 6 && ! isNoteDragClickPending())
        notifyTutorialAction (copied ? "dup" : "move");

    clearNoteDragState();
    setDragMode (RollGesture::DragMode::none);
    syncNotesFromStore();
    restoreToolCursor();
    repaint();
    return true;
}

bool PianoRollEditor::releaseNoteRightClick (const juce::MouseEvent&)
{
    auto& rightPress = gesture.rightPress();

    if (rightPress.hold)
    {
        rightPress.hold = false;
        const int id = rightPress.holdNoteId;
        rightPress.holdNoteId = -1;

        // A quick right-click deletes the note; a longer one opens its menu instead
        if ((juce::uint32) (gesture.holdNow() - (juce::uint32) rightPress.holdTimeMs) < 250)
        {
            if (noteStore != nullptr && noteStore->hasNote (id))
            {
                noteStore->pushUndoState();
                spawnDeletePopForNote (id);
                noteStore->removeNoteById (id);

                selection.forgetNote (id);
                syncNotesFromStore();
            }

            repaint();
            return true;
        }

        rightPress.menuPending = true;
        rightPress.menuNoteId = id;
        rightPress.menuPos = rightPress.holdPos;
    }

    if (! rightPress.menuPending)
        return false;

    rightPress.menuPending = false;
    showNoteContextMenu (rightPress.menuNoteId, rightPress.menuPos);
    rightPress.menuNoteId = -1;
    return true;
}

bool PianoRollEditor::releaseNoteBox (const juce::MouseEvent& e)
{
    auto& box = gesture.box();

    if (! box.active || box.selectsPoints || currentTool == RollTool::point)
        return false;

    box.active = false;
    setDragMode (RollGesture::DragMode::none);

    // The view may have scrolled since the press: the start corner follows its beat and row
    const juce::Point<float> start { viewport.beatToX (box.startBeat),
                                     (float) ((box.startRow - viewport.getScrollRow()) * viewport.getRowHeight())
                                         + viewport.getNoteArea().getY() };
    selectNotesInRect (start, e.position, e.mods.isShiftDown());
    boxGestures.selectionJustBoxed = selection.hasNotes();

    if (selection.hasNotes())
        notifyTutorialAction ("select");

    repaint();
    return true;
}

bool PianoRollEditor::releaseClickAdd (const juce::MouseEvent& e, int releaseDistance)
{
    if (! gesture.isClickAddPending())
        return false;

    gesture.setClickAddPending (false);

    if (releaseDistance >= 4 || noteStore == nullptr)
        return true;

    const int pitch = viewport.yToNoteNumber (e.position.y);
    const double rawBeat = viewport.xToBeat (e.position.x);
    const double start = std::max (0.0, e.mods.isAltDown() ? rawBeat : snapBeat (rawBeat, false));

    const float pixelsPerBeat = viewport.getPixelsPerBeat();
    const double length = pixelsPerBeat > 50.0f ? 0.25 : (pixelsPerBeat >= 15.0f ? 1.0 : 4.0);

    // The undo state is the one before the note exists, so one undo removes exactly this note
    noteStore->pushUndoState();
    const int id = noteStore->addNoteAt (pitch, start, length);

    if (id < 0)
    {
        noteStore->revertToLastUndoState();
        return true;
    }

    applyDefaultExpression (id);
    applyActiveDesignToNote (id);
    snapNewNoteToTuning (id);

    selection.setPrimaryId (id);
    selection.setNoteIds ({ id });
    syncNotesFromStore();
    repaint();
    return true;
}

//==============================================================================
void PianoRollEditor::selectNotesInRect (juce::Point<float> cornerA, juce::Point<float> cornerB, bool add)
{
    const auto box = juce::Rectangle<float> (cornerA, cornerB);

    if (! add)
    {
        selection.clearNotes();
        selection.clearPrimary();
    }

    const float rowHeight = viewport.getRowHeight();

    for (const auto& note : notes)
    {
        if (note.ghosted || isNoteHiddenAttached (note))
            continue;

        const juce::Rectangle<float> body { viewport.beatToX (note.start), viewport.pitchToY (note.pitch + note.micro),
                                            std::max (1.0f, (float) note.length * viewport.getPixelsPerBeat()),
                                            rowHeight };

        if (body.intersects (box))
            selection.selectNote (note.id);
    }

    if (! selection.hasPrimary() && selection.hasNotes())
        selection.setPrimaryId (*selection.getNoteIds().begin());
}

//==============================================================================
void PianoRollEditor::finishRelease()
{
    // A primary note of a link group whose curve starts a whole semitone or more away moves by it
    if (noteStore != nullptr && selection.hasPrimary()
        && noteStore->getVersion() != gesture.press().lastSeenStoreVersion)
    {
        const auto* cached = findWorkingNote (selection.getPrimaryId());

        if (cached != nullptr && cached->stackGroup > 0 && ! cached->pitchPoints.empty())
        {
            bool moved = false;
            {
                const NoteSequence::ScopedLock lock (noteStore->getMutex());

                if (auto* note = noteStore->findNoteLocked (selection.getPrimaryId()))
                {
                    const int whole = (int) std::lround (note->pitchPoints.front().value);
                    const int target = juce::jlimit (0, 127, note->pitch + whole);
                    const int applied = target - note->pitch;

                    if (applied != 0)
                    {
                        note->pitch = target;

                        for (auto& point : note->pitchPoints)
                            point.value -= applied;

                        for (auto& lfo : note->lfos)
                        {
                            for (auto& point : lfo.renderedPoints)
                                point.value -= applied;

                            lfo.p0 -= applied;
                            lfo.p1 -= applied;
                        }

                        noteStore->publish();
                        moved = true;
                    }
                }
            }

            if (moved)
            {
                noteStore->updateStackGroup (selection.getPrimaryId());
                syncNotesFromStore();
                repaint();
            }
        }

        gesture.press().lastSeenStoreVersion = noteStore->getVersion();
    }

    bool sent = false;
    releaseHeldNotes (sent);
}

//==============================================================================
void PianoRollEditor::restoreToolCursor() { setMouseCursor (cursors.forTool ((int) currentTool)); }
