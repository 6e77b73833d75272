// The sync tick against a substitute engine: what it does before the engine is ready or after it failed, how a
// beat becomes a seek, play or pause, the refit, the hold tick, the status refreshes, the beat mapping and the
// markers.

#include "engine/media/VideoSyncTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;
using namespace videosynctest;

// The two ticks stop at different gates: no loaded clip gives notLoaded, an open engine without
// its metadata event gives notReady. Both still leave a trace record.
TEST (VideoSyncTick, NothingReachesTheEngineBeforeItIsReady)
{
    StandInVideoWindow window;
    window.trace.setEnabled (true);

    window.sync.syncTick (1.0, true); // not loaded
    (void) window.player.openEngine (window.clip.videoPath);
    window.clip.loaded = true;
    window.sync.syncTick (1.0, true); // loaded, not ready

    EXPECT_TRUE (window.log->seeks.empty());
    EXPECT_EQ (window.log->plays, 0);
    ASSERT_EQ (window.trace.count, 2);
    EXPECT_EQ (window.trace.records[0].state, (uint8_t) SyncTraceState::notLoaded);
    EXPECT_EQ (window.trace.records[1].state, (uint8_t) SyncTraceState::notReady);
    EXPECT_EQ (window.trace.records[1].beat, 1.0);
    EXPECT_EQ (window.trace.records[1].bpm, 120.0);
}

// The error event reaches the player, and the next tick turns its code into text. A code without
// its own text, such as 9, gets a general one with the number.
TEST (VideoSyncTick, AFailedEngineBecomesTheWindowsMessageOnce)
{
    struct Case
    {
        int code;
        const char* start;
    };
    const Case cases[] = {
        { 1, "Loading was aborted." },
        { 2, "The file could not be read." },
        { 3, "GStreamer could not decode this video - the decoder is missing." },
        { 4, "GStreamer cannot play this format." },
        { 9, "Video error 9" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.code);
        StandInVideoWindow window;
        window.openReady();
        window.trace.setEnabled (true);
        window.notify->eventNotify (MediaEngineEvent::error, c.code);

        window.sync.syncTick (2.0, true);
        EXPECT_TRUE (window.errorText.startsWith (c.start)) << window.errorText;
        EXPECT_EQ (window.statusUpdates, 1);

        // A different text in its place shows whether the second tick writes the message again;
        // that would replace "kept".
        window.errorText = "kept";
        window.sync.syncTick (2.0, true);
        EXPECT_EQ (window.errorText, "kept");
        EXPECT_EQ (window.statusUpdates, 1);
        EXPECT_TRUE (window.log->seeks.empty());
        EXPECT_EQ (window.log->plays + window.log->pauses, 0);
        EXPECT_EQ (window.trace.count, 2);
        EXPECT_EQ (window.trace.records[1].state, (uint8_t) SyncTraceState::failed);
    }
}

TEST (VideoSyncTick, ARunningClockStartsTheVideoAtTheAlignedTime)
{
    StandInVideoWindow window;
    window.clip.anchorBeat = 4.0;
    window.clip.anchorTime = 1.0;
    window.clip.timeOffset = 0.5;
    window.openReady();

    window.sync.syncTick (8.0, true); // (8 - 4) x 0.5 s + 1 + 0.5
    ASSERT_EQ (window.log->seeks.size(), 1u);
    EXPECT_DOUBLE_EQ (window.log->seeks[0], 3.5);
    EXPECT_EQ (window.log->rateSets, 1);
    EXPECT_EQ (window.log->plays, 1);
    EXPECT_EQ (window.player.hrPlay, 0);
    EXPECT_EQ (window.sync.pendingSeekTarget, videoTimeNone);

    // In step a frame later: the running video is left alone.
    window.clockNow += 0.04;
    // Beat 8.08 asks for 3.54 s; the engine is 0.02 s behind, well inside the tolerance of 2.5
    // frames x 0.04 s = 0.1 s.
    window.engine->position = 3.52;
    window.sync.syncTick (8.08, true);
    EXPECT_EQ (window.log->seeks.size(), 1u);
    EXPECT_EQ (window.log->plays, 1);
}

