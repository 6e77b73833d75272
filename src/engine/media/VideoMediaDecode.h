#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Decodes the audio of a video file into `binCount` peak values in 0..1 (the waveform under the picture), on
    the caller's thread. `duration` gets the clip's length (0 when unknown), `message` a short text when something
    failed or the audio is silent; `cancel` (may be null) stops the decode with "cancelled". Returns either
    binCount values with at least one above 0.0005, or no values and a message. */
std::vector<float> decodeAudioPeaks (const juce::String& path, int binCount, double& duration, juce::String& message,
                                     const std::atomic<bool>* cancel);

/** The frame rate of a file's first video stream as the media back end discovers it, for files the box walk
    cannot read; 0 when unknown or not strictly between 1 and 1000. Runs on the caller's thread. */
double probeVideoFrameRate (const juce::String& path);

/** A frame rate from its fraction: numerator / denominator when both are positive and the rate lies strictly
    between 1 and 1000, else 0. */
double videoFrameRateFromFraction (int numerator, int denominator) noexcept;

} // namespace velmora::engine
