#include "ui/editor/links/PlayheadFollower.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace velmora::ui;

namespace
{
using Follower = PlayheadFollower;

/** A host playing at 120 bpm (2 beats a second) with no loop. */
Follower::TickInputs hostAt (double position, double nowSeconds)
{
    Follower::TickInputs in;
    in.hostPlaying = true;
    in.tempo = 120.0;
    in.position = position;
    in.nowSeconds = nowSeconds;
    in.nowMs = nowSeconds * 1000.0 + 10000.0;
    in.hostLastPlayingMs = in.nowMs;
    return in;
}

/** The processor's own playback with no host near: the position is taken as reported. */
Follower::TickInputs ownAt (double position)
{
    Follower::TickInputs in;
    in.ownPlaying = true;
    in.tempo = 120.0;
    in.position = position;
    in.nowMs = 5000.0;
    return in;
}

double rollBeatOf (Follower& follower, const Follower::TickInputs& in)
{
    const auto tick = follower.tick (in, nullptr);
    EXPECT_TRUE (tick.rollBeat.has_value());
    return tick.rollBeat.value_or (-1.0);
}
} // namespace

TEST (PlayheadFollower, SmallStepsBackHoldAndLongOnesJump)
{
    struct Case
    {
        double first, second, expected;
    };

    // At 120 bpm 10 ms of host jitter is 0.02 beat; a bar back is a host loop
    const std::vector<Case> cases { { 8.0, 7.98, 8.0 }, { 8.0, 7.95, 8.0 }, { 8.0, 4.0, 4.0 }, { 8.0, 8.05, 8.05 } };

    for (const auto& c : cases)
    {
        Follower follower;
        EXPECT_DOUBLE_EQ (rollBeatOf (follower, ownAt (c.first)), c.first);
        EXPECT_DOUBLE_EQ (rollBeatOf (follower, ownAt (c.second)), c.expected) << c.first << " -> " << c.second;
    }

    EXPECT_DOUBLE_EQ (Follower::holdTolerance (120.0), 0.1);
    EXPECT_DOUBLE_EQ (Follower::holdTolerance (20.0), 0.02);
    EXPECT_DOUBLE_EQ (Follower::holdTolerance (1000.0), 400.0 / 60.0 * 0.05);
}

TEST (PlayheadFollower, PredictionPullsTowardsTheReportedPositionOrResyncs)
{
    struct Case
    {
        double offBy; ///< the reported position against the prediction
        double rollAhead; ///< how far a frame has drawn the roll past the prediction
        double expectedFromPrediction;
        bool resync;
    };

    const std::vector<Case> cases {
        { 0.1, 0.0, 0.015, false }, // 15 % of the way per tick
        { 0.3, 0.0, 0.3, true }, // too far off: the reported position
        { 0.0, 0.05, 0.05, false }, // a frame drew it ahead: it never steps back
        { 0.0, 0.0, 0.0, false },
    };

    for (const auto& c : cases)
    {
        Follower follower;
        rollBeatOf (follower, hostAt (4.0, 0.0));
        const int resyncs = follower.getResyncCount();

        const double predicted = 4.0 + 0.033 * 2.0;
        auto in = hostAt (predicted + c.offBy, 0.033);
        in.rollPlayhead = predicted + c.rollAhead;
        EXPECT_NEAR (rollBeatOf (follower, in), predicted + c.expectedFromPrediction, 1.0e-9) << c.offBy;
        EXPECT_EQ (follower.getResyncCount(), resyncs + (c.resync ? 1 : 0));
    }
}

