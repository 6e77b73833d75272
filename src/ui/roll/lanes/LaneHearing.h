#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

/**
    Whether the instrument that plays the roll hears what the user draws in a note lane. The built-in synth hears
    velocity, pressure and slide only through what its patch maps them to; where that is nothing, or only sections
    that are off, the lane says so, so that a drawn curve that changes nothing is not a mystery.
*/
namespace LaneHearing
{
/** The notice of note lane 0 velocity (its strike velocity, velocitySubTab 0), 1 pressure or 2 slide while the
    built-in synth plays the roll and its patch does not let that expression change the sound, such as "Velocity is
    not heard: the synth's patch maps it to nothing ...". Empty when it is heard, for the other lanes and for every
    other instrument.
*/
juce::String notHeardNotice (int lane, int velocitySubTab, const processor::RollHost* host);
} // namespace LaneHearing

} // namespace velmora::ui
