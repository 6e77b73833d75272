/*
 * Turns two kinds of waiting press into real drags once the pointer has travelled far enough: an
 * armed pull out of a pitch point and a press on a curve segment. Each method keeps its waiting
 * record until the threshold is passed, then clears it and looks the note up again, because the
 * stored index may no longer fit. On success it fills a record in the shared gesture state and
 * sets the drag mode. True is returned while a press still waits; false comes back both when
 * nothing waits and right after a drag has started.
 */
#include "ui/roll/drags/RollCurveGestures.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/pointer/RollGesture.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The limits differ at the edge: a pull starts at exactly 8 px, a segment press only beyond 4 px.
constexpr float handlePullStartPx = 8.0f;
constexpr float segmentPressStartPx = 4.0f;
constexpr double narrowestBentSegment = 0.001;
} // namespace

//==============================================================================
bool RollCurveGestures::dragArmedHandlePull (const juce::MouseEvent& e)
{
    auto& pull = boxGestures.handlePull;

    if (! pull.armed)
        return false;

    // A non-finite position counts as no movement, so the pull stays armed for the next event.
    if (! std::isfinite (e.position.x) || ! std::isfinite (e.position.y)
        || e.position.getDistanceFrom (e.mouseDownPosition) < handlePullStartPx)
        return true;

    // pull is a reference to the shared record, so its values are copied out before the reset
    // wipes them.
    const int noteId = pull.noteId, index = pull.index;
    pull = {};

    if (const auto* note = ctx.document.findWorkingNote (noteId);
        note != nullptr && index >= 0 && index < (int) note->pitchPoints.size())
    {
        // The press that placed the point took the gesture's one undo step
        gesture.curveDrags().curveEditUndo = {};
        auto& handle = gesture.curveDrags().handleDrag;
        handle = {};
        handle.active = true;
        handle.noteId = noteId;
        handle.index = index;
        handle.side = RollGesture::HandleSide::out;
        handle.pointMode = true;
        handle.pullPending = true;
        // The drag keeps the press position, not the current one, which is already at least 8 px
        // away.
        handle.pressPos = e.mouseDownPosition;
        gesture.setDragMode (RollGesture::DragMode::handleOrSegment);
    }

    return false;
}

bool RollCurveGestures::dragPendingSegmentPress (const juce::MouseEvent& e)
{
    auto& pending = gesture.altPress().segmentClick;

    if (pending.noteId < 0 || pending.segmentIndex < 0 || ctx.document.getStore() == nullptr)
        return false;

    // A drag that is already running, or a resize that is waiting, goes first; the segment press
    // is left pending and not cleared.
    if (gesture.noteDrags().noteMove.active || gesture.noteDrags().pointMove.active
        || gesture.noteDrags().segmentMove.active || gesture.noteDrags().resize.active
        || gesture.noteDrags().resize.pendingNoteId >= 0 || gesture.curveDrags().handleDrag.active
        || gesture.curveDrags().segmentBend.active || gesture.box().active || gesture.noteDrags().blockMove.active)
        return false;

    const juce::Point<float> press { pending.x, pending.y };

    if (! std::isfinite (e.position.x) || ! std::isfinite (e.position.y)
        || e.position.getDistanceFrom (press) <= segmentPressStartPx)
        return true;

    const int id = pending.noteId, index = pending.segmentIndex;
    pending = {};
    const auto* note = ctx.document.findWorkingNote (id);

    // A segment joins point index to index + 1, so both must exist: with 3 points the last usable
    // index is 1.
    if (note == nullptr || index + 1 >= (int) note->pitchPoints.size())
        return true;

    const bool shift = e.mods.isShiftDown();

    // Shift with several points selected adds the segment to the selection
    if (shift && ctx.selection.pointCount() > 1)
    {
        // Only the selection changes here, so no undo step is taken and no bend starts.
        ctx.selection.selectPoint (id, index);
        ctx.selection.selectPoint (id, index + 1);
        ctx.selection.selectSegment (id, index);
        ctx.selection.selectNote (id);
        ctx.document.syncNotesFromStore();
        ctx.services.repaintCanvas();
        return true;
    }

    const double width = note->pitchPoints[(size_t) index + 1].t - note->pitchPoints[(size_t) index].t;
    // The undo step comes before any write, so that the broken flags set below belong to it.
    takeCurveUndo ({ id });
    auto& bend = gesture.curveDrags().segmentBend;
    bend.active = true;
    bend.noteId = id;
    bend.index = index;
    bend.anchor = press;
    gesture.setDragMode (RollGesture::DragMode::handleOrSegment);

    if (! shift)
        ctx.selection.clearCurveParts();

    ctx.selection.selectSegment (id, index);
    ctx.selection.selectPoint (id, index);
    ctx.selection.selectPoint (id, index + 1);

    // The bend's own write makes both end points broken; a segment too narrow to bend gets them here
    if (width < narrowestBentSegment)
    {
        // The batch joins the two flag changes into one change of the store.
        const NoteSequence::ScopedBatch batch (*ctx.document.getStore());
        NoteEdits::setPitchPointBroken (*ctx.document.getStore(), id, index, true);
        NoteEdits::setPitchPointBroken (*ctx.document.getStore(), id, index + 1, true);
    }

    ctx.document.syncNotesFromStore();
    return false;
}

} // namespace velmora::ui
