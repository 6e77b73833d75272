/*
 * Tries the presses that come before the tool branches: range check, box handles, point adding,
 * chips, link marks and stacked duplicates. pressBeforeToolBranches runs them in order until one
 * returns true, which ends the press; flattenCurveForAddPoints is the exception, as it may edit a
 * note and still lets the press go on. Edits go to the store after an undo step is pushed, and
 * syncNotesFromStore then refreshes the working notes that hit tests and selection read. The
 * flatCurve record links an edit made here to a later one in the same press, so that both can
 * share one undo step.
 */
#include "ui/roll/pointer/RollCanvasPresses.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/NoteLinks.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollRowSettings.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int outOfRangeMessageMs = 4000;
// The length in beats of a note made by an add-point press in empty space.
constexpr double shortestPlacedLength = 1.0 / 32.0;
// The floor for a primary note that is lengthened to reach a new point.
constexpr double shortestLength = 1.0 / 64.0;
} // namespace

//==============================================================================
bool RollCanvasPresses::pressBeforeToolBranches (const juce::MouseEvent& e, float x, float y)
{
    // Both records belong to a single press. Left over from an earlier one, flatCurve could make
    // reuseFlatCurveUndo join a new edit to an old undo step.
    boxGestures.flatCurve = {};
    boxGestures.handlePull = {};

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    // The range check runs before the handles and hit tests, so a press off the grid ends with a
    // message and starts no edit.
    if (pressOutOfRange (e, x, y))
        return true;

    const bool right = e.mods.isRightButtonDown();

    // A pull on the top or bottom middle handle of one note's box starts DETUNE; other handles drag the box
    if (ctx.tools.currentTool == RollTool::pencil && ! right)
        if (const int handle = canvas.noteBoxHandleAt (x, y); handle >= 0)
        {
            // Quick detune gets the first try at the handle; if it declines, the same handle
            // starts an ordinary box drag.
            if (canvas.startQuickDetune (handle))
                return true;

            canvas.startNoteBoxDrag (handle, x, y);
            return true;
        }

    if (ctx.tools.currentTool == RollTool::pencil && ! right)
        if (const int handle = canvas.pointBoxHandleAt (x, y); handle >= 0)
        {
            canvas.startPointBoxDrag (handle);
            return true;
        }

    if (canvas.pressInsideBoxedSelection (e, x, y))
        return true;

    flattenCurveForAddPoints (e, x, y);

    // Alt on a Bezier handle breaks it out in the pitch-curve press

    if (pressAddPointInEmptySpace (e, x, y))
        return true;

    if (pressSegmentChips (x, y))
        return true;

    if (pressLinkMarks (e, x, y))
        return true;

    return pressStackedDuplicate (e, x, y);
}

// Returns true when the press was off the grid and has been answered with a status message.
// Presses above the note area are left to other handlers.
bool RollCanvasPresses::pressOutOfRange (const juce::MouseEvent& e, float x, float y)
{
    if (y < ctx.viewport.getNoteArea().getY())
        return false;

    const double beat = ctx.viewport.xToBeat (x);
    const int key = ctx.viewport.yToNoteNumber (y);
    // MIDI note numbers run from 0 to 127, so rows beyond them have no key.
    const bool inRows = key >= 0 && key <= 127;

    if (beat < 0.0)
    {
        // A rubber band may start left of bar 1
        if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, e.mods) && e.mods.isLeftButtonDown()
            && ! e.mods.isRightButtonDown() && inRows)
            return false;

        ctx.services.showStatusMessage ("Before bar 1 - the song starts at the bright line", outOfRangeMessageMs);
        ctx.services.repaintCanvas();
        return true;
    }

    if (! inRows)
    {
        ctx.services.showStatusMessage ("Past the end of the keyboard - no notes out here", outOfRangeMessageMs);
        ctx.services.repaintCanvas();
        return true;
    }

    return false;
}

