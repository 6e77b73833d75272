#pragma once

#include "model/notes/types/CCAutomationLane.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A pattern's CC lanes as plain script data. Plain functions on values; no lock, no store. */
namespace extensions
{
/** The most lane points one list of lanes gives out, and the most of one lane. */
constexpr size_t maxScriptLanePointsInAll = 100000;
constexpr size_t maxScriptLanePointsPerLane = 20000;

/** One CcLane object per lane, in order: id, cc ("pitchBend", "aftertouch", the number, or null with param for a
    parameter lane), name, channel, color, default, truncated (only when points were left out), points ({beat, v}
    and the handles that are set) and lfos ({start, end, cycles, depth}). At most maxScriptLanePointsPerLane points
    of a lane and maxScriptLanePointsInAll of all lanes are given out, the first of each lane.
*/
juce::var ccLanesToScript (const std::vector<CCAutomationLane>& lanes);

/** The most lanes a pattern takes from scripts, and the most points one cc entry writes. */
constexpr size_t maxScriptCcLanes = 64;
constexpr int maxScriptCcEntryPoints = 20000;

/** A lane's points and LFO regions after new points were put over a span of its beats. */
struct LaneSplice
{
    CurvePointList points; ///< the lane's new point list
    int removedPoints = 0; ///< old points inside the span, dropped
    std::vector<CCLaneLfo> lfos; ///< the regions that survive, their anchors renumbered
    int droppedLfos = 0; ///< regions dropped: overlapping the span, or an anchor gone
};

/** Puts newPoints into a lane over the beats start..end (ends within 1e-9): the lane's points outside that span
    stay, the new ones join them in beat order (a stable sort: old before new at equal beats). LFO regions
    overlapping the span go; the others take their anchors again by beat (within 1e-6) and go when an anchor is
    gone. The caller stores the splice's points and regions into the lane.
*/
LaneSplice spliceLanePoints (const CCAutomationLane& lane, double start, double end, const CurvePointList& newPoints);

/** Applies one entry of a result's "cc" list to a working copy of the lanes: finds the lane by "lane" (its id)
    or "cc" (its kind), removes it, makes it (cc 0..119, at most maxScriptCcLanes lanes; its id at least
    nextLaneId, which moves past it), renames it, sets its channel and writes its points (within "range" when
    given). Returns an empty text on success, else the entry's message; what the entry changed before a failing
    check stays in the copy.
*/
juce::String applyScriptCcEntry (std::vector<CCAutomationLane>& lanes, const juce::var& entry, int& nextLaneId);
} // namespace extensions

} // namespace velmora::engine
