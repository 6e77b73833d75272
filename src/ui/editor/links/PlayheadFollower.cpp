/*
 * Turns the processor's reported positions into the beat the roll shows. Each tick wraps and
 * steadies the position, maps it into the pattern in timeline mode, blends it with the previous
 * prediction and stores a base beat, time, speed and wrap point. Display frames only read that
 * base and extrapolate from it, so a tick has to run before a frame can move anything. A negative
 * base beat or a zero speed means there is no prediction, and frames then stay idle. Frames also
 * keep their own state for the measured frame period and the repaint spacing.
 */
#include "ui/editor/links/PlayheadFollower.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

double PlayheadFollower::wrapInPattern (double p, const Loops& l) noexcept
{
    if (! std::isfinite (p))
        return p;

    if (l.rangeOn && l.rangeStart < l.rangeEnd)
    {
        // A position before the range start is left alone, so playback can run into the range.
        // With a range of 4 to 8, beat 9.5 becomes 4 + fmod(5.5, 4) = 5.5.
        if (p >= l.rangeEnd)
            p = l.rangeStart + std::fmod (p - l.rangeStart, l.rangeEnd - l.rangeStart);

        return p;
    }

    const double end = l.patternEnd;
    // The return beat counts only when it leaves at least one beat of loop; otherwise the loop
    // returns to 0. With end 8, return beat 4 and three passes, wrapping applies below (3 - 1) * 4
    // + 8 = 16: beat 13 becomes 4 + fmod(9, 4) = 5, while beat 16 is returned unchanged.
    const double back = end > 0.0 && l.wrapStart <= end - 1.0 ? std::max (0.0, l.wrapStart) : 0.0;

    // A counted loop plays its passes and then runs on past the end
    if (end > 0.0 && end - back > 1.0e-9 && p >= end
        && (l.loopCount <= 0.0 || (l.loopCount > 1.0 && p < (l.loopCount - 1.0) * (end - back) + end)))
        p = back + std::fmod (p - back, end - back);

    return p;
}

double PlayheadFollower::holdTolerance (double tempo) noexcept
{
    // At 120 BPM this gives 2 * 0.05 = 0.1 beat; at 20 BPM the 0.02 floor takes over.
    const double bpm = std::isfinite (tempo) ? std::clamp (tempo, 20.0, 400.0) : 120.0;
    return std::max (0.02, bpm / 60.0 * 0.05);
}

double PlayheadFollower::wrapPointFor (const Loops& l) noexcept
{
    if (l.rangeOn && l.rangeStart < l.rangeEnd)
        return l.rangeEnd;

    return l.patternEnd > 0.0 ? l.patternEnd : -1.0;
}

double PlayheadFollower::restartBeatFor (const Loops& l, double wrapPoint) noexcept
{
    if (! (wrapPoint > 0.0))
        return -1.0;

    if (l.rangeOn && l.rangeStart < l.rangeEnd)
        return l.rangeStart;

    if (l.loopCount > 0.0)
        return -1.0;

    return l.patternEnd > 0.0 && l.wrapStart <= l.patternEnd - 1.0 ? std::max (0.0, l.wrapStart) : 0.0;
}

void PlayheadFollower::resetPrediction() noexcept
{
    baseBeat = -1.0;
    beatsPerSecond = 0.0;
    wrapBeat = -1.0;
}

