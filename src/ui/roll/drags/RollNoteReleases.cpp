/*
 * Finishes whatever gesture the mouse press began once the button is released. The press leaves
 * flags in the shared gesture state, and an ordered chain of handlers tests them; a handler that
 * claims the release usually ends the chain. Handlers that edit notes write to the store, then
 * sync the working copy and ask for a repaint. A resize spans both ends of the gesture: arming it
 * pushes an undo state and records lengths, and its release withdraws that state if nothing
 * changed. Separate steps clear leftover gesture state, move the pitch of a linked note to match
 * its curve, and silence held previews.
 */
#include "ui/roll/drags/RollNoteReleases.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollNoteReleases::resetPointerGestures()
{
    // The erase stroke took its own undo step with its first deletion
    if (gesture.erase().strokeActive)
    {
        // The tutorial hears of an erase only if the stroke deleted something; a stroke that met
        // no note ends silently.
        if (gesture.erase().undoTaken)
            ctx.services.notifyTutorialAction ("erase");

        gesture.erase().strokeActive = false;
        gesture.erase().undoTaken = false;
        gesture.erase().mouseDown = false;
    }

    // Whatever the press armed and no branch above finished ends with the button
    if (gesture.noteDrags().pencilDraw.active || gesture.noteDrags().pointMove.active
        || gesture.noteDrags().segmentMove.active || gesture.noteDrags().noteMove.active)
    {
        noteDrags.clearNoteDragState();
        ctx.document.syncNotesFromStore();
    }

    boxGestures.handlePull = {};
    freeCurve.endDrag();
    gesture.endPointerGestures();
    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollNoteReleases::releaseNoteGestures (const juce::MouseEvent& e, int releaseDistance)
{
    curveGestures.releaseSegmentClick (e);

    if (selectionBoxes.releaseNoteBoxStretch())
        return true;

    if (selectionBoxes.releasePointBox())
        return true;

    if (curveGestures.releaseLfoPoints())
        return true;

    if (curveGestures.releasePitchCurve (e, releaseDistance))
        return true;

    curveGestures.releasePointAdd (e);

    bool handled = releaseNoteResize();
    // The call stands to the left of || so that it runs even when handled is already true. With
    // the operands swapped, short-circuiting would skip it and leave its gesture unfinished.
    handled = noteDrags.releaseBlockMove (releaseDistance) || handled;
    handled = releaseNoteMove (releaseDistance) || handled;

    if (handled)
        return true;

    if (curveGestures.releasePointRightClick())
        return true;

    if (releaseNoteRightClick (e))
        return true;

    if (curveGestures.releasePointSelectionBox (e))
        return true;

    if (releaseNoteBox (e))
        return true;

    // Adding a note comes last, so a release that an earlier handler claimed cannot also place a
    // note.
    return releaseClickAdd (e, releaseDistance);
}

// Ends both a running resize and one that is only pending. A pending one leaves the length for new
// notes as it was.
bool RollNoteReleases::releaseNoteResize()
{
    if (! gesture.noteDrags().resize.active && gesture.noteDrags().resize.pendingNoteId < 0)
        return false;

    const bool wasActive = gesture.noteDrags().resize.active;
    const int noteId = gesture.noteDrags().resize.noteId;

    // The undo step is dealt with before endResize, because the check reads the resize state and
    // its copies. The sync follows both, so the length read below is the final one, even after a
    // revert.
    giveBackUnusedUndoStep();
    gesture.endResize();
    ctx.document.syncNotesFromStore();

    // The resized note's length becomes the length of the next new note
    if (wasActive)
        if (const auto* note = ctx.document.findWorkingNote (noteId))
            ctx.tools.noteLengthSetting = std::max (0.03125, note->length);

    gesture.setDragMode (RollGesture::DragMode::none);
    if (restoreToolCursor)
        restoreToolCursor();
    ctx.services.repaintCanvas();
    return true;
}

// Withdraws the undo state that armResizeAt pushed if the resize had no lasting effect. Clearing
// undoTaken first means that a second call does nothing.
void RollNoteReleases::giveBackUnusedUndoStep()
{
    if (! gesture.noteDrags().resize.undoTaken || ctx.document.getStore() == nullptr)
        return;

    gesture.noteDrags().resize.undoTaken = false;

    // A press on an edge that ended without a change, or a drag that came back to where it started, leaves no
    // undo step behind
    if (ctx.document.getStore()->newestUndoSerial() == gesture.noteDrags().resize.undoSerial
        && (ctx.document.getStore()->getVersion() == gesture.noteDrags().resize.undoVersion
            || noteDrags.resizeLeftNotesAsTheyWere()))
        ctx.document.getStore()->revertToLastUndoState();
}

bool RollNoteReleases::releaseNoteMove (int releaseDistance)
{
    if (! gesture.noteDrags().noteMove.active)
        return false;

    // This is read before clearNoteDragState runs, as the flag belongs to the drag state being
    // cleared.
    const bool copied = gesture.noteDrags().noteMove.duplicateDone;

    // A press on a curved note's segment drags that segment (the note stays): a lift, not a move
    if (gesture.noteDrags().segmentMove.active)
    {
        // A segment drag counts from a distance above 3, a note move only above 6: a release at 5
        // reports a lift but no move. These distances affect only the tutorial; the clean-up below
        // runs either way.
        if (releaseDistance > 3)
            ctx.services.notifyTutorialAction ("lift");
    }
    else if (copied)
    {
        ctx.services.notifyTutorialAction ("dup");
    }
    else if (releaseDistance > 6 && ! gesture.noteDrags().noteMove.clickPending)
    {
        ctx.services.notifyTutorialAction (gesture.noteDrags().noteMove.duplicatePending ? "dup" : "move");
    }

    noteDrags.clearNoteDragState();
    gesture.setDragMode (RollGesture::DragMode::none);
    ctx.document.syncNotesFromStore();
    if (restoreToolCursor)
        restoreToolCursor();
    ctx.services.repaintCanvas();
    return true;
}

// Handles three endings of a right press: the menu is already open and the release is swallowed,
// the press was short and the note is deleted, or the press was long and the menu opens now.
bool RollNoteReleases::releaseNoteRightClick (const juce::MouseEvent&)
{
    auto& rightPress = gesture.rightPress();

    // The hold opened the note's menu while the button was down: the release is that menu's
    if (rightPress.holdMenuOpened)
    {
        rightPress.holdMenuOpened = false;
        return true;
    }

    if (rightPress.hold)
    {
        rightPress.hold = false;
        const int id = rightPress.holdNoteId;
        rightPress.holdNoteId = -1;

        // A quick right-click deletes the note; a longer one whose menu the timer has not opened yet opens it now
        if ((juce::uint32) (gesture.holdNow() - (juce::uint32) rightPress.holdTimeMs) < RollPressHolds::noteHoldMs)
        {
            if (ctx.document.getStore() != nullptr && NoteEdits::hasNote (*ctx.document.getStore(), id))
            {
                // The undo state is pushed while the note still exists, so one undo brings it
                // back. If the note has already gone, the release is still used up but no undo
                // state is made.
                ctx.document.getStore()->pushUndoState();
                ctx.services.spawnDeletePops (std::vector<int> { id });
                ctx.document.getStore()->removeNoteById (id);

                ctx.selection.forgetNote (id);
                ctx.document.syncNotesFromStore();
            }

            ctx.services.repaintCanvas();
            return true;
        }

        // A long press joins the path of a menu that was already pending, so both open it through
        // the same lines below.
        rightPress.menuPending = true;
        rightPress.menuNoteId = id;
        rightPress.menuPos = rightPress.holdPos;
    }

    if (! rightPress.menuPending)
        return false;

    rightPress.menuPending = false;
    noteMenu.showNoteContextMenu (rightPress.menuNoteId, rightPress.menuPos);
    rightPress.menuNoteId = -1;
    return true;
}

bool RollNoteReleases::releaseNoteBox (const juce::MouseEvent& e)
{
    auto& box = gesture.box();

    // A box that selects points, or one released under the point tool, is left active here for
    // other handling.
    if (! box.active || box.selectsPoints || ctx.tools.currentTool == RollTool::point)
        return false;

    box.active = false;
    gesture.setDragMode (RollGesture::DragMode::none);

    // The view may have scrolled since the press: the start corner follows its beat and row
    const juce::Point<float> start { ctx.viewport.beatToX (box.startBeat),
                                     (float) ((box.startRow - ctx.viewport.getScrollRow())
                                              * ctx.viewport.getRowHeight())
                                         + ctx.viewport.getNoteArea().getY() };
    razor.selectNotesInBox (start.x, start.y, e.position.x, e.position.y, e.mods.isShiftDown());
    boxGestures.selectionJustBoxed = ctx.selection.hasNotes();

    if (ctx.selection.hasNotes())
        ctx.services.notifyTutorialAction ("select");

    ctx.services.repaintCanvas();
    return true;
}

// Only a press that placed no note of its own may arm this. The Pencil's press on empty canvas places its note at
// once (RollCanvasPresses::placeNewNote, with the last note length) and leaves this unarmed, so a click adds one note
bool RollNoteReleases::releaseClickAdd (const juce::MouseEvent& e, int releaseDistance)
{
    if (! gesture.isClickAddPending())
        return false;

    gesture.setClickAddPending (false);

    // A release 4 or more away from the press was a drag, not a click: it is used up without
    // adding a note.
    if (releaseDistance >= 4 || ctx.document.getStore() == nullptr)
        return true;

    const int pitch = ctx.viewport.yToNoteNumber (e.position.y);
    const double rawBeat = ctx.viewport.xToBeat (e.position.x);
    // Alt skips the snapping, and in both cases a position left of beat 0 becomes 0.
    const double start = std::max (0.0, e.mods.isAltDown() ? rawBeat : ctx.snapBeat (rawBeat, false));

    const float pixelsPerBeat = ctx.viewport.getPixelsPerBeat();
    // The length follows the zoom, so a new note is neither tiny nor huge on screen: at 60 pixels
    // per beat it is 0.25 beats (15 pixels), at 40 it is 1 beat (40 pixels), and at 10 it is 4
    // beats (40 pixels).
    const double length = pixelsPerBeat > 50.0f ? 0.25 : (pixelsPerBeat >= 15.0f ? 1.0 : 4.0);

    // The undo state is the one before the note exists, so one undo removes exactly this note
    ctx.document.getStore()->pushUndoState();
    const int id = NoteEdits::addNoteAt (*ctx.document.getStore(), pitch, start, length);

    // A negative id means no note was added, so the undo state just pushed is taken back and the
    // history gains no empty step.
    if (id < 0)
    {
        ctx.document.getStore()->revertToLastUndoState();
        return true;
    }

    ctx.services.applyMpeDefaultsToNote (id);
    ctx.services.applyActiveDesignToNote (id);
    tuningCommands.snapNoteAndNeighboursToTuning (id);

    // The new note becomes the only selected one and the primary one, replacing any earlier
    // selection.
    ctx.selection.setPrimaryId (id);
    ctx.selection.setNoteIds ({ id });
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollNoteReleases::finishRelease()
{
    // A primary note of a link group whose curve starts a whole semitone or more away moves by it
    if (ctx.document.getStore() != nullptr && ctx.selection.hasPrimary()
        && ctx.document.getStore()->getVersion() != gesture.press().lastSeenStoreVersion)
    {
        const auto* cached = ctx.document.findWorkingNote (ctx.selection.getPrimaryId());

        if (cached != nullptr && cached->stackGroup > 0 && ! cached->pitchPoints.empty())
        {
            bool moved = false;
            {
                // The note is looked up again under the lock, because the working copy only served
                // as a first test and the edit has to reach the store's own note.
                const NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());

                if (auto* note = ctx.document.getStore()->findNoteLocked (ctx.selection.getPrimaryId()))
                {
                    // std::lround takes halves away from zero, so an offset of 0.5 already counts
                    // as a semitone: 0.6 gives 1, while 0.4 gives 0 and leaves the note alone.
                    const int whole = (int) std::lround (note->pitchPoints.front().value);
                    const int target = juce::jlimit (0, 127, note->pitch + whole);
                    // The curve is shifted by what the pitch really moved, not by the rounded
                    // offset. At pitch 126 with a first point of 3, the pitch stops at 127,
                    // applied is 1 and the point becomes 2, so pitch plus offset is still 129.
                    const int applied = target - note->pitch;

                    if (applied != 0)
                    {
                        note->pitch = target;

                        for (auto& point : note->pitchPoints)
                            point.value -= applied;

                        for (auto& lfo : note->lfos)
                        {
                            // The LFO's rendered points take the same shift as the curve;
                            // otherwise they would sit off by the amount the pitch moved.
                            for (auto& point : lfo.renderedPoints)
                                point.value -= applied;

                            lfo.p0 -= applied;
                            lfo.p1 -= applied;
                        }

                        ctx.document.getStore()->publish();
                        moved = true;
                    }
                }
            }

            // The group update waits until the scoped lock has been released, which is why the
            // result is carried out in moved.
            if (moved)
            {
                NoteEdits::updateStackGroup (*ctx.document.getStore(), ctx.selection.getPrimaryId());
                ctx.document.syncNotesFromStore();
                ctx.services.repaintCanvas();
            }
        }

        // The version is read after the possible pitch change, so the next release does not take
        // this method's own edit for a new one.
        gesture.press().lastSeenStoreVersion = ctx.document.getStore()->getVersion();
    }

    bool sent = false;
    // This stands outside the store check, so held preview notes are released even when no note
    // was edited.
    previews.releaseHeldNotes (sent);
}

//==============================================================================
void RollNoteReleases::armResizeAt (int noteId, bool fromStart, bool multi)
{
    // Prepares the state that dragNoteResize works from. The lengths come from the working copy,
    // so it has to be current when this is called.
    auto& resize = gesture.noteDrags().resize;

    if (ctx.document.getStore() != nullptr)
    {
        ctx.document.getStore()->pushUndoState();
        resize.undoTaken = true;
        // The version is read after the push, so any difference at the release comes from later
        // changes and not from taking the undo state itself.
        resize.undoVersion = ctx.document.getStore()->getVersion();
        resize.undoSerial = ctx.document.getStore()->newestUndoSerial();
    }

    resize.active = true;
    resize.grabOffset = 0.0;
    // Dropping the old copies makes the next drag event take new ones and choose again between
    // keeping and stretching the curves.
    resize.clearOriginals();
    gesture.setDragMode (RollGesture::DragMode::noteResize);

    resize.fromStart = fromStart;
    resize.noteId = noteId;
    ctx.selection.setPrimaryId (noteId);

    if (! multi)
        ctx.selection.setNoteIds ({ noteId });

    for (const auto& note : ctx.document.notes)
        if (note.id == noteId || (multi && ctx.selection.containsNote (note.id)))
        {
            resize.originalLengths[note.id] = note.length;

            // Starts are needed only for the left edge, where dragNoteResize walks this map; a
            // right-edge drag walks the lengths instead.
            if (fromStart)
                resize.originalStarts[note.id] = note.start;
        }
}

} // namespace velmora::ui
