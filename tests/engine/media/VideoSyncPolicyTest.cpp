// The drift policy step by step at 25 fps (frames of 0.04 s): scrubbing a stopped clock, the start seek, the
// drift tolerance with its cooldown, jumps of the clock, the two edges of the clip; the refit sizes; the video
// job counter's bounded wait.

#include "engine/media/VideoSync.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::engine;

namespace
{
// At this length a quarter frame is 0.01 s and the drift tolerance of 2.5 frames is 0.1 s.
constexpr double vspFrame = 1.0 / 25.0;

// The time now is wall time in seconds and the target is where the clip should be at that moment.
// A duration of 0 means the length is unknown.
SyncInputs vspInputs (double now, double target, bool playing, double enginePos, bool enginePlaying,
                      double duration = 0.0, double start = 0.0)
{
    SyncInputs in;
    in.now = now;
    in.target = target;
    in.playing = playing;
    in.enginePos = enginePos;
    in.enginePlaying = enginePlaying;
    in.duration = duration;
    in.start = start;
    in.frameDuration = vspFrame;
    return in;
}

// One tick and the decision expected for it. Rows that expect no seek carry 0.0 as seekTo, which
// is then not compared.
struct VspStep
{
    const char* name;
    SyncInputs in;
    bool seek;
    SeekReason reason;
    double seekTo;
    bool play;
    bool pause;
    VideoEdge edge;
};

/** Runs the steps on one policy in order and checks each decision. */
void vspRun (SyncPolicy& policy, const std::vector<VspStep>& steps)
{
    // The policy remembers earlier ticks, so each row's result depends on the rows before it and
    // they can't be reordered alone.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto d = policy.decide (step.in);
        EXPECT_EQ (d.seek, step.seek);
        EXPECT_EQ (d.reason, step.reason);
        if (step.seek)
            EXPECT_NEAR (d.seekTo, step.seekTo, 1e-12);
        EXPECT_EQ (d.play, step.play);
        EXPECT_EQ (d.pause, step.pause);
        EXPECT_EQ (d.edge, step.edge);
    }
}
} // namespace

TEST (VideoSyncPolicy, AStoppedClockScrubsOnMovesOfMoreThanAQuarterFrameAndNotTooOften)
{
    // Moves are measured from the last target actually sought, not from the last tick. 0.2 frame
    // is 0.008 s and stays put; 0.3 frame is 0.012 s from 5.0 and seeks. The tick refused as too
    // soon must not be remembered as a target, or the same target 0.02 s later would count as no
    // move and the picture would stay behind.
    SyncPolicy policy;
    vspRun (policy, {
                        { "the first stopped tick seeks", vspInputs (10.0, 5.0, false, 0.0, false), true,
                          SeekReason::scrub, 5.0, false, false, VideoEdge::inside },
                        { "0.2 frame later: no seek", vspInputs (10.2, 5.0 + 0.2 * vspFrame, false, 5.0, false), false,
                          SeekReason::none, 0.0, false, false, VideoEdge::inside },
                        { "0.3 frame: a scrub seek", vspInputs (10.3, 5.0 + 0.3 * vspFrame, false, 5.0, false), true,
                          SeekReason::scrub, 5.0 + 0.3 * vspFrame, false, false, VideoEdge::inside },
                        { "moved again 0.05 s after that seek: too soon",
                          vspInputs (10.35, 5.0 + 0.6 * vspFrame, false, 5.0, false), false, SeekReason::none, 0.0,
                          false, false, VideoEdge::inside },
                        { "0.07 s after it: seeks", vspInputs (10.37, 5.0 + 0.6 * vspFrame, false, 5.0, false), true,
                          SeekReason::scrub, 5.0 + 0.6 * vspFrame, false, false, VideoEdge::inside },
                        { "a playing engine is paused", vspInputs (10.5, 5.0 + 0.6 * vspFrame, false, 5.0, true), false,
                          SeekReason::none, 0.0, false, true, VideoEdge::inside },
                    });
}

