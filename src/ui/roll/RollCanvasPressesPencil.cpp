/*
 * Offers a press to the targets that come before the tool branches: out-of-range areas, selection
 * box handles, boxed selections, adding a point in empty space, the segment chips and the stacked
 * duplicate. They are asked in turn, and the first to return true ends the press. Flattening a
 * curve is the exception: it edits the note and lets the press go on. It leaves its undo serial in
 * flatCurve, through which a later step of the same press can share that undo entry. Edits go to
 * the store and are copied to the working notes by syncNotesFromStore(), so reads of the working
 * notes come after it.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollSelectionBoxes.h"

#include "model/notes/NoteEdits.h"
#include "model/notes/NoteLinks.h"
#include "ui/roll/KeyMap.h"
#include "ui/roll/RollNoteDrags.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int outOfRangeMessageMs = 4000;
// In beats, the length of a note made by a press in empty space.
constexpr double shortestPlacedLength = 1.0 / 32.0;
// In beats, the lower limit when a note is stretched to reach a new point.
constexpr double shortestLength = 1.0 / 64.0;
} // namespace

//==============================================================================
bool RollCanvasPresses::pressBeforeToolBranches (const juce::MouseEvent& e, float x, float y)
{
    // Both records belong to a single press. Clearing them before the first return keeps an
    // earlier press from lending its undo step or handle pull to this one.
    roll.getBoxGestures().flatCurve = {};
    roll.getBoxGestures().handlePull = {};

    // The helpers below dereference the store without testing it and turn the coordinates into
    // beats and pitches, so a missing store or a non-finite position ends here.
    if (roll.getDocument().getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    // Comes first so that a press before bar 1 or off the keyboard cannot reach the edits below.
    if (pressOutOfRange (e, x, y))
        return true;

    const bool right = e.mods.isRightButtonDown();

    // The Detune tool's pull from the top or bottom handle is offered the press first once that tool exists
    if (roll.getToolState().currentTool == RollTool::pencil && ! right)
        if (const int handle = roll.getSelectionBoxes().noteBoxHandleAt (x, y); handle >= 0)
        {
            // The note box is asked before the point box and so wins where their handles overlap.
            roll.getSelectionBoxes().startNoteBoxDrag (handle, x, y);
            return true;
        }

    if (roll.getToolState().currentTool == RollTool::pencil && ! right)
        if (const int handle = roll.getSelectionBoxes().pointBoxHandleAt (x, y); handle >= 0)
        {
            roll.getSelectionBoxes().startPointBoxDrag (handle);
            return true;
        }

    if (roll.getSelectionBoxes().pressInsideBoxedSelection (e, x, y))
        return true;

    // Has to run before the steps that look for points and segments, which then find the new
    // two-point curve. It does not take the press.
    flattenCurveForAddPoints (e, x, y);

    // Alt on a Bezier handle breaks it out in the pitch-curve press

    if (pressAddPointInEmptySpace (e, x, y))
        return true;

    if (pressSegmentChips (x, y))
        return true;

    // The link marks' menus are opened by the link badges' own press

    return pressStackedDuplicate (e, x, y);
}

// Returns true when the press is swallowed with a message, and false when it lies in range or is
// left to another handler.
bool RollCanvasPresses::pressOutOfRange (const juce::MouseEvent& e, float x, float y)
{
    // Above the note area the rows have no meaning, so such a press is not judged here.
    if (y < roll.getViewport().getNoteArea().getY())
        return false;

    const double beat = roll.getViewport().xToBeat (x);
    const int key = roll.getViewport().yToNoteNumber (y);
    // Rows exist for note numbers 0 to 127.
    const bool inRows = key >= 0 && key <= 127;

    if (beat < 0.0)
    {
        // A rubber band may start left of bar 1
        if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, e.mods) && e.mods.isLeftButtonDown()
            && ! e.mods.isRightButtonDown() && inRows)
            return false;

        roll.showStatusMessage ("Before bar 1 - the song starts at the bright line", outOfRangeMessageMs);
        roll.repaint();
        return true;
    }

    if (! inRows)
    {
        roll.showStatusMessage ("Past the end of the keyboard - no notes out here", outOfRangeMessageMs);
        roll.repaint();
        return true;
    }

    return false;
}

// Gives a note with fewer than two pitch points a level curve from start to end, so that there is
// a segment to work on. It needs the left button, the pitch layer, the pencil or point tool, and
// Alt or the add-points modifier.
void RollCanvasPresses::flattenCurveForAddPoints (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (! (mods.isAltDown() || KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, mods))
        || ! mods.isLeftButtonDown() || mods.isRightButtonDown()
        || roll.getGesture().getCurveLayer() != RollGesture::CurveLayer::pitch
        || (roll.getToolState().currentTool != RollTool::pencil && roll.getToolState().currentTool != RollTool::point))
        return;

    const int id = roll.noteIndexAt (x, y);
    const auto before = NoteEdits::findNote (*roll.getDocument().getStore(), id);

    // Two points already form a curve. An id that finds no note and a ghosted note are left alone
    // too.
    if (! before || before->ghosted || before->pitchPoints.size() >= 2)
        return;

    // The undo step is taken before the curve changes, so that Ctrl+Z brings the original point back; what the
    // rest of the press does shares this one step
    roll.getDocument().getStore()->pushUndoState();
    auto& flat = roll.getBoxGestures().flatCurve;
    // Read after the push, so the serial names the step just taken. reuseFlatCurveUndo() compares
    // it later.
    flat.serial = roll.getDocument().getStore()->newestUndoSerial();
    flat.noteId = id;
    flat.before = *before;

    // Keeps the pitch the note had: a single point at 2 becomes a level line at 2, and a note
    // without points gets a line at 0.
    const double value = before->pitchPoints.empty() ? 0.0 : before->pitchPoints.front().value;
    CurvePointList points (2);
    points[0].t = 0.0;
    points[1].t = 1.0;
    points[0].value = points[1].value = value;
    NoteEdits::setPitchPoints (*roll.getDocument().getStore(), id, std::move (points));
    roll.syncNotesFromStore();
}

// True while the flattening step is still the newest undo entry, so the caller can add its edit to
// it without a push of its own. A serial of 0 means nothing was flattened, and a different newest
// serial means another step has come in between.
bool RollCanvasPresses::reuseFlatCurveUndo()
{
    auto& flat = roll.getBoxGestures().flatCurve;

    if (flat.serial == 0 || roll.getDocument().getStore() == nullptr
        || roll.getDocument().getStore()->newestUndoSerial() != flat.serial)
        return false;

    return true;
}

//==============================================================================
bool RollCanvasPresses::pressAddPointInEmptySpace (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    // Applies to the pencil on the pitch layer and to empty space. A press on a note is turned
    // down here, as is one with the highlight-select modifier.
    if (roll.getToolState().currentTool != RollTool::pencil
        || roll.getGesture().getCurveLayer() != RollGesture::CurveLayer::pitch
        || ! KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, mods) || mods.isRightButtonDown()
        || KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods) || roll.noteIndexAt (x, y) >= 0)
        return false;

    // Existing points and segments can lie outside their note's row, so testing for a note alone
    // does not prove the space empty.
    if (roll.pitchPointHit (x, y).first >= 0 || roll.segmentHit (x, y).first >= 0)
        return false;

    for (const auto& n : roll.getDocument().notes)
    {
        bool isIn = false;

        if (roll.pitchPointAt (roll.getViewport(), n.id, x, y, isIn) >= 0)
            return false;
    }

    // Shift places the point freely; otherwise the beat snaps to the grid. Time before the song
    // start is cut to 0.
    double beat = std::max (0.0, roll.getViewport().xToBeat (x));

    if (! mods.isShiftDown())
        beat = roll.snapBeat (beat, false);

    int id = roll.getSelection().getPrimaryId();

    if (roll.getDocument().findWorkingNote (id) == nullptr)
    {
        // No primary note: a short note with one pitch point is made at the pointer
        const double pitch = roll.usesEdoGrid() ? roll.snapPitchToEdo (roll.yToRowCentrePitch (y))
                                                : (double) roll.snapPitchToScale (roll.getViewport().yToNoteNumber (y));
        const int noteNumber = (int) std::clamp (std::lround (pitch), 0L, 127L);

        roll.getDocument().getStore()->pushUndoState();
        id = NoteEdits::addNoteAt (*roll.getDocument().getStore(), noteNumber, beat, shortestPlacedLength);

        if (id < 0)
        {
            // The undo step was pushed before the note was added, so a failed add takes it back.
            // The press still counts as taken.
            roll.getDocument().getStore()->revertToLastUndoState();
            return true;
        }

        // Keeps the part of the pitch between whole notes: 60.25 is stored as note 60 with 0.25 on
        // top.
        if (roll.usesEdoGrid())
            NoteEdits::setNoteMicro (*roll.getDocument().getStore(), id, pitch - noteNumber);

        roll.applyDefaultExpression (id);
        roll.applyActiveDesignToNote (id);
        roll.applyRowColourToNote (id, noteNumber);
        NoteEdits::insertPitchPoint (*roll.getDocument().getStore(), id, 0.0, 0.0);
        roll.snapNoteAndNeighboursToTuning (id);
        roll.syncNotesFromStore();
        // Being primary, the new note is the one whose curve the next such press extends.
        roll.getSelection().setPrimaryId (id);
        roll.repaint();
        return true;
    }

    // A primary note: the point extends its curve
    const NoteData note = *roll.getDocument().findWorkingNote (id);
    const double exact = note.exactPitch();
    const bool ctrl = mods.isCtrlDown();
    // Pitch offset from the note, measured from the middle of its row, since pitchToY() gives the
    // row's top. A press at mid-row gives 0.
    double offset = roll.getViewport().heightToPitchSpan (
        exact, y - (roll.getViewport().pitchToY (exact) + roll.getViewport().getRowHeight() * 0.5f));

    if (roll.getSnapping().isPitchSnapEnabled() && ! ctrl)
        offset = roll.snapPitchOffsetToEdo (exact, offset);

    // The scale works on whole notes, so the offset is rounded, added to the note, snapped and
    // made relative again. For note 60 and offset 3.6 it asks about 64; an answer of 65 gives 5.
    // The finite test comes first because lround() has no defined result for other values.
    if (roll.getKeyScale().snapsToScale() && ! roll.usesEdoGrid() && ! ctrl && std::isfinite (offset))
        offset = roll.snapPitchToScale (note.pitch + (int) std::lround (offset)) - note.pitch;

    // Leaves before the undo push, so an unusable offset changes nothing and leaves no step.
    if (! std::isfinite (offset))
        return true;

    roll.getDocument().getStore()->pushUndoState();

    // A point past the end stretches the note up to it. A note at 4 with length 1 and a press at
    // beat 6 gets length 2.
    if (beat > note.start + note.length)
        NoteEdits::setNoteLengthScaled (*roll.getDocument().getStore(), id,
                                        std::max (shortestLength, beat - note.start));

    // Read again because the length may just have changed, and t is a fraction of the current
    // length. A beat before the note's start gives 0.
    const auto fresh = NoteEdits::findNote (*roll.getDocument().getStore(), id);
    const double t = fresh && fresh->length > 0.0 ? std::clamp ((beat - fresh->start) / fresh->length, 0.0, 1.0) : 0.0;
    {
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
        NoteEdits::insertPitchPoint (*roll.getDocument().getStore(), id, t, offset);
        roll.snapPitchPointAtT (id, t);
    }

    roll.syncNotesFromStore();

    // The insert's result is not used for the index, so the point is looked up by the closest t.
    // The index stays -1 if the note has no points.
    int nearest = -1;
    double best = 1.0e18;

    if (const auto* n = roll.getDocument().findWorkingNote (id))
        for (int i = 0; i < (int) n->pitchPoints.size(); ++i)
            if (const double d = std::abs (n->pitchPoints[(size_t) i].t - t); d < best)
            {
                best = d;
                nearest = i;
            }

    roll.getSelection().clearCurveParts();

    if (nearest >= 0)
        roll.getSelection().selectPoint (id, nearest);

    roll.getBoxGestures().handlePull = { true, id, t, nearest };
    roll.repaint();
    return true;
}

//==============================================================================
bool RollCanvasPresses::pressSegmentChips (float x, float y)
{
    const auto& chips = roll.segmentButtonRects;
    const juce::Point<float> at { x, y };

    if (! chips[0].contains (at) && ! chips[1].contains (at))
        return false;

    // The Chop chip opens the Chop window here once it exists
    if (! chips[0].contains (at))
        return true;

    const auto& segments = roll.getSelection().getSegments();

    if (! segments.empty())
    {
        // With several segments selected, the first in the set is used. Segment n runs from point
        // n to point n + 1.
        const auto [id, index] = *segments.begin();
        roll.showLfoDialog (id, index, index + 1);
        return true;
    }

    // Without a segment: the whole curve of the primary note, which gets a point at its start first
    const int id = roll.getSelection().getPrimaryId();

    if (id < 0 || roll.getDocument().getStore() == nullptr || roll.getDocument().findWorkingNote (id) == nullptr)
        return true;

    if (const auto* note = roll.getDocument().findWorkingNote (id);
        note->pitchPoints.empty() || note->pitchPoints.front().t > 0.0)
    {
        // The dialog's range starts at point 0, so the curve needs a point at the note's start to
        // cover it from there.
        NoteEdits::addPitchStartPoint (*roll.getDocument().getStore(), id);
        roll.syncNotesFromStore();
    }

    // Looked up again after the sync. A curve of four points opens the range 0 to 3, and a single
    // point opens nothing.
    if (const auto* note = roll.getDocument().findWorkingNote (id); note != nullptr && note->pitchPoints.size() >= 2)
        roll.showLfoDialog (id, 0, (int) note->pitchPoints.size() - 1);

    return true;
}

// Shift with the right button puts a copy on top of the pressed note, in the same stack group, and
// arms a move of that copy.
bool RollCanvasPresses::pressStackedDuplicate (const juce::MouseEvent& e, float x, float y)
{
    if (! e.mods.isRightButtonDown() || ! e.mods.isShiftDown()
        || KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, e.mods))
        return false;

    const int pressedId = roll.noteIndexAt (x, y);
    auto source = NoteEdits::findNote (*roll.getDocument().getStore(), pressedId);

    if (! source)
        return false;

    roll.getDocument().getStore()->pushUndoState();
    int group = source->stackGroup;

    {
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());

        // A group of 0 or less means the note is not stacked yet. A note already in a stack keeps
        // its group, so further copies join it.
        if (group <= 0)
        {
            // findNoteLocked() expects the mutex to be held. The lock ends with this block, before
            // publish() is called.
            const NoteSequence::ScopedLock lock (roll.getDocument().getStore()->getMutex());
            group = NoteEdits::newStackGroupId (*roll.getDocument().getStore());

            if (auto* editable = roll.getDocument().getStore()->findNoteLocked (pressedId))
                editable->stackGroup = group;
        }

        roll.getDocument().getStore()->publish();
    }

    NoteRemapContext context;
    context.store = roll.getDocument().getStore();
    auto copy = *source;
    // Gives the copy link ids of its own, so it is not tied into the source's links.
    remapNoteLinkIds (context, copy);
    // The source was read before its group was set, so the copy needs the group explicitly.
    copy.stackGroup = group;
    const int copyId = roll.getDocument().getStore()->addNote (copy);

    if (copyId < 0)
    {
        // Also takes back the stack group given to the source above.
        roll.getDocument().getStore()->revertToLastUndoState();
        roll.syncNotesFromStore();
        return true;
    }

    roll.syncNotesFromStore();
    roll.getSelection().setNoteIds ({ copyId });
    roll.getSelection().setPrimaryId (copyId);
    roll.getNoteDrags().armNoteMove (copyId, x, y, false);
    // Set after arming: the step pushed above already covers the drag, so one undo removes the
    // copy together with its move.
    roll.getGesture().noteMove().undoPushed = true;
    roll.setDragMode (RollGesture::DragMode::noteMove);
    roll.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    roll.repaint();
    return true;
}

} // namespace velmora::ui
