#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A pattern's loop as the roll takes it from the pattern it shows. */
struct RollPatternLoop
{
    double start = 0.0; ///< beats
    double handSetEnd = -1.0; ///< beats, -1 none
    bool endSetByHand = false;
    bool off = true;
    double repeatCount = 0.0; ///< 0 endless

    bool operator== (const RollPatternLoop& o) const noexcept
    {
        return start == o.start && handSetEnd == o.handSetEnd && endSetByHand == o.endSetByHand && off == o.off
               && repeatCount == o.repeatCount;
    }
};

/**
    The roll's view of playback: the playhead and transport flag (read by paint, written by the editor's
    timer), the interval of the roll's animation timer, the play cursor and the loop, with what the shown
    pattern adds to it (the hand-set end, the repeat count and the trigger-pattern mark).

    The loop keeps each fact once: the pattern's loop-off flag is the loop's on switch (inverted) and its
    start is the loop's start. Its hand-set end is kept on its own, and while the end is set by hand (and
    there is one) it is the loop's end: a loop set then moves the hand-set end.
*/
class RollPlayback
{
public:
    void setPlayheadBeat (double beat) noexcept { playheadBeat.store (beat); }
    double getPlayheadBeat() const noexcept { return playheadBeat.load(); }

    /** Where the playhead is drawn while the view moves with it: a little ahead of the shown beat, so that a
        whole-roll repaint that lands a frame or two later shows it where the music is. -1: at the shown beat.
    */
    void setAnimatedBeat (double beat) noexcept { animatedBeat = beat; }
    double getAnimatedBeat() const noexcept { return animatedBeat; }

    /** The beat the playhead line is drawn at: the animated beat while playing and one is set, else the shown one. */
    double getDrawnPlayheadBeat() const noexcept
    {
        return playing.load() && animatedBeat >= 0.0 ? animatedBeat : playheadBeat.load();
    }

    /** Sets the transport flag; the animation timer runs fast while playing and slows when playback stops. */
    void setPlaybackRunning (bool running);
    bool isRunning() const noexcept { return playing.load(); }

    /** Interval of the roll's animation timer in milliseconds; 0 while it is stopped. */
    int getTimerInterval() const noexcept { return timerMs; }
    void setTimerInterval (int ms);

    /** Runs the real timer: called with each new interval (0 stops it). The roll sets it to its own timer. */
    std::function<void (int)> onTimerIntervalChanged;

    /** Starts the animation timer at ms unless it runs already. */
    void startTimerIfStopped (int ms);

    /** Records when an animation started (ms) and starts the timer at 33 ms unless it runs already. */
    void kickAnimation (std::uint32_t nowMs)
    {
        animationStartMs = nowMs;
        startTimerIfStopped (33);
    }
    std::uint32_t getAnimationStartMs() const noexcept { return animationStartMs; }
    /** The time of the last dock animation step (the heartbeat's dock slide moves it on). */
    void setAnimationStartMs (std::uint32_t nowMs) noexcept { animationStartMs = nowMs; }

    void setCursor (double beat) noexcept { cursorBeat = beat; }
    double getCursor() const noexcept { return cursorBeat; }

    void setLoop (bool on, double start, double end) noexcept;
    bool isLoopOn() const noexcept { return loopOn; }
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return isHandSetEndInForce() ? handSetEnd : loopEnd; }

    /** Takes a pattern's loop: on switch, start, hand-set end (the loop's end while set by hand), repeats. */
    void setPatternLoop (const RollPatternLoop& loop) noexcept;
    RollPatternLoop getPatternLoop() const noexcept;

    /** Set while the shown pattern is a trigger pattern (MIDI keys start it). */
    void setTriggerPatternMark (bool isTrigger) noexcept { triggerPattern = isTrigger; }
    bool isTriggerPattern() const noexcept { return triggerPattern; }

    /** "Start at bar" of the playback settings (1 or more): the count-in the grid and the timeline show. */
    void setStartBar (double bar) noexcept { startBar = bar; }
    double getStartBar() const noexcept { return startBar; }

    /** The beat playback starts from: the cursor, kept inside the loop when the loop is on. */
    double getPlayStartBeat() const noexcept;

    /** The playback beat a playhead beat maps to: past the end of a running loop it wraps into the loop. */
    double wrapIntoLoop (double beat) const noexcept;

private:
    std::atomic<double> playheadBeat { 0.0 };
    std::atomic<bool> playing { false };
    double animatedBeat = -1.0;
    int timerMs = 0;
    std::uint32_t animationStartMs = 0;

    bool isHandSetEndInForce() const noexcept { return endSetByHand && handSetEnd >= 0.0; }

    double cursorBeat = 0.0;
    bool loopOn = false;
    double loopStart = 0.0;
    double loopEnd = 0.0; ///< the end while it is not set by hand
    double handSetEnd = -1.0;
    bool endSetByHand = false;
    double repeatCount = 0.0;
    bool triggerPattern = false;
    double startBar = 1.0;
};

} // namespace velmora::ui
