/*
 * Runs the LFO window on a span of an expression curve or CC lane, with the preview written into
 * the store's own LFO list. Opening fills lfoSpanEdit with the target, span and edited index, and
 * each window change then takes back the last preview and places a new record at the end of the
 * list. Records that are in the way are kept aside in lfoSpanEdit until the preview is taken back.
 * Apply, bake, delete and cancel all take the preview back before they finish, so an undo step
 * holds the list without it. Closing resets lfoSpanEdit, so ids and indices must be read before
 * that.
 */
#include "ui/roll/lfo/RollSpanLfoBinding.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollLfoBindingCanvas.h"
#include "ui/roll/lfo/RollLfoDialogSync.h"
#include "ui/roll/lfo/RollLfoSpanScale.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

#include <algorithm>
#include <cmath>

// The LFO window on a span of an expression curve or a CC lane. Both kinds of record (ExprLfo, CCLaneLfo) share
// the fields the preview works with, so the list work is written once for both.

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Times are fractions of the note on an expression curve and beats on a CC lane; the same
// tolerance serves both.
constexpr double anchorTolerance = 1.0e-6;

/** Lane values 0..1 as the window shows them. */
double toWindowValue (double v) noexcept { return v * 12.0 - 6.0; }

bool samePoints (const CurvePointList& a, const CurvePointList& b) noexcept
{
    return RollLfoDialogSync::samePoints (a, b);
}

// Span times and anchors are left out on purpose: the written record must still be recognised
// after its points have moved. The numbers are compared exactly, so a changed setting makes it a
// different record.
template <typename Record>
bool sameSettings (const Record& a, const Record& b) noexcept
{
    return a.cycles == b.cycles && a.depth == b.depth && a.tied == b.tied && a.perp == b.perp
           && samePoints (a.shape, b.shape) && samePoints (a.depthEnv, b.depthEnv)
           && samePoints (a.speedEnv, b.speedEnv);
}

/** The record the last preview wrote, as found at the end of the target's list. */
bool isWritten (const ExprLfo& a, const ExprLfo& b) noexcept { return a.type == b.type && sameSettings (a, b); }
bool isWritten (const CCLaneLfo& a, const CCLaneLfo& b) noexcept { return sameSettings (a, b); }

/** True for a record of another expression curve than the placed one (it never makes room). */
bool onOtherCurve (const ExprLfo& x, const ExprLfo& placed) noexcept { return x.type != placed.type; }
bool onOtherCurve (const CCLaneLfo&, const CCLaneLfo&) noexcept { return false; }

// The overloads let the shared list code fit either kind of record on its curve through one name.
ExprLfo fitted (const CurvePointList& q, const ExprLfo& r) { return renderExprLfo (q, r); }
CCLaneLfo fitted (const CurvePointList& q, const CCLaneLfo& r) { return rebakeLaneLfoRegion (q, r); }

/** The first point whose t lies within the tolerance of t, else -1. */
int pointAt (const CurvePointList& q, double t) noexcept
{
    for (int i = 0; i < (int) q.size(); ++i)
        if (std::abs (q[(size_t) i].t - t) <= anchorTolerance)
            return i;

    return -1;
}

/** An anchor that addresses no point of q, or one not at t, is looked up again by t. */
int checkedAnchor (const CurvePointList& q, int anchor, double t) noexcept
{
    // An anchor of 2 with t 0.5 is kept while point 2 is still at 0.5. If a point was inserted
    // before it, point 2 has another t, and the lookup finds 3 instead.
    if (anchor >= 0 && anchor < (int) q.size() && std::abs (q[(size_t) anchor].t - t) <= anchorTolerance)
        return anchor;

    return pointAt (q, t);
}