TEST (VideoSyncTick, AStoppedClockScrubsAndRemembersThePendingTarget)
{
    StandInVideoWindow window;
    window.openReady();
    window.engine->paused = false; // playing

    window.sync.syncTick (2.0, false); // 1 s at 120 bpm
    EXPECT_EQ (window.log->pauses, 1);
    ASSERT_EQ (window.log->seeks.size(), 1u);
    EXPECT_DOUBLE_EQ (window.log->seeks[0], 1.0);
    EXPECT_DOUBLE_EQ (window.sync.pendingSeekTarget, 1.0);
}

TEST (VideoSyncTick, TheFirstReadyTickForgetsWhatTheClipBeforeLeft)
{
    StandInVideoWindow window;
    window.openReady();
    window.sync.syncTick (2.0, false);
    window.clockNow += 0.2;
    window.sync.syncTick (2.0, false);
    EXPECT_EQ (window.log->seeks.size(), 1u) << "the same place is not seeked again";

    // Beat 2 still means 1 s, the target already sought. Without the reset in openReady the sync
    // would leave the new engine at 0 s. Both engines write to one log, so the total becomes 2.
    window.openReady(); // a new clip: primed again at its first ready tick
    window.clockNow += 0.01;
    window.sync.syncTick (2.0, false);
    EXPECT_EQ (window.log->seeks.size(), 2u) << "the new engine got its own first seek";
    EXPECT_EQ (window.sync.policyPrimed, true);
    EXPECT_TRUE (window.sync.syncPolicy.hasPrev);
}

TEST (VideoSyncTick, AChangeOfEdgeRefreshesTheStatusAtOnceElseEvery80Ms)
{
    StandInVideoWindow window;
    window.openReady();
    window.engine->duration = 10.0;

    window.sync.syncTick (2.0, false); // first tick: the throttled refresh
    EXPECT_EQ (window.statusUpdates, 1);

    window.clockNow += 0.03;
    window.sync.syncTick (2.0, false);
    EXPECT_EQ (window.statusUpdates, 1);

    window.clockNow += 0.03;
    // This tick comes 60 ms after the first, too early for the 80 ms throttle, so only the change
    // of edge explains the refresh.
    window.sync.syncTick (30.0, false); // 15 s: past the end
    EXPECT_EQ (window.sync.lastEdge, (int) VideoEdge::pastEnd);
    EXPECT_EQ (window.statusUpdates, 2);

    window.clockNow += 0.03; // 90 ms since the last throttled refresh
    window.sync.syncTick (30.0, false);
    // The edge refresh did not restart the throttle: counted from it only 30 ms would have passed
    // and the number would stay 2.
    EXPECT_EQ (window.statusUpdates, 3);
}

TEST (VideoSyncTick, AHoldTickPausesAPlayingEngineAndKeepsThePolicy)
{
    StandInVideoWindow window;
    window.openReady();
    window.trace.setEnabled (true);
    window.sync.syncTick (2.0, true);
    const auto before = window.sync.syncPolicy;
    ASSERT_FALSE (window.engine->paused);

    window.clockNow += 0.5;
    // A hold has no beat to follow, so it must leave the policy's times and targets alone; the
    // next real tick can then compare with the last real one.
    window.sync.holdTick();
    EXPECT_TRUE (window.engine->paused);
    EXPECT_EQ (window.log->pauses, 1);
    EXPECT_EQ (window.sync.syncPolicy.prevNow, before.prevNow);
    EXPECT_EQ (window.sync.syncPolicy.prevTarget, before.prevTarget);
    EXPECT_EQ (window.sync.syncPolicy.lastSeekTarget, before.lastSeekTarget);

    const auto& hold = window.trace.records[(size_t) window.trace.count - 1];
    EXPECT_EQ (hold.state, (uint8_t) SyncTraceState::hold);
    EXPECT_EQ (hold.beat, 0.0);
    EXPECT_EQ (hold.playing, 1);

    window.sync.holdTick(); // paused already: nothing more is sent
    EXPECT_EQ (window.log->pauses, 1);
}