TEST (PlayheadFollower, PredictionStopsJustBeforeTheLoopEnd)
{
    Follower follower;
    auto in = hostAt (15.9, 0.0);
    in.loops.patternEnd = 16.0;
    rollBeatOf (follower, in);
    EXPECT_DOUBLE_EQ (follower.getWrapBeat(), 16.0);

    // The prediction (16.1) stops 1e-6 before the end until the reported position wraps
    in = hostAt (16.0 - 1.0e-6, 0.1);
    in.loops.patternEnd = 16.0;
    EXPECT_NEAR (rollBeatOf (follower, in), 16.0 - 1.0e-6, 1.0e-12);

    Follower::FrameInputs frameIn;
    frameIn.nowSeconds = 0.3;
    frameIn.refreshRateHz = 60.0;
    frameIn.displayedBeat = 15.99;
    const auto frame = follower.frame (frameIn);
    EXPECT_EQ (frame.action, Follower::FrameAction::moveStrip);
    EXPECT_NEAR (frame.displayedBeat, 16.0 - 1.0e-6, 1.0e-12);
    EXPECT_TRUE (frame.wrapped);
    EXPECT_DOUBLE_EQ (frame.restartBeat, 0.0);

    // The reported position wrapped: taken at once
    in = hostAt (0.1, 0.133);
    in.loops.patternEnd = 16.0;
    EXPECT_DOUBLE_EQ (rollBeatOf (follower, in), 0.1);
}

TEST (PlayheadFollower, CountedLoopsWrapForTheirPasses)
{
    struct Case
    {
        double loopCount, position, expected;
    };

    const std::vector<Case> cases {
        { 1.0, 20.0, 20.0 }, // played once: runs on
        { 3.0, 20.0, 4.0 },  { 3.0, 36.0, 4.0 }, { 3.0, 50.0, 50.0 }, // two wraps, then on past the end
        { 0.0, 50.0, 2.0 }, // endless
    };

    for (const auto& c : cases)
    {
        Follower::Loops loops;
        loops.patternEnd = 16.0;
        loops.loopCount = c.loopCount;
        EXPECT_DOUBLE_EQ (Follower::wrapInPattern (c.position, loops), c.expected)
            << "loopCount " << c.loopCount << " at " << c.position;
    }

    // The ruler's loop range wins over the pattern loop
    Follower::Loops range;
    range.patternEnd = 16.0;
    range.rangeOn = true;
    range.rangeStart = 4.0;
    range.rangeEnd = 8.0;
    EXPECT_DOUBLE_EQ (Follower::wrapInPattern (9.0, range), 5.0);
    EXPECT_DOUBLE_EQ (Follower::wrapPointFor (range), 8.0);
    EXPECT_DOUBLE_EQ (Follower::restartBeatFor (range, 8.0), 4.0);
}

TEST (PlayheadFollower, TimelineModeShowsThePatternUnderTheCursor)
{
    Follower follower;
    const auto underClip = [] (double beat) -> std::optional<double>
    {
        if (beat >= 16.0 && beat < 32.0)
            return beat - 16.0;

        return std::nullopt;
    };

    auto in = ownAt (20.0);
    in.timelineMode = true;
    auto tick = follower.tick (in, underClip);
    ASSERT_TRUE (tick.rollBeat.has_value());
    EXPECT_DOUBLE_EQ (*tick.rollBeat, 4.0);
    EXPECT_DOUBLE_EQ (tick.timelineBeat, 20.0);

    // Past the clip the pattern is silent: the roll's playhead stays where it is
    in.position = 40.0;
    tick = follower.tick (in, underClip);
    EXPECT_FALSE (tick.rollBeat.has_value());
    EXPECT_FALSE (tick.rollPlays);
    EXPECT_TRUE (tick.playing);
}

TEST (PlayheadFollower, FramePeriodComesFromTheDisplayOrIsMeasured)
{
    struct Case
    {
        double reportedHz, expectedPeriod;
    };

    const std::vector<Case> cases { { 144.0, 1.0 / 144.0 }, { 0.0, 0.01 }, { 1000.0, 0.01 } };

    for (const auto& c : cases)
    {
        Follower follower;
        rollBeatOf (follower, hostAt (4.0, 0.0));
        Follower::FrameInputs in;
        in.refreshRateHz = c.reportedHz;

        // Frames every 10 ms
        for (int i = 1; i <= 400; ++i)
        {
            in.nowSeconds = i * 0.01;
            follower.frame (in);
        }

        EXPECT_NEAR (follower.getFramePeriod(), c.expectedPeriod, 1.0e-4) << c.reportedHz;
    }
}

