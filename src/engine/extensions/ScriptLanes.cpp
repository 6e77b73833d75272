/*
 * Translates automation lanes into script values and applies a script's edits to them.
 * applyScriptCcEntry finds or creates a lane, then changes its name, channel and points; the
 * points are first filtered by readScriptCcPoints and then merged by spliceLanePoints, which also
 * keeps the LFO regions attached to the right points. Errors come back as text, and an empty
 * string means the entry was accepted. ccLanesToScript goes the other way and limits how many
 * points it hands out.
 */
#include "engine/extensions/ScriptLanes.h"

#include "engine/extensions/ScriptNotes.h"
#include "engine/extensions/ScriptShapes.h"
#include "model/notes/types/CCLaneTitle.h"
#include "model/notes/types/ModelHelpers.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"
#include "model/notes/curves/CurveEval.h"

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

    // A mappable slot has no controller number to give, so "cc" stays void and ccLanesToScript
    // adds "param" with the slot's index.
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

// Lies far outside the accepted -2..127, so a missing "cc" cannot be confused with a real kind.
constexpr int ccKindNone = -1000000;

/** The lane kind an entry's "cc" names: -1, -2 or 0..127; ccKindNone without "cc"; false when "cc" is wrong. */
bool readScriptCcKind (const juce::var& entry, int& kind)
{
    kind = ccKindNone;

    if (! scriptHasKey (entry, "cc"))
        return true;

    const auto& value = entry["cc"];

    if (value.isString())
    {
        if (value.toString() == "pitchBend")
            kind = lanecc::pitchBend;
        else if (value.toString() == "aftertouch")
            kind = lanecc::channelPressure;
        else
            return false;

        return true;
    }

    // Booleans, objects and void are refused here, and a numeric string such as "74" was already
    // refused above.
    if (! (value.isInt() || value.isInt64() || value.isDouble()))
        return false;

    // Fractions are cut toward zero before the range check, so 74.9 means 74. Non-finite numbers
    // must be refused before the cast to int, which is undefined for them.
    const auto number = std::trunc ((double) value);

    if (! std::isfinite (number) || number < -2.0 || number > 127.0)
        return false;

    kind = (int) number;
    return true;
}

int scriptLaneIdOf (const juce::var& value)
{
    const auto d = (double) value;
    // Clamped before the cast because converting an out-of-range double to int is undefined; a
    // non-finite value becomes 0.
    return std::isfinite (d) ? (int) juce::jlimit (-2147483648.0, 2147483647.0, d) : 0;
}

/** The anchor index of a region again, found by the beat it had; -1 when no point has that beat now. */
int reanchorLanePoint (const CurvePointList& before, const CurvePointList& after, int index)
{
    if (index < 0 || index >= (int) before.size())
        return -1;

    const auto beat = before[(size_t) index].t;

    // Matches by beat because indices shift when points are removed or inserted. A new point on
    // the old beat serves as the anchor just as well.
    for (size_t i = 0; i < after.size(); ++i)
        if (std::abs (after[i].t - beat) <= 1.0e-6)
            return (int) i;

    return -1;
}

/** The accepted points of an entry's "points" list, at most maxScriptCcEntryPoints. */
CurvePointList readScriptCcPoints (const juce::Array<juce::var>& list, bool ranged, double start, double end)
{
    CurvePointList points;
    points.reserve ((size_t) juce::jmin (list.size(), maxScriptCcEntryPoints));

    // The keys made once: an Identifier made from text looks the text up in the string pool every time
    static const juce::Identifier beatKey ("beat"), vKey ("v"), inXKey ("inX"), inYKey ("inY"), outXKey ("outX"),
        outYKey ("outY");
    // Handles are clamped rather than refused. The incoming x range ends at 0 and the outgoing one
    // starts there, so each handle stays on its own side of the point.
    const auto handle = [] (const juce::var& element, const juce::Identifier& key, double low, double high)
    {
        const auto d = scriptNumber (element, key, 0.0);
        return std::isfinite (d) ? juce::jlimit (low, high, d) : 0.0;
    };

    for (const auto& element : list)
    {
        // Counts accepted points, so skipped elements do not use up the limit.
        if ((int) points.size() >= maxScriptCcEntryPoints)
            break;

        // The fallback of -1 lies below the accepted beats, so a point without a beat is skipped
        // instead of landing at beat 0.
        const auto beat = scriptNumber (element, beatKey, -1.0);
        const auto v = scriptNumber (element, vKey, 0.0);

        if (! std::isfinite (beat) || ! std::isfinite (v) || beat < 0.0 || beat > 1000000.0)
            continue;

        // Uses the same tolerance as the cut in spliceLanePoints, so accepted points fall within
        // the stretch that is cleared for them.
        if (ranged && (beat < start - 1.0e-9 || beat > end + 1.0e-9))
            continue;

        CurvePoint p (beat, juce::jlimit (0.0, 1.0, v));
        p.setInX (handle (element, inXKey, -64.0, 0.0));
        p.setInY (handle (element, inYKey, -1.0, 1.0));
        p.setOutX (handle (element, outXKey, 0.0, 64.0));
        p.setOutY (handle (element, outYKey, -1.0, 1.0));
        p.setBroken (false);
        p.setAuto (false);
        points.push_back (p);
    }

    return points;
}
} // namespace

