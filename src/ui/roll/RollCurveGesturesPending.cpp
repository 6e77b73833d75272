/*
 * Turns a press that is still waiting into a real drag once the pointer has travelled far enough.
 * The waiting press is a small record, an armed handle pull or a clicked segment, and a drag event
 * holds it, uses it up or passes it by. True means the event ends here. False hands it on, also on
 * the very event that has just armed the handle or bend drag.
 */
#include "model/notes/NoteEdits.h"
#include "ui/roll/PianoRollEditor.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float handlePullStartPx = 8.0f;
constexpr float segmentPressStartPx = 4.0f;
// Compared with the difference of two points' t, not with pixels.
constexpr double narrowestBentSegment = 0.001;
} // namespace

//==============================================================================
bool RollCurveGestures::dragArmedHandlePull (const juce::MouseEvent& e)
{
    auto& pull = roll.getBoxGestures().handlePull;

    if (! pull.armed)
        return false;

    // A position that isn't finite counts as not far enough, so the pull stays armed. A move of 6
    // by 5 px (about 7.8) still waits, 6 by 6 (about 8.5) starts.
    if (! std::isfinite (e.position.x) || ! std::isfinite (e.position.y)
        || e.position.getDistanceFrom (e.mouseDownPosition) < handlePullStartPx)
        return true;

    // Copied first, because pull refers to the record cleared next. It is cleared even if the
    // point turns out to be gone, so the pull starts at most once.
    const int noteId = pull.noteId, index = pull.index;
    pull = {};

    if (const auto* note = roll.getDocument().findWorkingNote (noteId);
        note != nullptr && index >= 0 && index < (int) note->pitchPoints.size())
    {
        // The press that placed the point took the gesture's one undo step
        roll.getGesture().curveEditUndo() = {};
        auto& handle = roll.getGesture().handleDrag();
        handle = {};
        handle.active = true;
        handle.noteId = noteId;
        handle.index = index;
        handle.side = RollGesture::HandleSide::out;
        handle.pointMode = true;
        handle.pullPending = true;
        handle.pressPos = e.mouseDownPosition;
        roll.setDragMode (RollGesture::DragMode::handleOrSegment);
    }

    return false;
}

bool RollCurveGestures::dragPendingSegmentPress (const juce::MouseEvent& e)
{
    auto& pending = roll.getGesture().altPress().segmentClick;

    if (pending.noteId < 0 || pending.segmentIndex < 0 || roll.getDocument().getStore() == nullptr)
        return false;

    // A gesture already running, or a pending resize, has priority. The segment press stays
    // recorded meanwhile.
    if (roll.getGesture().noteMove().active || roll.getGesture().pointMove().active
        || roll.getGesture().segmentMove().active || roll.getGesture().resize().active
        || roll.getGesture().resize().pendingNoteId >= 0 || roll.getGesture().handleDrag().active
        || roll.getGesture().segmentBend().active || roll.getGesture().box().active
        || roll.getGesture().blockMove().active)
        return false;

    const juce::Point<float> press { pending.x, pending.y };

    if (! std::isfinite (e.position.x) || ! std::isfinite (e.position.y)
        || e.position.getDistanceFrom (press) <= segmentPressStartPx)
        return true;

    const int id = pending.noteId, index = pending.segmentIndex;
    pending = {};
    const auto* note = roll.getDocument().findWorkingNote (id);

    // Segment i lies between points i and i + 1, so with four points the last usable index is 2.
    if (note == nullptr || index + 1 >= (int) note->pitchPoints.size())
        return true;

    const bool shift = e.mods.isShiftDown();

    // Shift with several points selected adds the segment to the selection
    if (shift && roll.getSelection().pointCount() > 1)
    {
        roll.getSelection().selectPoint (id, index);
        roll.getSelection().selectPoint (id, index + 1);
        roll.getSelection().selectSegment (id, index);
        roll.getSelection().selectNote (id);
        roll.syncNotesFromStore();
        roll.repaint();
        return true;
    }

    const double width = note->pitchPoints[(size_t) index + 1].t - note->pitchPoints[(size_t) index].t;
    // Taken before the first write, so the broken flags set below belong to the same undo step.
    takeCurveUndo ({ id });
    auto& bend = roll.getGesture().segmentBend();
    bend.active = true;
    bend.noteId = id;
    bend.index = index;
    bend.anchor = press;
    roll.setDragMode (RollGesture::DragMode::handleOrSegment);

    // With Shift and at most one point selected, the segment joins the selection instead of
    // replacing it.
    if (! shift)
        roll.getSelection().clearCurveParts();

    roll.getSelection().selectSegment (id, index);
    roll.getSelection().selectPoint (id, index);
    roll.getSelection().selectPoint (id, index + 1);

    // The bend's own write makes both end points broken; a segment too narrow to bend gets them here
    if (width < narrowestBentSegment)
    {
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());
        NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), id, index, true);
        NoteEdits::setPitchPointBroken (*roll.getDocument().getStore(), id, index + 1, true);
    }

    roll.syncNotesFromStore();
    return false;
}

} // namespace velmora::ui
