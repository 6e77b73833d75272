/*
 * Connects a double-click in the expression panel to the value prompt and then to the store.
 * openLaneValueEntry chooses one of three openers by tab; each finds the hit in the roll's working
 * copy, picks the targets and shows a prompt prefilled with the hit's current value. The write
 * happens later, in the prompt's callback, so the callbacks keep ids and indices rather than
 * pointers into the working copy. After writing, each callback refreshes the working copy from the
 * store and then repaints, in that order, so that the canvas draws the new values.
 */
#include "ui/roll/lanes/LaneValueEntry.h"
#include "ui/roll/lanes/RollNoteLanes.h"

#include "model/notes/types/CCLaneTitle.h"
#include "model/notes/types/ModelHelpers.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lanes/LaneNames.h"
#include "ui/roll/lanes/LaneTypedValues.h"
#include "ui/roll/lanes/LaneValuePrompt.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace LaneValueEntry
{
namespace
{
using namespace LaneTypedValues;

using rollnotelanes::curveOf;

// The format is fixed when the prompt opens: the show-values setting is read here once, so the
// hint, the prefilled text and the reading of the typed text all agree.
LaneValueFormat activeFormat (const RollContext& ctx, const PanelView& view, const CCAutomationLane* lane)
{
    return getActiveLaneValueFormat (view.exprTab, view.velocitySubTab, lane, getLaneShowValuesSetting(), ctx.rollHost);
}

bool openVelocityEntry (const RollContext& ctx, const PanelView& view)
{
    const NoteData* found = nullptr;

    // A stemNoteId of -1, or one no longer in the working copy, normally matches nothing, and no
    // prompt opens.
    for (const auto& note : ctx.document.notes)
        if (note.id == view.stemNoteId)
            found = &note;

    if (found == nullptr)
        return false;

    const auto& selection = ctx.selection;
    const bool release = view.velocitySubTab == 1;
    const auto targets = pickVelocityTargets (found->id, selection.getPrimaryId(), selection.getNoteIds());
    // Velocities are stored as 0..127 while the prompt works in 0..1, so 100 goes in as 100/127
    // and is shown as 100 again.
    const double current = (release ? found->releaseVelocity : found->velocity) / 127.0;

    LaneValuePrompt (ctx.services, activeFormat (ctx, view, nullptr))
        .show (release ? "Release velocity" : "Velocity", (int) targets.size(), current,
               [ctx, targets, release] (double value)
               {
                   // The confirm comes after this function has returned, so the store is tested
                   // again although the opener already tested it.
                   if (ctx.document.getStore() == nullptr)
                       return;

                   // The result is not needed: syncing and repainting are done even when nothing
                   // changed, which also drops notes that have gone from the store meanwhile.
                   writeVelocities (*ctx.document.getStore(), targets, value, release);
                   ctx.document.syncNotesFromStore();
                   ctx.services.repaintCanvas();
               });
    return true;
}

bool openCCLaneEntry (const RollContext& ctx, const PanelView& view, float x, float y)
{
    const CCAutomationLane* lane = nullptr;

    for (const auto& l : ctx.document.ccLanes)
        if (l.id == view.selectedLaneId)
            lane = &l;

    if (lane == nullptr || lane->points.empty())
        return false;

    std::vector<PointCandidate> candidates;

    // Candidates are put in panel coordinates with the same beat and value mappings the panel
    // supplies, so the distance to the pointer is in pixels. Their order follows the lane's
    // points, which lets the hit serve directly as a point index.
    for (size_t i = 0; i < lane->points.size(); ++i)
        candidates.push_back (
            { ctx.viewport.beatToX (lane->points[i].t), view.valueToY (lane->points[i].value), lane->id, (int) i });

    const int hit = findNearestPoint (candidates, x, y);

    if (hit < 0)
        return false;

    const auto& menuState = ctx.menus;
    const auto targets = pickPointTargets (lane->id, hit, menuState.lanePointOwner, menuState.lanePointSelection);

    // The lane pointer is used only while the prompt is being built; the callback takes the lane's
    // id and finds the live lane through the store.
    LaneValuePrompt (ctx.services, activeFormat (ctx, view, lane))
        .show (ccLaneTitle (*lane), (int) targets.size(), lane->points[(size_t) hit].value,
               [ctx, laneId = lane->id, targets] (double value)
               {
                   if (ctx.document.getStore() == nullptr)
                       return;

                   auto& store = *ctx.document.getStore();
                   writeLanePoints (store, laneId, targets, value);
                   // Replaces the whole lane list of the working copy, so pointers into the old
                   // list, such as the one above, must not be kept past this.
                   ctx.document.ccLanes = store.getCCLanes().copyLanes();
                   ctx.services.repaintCanvas();
               });
    return true;
}

bool openNoteCurveEntry (const RollContext& ctx, const PanelView& view, float x, float y)
{
    const auto& selection = ctx.selection;
    const auto& viewport = ctx.viewport;
    std::vector<PointCandidate> candidates;

    for (const auto& note : ctx.document.notes)
    {
        // Only selected notes offer points, so a click near the curve of an unselected note opens
        // nothing.
        if (! selection.isNoteSelected (note.id))
            continue;

        const float x0 = viewport.beatToX (note.start);
        const float x1 = viewport.beatToX (note.start + note.length);
        const auto& curve = curveOf (note, view.exprTab);

        // A curve point's t is a fraction of the note's length, not a beat: t = 0.25 on a note
        // drawn from x 100 to 300 lies at x 150.
        for (size_t i = 0; i < curve.size(); ++i)
            candidates.push_back (
                { x0 + (float) curve[i].t * (x1 - x0), view.valueToY (curve[i].value), note.id, (int) i });
    }

    const int hit = findNearestPoint (candidates, x, y);

    if (hit < 0)
        return false;

    // Here the hit indexes the candidates of several notes together, so the note and the point's
    // own index must be read from the candidate.
    const auto& point = candidates[(size_t) hit];
    const auto& menuState = ctx.menus;
    const auto targets =
        pickPointTargets (point.ownerId, point.index, menuState.exprPointOwner, menuState.exprPointSelection);
    // Tabs 1, 2 and 3 become pressure, slide and pan (0, 1 and 2); the caller lets no other tab
    // through.
    const auto curve = (NoteCurve) (view.exprTab - 1);
    double current = 0.0;

    for (const auto& note : ctx.document.notes)
        if (note.id == point.ownerId)
            current = curveOf (note, view.exprTab)[(size_t) point.index].value;

    LaneValuePrompt (ctx.services, activeFormat (ctx, view, nullptr))
        .show (LaneNames::defaultName (view.exprTab), (int) targets.size(), current,
               [ctx, noteId = point.ownerId, curve, targets] (double value)
               {
                   if (ctx.document.getStore() == nullptr)
                       return;

                   writeNoteCurvePoints (*ctx.document.getStore(), noteId, curve, targets, value);
                   ctx.document.syncNotesFromStore();
                   ctx.services.repaintCanvas();
               });
    return true;
}
} // namespace

bool openLaneValueEntry (const RollContext& ctx, const PanelView& view, float x, float y)
{
    if (ctx.document.getStore() == nullptr)
        return false;

    // The velocity tab goes first because it finds its note by stemNoteId and needs no y mapping.
    if (view.exprTab == 0)
        return openVelocityEntry (ctx, view);

    // The point lanes call valueToY for each candidate, and calling an empty std::function throws.
    if (! view.valueToY)
        return false;

    if (view.exprTab == 4)
        return openCCLaneEntry (ctx, view, x, y);

    if (view.exprTab >= 1 && view.exprTab <= 3)
        return openNoteCurveEntry (ctx, view, x, y);

    return false;
}
} // namespace LaneValueEntry

} // namespace velmora::ui