// Gives a note with fewer than two pitch points a flat curve from its start to its end, so that
// there is a segment to work on. A single point of value 0.5 at t 0.3 becomes two points of 0.5 at
// t 0 and 1; a note without points gets two zeros.
void RollCanvasPresses::flattenCurveForAddPoints (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (! (mods.isAltDown() || KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, mods))
        || ! mods.isLeftButtonDown() || mods.isRightButtonDown()
        || gesture.getCurveLayer() != RollGesture::CurveLayer::pitch
        || (ctx.tools.currentTool != RollTool::pencil && ctx.tools.currentTool != RollTool::point))
        return;

    const int id = noteAt (x, y);
    const auto before = NoteEdits::findNote (*ctx.document.getStore(), id);

    // A press on no note, a ghosted note or a curve that already has a segment changes nothing and
    // pushes no undo step.
    if (! before || before->ghosted || before->pitchPoints.size() >= 2)
        return;

    // The undo step is taken before the curve changes, so that Ctrl+Z brings the original point back; what the
    // rest of the press does shares this one step
    ctx.document.getStore()->pushUndoState();
    auto& flat = boxGestures.flatCurve;
    // Read after the push, so it is the serial of the step just made; reuseFlatCurveUndo compares
    // against it.
    flat.serial = ctx.document.getStore()->newestUndoSerial();
    flat.noteId = id;
    flat.before = *before;

    const double value = before->pitchPoints.empty() ? 0.0 : before->pitchPoints.front().value;
    CurvePointList points (2);
    points[0].t = 0.0;
    points[1].t = 1.0;
    points[0].value = points[1].value = value;
    NoteEdits::setPitchPoints (*ctx.document.getStore(), id, std::move (points));
    ctx.document.syncNotesFromStore();
}

// True while the step pushed by flattenCurveForAddPoints is still the newest one, in which case
// the caller must not push another. Serial 0 means that nothing was flattened; any step pushed
// since then makes the serials differ, and the caller pushes its own.
bool RollCanvasPresses::reuseFlatCurveUndo()
{
    auto& flat = boxGestures.flatCurve;

    if (flat.serial == 0 || ctx.document.getStore() == nullptr
        || ctx.document.getStore()->newestUndoSerial() != flat.serial)
        return false;

    return true;
}

//==============================================================================
bool RollCanvasPresses::pressAddPointInEmptySpace (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    // Empty space here means no note under the pointer, and the two checks that follow also rule
    // out existing points and segments. The highlight-select modifier takes precedence over
    // adding.
    if (ctx.tools.currentTool != RollTool::pencil || gesture.getCurveLayer() != RollGesture::CurveLayer::pitch
        || ! KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, mods) || mods.isRightButtonDown()
        || KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods) || noteAt (x, y) >= 0)
        return false;

    if (canvas.pitchPointHit (x, y).first >= 0 || canvas.segmentHit (x, y).first >= 0)
        return false;

    // Asks for the points of each working note in turn, so that a press near an existing point
    // does not add another.
    for (const auto& n : ctx.document.notes)
    {
        bool isIn = false;

        if (canvas.pitchPointAt (ctx.viewport, n.id, x, y, isIn) >= 0)
            return false;
    }

    double beat = std::max (0.0, ctx.viewport.xToBeat (x));

    // Shift places the point freely in time, Ctrl further down does so in pitch.
    if (! mods.isShiftDown())
        beat = ctx.snapBeat (beat, false);

    int id = ctx.selection.getPrimaryId();

    // This covers both a missing primary note and a primary id that the working notes no longer
    // hold.
    if (ctx.document.findWorkingNote (id) == nullptr)
    {
        // No primary note: a short note with one pitch point is made at the pointer
        const double pitch = ctx.keyScale.usesEdoGrid()
                                 ? ctx.keyScale.snapPitchToEdo (canvas.yToRowCentrePitch (y))
                                 : (double) ctx.keyScale.snapPitchToScale (ctx.viewport.yToNoteNumber (y));
        // The nearest key is stored as the note number, and on an EDO grid the remainder becomes
        // the micro offset: 60.4 gives key 60 and +0.4, 60.6 gives key 61 and -0.4.
        const int noteNumber = (int) std::clamp (std::lround (pitch), 0L, 127L);

        ctx.document.getStore()->pushUndoState();
        id = NoteEdits::addNoteAt (*ctx.document.getStore(), noteNumber, beat, shortestPlacedLength);

        // The step was pushed before the add, so a failed add takes it back. The press still
        // counts as taken.
        if (id < 0)
        {
            ctx.document.getStore()->revertToLastUndoState();
            return true;
        }

        if (ctx.keyScale.usesEdoGrid())
            NoteEdits::setNoteMicro (*ctx.document.getStore(), id, pitch - noteNumber);

        ctx.services.applyMpeDefaultsToNote (id);
        ctx.services.applyActiveDesignToNote (id);
        applyRowColourToNote (headerChrome.getRowSettings(), ctx.document.getStore(), id, noteNumber);
        NoteEdits::insertPitchPoint (*ctx.document.getStore(), id, 0.0, 0.0);
        tuningCommands.snapNoteAndNeighboursToTuning (id);
        // The sync comes before the selection change, so that the new id can be found among the
        // working notes when it becomes primary.
        ctx.document.syncNotesFromStore();
        ctx.selection.setPrimaryId (id);
        ctx.services.repaintCanvas();
        return true;
    }

    // A primary note: the point extends its curve
    const NoteData note = *ctx.document.findWorkingNote (id);
    const double exact = note.exactPitch();
    const bool ctrl = mods.isCtrlDown();
    // The offset is measured from the centre of the note's own row, since pitchToY gives the row's
    // top edge, and is relative to the note's exact pitch.
    double offset = ctx.viewport.heightToPitchSpan (
        exact, y - (ctx.viewport.pitchToY (exact) + ctx.viewport.getRowHeight() * 0.5f));

    if (ctx.snapping.isPitchSnapEnabled() && ! ctrl)
        offset = snapPitchOffsetToEdo (exact, offset);

    // The scale works on whole keys, so the offset is rounded, snapped as an absolute key and made
    // relative again. For pitch 60 and offset 1.3 the key is 61; if the scale moves that to 62,
    // the offset becomes 2. The finite check guards lround, which has no defined result for NaN or
    // infinity.
    if (ctx.keyScale.snapsToScale() && ! ctx.keyScale.usesEdoGrid() && ! ctrl && std::isfinite (offset))
        offset = ctx.keyScale.snapPitchToScale (note.pitch + (int) std::lround (offset)) - note.pitch;

    if (! std::isfinite (offset))
        return true;

    ctx.document.getStore()->pushUndoState();

    // A point beyond the note's end lengthens the note first. With start 4 and length 2, a press
    // at beat 7 makes the length 3, and the point lands at t 1.
    if (beat > note.start + note.length)
        NoteEdits::setNoteLengthScaled (*ctx.document.getStore(), id, std::max (shortestLength, beat - note.start));

    // The note is read back from the store because its length may just have changed, and t must be
    // a fraction of the new length. A press left of the note clamps to 0.
    const auto fresh = NoteEdits::findNote (*ctx.document.getStore(), id);
    const double t = fresh && fresh->length > 0.0 ? std::clamp ((beat - fresh->start) / fresh->length, 0.0, 1.0) : 0.0;
    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        NoteEdits::insertPitchPoint (*ctx.document.getStore(), id, t, offset);
        // Finds the point by its position, so it needs the same t as the insert before it.
        tuningCommands.snapPitchPointAtT (id, t);
    }

    ctx.document.syncNotesFromStore();

    // The index of the new point is recovered by searching for the smallest distance in t. On a
    // tie the lower index stays, and -1 remains if the note or its points cannot be found.
    int nearest = -1;
    double best = 1.0e18;

    if (const auto* n = ctx.document.findWorkingNote (id))
        for (int i = 0; i < (int) n->pitchPoints.size(); ++i)
            if (const double d = std::abs (n->pitchPoints[(size_t) i].t - t); d < best)
            {
                best = d;
                nearest = i;
            }

    ctx.selection.clearCurveParts();

    if (nearest >= 0)
        ctx.selection.selectPoint (id, nearest);

    boxGestures.handlePull = { true, id, t, nearest };
    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
