#pragma once

#include "model/notes/CCAutomationLane.h"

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
} // namespace extensions

} // namespace velmora::engine
