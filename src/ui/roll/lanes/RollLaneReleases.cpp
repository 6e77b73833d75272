/*
 * Ends the gestures that a press in the value area armed: it commits what the drag left open,
 * refreshes the roll and drops an undo step that turned out to be empty. At the press,
 * armUndoCheck copies the notes and lanes; at the release, one branch is chosen by the active
 * flags, and only then is the store compared with those copies. Curve edits go to the store first,
 * and the document's working copy is read back from it afterwards. Band selections go to the menu
 * state instead. Apart from a rubber band's own flag, the drag flags stay set here, because
 * endGesture resets them.
 */
#include "ui/roll/lanes/RollLanePresses.h"

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollEditHooks.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/commands/RollPointMenus.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lanes/RollNoteLanes.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// A band narrower than these limits counts as no band at all. On a note 4 beats long, 0.005 of t
// is 0.02 beats.
constexpr double narrowestLaneBox = 0.01; ///< beats
constexpr double narrowestNoteBox = 0.005; ///< t along the note

using rollnotelanes::curveOf;
using rollnotelanes::laneOfKind;

/** Runs edit on a copy of the note's curve of that kind and writes the copy back; false without the note. */
bool editNoteCurve (NoteSequence& store, int noteId, int kind, const std::function<void (CurvePointList&)>& edit)
{
    auto note = NoteEdits::findNote (store, noteId);

    if (! note)
        return false;

    // The edit works on a local copy, so the store gets the finished curve in one write.
    auto curve = curveOf (*note, kind);
    edit (curve);
    return NoteEdits::setExpressionPoints (store, noteId, laneOfKind (kind), std::move (curve));
}
} // namespace

//==============================================================================
void RollLanePresses::armUndoCheck()
{
    const auto* store = ctx.document.getStore();
    // Cleared before the store is tested, so a snapshot from an earlier press cannot stay armed.
    undoCheck = {};

    if (store == nullptr)
        return;

    undoCheck.armed = true;
    // Has to be read before the gesture takes its undo step; read later, it would equal the newest
    // serial at the release and the empty step would stay.
    undoCheck.serial = store->newestUndoSerial();
    undoCheck.notes = store->copyNotes();
    undoCheck.lanes = store->getCCLanes().copyLanes();
}

void RollLanePresses::giveBackUnchangedUndo()
{
    auto* store = ctx.document.getStore();
    // Moved out and reset first, so each return below leaves the check disarmed and a snapshot is
    // used once at most.
    const auto check = std::move (undoCheck);
    undoCheck = {};

    // An unchanged serial means that no step was taken since the press; reverting then would undo
    // an earlier edit.
    if (! check.armed || store == nullptr || store->newestUndoSerial() == check.serial)
        return;

    if (store->copyNotes() != check.notes || store->getCCLanes().copyLanes() != check.lanes)
        return;

    // The content already equals the snapshot, so this removes the step without a visible change;
    // the working copies are then read again from the store.
    store->revertToLastUndoState();
    velocity.undoPushed = false;
    ctx.document.syncNotesFromStore();
    ctx.document.ccLanes = store->getCCLanes().copyLanes();
}

//==============================================================================
bool RollLanePresses::release (const View& view, const juce::MouseEvent& e, int releaseDistance)
{
    // Both distances must be below 4: a drag that went out 10 and came back to 1 is not a click.
    const bool click = gesture.press().maxDragDistance < 4.0f && releaseDistance < 4;
    bool taken = true;
    juce::ignoreUnused (e);

    // Without a store nothing can be committed, yet a running gesture still claims the release.
    // The branches below rely on this test and use the store unchecked.
    if (ctx.document.getStore() == nullptr)
        taken = isGestureActive();
    else if (panelResize.active)
        taken = true;
    else if (ccMarquee.active)
        releaseMarquee (view, false);
    else if (noteLaneMarquee.active)
        releaseMarquee (view, true);
    else if (velocity.painting)
        releaseVelocityShape();
    else if (gesture.curveDrags().ccHandleDrag.active || ccSegment.active
             || gesture.curveDrags().noteLaneHandleDrag.active || noteLaneSegment.active)
        releaseClick (view, click);
    else if (noteLanePoint.active || noteLaneGroup.active)
    {
        // The last refresh a throttled drag may have skipped, for every note the drag moved
        for (const auto& [id, index] : addedLanePoints)
            editHooks.expressionEdited (id);

        addedLanePoints.clear();
        editHooks.expressionEdited (noteLanePoint.active ? noteLanePoint.target : noteLaneGroup.target);
    }
    else if (ccPoint.active || ccGroup.active)
    {
        editHooks.laneEdited (ccPoint.active ? ccPoint.target : ccGroup.target);
        ctx.document.ccLanes = ctx.document.getStore()->getCCLanes().copyLanes();
    }
    else
        taken = false;

    // Comes after the branches because a click may still straighten a segment or remove a handle;
    // compared earlier, the undo step of that edit would be given back.
    if (undoCheck.armed)
        giveBackUnchangedUndo();

    refreshPending = false;

    if (taken)
        ctx.services.repaintCanvas();

    return taken;
}

