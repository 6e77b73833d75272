#pragma once

#include "engine/voice/VoiceTracker.h"

#include <array>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The live tracker's note state, carried from frame to frame. Only the thread that owns the tracker (the
    analysis thread in a frame, or the message thread running a command) touches it.
*/
struct VoiceTracker::State
{
    static constexpr int historySize = 64;
    static constexpr int peakRingSize = 16;
    static constexpr int medianSize = 13;

    int lastNote = -1;
    int lastVelocity = 100;

    // Onset collection
    int onsetFrames = 0;
    int onsetPeakIndex = 0;
    std::array<float, historySize> pitchHistory {}; // ring, newest at historyWrite - 1
    int historyWrite = 0;
    float onsetMaxRms = 0.0f, onsetSumRms = 0.0f, onsetMaxPeak = 0.0f;
    int onsetCount = 0;
    int reonsetLock = 0;
    int retrigGuard = 0;
    int unstableWaits = 0;
    int noiseStartCount = 0;
    int triggerLock = 0;

    // The held note
    double anchorPitch = 0.0, heldPitch = 0.0;
    double candidatePitch = 0.0;
    int fastJumpCount = 0;
    int framesSinceNoteOn = -1;
    float levelPeakHold = 0.0f;
    bool dipArmed = false;
    float dipLevel = 0.0f;
    int releaseFrames = 0;
    double bendSemis = 0.0;
    double wantedBend = 0.0;
    int lastBendValue = 8192;
    double correction = 0.0;
    float tuneGateRamp = 0.0f;
    int nearTargetFrames = 0;
    int snapNote = -1000; // none
    int renoteConfirm = 0;
    bool renoteMarker = false;
    double beatClock = 0.0;
    std::int64_t lastBeatStep = 0;
    bool noiseNote = false;
    int noiseConfirm = 0;
    double previousPitch = 0.0;

    // Rings
    std::array<float, peakRingSize> peakRing {};
    int peakCount = 0;
    std::array<double, medianSize> pitchMedianRing {};
    int medianIndex = 0, medianCount = 0;

    // Range watch
    int rangeRun = 0;
    int rangeSide = 0;

    // Steady-note window
    int steadyFrames = 0;
    double steadyMin = 1.0e9, steadyMax = -1.0e9;
    double steadyConfidence = 0.0;

    void resetCollection() noexcept
    {
        onsetFrames = 0;
        onsetMaxRms = onsetSumRms = onsetMaxPeak = 0.0f;
        onsetCount = 0;
        unstableWaits = 0;
        historyWrite = 0;
    }

    /** A note has just started at a pitch (without transpose), its first frame at a level. */
    void beginHeldNote (double pitch, double firstPitch, float level, bool fromNoise) noexcept
    {
        anchorPitch = heldPitch = pitch;
        previousPitch = firstPitch;
        noiseNote = fromNoise;
        noiseConfirm = 0;
        noiseStartCount = 0;
        framesSinceNoteOn = 0;
        levelPeakHold = level;
        dipArmed = false;
        candidatePitch = 0.0;
        fastJumpCount = 0;
        nearTargetFrames = 0;
        medianCount = 0;
        renoteConfirm = 0;
        renoteMarker = false;
        restartSteadyWindow();
        resetCollection();
    }

    void restartSteadyWindow() noexcept
    {
        steadyFrames = 0;
        steadyMin = 1.0e9;
        steadyMax = -1.0e9;
        steadyConfidence = 0.0;
    }

    /** The pitch collected `back` frames before the newest (0 = newest). */
    float historyAt (int back) const noexcept
    {
        return pitchHistory[(size_t) (((historyWrite - 1 - back) % historySize + historySize) % historySize)];
    }
};

} // namespace velmora::engine