/** The target's list without the last preview: the written record taken off the end and the displaced ones put
    back at their indices, their anchors checked against the curve.
*/
template <typename Record, typename Displaced>
std::vector<Record> takeBackPreview (std::vector<Record> list, bool previewWritten, const Record& written,
                                     std::vector<Displaced> displaced, const CurvePointList& q)
{
    // If something else now ends the list, the preview is already gone and nothing may be removed.
    if (previewWritten && ! list.empty() && isWritten (list.back(), written))
        list.pop_back();

    // The indices belong to the list before the records were moved aside, so the lowest must go in
    // first. From A, B, C, D with B (1) and D (3) aside, A, C becomes A, B, C and then A, B, C, D.
    std::stable_sort (displaced.begin(), displaced.end(),
                      [] (const Displaced& a, const Displaced& b) { return a.index < b.index; });

    for (auto& d : displaced)
    {
        auto record = std::move (d.lfo);

        // A record with both anchors negative is not tied to points and goes back as it was.
        if (record.ai0 >= 0 || record.ai1 >= 0)
        {
            record.ai0 = checkedAnchor (q, record.ai0, record.t0);
            record.ai1 = checkedAnchor (q, record.ai1, record.t1);

            // A record has both anchors or neither. A missing ai1 is caught here too, as -1 is
            // never above a valid ai0.
            if (record.ai0 < 0 || record.ai0 >= record.ai1)
                record.ai0 = record.ai1 = -1;
        }

        // The clamp puts a record at the end when the list has become shorter than its old index.
        list.insert (list.begin() + std::clamp (d.index, 0, (int) list.size()), std::move (record));
    }

    return list;
}

/** A new record from the window's settings on the span, fitted on the curve. */
template <typename Record>
Record makeSpanRecord (const NoteLfo& settings, const CurvePointList& q, int start, int end)
{
    // The times come from the curve's points, not from the settings, whose span may be in the
    // window's own 0..1 range. Both indices must address points of q, which the preview checks
    // beforehand. An expression record still needs its type from the caller.
    Record r;
    r.cycles = settings.cycles;
    r.depth = settings.depth;
    r.tied = settings.tied;
    r.perp = settings.perp;
    r.shape = settings.shape;
    r.depthEnv = settings.depthEnv;
    r.speedEnv = settings.speedEnv;
    r.ai0 = start;
    r.ai1 = end;
    r.t0 = q[(size_t) start].t;
    r.t1 = q[(size_t) end].t;
    return r;
}

/** Puts the placed record at the end of the list; the records of its curve it overlaps and the edited one are
    moved aside with their indices.
*/
template <typename Record, typename Displaced>
std::vector<Record> placeRecord (const std::vector<Record>& list, const Record& placed, int editIndex,
                                 std::vector<Displaced>& displaced)
{
    std::vector<Record> out;

    for (int i = 0; i < (int) list.size(); ++i)
    {
        const auto& x = list[(size_t) i];
        // Spans that only touch do not overlap: a record from 2 to 3 stays when 1 to 2 is placed,
        // but moves aside for 1 to 2.5.
        const bool overlaps = ! onOtherCurve (x, placed) && placed.t1 > x.t0 && x.t1 > placed.t0;

        // The edited record is replaced by the placed one, so it moves aside even when the two
        // spans do not overlap.
        if (overlaps || i == editIndex)
            displaced.push_back ({ i, x });
        else
            out.push_back (x);
    }

    // The last place is a rule: taking back, following anchors and the index returned by applying
    // all look for the written record there.
    out.push_back (placed);
    return out;
}

/** The span from the written record's anchors when it is still the last of the list; else the preview ends. */
template <typename Record>
void followWrittenAnchors (LfoSpanEdit& edit, const std::vector<Record>& list, const Record& written,
                           const CurvePointList& q)
{
    if (list.empty() || ! isWritten (list.back(), written))
    {
        // The -1 span makes the next preview place nothing, and the cleared flag keeps it from
        // taking a record off the end.
        edit.spanStart = edit.spanEnd = -1;
        edit.previewWritten = false;
        return;
    }

    const auto& last = list.back();
    const int count = (int) q.size();
    // An anchor within the list is used even if its point now has another t, so the span follows a
    // moved point. Only an anchor outside the list is looked up by time.
    const int a0 = last.ai0 >= 0 && last.ai0 < count ? last.ai0 : pointAt (q, last.t0);
    const int a1 = last.ai1 >= 0 && last.ai1 < count ? last.ai1 : pointAt (q, last.t1);

    // When no proper pair is found, the span keeps its earlier indices, and the callers check
    // those against the curve.
    if (0 <= a0 && a0 < a1)
    {
        edit.spanStart = a0;
        edit.spanEnd = a1;
    }
}
} // namespace

