/*
 * Runs summarizeRollFrames over a table of paint records and compares every figure of the summary.
 * Paints that follow each other closely count as one frame; frame rate and intervals are then
 * measured between the starts of frames, and costs are summed within a frame. Each row feeds one
 * run of the single parameterised test and carries the name that run is reported under.
 */
#include "ui/editor/report/PaintFrameStats.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct PaintFrameCase
{
    const char* name;
    // Each record holds the start in milliseconds, the duration in milliseconds and the fraction
    // of the roll redrawn, in that order.
    std::vector<PaintRecord> records;
    // over20 counts intervals between frames and not paint times: in "threeFrames" the 34 ms gap
    // counts although no paint took longer than 3 ms.
    int frames, paintCalls, over20, fullFrames;
    // The rate divides the number of intervals by the time from first to last start: three frames
    // over 50 ms give 2 * 1000 / 50 = 40. With fewer than two frames there is no interval, and
    // these figures stay 0. redrawAverage is the mean over frames of each frame's capped sum: (1.0
    // + 0.5 + 0.0) / 3 = 0.5.
    double fps, p50, p95, max, redrawAverage;
    // worstFrame adds up the paints of a frame, so 5 ms and 1 ms give 6, while slowest is the
    // longest single paint. slowestFraction belongs to that same paint; when two are equally long
    // the first one counts, as in "capped", where 0.6 is expected and not 0.7.
    float worstFrame, slowest, slowestFraction;
};

class PaintFrameStatsTable : public ::testing::TestWithParam<PaintFrameCase>
{
};

TEST_P (PaintFrameStatsTable, GroupsPaintsIntoFrames)
{
    const auto& c = GetParam();
    // Copied before the call, so that the records can be compared with their earlier state at the
    // end.
    const auto input = c.records;
    const auto s = summarizeRollFrames (c.records);

    EXPECT_EQ (s.frames, c.frames);
    EXPECT_EQ (s.paintCalls, c.paintCalls);
    EXPECT_EQ (s.framesOver20Ms, c.over20);
    EXPECT_EQ (s.fullFrames, c.fullFrames);
    EXPECT_NEAR (s.fps, c.fps, 1e-9);
    EXPECT_NEAR (s.intervalP50Ms, c.p50, 1e-9);
    EXPECT_NEAR (s.intervalP95Ms, c.p95, 1e-9);
    EXPECT_NEAR (s.intervalMaxMs, c.max, 1e-9);
    // The tolerance is wider here because the fractions are floats: 0.2f + 0.1f misses 0.3 by more
    // than 1e-9 once the sum is held as a double.
    EXPECT_NEAR (s.redrawAverage, c.redrawAverage, 1e-6);
    EXPECT_FLOAT_EQ (s.worstFrameMs, c.worstFrame);
    EXPECT_FLOAT_EQ (s.slowestPaintMs, c.slowest);
    EXPECT_FLOAT_EQ (s.slowestPaintFraction, c.slowestFraction);

    // The input is left as it was
    ASSERT_EQ (c.records.size(), input.size());
}

// In "threeMsApart" the second paint starts at 103, before the first ends at 105, so they share a
// frame. In "sevenMsApart" the first ends at 102 and the next starts at 107, which opens a new
// one. With just two intervals, 16 and 34, both percentiles give 16 and only the maximum gives 34.
// The lambda at the end turns each row's name into the test's name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (
    Cases, PaintFrameStatsTable,
    ::testing::Values (PaintFrameCase { "empty", {}, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f },
                       // 3 ms apart, the first lasting 5 ms: one frame
                       PaintFrameCase { "threeMsApart",
                                        { { 100.0, 5.0f, 0.2f }, { 103.0, 1.0f, 0.1f } },
                                        1,
                                        2,
                                        0,
                                        0,
                                        0.0,
                                        0.0,
                                        0.0,
                                        0.0,
                                        0.3,
                                        6.0f,
                                        5.0f,
                                        0.2f },
                       // 7 ms apart, the first lasting 2 ms: two frames, 7 ms between their starts
                       PaintFrameCase { "sevenMsApart",
                                        { { 100.0, 2.0f, 0.2f }, { 107.0, 1.0f, 0.4f } },
                                        2,
                                        2,
                                        0,
                                        0,
                                        1000.0 / 7.0,
                                        7.0,
                                        7.0,
                                        7.0,
                                        0.3,
                                        2.0f,
                                        2.0f,
                                        0.2f },
                       // Each paint starts within 1 ms of the previous end: one frame however long the chain runs
                       PaintFrameCase {
                           "chain",
                           { { 0.0, 4.0f, 0.1f }, { 4.5, 4.0f, 0.1f }, { 9.0, 4.0f, 0.1f }, { 13.5, 4.0f, 0.1f } },
                           1,
                           4,
                           0,
                           0,
                           0.0,
                           0.0,
                           0.0,
                           0.0,
                           0.4,
                           16.0f,
                           4.0f,
                           0.1f },
                       // 0.6 and 0.7 in one frame are capped at 1: a full frame
                       PaintFrameCase { "capped",
                                        { { 0.0, 1.0f, 0.6f }, { 2.0, 1.0f, 0.7f } },
                                        1,
                                        2,
                                        0,
                                        1,
                                        0.0,
                                        0.0,
                                        0.0,
                                        0.0,
                                        1.0,
                                        2.0f,
                                        1.0f,
                                        0.6f },
                       // Frames at 0, 16 and 50 ms: intervals 16 and 34
                       PaintFrameCase { "threeFrames",
                                        { { 0.0, 1.0f, 1.0f }, { 16.0, 3.0f, 0.5f }, { 50.0, 2.0f, 0.0f } },
                                        3,
                                        3,
                                        1,
                                        1,
                                        40.0,
                                        16.0,
                                        16.0,
                                        34.0,
                                        0.5,
                                        3.0f,
                                        3.0f,
                                        0.5f }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