// Replaces the points from start to end, both included, and leaves the lane itself unchanged. With
// points at 0, 4 and 8 and the range 4..8, only the point at 0 stays and removedPoints is 2.
LaneSplice spliceLanePoints (const CCAutomationLane& lane, double start, double end, const CurvePointList& newPoints)
{
    LaneSplice splice;
    const auto& before = lane.points;
    splice.points.reserve (before.size() + newPoints.size());

    for (const auto& p : before)
    {
        if (p.t < start - 1.0e-9 || p.t > end + 1.0e-9)
            splice.points.push_back (p);
        else
            ++splice.removedPoints;
    }

    splice.points.insert (splice.points.end(), newPoints.begin(), newPoints.end());
    // Must come before the regions are handled, because their anchors are indices into the sorted
    // list.
    sortByT (splice.points);

    for (auto region : lane.regions)
    {
        // Strict comparisons let a region that only touches the range go on to the anchor check.
        // With the range 8..12, a region over 4..8 anchored at beat 8 loses that point and
        // survives only if the new points include beat 8.
        if (region.t0 < end && region.t1 > start)
        {
            ++splice.droppedLfos;
            continue;
        }

        region.ai0 = reanchorLanePoint (before, splice.points, region.ai0);
        region.ai1 = reanchorLanePoint (before, splice.points, region.ai1);

        if (region.ai0 >= 0 && region.ai1 >= 0)
            splice.lfos.push_back (std::move (region));
        else
            ++splice.droppedLfos;
    }

    return splice;
}

juce::String applyScriptCcEntry (std::vector<CCAutomationLane>& lanes, const juce::var& entry, int& nextLaneId)
{
    if (! entry.isObject())
        return "each cc entry must be an object";

    int kind = ccKindNone;

    if (! readScriptCcKind (entry, kind))
        return "cc: 0..127, \"pitchBend\" or \"aftertouch\"";

    CCAutomationLane* lane = nullptr;

    // An id takes precedence over "cc" for finding the lane, though an invalid "cc" has already
    // been refused above.
    if (scriptHasKey (entry, "lane"))
    {
        const int id = scriptLaneIdOf (entry["lane"]);
        const auto found = std::find_if (lanes.begin(), lanes.end(), [id] (const auto& l) { return l.id == id; });

        if (found == lanes.end())
            return "no lane " + entry["lane"].toString();

        lane = &*found;
    }
    else if (kind == ccKindNone)
    {
        return "a cc entry names its lane (lane: id) or its cc";
    }
    else
    {
        // When several lanes share a kind, the first one is taken; finding none is no error yet,
        // since a lane may be created below.
        const auto found = std::find_if (lanes.begin(), lanes.end(), [kind] (const auto& l) { return l.cc == kind; });
        lane = found != lanes.end() ? &*found : nullptr;
    }

    // Removal ends the entry, so its other keys are ignored. Removing a kind that has no lane
    // succeeds without doing anything.
    if (scriptHasKey (entry, "remove") && (bool) entry["remove"])
    {
        if (lane != nullptr)
            lanes.erase (lanes.begin() + (lane - lanes.data()));

        return {};
    }

    if (lane == nullptr)
    {
        // Narrower than what readScriptCcKind accepts: pitch bend, aftertouch and 120..127, which
        // MIDI reserves for channel mode messages, can address an existing lane but not create
        // one.
        if (kind < 0 || kind > 119)
            return "a new lane needs cc 0..119";

        if (lanes.size() >= maxScriptCcLanes)
            return "at most 64 CC lanes";

        int largest = 0;

        for (const auto& l : lanes)
            largest = juce::jmax (largest, l.id);

        CCAutomationLane made;
        // The new id lies above both the counter and each id in use: with nextLaneId 3 and a
        // largest id of 7 it is 8, and the counter moves on to 9.
        made.id = juce::jmax (nextLaneId, largest + 1);
        nextLaneId = made.id + 1;
        made.cc = kind;
        made.name = controllerName (kind);
        made.colour = laneColour ((int) lanes.size());
        lanes.push_back (std::move (made));
        // Taken only after push_back, which may move the whole vector.
        lane = &lanes.back();
    }

    if (scriptHasKey (entry, "name"))
        lane->name = entry["name"].toString().substring (0, 64);

    if (scriptHasKey (entry, "channel"))
        lane->channel = juce::jlimit (0, 16, scriptLaneIdOf (entry["channel"]));

    if (scriptHasKey (entry, "points"))
    {
        const auto* list = entry["points"].getArray();

        if (list == nullptr)
            return "points must be an array of {beat, v}";

        // Without a range object these bounds take in the whole lane, so the new points replace
        // all from beat 0 on; an empty list then clears them.
        double start = -1.0, end = 1.0e12;
        bool ranged = false;

        if (const auto& range = entry.getProperty ("range", {}); range.isObject())
        {
            // The fallback of -1 makes a missing start fail the test for negatives, and a missing
            // end fail the test against start.
            start = scriptNumber (range, "start", -1.0);
            end = scriptNumber (range, "end", -1.0);

            if (! std::isfinite (start) || ! std::isfinite (end) || start < 0.0 || end <= start)
                return "range: {start, end} with end after start";

            ranged = true;
        }

        auto splice = spliceLanePoints (*lane, start, end, readScriptCcPoints (*list, ranged, start, end));
        // Points and regions are replaced together, because the regions' anchor indices fit only
        // the new list.
        lane->points = std::move (splice.points);
        lane->regions = std::move (splice.lfos);
    }

    return {};
}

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

        // The total is used up in lane order. If 100 remain and the per-lane limit is higher, a
        // lane of 80 points gets all of them, the next one with 50 gets 20 and is marked
        // truncated, and later lanes get none. Regions do not count against the total.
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
