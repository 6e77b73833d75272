#pragma once

#include <atomic>

/**
    The roll's view of playback: the playhead and transport flag (read by paint, written by the editor's
    timer), the interval of the roll's animation timer, the play cursor and the loop.
*/
class RollPlayback
{
public:
    void setPlayheadBeat (double beat) noexcept { playheadBeat.store (beat); }
    double getPlayheadBeat() const noexcept { return playheadBeat.load(); }

    /** Sets the transport flag; the animation timer runs fast while playing and slows when playback stops. */
    void setRunning (bool running) noexcept;
    bool isRunning() const noexcept { return playing.load(); }

    /** Interval of the roll's animation timer in milliseconds; 0 while it is stopped. */
    int getTimerInterval() const noexcept { return timerMs; }
    void setTimerInterval (int ms) noexcept { timerMs = ms; }

    /** Starts the animation timer at ms unless it runs already. */
    void startTimerIfStopped (int ms) noexcept;

    void setCursor (double beat) noexcept { cursorBeat = beat; }
    double getCursor() const noexcept { return cursorBeat; }

    void setLoop (bool on, double start, double end) noexcept;
    bool isLoopOn() const noexcept { return loopOn; }
    double getLoopStart() const noexcept { return loopStart; }
    double getLoopEnd() const noexcept { return loopEnd; }

    /** The beat playback starts from: the cursor, kept inside the loop when the loop is on. */
    double getPlayStartBeat() const noexcept;

    /** The playback beat a playhead beat maps to: past the end of a running loop it wraps into the loop. */
    double wrapIntoLoop (double beat) const noexcept;

private:
    std::atomic<double> playheadBeat { 0.0 };
    std::atomic<bool> playing { false };
    int timerMs = 0;

    double cursorBeat = 0.0;
    bool loopOn = false;
    double loopStart = 0.0;
    double loopEnd = 0.0;
};
