/*
 * Finishes what a mouse press on the roll's notes began. The release handlers are tried in a fixed
 * order, and most of them end the chain by returning true once they have taken the release. Edits
 * go to the store, after which the canvas's working notes are synced from it. A resize is armed
 * here too: it records the undo step, its version and its serial, which the release later compares
 * to decide whether the step is given back. The handlers share the gesture state, so each clears
 * its own flags as it ends.
 */
#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollNoteMenu.h"
#include "ui/roll/RollSelectionBoxes.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollNoteReleases::resetPointerGestures()
{
    // The erase stroke took its own undo step with its first deletion
    if (roll.getGesture().erase().strokeActive)
    {
        // A stroke that deleted nothing took no undo step and doesn't count as an erase for the
        // tutorial.
        if (roll.getGesture().erase().undoTaken)
            roll.notifyTutorialAction ("erase");

        roll.getGesture().erase().strokeActive = false;
        roll.getGesture().erase().undoTaken = false;
        roll.endEraseStroke();
    }

    // Whatever the press armed and no branch above finished ends with the button
    if (roll.getGesture().pencilDraw().active || roll.getGesture().pointMove().active
        || roll.getGesture().segmentMove().active || roll.getGesture().noteMove().active)
    {
        // The drag state is dropped before the sync, so the working notes are refreshed from the
        // store with no drag still held.
        roll.noteDrags.clearNoteDragState();
        roll.syncNotesFromStore();
    }

    roll.getBoxGestures().handlePull = {};
    roll.freeCurve.endDrag();
    roll.getGesture().endPointerGestures();
    roll.repaint();
}

//==============================================================================
bool RollNoteReleases::releaseNoteGestures (const juce::MouseEvent& e, int releaseDistance)
{
    // This step runs on each release and cannot end the chain.
    roll.curveGestures.releaseSegmentClick (e);

    if (roll.getSelectionBoxes().releaseNoteBoxStretch())
        return true;

    if (roll.getSelectionBoxes().releasePointBox())
        return true;

    if (roll.curveGestures.releaseLfoPoints())
        return true;

    if (roll.curveGestures.releasePitchCurve (e, releaseDistance))
        return true;

    // The result is not used, so the resize and move releases below still run after a point was
    // added.
    roll.curveGestures.releasePointAdd (e);

    bool handled = releaseNoteResize();
    // The call stands left of the || on purpose: with handled first, short-circuiting would skip
    // this release after a resize and leave its drag state behind. The next line does the same.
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

    // Click-add comes last, so a release that an earlier gesture took never adds a note.
    return releaseClickAdd (e, releaseDistance);
}

// Ends an active resize as well as one that is only pending on a note's edge. Only an active one
// changes the length setting for new notes.
bool RollNoteReleases::releaseNoteResize()
{
    if (! roll.getGesture().resize().active && roll.getGesture().resize().pendingNoteId < 0)
        return false;

    // Both values are copied before endResize, so the length step below doesn't depend on what
    // that call resets.
    const bool wasActive = roll.getGesture().resize().active;
    const int noteId = roll.getGesture().resize().noteId;

    // This reads the resize's undo fields and the original lengths and starts may be needed too,
    // so it must run before endResize. The sync follows so that the working notes match the store
    // even after a revert.
    giveBackUnusedUndoStep();
    roll.getGesture().endResize();
    roll.syncNotesFromStore();

    // The resized note's length becomes the length of the next new note
    if (wasActive)
        if (const auto* note = roll.getDocument().findWorkingNote (noteId))
            roll.setNoteLengthSetting (std::max (0.03125, note->length));

    roll.setDragMode (RollGesture::DragMode::none);
    roll.restoreToolCursor();
    roll.repaint();
    return true;
}

// Reverts the step taken by armResizeAt only while it is still the newest one. If it had serial 12
// and the newest is now 13, a revert would undo somebody else's edit, so the step stays.
void RollNoteReleases::giveBackUnusedUndoStep()
{
    if (! roll.getGesture().resize().undoTaken || roll.getDocument().getStore() == nullptr)
        return;

    // Cleared before the checks, so a second call for the same resize cannot revert again.
    roll.getGesture().resize().undoTaken = false;

    // A press on an edge that ended without a change, or a drag that came back to where it started, leaves no
    // undo step behind
    if (roll.getDocument().getStore()->newestUndoSerial() == roll.getGesture().resize().undoSerial
        && (roll.getDocument().getStore()->getVersion() == roll.getGesture().resize().undoVersion
            || roll.noteDrags.resizeLeftNotesAsTheyWere()))
        roll.getDocument().getStore()->revertToLastUndoState();
}

