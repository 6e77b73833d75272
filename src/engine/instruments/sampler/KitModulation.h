#pragma once

#include "engine/instruments/sampler/KitPad.h"
#include "engine/instruments/sampler/SampleVoice.h"

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

using PadRouteSums = std::array<float, numPadRouteTargets>;

/** A voice's four source values (velocity, pressure, slide 0..1 and bend -1..1). */
using PadSourceValues = std::array<float, 4>;

/** The sum of source x depth per target over the snapshot's routes (bipolar routes of the first three
    sources map the value to -1..1 first).
*/
PadRouteSums computePadRouteSums (const PadSourceValues& sources, const KitPadSnapshot& snapshot) noexcept;

/** Sets a voice's gains, tune offset and filter from the snapshot and the sums of targets 0..4;
    immediate jumps the gains and the cutoff instead of gliding (a note's start).
*/
void applyPadModulation (SampleVoice& voice, const KitPadSnapshot& snapshot, const PadRouteSums& sums,
                         bool immediate) noexcept;

/** Sets a starting voice's envelope from the snapshot and the sums of targets 5..9. */
void applyPadEnvelope (SampleVoice& voice, const KitPadSnapshot& snapshot, const PadRouteSums& sums) noexcept;

/** The value of target (0..9) at normalised position x (clamped 0..1); 0 for other targets. */
float kitRouteTargetValue (int target, float x) noexcept;

} // namespace velmora::engine
