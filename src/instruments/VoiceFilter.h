#pragma once

#include "model/Maths.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The filter types of every built-in voice (the labels are the synth panel's). */
enum class FilterType
{
    lowPass12 = 0, ///< "LP 12": low-pass of stage 1
    lowPass24 = 1, ///< "LP 24": stage 1 flat, then the resonant low-pass of stage 2
    highPass12 = 2, ///< "HP 12"
    bandPass12 = 3, ///< "BP 12": k x band-pass of stage 1
    notch = 4, ///< "Notch"
    highPass24 = 5, ///< "HP 24": stage 1 flat high-pass, then the resonant high-pass of stage 2
    bandPass24 = 6, ///< "BP 24": two band-pass stages
    peak = 7, ///< "Peak": input + 2.98 x k x band-pass
    combPlus = 8, ///< "Comb +": comb with positive feedback
    combMinus = 9 ///< "Comb -": comb with negative feedback
};

constexpr int numFilterTypes = 10;

/** The panel label of a filter type; empty outside 0..9. */
juce::String getFilterTypeLabel (int type);

//==============================================================================
/** The multimode filter of every built-in voice: a drive stage, then a two-stage trapezoidal
    state-variable filter (or, for the comb types, one fractional delay line per channel).

    Two channels. The coefficients follow cutoff and resonance lazily: every change marks the filter
    dirty and the next sample recomputes them. Only prepare() allocates; everything else is for the
    audio thread. Inputs and settings that are not finite are treated as 0 (or left unchanged), and a
    channel whose state stops being finite is reset, so the filter never outputs NaN or infinity.
*/
class VoiceFilter
{
public:
    VoiceFilter() = default;

    /** Stores the rate, sizes both comb lines to trunc(rate / 20) + 8 samples and resets. */
    void prepare (double newSampleRate);

    /** Zeroes every integrator state and both comb lines. */
    void reset() noexcept;

    /** Cutoff in Hz, clamped to 20..20000; a non-finite value is ignored. */
    void setCutoff (double hz) noexcept;

    /** Resonance clamped to 0..1 (non-finite gives 0). */
    void setResonance (double value) noexcept;

    /** Drive 0..1 (non-finite gives 0); 0 switches the drive stage off. */
    void setDrive (double value) noexcept;

    /** Filters one sample of a channel (taken modulo 2). A disabled filter returns x. */
    float processSample (float x, int channel) noexcept;

    double getCutoff() const noexcept { return cutoff; }
    double getResonance() const noexcept { return resonance; }
    double getDrive() const noexcept { return drive; }
    double getSampleRate() const noexcept { return sampleRate; }

    //==============================================================================
    int type = toIndex (FilterType::lowPass12); ///< FilterType; set directly by the owner
    bool enabled = true; ///< a disabled filter passes its input unchanged

private:
    struct StageState
    {
        double ic1 = 0.0, ic2 = 0.0;
    };

    struct StageOutput
    {
        double low, band;
    };

    void updateCoefficients() noexcept;
    double processComb (double x, int channel) noexcept;
    static StageOutput runStage (StageState& s, double x, double c1, double c2, double c3) noexcept;
    void resetChannel (int channel) noexcept;

    double sampleRate = 44100.0;
    double cutoff = 20000.0;
    double resonance = 0.0;
    double drive = 0.0, driveGain = 1.0, driveNorm = std::tanh (1.0);
    bool dirty = true;

    double g = 0.0, k = 2.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double f1 = 0.0, f2 = 0.0, f3 = 0.0;
    double combPeriod = 44.1, combFeedback = 0.25;

    StageState stage1[2], stage2[2];
    std::vector<float> combLine[2];
    int combWrite[2] = { 0, 0 };
};
