/*
 * Sets the animation timer's pace from the transport flag and works out where playback starts and
 * wraps in the loop. Interval changes pass through setTimerInterval, which tells the owner of the
 * real timer. Both beat calculations take the loop's end from getLoopEnd, so a hand-set end
 * applies to them alike.
 */
#include "ui/roll/playback/RollPlayback.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// About 62 ticks a second while playing, 30 when idle.
constexpr int playingTimerMs = 16;
constexpr int idleTimerMs = 33;
} // namespace

void RollPlayback::setPlaybackRunning (bool running)
{
    const bool wasRunning = playing.exchange (running);
    const bool timerRunning = timerMs > 0;

    if (running)
    {
        // A repeated start leaves a running timer's interval alone, but restarts a stopped one.
        if (! (wasRunning && timerRunning))
            setTimerInterval (playingTimerMs);
    }
    else if (wasRunning && timerRunning)
    {
        // A stopped timer stays stopped.
        setTimerInterval (idleTimerMs);
    }
}

void RollPlayback::setTimerInterval (int ms)
{
    const int interval = std::max (0, ms);

    if (interval == timerMs)
        return;

    timerMs = interval;

    if (onTimerIntervalChanged)
        onTimerIntervalChanged (timerMs);
}

void RollPlayback::startTimerIfStopped (int ms)
{
    if (timerMs == 0)
        setTimerInterval (ms);
}

void RollPlayback::setLoop (bool on, double start, double end) noexcept
{
    loopOn = on;
    loopStart = start;

    // The end not in force keeps its old value.
    if (isHandSetEndInForce())
        handSetEnd = end;
    else
        loopEnd = end;
}

void RollPlayback::setPatternLoop (const RollPatternLoop& loop) noexcept
{
    loopOn = ! loop.off;
    loopStart = loop.start;
    handSetEnd = loop.handSetEnd;
    endSetByHand = loop.endSetByHand;
    repeatCount = loop.repeatCount;
}

RollPatternLoop RollPlayback::getPatternLoop() const noexcept
{
    RollPatternLoop loop;
    loop.start = loopStart;
    loop.handSetEnd = handSetEnd;
    loop.endSetByHand = endSetByHand;
    loop.off = ! loopOn;
    loop.repeatCount = repeatCount;
    return loop;
}

double RollPlayback::getPlayStartBeat() const noexcept
{
    const double end = getLoopEnd();

    // An empty or reversed loop is ignored. In a loop from 4 to 8, a cursor at 8 starts at 4.
    if (loopOn && end > loopStart)
        return (cursorBeat >= loopStart && cursorBeat < end) ? cursorBeat : loopStart;

    return cursorBeat;
}

double RollPlayback::wrapIntoLoop (double beat) const noexcept
{
    // Playback runs from the cursor through the loop: a beat past the loop's end wraps into it
    const double end = getLoopEnd();

    // The check also keeps fmod's divisor above zero. With a loop from 4 to 8, beat 13 gives 4 + 9
    // mod 4 = 5.
    if (loopOn && end > loopStart && beat >= end)
        return loopStart + std::fmod (beat - loopStart, end - loopStart);

    return beat;
}

} // namespace velmora::ui
