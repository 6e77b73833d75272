#include "ui/roll/PianoRollEditor.h"

#include "model/notes/CurveEval.h"
#include "model/notes/NoteEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

//==============================================================================
bool RollCurveGestures::pressPitchCurvePoints (const juce::MouseEvent& e, float x, float y)
{
    if (roll.noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y) || e.mods.isRightButtonDown())
        return false;

    if (roll.gesture.getCurveLayer() != RollGesture::CurveLayer::pitch)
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

    if (roll.currentTool != RollTool::pencil || mods.isAltDown() || ! mods.isLeftButtonDown())
        return false;

    const auto segment = segmentUnder (x, y);

    if (segment.first < 0 || roll.pitchPointHit (x, y).first >= 0)
        return false;

    // A selected segment grabs every selected point as a group
    if (roll.selection.containsSegment (segment.first, segment.second) && ! mods.isShiftDown())
    {
        roll.selection.setPrimaryId (segment.first);
        const bool frozen = freezeAutoPitchPoints (roll.selection.getPoints());
        return armPickedPointDrag (segment.first, segment.second, e, true, frozen);
    }

    // Another segment is remembered for the release and becomes the selection; the press goes on to the note
    roll.gesture.altPress().segmentClick = { segment.first, segment.second, x, y };

    if (! mods.isShiftDown())
    {
        roll.selection.setPrimaryId (segment.first);
        roll.boxGestures.pointsFromBox = false;
        roll.selection.setSegments ({ segment });
        roll.selection.setPoints ({ segment, { segment.first, segment.second + 1 } });
    }

    return false;
}

bool RollCurveGestures::pickUpPitchPoint (const juce::MouseEvent& e, float x, float y)
{
    if (e.mods.isShiftDown() || roll.selection.noteCount() >= 2 || roll.boxGestures.selectionJustBoxed)
        return false;

    const auto hit = roll.pitchPointHit (x, y);

    if (hit.first < 0)
        return false;

    roll.selection.setPrimaryId (hit.first);

    if (roll.currentTool != RollTool::point && ! roll.selection.containsPoint (hit.first, hit.second))
        roll.selection.clearCurveParts();

    roll.selection.selectPoint (hit.first, hit.second);
    roll.boxGestures.pointsFromBox = false;

    // An automatic point becomes the user's own at the value the curve shows there
    const bool frozen = freezeAutoPitchPoints ({ hit });
    return armPickedPointDrag (hit.first, hit.second, e, false, frozen);
}

bool RollCurveGestures::pressNoteOfSelectedPoints (const juce::MouseEvent& e, float x, float y)
{
    if (roll.currentTool != RollTool::point || ! roll.selection.hasPoints())
        return false;

    const int id = roll.noteIndexAt (x, y);
    const auto& points = roll.selection.getPoints();
    const auto first = points.lower_bound ({ id, std::numeric_limits<int>::min() });

    if (id < 0 || first == points.end() || first->first != id)
        return false;

    // The point is dragged with the value it has, automatic or not
    roll.selection.setPrimaryId (id);
    return armPickedPointDrag (id, first->second, e, false, false);
}

//==============================================================================
bool RollCurveGestures::freezeAutoPitchPoints (const RollSelection::PointSet& points)
{
    std::map<int, CurvePointList> frozen;

    for (const auto& [id, index] : points)
    {
        const auto* note = roll.findWorkingNote (id);

        if (note == nullptr || index < 0 || index >= (int) note->pitchPoints.size()
            || ! note->pitchPoints[(size_t) index].isAuto)
            continue;

        if (frozen.count (id) == 0)
            frozen[id] = note->pitchPoints;

        auto& p = frozen[id][(size_t) index];
        p.value = evalPitchCurve (note->pitchPoints, p.t);
        p.isAuto = false;
    }

    if (frozen.empty())
        return false;

    roll.noteStore->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*roll.noteStore);

        for (auto& [id, curve] : frozen)
            NoteEdits::setPitchPoints (*roll.noteStore, id, std::move (curve));
    }

    roll.syncNotesFromStore();
    return true;
}

bool RollCurveGestures::armPickedPointDrag (int noteId, int index, const juce::MouseEvent& e, bool groupArmed,
                                            bool undoTaken)
{
    roll.noteDrags.armPointDrag (index, (int) e.position.x, (int) e.position.y, groupArmed);
    auto& move = roll.gesture.pointMove();

    if (! move.active)
    {
        // The press's own undo step is given back when nothing could be picked up
        if (undoTaken)
        {
            roll.noteStore->revertToLastUndoState();
            roll.syncNotesFromStore();
        }

        return false;
    }

    move.undoPushed = undoTaken;
    move.restoreMode = false;
    move.timeOnly = false;
    roll.setDragMode (RollGesture::DragMode::pitchPoints);
    roll.setMouseCursor (juce::MouseCursor::CrosshairCursor);

    if (const auto* note = roll.findWorkingNote (noteId))
        auditionPickedPoint (*note, index);

    roll.pointHold.armPointTap (2, noteId, index, 0, e.position.x, e.position.y, e);
    roll.repaint();
    return true;
}

void RollCurveGestures::auditionPickedPoint (const NoteData& note, int index)
{
    if (roll.rollHost == nullptr || index < 0 || index >= (int) note.pitchPoints.size())
        return;

    roll.previews.stopAuditionNote();
    roll.previews.auditionNote = note.pitch;

    const double value = note.pitchPoints[(size_t) index].value;
    const int wheel = std::clamp ((int) std::lround (roll.getBendUnitsPerSemitone() * value) + 8192, 0, 16383);
    roll.previews.sendPreviewMidi ((std::uint8_t) 0xef, (std::uint8_t) (wheel & 0x7f),
                                   (std::uint8_t) ((wheel >> 7) & 0x7f));
    roll.sendLiveExpressionState (16);

    // The note's own expression at the point is sent once the roll has a per-note expression output
    roll.previews.auditionNoteOn (note.pitch, 2, note.velocity);
}
