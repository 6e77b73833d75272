/*
 * Picks the animation timer's interval as playback starts and stops, and fits beats into the loop.
 * A loop that is off or has no positive length leaves beats unchanged.
 */
#include "RollPlayback.h"

#include <cmath>

namespace
{
constexpr int playingTimerMs = 16;
constexpr int idleTimerMs = 33;
} // namespace

void RollPlayback::setRunning (bool running) noexcept
{
    const bool wasRunning = playing.exchange (running);
    const bool timerRunning = timerMs > 0;

    if (running)
    {
        // An interval set during playback survives a repeated start.
        if (! (wasRunning && timerRunning))
            timerMs = playingTimerMs;
    }
    else if (wasRunning && timerRunning)
    {
        // A stopped timer (0) stays stopped.
        timerMs = idleTimerMs;
    }
}

void RollPlayback::startTimerIfStopped (int ms) noexcept
{
    if (timerMs == 0)
        timerMs = ms;
}

void RollPlayback::setLoop (bool on, double start, double end) noexcept
{
    loopOn = on;
    loopStart = start;
    loopEnd = end;
}

double RollPlayback::getPlayStartBeat() const noexcept
{
    if (loopOn && loopEnd > loopStart)
        return (cursorBeat >= loopStart && cursorBeat < loopEnd) ? cursorBeat : loopStart;

    return cursorBeat;
}

// With a loop from 4 to 8, beat 13 gives 4 + fmod (9, 4) = 5; beats before the loop pass through.
double RollPlayback::wrapIntoLoop (double beat) const noexcept
{
    // Playback runs from the cursor through the loop: a beat past the loop's end wraps into it
    if (loopOn && loopEnd > loopStart && beat >= loopEnd)
        return loopStart + std::fmod (beat - loopStart, loopEnd - loopStart);

    return beat;
}