//==============================================================================
bool RollSpanLfoBinding::isActive() const noexcept { return lfoSpanEdit.active && windows.lfoDialog != nullptr; }

// Reads the target's points from the store rather than the working copy. Without a store, lane or
// note it returns false and leaves out as it was.
bool RollSpanLfoBinding::readSpanBasePoints (CurvePointList& out) const
{
    const auto* store = ctx.document.getStore();

    if (store == nullptr)
        return false;

    if (lfoSpanEdit.onCcLane)
    {
        CCAutomationLane lane;

        if (! store->getCCLanes().getLane (lfoSpanEdit.laneId, lane))
            return false;

        out = std::move (lane.points);
        return true;
    }

    const auto note = NoteEdits::findNote (*store, lfoSpanEdit.noteId);

    if (! note)
        return false;

    out = note->lanePoints (std::clamp (lfoSpanEdit.exprKind, 0, 2));
    return true;
}

// Gives the window the curve under the span and the values at its two ends. Does nothing when the
// span no longer fits the points.
void RollSpanLfoBinding::setLfoDialogBaseCurve()
{
    auto* window = windows.lfoDialog.get();
    CurvePointList q;

    if (! isActive() || window == nullptr || ! readSpanBasePoints (q))
        return;

    const auto& e = lfoSpanEdit;

    if (! (0 <= e.spanStart && e.spanStart < e.spanEnd && e.spanEnd < (int) q.size()))
        return;

    const auto a = q[(size_t) e.spanStart], b = q[(size_t) e.spanEnd];
    double t0 = a.t, t1 = b.t;

    if (e.onCcLane)
    {
        // The window sees the span as a whole note of the span's beats
        window->setNoteBeats (b.t - a.t);
        // For a span from beat 4 to 6, window time 0.5 reads the lane at beat 5, and times outside
        // 0..1 stay at the span's ends. The points are captured by value, as the local q ends with
        // this call.
        window->setBaseCurve ([q, from = a.t, length = b.t - a.t] (double t)
                              { return toWindowValue (evalLaneCurve (q, from + length * std::clamp (t, 0.0, 1.0))); });
        t0 = 0.0;
        t1 = 1.0;
    }
    else
        window->setBaseCurve ([q] (double t) { return toWindowValue (evalLaneCurve (q, t)); });

    // The end values go through the same scale as the curve: 0 becomes -6, 0.5 becomes 0 and 1
    // becomes 6.
    window->setSpan (t0, toWindowValue (a.value), t1, toWindowValue (b.value));
    window->updateReadouts();
}

// Moves the span to where the written record now sits in the store. Without a written preview
// there is no record to follow, and the span stays as it is.
void RollSpanLfoBinding::refreshSpanLfoAnchors()
{
    auto& e = lfoSpanEdit;
    const auto* store = ctx.document.getStore();
    CurvePointList q;

    if (! e.previewWritten || store == nullptr || ! readSpanBasePoints (q))
        return;

    if (e.onCcLane)
    {
        CCAutomationLane lane;

        if (store->getCCLanes().getLane (e.laneId, lane))
            followWrittenAnchors (e, lane.regions, e.writtenLane, q);
    }
    else if (const auto note = NoteEdits::findNote (*store, e.noteId))
        followWrittenAnchors (e, note->exprLfos.list(), e.writtenExpr, q);
}