TEST (VideoSyncPolicy, TheFirstTickAfterTheClockStopsAlwaysSeeks)
{
    // The third row comes 0.02 s after a seek to the same 2.0, so both the distance and the time
    // gap would forbid a scrub. It seeks all the same because the tick before it was running, and
    // it pauses the engine too.
    SyncPolicy policy;
    vspRun (policy,
            {
                { "stopped", vspInputs (1.0, 2.0, false, 2.0, false), true, SeekReason::scrub, 2.0, false, false,
                  VideoEdge::inside },
                { "running, engine starts", vspInputs (1.5, 2.0, true, 2.0, false), true, SeekReason::start, 2.0, true,
                  false, VideoEdge::inside },
                { "stopped again at the same place, within the scrub gap", vspInputs (1.52, 2.0, false, 2.0, true),
                  true, SeekReason::scrub, 2.0, false, true, VideoEdge::inside },
            });
}

TEST (VideoSyncPolicy, ARunningClockRestartsAPausedEngineOnEveryTick)
{
    // The start seek ignores the cooldown: the ticks are 0.033 s apart, and each seeks to its own
    // target and asks for play until the engine reports that it is playing.
    SyncPolicy policy;
    vspRun (policy, {
                        { "tick 1", vspInputs (0.0, 1.0, true, 0.0, false), true, SeekReason::start, 1.0, true, false,
                          VideoEdge::inside },
                        { "tick 2", vspInputs (0.033, 1.033, true, 1.0, false), true, SeekReason::start, 1.033, true,
                          false, VideoEdge::inside },
                        { "tick 3", vspInputs (0.066, 1.066, true, 1.0, false), true, SeekReason::start, 1.066, true,
                          false, VideoEdge::inside },
                        { "playing now, in step", vspInputs (0.1, 1.1, true, 1.1, true), false, SeekReason::none, 0.0,
                          false, false, VideoEdge::inside },
                    });
}

TEST (VideoSyncPolicy, DriftBeyondTheToleranceSeeksOnlyAfterTheCooldown)
{
    struct Case
    {
        double lastSeekNow, now, enginePos;
        bool seek;
        double cooldownLeft;
    };
    // The time left is one second less the time since the last seek, and not below zero: 5.0 -
    // 4.25 = 0.75 leaves 0.25. At exactly one second nothing is left and the seek is allowed.
    const Case cases[] = {
        { -1e9, 5.0, 0.1, false, 0.0 }, // 0.1 s is within the tolerance of 2.5 frames
        { -1e9, 5.0, 0.1001, true, 0.0 }, // beyond it, long after the last seek
        { -1e9, 5.0, -0.1001, true, 0.0 }, // either way
        { 4.5, 5.0, 0.1001, false, 0.5 }, // half a second after a seek
        { 4.25, 5.0, 0.1001, false, 0.25 }, { 4.0, 5.0, 0.1001, true, 0.0 }, // a second after it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "last seek " << c.lastSeekNow << ", engine " << c.enginePos);
        SyncPolicy policy;
        // Set directly in place of making a real seek. With no earlier tick in the policy there is
        // no jump of the clock to measure, so only drift can cause a seek.
        policy.lastSeekNow = c.lastSeekNow;
        // With a target of 0.0 the engine's position is the drift itself. The start of -1.0 keeps
        // that target inside the clip.
        const auto d = policy.decide (vspInputs (c.now, 0.0, true, c.enginePos, true, 100.0, -1.0));
        EXPECT_EQ (d.seek, c.seek);
        EXPECT_EQ (d.reason, c.seek ? SeekReason::drift : SeekReason::none);
        EXPECT_NEAR (policy.driftTol, 0.1, 1e-15);
        EXPECT_NEAR (policy.drift, c.enginePos, 1e-15);
        EXPECT_NEAR (policy.cooldownLeft, c.cooldownLeft, 1e-12);
    }
}

TEST (VideoSyncPolicy, TheCooldownCountsDownFromTheStartSeek)
{
    SyncPolicy policy;
    // The engine is paused, so this tick seeks and records 0 s as the time from which the cooldown
    // runs.
    ASSERT_EQ (policy.decide (vspInputs (0.0, 0.0, true, 0.0, false)).reason, SeekReason::start); // at 0 s

    // The engine is 0.1001 s ahead, just beyond the tolerance, but half of the cooldown remains.
    // The clock moved 0.5 s in 0.5 s, so this is no jump either.
    auto d = policy.decide (vspInputs (0.5, 0.5, true, 0.6001, true));
    EXPECT_FALSE (d.seek);
    EXPECT_NEAR (policy.cooldownLeft, 0.5, 1e-12);
    EXPECT_FALSE (policy.discontinuity);

    d = policy.decide (vspInputs (1.0, 1.0, true, 1.1001, true));
    EXPECT_TRUE (d.seek);
    EXPECT_EQ (d.reason, SeekReason::drift);
    // The seek goes to the clock's target and not to where the engine had drifted.
    EXPECT_NEAR (d.seekTo, 1.0, 1e-12);
}

