#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The voice input recorder, as the processor drives it.

    For now it stays idle: voice input cannot be switched on, so the block never feeds it.
*/
class InputRecorder
{
public:
    InputRecorder() = default;

    bool isActive() const noexcept { return active.load(); }

    /** Prepares for host input at the given rate; false for a rate of 0 or less. */
    bool prepareForHost (double sampleRate, bool /*hostInput*/)
    {
        if (sampleRate <= 0.0)
            return false;

        analysisRate = sampleRate;
        return true;
    }

    void pushAudio (const float* const*, int, int) noexcept {}

    void setPlayPosition (double beat) noexcept
    {
        previousBeat = currentBeat;
        currentBeat = beat;
    }

    bool isRunningOnDevice() const noexcept { return false; }

private:
    std::atomic<bool> active { false };
    double analysisRate = 0.0;
    double currentBeat = 0.0;
    double previousBeat = 0.0;

    JUCE_DECLARE_NON_COPYABLE (InputRecorder)
};
