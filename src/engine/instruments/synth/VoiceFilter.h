#pragma once

#include "model/notes/types/Maths.h"

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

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

/** The steady-state gain in dB of VoiceFilter of type 0..9 (drive off) for a sine of `frequencyHz`, computed from
    the filter's own coefficients: the cutoff is taken within 20 .. min (0.49 x rate, 20000) Hz and the
    resonance within 0..1. At or above half the rate, and for a frequency that is not finite, it is -120; the
    result never falls below -120. An unknown type passes its input (0 dB). The graphs of the instrument panels
    draw it, so they show what the voices play.
*/
double filterResponseDb (int type, double cutoffHz, double resonance, double frequencyHz, double sampleRate) noexcept;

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

    /** Filters one sample of both channels at once (left is channel 0): the same result as
        processSample() on each channel, with both channels in one vector register.
    */
    [[gnu::always_inline]] inline void processStereo (float& left, float& right) noexcept;

    /** Filters numSamples of both channels in place: the same result as processStereo() on each
        sample pair in turn, with the type's branch and the coefficients taken once for the block.
    */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    double getCutoff() const noexcept { return cutoff; }
    double getResonance() const noexcept { return resonance; }
    double getDrive() const noexcept { return drive; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** What a rate, cutoff and resonance give the filter: the stages' warped gain g and damping k, and the comb's
        period in samples and feedback amount. The cutoff is used as given (setCutoff() clamps it).
    */
    struct Tuning
    {
        double g, k, combPeriod, combFeedback;
    };

    static Tuning tuningFor (double rate, double cutoffHz, double resonanceAmount) noexcept;

    /** The comb line's length in samples at a rate: trunc (rate / 20) + 8. */
    static int combLineLength (double rate) noexcept { return (int) (rate / 20.0) + 8; }

    /** The delay in samples the comb reads at a period, for a line of the given length. */
    static double combDelay (double period, int lineLength) noexcept
    {
        return std::max (2.0, std::min (period, (double) (lineLength - 4)));
    }

    //==============================================================================
    int type = toIndex (FilterType::lowPass12); ///< FilterType; set directly by the owner
    bool enabled = true; ///< a disabled filter passes its input unchanged

private:
    /** Two doubles, one per channel (lane 0 left, lane 1 right). */
    using Pair = juce::dsp::SIMDRegister<double>;
    static_assert (Pair::SIMDNumElements >= 2, "a register must hold both channels");

    /** The integrator states of one stage, for one channel (double) or both (Pair). */
    template <typename Value>
    struct StageState
    {
        Value ic1 {}, ic2 {};
    };

    template <typename Value>
    struct StageOutput
    {
        Value low, band;
    };

    void updateCoefficients() noexcept;

    /** Two channels' values into one register and back, kept in registers (a register loaded from two
        separate stores stalls the pipeline at every sample).
    */
    static Pair makePair (double left, double right) noexcept
    {
#if defined(__SSE2__)
        return Pair::fromNative (_mm_set_pd (right, left));
#else
        alignas (16) double lanes[Pair::SIMDNumElements] = { left, right };
        return Pair::fromRawArray (lanes);
#endif
    }

    static void splitPair (Pair pair, double& left, double& right) noexcept
    {
#if defined(__SSE2__)
        left = _mm_cvtsd_f64 (pair.value);
        right = _mm_cvtsd_f64 (_mm_unpackhi_pd (pair.value, pair.value));
#else
        alignas (16) double lanes[Pair::SIMDNumElements];
        pair.copyToRawArray (lanes);
        left = lanes[0];
        right = lanes[1];
#endif
    }

    template <int filterType>
    void processBlockOfType (float* left, float* right, int numSamples) noexcept;

    double processComb (double x, int channel) noexcept;
    /** Kept out of line: inlined into the stereo paths, GCC 12 vectorises the two channels' calls and
        drops the rounding to float between them, which changes the sound.
    */
    [[gnu::noinline]] double driveSample (double x) const noexcept;
    void resetChannel (int channel) noexcept;

    template <typename Value>
    static StageOutput<Value> runStage (StageState<Value>& s, Value x, double c1, double c2, double c3) noexcept
    {
        const Value v3 = x - s.ic2;
        const Value band = s.ic1 * c1 + v3 * c2;
        const Value low = s.ic2 + s.ic1 * c2 + v3 * c3;
        s.ic1 = band * 2.0 - s.ic1;
        s.ic2 = low * 2.0 - s.ic2;
        return { low, band };
    }

    /** The two-stage state-variable filter of every type but the combs, for one channel or both. */
    template <typename Value>
    Value runStages (Value x, StageState<Value>& s1State, StageState<Value>& s2State) const noexcept
    {
        return runStagesOfType (type, x, s1State, s2State);
    }

    template <typename Value>
    Value runStagesOfType (int filterType, Value x, StageState<Value>& s1State,
                           StageState<Value>& s2State) const noexcept;

    static bool isComb (int t) noexcept
    {
        return t == toIndex (FilterType::combPlus) || t == toIndex (FilterType::combMinus);
    }

    double sampleRate = 44100.0;
    double cutoff = 20000.0;
    double resonance = 0.0;
    double drive = 0.0, driveGain = 1.0, driveNorm = std::tanh (1.0);
    bool dirty = true;

    double g = 0.0, k = 2.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double f1 = 0.0, f2 = 0.0, f3 = 0.0;
    double combPeriod = 44.1, combFeedback = 0.25;

    StageState<Pair> stage1, stage2;
    std::vector<float> combLine[2];
    int combWrite[2] = { 0, 0 };
};

