/*
 * Turns pointer positions on the expression panel's ruler strip into a cursor or range held by the
 * roll's laneRuler. The CC tab measures in song beats, while the note tabs measure from 0 to 1
 * across the primary selected note. The press decides which of the two is armed, the drag follows
 * that choice instead of the tab, and the release turns a range that was kept into a point
 * selection in the menu state.
 */
#include "ui/roll/PianoRollEditor.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** t across the note under x, 0 for a note of no width; unless bypassed, snapped on the beat axis. */
double noteRulerT (const PianoRollEditor& roll, const NoteData& note, float x, bool bypassSnap)
{
    const auto& view = roll.getViewport();
    const float width = PianoRollEditor::noteScreenWidth (view, note);
    double t =
        width > 0.0f ? std::clamp ((double) ((x - PianoRollEditor::noteScreenX (view, note)) / width), 0.0, 1.0) : 0.0;

    // Snapping works on song beats, so t goes to a beat and back. For a note at beat 4 of length
    // 2, t = 0.3 is beat 4.6; if that snaps to 4.5, t becomes 0.25. The second clamp is needed
    // because the nearest grid line can lie outside the note.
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
        default:
            return nullptr;
    }
}
} // namespace

//==============================================================================
bool RollLaneStripPresses::pressLaneRuler (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (! roll.getExpressionPanel().isOpen() || ! roll.getLaneRulerBounds().contains (p))
        return false;

    const int tab = roll.getExpressionPanel().getTab();
    const bool alt = e.mods.isAltDown(), right = e.mods.isRightButtonDown();

    if (tab == RollExpressionPanel::ccTab)
    {
        roll.laneRuler.pressCc (roll.snapBeat (std::max (0.0, roll.getViewport().xToBeat (p.x)), alt), right);
    }
    else if (tab == RollExpressionPanel::velocityTab)
    {
        // The velocity tab has no ruler to drag, so the press is left unclaimed.
        return false;
    }
    else if (const auto* note = roll.getDocument().findWorkingNote (roll.getSelection().getPrimaryId()))
    {
        roll.laneRuler.pressNote (noteRulerT (roll, *note, p.x, alt), note->id, right);
    }
    else
    {
        return false;
    }

    roll.repaint();
    return true;
}

bool RollLaneStripPresses::dragLaneRuler (const juce::MouseEvent& e)
{
    const float x = e.position.x;
    const bool alt = e.mods.isAltDown();
    bool moved = false;

    // The note is looked up by id on each drag event, so a note that has gone since the press just
    // stops the movement.
    if (roll.laneRuler.isDraggingCc())
        moved = roll.laneRuler.dragCc (roll.snapBeat (std::max (0.0, roll.getViewport().xToBeat (x)), alt));
    else if (const int noteId = roll.laneRuler.getDraggedNote(); noteId >= 0)
        if (const auto* note = roll.getDocument().findWorkingNote (noteId))
            moved = roll.laneRuler.dragNote (noteRulerT (roll, *note, x, alt));

    if (moved)
        roll.repaint();

    return moved;
}

void RollLaneStripPresses::endLaneRuler()
{
    bool ccKept = false, noteKept = false;
    roll.laneRuler.release (ccKept, noteKept);

    if (ccKept)
    {
        const int laneId = roll.getExpressionPanel().getSelectedLaneId();

        for (const auto& lane : roll.getDocument().ccLanes)
            if (lane.id == laneId)
            {
                // The selection is stored as points plus the id of their owner, and both must be
                // set together.
                roll.getMenuState().lanePointSelection =
                    RollLaneRuler::pointsInside (lane.points, roll.laneRuler.ccRange);
                roll.getMenuState().lanePointOwner = laneId;
            }
    }

    if (noteKept)
        if (const auto* note = roll.getDocument().findWorkingNote (roll.laneRuler.noteRange.noteId))
            if (const auto* curve = laneCurve (*note, roll.getExpressionPanel().getTab()))
            {
                // A tab without a point curve gives null above and leaves the old selection alone.
                roll.getMenuState().exprPointSelection = RollLaneRuler::pointsInside (*curve, roll.laneRuler.noteRange);
                roll.getMenuState().exprPointOwner = note->id;
            }

    if (ccKept || noteKept)
        roll.repaint();
}

} // namespace velmora::ui
