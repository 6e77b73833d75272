/*
 * Turns automation lanes into XML elements and back. Writing builds a lane element with its
 * attributes, then its points, then one child per LFO region, and wraps a list of lanes in one
 * parent element. Reading starts with the controller code, which decides whether a lane is
 * accepted at all, then clamps the other values, collects the children and checks the region
 * anchors last. The same storable-code test guards both directions, and caps limit points, regions
 * and lanes.
 */
#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NotesXmlInternal.h"

#include <climits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

using namespace notesxml;

namespace
{
std::unique_ptr<juce::XmlElement> regionToXml (const CCLaneLfo& region)
{
    auto e = std::make_unique<juce::XmlElement> (key::LfoRegion);
    writeSpan (*e, region, key::v0, region.v0, key::v1, region.v1);

    ChildList children;
    // The tag order is shape, depth, speed, rendered. It must match the list in regionFromXml, or
    // the curves change places on reading.
    writeLfoPoints (children, region, { key::CSP, key::CDP, key::CEP, key::CGP });
    children.moveInto (*e);
    return e;
}

CCLaneLfo regionFromXml (const juce::XmlElement& e)
{
    CCLaneLfo region;
    // readSpan leaves the end values alone, so they are read separately below. The span is in
    // beats here, hence the limits of beatRange instead of 0 to 1.
    readSpan (e, region, beatRange.tMin, beatRange.tMax);
    region.v0 = readReal (e, key::v0, 0.5, 0.0, 1.0);
    region.v1 = readReal (e, key::v1, 0.5, 0.0, 1.0);

    readLfoPoints (e, region, { key::CSP, key::CDP, key::CEP, key::CGP }, beatRange, maxLanePoints);
    return region;
}
} // namespace

namespace notesxml
{
bool readLaneCode (const juce::XmlElement& element, int& cc)
{
    juce::int64 value = 0;

    // The 64-bit value is range-checked before the cast, because narrowing first could turn
    // 4294967303 into the valid-looking code 7. On failure cc keeps the caller's value.
    if (! element.hasAttribute (key::cc) || ! parseInteger (element.getStringAttribute (key::cc), value)
        || value < INT_MIN || value > INT_MAX || ! isStorableLaneCode ((int) value))
        return false;

    cc = (int) value;
    return true;
}
} // namespace notesxml

//==============================================================================
bool isStorableLaneCode (int cc) noexcept
{
    // Besides the MIDI controllers and two special codes, two blocks count downwards from their
    // base: 500 codes from builtInBase to builtInBase - 499, and 128 from mappableBase to
    // mappableBase - 127.
    return lanecc::isMidiCC (cc) || cc == lanecc::pitchBend || cc == lanecc::channelPressure
           || (cc <= lanecc::builtInBase && cc >= lanecc::builtInBase - 499)
           || (cc <= lanecc::mappableBase && cc >= lanecc::mappableBase - 127);
}

std::unique_ptr<juce::XmlElement> laneToXml (const CCAutomationLane& lane)
{
    if (! isStorableLaneCode (lane.cc))
        return nullptr;

    auto e = std::make_unique<juce::XmlElement> (key::CCLane);
    setInt (*e, key::id, lane.id);
    setInt (*e, key::cc, lane.cc);
    setInt (*e, key::ch, lane.channel);

    if (lane.name.isNotEmpty())
        e->setAttribute (key::name, lane.name);
    if (lane.lowLabel.isNotEmpty())
        e->setAttribute (key::lowLbl, lane.lowLabel);
    if (lane.highLabel.isNotEmpty())
        e->setAttribute (key::highLbl, lane.highLabel);

    setColour (*e, key::col, lane.colour);
    setReal (*e, key::def, lane.defaultValue);

    ChildList children;
    writePoints (children, key::LP, lane.points);

    for (auto& region : lane.regions)
        children.add (regionToXml (region));

    children.moveInto (*e);
    return e;
}

bool laneFromXml (const juce::XmlElement& e, CCAutomationLane& lane)
{
    // Resetting first means a rejected element leaves a default lane, not the caller's old data,
    // and lets lane.colour below serve as the default colour.
    lane = {};
    int cc = 0;

    if (! readLaneCode (e, cc))
        return false;

    lane.id = readInt (e, key::id, 0, 0, INT_MAX);
    lane.cc = cc;
    lane.channel = readInt (e, key::ch, 1, 0, 16);
    lane.name = readText (e, key::name, maxNameLength);
    lane.lowLabel = readText (e, key::lowLbl, maxNameLength);
    lane.highLabel = readText (e, key::highLbl, maxNameLength);
    lane.colour = readColour (e, key::col, lane.colour);
    lane.defaultValue = readReal (e, key::def, 0.5, 0.0, 1.0);

    for (auto* child : e.getChildIterator())
    {
        auto& tag = child->getTagName();

        if (tag == key::LP.toString())
        {
            appendPoint (lane.points, *child, beatRange, maxLanePoints);
        }
        else if (tag == key::LfoRegion.toString())
        {
            // Regions over the cap are dropped before they are parsed.
            if ((int) lane.regions.size() < maxRegionsPerLane)
                lane.regions.push_back (regionFromXml (*child));
        }
    }

    finishPoints (lane.points);

    // Anchors can only be checked once every child is read, since a region may precede the points.
    // With 3 points the pair 0, 2 stays, while 1, 3 is reset to -1.
    for (auto& region : lane.regions)
        fixAnchorPair (region.ai0, region.ai1, (int) lane.points.size());

    return true;
}

std::unique_ptr<juce::XmlElement> lanesToXml (const std::vector<CCAutomationLane>& lanes)
{
    auto e = std::make_unique<juce::XmlElement> (key::CCLanes);
    ChildList children;

    for (auto& lane : lanes)
        children.add (laneToXml (lane));

    children.moveInto (*e);
    return e;
}

std::vector<CCAutomationLane> lanesFromXml (const juce::XmlElement* lanesElement)
{
    std::vector<CCAutomationLane> lanes;

    if (lanesElement == nullptr)
        return lanes;

    for (auto* child : lanesElement->getChildIterator())
    {
        // The cap counts accepted lanes, so children with another tag or a rejected code do not
        // use it up.
        if ((int) lanes.size() >= maxLanesPerList)
            break;

        CCAutomationLane lane;

        if (child->getTagName() == key::CCLane.toString() && laneFromXml (*child, lane))
            lanes.push_back (std::move (lane));
    }

    return lanes;
}

} // namespace velmora::model