TEST (VideoSyncPolicy, AJumpOfTheClockSeeksAtOnceDespiteTheCooldown)
{
    struct Case
    {
        double jump;
        bool seek;
    };
    for (const auto c : { Case { 0.25, true }, Case { -0.25, true }, Case { 0.15, false }, Case { -0.15, false } })
    {
        SCOPED_TRACE (c.jump);
        SyncPolicy policy;
        (void) policy.decide (vspInputs (0.0, 1.0, true, 1.0, false)); // start seek: the cooldown runs
        // The residual is the clock's move less the wall time passed: for 0.25 the target goes
        // from 1.0 to 1.35, and 0.35 - 0.1 = 0.25, beyond the 0.2 s tolerance. For -0.15 it goes
        // to 0.95, and -0.05 - 0.1 = -0.15 stays within it.
        const auto target = 1.0 + 0.1 + c.jump; // 0.1 s of wall time passed
        // The engine is placed exactly on the target, so the drift is zero and a seek can only
        // come from the jump.
        const auto d = policy.decide (vspInputs (0.1, target, true, target, true));
        EXPECT_EQ (d.seek, c.seek);
        EXPECT_EQ (d.reason, c.seek ? SeekReason::discontinuity : SeekReason::none);
        EXPECT_NEAR (policy.discTol, 0.2, 1e-15);
        EXPECT_NEAR (policy.discResidual, c.jump, 1e-12);
        EXPECT_EQ (policy.discontinuity, c.seek);
    }
}

TEST (VideoSyncPolicy, BeforeTheStartTheEngineIsPausedAndParkedOnTheFirstFrameOnce)
{
    // Targets before 0.5 all park at 0.5, so the ticks at 0.233 and 0.266 ask for nothing new.
    // Once the clock is inside, the start seek follows 0.4 s after the parking seek, without
    // waiting for the cooldown.
    SyncPolicy policy;
    vspRun (policy, {
                        { "before the start, playing", vspInputs (0.0, 0.2, true, 0.2, true, 10.0, 0.5), true,
                          SeekReason::boundary, 0.5, false, true, VideoEdge::beforeStart },
                        { "still before it, paused", vspInputs (0.033, 0.233, true, 0.5, false, 10.0, 0.5), false,
                          SeekReason::none, 0.0, false, false, VideoEdge::beforeStart },
                        { "still before it", vspInputs (0.066, 0.266, true, 0.5, false, 10.0, 0.5), false,
                          SeekReason::none, 0.0, false, false, VideoEdge::beforeStart },
                        { "inside: starts", vspInputs (0.4, 0.6, true, 0.5, false, 10.0, 0.5), true, SeekReason::start,
                          0.6, true, false, VideoEdge::inside },
                    });
}

TEST (VideoSyncPolicy, PastTheEndTheEngineIsParkedOnTheLastFrame)
{
    // A target equal to the duration already counts as past the end. The parking place is one
    // frame before it, 10 - 0.04 = 9.96, and since it does not move with the clock the second tick
    // has nothing to seek.
    SyncPolicy policy;
    vspRun (policy, {
                        { "at the duration", vspInputs (0.0, 10.0, true, 9.9, true, 10.0), true, SeekReason::boundary,
                          10.0 - vspFrame, false, true, VideoEdge::pastEnd },
                        { "further on: the same frame, no seek", vspInputs (0.033, 10.033, true, 9.96, false, 10.0),
                          false, SeekReason::none, 0.0, false, false, VideoEdge::pastEnd },
                    });

    // One frame before the end would be 9.96, which lies before the start offset of 9.99, so the
    // start wins.
    SyncPolicy nearStart;
    const auto d = nearStart.decide (vspInputs (0.0, 12.0, true, 0.0, false, 10.0, 9.99));
    EXPECT_EQ (d.edge, VideoEdge::pastEnd);
    EXPECT_NEAR (d.seekTo, 9.99, 1e-12) << "never below the start offset";

    // Without a known length there is no end to pass, so even a target of a million seconds is
    // inside.
    SyncPolicy unknownLength;
    const auto e = unknownLength.decide (vspInputs (0.0, 1e6, true, 0.0, false, 0.0));
    EXPECT_EQ (e.edge, VideoEdge::inside);
    EXPECT_EQ (e.reason, SeekReason::start);
    EXPECT_NEAR (e.seekTo, 1e6, 1e-6) << "no upper clamp without a duration";
}

