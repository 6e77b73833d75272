/*
 * Handles a press on the pitch curve by trying three targets in turn: a segment under the pencil,
 * a point under the pointer, then the note that owns selected points. A press that picks up a
 * point ends in one shared arming step, which starts the drag, sounds the note and prepares the
 * tap. Where automatic points have to become fixed ones, that happens before arming, and its
 * result tells the arming step whether an undo step was already taken.
 */
#include "PianoRollEditor.h"

#include "model/CurveEval.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

//==============================================================================
bool PianoRollEditor::pressPitchCurvePoints (const juce::MouseEvent& e, float x, float y)
{
    if (noteStore == nullptr || ! std::isfinite (x) || ! std::isfinite (y) || e.mods.isRightButtonDown())
        return false;

    if (gesture.getCurveLayer() != RollGesture::CurveLayer::pitch)
        return false;

    // Goes first, yet gives way when a point lies under the pointer, so points still win over
    // segments. It can also return false after changing the selection and remembering the segment,
    // and the later attempts then run with that new selection.
    if (pressPencilSegment (e, x, y))
        return true;

    if (pickUpPitchPoint (e, x, y))
        return true;

    return pressNoteOfSelectedPoints (e, x, y);
}

bool PianoRollEditor::pressPencilSegment (const juce::MouseEvent& e, float x, float y)
{
    const auto mods = e.mods;

    if (currentTool != RollTool::pencil || mods.isAltDown() || ! mods.isLeftButtonDown())
        return false;

    const auto segment = segmentHit (x, y);

    if (segment.first < 0 || pitchPointHit (x, y).first >= 0)
        return false;

    // A selected segment grabs every selected point as a group
    if (selection.containsSegment (segment.first, segment.second) && ! mods.isShiftDown())
    {
        selection.setPrimaryId (segment.first);
        const bool frozen = freezeAutoPitchPoints (selection.getPoints());
        return armPickedPointDrag (segment.first, segment.second, e, true, frozen);
    }

    // Another segment is remembered for the release and becomes the selection; the press goes on to the note
    gesture.altPress().segmentClick = { segment.first, segment.second, x, y };

    if (! mods.isShiftDown())
    {
        selection.setPrimaryId (segment.first);
        boxGestures.pointsFromBox = false;
        selection.setSegments ({ segment });
        // Both ends of the segment are selected with it: segment 2 brings in points 2 and 3.
        selection.setPoints ({ segment, { segment.first, segment.second + 1 } });
    }

    return false;
}

bool PianoRollEditor::pickUpPitchPoint (const juce::MouseEvent& e, float x, float y)
{
    // With Shift held, several notes selected or a box selection just made, the press is not taken
    // as picking up a single point.
    if (e.mods.isShiftDown() || selection.noteCount() >= 2 || boxGestures.selectionJustBoxed)
        return false;

    const auto hit = pitchPointHit (x, y);

    if (hit.first < 0)
        return false;

    selection.setPrimaryId (hit.first);

    // Pressing a point that is already selected keeps the other selected points; a new point
    // replaces them, except with the point tool, which adds to them.
    if (currentTool != RollTool::point && ! selection.containsPoint (hit.first, hit.second))
        selection.clearCurveParts();

    selection.selectPoint (hit.first, hit.second);
    boxGestures.pointsFromBox = false;

    // An automatic point becomes the user's own at the value the curve shows there
    const bool frozen = freezeAutoPitchPoints ({ hit });
    return armPickedPointDrag (hit.first, hit.second, e, false, frozen);
}

bool PianoRollEditor::pressNoteOfSelectedPoints (const juce::MouseEvent& e, float x, float y)
{
    if (currentTool != RollTool::point || ! selection.hasPoints())
        return false;

    const int id = noteIndexAt (x, y);
    const auto& points = selection.getPoints();
    // Pairs are ordered by note id, then index, so this finds the note's lowest selected point.
    // With (3,1), (5,0), (5,2) selected, id 5 gives (5,0). Id 4 lands there as well, which is why
    // the id is compared below.
    const auto first = points.lower_bound ({ id, std::numeric_limits<int>::min() });

    if (id < 0 || first == points.end() || first->first != id)
        return false;

    // The point is dragged with the value it has, automatic or not
    selection.setPrimaryId (id);
    return armPickedPointDrag (id, first->second, e, false, false);
}