void RollLanePresses::releaseMarquee (const View& view, bool noteLane)
{
    auto& band = noteLane ? noteLaneMarquee : ccMarquee;
    auto& state = menuState;
    auto& owner = noteLane ? state.exprPointOwner : state.lanePointOwner;
    auto& chosen = noteLane ? state.exprPointSelection : state.lanePointSelection;
    const auto& viewport = ctx.viewport;
    auto* store = ctx.document.getStore();
    band.active = false;

    if (noteLane)
    {
        // Once a drag event has taken the kept selection, the band belongs to the owner note;
        // before that, to the primary selected note.
        const int noteId = band.keptTaken ? owner : ctx.selection.getPrimaryId();
        const auto note = NoteEdits::findNote (*store, noteId);

        if (! note)
            return;

        // Pixels become t along the note: with the note from x 100 to 300, a band from 150 to 250
        // gives 0.25 to 0.75. A note without width gives 0 for both ends, which ends as a band
        // that is too narrow.
        const float x0 = viewport.beatToX (note->start), width = viewport.beatToX (note->start + note->length) - x0;
        const double a = width > 0.0f ? (double) ((band.start.x - x0) / width) : 0.0;
        const double b = width > 0.0f ? (double) ((band.current.x - x0) / width) : 0.0;
        const double low = std::min (a, b), high = std::max (a, b);

        // Written as a negated comparison so that a NaN width is turned away too.
        if (! (high - low >= narrowestNoteBox))
        {
            if (band.keptTaken)
                chosen = band.kept;

            return;
        }

        chosen.clear();
        owner = noteId;
        // Only the position decides, not the band's height, and both edges count as inside: for
        // 0.25 to 0.75, a point at 0.75 is chosen and one at 0.8 is not.
        const auto& curve = curveOf (*note, view.tab);

        for (int i = 0; i < (int) curve.size(); ++i)
            if (curve[(size_t) i].t >= low && curve[(size_t) i].t <= high)
                chosen.push_back (i);

        return;
    }

    // Lane points lie at beats, so the band's ends need no note to relate to; min and max allow
    // for a band drawn leftwards.
    const double a = viewport.xToBeat (band.start.x), b = viewport.xToBeat (band.current.x);
    const double low = std::min (a, b), high = std::max (a, b);

    if (! (high - low >= narrowestLaneBox))
    {
        if (band.keptTaken)
            chosen = band.kept;

        return;
    }

    chosen.clear();
    owner = view.laneId;
    CCAutomationLane lane;

    // If the lane no longer exists, the selection stays empty.
    if (store->getCCLanes().getLane (view.laneId, lane))
        for (int i = 0; i < (int) lane.points.size(); ++i)
            if (lane.points[(size_t) i].t >= low && lane.points[(size_t) i].t <= high)
                chosen.push_back (i);
}

void RollLanePresses::releaseClick (const View& view, bool click)
{
    auto* store = ctx.document.getStore();
    const auto& ccHandle = gesture.curveDrags().ccHandleDrag;
    const auto& noteHandle = gesture.curveDrags().noteLaneHandleDrag;

    if (ccHandle.active || ccSegment.active)
    {
        const int laneId = ccHandle.active ? ccHandle.target : ccSegment.target;

        // An Alt click on a handle takes it away; a click on a segment (pressed with Alt) straightens it
        if (click && (ccSegment.active || ccHandle.detach))
            store->getCCLanes().findLaneForEdit (
                laneId,
                [&] (CCAutomationLane& lane)
                {
                    if (ccSegment.active)
                        RollPointMenus::straightenSegment (ccSegment.segment) (lane.points);
                    else
                        RollPointMenus::removeHandle (ccHandle.index, ! ccHandle.isIn) (lane.points);
                });

        // Reported after a drag as well as a click, since a throttled drag may have written the
        // store without a refresh.
        editHooks.laneEdited (laneId);
        ctx.document.ccLanes = store->getCCLanes().copyLanes();
        return;
    }

    const int noteId = noteHandle.active ? noteHandle.target : noteLaneSegment.target;

    if (click && noteLaneSegment.active)
        editNoteCurve (*store, noteId, noteLaneSegment.kind,
                       RollPointMenus::straightenSegment (noteLaneSegment.segment));
    else if (click && noteHandle.detach)
        editNoteCurve (*store, noteId, view.tab, RollPointMenus::removeHandle (noteHandle.index, ! noteHandle.isIn));

    // The note may be gone by the release; then there is no edit to report and the working copy is
    // just synced.
    if (NoteEdits::hasNote (*store, noteId))
        editHooks.expressionEdited (noteId);
    else
        ctx.document.syncNotesFromStore();
}

void RollLanePresses::releaseVelocityShape()
{
    auto* store = ctx.document.getStore();
    // Counts the notes that still exist and have lost the layer: of three ids, one deleted and one
    // still layered, the result is 1.
    int left = 0;

    // Notes whose velocity came from an expression layer and was painted by hand
    for (const int id : velocity.layerNoteIds)
        if (const auto note = NoteEdits::findNote (*store, id); note && ! note->hasExprLayer (3))
            ++left;

    // Emptied before the early return, so the next painting does not count these notes again.
    velocity.layerNoteIds.clear();

    if (left == 0)
        return;

#if JUCE_MAC
    const juce::String modifier ("Cmd");
#else
    const juce::String modifier ("Ctrl");
#endif

    const auto title =
        left == 1 ? juce::String ("This note left the velocity shape - its velocity is set by hand now")
                  : juce::String (left) + " notes left the velocity shape - their velocities are set by hand now";
    ctx.services.showToast (title, modifier + "+Z puts " + (left == 1 ? "it" : "them") + " back", 0.0f);
}

} // namespace velmora::ui