// Replaces the preview in the store with one made from the window's current settings. Since the
// last one is taken back first, repeated changes never pile up records.
void RollSpanLfoBinding::previewLfoEdit()
{
    auto* store = ctx.document.getStore();

    if (! isActive() || store == nullptr)
        return;

    // This must come before the span check: points added or removed since the last preview may
    // have shifted the indices.
    refreshSpanLfoAnchors();
    auto& e = lfoSpanEdit;
    CurvePointList q;

    if (! readSpanBasePoints (q))
        return;

    // With an invalid span the old preview is still taken back and the list is written without a
    // new one.
    const bool spanValid = 0 <= e.spanStart && e.spanStart < e.spanEnd && e.spanEnd < (int) q.size();
    const auto settings = pitchLfo.lfoFromDialog();

    if (e.onCcLane)
    {
        CCAutomationLane lane;

        if (! store->getCCLanes().getLane (e.laneId, lane))
            return;

        auto list =
            takeBackPreview (std::move (lane.regions), e.previewWritten, e.writtenLane, std::move (e.displacedLane), q);
        // The list was moved from, which leaves its content unspecified, and placeRecord appends
        // to it.
        e.displacedLane.clear();

        if (spanValid)
        {
            const auto placed = fitted (q, makeSpanRecord<CCLaneLfo> (settings, q, e.spanStart, e.spanEnd));
            // editIndex counts in the list without a preview, so it is right only after
            // takeBackPreview has restored that order.
            list = placeRecord (list, placed, e.editIndex, e.displacedLane);
            e.writtenLane = placed;
        }

        store->getCCLanes().setLaneLfos (e.laneId, std::move (list));
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
        // Remembering the version after its own write keeps syncSpanLfoDialog from taking this
        // preview for a change made elsewhere.
        e.lanesVersion = store->getCCLanes().getLaneVersion();
    }
    else
    {
        const auto note = NoteEdits::findNote (*store, e.noteId);

        if (! note)
            return;

        auto list =
            takeBackPreview (note->exprLfos.list(), e.previewWritten, e.writtenExpr, std::move (e.displacedExpr), q);
        e.displacedExpr.clear();

        if (spanValid)
        {
            auto record = makeSpanRecord<ExprLfo> (settings, q, e.spanStart, e.spanEnd);
            // The type is set before placing because the overlap test and the later recognition of
            // the written record both compare it.
            record.type = e.exprKind;
            const auto placed = fitted (q, record);
            list = placeRecord (list, placed, e.editIndex, e.displacedExpr);
            e.writtenExpr = placed;
        }

        NoteEdits::setExprLfos (*store, e.noteId, std::move (list));
        e.noteLength = note->length;
    }

    e.previewWritten = spanValid;
    // The curve this preview was fitted on; syncSpanLfoDialog previews again when the store's
    // points differ from it.
    e.basePoints = std::move (q);
}

// Restores the target's list to its state without the preview and forgets the records kept aside.
// lfoSpanEdit keeps its target and span, so callers can still read them. A CC lane is not
// published here.
void RollSpanLfoBinding::takeBackLfoPreview()
{
    auto* store = ctx.document.getStore();
    auto& e = lfoSpanEdit;
    CurvePointList q;

    if (e.active && store != nullptr && readSpanBasePoints (q))
    {
        if (e.onCcLane)
        {
            // Marked only: the caller publishes the lanes once, with whatever it writes after
            store->getCCLanes().findLaneForEdit (e.laneId,
                                                 [&] (CCAutomationLane& lane) {
                                                     lane.regions =
                                                         takeBackPreview (std::move (lane.regions), e.previewWritten,
                                                                          e.writtenLane, e.displacedLane, q);
                                                 });
        }
        else if (const auto note = NoteEdits::findNote (*store, e.noteId))
            NoteEdits::setExprLfos (
                *store, e.noteId,
                takeBackPreview (note->exprLfos.list(), e.previewWritten, e.writtenExpr, e.displacedExpr, q));
    }

    // Cleared even if the target could not be read, so stale records can't return to a list later.
    e.displacedExpr.clear();
    e.displacedLane.clear();
    e.previewWritten = false;
}

// Takes the preview back and, for callers that write no more to the lanes, publishes at once and
// refreshes the working copy.
void RollSpanLfoBinding::revertSpanLfoPreview()
{
    takeBackLfoPreview();

    if (auto* store = ctx.document.getStore(); store != nullptr && store->getCCLanes().publishLanesIfChanged())
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
}

