/*
 * Turns a menu choice on a stored LFO into an edit of the store, a call of the open LFO window's
 * own button, or nothing. Both handlers offer the choice to the window that previews the record,
 * else cancel an open window, read the note or lane afresh and look the record up by its span. The
 * index found serves that one call, and each edit pushes an undo state first and repaints last.
 */
#include "ui/roll/lfo/RollSpanLfoBinding.h"

#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

#include <cmath>

// The actions on an LFO that already lies on a span of a note's expression curve or of a CC lane: reopen, bake and
// remove, from its right-click menu.

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// An absolute difference that absorbs rounding: a span whose end has moved by 0.001 no longer
// matches, so the action is dropped.
constexpr double sameSpanTolerance = 1.0e-9;
constexpr int reopenAction = 1, bakeAction = 2, removeAction = 3;

template <typename Record>
bool onSameSpan (const Record& r, const SpanLfoTarget& target) noexcept
{
    return std::abs (r.t0 - target.t0) <= sameSpanTolerance && std::abs (r.t1 - target.t1) <= sameSpanTolerance;
}

/** The window's anchor points of a span: its stored anchors when both address points, else the last points at or
    before its ends (0 and the last point when there are none).
*/
template <typename Record>
std::pair<int, int> reopenAnchors (const Record& r, const CurvePointList& points)
{
    const int count = (int) points.size();

    // Both indices must be valid or neither is used: with 5 points, anchors 1 and 7 fall through
    // to the search by position.
    if (r.ai0 >= 0 && r.ai0 < count && r.ai1 >= 0 && r.ai1 < count)
        return { r.ai0, r.ai1 };

    int start = 0, end = count - 1;

    // The last match wins, which relies on points in ascending t. Points at 0, 1, 2 and 4 with a
    // span of 1 to 2.5 give anchors 1 and 2; the slack of 0.001 still accepts a point at 1.0005 as
    // the start.
    for (int i = 0; i < count; ++i)
    {
        if (points[(size_t) i].t <= r.t0 + 0.001)
            start = i;

        if (points[(size_t) i].t <= r.t1 + 0.001)
            end = i;
    }

    return { start, end };
}
} // namespace

bool RollSpanLfoBinding::forwardToWindow (const SpanLfoTarget& target, int action)
{
    auto* window = windows.lfoDialog.get();

    if (! target.livePreview || ! isActive() || window == nullptr)
        return false;

    if (action == bakeAction && window->onBake)
        window->onBake();
    else if (action == removeAction && lfoSpanEdit.editIndex >= 0 && window->onDelete)
        window->onDelete();
    else if (action == removeAction && window->onCancel)
        window->onCancel();

    // Also true for a reopen, or when the callback needed is unset: the caller then stops, so the
    // window already open on this record isn't cancelled and opened again.
    return true;
}

void RollSpanLfoBinding::handleExprLfoAction (const SpanLfoTarget& target, int action)
{
    auto* store = ctx.document.getStore();

    // forwardToWindow acts as well as tests, so it stands last: short-circuiting keeps it from
    // running without a store or with an action outside 1 to 3.
    if (store == nullptr || action < reopenAction || action > removeAction || forwardToWindow (target, action))
        return;

    // Cancelling comes before the note is read, because it puts the target's list back and can
    // shift the indices searched below.
    if (windows.lfoDialog != nullptr && windows.lfoDialog->onCancel)
        windows.lfoDialog->onCancel();

    ctx.document.syncNotesFromStore();
    const auto note = NoteEdits::findNote (*store, target.id);

    if (! note)
        return;

    int index = -1;

    for (int i = 0; i < (int) note->exprLfos.size() && index < 0; ++i)
        if (note->exprLfos[(size_t) i].type == target.type && onSameSpan (note->exprLfos[(size_t) i], target))
            index = i;

    if (index < 0)
        return;

    if (action == reopenAction)
    {
        // The opener counts curves from 1 while the record counts from 0: type 1 (slide) is passed
        // as 2, type 2 (pan) as 3.
        const int curve = std::clamp (target.type, 0, 2);
        const auto [start, end] = reopenAnchors (note->exprLfos[(size_t) index], note->lanePoints (curve));
        showLfoDialogForExpression (target.id, curve + 1, start, end, index);
        return;
    }

    if (action == bakeAction)
    {
        bakeExprLfo (target.id, index);
        return;
    }

    {
        NoteSequence::ScopedBatch batch (*store);
        store->pushUndoState();
        NoteEdits::deleteExprLfo (*store, target.id, index);
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollSpanLfoBinding::handleLaneLfoAction (const SpanLfoTarget& target, int action)
{
    auto* store = ctx.document.getStore();

    if (store == nullptr || action < reopenAction || action > removeAction || forwardToWindow (target, action))
        return;

    if (windows.lfoDialog != nullptr && windows.lfoDialog->onCancel)
        windows.lfoDialog->onCancel();

    CCAutomationLane lane;

    if (! store->getCCLanes().getLane (target.id, lane))
        return;

    int index = -1;

    for (int i = 0; i < (int) lane.regions.size() && index < 0; ++i)
        if (onSameSpan (lane.regions[(size_t) i], target))
            index = i;

    if (index < 0)
        return;

    if (action == reopenAction)
    {
        const auto [start, end] = reopenAnchors (lane.regions[(size_t) index], lane.points);
        showLfoDialogForCcLane (target.id, start, end, index);
        return;
    }

    if (action == bakeAction)
    {
        bakeLaneLfoRegion (target.id, index);
        return;
    }

    store->pushUndoState();
    // The lane is a local copy, so the erase reaches the store through setLaneLfos; the copy in
    // the document is then replaced to match.
    lane.regions.erase (lane.regions.begin() + index);
    store->getCCLanes().setLaneLfos (target.id, std::move (lane.regions));
    ctx.document.ccLanes = store->getCCLanes().copyLanes();
    ctx.services.repaintCanvas();
}

void RollSpanLfoBinding::bakeExprLfo (int noteId, int index)
{
    auto* store = ctx.document.getStore();
    const auto note = store != nullptr ? NoteEdits::findNote (*store, noteId) : std::nullopt;

    if (! note || index < 0 || index >= (int) note->exprLfos.size())
        return;

    {
        NoteSequence::ScopedBatch batch (*store);
        store->pushUndoState();
        NoteEdits::removeExprLfo (*store, noteId, index);
        // Synced inside the batch once the record is gone and before the refresh, then again after
        // the batch to take in what the refresh changed.
        ctx.document.syncNotesFromStore();
        NoteEdits::refreshExprLfos (*store, noteId);
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollSpanLfoBinding::bakeLaneLfoRegion (int laneId, int index)
{
    auto* store = ctx.document.getStore();
    CCAutomationLane lane;

    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane) || index < 0
        || index >= (int) lane.regions.size())
        return;

    // The bake lays the lane's other regions on the new points in the same publish
    store->pushUndoState();
    store->getCCLanes().removeLaneLfo (laneId, index);
    ctx.document.ccLanes = store->getCCLanes().copyLanes();
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
