#include "engine/media/VideoSync.h"

#include <algorithm>
#include <cmath>

namespace velmora::engine
{

std::atomic<int32_t> pendingVideoJobs { 0 };

void endVideoJob() noexcept { pendingVideoJobs.fetch_sub (1); }

bool waitForVideoJobs()
{
    if (pendingVideoJobs.load() <= 0)
        return true;

    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (;;)
    {
        juce::Thread::sleep (5);

        if (pendingVideoJobs.load() <= 0)
            return true;

        if (juce::Time::getMillisecondCounterHiRes() - started > 500.0)
            return false;
    }
}

//==============================================================================
void SyncPolicy::resetMemory() noexcept
{
    hasPrev = false;
    lastSeekTarget = videoTimeNone;
    lastScrubTarget = videoTimeNone;
}

SyncDecision SyncPolicy::decide (const SyncInputs& in)
{
    const auto fd = in.frameDuration > 0.0 ? in.frameDuration : 1.0 / 30.0;
    const auto hi = in.duration > 0.0 ? std::max (in.duration - fd, in.start) : 1e12;

    SyncDecision decision;

    if (in.start > in.target)
        decision.edge = VideoEdge::beforeStart;
    else if (in.duration > 0.0 && in.target >= in.duration)
        decision.edge = VideoEdge::pastEnd;

    auto t = in.start > in.target ? in.start : in.target;
    t = std::min (hi, t);

    drift = 0.0;
    driftTol = 0.0;
    discResidual = 0.0;
    cooldownLeft = 0.0;
    discontinuity = false;
    discTol = std::max (4.0 * fd, discontinuitySlack);

    if (in.playing && prevPlaying && hasPrev)
    {
        discResidual = in.target - (std::max (in.now - prevNow, 0.0) + prevTarget);
        discontinuity = std::abs (discResidual) > discTol;
    }

    drift = in.enginePos - in.target;
    driftTol = std::max (fd * driftTolFrames, driftTolMin);
    cooldownLeft = std::max (driftCooldown - (in.now - lastSeekNow), 0.0);

    const auto seekTo = [&] (double where, SeekReason reason)
    {
        lastSeekTarget = where;
        lastSeekNow = in.now;
        decision.seek = true;
        decision.seekTo = where;
        decision.reason = reason;
    };

    if (in.playing)
    {
        lastScrubTarget = videoTimeNone;

        if (decision.edge != VideoEdge::inside)
        {
            if (in.enginePlaying)
                decision.pause = true;

            if (lastSeekTarget == videoTimeNone || std::abs (lastSeekTarget - t) > 0.5 * fd)
                seekTo (t, SeekReason::boundary);
        }
        else if (! in.enginePlaying)
        {
            seekTo (t, SeekReason::start);
            decision.play = true;
        }
        else if (discontinuity)
        {
            seekTo (t, SeekReason::discontinuity);
        }
        else if (std::abs (in.enginePos - in.target) > driftTol && in.now - lastSeekNow >= driftCooldown)
        {
            seekTo (t, SeekReason::drift);
        }
    }
    else
    {
        if (in.enginePlaying)
            decision.pause = true;

        if (prevPlaying)
            lastScrubTarget = videoTimeNone;

        const auto moved = lastScrubTarget == videoTimeNone || std::abs (t - lastScrubTarget) > 0.25 * fd;
        const auto spaced = lastScrubTarget == videoTimeNone || in.now - lastSeekNow >= scrubMinGap;

        if (moved && spaced)
        {
            seekTo (t, SeekReason::scrub);
            lastScrubTarget = t;
        }
    }

    prevTarget = in.target;
    prevNow = in.now;
    hasPrev = true;
    prevPlaying = in.playing;
    return decision;
}

//==============================================================================
VideoFitSize videoFitSize (int nativeWidth, int nativeHeight, double fitScale) noexcept
{
    if (nativeWidth <= 0 || nativeHeight <= 0)
        return {};

    const auto w = juce::jlimit (580, 1920, juce::roundToInt (std::round (nativeWidth * fitScale)));
    const auto bars = w < 958 ? 156 : 126;
    const auto h = juce::jlimit (
        300, 1200, juce::roundToInt (std::round ((double) nativeHeight * (double) w / (double) nativeWidth)) + bars);
    return { w, h };
}

//==============================================================================
VideoSync::VideoSync (VideoSyncHost& hostToUse, SyncTrace& traceToUse)
    : host (hostToUse)
    , syncTrace (traceToUse)
    , clock ([] { return juce::Time::getMillisecondCounterHiRes() * 0.001; })
{
}

void VideoSync::setClock (std::function<double()> newClock)
{
    clock = newClock != nullptr
                ? std::move (newClock)
                : std::function<double()> ([] { return juce::Time::getMillisecondCounterHiRes() * 0.001; });
}

double VideoSync::now() const { return clock(); }

void VideoSync::resetSyncMemory() noexcept { syncPolicy.resetMemory(); }

void VideoSync::resetForOpen() noexcept
{
    syncPolicy.resetMemory();
    pendingSeekTarget = videoTimeNone;
    lastEdge = 0;
    policyPrimed = false;
}

double VideoSync::mappingBpm() const
{
    auto bpm = 120.0;

    if (host.getHookBpm (bpm))
        return std::isnan (bpm) ? 1.0 : std::max (bpm, 1.0);

    return 120.0;
}

double VideoSync::videoTimeForBeat (double beat) const
{
    const auto clip = host.getSyncClip();
    return (beat - clip.anchorBeat) * 60.0 / mappingBpm() + clip.anchorTime + clip.timeOffset;
}

double VideoSync::beatForVideoTime (double t) const
{
    const auto clip = host.getSyncClip();
    return clip.anchorBeat + (t - clip.anchorTime) * mappingBpm() / 60.0;
}

void VideoSync::addMarker (double time, const juce::String& label)
{
    auto& markers = host.getMarkers();
    const auto safeTime = std::isnan (time) ? 0.0 : std::max (time, 0.0);
    const auto text = label.isNotEmpty() ? label : "M" + juce::String ((int) markers.size() + 1);

    markers.push_back ({ safeTime, text });
    std::stable_sort (markers.begin(), markers.end(),
                      [] (const VideoMarker& a, const VideoMarker& b) { return a.time < b.time; });

    host.updateStatusText();
    host.notifyChanged();
}

bool VideoSync::removeMarker (int index)
{
    auto& markers = host.getMarkers();

    if (index < 0 || index >= (int) markers.size())
        return false;

    markers.erase (markers.begin() + index);
    host.updateStatusText();
    host.notifyChanged();
    return true;
}

SyncClock VideoSync::clockCode() const noexcept
{
    if (clockLabel.isEmpty())
        return SyncClock::rollLocal;

    if (clockLabel == "playlist")
        return SyncClock::playlist;

    if (clockLabel == "DAW cursor")
        return SyncClock::dawCursor;

    if (clockLabel.startsWith ("roll marker"))
        return SyncClock::rollMarker;

    return SyncClock::other;
}

juce::String VideoSync::errorTextForCode (int code)
{
    switch (code)
    {
        case 1:
            return "Loading was aborted.";
        case 2:
            return "The file could not be read.";
        case 3:
            return "GStreamer could not decode this video - the decoder is missing. H.264 and HEVC decode through "
                   "GStreamer's libav plug-in (gstreamer1.0-libav): install it, or export the clip as H.264.";
        case 4:
            return "GStreamer cannot play this format. MP4 / MOV with H.264, HEVC or ProRes plays once GStreamer's "
                   "libav plug-in (gstreamer1.0-libav) is installed.";
        default:
            return "Video error " + juce::String (code);
    }
}

} // namespace velmora::engine