// Returns the index of the applied record in the final list, or -1 when nothing was applied.
int RollSpanLfoBinding::applySpanLfo()
{
    const int index = applySpanLfoMarked();

    if (auto* store = ctx.document.getStore(); store != nullptr && store->getCCLanes().publishLanesIfChanged())
        ctx.document.ccLanes = store->getCCLanes().copyLanes();

    return index;
}

// Turns the preview into the final list with one undo step. The previewed list is copied, the
// preview taken back, the undo state pushed and the copy written again. Lane changes are left for
// the caller to publish.
int RollSpanLfoBinding::applySpanLfoMarked()
{
    auto* store = ctx.document.getStore();

    if (! isActive() || store == nullptr)
        return -1;

    // One more preview makes the list match the window's latest settings before it is copied.
    previewLfoEdit();
    auto& e = lfoSpanEdit;

    // Nothing written, nothing changes: no undo step
    if (! e.previewWritten)
    {
        takeBackLfoPreview();
        return -1;
    }

    // The undo step holds the list as it was before the window opened; the final list is written after it
    if (e.onCcLane)
    {
        // The lane is copied while the preview is still in it; after takeBackLfoPreview the store
        // no longer has the placed record.
        CCAutomationLane lane;

        if (! store->getCCLanes().getLane (e.laneId, lane))
            return -1;

        takeBackLfoPreview();
        store->pushUndoState();
        // The placed record is the last one, so with three regions the index is 2. It is read
        // before the regions are moved out below.
        const int index = (int) lane.regions.size() - 1;
        store->getCCLanes().findLaneForEdit (e.laneId,
                                             [&] (CCAutomationLane& live)
                                             {
                                                 live.regions = std::move (lane.regions);
                                                 rebakeLaneLfoRegions (live);
                                             });
        return index;
    }

    // As with the lane, the note is fetched before the preview is taken back, so its exprLfos hold
    // the final list.
    const auto note = NoteEdits::findNote (*store, e.noteId);

    if (! note)
        return -1;

    takeBackLfoPreview();
    store->pushUndoState();
    NoteEdits::setExprLfos (*store, e.noteId, note->exprLfos);
    return (int) note->exprLfos.size() - 1;
}

// Brings the open window in line with changes made to the target elsewhere. It returns early if
// neither the version or length nor the points have changed, which also covers the preview's own
// writes.
void RollSpanLfoBinding::syncSpanLfoDialog()
{
    auto* window = windows.lfoDialog.get();
    const auto* store = ctx.document.getStore();
    auto& e = lfoSpanEdit;

    if (! isActive() || window == nullptr || store == nullptr)
        return;

    bool changed = false;

    if (e.onCcLane)
        changed = store->getCCLanes().getLaneVersion() != e.lanesVersion;
    else if (const auto note = NoteEdits::findNote (*store, e.noteId);
             note && e.noteLength > 1.0e-9 && note->length > 1.0e-9 && std::abs (note->length - e.noteLength) > 1.0e-9)
    {
        // The records kept aside stay at their beats
        const double r = e.noteLength / note->length;

        // Times are fractions of the note, so they shrink as it grows. From 4 to 8 beats r is 0.5,
        // and a time of 0.5 must become 0.25 to stay at beat 2. The length checks above keep r
        // finite.
        for (auto& d : e.displacedExpr)
            rolllfo::rescaleSpan (d.lfo.t0, d.lfo.t1, d.lfo.renderedPoints, r);

        e.noteLength = note->length;
        window->setNoteBeats (note->length);
        changed = true;
    }

    CurvePointList q;

    if (! readSpanBasePoints (q))
        return;

    if (! changed && samePoints (q, e.basePoints))
        return;

    // New anchors, base curve and a new preview (the window's readouts preview)
    refreshSpanLfoAnchors();
    // This ends in updateReadouts, which runs the preview on the new base curve.
    setLfoDialogBaseCurve();
}

