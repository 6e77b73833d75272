/*
 * Opens a prompt for typing an exact value into the expression lane on show. openLaneValueEntry
 * picks the path by tab: velocity, a note's curve or a CC lane. Each path finds what is to be
 * edited and its current value from the roll's working copy, then shows the prompt; false means
 * that no prompt was opened. The prompt's callback writes to the note store and afterwards
 * refreshes the working copy, so the two agree before the repaint.
 */
#include "ui/roll/LaneValueEntry.h"
#include "ui/roll/RollNoteLanes.h"

#include "model/notes/CCLaneTitle.h"
#include "model/notes/ModelHelpers.h"
#include "ui/roll/LaneNames.h"
#include "ui/roll/LaneTypedValues.h"
#include "ui/roll/LaneValuePrompt.h"
#include "ui/roll/PianoRollEditor.h"

namespace LaneValueEntry
{
namespace
{
using namespace LaneTypedValues;
using SafeRoll = juce::Component::SafePointer<PianoRollEditor>;

using rollnotelanes::curveOf;

// The lane is null for velocity and note curves; only the CC path has one to pass.
LaneValueFormat activeFormat (PianoRollEditor& roll, const PanelView& view, const CCAutomationLane* lane)
{
    return makeActiveLaneValueFormat (view.exprTab, view.velocitySubTab, lane, getLaneShowValuesSetting(),
                                      roll.getRollHost());
}

bool openVelocityEntry (PianoRollEditor& roll, const PanelView& view)
{
    const NoteData* found = nullptr;

    for (const auto& note : roll.getDocument().notes)
        if (note.id == view.stemNoteId)
            found = &note;

    // The view holds only an id, which may match no note in the working copy.
    if (found == nullptr)
        return false;

    const auto& selection = roll.getSelection();
    const bool release = view.velocitySubTab == 1;
    const auto targets = pickVelocityTargets (found->id, selection.getPrimaryId(), selection.getNoteIds());
    // Stored velocities run to 127 while the prompt works on a 0 to 1 scale: 64 is shown from
    // about 0.504.
    const double current = (release ? found->releaseVelocity : found->velocity) / 127.0;

    LaneValuePrompt (roll, activeFormat (roll, view, nullptr))
        .show (release ? "Release velocity" : "Velocity", (int) targets.size(), current,
               [safeRoll = SafeRoll (&roll), targets, release] (double value)
               {
                   // The callback may run after the roll is gone or its store unlinked, so both
                   // are tested again and the store is fetched afresh rather than captured.
                   if (safeRoll == nullptr || safeRoll->getNoteSequence() == nullptr)
                       return;

                   writeVelocities (*safeRoll->getNoteSequence(), targets, value, release);
                   // The edit went to the store alone; without this the repaint would still draw
                   // the old velocities from the working copy.
                   safeRoll->syncNotesFromStore();
                   safeRoll->repaint();
               });
    return true;
}

bool openCCLaneEntry (PianoRollEditor& roll, const PanelView& view, float x, float y)
{
    const CCAutomationLane* lane = nullptr;

    // The pointer found here leads into the working copy, so it serves only until this function
    // returns; the callback captures the lane's id instead.
    for (const auto& l : roll.getDocument().ccLanes)
        if (l.id == view.selectedLaneId)
            lane = &l;

    if (lane == nullptr || lane->points.empty())
        return false;

    std::vector<PointCandidate> candidates;

    // One candidate is added per point, in order, so the index of a hit is also the index of the
    // point in the lane.
    for (size_t i = 0; i < lane->points.size(); ++i)
        candidates.push_back ({ roll.getViewport().beatToX (lane->points[i].t), view.valueToY (lane->points[i].value),
                                lane->id, (int) i });

    const int hit = findNearestPoint (candidates, x, y);

    if (hit < 0)
        return false;

    const auto& menuState = roll.getMenuState();
    const auto targets = pickPointTargets (lane->id, hit, menuState.lanePointOwner, menuState.lanePointSelection);

    LaneValuePrompt (roll, activeFormat (roll, view, lane))
        .show (ccLaneTitle (*lane), (int) targets.size(), lane->points[(size_t) hit].value,
               [safeRoll = SafeRoll (&roll), laneId = lane->id, targets] (double value)
               {
                   if (safeRoll == nullptr || safeRoll->getNoteSequence() == nullptr)
                       return;

                   auto& store = *safeRoll->getNoteSequence();
                   writeLanePoints (store, laneId, targets, value);
                   // Only the lanes are copied back, since this edit leaves the notes alone. The
                   // assignment replaces the lanes' contents, which would invalidate a lane
                   // pointer kept from before.
                   safeRoll->getDocument().ccLanes = store.getCCLanes().copyLanes();
                   safeRoll->repaint();
               });
    return true;
}

bool openNoteCurveEntry (PianoRollEditor& roll, const PanelView& view, float x, float y)
{
    const auto& selection = roll.getSelection();
    const auto& viewport = roll.getViewport();
    std::vector<PointCandidate> candidates;

    for (const auto& note : roll.getDocument().notes)
    {
        // Points of unselected notes can't be hit, so with nothing selected no prompt opens.
        if (! selection.isNoteSelected (note.id))
            continue;

        const float x0 = viewport.beatToX (note.start);
        const float x1 = viewport.beatToX (note.start + note.length);
        const auto& curve = curveOf (note, view.exprTab);

        // A point's t is a fraction of its note's length: for a note drawn from x 100 to 300, t
        // 0.25 lands at 150.
        for (size_t i = 0; i < curve.size(); ++i)
            candidates.push_back (
                { x0 + (float) curve[i].t * (x1 - x0), view.valueToY (curve[i].value), note.id, (int) i });
    }

    const int hit = findNearestPoint (candidates, x, y);

    if (hit < 0)
        return false;

    // Candidates from several notes share one list, so the hit must be mapped back through ownerId
    // and index. With two selected notes of three points each, hit 4 is point 1 of the second
    // note.
    const auto& point = candidates[(size_t) hit];
    const auto& menuState = roll.getMenuState();
    const auto targets =
        pickPointTargets (point.ownerId, point.index, menuState.exprPointOwner, menuState.exprPointSelection);
    // Tabs 1 to 3 become curve values 0 to 2; the caller lets no other tab through.
    const auto curve = (NoteCurve) (view.exprTab - 1);
    double current = 0.0;

    for (const auto& note : roll.getDocument().notes)
        if (note.id == point.ownerId)
            current = curveOf (note, view.exprTab)[(size_t) point.index].value;

    LaneValuePrompt (roll, activeFormat (roll, view, nullptr))
        .show (LaneNames::defaultName (view.exprTab), (int) targets.size(), current,
               [safeRoll = SafeRoll (&roll), noteId = point.ownerId, curve, targets] (double value)
               {
                   if (safeRoll == nullptr || safeRoll->getNoteSequence() == nullptr)
                       return;

                   writeNoteCurvePoints (*safeRoll->getNoteSequence(), noteId, curve, targets, value);
                   safeRoll->syncNotesFromStore();
                   safeRoll->repaint();
               });
    return true;
}
} // namespace

bool openLaneValueEntry (PianoRollEditor& roll, const PanelView& view, float x, float y)
{
    if (roll.getNoteSequence() == nullptr)
        return false;

    // Velocity goes first because it finds its note by id and needs neither the pointer position
    // nor valueToY.
    if (view.exprTab == 0)
        return openVelocityEntry (roll, view);

    // The remaining paths call valueToY for each point they place, so an unset mapping has to stop
    // here.
    if (! view.valueToY)
        return false;

    if (view.exprTab == 4)
        return openCCLaneEntry (roll, view, x, y);

    if (view.exprTab >= 1 && view.exprTab <= 3)
        return openNoteCurveEntry (roll, view, x, y);

    return false;
}
} // namespace LaneValueEntry
