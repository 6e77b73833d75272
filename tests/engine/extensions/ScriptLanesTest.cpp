/*
 * Checks how automation lanes are turned into the JSON-like array a script reads. One test pins
 * the properties of each kind of lane, the other how many points are handed over before the limits
 * cut them off. Both build their input with laneWith and inspect the return of ccLanesToScript.
 */
#include "engine/extensions/ScriptLanes.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace extensions;

namespace
{
// Points sit at beats 0, 1, 2 and so on, all at value 0.5; a count of 0 gives an empty lane.
CCAutomationLane laneWith (int id, int cc, size_t points)
{
    CCAutomationLane lane;
    lane.id = id;
    lane.cc = cc;

    for (size_t i = 0; i < points; ++i)
        lane.points.push_back (CurvePoint ((double) i, 0.5));

    return lane;
}
} // namespace

TEST (ScriptLanes, LanesCarryTheirKindNameAndPoints)
{
    auto modWheel = laneWith (3, 1, 2);
    // The top byte is alpha, which the script's colour leaves out: 0x80ff8800 reads "#ff8800".
    modWheel.colour = 0x80ff8800;
    modWheel.points[1].setOutX (0.25);
    modWheel.regions.push_back ({});
    auto bend = laneWith (4, lanecc::pitchBend, 0);
    auto pressure = laneWith (5, lanecc::channelPressure, 0);
    pressure.name = "Squeeze";
    const auto param = laneWith (6, lanecc::laneNumberForParameter (3), 0);

    const auto lanes = ccLanesToScript ({ modWheel, bend, pressure, param });

    ASSERT_EQ (lanes.size(), 4);
    // Comparing the whole text also pins the order of the keys and what is left out: the first
    // point has no outX or outY because its curve was not touched.
    EXPECT_EQ (juce::JSON::toString (lanes[0], true),
               "{\"id\": 3, \"cc\": 1, \"name\": \"Modulation Wheel\", \"channel\": 1, \"color\": \"#ff8800\", "
               "\"default\": 0.5, \"points\": [{\"beat\": 0.0, \"v\": 0.5}, {\"beat\": 1.0, \"v\": 0.5, \"outX\": "
               "0.25, \"outY\": 0.0}], \"lfos\": [{\"start\": 0.0, \"end\": 1.0, \"cycles\": 2.0, \"depth\": 2.0}]}");
    EXPECT_EQ (lanes[1]["cc"].toString(), "pitchBend");
    EXPECT_EQ (lanes[1]["name"].toString(), "Pitch Bend");
    EXPECT_EQ (lanes[2]["cc"].toString(), "aftertouch");
    // A lane's own name wins over the standard one for its kind.
    EXPECT_EQ (lanes[2]["name"].toString(), "Squeeze");
    // A parameter lane has no cc and carries the parameter's number instead.
    EXPECT_TRUE (lanes[3]["cc"].isVoid());
    EXPECT_EQ ((int) lanes[3]["param"], 3);
    EXPECT_FALSE (lanes[0].hasProperty ("truncated"));
}

TEST (ScriptLanes, PointsStopAtTheLaneAndTotalBudgets)
{
    struct Case
    {
        size_t lanes, pointsEach;
        std::vector<int> given;
    };

    // A lane gives at most 20000 points and all lanes together 100000. Of six lanes with 60000
    // each, five use up 5 x 20000, so the sixth is still listed but has no points.
    const std::vector<Case> cases {
        { 1, 20000, { 20000 } },
        { 1, 20001, { 20000 } },
        { 3, 60000, { 20000, 20000, 20000 } },
        { 6, 60000, { 20000, 20000, 20000, 20000, 20000, 0 } },
    };

    for (const auto& c : cases)
    {
        std::vector<CCAutomationLane> input;

        for (size_t i = 0; i < c.lanes; ++i)
            input.push_back (laneWith ((int) i + 1, 7, c.pointsEach));

        const auto lanes = ccLanesToScript (input);
        ASSERT_EQ (lanes.size(), (int) c.lanes);

        for (size_t i = 0; i < c.lanes; ++i)
        {
            EXPECT_EQ (lanes[(int) i]["points"].size(), c.given[i]) << c.lanes << " x " << c.pointsEach;
            // The flag is there only when points were dropped: absent for 20000, present for
            // 20001.
            EXPECT_EQ (lanes[(int) i].hasProperty ("truncated"), (size_t) c.given[i] < c.pointsEach);
        }
    }
}
