#pragma once

#include "model/notes/types/CCAutomationLane.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The title a lane is shown and given to scripts by: its own name, else "Pitch Bend", "Aftertouch" or the
    controller's name.
*/
juce::String ccLaneTitle (const CCAutomationLane& lane);

} // namespace velmora::model