// Clearing fittedOnce asks for one fit, which the next ready tick carries out before setting the
// flag again. The fit's seek leaves its own externalSeek record ahead of the tick's policy record,
// hence two records.
TEST (VideoSyncTick, TheFitRequestResizesSeeksAndUpdatesTheStream)
{
    StandInVideoWindow window;
    window.openReady();
    window.engine->nativeWidth = 3840;
    window.engine->nativeHeight = 2160;
    window.clip.anchorTime = -2.0;
    window.clip.timeOffset = 0.25;
    window.clip.fittedOnce = false;
    window.trace.setEnabled (true);

    window.sync.syncTick (0.0, false);
    EXPECT_TRUE (window.clip.fittedOnce);
    EXPECT_EQ (window.windowSize, std::make_pair (1920, 1200));
    EXPECT_EQ (window.surfacePlacements, 1);
    EXPECT_EQ (window.log->streamUpdates, 1);
    ASSERT_GE (window.log->seeks.size(), 1u);
    EXPECT_DOUBLE_EQ (window.log->seeks[0], 0.25); // max (anchorTime, 0) + offset

    ASSERT_EQ (window.trace.count, 2);
    const auto& fit = window.trace.records[0];
    EXPECT_EQ (fit.state, (uint8_t) SyncTraceState::externalSeek);
    EXPECT_EQ (fit.origin, (uint8_t) SeekOrigin::fit);
    EXPECT_EQ (fit.cmd_seek, 1);
    EXPECT_DOUBLE_EQ (fit.seek_to, 0.25);
    EXPECT_EQ (fit.hr_seek, 0);
    EXPECT_EQ (window.trace.seekCounts[8], 1);

    window.clip.fitScale = 0.5;
    window.engine->nativeWidth = 640;
    window.engine->nativeHeight = 360;
    window.sync.fitToVideo();
    EXPECT_EQ (window.windowSize, std::make_pair (580, 482));
}

// The two directions are not mirror images: only videoTimeForBeat adds timeOffset. Beat 10 gives
// (10 - 8) x 0.5 + 3 + 0.5 = 4.5 s, while beat 10 comes back from 4.0 s, without the offset. No
// engine is open, so the mapping needs none.
TEST (VideoSyncTick, BeatsMapToVideoTimeThroughTheAlignmentAndTheTempo)
{
    StandInVideoWindow window;
    window.clip.anchorBeat = 8.0;
    window.clip.anchorTime = 3.0;
    window.clip.timeOffset = 0.5;

    EXPECT_DOUBLE_EQ (window.sync.beatForVideoTime (3.0), 8.0);
    EXPECT_DOUBLE_EQ (window.sync.beatForVideoTime (4.0), 10.0); // 120 bpm: one second is two beats
    EXPECT_DOUBLE_EQ (window.sync.videoTimeForBeat (10.0), 4.5);

    window.bpm = 60.0;
    EXPECT_DOUBLE_EQ (window.sync.beatForVideoTime (4.0), 9.0);
    window.bpm = 0.25; // counts as 1
    EXPECT_DOUBLE_EQ (window.sync.beatForVideoTime (63.0), 9.0);
    // Without a tempo the sync uses 120 bpm, not the last value it read.
    window.hasBpmHook = false;
    EXPECT_DOUBLE_EQ (window.sync.beatForVideoTime (4.0), 10.0);
}

TEST (VideoSyncTick, MarkersAreNamedSortedAndRemovedByIndex)
{
    StandInVideoWindow window;
    window.markers = { { 1.0, "Hit" }, { 2.0, "M2" } };

    // The time is raised to 0 and the empty label becomes M plus the new number of markers, here 2
    // + 1.
    window.sync.addMarker (-3.0, "");
    ASSERT_EQ (window.markers.size(), 3u);
    EXPECT_EQ (window.markers[0], (VideoMarker { 0.0, "M3" }));
    EXPECT_EQ (window.changes, 1);
    EXPECT_EQ (window.statusUpdates, 1);

    window.sync.addMarker (std::nan (""), "Door");
    EXPECT_EQ (window.markers[0].time, 0.0);
    window.sync.addMarker (1.5, "Cut");
    // NaN was stored as 0, which keeps the sort well defined: the times are now 0, 0, 1, 1.5 and
    // 2, so Cut sits at index 3.
    EXPECT_EQ (window.markers[3], (VideoMarker { 1.5, "Cut" }));

    window.markers = { { 1.0, "A" }, { 2.0, "B" } };
    window.changes = 0;
    // The valid indices are 0 and 1; an index equal to the size is refused without a change
    // notice.
    EXPECT_FALSE (window.sync.removeMarker (2));
    EXPECT_FALSE (window.sync.removeMarker (-1));
    EXPECT_EQ (window.changes, 0);
    EXPECT_TRUE (window.sync.removeMarker (0));
    ASSERT_EQ (window.markers.size(), 1u);
    EXPECT_EQ (window.markers[0].label, "B");
    EXPECT_EQ (window.changes, 1);

    window.suppressChanged = true;
    window.sync.addMarker (4.0, {});
    EXPECT_EQ (window.markers[1].label, "M2");
    EXPECT_EQ (window.changes, 1);
}