TEST (VideoSyncPolicy, AnUnknownFrameRateCountsFramesOfAThirtiethOfASecond)
{
    SyncPolicy policy;
    auto in = vspInputs (0.0, 0.0, true, 0.0, true);
    // Zero means an unknown rate. The drift tolerance then becomes 2.5 / 30, about 0.083 s, while
    // the jump tolerance is the same 0.2 s as at 25 fps.
    in.frameDuration = 0.0;
    (void) policy.decide (in);
    EXPECT_NEAR (policy.driftTol, 2.5 / 30.0, 1e-15);
    EXPECT_NEAR (policy.discTol, 0.2, 1e-15);
}

TEST (VideoSyncPolicy, ResettingTheMemoryKeepsTheTimeOfTheLastSeek)
{
    // The first stopped tick seeks, which records 3.0 as the time of the last seek and fills the
    // memory that the reset then clears.
    SyncPolicy policy;
    (void) policy.decide (vspInputs (3.0, 1.0, false, 0.0, false));
    ASSERT_TRUE (policy.hasPrev);
    policy.resetMemory();
    EXPECT_FALSE (policy.hasPrev);
    EXPECT_EQ (policy.lastSeekTarget, videoTimeNone);
    EXPECT_EQ (policy.lastScrubTarget, videoTimeNone);
    // Keeping this time means that a seek made before the reset still counts towards the cooldown.
    EXPECT_EQ (policy.lastSeekNow, 3.0);
}

TEST (VideoSyncRefit, WindowSizesFollowTheVideoWithinTheirLimits)
{
    struct Case
    {
        int w0, h0;
        double scale;
        int w, h;
    };
    // The scaled width is limited first, to 580 to 1920, and the picture's height follows from
    // that width. Then 126 is added, or 156 for a narrow window, and the sum is limited to 300 to
    // 1200. For 640 x 360 at half size, 320 becomes 580, the picture is 326 high and the window
    // 482. A video without a width gives 0 x 0.
    const Case cases[] = {
        { 3840, 2160, 0.5, 1920, 1200 }, // 1080 + 126 = 1206, clamped
        { 3840, 2160, 1.0, 1920, 1200 }, // the width clamped to 1920 first
        { 640, 360, 0.5, 580, 482 }, // the width raised to 580; 326 + 156
        { 1920, 1080, 0.5, 960, 666 }, // 540 + 126
        { 1280, 720, 0.5, 640, 516 }, // narrow: 360 + 156
        { 400, 2000, 1.0, 580, 1200 },   { 2000, 100, 0.5, 1000, 300 }, // 50 + 126, raised to 300
        { 0, 1080, 0.5, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w0 << " x " << c.h0 << " at " << c.scale);
        const auto size = videoFitSize (c.w0, c.h0, c.scale);
        EXPECT_EQ (size.width, c.w);
        EXPECT_EQ (size.height, c.h);
    }
}

TEST (VideoJobs, TheWaitEndsWhenTheLastJobEndsOrGivesUpAfterHalfASecond)
{
    // The counter is shared by the whole process, so a job left over from elsewhere would upset
    // the waits below.
    ASSERT_EQ (pendingVideoJobs.load(), 0);
    EXPECT_TRUE (waitForVideoJobs());

    // Counted before the thread starts; otherwise the wait could find zero jobs and return before
    // this one had begun.
    pendingVideoJobs.fetch_add (1);
    std::thread job (
        []
        {
            juce::Thread::sleep (30);
            endVideoJob();
        });
    EXPECT_TRUE (waitForVideoJobs());
    job.join();
    EXPECT_EQ (pendingVideoJobs.load(), 0);

    // No thread ends this job, so the wait has to run out its time.
    pendingVideoJobs.fetch_add (1);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    EXPECT_FALSE (waitForVideoJobs());
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - started, 500.0);
    // Giving up leaves the count as it was, so the job is ended here to bring the shared counter
    // back to zero.
    endVideoJob();
    EXPECT_EQ (pendingVideoJobs.load(), 0);
}