bool RollNoteReleases::releaseNoteMove (int releaseDistance)
{
    if (! roll.getGesture().noteMove().active)
        return false;

    // Read before the drag state is cleared below.
    const bool copied = roll.isDuplicateDone();

    // A distance of 6 or less, or a drag still pending as a click, is not reported as a move, but
    // the gesture is ended all the same.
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
    auto& rightPress = roll.getGesture().rightPress();

    if (rightPress.hold)
    {
        rightPress.hold = false;
        // The id is copied out because the field is reset before the note is handled. The hold
        // time below is an unsigned 32-bit difference, so it stays right when the millisecond
        // counter wraps: a press at 4294967290 released at 100 gives 106 ms.
        const int id = rightPress.holdNoteId;
        rightPress.holdNoteId = -1;

        // A quick right-click deletes the note; a longer one opens its menu instead
        if ((juce::uint32) (roll.getGesture().holdNow() - (juce::uint32) rightPress.holdTimeMs) < 250)
        {
            // The note may have gone while the button was down. Checking before pushUndoState
            // avoids an undo step that changes nothing.
            if (roll.getDocument().getStore() != nullptr && NoteEdits::hasNote (*roll.getDocument().getStore(), id))
            {
                roll.getDocument().getStore()->pushUndoState();
                // The pop is spawned while the note is still in the store, since it is given only
                // the id.
                roll.spawnDeletePopForNote (id);
                roll.getDocument().getStore()->removeNoteById (id);

                roll.getSelection().forgetNote (id);
                roll.syncNotesFromStore();
            }

            // The quick click is used up even if there was no note left to delete, so no menu
            // opens.
            roll.repaint();
            return true;
        }

        // The long press only fills in the pending menu; the code below opens it in this same
        // release, as it does for a menu that was already pending.
        rightPress.menuPending = true;
        rightPress.menuNoteId = id;
        rightPress.menuPos = rightPress.holdPos;
    }

    if (! rightPress.menuPending)
        return false;

    rightPress.menuPending = false;
    roll.getNoteMenu().showNoteContextMenu (rightPress.menuNoteId, rightPress.menuPos);
    rightPress.menuNoteId = -1;
    return true;
}

bool RollNoteReleases::releaseNoteBox (const juce::MouseEvent& e)
{
    auto& box = roll.getGesture().box();

    // Boxes that select points, and any box under the point tool, are left untouched here.
    if (! box.active || box.selectsPoints || roll.getToolState().currentTool == RollTool::point)
        return false;

    box.active = false;
    roll.setDragMode (RollGesture::DragMode::none);

    // The view may have scrolled since the press: the start corner follows its beat and row
    const juce::Point<float> start { roll.getViewport().beatToX (box.startBeat),
                                     (float) ((box.startRow - roll.getViewport().getScrollRow())
                                              * roll.getViewport().getRowHeight())
                                         + roll.getViewport().getNoteArea().getY() };
    // The start corner is rebuilt from beat and row: start row 10, scroll row 4, 12 px rows and a
    // note area at y = 30 give y = 102.
    roll.selectNotesInRect (start, e.position, e.mods.isShiftDown());
    // This looks at the whole selection, so notes kept from before the box count as well.
    roll.getBoxGestures().selectionJustBoxed = roll.getSelection().hasNotes();

    if (roll.getSelection().hasNotes())
        roll.notifyTutorialAction ("select");

    roll.repaint();
    return true;
}

bool RollNoteReleases::releaseClickAdd (const juce::MouseEvent& e, int releaseDistance)
{
    if (! roll.getGesture().isClickAddPending())
        return false;

    // Cleared before the checks below, so a release that adds nothing still ends the pending
    // click.
    roll.getGesture().setClickAddPending (false);

    // A pointer that travelled 4 or more was no click: the release is taken, but no note is added.
    if (releaseDistance >= 4 || roll.getDocument().getStore() == nullptr)
        return true;

    const int pitch = roll.getViewport().yToNoteNumber (e.position.y);
    const double rawBeat = roll.getViewport().xToBeat (e.position.x);
    // Alt keeps the exact beat instead of the snapped one, and a place before the song's start
    // becomes beat 0.
    const double start = std::max (0.0, e.mods.isAltDown() ? rawBeat : roll.snapBeat (rawBeat, false));

    const float pixelsPerBeat = roll.getViewport().getPixelsPerBeat();
    // The further the view is zoomed out, the longer the new note: 60 px per beat gives 0.25
    // beats, exactly 50 gives 1 and 10 gives 4.
    const double length = pixelsPerBeat > 50.0f ? 0.25 : (pixelsPerBeat >= 15.0f ? 1.0 : 4.0);

    // The undo state is the one before the note exists, so one undo removes exactly this note
    roll.getDocument().getStore()->pushUndoState();
    const int id = NoteEdits::addNoteAt (*roll.getDocument().getStore(), pitch, start, length);

    // A negative id means that no note was added, so the undo step pushed just above is taken
    // back.
    if (id < 0)
    {
        roll.getDocument().getStore()->revertToLastUndoState();
        return true;
    }

    // These steps find the note by id, so they run after it is in the store. The sync comes after
    // them and picks up their changes.
    roll.applyDefaultExpression (id);
    roll.applyActiveDesignToNote (id);
    roll.snapNoteAndNeighboursToTuning (id);

    roll.getSelection().setPrimaryId (id);
    roll.getSelection().setNoteIds ({ id });
    roll.syncNotesFromStore();
    roll.repaint();
    return true;
}