// Each case starts with a seek to 0 s and ticks once more. Drift, the engine's position against
// the target, must exceed 0.1 s with 1 s gone since the last seek. A jump, the target's step
// against the clock's, must exceed 0.2 s and needs no such wait: beat 0.7 means 0.35 s after only
// 0.1 s, a jump of 0.25 s, so it seeks.
TEST (VideoSyncTick, DriftAndJumpsOfTheClockReachTheEngineAsThePolicySays)
{
    struct Case
    {
        const char* name;
        double secondsLater, engineAt, beat;
        size_t seeks;
    };
    const Case cases[] = {
        { "drift 0.1 s", 1.0, 0.9, 2.0, 1 },
        { "drift 0.1001 s a second after the start seek", 1.0, 1.1001, 2.0, 2 },
        { "drift 0.1001 s half a second after it", 0.5, 0.6001, 1.0, 1 },
        { "a jump of 0.25 s", 0.1, 0.35, 0.7, 2 },
        { "a jump of 0.15 s", 0.1, 0.25, 0.5, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandInVideoWindow window;
        window.openReady();
        window.sync.syncTick (0.0, true); // start seek to 0 s and play
        ASSERT_EQ (window.log->seeks.size(), 1u);
        ASSERT_FALSE (window.engine->paused);

        window.clockNow += c.secondsLater;
        window.engine->position = c.engineAt;
        window.sync.syncTick (c.beat, true);
        EXPECT_EQ (window.log->seeks.size(), c.seeks);
        // With one seek the last is still the start seek to 0 s; otherwise it is the target, beat
        // x 0.5 s at 120 bpm.
        EXPECT_DOUBLE_EQ (window.log->seeks.back(), c.seeks == 1 ? 0.0 : c.beat * 0.5);
        EXPECT_EQ (window.log->plays, 1);
    }
}

TEST (VideoSyncTick, OutsideTheClipTheEngineIsParkedOnItsFirstOrLastFrame)
{
    StandInVideoWindow window;
    window.clip.timeOffset = 0.5;
    window.openReady();
    window.engine->duration = 10.0;
    window.engine->paused = false;

    window.sync.syncTick (-2.0, true); // -1 s + 0.5 s: before the start
    EXPECT_EQ (window.log->pauses, 1);
    ASSERT_EQ (window.log->seeks.size(), 1u);
    EXPECT_DOUBLE_EQ (window.log->seeks[0], 0.5);
    window.clockNow += 0.033;
    // The target moves from -0.5 s to -0.45 s but stays before the start, so the parked place does
    // not change.
    window.sync.syncTick (-1.9, true);
    EXPECT_EQ (window.log->seeks.size(), 1u) << "parked once";
    EXPECT_EQ (window.log->plays, 0);

    window.clockNow += 0.033;
    window.sync.syncTick (30.0, true); // 15.5 s: past the end of 10 s
    ASSERT_EQ (window.log->seeks.size(), 2u);
    // One frame before the end: 1 / 25 fps = 0.04 s, so 9.96 s.
    EXPECT_DOUBLE_EQ (window.log->seeks[1], 10.0 - 0.04);
    EXPECT_EQ (window.sync.lastEdge, (int) VideoEdge::pastEnd);
    EXPECT_EQ (window.log->plays, 0);
}
