/*
 * Picks a lane's title by testing its own name first, then the two special cc values, so
 * controllerName gets only the remaining numbers.
 */
#include "model/notes/types/CCLaneTitle.h"

#include "model/notes/types/ModelHelpers.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

juce::String ccLaneTitle (const CCAutomationLane& lane)
{
    if (lane.name.isNotEmpty())
        return lane.name;

    if (lane.cc == lanecc::pitchBend)
        return "Pitch Bend";

    if (lane.cc == lanecc::channelPressure)
        return "Aftertouch";

    return controllerName (lane.cc);
}

} // namespace velmora::model