//==============================================================================
void RollSpanLfoBinding::showLfoDialogForExpression (int noteId, int curve, int startIndex, int endIndex, int editIndex)
{
    // An open span window is cancelled first, as its preview can only be taken back with the
    // lfoSpanEdit that is replaced below.
    if (windows.lfoDialog != nullptr && windows.lfoDialog->onCancel)
        windows.lfoDialog->onCancel();

    canvas.lfoHideQuickStart();

    ctx.document.syncNotesFromStore();
    const auto* store = ctx.document.getStore();
    const auto note = store != nullptr ? NoteEdits::findNote (*store, noteId) : std::nullopt;

    if (! note || startIndex < 0)
        return;

    // Curves 1 and 2 map to kinds 0 and 1, and any other value to kind 2.
    const int exprKind = curve == 1 ? 0 : curve == 2 ? 1 : 2;
    const auto& points = note->lanePoints (exprKind);

    if (endIndex >= (int) points.size() || startIndex >= endIndex)
        return;

    lfoSpanEdit = {};
    auto& e = lfoSpanEdit;
    e.active = true;
    e.noteId = noteId;
    e.curveKind = curve;
    e.exprKind = exprKind;
    e.spanStart = startIndex;
    e.spanEnd = endIndex;
    // An index outside the list becomes -1, which means a new LFO is being laid.
    e.editIndex = editIndex >= 0 && editIndex < (int) note->exprLfos.size() ? editIndex : -1;
    e.noteLength = note->length;

    std::optional<NoteLfo> edited;

    if (e.editIndex >= 0)
    {
        edited = exprLfoAsNoteLfo (note->exprLfos[(size_t) e.editIndex]);
        // The window opens on the span passed in, which may differ from the record's own, so times
        // and end values come from the points.
        edited->t0 = points[(size_t) startIndex].t;
        edited->t1 = points[(size_t) endIndex].t;
        edited->p0 = toWindowValue (points[(size_t) startIndex].value);
        edited->p1 = toWindowValue (points[(size_t) endIndex].value);
    }

    openWindow (note->length, edited ? &*edited : nullptr);
}

void RollSpanLfoBinding::showLfoDialogForCcLane (int laneId, int startIndex, int endIndex, int editIndex)
{
    if (windows.lfoDialog != nullptr && windows.lfoDialog->onCancel)
        windows.lfoDialog->onCancel();

    canvas.lfoHideQuickStart();

    const auto* store = ctx.document.getStore();
    CCAutomationLane lane;

    if (store == nullptr || ! store->getCCLanes().getLane (laneId, lane) || startIndex < 0)
        return;

    const auto& points = lane.points;

    // A span needs two different points at least 0.01 beats apart: points at beats 2 and 2.005
    // open no window.
    if (endIndex >= (int) points.size() || startIndex >= endIndex
        || points[(size_t) endIndex].t - points[(size_t) startIndex].t < 0.01)
        return;

    lfoSpanEdit = {};
    auto& e = lfoSpanEdit;
    e.active = true;
    e.onCcLane = true;
    e.laneId = laneId;
    e.spanStart = startIndex;
    e.spanEnd = endIndex;
    e.editIndex = editIndex >= 0 && editIndex < (int) lane.regions.size() ? editIndex : -1;

    std::optional<NoteLfo> edited;

    if (e.editIndex >= 0)
    {
        edited = noteLfoFromLaneLfo (lane.regions[(size_t) e.editIndex]);
        // A lane span is shown to the window as a whole note, so its times are 0 to 1 whatever
        // beats it covers, matching setLfoDialogBaseCurve.
        edited->t0 = 0.0;
        edited->t1 = 1.0;
        edited->p0 = toWindowValue (points[(size_t) startIndex].value);
        edited->p1 = toWindowValue (points[(size_t) endIndex].value);
    }

    openWindow (points[(size_t) endIndex].t - points[(size_t) startIndex].t, edited ? &*edited : nullptr);
}