//==============================================================================
template <typename Value>
inline Value VoiceFilter::runStagesOfType (int filterType, Value x, StageState<Value>& s1State,
                                           StageState<Value>& s2State) const noexcept
{
    const bool flatFirst =
        filterType == toIndex (FilterType::lowPass24) || filterType == toIndex (FilterType::highPass24);
    const auto s1 = flatFirst ? runStage (s1State, x, f1, f2, f3) : runStage (s1State, x, a1, a2, a3);
    const Value notch = x - s1.band * (flatFirst ? 2.0 : k);
    const Value high = notch - s1.low;

    switch (static_cast<FilterType> (filterType))
    {
        case FilterType::lowPass12:
            return s1.low;
        case FilterType::lowPass24:
            return runStage (s2State, s1.low, a1, a2, a3).low;
        case FilterType::highPass12:
            return high;
        case FilterType::bandPass12:
            return s1.band * k;
        case FilterType::notch:
            return notch;
        case FilterType::highPass24:
        {
            const auto s2 = runStage (s2State, high, a1, a2, a3);
            return high - s2.band * k - s2.low;
        }
        case FilterType::bandPass24:
            return runStage (s2State, s1.band * k, a1, a2, a3).band * k;
        case FilterType::peak:
            return x + s1.band * (2.98 * k);
        case FilterType::combPlus:
        case FilterType::combMinus:
        default:
            return x; // an unknown type passes the driven input; stage 1 still advances
    }
}

inline void VoiceFilter::processStereo (float& left, float& right) noexcept
{
    if (! enabled)
        return;

    if (dirty)
        updateCoefficients();

    double x[2] = { std::isfinite (left) ? (double) left : 0.0, std::isfinite (right) ? (double) right : 0.0 };

    if (drive > 0.0)
        for (auto& v : x)
            v = driveSample (v);

    double y[2];

    if (isComb (type))
    {
        y[0] = processComb (x[0], 0);
        y[1] = processComb (x[1], 1);
    }
    else
    {
        splitPair (runStages (makePair (x[0], x[1]), stage1, stage2), y[0], y[1]);
    }

    for (int c = 0; c < 2; ++c)
    {
        if (! std::isfinite (y[c]))
        {
            resetChannel (c);
            y[c] = 0.0;
        }
    }

    left = (float) y[0];
    right = (float) y[1];
}

} // namespace velmora::engine
