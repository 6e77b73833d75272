/*
 * Carries out the choices of the expression-point, lane-point and ghost-note menus, and builds
 * callbacks that edit a curve's handles. The three handlers take the store from the context's
 * document and do nothing without one. Their edits run in a fixed order: check, push an undo
 * state, change the store, refresh the document's copy, repaint. Expression and lane values are
 * copied into separate fields of the shared menu state, which a later paste reads. The callbacks
 * check their index when they run, not when they are built.
 */
#include "ui/roll/commands/RollPointMenus.h"
#include "ui/roll/lanes/RollNoteLanes.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using rollnotelanes::curveOf;

// One nonzero offset is enough for a handle to count. The exact comparison works because the edits
// below clear a handle by writing 0.0 to both offsets.
bool hasHandle (double x, double y) noexcept { return x != 0.0 || y != 0.0; }
} // namespace

// Looks the note up again by id in the branches that read its curve, since it may have gone while
// the menu was open. Curves are edited as local copies and handed back to the store whole.
void RollPointMenus::handleExpressionPointMenu (const RollContext& ctx, int noteId, int kind,
                                                const std::vector<int>& indices, int result)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    auto& state = ctx.menus;

    switch (result)
    {
        case 1:
        {
            const auto note = NoteEdits::findNote (*store, noteId);

            // Deletion leaves at least two points, so a curve already that short is refused here,
            // before an undo state is pushed.
            if (! note || curveOf (*note, kind).size() <= 2)
                return;

            store->pushUndoState();
            auto curve = curveOf (*note, kind);
            auto order = indices;
            // Highest index first: erasing a point shifts just the points after it, so the indices
            // still to come stay right.
            std::sort (order.rbegin(), order.rend());

            // The size is tested again at each step. With four points and indices 0, 1 and 2,
            // points 2 and 1 go, then the size is 2 and point 0 stays along with point 3.
            for (const int m : order)
                if (m >= 0 && m < (int) curve.size() && curve.size() > 2)
                    curve.erase (curve.begin() + m);

            NoteEdits::setExpressionPoints (*store, noteId, rollnotelanes::laneOfKind (kind), std::move (curve));
            // The selection holds indices into the curve as it was before the deletion, so it is
            // dropped together with its owner.
            state.exprPointSelection.clear();
            state.exprPointOwner = -1;
            ctx.document.syncNotesFromStore();
            ctx.services.repaintCanvas();
            break;
        }
        case 2:
        {
            const auto note = NoteEdits::findNote (*store, noteId);

            // Only the first index is read, so with several points the value comes from the front
            // one. An index outside the curve leaves the earlier clipboard value in place.
            if (note && ! indices.empty())
                if (const auto& curve = curveOf (*note, kind);
                    indices.front() >= 0 && indices.front() < (int) curve.size())
                    state.exprValueClipboard = curve[(size_t) indices.front()].value;

            break;
        }
        case 3:
        {
            const auto note = NoteEdits::findNote (*store, noteId);

            // A negative clipboard value means there is nothing to paste; the test comes before
            // the undo push so that such a choice adds no step.
            if (! note || state.exprValueClipboard < 0.0)
                return;

            store->pushUndoState();
            auto curve = curveOf (*note, kind);

            for (const int i : indices)
                if (i >= 0 && i < (int) curve.size())
                    curve[(size_t) i].value = state.exprValueClipboard;

            NoteEdits::setExpressionPoints (*store, noteId, rollnotelanes::laneOfKind (kind), std::move (curve));
            ctx.document.syncNotesFromStore();
            ctx.services.repaintCanvas();
            break;
        }
        case 6:
            // The indices and the owning note are set as a pair, before the lane is shown and the
            // timing window opens on the same points.
            state.exprPointSelection = indices;
            state.exprPointOwner = noteId;
            ctx.services.showNoteLane (kind);
            // Kinds 1 and 2 pass through and any other kind becomes 3, so a kind of 0 is sent as
            // 3.
            ctx.services.showAdjustTimingOnLanePoints (noteId, kind == 1 || kind == 2 ? kind : 3, indices);
            break;
        case 4:
        {
            // The LFO window on the span from the lowest to the highest selected point
            const auto [low, high] = std::minmax_element (indices.begin(), indices.end());

            // The iterators are dereferenced only in here, as an empty list would give end
            // iterators. Indices 2, 5 and 3 give the span 2 to 5.
            if (indices.size() >= 2)
                ctx.services.showLfoDialogForExpression (noteId, kind, *low, *high, -1);

            break;
        }
        default:
            // 5, Simplify, is the roll's: it opens the count-based Simplify window
            break;
    }
}

