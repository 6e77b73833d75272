#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"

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

    if (exportPanel.isOpen())
    {
        exportPanel.release();
        return;
    }

    // A drag into the host ends with a repaint only; a release on the drag-out button is a click on it
    if (gesture.dragOut().active || gesture.dragOut().armed)
    {
        const bool clicked = gesture.endDragOut() && dragOutButton.contains (e.position);
        dragOutButton.setPressed (false);

        // A click on the tile opens the export panel's MIDI page
        if (clicked)
        {
            exportPanel.open (ExportPage::midi);
            notifyTutorialAction ("dragout");
        }

        repaint();
        return;
    }

    hideModifierTip();

    const int distance = releaseDistanceOf (e);

    // With a panel open over the canvas no note gesture is committed
    if (isOverlayOpen())
    {
        repaint();
        noteReleases.finishRelease();
        return;
    }

    // Tool hand-offs in front of the note gestures
    if (repeatSpan.releaseRepeatSpan (e))
    {
        noteReleases.finishRelease();
        return;
    }

    // Sound clean-up: the preview voice and the held auditions end with the button
    if (previews.auditionNote >= 0)
        previews.stopAuditionNote();

    // The navigation drag scrolls the view; it ends here whatever else ran
    if (navControls.endNavDrag())
    {
        if (distance > 18)
            notifyTutorialAction ("nav");

        restoreToolCursor();
        repaint();
        noteReleases.finishRelease();
        return;
    }

    // The expression panel's gestures come before the note gestures
    if (! lanePresses.release (*this, laneStrip.getLanePressView(), e, distance))
        noteReleases.releaseNoteGestures (e, distance);

    noteReleases.resetPointerGestures();
    noteReleases.finishRelease();
}

void RollNoteReleases::resetPointerGestures()
{
    // The erase stroke took its own undo step with its first deletion
    if (roll.gesture.erase().strokeActive)
    {
        if (roll.gesture.erase().undoTaken)
            roll.notifyTutorialAction ("erase");

        roll.gesture.erase().strokeActive = false;
        roll.gesture.erase().undoTaken = false;
        roll.endEraseStroke();
    }

    // Whatever the press armed and no branch above finished ends with the button
    if (roll.gesture.pencilDraw().active || roll.gesture.pointMove().active || roll.gesture.segmentMove().active
        || roll.gesture.noteMove().active)
    {
        roll.noteDrags.clearNoteDragState();
        roll.syncNotesFromStore();
    }

    roll.boxGestures.handlePull = {};
    roll.freeCurve.endDrag();
    roll.gesture.endPointerGestures();
    roll.repaint();
}

//==============================================================================
bool RollNoteReleases::releaseNoteGestures (const juce::MouseEvent& e, int releaseDistance)
{
    roll.curveGestures.releaseSegmentClick (e);

    if (roll.selectionBoxes.releaseNoteBoxStretch())
        return true;

    if (roll.selectionBoxes.releasePointBox())
        return true;

    if (roll.curveGestures.releaseLfoPoints())
        return true;

    if (roll.curveGestures.releasePitchCurve (e, releaseDistance))
        return true;

    roll.curveGestures.releasePointAdd (e);

    bool handled = releaseNoteResize();
    handled = roll.noteDrags.releaseBlockMove (releaseDistance) || handled;
    handled = releaseNoteMove (releaseDistance) || handled;

    if (handled)
        return true;

    if (roll.curveGestures.releasePointRightClick())
        return true;

    if (releaseNoteRightClick (e))
        return true;

    if (roll.curveGestures.releasePointSelectionBox (e))
        return true;

    if (releaseNoteBox (e))
        return true;

    return releaseClickAdd (e, releaseDistance);
}

bool RollNoteReleases::releaseNoteResize()
{
    if (! roll.gesture.resize().active && roll.gesture.resize().pendingNoteId < 0)
        return false;

    const bool wasActive = roll.gesture.resize().active;
    const int noteId = roll.gesture.resize().noteId;

    giveBackUnusedUndoStep();
    roll.gesture.endResize();
    roll.syncNotesFromStore();

    // The resized note's length becomes the length of the next new note
    if (wasActive)
        if (const auto* note = roll.findWorkingNote (noteId))
            roll.setNoteLengthSetting (std::max (0.03125, note->length));

    roll.setDragMode (RollGesture::DragMode::none);
    roll.restoreToolCursor();
    roll.repaint();
    return true;
}

void RollNoteReleases::giveBackUnusedUndoStep()
{
    if (! roll.gesture.resize().undoTaken || roll.noteStore == nullptr)
        return;

    roll.gesture.resize().undoTaken = false;

    // A press on an edge that ended without a change, or a drag that came back to where it started, leaves no
    // undo step behind
    if (roll.noteStore->newestUndoSerial() == roll.gesture.resize().undoSerial
        && (roll.noteStore->getVersion() == roll.gesture.resize().undoVersion
            || roll.noteDrags.resizeLeftNotesAsTheyWere()))
        roll.noteStore->revertToLastUndoState();
}