//==============================================================================
PlayheadFollower::Tick PlayheadFollower::tick (const TickInputs& in,
                                               const std::function<std::optional<double> (double)>& patternPositionAt)
{
    Tick out;
    loops = in.loops;

    const bool playing = isPlaying (in);
    out.playing = playing;

    // Own playback alone: no host playing now nor within the last 451 ms
    const bool hostNear = in.hostLastPlayingMs > 0.0 && in.nowMs - in.hostLastPlayingMs < hostNearMs;
    out.ownAlone = in.ownPlaying && ! in.hostPlaying && ! hostNear;

    if (! out.ownAlone)
        ownStartMs = 0.0;
    else if (ownStartMs == 0.0)
        ownStartMs = std::max (1.0, in.nowMs);

    double p = std::isfinite (in.position) ? in.position : 0.0;

    if (! in.triggerMode)
    {
        if (in.hostPlaying)
            p -= in.startBarOffset;

        // While the arrangement plays, the position is a timeline beat and pattern loops must not
        // fold it.
        if (! in.arrangementPlays)
            p = wrapInPattern (p, in.loops);
    }

    // A position that steps back by less than 50 ms of music holds; a longer step (a loop) is taken at once
    double x = p;

    if (wasPlaying && playing)
    {
        if (p < lastPosition && lastPosition - p < holdTolerance (in.tempo))
            p = lastPosition;

        x = p;
    }
    else if (wasPlaying)
    {
        // The tick that sees the stop still reports the stopping position in x, while the
        // remembered position goes back to 0.
        out.justStopped = true;
        x = p;
        p = 0.0;
    }
    else if (! playing)
    {
        p = 0.0;
    }

    // Stored before the mapping to a pattern beat below, so the next tick compares positions on
    // the same scale.
    lastPosition = p;
    wasPlaying = playing;
    out.timelineBeat = x;
    out.rollPlays = playing;

    if (in.timelineMode)
    {
        const auto underCursor = patternPositionAt != nullptr ? patternPositionAt (x) : std::nullopt;

        if (underCursor)
            x = *underCursor;
        else
            out.rollPlays = false;
    }

    // Zero speed bypasses the prediction and leaves display frames idle.
    const double speed = ! out.rollPlays || in.triggerMode || out.ownAlone ? 0.0 : std::max (0.0, in.tempo) / 60.0;

    if (speed > 0.0)
        x = predict (x, in.nowSeconds, in.rollPlayhead);

    if (out.rollPlays)
        out.rollBeat = x;

    // Written only after predict() has used the previous tick's values.
    baseBeat = out.rollPlays ? x : -1.0;
    baseTime = in.nowSeconds;
    beatsPerSecond = speed;
    // In timeline mode the beat follows clips, so the pattern's loop end is no limit.
    wrapBeat = in.timelineMode ? -1.0 : wrapPointFor (in.loops);
    return out;
}

double PlayheadFollower::predict (double reported, double now, double rollPlayhead) noexcept
{
    if (! (baseBeat >= 0.0 && beatsPerSecond > 0.0))
    {
        ++resyncCount;
        return reported;
    }

    const double dt = std::clamp (now - baseTime, 0.0, maxExtrapolationSeconds);
    double predicted = baseBeat + dt * beatsPerSecond;

    if (wrapBeat > 0.0 && wrapBeat <= predicted)
        predicted = wrapBeat - wrapGuard;

    const double error = reported - predicted;

    // A loop jump normally lands here, since the reported beat is then far behind the prediction.
    if (std::abs (error) > resyncBeats)
    {
        ++resyncCount;
        return reported;
    }

    // Predicted 4.0 and reported 4.2 give 4.03, so jitter is smoothed while drift still fades.
    double x = predicted + pullFactor * error;

    // The roll never steps back by a little: a frame may have drawn it ahead already
    if (rollPlayhead > x && rollPlayhead - x < resyncBeats)
        x = rollPlayhead;

    return x;
}

