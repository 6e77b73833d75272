/*
 * Handles presses of the point tool, from the most specific target to empty space: box handles,
 * free curve, segments, point adding, notes, LFO spans and finally a box selection. A false result
 * from pressPointTool passes the press on, sometimes after state such as the primary note or the
 * clicked segment has been stored for the next handler. Curve edits push an undo step, or reuse
 * the one from flattening the curve, then change the store and sync the working notes.
 */
#include "ui/roll/pointer/RollCanvasPresses.h"

#include "model/notes/curves/PitchPointInsert.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double doublePressMs = 400.0;
constexpr float doublePressPx = 20.0f;
constexpr double shortestRememberedLength = 1.0 / 32.0;
} // namespace

//==============================================================================
bool RollCanvasPresses::pressPointTool (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y))
        return false;

    // Right presses (the LFO menu, the points' join menu) are taken before the tool branches
    if (mods.isRightButtonDown())
        return false;

    if (const int handle = canvas.pointBoxHandleAt (x, y); handle >= 0)
    {
        canvas.startPointBoxDrag (handle);
        return true;
    }

    // Bezier handles and Alt on points are taken by the pitch-curve press before this branch; then the free curve
    if (freeCurve.pressPoint (x, y))
        return true;

    // Picking up a point is the note press's own step

    if (pressPointToolSegment (e, x, y))
        return true;

    const bool onPitchLayer = gesture.getCurveLayer() == RollGesture::CurveLayer::pitch;

    if (KeyMap::isModifierHeld (KeyMap::ModifierBinding::addPitchPoints, mods) && onPitchLayer)
    {
        const int id = noteAt (x, y);

        // Needs the pressed note to be in the selection; on other notes the press goes on below.
        // Shift turns time snapping off.
        if (id >= 0 && ctx.selection.containsNote (id))
            return addPitchPointAtPointer (id, e, x, y, ! mods.isShiftDown());
    }

    // A press on a curve tail the hover found remembers that note
    if (const int tail = hover.marks().curveTailNoteId; tail >= 0)
        curveTailPressNoteId = tail;

    const int id = noteAt (x, y);

    if (id >= 0)
    {
        // The note becomes primary and its length is remembered, but the press is still handed on.
        // With Shift both stay unchanged for the handler that follows.
        if (! mods.isShiftDown())
        {
            ctx.selection.setPrimaryId (id);

            if (const auto* n = ctx.document.findWorkingNote (id))
                ctx.tools.noteLengthSetting = std::max (shortestRememberedLength, n->length);
        }

        return false;
    }

    if (const auto lfo = canvas.pitchLfoAt (x, y); lfo.first >= 0)
    {
        // The LFO index is checked against the current list before use. If it no longer fits, no
        // drag starts, but the press is still taken.
        if (const auto* n = ctx.document.findWorkingNote (lfo.first); n != nullptr && lfo.second < (int) n->lfos.size())
        {
            // Taken before the drag begins, so that undo returns to the curve as it was at the
            // press.
            canvas.takeCurveUndo ({ lfo.first });
            beginLfoSpanDrag (*n, lfo.second, x, y);
        }

        ctx.services.repaintCanvas();
        return true;
    }

    // Empty space: a box selection of points
    gesture.box().selectsPoints = true;
    beginRubberBand (x, y);

    // Shift keeps the selected curve parts while the new box is drawn.
    if (! mods.isShiftDown())
        ctx.selection.clearCurveParts();

    ctx.services.repaintCanvas();
    return true;
}

