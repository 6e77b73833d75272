/*
 * Checks the automation lanes kept by a sequence's CC lane store, and the scaling of note and lane
 * times together. A region refers to its end points by index (ai0, ai1) and also carries their
 * beats (t0, t1). Most tests therefore change the points and then check that the regions still
 * name the right ones, or are gone. The fixture's two regions share the middle point, so one edit
 * there touches both.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/ModelHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
CCLaneLfo regionBetween (int ai0, int ai1, double t0, double t1)
{
    CCLaneLfo region;
    region.ai0 = ai0;
    region.ai1 = ai1;
    region.t0 = t0;
    region.t1 = t1;
    return region;
}

struct LaneFixture : public ::testing::Test
{
    NoteSequence sequence;
    int lane = 0;

    void SetUp() override
    {
        lane = sequence.getCCLanes().addLane (74, "Brightness");
        // Points go in before the regions, whose indexes refer to them.
        sequence.getCCLanes().replaceLanePoints (
            lane, { CurvePoint (0.0, 0.2), CurvePoint (2.0, 0.8), CurvePoint (4.0, 0.4) });
        sequence.getCCLanes().setLaneLfos (lane, { regionBetween (0, 1, 0.0, 2.0), regionBetween (1, 2, 2.0, 4.0) });
    }

    CCAutomationLane get() const
    {
        CCAutomationLane l;
        // A failed lookup is reported but does not stop the test, which then continues with a
        // default lane.
        EXPECT_TRUE (sequence.getCCLanes().getLane (lane, l));
        return l;
    }
};
} // namespace

TEST (NoteSequenceLaneBasics, NewLanesTakePaletteColoursAndDefaults)
{
    NoteSequence sequence;
    const int first = sequence.getCCLanes().addLane (1, {});
    const int second = sequence.getCCLanes().addLane (lanecc::laneNumberForParameter (3), "Cutoff", 6);
    const int third = sequence.getCCLanes().addLaneWithDefault (lanecc::pitchBend, {}, 1.5);

    const auto lanes = sequence.getCCLanes().copyLanes();
    ASSERT_EQ (lanes.size(), 3u);
    EXPECT_NE (first, second);
    // A lane added without a colour index takes the one for its position, here 0 and 2; the second
    // lane asked for 6.
    EXPECT_EQ (lanes[0].colour, laneColour (0));
    EXPECT_EQ (lanes[1].colour, laneColour (6));
    EXPECT_EQ (lanes[2].colour, laneColour (2));
    EXPECT_EQ (lanes[0].channel, 1);
    EXPECT_EQ (lanes[0].defaultValue, 0.5);
    // The default of 1.5 was limited to 1.0.
    EXPECT_EQ (lanes[2].defaultValue, 1.0);
    EXPECT_EQ (lanes[2].id, third);
    // Indexes outside the palette wrap around, negative ones included.
    EXPECT_EQ (laneColour (-1), laneColour (7));
}

TEST (NoteSequenceLaneBasics, ReplacedLanesGetUniqueIds)
{
    NoteSequence sequence;
    CCAutomationLane a, b, c;
    a.id = 4;
    b.id = 4;
    c.id = 0;
    sequence.getCCLanes().setLanes ({ a, b, c });

    std::set<int> ids;

    for (auto& l : sequence.getCCLanes().copyLanes())
        ids.insert (l.id);

    EXPECT_EQ (ids.size(), 3u);
    EXPECT_EQ (*ids.begin(), 4);
    // Three different ids starting at 4 reach at least 6, so a new lane must get a higher one to
    // stay unique.
    EXPECT_GT (sequence.getCCLanes().addLane (1, {}), 6);
}

TEST_F (LaneFixture, ReplacingPointsDropsRegionsWhoseAnchorsMoved)
{
    // The anchor at beat 2 moves by 2e-6: the two regions that use it lose it.
    sequence.getCCLanes().replaceLanePoints (
        lane, { CurvePoint (0.0, 0.2), CurvePoint (2.000002, 0.8), CurvePoint (4.0, 0.4) });
    EXPECT_TRUE (get().regions.empty());

    sequence.getCCLanes().setLaneLfos (lane, { regionBetween (0, 2, 0.0, 4.0) });
    // The points arrive unsorted and the last is off by only 5e-7, close enough to count as the
    // same anchor. With the middle point gone, that anchor's index drops from 2 to 1.
    sequence.getCCLanes().replaceLanePoints (lane, { CurvePoint (4.0000005, 0.4), CurvePoint (0.0, 0.2) });
    const auto l = get();
    ASSERT_EQ (l.regions.size(), 1u);
    EXPECT_EQ (l.points[0].t, 0.0) << "points are kept in beat order";
    EXPECT_EQ (l.regions[0].ai0, 0);
    EXPECT_EQ (l.regions[0].ai1, 1);
}

TEST_F (LaneFixture, RemovingAPointRemovesItsRegionsAndShiftsTheOthers)
{
    sequence.getCCLanes().addLanePoint (lane, 6.0, 0.1);
    // Removing point 1 takes the first region, which ends on it, and turns the second region's 2
    // and 3 into 1 and 2.
    sequence.getCCLanes().setLaneLfos (lane, { regionBetween (0, 1, 0.0, 2.0), regionBetween (2, 3, 4.0, 6.0) });

    EXPECT_TRUE (sequence.getCCLanes().removeLanePoint (lane, 1));
    const auto l = get();
    ASSERT_EQ (l.regions.size(), 1u);
    EXPECT_EQ (l.regions[0].ai0, 1);
    EXPECT_EQ (l.regions[0].ai1, 2);

    EXPECT_FALSE (sequence.getCCLanes().removeLanePoint (lane, 7));
    EXPECT_FALSE (sequence.getCCLanes().removeLanePoint (lane + 9, 0));
}

TEST_F (LaneFixture, MovedPointsStopAtZeroAndTakeTheirRegionsAlong)
{
    const auto captured = sequence.getCCLanes().lanePointsInRange (lane, 0.0, 2.0);
    ASSERT_EQ (captured.size(), 2u) << "both ends of the range count";

    sequence.getCCLanes().moveLanePoints (lane, captured, 0.0, 1.0);
    auto l = get();
    EXPECT_EQ (l.points[0].t, 1.0);
    EXPECT_EQ (l.points[1].t, 3.0);
    EXPECT_EQ (l.regions[0].t0, 1.0);
    EXPECT_EQ (l.regions[0].t1, 3.0);
    EXPECT_EQ (l.regions[1].t0, 3.0) << "the shared anchor moved, the far one did not";
    EXPECT_EQ (l.regions[1].t1, 4.0);

    // The captured points still hold beats 0 and 2 while the lane has them at 1 and 3; 1.0 is the
    // shift applied by the first call. Both targets fall below zero, so both points stop at beat
    // 0.
    sequence.getCCLanes().moveLanePoints (lane, captured, 1.0, -5.0);
    l = get();
    EXPECT_EQ (l.points[0].t, 0.0);
    EXPECT_EQ (l.points[1].t, 0.0);
    // Points that now share a beat keep their order, so the anchors stay valid.
    EXPECT_EQ (l.regions[0].ai0, 0);
    EXPECT_EQ (l.regions[1].ai1, 2);
}

TEST_F (LaneFixture, PointsUnderMovedSpansTravelAndStretchWithThemOnce)
{
    using Move = CCLaneStore::LaneSpanMove;
    struct Case
    {
        const char* what;
        // Each move gives the old start and end, then the new start and end. For 2..4 to 2..6 the
        // point at 2 stays and the one at 4 goes to 6.
        std::vector<Move> moves;
        std::vector<double> beats; // the lane's points afterwards, sorted
    };

    const std::vector<Case> cases {
        { "a shift carries both ends of the span", { { 0.0, 2.0, 0.5, 2.5 } }, { 0.5, 2.5, 4.0 } },
        { "a longer span stretches its points", { { 2.0, 4.0, 2.0, 6.0 } }, { 0.0, 2.0, 6.0 } },
        { "a point in two spans moves once, by the first",
          { { 0.0, 2.0, 1.0, 3.0 }, { 2.0, 4.0, 0.0, 2.0 } },
          { 1.0, 2.0, 3.0 } },
        { "never before beat 0", { { 0.0, 2.0, -1.0, 1.0 } }, { 0.0, 1.0, 4.0 } },
        { "points outside every span stay", { { 0.5, 1.5, 8.0, 9.0 } }, { 0.0, 2.0, 4.0 } },
    };

    for (const auto& c : cases)
    {
        // Puts the points back at 0, 2 and 4 and refreshes the lane id, so no case builds on the
        // previous one. In the two-span case, beat 2 lies in both spans: the first takes it to 3,
        // and the second only moves 4 to 2.
        SetUp();
        const bool moved = sequence.getCCLanes().moveLanePointsWithSpans (lane, c.moves);
        std::vector<double> beats;
        for (const auto& p : get().points)
            beats.push_back (p.t);
        EXPECT_EQ (beats, c.beats) << c.what;
        // The call must return true exactly when the points ended up somewhere else.
        EXPECT_EQ (moved, beats != (std::vector<double> { 0.0, 2.0, 4.0 })) << c.what;
    }

    // Regions keep their anchors and follow them
    SetUp();
    ASSERT_TRUE (sequence.getCCLanes().moveLanePointsWithSpans (lane, { { 0.0, 2.0, 0.5, 2.5 } }));
    const auto l = get();
    EXPECT_EQ (l.regions[0].t0, 0.5);
    EXPECT_EQ (l.regions[0].t1, 2.5);
    EXPECT_EQ (l.regions[1].t0, 2.5);
    EXPECT_EQ (l.regions[1].t1, 4.0);
    EXPECT_FALSE (sequence.getCCLanes().moveLanePointsWithSpans (lane + 99, { { 0.0, 2.0, 0.5, 2.5 } }));
    // A span bound that is not a number makes the call fail.
    EXPECT_FALSE (sequence.getCCLanes().moveLanePointsWithSpans (lane, { { 0.0, std::nan (""), 0.5, 2.5 } }));
}

TEST_F (LaneFixture, SettingAPointReSortsAndKeepsAnchorsOnTheirPoints)
{
    // Point 0 jumps over the one at beat 2, giving 2, 3, 4, and its value 2.0 is limited to 1.0.
    // The first region's ai0 becomes 1 and its ai1 becomes 0, so the anchors need not be in
    // ascending order.
    ASSERT_TRUE (sequence.getCCLanes().setLanePoint (lane, 0, 3.0, 2.0));
    const auto l = get();
    EXPECT_EQ (l.points[1].t, 3.0);
    EXPECT_EQ (l.points[1].value, 1.0);
    EXPECT_EQ (l.regions[0].ai0, 1) << "the anchor followed its point to its new place";
    EXPECT_EQ (l.regions[0].ai1, 0);
}

TEST_F (LaneFixture, BakingARegionWritesItsWaveIntoThePoints)
{
    auto regions = get().regions;
    // The wave starts and ends on the region's anchors at 0 and 2. Baking puts these four points
    // in place of the two anchors, which with the point at 4 makes five.
    regions[0].renderedPoints = { CurvePoint (0.0, 0.2), CurvePoint (0.5, 1.0), CurvePoint (1.5, 0.0),
                                  CurvePoint (2.0, 0.8) };
    sequence.getCCLanes().setLaneLfos (lane, regions);

    ASSERT_TRUE (sequence.getCCLanes().removeLaneLfo (lane, 0));
    const auto l = get();
    ASSERT_EQ (l.points.size(), 5u);
    EXPECT_EQ (l.points[1].t, 0.5);
    ASSERT_EQ (l.regions.size(), 1u);
    EXPECT_EQ (l.regions[0].ai0, 3) << "the remaining region found its anchors again";
    EXPECT_EQ (l.regions[0].ai1, 4);
    EXPECT_FALSE (sequence.getCCLanes().removeLaneLfo (lane, 5));
}

TEST_F (LaneFixture, EveryLaneChangeBumpsTheVersionAndPublishes)
{
    auto version = sequence.getCCLanes().getLaneVersion();
    // Kept only to compare addresses after the changes.
    const auto* published = sequence.getCCLanes().getPublishedLanes();

    EXPECT_TRUE (sequence.getCCLanes().setLaneName (lane, "Tone"));
    EXPECT_TRUE (sequence.getCCLanes().setLaneDefaultValue (lane, 4.0));
    EXPECT_EQ (get().defaultValue, 1.0);
    // At least one step for each of the two changes; the exact count is left open.
    EXPECT_GE (sequence.getCCLanes().getLaneVersion(), version + 2);
    EXPECT_NE (sequence.getCCLanes().getPublishedLanes(), published);
    EXPECT_EQ (sequence.getCCLanes().acquirePublishedLanes()->lanes[0].name, "Tone");

    version = sequence.getCCLanes().getLaneVersion();
    EXPECT_FALSE (sequence.getCCLanes().setLaneName (lane + 1, "x"));
    // Appending no points counts as no change, even on an existing lane.
    EXPECT_FALSE (sequence.getCCLanes().appendLanePoints (lane, {}));
    EXPECT_EQ (sequence.getCCLanes().getLaneVersion(), version);
}

TEST (NoteSequenceLaneBasics, ScalingTimesScalesNotesAndLanesAboutTheOrigin)
{
    NoteSequence sequence;
    NoteData n;
    n.start = 6.0;
    n.length = 2.0;
    const int id = sequence.addNote (n);
    const int lane = sequence.getCCLanes().addLane (1, {});
    sequence.getCCLanes().replaceLanePoints (lane, { CurvePoint (2.0, 0.5, -0.5, 0, 1.0, 0) });

    NoteEdits::scaleTimes (sequence, 4.0, 0.5);
    const auto note = *NoteEdits::findNote (sequence, id);
    // Times scale about beat 4: the start becomes 4 + (6 - 4) * 0.5 = 5 and the lane point 4 + (2
    // - 4) * 0.5 = 3. Length and the curve handle are distances, so they are just halved.
    EXPECT_EQ (note.start, 5.0);
    EXPECT_EQ (note.length, 1.0);

    CCAutomationLane l;
    sequence.getCCLanes().getLane (lane, l);
    EXPECT_EQ (l.points[0].t, 3.0);
    EXPECT_EQ (l.points[0].outX(), 0.5);

    const auto version = sequence.getVersion();
    // A factor of 1 has nothing to change and a negative one is ignored, so neither may raise the
    // version.
    NoteEdits::scaleTimes (sequence, 0.0, 1.0);
    NoteEdits::scaleTimes (sequence, 0.0, -2.0);
    EXPECT_EQ (sequence.getVersion(), version);
}
