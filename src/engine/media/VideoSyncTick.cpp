/*
 * Steers a video player towards the time a followed beat clock asks for and records the steps in a
 * trace. syncTick() stops early when no clip is loaded, the player has failed or it is not ready;
 * otherwise it gathers the clock's and the player's values into SyncInputs, lets
 * syncPolicy.decide() choose and carries out the pause, seek and play it asks for. traceSync() has
 * to run after those commands, because it reads the player's result codes and the diagnostics
 * decide() left in syncPolicy. With the trace off, no snapshot is taken and no record is written.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/media/VideoPlayerWin.h"
#include "engine/media/VideoSync.h"

namespace velmora::engine
{

namespace
{
// 25 fps gives 0.04 s; a rate of 0, a negative one or NaN fails the comparison and gives 1/30 s.
double videoSyncFrameDuration (double fps) noexcept { return fps > 0.0 ? 1.0 / fps : 1.0 / 30.0; }

// NaN and infinity become 0, so they cannot spread through the policy's arithmetic; for the
// duration, 0 means unknown.
double videoSyncFinite (double value) noexcept { return std::isfinite (value) ? value : 0.0; }
} // namespace

//==============================================================================
void VideoSync::syncTick (double beat, bool playing)
{
    // Read once, so that the policy, the trace and the status refresh of one tick share the same
    // time.
    const auto nowSeconds = now();
    const auto clip = host.getSyncClip();
    auto& player = host.getSyncPlayer();

    if (! clip.loaded)
    {
        traceState (SyncTraceState::notLoaded, beat, playing, nowSeconds);
        return;
    }

    if (player.failed.load())
    {
        traceState (SyncTraceState::failed, beat, playing, nowSeconds);

        // Every failed tick is traced, but the text is set only while the host shows none, so an
        // error already on display is not replaced.
        if (host.hasErrorText())
            return;

        host.setErrorText (errorTextForCode (player.errorCode.load()));
        host.updateStatusText();
        return;
    }

    if (! player.ready.load())
    {
        traceState (SyncTraceState::notReady, beat, playing, nowSeconds);
        return;
    }

    // The first tick with a ready player starts without a previous tick; otherwise the policy
    // could measure a jump against a target from before the open. resetForOpen() arms this again.
    if (! policyPrimed)
    {
        policyPrimed = true;
        syncPolicy.resetMemory();
    }

    if (! clip.fittedOnce)
    {
        // Set in the host before the fit, since clip is only a copy; the next tick's getSyncClip()
        // then reports the fit as done.
        host.setFittedOnce (true);
        fitToVideo();
    }

    SyncInputs in;
    in.target = videoTimeForBeat (beat);
    in.playing = playing;
    in.enginePos = videoSyncFinite (player.getCurrentTime());
    in.enginePlaying = player.isPlaying();
    in.duration = videoSyncFinite (player.getDuration());
    in.start = clip.timeOffset;
    in.frameDuration = videoSyncFrameDuration (clip.fps);
    in.now = nowSeconds;

    SyncEngineSnapshot snapshot;
    auto queryCostMs = 0.0f;

    // Taken before the decision is carried out, so the record shows the engine as it was when the
    // policy chose.
    if (syncTrace.enabled)
        snapshot = takeSnapshot (nowSeconds, queryCostMs);

    const auto decision = syncPolicy.decide (in);

    // The order is pause, seek, play: a play asked for together with a seek is issued after the
    // new position.
    if (decision.pause)
        player.pause();

    if (decision.seek)
    {
        player.seek (decision.seekTo);
        // Only a seek made while the clock stands leaves a pending target; a seek during playback
        // clears an older one.
        pendingSeekTarget = playing ? videoTimeNone : decision.seekTo;
    }

    if (decision.play)
        player.play();

    if (syncTrace.enabled)
        traceSync (in, decision, snapshot, queryCostMs, beat);

    // An edge change updates the status at once, without waiting for the timed refresh below.
    if ((int) decision.edge != lastEdge)
    {
        lastEdge = (int) decision.edge;
        host.updateStatusText();
    }

    // Limits the regular refresh to about 12 a second, however often the tick runs.
    if (nowSeconds - lastStatusRefresh > 0.08)
    {
        lastStatusRefresh = nowSeconds;
        host.updateStatusText();
    }
}

void VideoSync::holdTick()
{
    const auto nowSeconds = now();
    // A hold has no beat to report, so the record carries beat 0 and playing true as fixed values.
    traceState (SyncTraceState::hold, 0.0, true, nowSeconds);

    auto& player = host.getSyncPlayer();

    // syncPolicy is not touched, so the next syncTick() still compares with the last real step
    // before the hold.
    if (host.getSyncClip().loaded && player.ready.load() && player.isPlaying())
        player.pause();
}

void VideoSync::fitToVideo()
{
    const auto clip = host.getSyncClip();
    auto& player = host.getSyncPlayer();
    int w0 = 0, h0 = 0;

    // Without a usable native size the window keeps its size, but the surface is still placed and
    // the seek still issued.
    if (player.hasEngine() && player.ready.load() && player.getNativeVideoSize (w0, h0) && w0 > 0 && h0 > 0)
    {
        const auto size = videoFitSize (w0, h0, clip.fitScale);
        host.setWindowSize (size.width, size.height);
    }

    host.placeSurface();

    // A negative anchor time counts as the clip's start: anchor -0.5 with offset 2.0 seeks to 2.0,
    // anchor 3.25 to 5.25.
    const auto seekTo = std::max (clip.anchorTime, 0.0) + clip.timeOffset;
    player.seek (seekTo);

    if (syncTrace.enabled)
        traceFit (now(), seekTo);

    player.updateVideoStream();
}

//==============================================================================
SyncEngineSnapshot VideoSync::takeSnapshot (double nowSeconds, float& costMs)
{
    // Uses the real counter rather than now(), so the cost stays true in milliseconds even when
    // setClock() has replaced the time source.
    const auto c0 = juce::Time::getMillisecondCounterHiRes();
    SyncEngineSnapshot snapshot;
    auto& player = host.getSyncPlayer();
    // Statistics are read at most every 0.25 s, and at once while statTime is negative; the ticks
    // between log the stored values again with a growing stat_age.
    const auto due = syncTrace.statTime < 0.0 || nowSeconds - syncTrace.statTime >= 0.25;

    // Without an engine the snapshot keeps its default values.
    if (auto* engine = player.getEngine())
    {
        snapshot.paused = engine->isPaused();
        snapshot.ended = engine->isEnded();
        snapshot.seeking = engine->isSeeking();
        snapshot.readyState = engine->getReadyState();

        for (size_t n = 0; n < player.eventCounts.size(); ++n)
            snapshot.eventCounts[n] = player.eventCounts[n].load();
    }

    if (due)
    {
        if (player.hasEngineEx())
        {
            std::int32_t hr = SyncTraceRecord::notIssued;
            int vt = -1;
            // The slots are matched by position in traceSync(): 0 frames rendered, 1 frames
            // dropped, 2 jitter, 3 frame delay. Only the first query's result code and value type
            // are kept.
            syncTrace.stats[0] = player.getStatistic (0, &hr, &vt);
            syncTrace.stats[1] = player.getStatistic (1, nullptr, nullptr);
            syncTrace.stats[2] = player.getStatistic (5, nullptr, nullptr);
            syncTrace.stats[3] = player.getStatistic (7, nullptr, nullptr);
            syncTrace.statHr = hr;
            syncTrace.statVt = vt;
        }
        else
        {
            // NaN marks the values as not available, where a 0 would read as a real measurement.
            std::fill (std::begin (syncTrace.stats), std::end (syncTrace.stats),
                       std::numeric_limits<double>::quiet_NaN());
            syncTrace.statHr = SyncTraceRecord::notIssued;
            syncTrace.statVt = -1;
        }

        // Stamped in both branches, so a player without the extended engine is also asked again
        // only after 0.25 s.
        syncTrace.statTime = nowSeconds;
    }

    costMs = (float) (juce::Time::getMillisecondCounterHiRes() - c0);
    return snapshot;
}

// Gives 0 when the host has no tempo callback, so the trace tells this apart from the 120 that
// mappingBpm() falls back to.
double VideoSync::traceBpm() const
{
    auto bpm = 0.0;
    return host.getHookBpm (bpm) ? bpm : 0.0;
}

void VideoSync::traceState (SyncTraceState state, double beat, bool playing, double nowSeconds)
{
    if (! syncTrace.enabled)
        return;

    auto& r = syncTrace.nextRecord();
    r.tick_entry = syncTrace.tickEntry;
    r.beat_read = syncTrace.beatRead;
    r.state = (uint8_t) state;
    r.sync_call = nowSeconds;
    r.beat = beat;
    r.playing = playing ? 1 : 0;
    r.clock = (uint8_t) clockCode();
    r.bpm = traceBpm();
}

void VideoSync::traceSync (const SyncInputs& in, const SyncDecision& decision, const SyncEngineSnapshot& snapshot,
                           float queryCostMs, double beat)
{
    auto& player = host.getSyncPlayer();
    auto& r = syncTrace.nextRecord();
    r.tick_entry = syncTrace.tickEntry;
    r.beat_read = syncTrace.beatRead;
    r.state = (uint8_t) SyncTraceState::step;
    r.origin = (uint8_t) SeekOrigin::policy;
    r.sync_call = in.now;
    r.beat = beat;
    r.bpm = traceBpm();
    r.clock = (uint8_t) clockCode();
    r.playing = in.playing ? 1 : 0;
    r.target = in.target;
    r.engine_pos = in.enginePos;
    r.engine_playing = in.enginePlaying ? 1 : 0;
    r.paused = snapshot.paused ? 1 : 0;
    r.ended = snapshot.ended ? 1 : 0;
    r.seeking = snapshot.seeking ? 1 : 0;
    r.ready_state = snapshot.readyState;
    std::copy (std::begin (snapshot.eventCounts), std::end (snapshot.eventCounts), std::begin (r.ev));
    r.drift = syncPolicy.drift;
    r.drift_tol = syncPolicy.driftTol;
    r.disc_residual = syncPolicy.discResidual;
    r.disc_tol = syncPolicy.discTol;
    r.discontinuity = syncPolicy.discontinuity ? 1 : 0;
    r.cooldown_left = syncPolicy.cooldownLeft;
    r.reason = (uint8_t) decision.reason;
    r.edge = (uint8_t) decision.edge;
    r.cmd_seek = decision.seek ? 1 : 0;
    r.seek_to = decision.seekTo;
    r.cmd_play = decision.play ? 1 : 0;
    r.cmd_pause = decision.pause ? 1 : 0;
    // A result code is logged only for a command issued in this tick; otherwise the record says
    // notIssued instead of repeating what the player still holds from earlier.
    r.hr_seek = decision.seek ? player.hrSeek : SyncTraceRecord::notIssued;
    r.hr_play = decision.play ? player.hrPlay : SyncTraceRecord::notIssued;
    r.hr_pause = decision.pause ? player.hrPause : SyncTraceRecord::notIssued;
    r.query_cost_ms = queryCostMs;
    r.frames_rendered = syncTrace.stats[0];
    r.frames_dropped = syncTrace.stats[1];
    r.jitter = syncTrace.stats[2];
    r.frame_delay = syncTrace.stats[3];
    r.stat_hr = syncTrace.statHr;
    r.stat_vt = syncTrace.statVt;
    // Read at 12.10 and logged at 12.30, the statistics have an age of 0.20 s; -1 means they were
    // never read.
    r.stat_age = syncTrace.statTime >= 0.0 ? in.now - syncTrace.statTime : -1.0;

    // Policy reasons are held to slots 0 to 7, because traceFit() counts its seeks in slot 8.
    if (decision.seek)
        ++syncTrace.seekCounts[juce::jlimit (0, 7, (int) decision.reason)];

    // Left alone while the clock stands, so it keeps the drift of the last running step.
    if (in.playing)
        syncTrace.lastPlayingDrift = syncPolicy.drift;
}

void VideoSync::traceFit (double nowSeconds, double seekTo)
{
    auto& r = syncTrace.nextRecord();
    r.tick_entry = syncTrace.tickEntry;
    r.beat_read = syncTrace.beatRead;
    r.state = (uint8_t) SyncTraceState::externalSeek;
    r.origin = (uint8_t) SeekOrigin::fit;
    r.sync_call = nowSeconds;
    r.cmd_seek = 1;
    r.seek_to = seekTo;
    // Holds the result of the fit's own seek only because fitToVideo() calls this straight after
    // player.seek().
    r.hr_seek = host.getSyncPlayer().hrSeek;
    ++syncTrace.seekCounts[8];
}

//==============================================================================
void VideoSync::setTraceEnabled (bool on)
{
    syncTrace.setEnabled (on);
    host.showStatus (on ? "Video sync trace ON - play the clip, then Ctrl+Shift+E in the video window to export"
                        : "Video sync trace off");
    host.updateStatusText();
}

juce::StringArray VideoSync::buildTraceHeader()
{
    const auto clip = host.getSyncClip();
    auto& player = host.getSyncPlayer();
    int w = 0, h = 0;

    // A failed query may have left one of the sizes set, so both go back to 0 and the header shows
    // 0x0.
    if (! (player.hasEngine() && player.ready.load() && player.getNativeVideoSize (w, h)))
        w = h = 0;

    const auto& p = syncPolicy;
    juce::StringArray lines;
    lines.add ("Velmora video sync trace - diagnostic only (F-107); times are monotonic seconds");
    lines.add ("records " + juce::String (syncTrace.count) + " of " + juce::String (SyncTrace::capacity));
    lines.add ("beat_read is when the ROLL transport beat was read; a playlist / DAW-cursor beat is read at sync time");
    lines.add ("file " + juce::File (clip.videoPath).getFileName());
    lines.add ("native " + juce::String (w) + "x" + juce::String (h) + " | fps_model " + juce::String (clip.fps, 4)
               + " | frame_dur " + juce::String (videoSyncFrameDuration (clip.fps), 6) + " | duration "
               + juce::String (player.getDuration(), 4) + " | time_offset " + juce::String (clip.timeOffset, 6));
    lines.add ("anchor beat " + juce::String (clip.anchorBeat, 4) + " = " + juce::String (clip.anchorTime, 4)
               + " s | muted " + (clip.muted ? "1" : "0") + " | clock_now "
               + (clockLabel.isEmpty() ? juce::String ("roll/local") : clockLabel));
    lines.add ("policy driftTolFrames " + juce::String (p.driftTolFrames, 2) + " driftTolMin "
               + juce::String (p.driftTolMin, 3) + " driftCooldown " + juce::String (p.driftCooldown, 2)
               + " scrubMinGap " + juce::String (p.scrubMinGap, 3) + " discontinuitySlack "
               + juce::String (p.discontinuitySlack, 3));
    lines.addArray (host.getSupportReport());
    return lines;
}

void VideoSync::exportTrace()
{
    if (syncTrace.count == 0)
    {
        host.showStatus ("Video sync trace is empty - turn it on first (Ctrl+Shift+T)");
        return;
    }

    // The header is built here, before the asynchronous write begins, so the host and the player
    // are read on the calling thread.
    const auto path = syncTrace.writeCsvAsync (buildTraceHeader());
    host.showStatus ("Video sync trace -> " + path);
}

} // namespace velmora::engine
