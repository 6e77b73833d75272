/*
 * Turns one typed 0..1 value into edits of the note store, and decides which points or notes a hit
 * stands for. The pick functions only compute and serve while a prompt is being opened; the write
 * functions run on confirm, so they look up their ids and indices afresh. Each write keeps one
 * order: reject a value that is not finite, find out whether a target would really change, push
 * the undo state, then edit. Pushing earlier would leave empty undo steps, and pushing later would
 * put the edit inside the saved state.
 */
#include "ui/roll/lanes/LaneTypedValues.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/lanes/LaneValueFormat.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace LaneTypedValues
{
namespace
{
// Gives -1 for NaN and infinity, which no clamped value can equal, so callers reject with one test
// for below zero.
double unitValue (double value) noexcept { return std::isfinite (value) ? std::clamp (value, 0.0, 1.0) : -1.0; }

// The cast ties the enum's numbers to the argument of lanePoints; renumbering NoteCurve would send
// values to another curve.
CurvePointList& curveOf (NoteData& note, NoteCurve curve) noexcept { return note.lanePoints ((int) curve); }

bool validIndex (int index, size_t size) noexcept { return index >= 0 && (size_t) index < size; }
} // namespace

bool writeVelocities (NoteSequence& store, const std::vector<int>& noteIds, double value, bool release)
{
    if (! std::isfinite (value))
        return false;

    // A value of 0.5 gives 63.5, which rounds to the even 64. Zero stops at 1 for note-on, because
    // MIDI reads a note-on with velocity 0 as a note-off.
    const int velocity = std::clamp (nearestLaneInt (value * 127.0), release ? 0 : 1, 127);
    // A note that is gone counts as unchanged, so a list of vanished or already equal notes ends
    // before the undo push.
    const bool anyChange =
        std::any_of (noteIds.begin(), noteIds.end(),
                     [&] (int id)
                     {
                         const auto n = NoteEdits::findNote (store, id);
                         return n.has_value() && (release ? n->releaseVelocity : n->velocity) != velocity;
                     });

    if (! anyChange)
        return false;

    store.pushUndoState();

    // One batch: the notes publish once, however many change
    const NoteSequence::ScopedBatch batch (store);

    for (const int id : noteIds)
        release ? NoteEdits::setReleaseVelocity (store, id, velocity)
                : NoteEdits::setNoteVelocity (store, id, velocity);

    return true;
}

bool writeLanePoints (NoteSequence& store, int laneId, const std::vector<int>& indices, double value)
{
    const double v = unitValue (value);
    CCAutomationLane lane;

    // getLane fills a local copy that serves the comparison alone; the edit further down goes to
    // the live lane.
    if (v < 0.0 || ! store.getCCLanes().getLane (laneId, lane))
        return false;

    const bool anyChange =
        std::any_of (indices.begin(), indices.end(),
                     [&] (int i) { return validIndex (i, lane.points.size()) && lane.points[(size_t) i].value != v; });

    if (! anyChange)
        return false;

    store.pushUndoState();
    store.getCCLanes().findLaneForEdit (laneId,
                                        [&] (CCAutomationLane& live)
                                        {
                                            // The indices are checked again here because the
                                            // earlier check looked at the copy's size.
                                            for (const int i : indices)
                                                if (validIndex (i, live.points.size()))
                                                    live.points[(size_t) i].value = v;
                                        });
    store.getCCLanes().publishLanesIfChanged();
    return true;
}

bool writeNoteCurvePoints (NoteSequence& store, int noteId, NoteCurve curve, const std::vector<int>& indices,
                           double value)
{
    const double v = unitValue (value);

    if (v < 0.0)
        return false;

    auto note = NoteEdits::findNote (store, noteId);

    if (! note.has_value())
        return false;

    // Edits a copy of the curve and hands it back whole, so the early return below leaves the
    // store as it was. A repeated index is harmless: the second time, its value already equals v.
    auto points = curveOf (*note, curve);
    bool anyChange = false;

    for (const int i : indices)
    {
        if (validIndex (i, points.size()) && points[(size_t) i].value != v)
        {
            points[(size_t) i].value = v;
            anyChange = true;
        }
    }

    if (! anyChange)
        return false;

    store.pushUndoState();
    return NoteEdits::setExpressionPoints (store, noteId, (int) curve, std::move (points));
}

//==============================================================================
int findNearestPoint (const std::vector<PointCandidate>& candidates, float x, float y)
{
    int best = -1;
    // The starting distance doubles as the reach. With the strict comparison below, a point
    // exactly 10 away is missed and the earlier of two equally near points stays; an offset of (3,
    // 4) is 5 away and qualifies.
    float bestDistance = 10.0f;

    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const float d = std::hypot (candidates[i].x - x, candidates[i].y - y);

        if (d < bestDistance)
        {
            bestDistance = d;
            best = (int) i;
        }
    }

    return best;
}

std::vector<int> pickPointTargets (int foundOwner, int foundIndex, int selectionOwner,
                                   const std::vector<int>& selectedIndices)
{
    // An index has meaning only within its own curve, so the owner must match as well: index 2
    // selected on note 7 says nothing about index 2 of note 9.
    const bool inSelection =
        foundOwner == selectionOwner
        && std::find (selectedIndices.begin(), selectedIndices.end(), foundIndex) != selectedIndices.end();

    return inSelection ? selectedIndices : std::vector<int> { foundIndex };
}

std::vector<int> pickVelocityTargets (int foundNoteId, int focusedNoteId, const std::set<int>& selectedNoteIds)
{
    const bool candidate = foundNoteId == focusedNoteId || selectedNoteIds.count (foundNoteId) != 0;

    // With notes 3 and 5 selected, a hit on 5 returns both, while a hit on 8, neither selected nor
    // focused, returns 8 alone.
    if (candidate && selectedNoteIds.size() >= 2)
        return { selectedNoteIds.begin(), selectedNoteIds.end() };

    return { foundNoteId };
}
} // namespace LaneTypedValues

} // namespace velmora::ui