// Expects lfoSpanEdit to be filled already: the edit state, the base curve and the choice of
// callbacks depend on it. A null edited leaves the new window's own settings.
void RollSpanLfoBinding::openWindow (double noteBeats, const NoteLfo* edited)
{
    // The old window leaves the roll now and is deleted on a later message: this may run inside one of its
    // callbacks. A span window has no note of its own
    canvas.lfoCloseWindow (windows.lfoDialog);
    windows.lfoDialog = std::make_unique<LFODialog>();
    windows.lfoDialogNoteId = -1;
    auto& window = *windows.lfoDialog;
    window.hideKeepFixed();
    window.disableFollowMode();
    window.setNoteBeats (noteBeats);
    window.setTempo (tempoFollowedBy (ctx.rollHost));

    if (edited != nullptr)
        window.setLfo (*edited);

    window.setEditingExisting (lfoSpanEdit.editIndex >= 0);
    // onPreview is not set yet, so the readouts updated in here write nothing to the store; the
    // first preview comes at the end.
    setLfoDialogBaseCurve();

    window.onPreview = [this] (CurvePointList)
    {
        if (! isActive())
            return;

        if (auto* store = ctx.document.getStore())
        {
            // The batch closes before the working notes are synced below.
            NoteSequence::ScopedBatch batch (*store);
            previewLfoEdit();
        }

        // A lane preview has already copied the lanes to the working copy, so only notes need the
        // sync.
        if (! lfoSpanEdit.onCcLane)
            ctx.document.syncNotesFromStore();

        ctx.services.repaintCanvas();
    };

    if (lfoSpanEdit.onCcLane)
    {
        window.onApply = [this] { applyLane (false); };
        window.onBake = [this] { applyLane (true); };
        window.onDelete = [this] { deleteLane(); };
    }
    else
    {
        window.onApply = [this] { applyExpression (false); };
        window.onBake = [this] { applyExpression (true); };
        window.onDelete = [this] { deleteExpression(); };
    }

    window.onCancel = [this] { cancel(); };

    canvas.lfoShowWindow (window);
    window.toFront (false);

    // The first preview
    window.updateReadouts();
}

//==============================================================================
void RollSpanLfoBinding::closeLfoDialog()
{
    // Reset first, so that isActive() is false while the window is hidden and closed, and a late
    // preview callback returns at once.
    lfoSpanEdit = {};

    if (windows.lfoDialog != nullptr)
        windows.lfoDialog->setVisible (false);

    canvas.lfoCloseWindow (windows.lfoDialog);
}