void RollPointMenus::handleLanePointMenu (const RollContext& ctx, int laneId, const std::vector<int>& indices,
                                          int result)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr)
        return;

    auto& state = ctx.menus;
    // A copy for the checks and for reading a value; the edits below go through findLaneForEdit to
    // the live lane.
    CCAutomationLane lane;

    if (! store->getCCLanes().getLane (laneId, lane))
        return;

    if (result == 1)
    {
        // A lane keeps at least one point, where an expression curve keeps two.
        if (lane.points.size() < 2)
            return;

        store->pushUndoState();
        auto order = indices;
        std::sort (order.rbegin(), order.rend());

        // All removals in one lane edit: the lanes publish once
        store->getCCLanes().findLaneForEdit (
            laneId,
            [&order] (CCAutomationLane& live)
            {
                for (const int d : order)
                {
                    // Indices are checked against the live lane, whose size shrinks as the loop
                    // runs, and the last remaining point is skipped.
                    if (d < 0 || d >= (int) live.points.size() || live.points.size() <= 1)
                        continue;

                    live.points.erase (live.points.begin() + d);
                    // LFO regions name their end points by index, so they must be corrected with
                    // each erased point. A region that starts or ends on the erased point goes
                    // with it.
                    auto& regions = live.regions;
                    regions.erase (std::remove_if (regions.begin(), regions.end(),
                                                   [d] (const CCLaneLfo& r) { return r.ai0 == d || r.ai1 == d; }),
                                   regions.end());

                    // Ends above the erased index move down by one: after erasing point 2, a
                    // region from 1 to 4 runs from 1 to 3. As the indices descend, those still to
                    // come lie below the shifted positions and still match.
                    for (auto& region : regions)
                    {
                        region.ai0 -= region.ai0 > d ? 1 : 0;
                        region.ai1 -= region.ai1 > d ? 1 : 0;
                    }
                }
            });
        store->getCCLanes().publishLanesIfChanged();
        // The document's lanes are copied after the publish, so the repaint draws the edited
        // points.
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
        state.lanePointSelection.clear();
        state.lanePointOwner = -1;
        ctx.services.repaintCanvas();
    }
    else if (result == 2)
    {
        if (! indices.empty() && indices.front() >= 0 && indices.front() < (int) lane.points.size())
            state.laneValueClipboard = lane.points[(size_t) indices.front()].value;
    }
    else if (result == 3)
    {
        if (state.laneValueClipboard < 0.0)
            return;

        store->pushUndoState();
        // The pasted value is held to 0..1, so a copied 1.2 would be written as 1.0.
        const double value = std::clamp (state.laneValueClipboard, 0.0, 1.0);
        auto order = indices;
        std::sort (order.begin(), order.end());
        store->getCCLanes().findLaneForEdit (laneId,
                                             [&order, value] (CCAutomationLane& live)
                                             {
                                                 for (const int i : order)
                                                     if (i >= 0 && i < (int) live.points.size())
                                                         live.points[(size_t) i].value = value;
                                             });
        store->getCCLanes().publishLanesIfChanged();
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
        ctx.services.repaintCanvas();
    }

    else if (result == 4 && indices.size() >= 2)
    {
        // The LFO window on the span from the lowest to the highest selected point
        const auto [low, high] = std::minmax_element (indices.begin(), indices.end());
        ctx.services.showLfoDialogForCcLane (laneId, *low, *high, -1);
    }
}

void RollPointMenus::handleGhostNoteMenu (const RollContext& ctx, int ghostId, int result)
{
    auto* store = ctx.document.getStore();

    // Unknown results and a ghost that no longer exists are turned away before the undo push.
    if (store == nullptr || (result != 1 && result != 2) || ! NoteEdits::hasNote (*store, ghostId))
        return;

    auto& selection = ctx.selection;
    store->pushUndoState();

    if (result == 1)
    {
        NoteEdits::setNoteGhosted (*store, ghostId, false);
        selection.setNoteIds ({ ghostId });
        selection.setPrimaryId (ghostId);
    }
    else
    {
        // Runs while the note is still in the store and in the document's copy.
        ctx.services.spawnDeletePops ({ ghostId });
        store->removeNoteById (ghostId);
        // Without this the selection could keep the id of a deleted note.
        selection.forgetNote (ghostId);
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

//==============================================================================
RollPointMenus::CurveEdit RollPointMenus::toggleHandleBreak (int index, bool keepIn, bool& wasBroken)
{
    // wasBroken is captured by reference and written when the edit runs; an index out of range
    // leaves it untouched.
    return [index, keepIn, &wasBroken] (CurvePointList& points)
    {
        if (index < 0 || index >= (int) points.size())
            return;

        auto& p = points[(size_t) index];
        wasBroken = p.isBroken();

        if (p.isBroken())
        {
            // Joining makes one handle the negative of the other. With keepIn, an in handle of
            // (-0.2, 0.1) gives an out handle of (0.2, -0.1).
            if (keepIn)
            {
                p.setOutX (-p.inX());
                p.setOutY (-p.inY());
            }
            else
            {
                p.setInX (-p.outX());
                p.setInY (-p.outY());
            }

            p.setBroken (false);
        }
        else
        {
            p.setBroken (true);
        }
    };
}

RollPointMenus::CurveEdit RollPointMenus::straightenSegment (int index)
{
    return [index] (CurvePointList& points)
    {
        // The segment needs both of its end points, so the last point's index is refused.
        if (index < 0 || index + 1 >= (int) points.size())
            return;

        auto& a = points[(size_t) index];
        auto& b = points[(size_t) index + 1];
        a.setOutHandle (0.0, 0.0);
        b.setInHandle (0.0, 0.0);
        // Each end keeps the handle on its far side. A point left with one handle is marked
        // broken, as its two sides no longer mirror each other; a point with none is marked
        // joined.
        a.setBroken (hasHandle (a.inX(), a.inY()));
        b.setBroken (hasHandle (b.outX(), b.outY()));
    };
}

RollPointMenus::CurveEdit RollPointMenus::removeHandle (int index, bool outSide)
{
    return [index, outSide] (CurvePointList& points)
    {
        if (index < 0 || index >= (int) points.size())
            return;

        auto& p = points[(size_t) index];

        if (outSide)
            p.setOutHandle (0.0, 0.0);
        else
            p.setInHandle (0.0, 0.0);

        // One side was just cleared, so this is true exactly when the other side still has a
        // handle.
        p.setBroken (hasHandle (p.inX(), p.inY()) || hasHandle (p.outX(), p.outY()));
    };
}

std::function<double (double)> RollPointMenus::pitchCurveAt (const CurvePointList& curve)
{
    // Captures the curve by value, so the function stays usable after the caller's curve changes
    // or is destroyed.
    return [curve] (double t) { return evalPitchCurve (curve, t); };
}

} // namespace velmora::ui
