#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Where the roll's playhead is, between the processor's once-per-block positions and the display's frames.

    The audio thread publishes a position once per block, and a host's position jumps with its block size and
    jitter. Each editor tick takes the published figures: it places the position in the pattern (its loop and
    the transport's loop range), holds it when it steps back by less than 50 ms of music, and predicts it from
    the tempo since the last tick, pulling the prediction 15 % of the way towards the reported position (a
    position more than a quarter beat off is taken as it is). The prediction never passes the wrap point: it
    stops just before it until the reported position wraps.

    Between ticks each display frame extrapolates the last tick's beat at the tempo (at most half a second),
    never moving the shown beat back, and paces whole-roll repaints while the view moves with the playhead, so
    that a paint takes at most 60 % of the frames it spans and repaints come no more than 25 ms apart.

    Plain maths without a display; the editor hands in what it reads and applies what comes back. Message
    thread only.
*/
class PlayheadFollower
{
public:
    /** The loops that wrap the position in the pattern. */
    struct Loops
    {
        bool rangeOn = false; ///< the transport's loop range (the roll's ruler loop)
        double rangeStart = 0.0, rangeEnd = 0.0;
        double patternEnd = -1.0; ///< the pattern loop's end beat, 0 or less: none
        double loopCount = 0.0; ///< 0 or less: endless, 1: play once
        double wrapStart = 0.0; ///< the beat the pattern loop returns to
    };

    /** What one editor tick reads from the processor and the roll. */
    struct TickInputs
    {
        bool hostPlaying = false;
        bool ownPlaying = false;
        bool triggerMode = false; ///< the pattern plays only when a trigger key starts it
        bool anyTriggerVoice = false;
        bool arrangementPlays = false;
        bool timelineMode = false; ///< the roll follows the timeline through the current pattern's clips

        double position = 0.0; ///< the source position in beats
        double startBarOffset = 0.0; ///< beats taken off a host position (its start bar is the pattern's beat 0)
        double tempo = 120.0;
        double nowSeconds = 0.0;
        double nowMs = 0.0;
        double hostLastPlayingMs = 0.0; ///< when the host was last seen playing, 0: never

        Loops loops;
        double rollPlayhead = 0.0; ///< the beat the roll shows now
    };

    /** Whether anything plays: in trigger mode a trigger voice or the own playback, else the host or the own one. */
    static bool isPlaying (const TickInputs& in) noexcept
    {
        return in.triggerMode ? (in.anyTriggerVoice || in.ownPlaying) : (in.hostPlaying || in.ownPlaying);
    }

    /** What the tick hands back. */
    struct Tick
    {
        bool playing = false;
        bool justStopped = false;
        bool ownAlone = false; ///< own playback runs with no host near it
        double timelineBeat = 0.0; ///< the position (in timeline mode, on the timeline)
        std::optional<double> rollBeat; ///< the beat the roll's playhead takes, none: leave it
        bool rollPlays = false; ///< false also in timeline mode while the pattern is silent under the cursor
    };

    /** One editor tick. patternPositionAt maps a timeline beat to the current pattern's beat under it (timeline
        mode only; none when no clip of the pattern is there).
    */
    Tick tick (const TickInputs& in, const std::function<std::optional<double> (double)>& patternPositionAt);

    /** The position in the pattern: past the transport loop range's end it wraps into the range; otherwise
        past the pattern loop's end it wraps to the loop's return beat, endlessly or for "loopCount" passes.
    */
    static double wrapInPattern (double position, const Loops& loops) noexcept;

    /** How far back (beats) a reported position may step and still hold: 50 ms of music, at least 0.02 beat. */
    static double holdTolerance (double tempo) noexcept;

    /** The beat a prediction must not reach: the loop range's end, the pattern loop's end, or -1. */
    static double wrapPointFor (const Loops& loops) noexcept;

    /** The beat a wrapped playhead starts again from, or -1 when it stays at the end (a counted loop). */
    static double restartBeatFor (const Loops& loops, double wrapPoint) noexcept;

    //==============================================================================
    /** What a display frame reads. */
    struct FrameInputs
    {
        double nowSeconds = 0.0;
        double refreshRateHz = 0.0; ///< the display's, 0 when it does not say
        bool rollPageShown = true;
        bool renderingOffline = false;
        int followMode = 0; ///< the roll's follow mode (0 none)
        bool reveal = false;
        bool nativePlayback = false; ///< the smooth playhead runs even while the view moves
        double displayedBeat = 0.0; ///< the roll's shown beat
        double paintMs = 0.0; ///< the smoothed time of a whole-roll paint
    };

    enum class FrameAction
    {
        stopAnimation, ///< another page shows: the roll's animation stops
        idle, ///< nothing to move
        moveStrip, ///< only the playhead strip moves
        repaintWhole, ///< the view moves: the whole roll repaints this frame
        skip ///< the view moves but this frame is paced out
    };

    struct Frame
    {
        FrameAction action = FrameAction::idle;
        double displayedBeat = 0.0; ///< the beat the roll shows after this frame
        bool advanced = false; ///< the shown beat moved on
        bool wrapped = false;
        double restartBeat = -1.0;
        double animatedBeat = -1.0; ///< where a moving view draws the playhead, -1 none
        double lead = 0.0;
    };

    /** One display frame. */
    Frame frame (const FrameInputs& in);

    //==============================================================================
    double getBaseBeat() const noexcept { return baseBeat; }
    double getBaseTime() const noexcept { return baseTime; }
    double getBeatsPerSecond() const noexcept { return beatsPerSecond; }
    double getWrapBeat() const noexcept { return wrapBeat; }
    int getResyncCount() const noexcept { return resyncCount; }
    double getFramePeriod() const noexcept { return framePeriod; }
    int getFramesPerRepaint() const noexcept { return framesPerRepaint; }
    double getFrameDeadlineMs() const noexcept { return frameDeadlineMs; }

    /** Forgets the prediction, so the next tick takes the reported position as it is. */
    void resetPrediction() noexcept;

    static constexpr double pullFactor = 0.15;
    static constexpr double resyncBeats = 0.25;
    static constexpr double wrapGuard = 1.0e-6;
    static constexpr double maxExtrapolationSeconds = 0.5;
    static constexpr double hostNearMs = 451.0;

private:
    double predict (double reported, double nowSeconds, double rollPlayhead) noexcept;
    int pacedFrames (double nowSeconds, double paintMs) noexcept;

    // Position
    bool wasPlaying = false;
    double lastPosition = 0.0;
    double ownStartMs = 0.0;
    Loops loops;

    // Prediction: the last tick's beat, time, speed and wrap point
    double baseBeat = -1.0;
    double baseTime = 0.0;
    double beatsPerSecond = 0.0;
    double wrapBeat = -1.0;
    int resyncCount = 0;

    // Display frames
    double framePeriod = 1.0 / 60.0;
    double lastFrameTime = 0.0;
    double lastRepaintTime = 0.0;
    int framesPerRepaint = 1;
    int framesPerRepaintCandidate = 1;
    double candidateSince = 0.0;
    double frameDeadlineMs = 0.0;
};

} // namespace velmora::ui
