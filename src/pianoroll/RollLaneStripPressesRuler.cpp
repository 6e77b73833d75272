/*
 * Handles the ruler of the expression panel, where a drag marks a range and its release selects
 * the curve points inside. CC lanes measure the range in beats, the note tabs as a 0 to 1 position
 * along the primary note, so press and drag both convert x before passing it to laneRuler.
 * laneRuler holds the drag between events, and endLaneRuler turns a kept range into a point
 * selection in menuState.
 */
#include "PianoRollEditor.h"

#include <algorithm>

namespace
{
/** t across the note under x, 0 for a note of no width; unless bypassed, snapped on the beat axis. */
double noteRulerT (const PianoRollEditor& roll, const NoteData& note, float x, bool bypassSnap)
{
    const auto& view = roll.getViewport();
    const float width = PianoRollEditor::noteScreenWidth (view, note);
    double t =
        width > 0.0f ? std::clamp ((double) ((x - PianoRollEditor::noteScreenX (view, note)) / width), 0.0, 1.0) : 0.0;

    // Snapping happens in beats and is converted back: in a note from beat 4 with length 2, t 0.3
    // is beat 4.6; if that snaps to 4.5, t becomes 0.25. The clamp catches a grid line outside the
    // note.
    if (! bypassSnap && note.length > 0.0)
        t = std::clamp ((roll.snapBeat (note.start + t * note.length, false) - note.start) / note.length, 0.0, 1.0);

    return t;
}

const CurvePointList* laneCurve (const NoteData& note, int tab)
{
    switch (tab)
    {
        case RollExpressionPanel::pressureTab:
            return &note.pressurePoints;
        case RollExpressionPanel::slideTab:
            return &note.slidePoints;
        case RollExpressionPanel::panTab:
            return &note.panPoints;
        // Tabs without one of these curves give null, and endLaneRuler then leaves the point
        // selection as it was.
        default:
            return nullptr;
    }
}
} // namespace

//==============================================================================
bool PianoRollEditor::pressLaneRuler (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (! exprPanel.isOpen() || ! getLaneRulerBounds().contains (p))
        return false;

    const int tab = exprPanel.getTab();
    const bool alt = e.mods.isAltDown(), right = e.mods.isRightButtonDown();

    if (tab == RollExpressionPanel::ccTab)
    {
        laneRuler.pressCc (snapBeat (std::max (0.0, viewport.xToBeat (p.x)), alt), right);
    }
    else if (tab == RollExpressionPanel::velocityTab)
    {
        return false;
    }
    else if (const auto* note = findWorkingNote (selection.getPrimaryId()))
    {
        laneRuler.pressNote (noteRulerT (*this, *note, p.x, alt), note->id, right);
    }
    else
    {
        return false;
    }

    repaint();
    return true;
}

bool PianoRollEditor::dragLaneRuler (const juce::MouseEvent& e)
{
    const float x = e.position.x;
    const bool alt = e.mods.isAltDown();
    bool moved = false;

    // If the dragged note can no longer be found, moved stays false and the event is left to the
    // next handler.
    if (laneRuler.isDraggingCc())
        moved = laneRuler.dragCc (snapBeat (std::max (0.0, viewport.xToBeat (x)), alt));
    else if (const int noteId = laneRuler.getDraggedNote(); noteId >= 0)
        if (const auto* note = findWorkingNote (noteId))
            moved = laneRuler.dragNote (noteRulerT (*this, *note, x, alt));

    if (moved)
        repaint();

    return moved;
}

void PianoRollEditor::endLaneRuler()
{
    bool ccKept = false, noteKept = false;
    laneRuler.release (ccKept, noteKept);

    if (ccKept)
    {
        const int laneId = exprPanel.getSelectedLaneId();

        // A lane id that matches nothing leaves the earlier selection untouched.
        for (const auto& lane : ccLanes)
            if (lane.id == laneId)
            {
                menuState.lanePointSelection = RollLaneRuler::pointsInside (lane.points, laneRuler.ccRange);
                menuState.lanePointOwner = laneId;
            }
    }

    if (noteKept)
        if (const auto* note = findWorkingNote (laneRuler.noteRange.noteId))
            if (const auto* curve = laneCurve (*note, exprPanel.getTab()))
            {
                // The owner id is stored with the points, since point positions mean nothing
                // without the curve they belong to.
                menuState.exprPointSelection = RollLaneRuler::pointsInside (*curve, laneRuler.noteRange);
                menuState.exprPointOwner = note->id;
            }

    if (ccKept || noteKept)
        repaint();
}