bool RollNoteReleases::releaseNoteMove (int releaseDistance)
{
    if (! roll.gesture.noteMove().active)
        return false;

    const bool copied = roll.isDuplicateDone();

    if (releaseDistance > 6 && ! roll.isNoteDragClickPending())
        roll.notifyTutorialAction (copied ? "dup" : "move");

    roll.noteDrags.clearNoteDragState();
    roll.setDragMode (RollGesture::DragMode::none);
    roll.syncNotesFromStore();
    roll.restoreToolCursor();
    roll.repaint();
    return true;
}

bool RollNoteReleases::releaseNoteRightClick (const juce::MouseEvent&)
{
    auto& rightPress = roll.gesture.rightPress();

    if (rightPress.hold)
    {
        rightPress.hold = false;
        const int id = rightPress.holdNoteId;
        rightPress.holdNoteId = -1;

        // A quick right-click deletes the note; a longer one opens its menu instead
        if ((juce::uint32) (roll.gesture.holdNow() - (juce::uint32) rightPress.holdTimeMs) < 250)
        {
            if (roll.noteStore != nullptr && NoteEdits::hasNote (*roll.noteStore, id))
            {
                roll.noteStore->pushUndoState();
                roll.spawnDeletePopForNote (id);
                roll.noteStore->removeNoteById (id);

                roll.selection.forgetNote (id);
                roll.syncNotesFromStore();
            }

            roll.repaint();
            return true;
        }

        rightPress.menuPending = true;
        rightPress.menuNoteId = id;
        rightPress.menuPos = rightPress.holdPos;
    }

    if (! rightPress.menuPending)
        return false;

    rightPress.menuPending = false;
    roll.showNoteContextMenu (rightPress.menuNoteId, rightPress.menuPos);
    rightPress.menuNoteId = -1;
    return true;
}

bool RollNoteReleases::releaseNoteBox (const juce::MouseEvent& e)
{
    auto& box = roll.gesture.box();

    if (! box.active || box.selectsPoints || roll.currentTool == RollTool::point)
        return false;

    box.active = false;
    roll.setDragMode (RollGesture::DragMode::none);

    // The view may have scrolled since the press: the start corner follows its beat and row
    const juce::Point<float> start { roll.viewport.beatToX (box.startBeat),
                                     (float) ((box.startRow - roll.viewport.getScrollRow())
                                              * roll.viewport.getRowHeight())
                                         + roll.viewport.getNoteArea().getY() };
    roll.selectNotesInRect (start, e.position, e.mods.isShiftDown());
    roll.boxGestures.selectionJustBoxed = roll.selection.hasNotes();

    if (roll.selection.hasNotes())
        roll.notifyTutorialAction ("select");

    roll.repaint();
    return true;
}

bool RollNoteReleases::releaseClickAdd (const juce::MouseEvent& e, int releaseDistance)
{
    if (! roll.gesture.isClickAddPending())
        return false;

    roll.gesture.setClickAddPending (false);

    if (releaseDistance >= 4 || roll.noteStore == nullptr)
        return true;

    const int pitch = roll.viewport.yToNoteNumber (e.position.y);
    const double rawBeat = roll.viewport.xToBeat (e.position.x);
    const double start = std::max (0.0, e.mods.isAltDown() ? rawBeat : roll.snapBeat (rawBeat, false));

    const float pixelsPerBeat = roll.viewport.getPixelsPerBeat();
    const double length = pixelsPerBeat > 50.0f ? 0.25 : (pixelsPerBeat >= 15.0f ? 1.0 : 4.0);

    // The undo state is the one before the note exists, so one undo removes exactly this note
    roll.noteStore->pushUndoState();
    const int id = NoteEdits::addNoteAt (*roll.noteStore, pitch, start, length);

    if (id < 0)
    {
        roll.noteStore->revertToLastUndoState();
        return true;
    }

    roll.applyDefaultExpression (id);
    roll.applyActiveDesignToNote (id);
    roll.snapNoteAndNeighboursToTuning (id);

    roll.selection.setPrimaryId (id);
    roll.selection.setNoteIds ({ id });
    roll.syncNotesFromStore();
    roll.repaint();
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
void RollNoteReleases::finishRelease()
{
    // A primary note of a link group whose curve starts a whole semitone or more away moves by it
    if (roll.noteStore != nullptr && roll.selection.hasPrimary()
        && roll.noteStore->getVersion() != roll.gesture.press().lastSeenStoreVersion)
    {
        const auto* cached = roll.findWorkingNote (roll.selection.getPrimaryId());

        if (cached != nullptr && cached->stackGroup > 0 && ! cached->pitchPoints.empty())
        {
            bool moved = false;
            {
                const NoteSequence::ScopedLock lock (roll.noteStore->getMutex());

                if (auto* note = roll.noteStore->findNoteLocked (roll.selection.getPrimaryId()))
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

                        roll.noteStore->publish();
                        moved = true;
                    }
                }
            }

            if (moved)
            {
                NoteEdits::updateStackGroup (*roll.noteStore, roll.selection.getPrimaryId());
                roll.syncNotesFromStore();
                roll.repaint();
            }
        }

        roll.gesture.press().lastSeenStoreVersion = roll.noteStore->getVersion();
    }

    bool sent = false;
    roll.previews.releaseHeldNotes (sent);
}

//==============================================================================
void PianoRollEditor::restoreToolCursor() { setMouseCursor (cursors.forTool ((int) currentTool)); }
