/*
 * Checks how the cc entries a script returns change automation lanes. An entry finds its lane by
 * id or by controller, or makes one, and then writes points or removes the lane;
 * applyScriptCcEntry returns an empty text on success and a message otherwise. spliceLanePoints
 * replaces a range of points and keeps the LFO regions in step, as these refer to points by index.
 * applyScriptResult runs a list of entries against a NoteSequence, and ccLanesToScript goes the
 * other way, from lanes to script values.
 */
#include "engine/extensions/ScriptLanes.h"
#include "engine/extensions/ScriptResult.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/ModelHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace extensions;

namespace scriptccentriestest
{
namespace
{
juce::var json (const juce::String& text) { return juce::JSON::parse (text); }

// All points get the value 0.25, so a test can tell old points from new ones by value. Channel,
// name and colour keep their defaults.
CCAutomationLane laneOf (int id, int cc, std::initializer_list<double> beats)
{
    CCAutomationLane lane;
    lane.id = id;
    lane.cc = cc;

    for (const auto beat : beats)
        lane.points.push_back (CurvePoint (beat, 0.25));

    return lane;
}
} // namespace

TEST (ScriptCcEntries, EntriesFailWithTheirMessage)
{
    struct Case
    {
        const char* entry;
        const char* message;
    };

    // Numbers pass two separate limits: 128 fails as a controller, while 120 is a valid one but
    // cannot have a new lane. Text such as "1" is not read as a number. A range needs both ends,
    // and an end equal to its start is refused.
    const std::vector<Case> cases {
        { "3", "each cc entry must be an object" },
        { "{\"cc\": true}", "cc: 0..127, \"pitchBend\" or \"aftertouch\"" },
        { "{\"cc\": \"1\"}", "cc: 0..127, \"pitchBend\" or \"aftertouch\"" },
        { "{\"cc\": 128}", "cc: 0..127, \"pitchBend\" or \"aftertouch\"" },
        { "{\"lane\": 99, \"remove\": true}", "no lane 99" },
        { "{\"name\": \"x\"}", "a cc entry names its lane (lane: id) or its cc" },
        { "{\"cc\": \"pitchBend\", \"points\": []}", "a new lane needs cc 0..119" },
        { "{\"cc\": 120}", "a new lane needs cc 0..119" },
        { "{\"cc\": 1, \"points\": 5}", "points must be an array of {beat, v}" },
        { "{\"cc\": 1, \"points\": [], \"range\": {\"start\": 4, \"end\": 4}}",
          "range: {start, end} with end after start" },
        { "{\"cc\": 1, \"points\": [], \"range\": {\"end\": 8}}", "range: {start, end} with end after start" },
    };

    for (const auto& c : cases)
    {
        // Each row starts from a new list. Its lane has controller 1, so the rows with cc 1 get
        // past the lookup and reach the checks on points and range.
        std::vector<CCAutomationLane> lanes { laneOf (1, 1, { 0.0 }) };
        int next = 2;
        EXPECT_EQ (applyScriptCcEntry (lanes, json (c.entry), next), c.message) << c.entry;
    }
}

TEST (ScriptCcEntries, LanesAreFoundMadeAndRemoved)
{
    // Two lanes share controller 1, and the largest id, 9, is neither last in the list nor below
    // the counter, which stands at 3.
    std::vector<CCAutomationLane> lanes { laneOf (4, 1, { 0.0 }), laneOf (9, 1, { 1.0 }),
                                          laneOf (5, lanecc::pitchBend, {}) };
    int next = 3;

    // The first lane of a kind is the one changed; a number's integer part names the controller
    EXPECT_EQ (applyScriptCcEntry (lanes,
                                   json ("{\"cc\": 1.9, \"channel\": 40, \"name\": \""
                                         + juce::String::repeatedString ("n", 100) + "\"}"),
                                   next),
               "");
    // Channel 40 is held to 16 and the name is cut from 100 to 64 characters. The second lane with
    // controller 1 stays untouched.
    EXPECT_EQ (lanes[0].channel, 16);
    EXPECT_EQ (lanes[0].name.length(), 64);
    EXPECT_EQ (lanes[1].channel, 1);

    // pitch bend exists: it is written, not made
    EXPECT_EQ (
        applyScriptCcEntry (lanes, json ("{\"cc\": \"pitchBend\", \"points\": [{\"beat\": 1, \"v\": 0.5}]}"), next),
        "");
    EXPECT_EQ (lanes[2].points.size(), 1u);

    // A new lane's id passes both the counter and the largest id
    EXPECT_EQ (applyScriptCcEntry (lanes, json ("{\"cc\": 74}"), next), "");
    ASSERT_EQ (lanes.size(), 4u);
    // The counter offers 3 and the largest id 9 + 1, so the lane gets 10 and the counter moves on
    // to 11.
    EXPECT_EQ (lanes[3].id, 10);
    EXPECT_EQ (next, 11);
    EXPECT_EQ (lanes[3].cc, 74);
    EXPECT_EQ (lanes[3].name, controllerName (74));
    // The colour goes by the position in the list, 3, not by the id.
    EXPECT_EQ (lanes[3].colour, laneColour (3));

    // Removing a controller that has no lane counts as done: no message, and no lane made on the
    // way. An unknown lane id is an error instead.
    EXPECT_EQ (applyScriptCcEntry (lanes, json ("{\"cc\": 75, \"remove\": true}"), next), "");
    EXPECT_EQ (lanes.size(), 4u);
    EXPECT_EQ (applyScriptCcEntry (lanes, json ("{\"lane\": 9, \"remove\": true}"), next), "");
    ASSERT_EQ (lanes.size(), 3u);
    EXPECT_EQ (lanes[1].id, 5);

    // Fills the list to its limit with lanes for controller 2, so an entry for 90 would have to
    // make one too many.
    while (lanes.size() < maxScriptCcLanes)
        lanes.push_back (laneOf (100 + (int) lanes.size(), 2, {}));

    EXPECT_EQ (applyScriptCcEntry (lanes, json ("{\"cc\": 90}"), next), "at most 64 CC lanes");
}

TEST (ScriptCcEntries, PointsAreReadClampedAndSkipped)
{
    std::vector<CCAutomationLane> lanes;
    int next = 1;
    // Only the first of the four points stays. The second has a negative beat, the third has no
    // beat and the last is no object; they are skipped without failing the entry.
    EXPECT_EQ (
        applyScriptCcEntry (lanes,
                            json ("{\"cc\": 10, \"points\": [{\"beat\": 2, \"v\": 1.7, \"inX\": 3, \"outX\": -2, "
                                  "\"outY\": 9}, {\"beat\": -1, \"v\": 0}, {\"v\": 0.5}, 7]}"),
                            next),
        "");
    ASSERT_EQ (lanes.size(), 1u);
    ASSERT_EQ (lanes[0].points.size(), 1u);
    // The value 1.7 is held to 1. Handles stay on their own side of the point, so inX 3 and outX
    // -2 both end at 0, and outY 9 is held to 1.
    const auto& p = lanes[0].points[0];
    EXPECT_EQ (p.t, 2.0);
    EXPECT_EQ (p.value, 1.0);
    EXPECT_EQ (p.inX(), 0.0);
    EXPECT_EQ (p.outX(), 0.0);
    EXPECT_EQ (p.outY(), 1.0);

    juce::Array<juce::var> many;

    for (int i = 0; i < 60000; ++i)
        many.add (json ("{\"beat\": " + juce::String (i) + ", \"v\": 0.5}"));

    // The temporary var in the call below takes over this object by reference count and frees it,
    // so it must not be deleted here.
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("cc", 10);
    entry->setProperty ("points", many);
    EXPECT_EQ (applyScriptCcEntry (lanes, juce::var (entry), next), "");
    // Points over the limit are left out and the entry still succeeds. The lane is the one the
    // first entry made, and its old point is gone.
    EXPECT_EQ (lanes[0].points.size(), (size_t) maxScriptCcEntryPoints);
}

TEST (ScriptCcEntries, ARangeKeepsWhatLiesOutsideIt)
{
    auto lane = laneOf (1, 74, { 1.0, 2.0, 4.0, 6.0, 8.0, 9.0, 10.0 });
    CCLaneLfo early, inside, late;
    // ai0 and ai1 are indices into lane.points: this region runs from point 0 at beat 1 to point 1
    // at beat 2.
    early.t0 = 1.0, early.t1 = 2.0, early.ai0 = 0, early.ai1 = 1;
    inside.t0 = 6.0, inside.t1 = 8.0, inside.ai0 = 3, inside.ai1 = 4;
    late.t0 = 9.0, late.t1 = 10.0, late.ai0 = 5, late.ai1 = 6;
    lane.regions = { early, inside, late };
    std::vector<CCAutomationLane> lanes { lane };
    int next = 2;

    EXPECT_EQ (applyScriptCcEntry (lanes,
                                   json ("{\"cc\": 74, \"points\": [{\"beat\": 5, \"v\": 1}, {\"beat\": 12, \"v\": 1}],"
                                         " \"range\": {\"start\": 4, \"end\": 8}}"),
                                   next),
               "");
    const auto& after = lanes[0];
    std::vector<double> beats;

    for (const auto& p : after.points)
        beats.push_back (p.t);

    // 4, 6 and 8 lie in the range and go; 12 lies outside it and is not taken
    EXPECT_EQ (beats, (std::vector<double> { 1.0, 2.0, 5.0, 9.0, 10.0 }));
    ASSERT_EQ (after.regions.size(), 2u);
    EXPECT_EQ (after.regions[0].ai0, 0);
    EXPECT_EQ (after.regions[0].ai1, 1);
    // late keeps its beats, but its indices shift: three points before it went and one came in, so
    // 5 becomes 5 - 3 + 1 = 3 and 6 becomes 4.
    EXPECT_EQ (after.regions[1].t0, 9.0);
    EXPECT_EQ (after.regions[1].ai0, 3);
    EXPECT_EQ (after.regions[1].ai1, 4);

    // Without a range the points replace the lane and its regions go
    EXPECT_EQ (applyScriptCcEntry (lanes, json ("{\"lane\": 1, \"points\": [{\"beat\": 3, \"v\": 0}]}"), next), "");
    EXPECT_EQ (lanes[0].points.size(), 1u);
    EXPECT_TRUE (lanes[0].regions.empty());
}

TEST (ScriptCcEntries, ASpliceCountsThePointsAndRegionsItDrops)
{
    auto lane = laneOf (1, 74, { 0.0, 2.0, 3.0, 3.9, 4.0, 5.0, 6.0, 8.0, 8.1 });
    CCLaneLfo kept, overlapping, unanchored;
    kept.t0 = 0.0, kept.t1 = 3.0, kept.ai0 = 0, kept.ai1 = 2;
    overlapping.t0 = 2.0, overlapping.t1 = 5.0, overlapping.ai0 = 1, overlapping.ai1 = 5;
    // By its beats this region lies clear of 4..8, so only index 42, in a lane of nine points, can
    // be the reason it is dropped.
    unanchored.t0 = 9.0, unanchored.t1 = 10.0, unanchored.ai0 = 8, unanchored.ai1 = 42;
    lane.regions = { kept, overlapping, unanchored };

    // Both ends of the range are inclusive: 4.0 and 8.0 go, 3.9 and 8.1 stay. The new point at 3.0
    // lies outside the range and is still taken, so a caller that wants only points within the
    // range has to filter them first.
    const auto splice = spliceLanePoints (lane, 4.0, 8.0, { CurvePoint (3.0, 1.0), CurvePoint (7.0, 1.0) });

    std::vector<double> beats;

    for (const auto& p : splice.points)
        beats.push_back (p.t);

    // 4, 5, 6 and 8 go; the new point at 3 lies after the old one (a stable sort)
    EXPECT_EQ (beats, (std::vector<double> { 0.0, 2.0, 3.0, 3.0, 3.9, 7.0, 8.1 }));
    // The values tell the two points at beat 3 apart: 0.25 is old, 1.0 is new.
    EXPECT_EQ (splice.points[2].value, 0.25);
    EXPECT_EQ (splice.points[3].value, 1.0);
    EXPECT_EQ (splice.removedPoints, 4);
    ASSERT_EQ (splice.lfos.size(), 1u);
    EXPECT_EQ (splice.lfos[0].ai0, 0);
    EXPECT_EQ (splice.lfos[0].ai1, 2) << "the first point at beat 3 is the old one";
    EXPECT_EQ (splice.droppedLfos, 2) << "one overlaps 4..8, one has an anchor past the old points";
    EXPECT_EQ (lane.points.size(), 9u) << "the lane itself is the caller's to change";

    // A range over the whole lane with no new points empties it. The counts are the full nine and
    // three, as the first splice left the lane alone.
    const auto emptied = spliceLanePoints (lane, -1.0, 1.0e12, {});
    EXPECT_TRUE (emptied.points.empty());
    EXPECT_EQ (emptied.removedPoints, 9);
    EXPECT_TRUE (emptied.lfos.empty());
    EXPECT_EQ (emptied.droppedLfos, 3);
}

TEST (ScriptCcEntries, ResultsWriteTheLanesInTheNotesBatch)
{
    NoteSequence store;
    store.getCCLanes().addLane (7, {});
    // Three entries: the first writes the existing lane for controller 7, the second fails and the
    // third makes a lane. The failure is reported in skipped and does not stop the entry after it.
    const auto outcome = applyScriptResult (
        store, json ("{\"cc\": [{\"cc\": 7, \"points\": [{\"beat\": 1, \"v\": 0.5}]}, {\"cc\": 200}, {\"cc\": 11}]}"),
        true, nullptr, nullptr);
    const auto lanes = store.getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_EQ (lanes[0].points.size(), 1u);
    EXPECT_EQ (lanes[1].cc, 11);
    EXPECT_TRUE (outcome.lanesChanged);
    EXPECT_EQ (outcome.skipped, juce::StringArray ("cc: 0..127, \"pitchBend\" or \"aftertouch\""));
    EXPECT_EQ (outcome.count, 2) << "the two lane entries that applied";

    // Nothing applied: the lanes stay as they were
    const auto untouched = applyScriptResult (store, json ("{\"cc\": [{\"lane\": 77}]}"), true, nullptr, nullptr);
    EXPECT_FALSE (untouched.lanesChanged);
    EXPECT_EQ (store.getCCLanes().copyLanes(), lanes);
}

TEST (ScriptCcEntries, ThreeFullLanesGiveOutTwentyThousandEach)
{
    std::vector<CCAutomationLane> lanes;

    for (int i = 0; i < 6; ++i)
    {
        CCAutomationLane lane;
        lane.id = i + 1;
        lane.points.assign (60000, CurvePoint (1.0, 0.5));
        lanes.push_back (lane);
    }

    // Each lane holds 60000 points and gives out 20000, so three lanes pass on 60000 together.
    const auto three = ccLanesToScript ({ lanes[0], lanes[1], lanes[2] });

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (three[i]["points"].size(), 20000);
        EXPECT_TRUE ((bool) three[i]["truncated"]);
    }

    const auto six = ccLanesToScript (lanes);
    // With six full lanes nothing is left for the last. It is still listed, and its truncated flag
    // tells a script that the empty array is a cut and not an empty lane.
    EXPECT_EQ (six[5]["points"].size(), 0);
    EXPECT_TRUE ((bool) six[5]["truncated"]);
}

} // namespace scriptccentriestest