// Refreshes the note's LFOs after a delete or cancel; the second sync carries the result of that
// refresh to the working copy.
void RollSpanLfoBinding::finishExpression (int noteId, bool updateGroup)
{
    auto* store = ctx.document.getStore();
    ctx.document.syncNotesFromStore();

    if (store != nullptr)
    {
        NoteEdits::refreshExprLfos (*store, noteId);

        if (updateGroup)
            NoteEdits::updateStackGroup (*store, noteId);
    }

    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollSpanLfoBinding::finishLane (int laneId)
{
    if (auto* store = ctx.document.getStore())
    {
        store->getCCLanes().findLaneForEdit (laneId, [] (CCAutomationLane& lane) { rebakeLaneLfoRegions (lane); });
        store->getCCLanes().publishLanesIfChanged();
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
    }

    ctx.services.repaintCanvas();
}

void RollSpanLfoBinding::applyExpression (bool bake)
{
    auto* store = ctx.document.getStore();
    // Copied now because closeLfoDialog resets lfoSpanEdit before the id is last used.
    const int noteId = lfoSpanEdit.noteId;

    if (store == nullptr)
        return;

    {
        NoteSequence::ScopedBatch batch (*store);
        const int index = applySpanLfo();
        closeLfoDialog();
        ctx.document.syncNotesFromStore();
        NoteEdits::refreshExprLfos (*store, noteId);

        // An index of -1 means no record was applied, so there is nothing to bake.
        if (bake && index >= 0)
            NoteEdits::removeExprLfo (*store, noteId, index);

        NoteEdits::refreshExprLfos (*store, noteId);
        NoteEdits::updateStackGroup (*store, noteId);
    }

    auto& state = ctx.menus;
    state.exprPointSelection.clear();
    state.exprPointOwner = -1;
    ctx.document.syncNotesFromStore();
    ctx.services.repaintCanvas();
}

void RollSpanLfoBinding::deleteExpression()
{
    auto* store = ctx.document.getStore();
    const int noteId = lfoSpanEdit.noteId;
    const int index = lfoSpanEdit.editIndex;

    if (store == nullptr)
        return;

    {
        NoteSequence::ScopedBatch batch (*store);
        // The preview must be gone before the undo state is pushed and before index is used, as
        // index counts in the list without it.
        revertSpanLfoPreview();

        // Laying a new LFO there is nothing to delete, so no undo step either
        if (index >= 0)
        {
            store->pushUndoState();
            NoteEdits::deleteExprLfo (*store, noteId, index);
        }

        closeLfoDialog();
        finishExpression (noteId, true);
    }
}

void RollSpanLfoBinding::applyLane (bool bake)
{
    auto* store = ctx.document.getStore();
    const int laneId = lfoSpanEdit.laneId;

    if (store == nullptr)
        return;

    // The final list, its waves laid again and (BAKE) the wave written into the lane go out in one publish
    const int index = applySpanLfoMarked();
    closeLfoDialog();

    // When removeLaneLfo succeeds, the marked changes need no further publish here. Otherwise,
    // whether for a plain apply, an index of -1 or a failed removal, the waves are laid again and
    // published.
    if (! (bake && index >= 0 && store->getCCLanes().removeLaneLfo (laneId, index)))
    {
        store->getCCLanes().findLaneForEdit (laneId, [] (CCAutomationLane& lane) { rebakeLaneLfoRegions (lane); });
        store->getCCLanes().publishLanesIfChanged();
    }

    ctx.document.ccLanes = store->getCCLanes().copyLanes();
    auto& state = ctx.menus;
    // The point selection is dropped after applying and baking alike, even when no record was
    // written.
    state.lanePointSelection.clear();
    state.lanePointOwner = -1;
    ctx.services.repaintCanvas();
}

void RollSpanLfoBinding::deleteLane()
{
    auto* store = ctx.document.getStore();
    const int laneId = lfoSpanEdit.laneId;
    const int index = lfoSpanEdit.editIndex;

    if (store == nullptr)
        return;

    // Only marks the lane, so restoring the list and erasing the record reach the publish below
    // together.
    takeBackLfoPreview();

    if (index >= 0)
    {
        store->pushUndoState();
        store->getCCLanes().findLaneForEdit (laneId,
                                             [index] (CCAutomationLane& lane)
                                             {
                                                 // The index was checked when the window opened, but
                                                 // the lane may have fewer regions by now.
                                                 if (index < (int) lane.regions.size())
                                                     lane.regions.erase (lane.regions.begin() + index);
                                             });
    }

    // The window closes whether or not a record was deleted, and the restored list is published in
    // both cases.
    closeLfoDialog();
    store->getCCLanes().publishLanesIfChanged();
    ctx.document.ccLanes = store->getCCLanes().copyLanes();
    ctx.services.repaintCanvas();
}

void RollSpanLfoBinding::cancel()
{
    auto* store = ctx.document.getStore();
    const bool onLane = lfoSpanEdit.onCcLane;
    const int noteId = lfoSpanEdit.noteId, laneId = lfoSpanEdit.laneId;

    // Without a store there is no preview to take back, but the window still has to close.
    if (store == nullptr)
    {
        closeLfoDialog();
        return;
    }

    // The batch lasts to the end of the method and so covers both taking back and refreshing.
    NoteSequence::ScopedBatch batch (*store);
    takeBackLfoPreview();
    closeLfoDialog();

    // finishLane publishes what takeBackLfoPreview only marked. For a note, the false leaves out
    // the stack group update that applying and deleting make.
    if (onLane)
        finishLane (laneId);
    else
        finishExpression (noteId, false);
}

} // namespace velmora::ui
