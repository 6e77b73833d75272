/*
 * Decides which pitch point a press picks up and arms the drag for it. Three attempts run in a
 * fixed order, and the first to return true ends the search: a pencil press on a segment, a press
 * on a point, and a point tool press on a note with selected points. The first two turn automatic
 * points into fixed ones beforehand, which may push an undo step. All three end in
 * armPickedPointDrag, which reads the shared pointMove record to learn whether the drag began and
 * otherwise takes that step back.
 */
#include "ui/roll/drags/RollCurveGestures.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollHitTest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
bool RollCurveGestures::pressPitchCurvePoints (const juce::MouseEvent& e, float x, float y)
{
    if (ctx.document.getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y) || e.mods.isRightButtonDown())
        return false;

    if (gesture.getCurveLayer() != RollGesture::CurveLayer::pitch)
        return false;

    // This attempt can return false after it has changed the selection and remembered the segment,
    // so the later ones already work with the new selection.
    if (pressPencilSegment (e, x, y))
        return true;

    if (pickUpPitchPoint (e, x, y))
        return true;

    return pressNoteOfSelectedPoints (e, x, y);
}

bool RollCurveGestures::pressPencilSegment (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (ctx.tools.currentTool != RollTool::pencil || mods.isAltDown() || ! mods.isLeftButtonDown())
        return false;

    const auto segment = segmentUnder (x, y);

    // Where a point and its segment are both under the pointer the point wins, and is left to
    // pickUpPitchPoint.
    if (segment.first < 0 || parts.hitTest.pitchPointHit (x, y).first >= 0)
        return false;

    // A selected segment grabs every selected point as a group
    if (ctx.selection.containsSegment (segment.first, segment.second) && ! mods.isShiftDown())
    {
        ctx.selection.setPrimaryId (segment.first);
        const bool frozen = freezeAutoPitchPoints (ctx.selection.getPoints());
        return armPickedPointDrag (segment.first, segment.second, e, true, frozen);
    }

    // Another segment is remembered for the release and becomes the selection; the press goes on to the note
    gesture.altPress().segmentClick = { segment.first, segment.second, x, y };

    if (! mods.isShiftDown())
    {
        ctx.selection.setPrimaryId (segment.first);
        boxGestures.pointsFromBox = false;
        ctx.selection.setSegments ({ segment });
        // Segment { 7, 2 } selects its two ends, points { 7, 2 } and { 7, 3 }.
        ctx.selection.setPoints ({ segment, { segment.first, segment.second + 1 } });
    }

    return false;
}

bool RollCurveGestures::pickUpPitchPoint (const juce::MouseEvent& e, float x, float y)
{
    // With Shift, with two or more notes selected or just after a box selection, a point under the
    // pointer is not picked up alone.
    if (e.mods.isShiftDown() || ctx.selection.noteCount() >= 2 || boxGestures.selectionJustBoxed)
        return false;

    const auto hit = parts.hitTest.pitchPointHit (x, y);

    if (hit.first < 0)
        return false;

    ctx.selection.setPrimaryId (hit.first);

    // The point tool keeps the other selected points, and so does a press on a point that is
    // already selected; otherwise the picked point replaces them.
    if (ctx.tools.currentTool != RollTool::point && ! ctx.selection.containsPoint (hit.first, hit.second))
        ctx.selection.clearCurveParts();

    ctx.selection.selectPoint (hit.first, hit.second);
    boxGestures.pointsFromBox = false;

    // An automatic point becomes the user's own at the value the curve shows there
    const bool frozen = freezeAutoPitchPoints ({ hit });
    return armPickedPointDrag (hit.first, hit.second, e, false, frozen);
}

bool RollCurveGestures::pressNoteOfSelectedPoints (const juce::MouseEvent& e, float x, float y)
{
    if (ctx.tools.currentTool != RollTool::point || ! ctx.selection.hasPoints())
        return false;

    const int id = ctx.services.noteIdAt (x, y, false, false);
    const auto& points = ctx.selection.getPoints();
    // The set is ordered by note and then by index, so the smallest possible index finds the
    // note's first selected point: in { 4, 1 }, { 7, 2 }, { 7, 5 } note 7 gives index 2.
    const auto first = points.lower_bound ({ id, std::numeric_limits<int>::min() });

    if (id < 0 || first == points.end() || first->first != id)
        return false;

    // The point is dragged with the value it has, automatic or not
    ctx.selection.setPrimaryId (id);
    return armPickedPointDrag (id, first->second, e, false, false);
}