bool RollCanvasPresses::pressSegmentChips (float x, float y)
{
    const auto& chips = canvas.getSegmentButtonRects();
    const juce::Point<float> at { x, y };

    // The first chip opens the LFO window and the second the Chop window. A press on either is
    // taken even when there is nothing to open the window on.
    if (! chips[0].contains (at) && ! chips[1].contains (at))
        return false;

    if (! chips[0].contains (at))
    {
        pressChopChip();
        return true;
    }

    const auto& segments = ctx.selection.getSegments();

    if (! segments.empty())
    {
        // With several segments selected, the first in the container's order is used.
        const auto [id, index] = *segments.begin();
        canvas.showLfoDialog (id, index, index + 1);
        return true;
    }

    // Without a segment: the whole curve of the primary note, which gets a point at its start first
    const int id = ctx.selection.getPrimaryId();

    if (id < 0 || ctx.document.getStore() == nullptr || ctx.document.findWorkingNote (id) == nullptr)
        return true;

    if (const auto* note = ctx.document.findWorkingNote (id);
        note->pitchPoints.empty() || note->pitchPoints.front().t > 0.0)
    {
        NoteEdits::addPitchStartPoint (*ctx.document.getStore(), id);
        ctx.document.syncNotesFromStore();
    }

    // The note is looked up again because the sync may have replaced it. The range spans the whole
    // curve, so four points give 0 to 3; with fewer than two points no window opens.
    if (const auto* note = ctx.document.findWorkingNote (id); note != nullptr && note->pitchPoints.size() >= 2)
        canvas.showLfoDialog (id, 0, (int) note->pitchPoints.size() - 1);

    return true;
}

