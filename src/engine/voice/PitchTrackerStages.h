#pragma once

// The stages of the per-hop analyser; only PitchTracker's sources include this.

#include "engine/dsp/Fft.h"
#include "engine/voice/PitchTracker.h"

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Pitch period by normalised autocorrelation, with the octave guard and growl. */
class PitchTracker::PeriodStage
{
public:
    /** Runs on a non-silent hop; true when a period was accepted (pitchNote, pitchConfidence, growl set). */
    bool analyse (const float* x, double rate, Frame& frame) noexcept;

    /** A silent hop: counts as unpitched and lets the growl fall. */
    void silentHop() noexcept
    {
        ++framesSincePitch;
        growlHold *= 0.9f;
    }

    /** A new start of the intake: the next pitched hop is never a continuation. */
    void restart() noexcept
    {
        lastLag = 0;
        framesSincePitch = 999;
    }

    int getLastLag() const noexcept { return lastLag; }
    int getFramesSincePitch() const noexcept { return framesSincePitch; }

private:
    static constexpr int maxKeyMaxima = 32;

    double correlationAt (const float* x, int lag) const noexcept;
    double peakNear (const float* x, int lag, int radius) const noexcept;
    float updateGrowl (const float* x, int chosen) noexcept;

    Fft fft { 11 };
    std::array<double, 2 * PitchTracker::windowSize> workRe {}, workIm {};
    std::array<double, 513> n {};
    std::array<double, maxKeyMaxima> keyValue {};
    std::array<int, maxKeyMaxima> keyLag {};
    int minLag = 0, maxLag = 0;

    double lagRate = 0.0;
    int lastLag = 0;
    int framesSincePitch = 999;
    int anchorLag = 0;
    int octaveGuardCount = 0;
    std::array<float, 3> growlMemory {};
    float growlHold = 0.0f;
};

/** What the formant stage reads of the hop and of the settings, taken once per hop. */
struct FormantHopInputs
{
    float jawLoHz, jawHiHz, tongueLoHz, tongueHiHz;
    float templateLock;
    float expectF2LoHz, expectF2HiHz, brightnessLo, brightnessHi;
    bool fastShapes;
    const VowelTemplateTable* bank; // null when none is installed
    float slowPeak;
    int voicedRun;
};

/** The vowel envelope (LPC), shapes, formants, jaw and tongue, and the vowel-template match. */
class PitchTracker::FormantStage
{
public:
    static constexpr int points = 128;
    static constexpr int order = 14;
    static constexpr int fastOrder = 12;

    /** Builds the envelope's frequency tables for a rate (the fit runs at a quarter of it). */
    void prepare (double rate) noexcept;

    void analyse (const float* x, const FormantHopInputs& in, Frame& frame) noexcept;

    /** A new phrase: smoothing empty, jaw and tongue outputs and memories cleared, tongue fallback cleared. */
    void resetTracking() noexcept;

    /** Silent hops forget the smoothed autocorrelation. */
    void markSmoothingEmpty() noexcept { acSmoothedValid = false; }

    static float pointHz (int j) noexcept;

private:
    bool fitEnvelope (const float* x, int firstInput, int count, int fitOrder, double lagZeroScale, bool smooth,
                      std::array<double, points>& envelope) noexcept;
    static bool makeShape (const std::array<double, points>& envelope, float* shape) noexcept;
    void matchVowel (const FormantHopInputs& in, Frame& frame) noexcept;
    void findFormants (const FormantHopInputs& in, Frame& frame) noexcept;
    void trackJaw (const FormantHopInputs& in, Frame& frame, double strength) noexcept;
    void trackTongue (const FormantHopInputs& in, Frame& frame, double strength) noexcept;
    void tongueFallback (const FormantHopInputs& in, Frame& frame, double expectedF2) noexcept;

    std::array<std::array<double, order + 1>, points> cosTable {}, sinTable {};

    std::array<double, points> power {}, fastPower {}, decibels {}, prominence {};
    double meanPower = 0.0;

    std::array<double, order + 1> acSmoothed {};
    bool acSmoothedValid = false;
    float jawOut = -1.0f, tongueOut = -1.0f;
    std::array<float, 3> jawMemory { -1.0f, -1.0f, -1.0f }, tongueMemory { -1.0f, -1.0f, -1.0f };
    int tongueMissingRun = 0;
    std::array<float, 5> tongueRing {};
    int tongueRingIndex = 0, tongueRingCount = 0;

    int previousLabel = -1;
    int labelRun = 0;
};

} // namespace velmora::engine