//==============================================================================
bool RollCurveGestures::freezeAutoPitchPoints (const RollSelection::PointSet& points)
{
    // One edited curve per note, so that several points of a note end up in a single write.
    std::map<int, CurvePointList> frozen;

    for (const auto& [id, index] : points)
    {
        const auto* note = ctx.document.findWorkingNote (id);

        if (note == nullptr || index < 0 || index >= (int) note->pitchPoints.size()
            || ! note->pitchPoints[(size_t) index].isAuto())
            continue;

        // The curve is copied only once; a second copy would undo the points already frozen in
        // this loop.
        if (frozen.count (id) == 0)
            frozen[id] = note->pitchPoints;

        auto& p = frozen[id][(size_t) index];
        // The value is read from the untouched curve, not from the edited copy, so the result does
        // not depend on the order of the points.
        p.value = evalPitchCurve (note->pitchPoints, p.t);
        p.setAuto (false);
    }

    // Without an automatic point nothing is written or pushed, and false tells the caller that
    // there is no undo step to give back.
    if (frozen.empty())
        return false;

    // One undo step, pushed before the first write, covers all the notes.
    ctx.document.getStore()->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());

        for (auto& [id, curve] : frozen)
            NoteEdits::setPitchPoints (*ctx.document.getStore(), id, std::move (curve));
    }

    ctx.document.syncNotesFromStore();
    return true;
}

bool RollCurveGestures::armPickedPointDrag (int noteId, int index, const juce::MouseEvent& e, bool groupArmed,
                                            bool undoTaken)
{
    // No note id is passed here, so callers must make the note primary first. The outcome is read
    // from pointMove.active.
    canvas.curveArmPointDrag (index, (int) e.position.x, (int) e.position.y, groupArmed);
    auto& move = gesture.noteDrags().pointMove;

    if (! move.active)
    {
        // The press's own undo step is given back when nothing could be picked up
        if (undoTaken)
        {
            ctx.document.getStore()->revertToLastUndoState();
            ctx.document.syncNotesFromStore();
        }

        return false;
    }

    move.undoPushed = undoTaken;
    move.restoreMode = false;
    move.timeOnly = false;
    gesture.setDragMode (RollGesture::DragMode::pitchPoints);
    ctx.services.setCanvasCursor (juce::MouseCursor::CrosshairCursor);

    if (const auto* note = ctx.document.findWorkingNote (noteId))
        auditionPickedPoint (*note, index);

    pointHold.armPointTap (2, noteId, index, 0, e.position.x, e.position.y, e);
    ctx.services.repaintCanvas();
    return true;
}

void RollCurveGestures::auditionPickedPoint (const NoteData& note, int index)
{
    if (ctx.rollHost == nullptr || index < 0 || index >= (int) note.pitchPoints.size())
        return;

    previews.stopAuditionNote();
    previews.auditionNote = note.pitch;

    const double value = note.pitchPoints[(size_t) index].value;
    // The wheel is a 14-bit value centred on 8192. With 4096 units per semitone a value of 1 gives
    // 12288, sent as low part 0 and high part 96; a value of 2 would give 16384 and is held at
    // 16383.
    const int wheel = std::clamp ((int) std::lround (ctx.getBendUnitsPerSemitone() * value) + 8192, 0, 16383);
    // The bend goes out before the note-on, so the note starts at the pitch of the point.
    previews.sendPreviewMidi ((std::uint8_t) 0xef, (std::uint8_t) (wheel & 0x7f), (std::uint8_t) ((wheel >> 7) & 0x7f));
    ctx.services.sendLiveExpressionState (16);

    // The note's own expression at the point is sent once the roll has a per-note expression output
    previews.auditionNoteOn (note.pitch, 2, note.velocity);
}

} // namespace velmora::ui