// The Chop chip: the window on the selected segment (when its second point exists), else on the primary note's
// whole curve; the note becomes the only selected one
void RollCanvasPresses::pressChopChip()
{
    const auto& segments = ctx.selection.getSegments();

    if (! segments.empty())
    {
        const auto [id, index] = *segments.begin();
        const auto* note = ctx.document.findWorkingNote (id);

        // The selection may name a segment that the curve no longer has: with three points, index
        // 2 has no second point and nothing opens.
        if (note == nullptr || index < 0 || index + 1 >= (int) note->pitchPoints.size())
            return;

        ctx.selection.setNoteIds ({ id });
        ctx.selection.setPrimaryId (id);
        canvas.showChopDialog (index, index + 1);
        return;
    }

    const int id = ctx.selection.getPrimaryId();
    const auto* note = id >= 0 ? ctx.document.findWorkingNote (id) : nullptr;

    if (note == nullptr)
        return;

    const int points = (int) note->pitchPoints.size();
    ctx.selection.setNoteIds ({ id });
    ctx.selection.setPrimaryId (id);
    // The pair -1, -1 tells the dialog that there is no segment to name, as the curve has fewer
    // than two points.
    canvas.showChopDialog (points < 2 ? -1 : 0, points < 2 ? -1 : points - 1);
}

// Any modifier, or a right or middle button, leaves the marks alone so that the press can mean
// something else. The stack mark is tested before the link badge and wins where both lie under the
// pointer.
bool RollCanvasPresses::pressLinkMarks (const juce::MouseEvent& e, float x, float y)
{
    const auto& mods = e.mods;

    if (mods.isRightButtonDown() || mods.isMiddleButtonDown() || mods.isShiftDown() || mods.isCtrlDown()
        || mods.isAltDown())
        return false;

    if (const int attached = canvas.stackGroupAt (x, y); attached >= 0)
    {
        canvas.showAttachedNotesMenu (attached, { x, y });
        return true;
    }

    const int linked = canvas.linkBadgeAt (x, y);

    if (linked < 0)
        return false;

    // A selected (or primary) note's icon acts on the whole selection with it; any other note's on that note alone
    std::set<int> chosen { linked };

    if (ctx.selection.isNoteSelected (linked))
    {
        chosen.insert (ctx.selection.getNoteIds().begin(), ctx.selection.getNoteIds().end());

        if (ctx.selection.getPrimaryId() >= 0)
            chosen.insert (ctx.selection.getPrimaryId());
    }

    canvas.showSmartCopiesMenu (linked, chosen, { x, y });
    return true;
}

// Shift with the right button copies the pressed note into the same stack group and arms a move of
// the copy. The source joins a new group first if it has none.
bool RollCanvasPresses::pressStackedDuplicate (const juce::MouseEvent& e, float x, float y)
{
    if (! e.mods.isRightButtonDown() || ! e.mods.isShiftDown()
        || KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, e.mods))
        return false;

    const int pressedId = noteAt (x, y);
    auto source = NoteEdits::findNote (*ctx.document.getStore(), pressedId);

    if (! source)
        return false;

    // Pushed before the source gets its group, so one undo removes both the copy and the group
    // change.
    ctx.document.getStore()->pushUndoState();
    int group = source->stackGroup;

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        if (group <= 0)
        {
            // findNoteLocked needs the store's mutex held. The lock ends with this inner block, so
            // publish runs without it.
            const NoteSequence::ScopedLock lock (ctx.document.getStore()->getMutex());
            group = NoteEdits::newStackGroupId (*ctx.document.getStore());

            if (auto* editable = ctx.document.getStore()->findNoteLocked (pressedId))
                editable->stackGroup = group;
        }

        ctx.document.getStore()->publish();
    }

    NoteRemapContext context;
    context.store = ctx.document.getStore();
    auto copy = *source;
    remapNoteLinkIds (context, copy);
    // The source was read before the group was assigned, so the copy has to be given the group
    // explicitly.
    copy.stackGroup = group;
    const int copyId = ctx.document.getStore()->addNote (copy);

    if (copyId < 0)
    {
        ctx.document.getStore()->revertToLastUndoState();
        ctx.document.syncNotesFromStore();
        return true;
    }

    ctx.document.syncNotesFromStore();
    ctx.selection.setNoteIds ({ copyId });
    ctx.selection.setPrimaryId (copyId);
    canvas.armNoteMove (copyId, x, y, false);
    // The step pushed above also covers the move. Without this flag the first motion would push a
    // second one, and undo would take two steps.
    gesture.noteDrags().noteMove.undoPushed = true;
    gesture.setDragMode (RollGesture::DragMode::noteMove);
    ctx.services.setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
