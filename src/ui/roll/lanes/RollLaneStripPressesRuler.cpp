/*
 * Converts pointer positions on the ruler strip to beats or t, feeds them to the ruler state and,
 * on release, turns a kept range into a point selection. The press chooses between CC and note by
 * the panel's tab, while the drag follows what the press armed. The selection goes into the menu
 * state together with the id of its lane or note, because the indices mean nothing without their
 * owner.
 */
#include "ui/roll/lanes/RollLaneStripPresses.h"

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/RollLaneRuler.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** t across the note under x, 0 for a note of no width; unless bypassed, snapped on the beat axis. */
double noteRulerT (const RollContext& ctx, const NoteData& note, float x, bool bypassSnap)
{
    const auto& view = ctx.viewport;
    const float width = noteScreenWidth (view, note);
    double t = width > 0.0f ? std::clamp ((double) ((x - noteScreenX (view, note)) / width), 0.0, 1.0) : 0.0;

    // Snapping happens in beats, so t goes to a beat and back: in a note at 4 of length 2, t 0.3
    // is beat 4.6, which a half-beat grid moves to 4.5, so t becomes 0.25. The clamp is needed
    // because a grid line may lie before or after the note. The length test prevents a division by
    // zero.
    if (! bypassSnap && note.length > 0.0)
        t = std::clamp ((ctx.snapBeat (note.start + t * note.length, false) - note.start) / note.length, 0.0, 1.0);

    return t;
}

// Null for a tab without a point curve, in which case endLaneRuler leaves the expression selection
// as it was.
const CurvePointList* laneCurve (const NoteData& note, int tab)
{
    switch (tab)
    {
        case RollExpressionPanel::pressureTab:
            return &note.pressurePoints.list();
        case RollExpressionPanel::slideTab:
            return &note.slidePoints.list();
        case RollExpressionPanel::panTab:
            return &note.panPoints.list();
        default:
            return nullptr;
    }
}
} // namespace

//==============================================================================
bool RollLaneStripPresses::pressLaneRuler (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (! exprPanel.isOpen() || ! canvas.getLaneRulerBounds().contains (p))
        return false;

    const int tab = exprPanel.getTab();
    const bool alt = e.mods.isAltDown(), right = e.mods.isRightButtonDown();

    if (tab == RollExpressionPanel::ccTab)
    {
        // Positions left of beat 0 are held at 0 before snapping.
        laneRuler.pressCc (ctx.snapBeat (std::max (0.0, ctx.viewport.xToBeat (p.x)), alt), right);
    }
    else if (tab == RollExpressionPanel::velocityTab)
    {
        return false;
    }
    else if (const auto* note = ctx.document.findWorkingNote (ctx.selection.getPrimaryId()))
    {
        // The note's id is stored with the press, so the drag and release stay with this note even
        // if the primary selection changes meanwhile.
        laneRuler.pressNote (noteRulerT (ctx, *note, p.x, alt), note->id, right);
    }
    else
    {
        return false;
    }

    ctx.services.repaintCanvas();
    return true;
}

bool RollLaneStripPresses::dragLaneRuler (const juce::MouseEvent& e)
{
    const float x = e.position.x;
    const bool alt = e.mods.isAltDown();
    bool moved = false;

    // The note is looked up again by id on each move instead of keeping a pointer between events.
    // If it is gone, nothing moves and the caller may try its next drag.
    if (laneRuler.isDraggingCc())
        moved = laneRuler.dragCc (ctx.snapBeat (std::max (0.0, ctx.viewport.xToBeat (x)), alt));
    else if (const int noteId = laneRuler.getDraggedNote(); noteId >= 0)
        if (const auto* note = ctx.document.findWorkingNote (noteId))
            moved = laneRuler.dragNote (noteRulerT (ctx, *note, x, alt));

    if (moved)
        ctx.services.repaintCanvas();

    return moved;
}

void RollLaneStripPresses::endLaneRuler()
{
    bool ccKept = false, noteKept = false;
    // Runs before any lookup, so the drags end even when the lane or note can no longer be found.
    laneRuler.release (ccKept, noteKept);

    if (ccKept)
    {
        // A CC range carries no lane id; it applies to the lane selected at the time of release.
        const int laneId = exprPanel.getSelectedLaneId();

        for (const auto& lane : ctx.document.ccLanes)
            if (lane.id == laneId)
            {
                ctx.menus.lanePointSelection = RollLaneRuler::pointsInside (lane.points, laneRuler.ccRange);
                ctx.menus.lanePointOwner = laneId;
            }
    }

    if (noteKept)
        if (const auto* note = ctx.document.findWorkingNote (laneRuler.noteRange.noteId))
            if (const auto* curve = laneCurve (*note, exprPanel.getTab()))
            {
                ctx.menus.exprPointSelection = RollLaneRuler::pointsInside (*curve, laneRuler.noteRange);
                ctx.menus.exprPointOwner = note->id;
            }

    if (ccKept || noteKept)
        ctx.services.repaintCanvas();
}

} // namespace velmora::ui
