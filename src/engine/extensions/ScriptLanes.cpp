#include "engine/extensions/ScriptLanes.h"

#include "engine/extensions/ScriptNotes.h"
#include "model/notes/CCLaneTitle.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
juce::var laneCode (int cc)
{
    if (cc == lanecc::pitchBend)
        return "pitchBend";

    if (cc == lanecc::channelPressure)
        return "aftertouch";

    if (lanecc::isMappableSlot (cc))
        return {};

    return cc;
}

juce::var regionsToScript (const std::vector<CCLaneLfo>& regions)
{
    juce::Array<juce::var> list;

    for (const auto& region : regions)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("start", region.t0);
        object->setProperty ("end", region.t1);
        object->setProperty ("cycles", region.cycles);
        object->setProperty ("depth", region.depth);
        list.add (juce::var (object));
    }

    return list;
}
} // namespace

juce::var ccLanesToScript (const std::vector<CCAutomationLane>& lanes)
{
    juce::Array<juce::var> list;
    size_t budget = maxScriptLanePointsInAll;

    for (const auto& lane : lanes)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("id", lane.id);
        object->setProperty ("cc", laneCode (lane.cc));

        if (lanecc::isMappableSlot (lane.cc))
            object->setProperty ("param", lanecc::mappableSlotIndex (lane.cc));

        object->setProperty ("name", ccLaneTitle (lane));
        object->setProperty ("channel", lane.channel);
        object->setProperty ("color", colourToText (lane.colour));
        object->setProperty ("default", lane.defaultValue);

        const auto given = juce::jmin (lane.points.size(), maxScriptLanePointsPerLane, budget);
        budget -= given;

        if (given < lane.points.size())
            object->setProperty ("truncated", true);

        object->setProperty ("points", curvePointsToScript (lane.points, "beat", given));
        object->setProperty ("lfos", regionsToScript (lane.regions));
        list.add (juce::var (object));
    }

    return list;
}
} // namespace extensions

} // namespace velmora::engine