//==============================================================================
int PlayheadFollower::pacedFrames (double now, double paintMs) noexcept
{
    const double t = framePeriod * 1000.0;
    // At 144 Hz a frame lasts about 6.94 ms, so at most 3 frames fit in 25 ms; at 60 Hz the cap is
    // 1.
    const int cap = std::max (1, (int) std::floor (25.0 / t));
    const auto framesFor = [t, paintMs, cap] (double share)
    { return paintMs > 0.0 ? std::clamp ((int) std::ceil (paintMs / (share * t)), 1, cap) : 1; };
    const int up = framesFor (0.6);
    const int down = framesFor (0.45);
    // Two thresholds keep the spacing from flipping. At 144 Hz a 4 ms paint gives up = 1 and down
    // = 2, so a spacing of 1 stays 1 and a spacing of 2 stays 2.
    int wanted = framesPerRepaint >= up ? std::min (down, framesPerRepaint) : up;

    if (wanted != framesPerRepaintCandidate)
    {
        // Each change of the wanted spacing restarts the hold time.
        framesPerRepaintCandidate = wanted;
        candidateSince = now;
    }

    // Spacing grows after 0.25 s and shrinks after 1 s, so a short paint spike does not make the playhead stutter
    if (framesPerRepaint != wanted)
    {
        const double hold = wanted > framesPerRepaint ? 0.25 : 1.0;

        if (now - candidateSince >= hold)
            framesPerRepaint = wanted;
        else
            wanted = framesPerRepaint;
    }

    return wanted;
}

PlayheadFollower::Frame PlayheadFollower::frame (const FrameInputs& in)
{
    Frame out;
    out.displayedBeat = in.displayedBeat;

    if (! in.rollPageShown)
    {
        out.action = FrameAction::stopAnimation;
        frameDeadlineMs = 0.0;
        return out;
    }

    const bool viewStill = in.followMode == 0 && ! in.reveal;

    if (baseBeat < 0.0 || beatsPerSecond <= 0.0 || in.renderingOffline || ! (viewStill || in.nativePlayback))
    {
        out.action = FrameAction::idle;
        frameDeadlineMs = 0.0;
        return out;
    }

    const double now = in.nowSeconds;

    // The display's own rate when it gives a sensible one; otherwise the measured interval between frames
    if (in.refreshRateHz >= 23.0 && in.refreshRateHz <= 500.0)
    {
        framePeriod = 1.0 / in.refreshRateHz;
    }
    else if (lastFrameTime > 0.0)
    {
        // Long intervals are left out, so a dropped frame does not stretch the period; accepted
        // ones move it by 5 %.
        if (const double interval = now - lastFrameTime; interval > 0.002 && interval < 1.25 * framePeriod)
            framePeriod += 0.05 * (interval - framePeriod);
    }

    lastFrameTime = now;

    double predicted = baseBeat + std::clamp (now - baseTime, 0.0, maxExtrapolationSeconds) * beatsPerSecond;

    if (wrapBeat > 0.0 && predicted >= wrapBeat)
    {
        predicted = wrapBeat - wrapGuard;
        out.wrapped = true;
    }

    if (predicted > in.displayedBeat)
    {
        out.displayedBeat = predicted;
        out.advanced = true;
    }

    const double shown = out.displayedBeat;
    out.restartBeat = wrapBeat > 0.0 ? restartBeatFor (loops, wrapBeat) : -1.0;

    if (viewStill)
    {
        out.action = FrameAction::moveStrip;
        frameDeadlineMs = 0.0;
        return out;
    }

    // The view moves with the playhead: the whole roll repaints, paced by what a paint costs
    out.lead = beatsPerSecond * 2.0 * framePeriod;
    const int spacing = pacedFrames (now, in.paintMs);
    frameDeadlineMs = now * 1000.0 + 50.0;

    // Rounding to whole frames absorbs timing jitter: with a spacing of 2, 1.6 periods since the
    // last repaint already counts as 2.
    if (std::round ((now - lastRepaintTime) / framePeriod) < (double) spacing)
    {
        out.action = FrameAction::skip;
        return out;
    }

    lastRepaintTime = now;
    out.action = FrameAction::repaintWhole;

    if (out.lead > 0.0)
    {
        // The playhead is drawn two frame periods ahead. With wrap 8 and restart 4, beat 8.02 is
        // drawn at 4.02; without a restart beat it stays just before 8.
        double animated = shown + out.lead;

        if (wrapBeat > 0.0 && animated >= wrapBeat)
            animated = out.restartBeat >= 0.0 && wrapBeat > out.restartBeat ? animated - wrapBeat + out.restartBeat
                                                                            : wrapBeat - wrapGuard;

        out.animatedBeat = animated;
    }

    return out;
}

} // namespace velmora::ui