TEST (PlayheadFollower, FramesExtrapolateAtMostHalfASecondAndNeverMoveBack)
{
    Follower follower;
    rollBeatOf (follower, hostAt (4.0, 0.0));

    Follower::FrameInputs in;
    in.refreshRateHz = 60.0;
    in.nowSeconds = 1.5;
    in.displayedBeat = 4.0;
    auto frame = follower.frame (in);
    EXPECT_DOUBLE_EQ (frame.displayedBeat, 5.0);
    EXPECT_TRUE (frame.advanced);

    in.displayedBeat = 6.0;
    frame = follower.frame (in);
    EXPECT_DOUBLE_EQ (frame.displayedBeat, 6.0);
    EXPECT_FALSE (frame.advanced);

    in.rollPageShown = false;
    EXPECT_EQ (follower.frame (in).action, Follower::FrameAction::stopAnimation);
}

TEST (PlayheadFollower, WholeRollRepaintsArePacedByTheirPaintTime)
{
    struct Case
    {
        double hz, paintMs;
        int expectedSpacing;
    };

    // 20 ms paints on 144 Hz: cap floor (25 / 6.94) = 3, so every 3rd frame; 60 Hz repaints every frame
    const std::vector<Case> cases { { 144.0, 20.0, 3 }, { 60.0, 20.0, 1 }, { 144.0, 0.0, 1 }, { 144.0, 5.0, 2 } };

    for (const auto& c : cases)
    {
        Follower follower;
        rollBeatOf (follower, hostAt (4.0, 0.0));

        Follower::FrameInputs in;
        in.refreshRateHz = c.hz;
        in.followMode = 1;
        in.nativePlayback = true;
        in.paintMs = c.paintMs;

        std::vector<int> repaintFrames;

        for (int i = 1; i <= (int) c.hz; ++i) // one second of frames
        {
            in.nowSeconds = 0.001 + i / c.hz;
            if (follower.frame (in).action == Follower::FrameAction::repaintWhole)
                repaintFrames.push_back (i);
        }

        ASSERT_GE (repaintFrames.size(), 3u);
        EXPECT_EQ (follower.getFramesPerRepaint(), c.expectedSpacing) << c.hz << " Hz, " << c.paintMs << " ms";
        EXPECT_EQ (repaintFrames[repaintFrames.size() - 1] - repaintFrames[repaintFrames.size() - 2],
                   c.expectedSpacing);
        EXPECT_GT (follower.getFrameDeadlineMs(), 0.0);
    }

    // A moving view without the smooth playhead setting stays with the timer's ticks
    Follower follower;
    rollBeatOf (follower, hostAt (4.0, 0.0));
    Follower::FrameInputs in;
    in.followMode = 1;
    in.nowSeconds = 0.01;
    EXPECT_EQ (follower.frame (in).action, Follower::FrameAction::idle);
}

TEST (PlayheadFollower, AnimatedBeatLeadsTwoFramesAndWrapsToTheLoopStart)
{
    Follower follower;
    auto tickIn = hostAt (15.9, 0.0);
    tickIn.loops.patternEnd = 16.0;
    tickIn.loops.wrapStart = 4.0;
    rollBeatOf (follower, tickIn);

    Follower::FrameInputs in;
    in.refreshRateHz = 60.0;
    in.followMode = 1;
    in.nativePlayback = true;
    in.nowSeconds = 0.04;
    in.displayedBeat = 15.9;
    const auto frame = follower.frame (in);
    ASSERT_EQ (frame.action, Follower::FrameAction::repaintWhole);
    EXPECT_NEAR (frame.lead, 2.0 * 2.0 / 60.0, 1.0e-12);
    EXPECT_DOUBLE_EQ (frame.restartBeat, 4.0);
    // 15.98 + 0.0667 passes 16 and continues from the loop's return beat
    EXPECT_NEAR (frame.animatedBeat, 15.98 + frame.lead - 16.0 + 4.0, 1.0e-9);
}
