/*
 * Turns a press that has been remembered but not yet acted on into a curve drag once the pointer
 * has travelled far enough. One routine pulls a handle out of a pitch point, the other bends a
 * pitch segment. Both return true while the pointer is still too close. Past the threshold they
 * clear the remembered press, then set up the drag state and drag mode and return false.
 */
#include "PianoRollEditor.h"

#include <cmath>

namespace
{
constexpr float handlePullStartPx = 8.0f;
constexpr float segmentPressStartPx = 4.0f;
constexpr double narrowestBentSegment = 0.001;
} // namespace

//==============================================================================
bool PianoRollEditor::dragArmedHandlePull (const juce::MouseEvent& e)
{
    auto& pull = boxGestures.handlePull;

    if (! pull.armed)
        return false;

    // A non-finite position counts as too close, so the pull stays armed. A distance of exactly 8
    // px starts it, since only smaller distances wait.
    if (! std::isfinite (e.position.x) || ! std::isfinite (e.position.y)
        || e.position.getDistanceFrom (e.mouseDownPosition) < handlePullStartPx)
        return true;

    // Copied first because pull refers to the stored state, and the reset on the next line would
    // wipe the id and index.
    const int noteId = pull.noteId, index = pull.index;
    pull = {};

    // The note or point may have gone since the pull was armed; then the pull is simply dropped
    // and no drag begins.
    if (const auto* note = findWorkingNote (noteId);
        note != nullptr && index >= 0 && index < (int) note->pitchPoints.size())
    {
        // The press that placed the point took the gesture's one undo step
        gesture.curveEditUndo() = {};
        auto& handle = gesture.handleDrag();
        handle = {};
        handle.active = true;
        handle.noteId = noteId;
        handle.index = index;
        handle.side = RollGesture::HandleSide::out;
        handle.pointMode = true;
        handle.pullPending = true;
        handle.pressPos = e.mouseDownPosition;
        setDragMode (RollGesture::DragMode::handleOrSegment);
    }

    return false;
}

bool PianoRollEditor::dragPendingSegmentPress (const juce::MouseEvent& e)
{
    auto& pending = gesture.altPress().segmentClick;

    if (pending.noteId < 0 || pending.segmentIndex < 0 || noteStore == nullptr)
        return false;

    // Another gesture already under way takes precedence, and the remembered segment press is left
    // as it was.
    if (gesture.noteMove().active || gesture.pointMove().active || gesture.segmentMove().active
        || gesture.resize().active || gesture.resize().pendingNoteId >= 0 || gesture.handleDrag().active
        || gesture.segmentBend().active || gesture.box().active || gesture.blockMove().active)
        return false;

    const juce::Point<float> press { pending.x, pending.y };

    if (! std::isfinite (e.position.x) || ! std::isfinite (e.position.y)
        || e.position.getDistanceFrom (press) <= segmentPressStartPx)
        return true;

    const int id = pending.noteId, index = pending.segmentIndex;
    pending = {};
    const auto* note = findWorkingNote (id);

    // Segment i joins points i and i + 1, so with 4 points the last valid index is 2.
    if (note == nullptr || index + 1 >= (int) note->pitchPoints.size())
        return true;

    const bool shift = e.mods.isShiftDown();

    // Shift with several points selected adds the segment to the selection
    if (shift && selection.pointCount() > 1)
    {
        selection.selectPoint (id, index);
        selection.selectPoint (id, index + 1);
        selection.selectSegment (id, index);
        selection.selectNote (id);
        syncNotesFromStore();
        repaint();
        return true;
    }

    // Measured before the undo step and the store writes, so the note pointer is not needed after
    // them.
    const double width = note->pitchPoints[(size_t) index + 1].t - note->pitchPoints[(size_t) index].t;
    takeCurveUndo ({ id });
    auto& bend = gesture.segmentBend();
    bend.active = true;
    bend.noteId = id;
    bend.index = index;
    bend.anchor = press;
    setDragMode (RollGesture::DragMode::handleOrSegment);

    if (! shift)
        selection.clearCurveParts();

    selection.selectSegment (id, index);
    selection.selectPoint (id, index);
    selection.selectPoint (id, index + 1);

    // The bend's own write makes both end points broken; a segment too narrow to bend gets them here
    if (width < narrowestBentSegment)
    {
        // The batch ends with this block, before the sync below reads the store.
        const NoteSequence::ScopedBatch batch (*noteStore);
        noteStore->setPitchPointBroken (id, index, true);
        noteStore->setPitchPointBroken (id, index + 1, true);
    }

    syncNotesFromStore();
    return false;
}