// Straightens a segment on a double press. A first press is only recorded, and false lets it
// continue to the note. Shift without Alt skips the method altogether.
bool RollCanvasPresses::pressPointToolSegment (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (! (mods.isAltDown() || ! mods.isShiftDown()) || gesture.getCurveLayer() != RollGesture::CurveLayer::pitch)
        return false;

    // A point under the pointer is picked up, not its segment
    if (canvas.pitchPointHit (x, y).first >= 0)
        return false;

    const auto segment = canvas.segmentUnder (x, y);

    if (segment.first < 0)
        return false;

    auto& last = boxGestures.lastSegmentClick;
    const double now = boxGestures.nowMs();
    // Time and distance decide, not the segment: presses at 1000 and 1300 ms, 5 px apart, form a
    // pair, while a second one at 1400 ms comes too late. A time of 0 means that no first press is
    // waiting.
    const bool doublePress =
        last.timeMs > 0.0 && now - last.timeMs < doublePressMs && last.pos.getDistanceFrom ({ x, y }) < doublePressPx;
    // Overwritten only after the comparison, which still needs the previous press.
    last = { now, { x, y } };

    if (doublePress)
    {
        // Straightens the segment: the handles between its two points go
        const auto* n = ctx.document.findWorkingNote (segment.first);

        if (n != nullptr && segment.second + 1 < (int) n->pitchPoints.size())
        {
            const auto a = n->pitchPoints[(size_t) segment.second];
            const auto b = n->pitchPoints[(size_t) segment.second + 1];

            // A segment that is already straight gets no edit and no empty undo step.
            if (a.outX() != 0.0 || a.outY() != 0.0 || b.inX() != 0.0 || b.inY() != 0.0)
            {
                ctx.document.getStore()->pushUndoState();

                {
                    const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
                    // Only the two handles facing each other across the segment are zeroed. The
                    // outer ones are written back unchanged, so the neighbouring segments keep
                    // their shape.
                    NoteEdits::setPitchPointHandles (*ctx.document.getStore(), segment.first, segment.second, a.inX(),
                                                     a.inY(), 0.0, 0.0);
                    NoteEdits::setPitchPointHandles (*ctx.document.getStore(), segment.first, segment.second + 1, 0.0,
                                                     0.0, b.outX(), b.outY());
                }

                ctx.document.syncNotesFromStore();
                canvas.noteEdited (segment.first);
            }
        }

        // Clears the pair, so a quick third press starts a new one instead of counting as another
        // double press.
        last.timeMs = 0.0;
        ctx.services.repaintCanvas();
        return true;
    }

    // Alt bends the segment in the pitch-curve press; a plain press is remembered and goes on to the note
    gesture.altPress().segmentClick = { segment.first, segment.second, x, y };
    return false;
}

// Adds a pitch point to the note at the pointer. False means that the note was not found; a
// position that is not finite adds nothing but still takes the press.
bool RollCanvasPresses::addPitchPointAtPointer (int noteId, const juce::MouseEvent& e, float x, float y, bool snapTime)
{
    const auto* found = ctx.document.findWorkingNote (noteId);

    if (found == nullptr)
        return false;

    const NoteData note = *found;
    const float noteX = ctx.viewport.beatToX (note.start);
    const float w = (float) note.length * ctx.viewport.getPixelsPerBeat();
    double t = w > 0.0f ? std::clamp ((double) ((x - noteX) / w), 0.0, 1.0) : 0.0;

    // Snapping works in beats, so t is converted there and back. For a note at beat 4 with length
    // 2, t 0.3 is beat 4.6; snapped to 4.5 it becomes t 0.25. The clamp keeps a grid line outside
    // the note from moving the point off it.
    if (snapTime && note.length > 0.0)
        t = std::clamp ((ctx.snapBeat (note.start + t * note.length, false) - note.start) / note.length, 0.0, 1.0);

    const double exact = note.exactPitch();
    const bool ctrl = e.mods.isCtrlDown();
    // Vertical distance from the centre of the note's row, as a pitch offset from the note's exact
    // pitch. Ctrl leaves it unsnapped in both steps below.
    double offset = ctx.viewport.heightToPitchSpan (
        exact, y - (ctx.viewport.pitchToY (exact) + ctx.viewport.getRowHeight() * 0.5f));

    if (! ctrl && ctx.snapping.isPitchSnapEnabled())
        offset = snapPitchOffsetToEdo (exact, offset);

    if (ctx.keyScale.snapsToScale() && ! ctx.keyScale.usesEdoGrid() && ! ctrl && std::isfinite (offset))
        offset = ctx.keyScale.snapPitchToScale ((int) std::lround (offset) + note.pitch) - note.pitch;

    if (! std::isfinite (t) || ! std::isfinite (offset))
        return true;

    // If this press has just flattened the curve, its undo step also covers the new point, and one
    // undo restores the original curve. Clearing the record keeps a later edit from joining that
    // step too.
    if (reuseFlatCurveUndo())
        boxGestures.flatCurve = {};
    else
        ctx.document.getStore()->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        NoteEdits::addPitchPointAt (*ctx.document.getStore(), noteId, t, offset);
        tuningCommands.snapPitchPointAtT (noteId, t);
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
    return true;
}

} // namespace velmora::ui
