#pragma once

#include "engine/instruments/sampler/SampleData.h"

/** Analysis of a decoded sample, used when loop and play points are snapped and when a sound's root
    note is guessed. Both run on the message thread and allocate nothing.
*/

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The index just after the sign change of channel 0 nearest to position within radius (ties go to
    the lower index), or position itself when there is none. A sign change counts only when both
    samples lie beyond +-1e-6, so a signal that merely touches zero has no crossing.
*/
int findNearestZeroCrossing (const SampleData& sample, int position, int radius) noexcept;

/** The MIDI note 0..127 of the sound's pitch by normalised autocorrelation over one window of at
    most 4096 samples (lags for about 30 Hz to 4 kHz), or -1 when the sound has no clear pitch
    (silence, too short, no correlation of 0.5 or more).
*/
int detectRootNote (const float* samples, int count, double sampleRate) noexcept;

} // namespace velmora::engine