//==============================================================================
void RollNoteReleases::finishRelease()
{
    // A primary note of a link group whose curve starts a whole semitone or more away moves by it
    if (roll.getDocument().getStore() != nullptr && roll.getSelection().hasPrimary()
        && roll.getDocument().getStore()->getVersion() != roll.getGesture().press().lastSeenStoreVersion)
    {
        // The working copy serves as a cheap test, so the store is locked only for a linked note
        // that has curve points.
        const auto* cached = roll.getDocument().findWorkingNote (roll.getSelection().getPrimaryId());

        if (cached != nullptr && cached->stackGroup > 0 && ! cached->pitchPoints.empty())
        {
            bool moved = false;
            {
                const NoteSequence::ScopedLock lock (roll.getDocument().getStore()->getMutex());

                if (auto* note = roll.getDocument().getStore()->findNoteLocked (roll.getSelection().getPrimaryId()))
                {
                    // Rounding is to the nearest semitone, so 0.4 gives 0 and changes nothing,
                    // while 1.6 gives 2: pitch 60 becomes 62 and the first point -0.4, which still
                    // sounds at 61.6.
                    const int whole = (int) std::lround (note->pitchPoints.front().value);
                    const int target = juce::jlimit (0, 127, note->pitch + whole);
                    // The curve shifts by what the clamp let through, not by the rounded value:
                    // pitch 126 with a whole of 3 moves by 1 only.
                    const int applied = target - note->pitch;

                    if (applied != 0)
                    {
                        note->pitch = target;

                        for (auto& point : note->pitchPoints)
                            point.value -= applied;

                        for (auto& lfo : note->lfos)
                        {
                            // The LFO's stored points and its p0 and p1 are shifted as well, or
                            // they would sit off the curve by the applied amount.
                            for (auto& point : lfo.renderedPoints)
                                point.value -= applied;

                            lfo.p0 -= applied;
                            lfo.p1 -= applied;
                        }

                        roll.getDocument().getStore()->publish();
                        moved = true;
                    }
                }
            }

            if (moved)
            {
                // Reached after the lock's scope has closed, and only if the pitch really changed.
                NoteEdits::updateStackGroup (*roll.getDocument().getStore(), roll.getSelection().getPrimaryId());
                roll.syncNotesFromStore();
                roll.repaint();
            }
        }

        // Taken after the edit above, so that this method's own change doesn't count as a new one
        // at the next release.
        roll.getGesture().press().lastSeenStoreVersion = roll.getDocument().getStore()->getVersion();
    }

    bool sent = false;
    roll.previews.releaseHeldNotes (sent);
}

//==============================================================================
void RollNoteReleases::armResizeAt (int noteId, bool fromStart, bool multi)
{
    auto& resize = roll.getGesture().resize();

    if (roll.getDocument().getStore() != nullptr)
    {
        roll.getDocument().getStore()->pushUndoState();
        resize.undoTaken = true;
        // Read after the push, so the push itself cannot look like a change made by the drag.
        resize.undoVersion = roll.getDocument().getStore()->getVersion();
        resize.undoSerial = roll.getDocument().getStore()->newestUndoSerial();
    }

    resize.active = true;
    resize.grabOffset = 0.0;
    // Originals from an earlier resize must go before the loop below fills in this one's.
    resize.clearOriginals();
    roll.setDragMode (RollGesture::DragMode::noteResize);

    resize.fromStart = fromStart;
    resize.noteId = noteId;
    roll.getSelection().setPrimaryId (noteId);

    // With multi the selection stays as it is, and its notes are resized along with the grabbed
    // one.
    if (! multi)
        roll.getSelection().setNoteIds ({ noteId });

    for (const auto& note : roll.getDocument().notes)
        if (note.id == noteId || (multi && roll.getSelection().containsNote (note.id)))
        {
            resize.originalLengths[note.id] = note.length;

            // Starts are kept only for a drag of the left edge.
            if (fromStart)
                resize.originalStarts[note.id] = note.start;
        }
}

} // namespace velmora::ui
