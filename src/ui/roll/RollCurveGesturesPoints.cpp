/*
 * Decides what a press on the pitch curve picks up, trying in turn the pencil's segment, the point
 * under the pointer and, with the point tool, a selected point of the pressed note. The ways that
 * pick something up all end in one arming step, which starts the point drag. The first two turn
 * automatic points into fixed values beforehand and pass on whether that took an undo step, so
 * that it can be reverted if no drag starts. False lets the press go on elsewhere.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollPointHold.h"

#include "model/notes/CurveEval.h"
#include "model/notes/NoteEdits.h"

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
    if (roll.getDocument().getStore() == nullptr || ! std::isfinite (x) || ! std::isfinite (y)
        || e.mods.isRightButtonDown())
        return false;

    if (roll.getGesture().getCurveLayer() != RollGesture::CurveLayer::pitch)
        return false;

    if (pressPencilSegment (e, x, y))
        return true;

    if (pickUpPitchPoint (e, x, y))
        return true;

    return pressNoteOfSelectedPoints (e, x, y);
}

bool RollCurveGestures::pressPencilSegment (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (roll.getToolState().currentTool != RollTool::pencil || mods.isAltDown() || ! mods.isLeftButtonDown())
        return false;

    const auto segment = segmentUnder (x, y);

    // A point under the pointer wins over the segment it belongs to and is left to
    // pickUpPitchPoint.
    if (segment.first < 0 || roll.pitchPointHit (x, y).first >= 0)
        return false;

    // A selected segment grabs every selected point as a group
    if (roll.getSelection().containsSegment (segment.first, segment.second) && ! mods.isShiftDown())
    {
        roll.getSelection().setPrimaryId (segment.first);
        // Must come before the arming, so that the drag starts from fixed values in notes already
        // synced.
        const bool frozen = freezeAutoPitchPoints (roll.getSelection().getPoints());
        return armPickedPointDrag (segment.first, segment.second, e, true, frozen);
    }

    // Another segment is remembered for the release and becomes the selection; the press goes on to the note
    roll.getGesture().altPress().segmentClick = { segment.first, segment.second, x, y };

    // With Shift the selection stays as it is for now; dragPendingSegmentPress adds the segment if
    // the pointer moves on.
    if (! mods.isShiftDown())
    {
        roll.getSelection().setPrimaryId (segment.first);
        roll.getBoxGestures().pointsFromBox = false;
        roll.getSelection().setSegments ({ segment });
        // Segment 2 of a note selects its points 2 and 3.
        roll.getSelection().setPoints ({ segment, { segment.first, segment.second + 1 } });
    }

    return false;
}

bool RollCurveGestures::pickUpPitchPoint (const juce::MouseEvent& e, float x, float y)
{
    if (e.mods.isShiftDown() || roll.getSelection().noteCount() >= 2 || roll.getBoxGestures().selectionJustBoxed)
        return false;

    const auto hit = roll.pitchPointHit (x, y);

    if (hit.first < 0)
        return false;

    roll.getSelection().setPrimaryId (hit.first);

    // Pressing an unselected point drops the old curve selection, except with the point tool,
    // which adds to it. A point already selected keeps the others selected.
    if (roll.getToolState().currentTool != RollTool::point
        && ! roll.getSelection().containsPoint (hit.first, hit.second))
        roll.getSelection().clearCurveParts();

    roll.getSelection().selectPoint (hit.first, hit.second);
    roll.getBoxGestures().pointsFromBox = false;

    // An automatic point becomes the user's own at the value the curve shows there
    const bool frozen = freezeAutoPitchPoints ({ hit });
    return armPickedPointDrag (hit.first, hit.second, e, false, frozen);
}

bool RollCurveGestures::pressNoteOfSelectedPoints (const juce::MouseEvent& e, float x, float y)
{
    if (roll.getToolState().currentTool != RollTool::point || ! roll.getSelection().hasPoints())
        return false;

    const int id = roll.noteIndexAt (x, y);
    const auto& points = roll.getSelection().getPoints();
    // The set is ordered by note id, then index, so this finds the note's lowest selected point.
    // With (3, 5), (7, 1) and (7, 4) selected, pressing note 7 gives (7, 1). A miss lands on
    // another note or the end, which the next test rejects.
    const auto first = points.lower_bound ({ id, std::numeric_limits<int>::min() });

    if (id < 0 || first == points.end() || first->first != id)
        return false;

    // The point is dragged with the value it has, automatic or not
    roll.getSelection().setPrimaryId (id);
    return armPickedPointDrag (id, first->second, e, false, false);
}

//==============================================================================
bool RollCurveGestures::freezeAutoPitchPoints (const RollSelection::PointSet& points)
{
    // One edited copy of the curve per note, so several points of a note go into a single write.
    std::map<int, CurvePointList> frozen;

    for (const auto& [id, index] : points)
    {
        const auto* note = roll.getDocument().findWorkingNote (id);

        if (note == nullptr || index < 0 || index >= (int) note->pitchPoints.size()
            || ! note->pitchPoints[(size_t) index].isAuto)
            continue;

        if (frozen.count (id) == 0)
            frozen[id] = note->pitchPoints;

        auto& p = frozen[id][(size_t) index];
        // Read from the note's untouched curve, not from the copy, so points frozen earlier in
        // this loop can't shift the result.
        p.value = evalPitchCurve (note->pitchPoints, p.t);
        p.isAuto = false;
    }

    // False tells the caller that no undo step was taken and nothing was written.
    if (frozen.empty())
        return false;

    // One step covers all the notes, and it has to be pushed before the first write.
    roll.getDocument().getStore()->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*roll.getDocument().getStore());

        for (auto& [id, curve] : frozen)
            NoteEdits::setPitchPoints (*roll.getDocument().getStore(), id, std::move (curve));
    }

    roll.syncNotesFromStore();
    return true;
}

bool RollCurveGestures::armPickedPointDrag (int noteId, int index, const juce::MouseEvent& e, bool groupArmed,
                                            bool undoTaken)
{
    roll.getNoteDrags().armPointDrag (index, (int) e.position.x, (int) e.position.y, groupArmed);
    auto& move = roll.getGesture().pointMove();

    // Whether the drag really started shows only in this flag, which is why it is read after
    // arming.
    if (! move.active)
    {
        // The press's own undo step is given back when nothing could be picked up
        if (undoTaken)
        {
            roll.getDocument().getStore()->revertToLastUndoState();
            roll.syncNotesFromStore();
        }

        return false;
    }

    // Tells the drag whether the press has already taken an undo step.
    move.undoPushed = undoTaken;
    move.restoreMode = false;
    move.timeOnly = false;
    roll.setDragMode (RollGesture::DragMode::pitchPoints);
    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);

    if (const auto* note = roll.getDocument().findWorkingNote (noteId))
        auditionPickedPoint (*note, index);

    roll.getPointHold().armPointTap (2, noteId, index, 0, e.position.x, e.position.y, e);
    roll.repaint();
    return true;
}

void RollCurveGestures::auditionPickedPoint (const NoteData& note, int index)
{
    if (roll.getRollHost() == nullptr || index < 0 || index >= (int) note.pitchPoints.size())
        return;

    roll.previews.stopAuditionNote();
    roll.previews.auditionNote = note.pitch;

    const double value = note.pitchPoints[(size_t) index].value;
    // The 14-bit pitch wheel rests at 8192. At 4096 units per semitone a value of 1 gives 12288,
    // sent as low 0 and high 96; a value of 2 would give 16384 and is held at 16383.
    const int wheel = std::clamp ((int) std::lround (roll.getBendUnitsPerSemitone() * value) + 8192, 0, 16383);
    // Pitch bend on channel 16, low seven bits first. It goes out before the note-on, so the note
    // starts at the bent pitch.
    roll.previews.sendPreviewMidi ((std::uint8_t) 0xef, (std::uint8_t) (wheel & 0x7f),
                                   (std::uint8_t) ((wheel >> 7) & 0x7f));
    roll.sendLiveExpressionState (16);

    // The note's own expression at the point is sent once the roll has a per-note expression output
    roll.previews.auditionNoteOn (note.pitch, 2, note.velocity);
}

} // namespace velmora::ui