//==============================================================================
bool PianoRollEditor::freezeAutoPitchPoints (const RollSelection::PointSet& points)
{
    // Edited curves are gathered per note, so a note with several automatic points is written once
    // with all of them fixed. Returns true only when an undo step was pushed.
    std::map<int, CurvePointList> frozen;

    for (const auto& [id, index] : points)
    {
        const auto* note = findWorkingNote (id);

        if (note == nullptr || index < 0 || index >= (int) note->pitchPoints.size()
            || ! note->pitchPoints[(size_t) index].isAuto)
            continue;

        // Copied only on the note's first point; a second copy would discard the points already
        // fixed.
        if (frozen.count (id) == 0)
            frozen[id] = note->pitchPoints;

        auto& p = frozen[id][(size_t) index];
        // Evaluated on the untouched curve rather than the copy, so the result does not depend on
        // the order in which points are fixed.
        p.value = evalPitchCurve (note->pitchPoints, p.t);
        p.isAuto = false;
    }

    if (frozen.empty())
        return false;

    // Pushed before the write so that undo brings the automatic points back.
    noteStore->pushUndoState();

    {
        const NoteSequence::ScopedBatch batch (*noteStore);

        for (auto& [id, curve] : frozen)
            noteStore->setPitchPoints (id, std::move (curve));
    }

    syncNotesFromStore();
    return true;
}

bool PianoRollEditor::armPickedPointDrag (int noteId, int index, const juce::MouseEvent& e, bool groupArmed,
                                          bool undoTaken)
{
    armPointDrag (index, (int) e.position.x, (int) e.position.y, groupArmed);
    auto& move = gesture.pointMove();

    // The arming call reports success only through this flag.
    if (! move.active)
    {
        // The press's own undo step is given back when nothing could be picked up
        if (undoTaken)
        {
            noteStore->revertToLastUndoState();
            syncNotesFromStore();
        }

        return false;
    }

    move.undoPushed = undoTaken;
    move.restoreMode = false;
    move.timeOnly = false;
    setDragMode (RollGesture::DragMode::pitchPoints);
    setMouseCursor (juce::MouseCursor::CrosshairCursor);

    // Looked up again by id, because fixing automatic points syncs the notes from the store before
    // this runs.
    if (const auto* note = findWorkingNote (noteId))
        auditionPickedPoint (*note, index);

    armPointTap (2, noteId, index, 0, e.position.x, e.position.y, e);
    repaint();
    return true;
}

void PianoRollEditor::auditionPickedPoint (const NoteData& note, int index)
{
    if (rollHost == nullptr || index < 0 || index >= (int) note.pitchPoints.size())
        return;

    // Must come before auditionNote is overwritten with the new pitch.
    stopAuditionNote();
    auditionNote = note.pitch;

    const double value = note.pitchPoints[(size_t) index].value;
    // The bend is a 14-bit value centred on 8192. At 170 units per semitone, an offset of 2
    // semitones gives 8532, sent as low part 84 and high part 66. Clamping keeps large offsets
    // within the two 7-bit data bytes.
    const int wheel = std::clamp ((int) std::lround (getBendUnitsPerSemitone() * value) + 8192, 0, 16383);
    // Pitch bend on MIDI channel 16, sent before the note-on so the note starts at the point's
    // pitch.
    sendPreviewMidi ((std::uint8_t) 0xef, (std::uint8_t) (wheel & 0x7f), (std::uint8_t) ((wheel >> 7) & 0x7f));
    sendLiveExpressionState (16);

    // The note's own expression at the point is sent once the roll has a per-note expression output
    auditionNoteOn (note.pitch, 2, note.velocity);
}
