#include "ui/roll/playback/VoiceTraceFeed.h"

#include "ui/roll/playback/RollLiveVoice.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The route targets of the three bands: channel pressure (any negative target), CC74 and CC10. */
constexpr int voiceFeedPressureTarget = -1, voiceFeedSlideTarget = 74, voiceFeedPanTarget = 10;

/** A pitch of the tracker's trace as the trace keeps it: a MIDI pitch above 0, else -1 (none). */
float traceFeedPitch (float pitch) noexcept { return std::isfinite (pitch) && pitch > 0.0f ? pitch : -1.0f; }
} // namespace

void VoiceTraceFeed::begin (const VoiceTracker& tracker, RollLiveVoice& roll, int traceLane, double beat)
{
    roll.beginVoiceTrail (traceLane);
    lastFramePos = tracker.framePos.load();
    lastTickBeat = beat;
    started = true;
}

float VoiceTraceFeed::laneRouteLevel (const VoiceTracker& tracker, int laneKind, int laneController) noexcept
{
    int target = 0;

    switch (laneKind)
    {
        case 1:
            target = voiceFeedPressureTarget;
            break;
        case 2:
            target = voiceFeedSlideTarget;
            break;
        case 3:
            target = voiceFeedPanTarget;
            break;
        case 4:
            if (lanecc::isMidiCC (laneController))
                target = laneController;
            else if (laneController == lanecc::channelPressure)
                target = voiceFeedPressureTarget;
            else
                return -1.0f;
            break;
        default:
            return -1.0f;
    }

    return tracker.getRouteValueForTarget (target);
}

int VoiceTraceFeed::feed (const VoiceTracker& tracker, RollLiveVoice& roll, const Tick& tick)
{
    if (! started)
        return 0;

    const std::int64_t hop = std::max (1, tracker.getHopSize());
    const std::int64_t pos = tracker.framePos.load();
    const double from = lastTickBeat, to = tick.beat;
    lastTickBeat = to;

    // The analysis restarted on another device position: its frames count from here
    if (pos < lastFramePos)
    {
        lastFramePos = pos;
        return 0;
    }

    // The frames since the last tick, at most as many as the tracker's trace ring holds
    const auto frames = (int) std::min<std::int64_t> ((pos - lastFramePos) / hop, VoiceTracker::traceSize);
    lastFramePos = frames >= VoiceTracker::traceSize ? pos : lastFramePos + frames * hop;

    // A transport that stands still or moved back adds nothing; the frames sung meanwhile are passed over
    if (frames <= 0 || ! std::isfinite (to) || ! (to > from))
        return 0;

    const auto& trail = roll.getVoiceTrail();
    const int traceLane = RollVoiceTrail::laneCodeOf (tick.laneKind, tick.laneId);

    // Playing again from an earlier beat starts a new trace: its beats always increase
    if (! trail.getPoints().empty() && (double) trail.getPoints().back().beat >= from + (to - from) / frames)
        roll.beginVoiceTrail (traceLane);

    const float laneLevel = laneRouteLevel (tracker, tick.laneKind, tick.laneController);
    const float pressure = tracker.getRouteValueForTarget (voiceFeedPressureTarget);
    const float slide = tracker.getRouteValueForTarget (voiceFeedSlideTarget);
    const float pan = tracker.getRouteValueForTarget (voiceFeedPanTarget);
    int added = 0;

    // Oldest first: the frame framesBack before the newest lies at its share of the beats moved through
    for (int framesBack = frames - 1; framesBack >= 0; --framesBack)
    {
        const double beat = from + (to - from) * (double) (frames - framesBack) / (double) frames;
        const auto point = tracker.getTracePoint (framesBack);
        const float raw = traceFeedPitch (point.held), pitch = traceFeedPitch (point.output);
        const auto& points = trail.getPoints();

        if (! points.empty())
        {
            const auto& last = points.back();
            const bool gapTurns = (last.pitch > 0.0f) != (pitch > 0.0f);

            if (! ((float) beat > last.beat) || (! gapTurns && beat < (double) last.beat + minBeatStep))
                continue;
        }

        const auto before = points.size();
        roll.addVoiceTrailPoint (beat, pitch, raw, laneLevel, traceLane, pressure, slide, pan);
        added += trail.getPoints().size() > before ? 1 : 0;
    }

    return added;
}

} // namespace velmora::ui
