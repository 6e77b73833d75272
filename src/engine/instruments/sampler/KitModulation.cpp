/*
 * Turns a pad's modulation routes into the gains, pitch, filter and envelope values of a voice.
 * computePadRouteSums adds up the routes per target, and the apply functions then shift each
 * setting by its sum on a 0 to 1 scale that suits it: linear for level in dB, pan and tune,
 * logarithmic for cutoff, cubic for times. A target whose sum is exactly 0 skips that conversion
 * and keeps its stored value. applyPadEnvelope sets the envelope and ends by applying the rest at
 * once.
 */
#include "engine/instruments/sampler/KitModulation.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr double ln1000 = 6.907755278982137;

/** Whether a sum moves its target: anything but exactly 0 (NaN included). */
bool moves (float sum) noexcept { return ! (sum == 0.0f); }

/** A sum that is not a number moves nothing further than the end of the scale. */
double unitClamp (double x) noexcept { return std::isfinite (x) ? std::clamp (x, 0.0, 1.0) : (x > 0.0 ? 1.0 : 0.0); }

double roundHalfAway (double x) noexcept { return std::round (x); }
} // namespace

// The index of a sum is its target: 0 level, 1 pan, 2 tune, 3 cutoff, 4 resonance, 5 attack, 6
// hold, 7 decay, 8 sustain, 9 release. kitRouteTargetValue uses the same numbers.
PadRouteSums computePadRouteSums (const PadSourceValues& sources, const KitPadSnapshot& snapshot) noexcept
{
    PadRouteSums sums {};

    for (int r = 0; r < std::clamp (snapshot.routeCount, 0, KitPad::maxRoutes); ++r)
    {
        const auto& route = snapshot.routes[(size_t) r];
        const int source = std::clamp (route.source, 0, 3);
        float value = sources[(size_t) source];

        // Maps 0..1 to -1..1, so 0.25 becomes -0.5; source 3 is used as it is.
        if (route.bipolar && source < 3)
            value = 2.0f * value - 1.0f;

        sums[(size_t) std::clamp (route.target, 0, numPadRouteTargets - 1)] += value * route.depth;
    }

    return sums;
}

void applyPadModulation (SampleVoice& voice, const KitPadSnapshot& s, const PadRouteSums& sums, bool immediate) noexcept
{
    double level = s.level;

    // The scale runs from -60 to 12 dB: a level of -24 dB sits at 0.5, and a sum of 0.25 moves it
    // to 0.75, which is -6 dB.
    if (moves (sums[0]))
        level = 72.0 * unitClamp ((level + 60.0) / 72.0 + sums[0]) - 60.0;

    const double gain = s.audible && level > -59.0 ? std::pow (10.0, level / 20.0) : 0.0;

    double pan = s.pan;

    if (moves (sums[1]))
        pan = 2.0 * unitClamp ((pan + 1.0) / 2.0 + sums[1]) - 1.0;

    // Constant-power panning: the square root of 2 makes both gains 1 at the centre, and a full
    // turn to one side gives 1.41 and 0.
    const double theta =
        (std::clamp (std::isfinite (pan) ? pan : 0.0, -1.0, 1.0) + 1.0) * juce::MathConstants<double>::pi / 4.0;
    voice.targetGain[0] = (float) (std::cos (theta) * gain * juce::MathConstants<double>::sqrt2);
    voice.targetGain[1] = (float) (std::sin (theta) * gain * juce::MathConstants<double>::sqrt2);

    if (immediate)
    {
        voice.currentGain[0] = voice.targetGain[0];
        voice.currentGain[1] = voice.targetGain[1];
    }

    double tune = s.tune;

    if (moves (sums[2]))
        tune = 48.0 * unitClamp ((tune + 24.0) / 48.0 + sums[2]) - 24.0;

    // The bend is measured from the pad's own rounded tune: a tune of 3.4 with a sum of 0.25
    // becomes 15.4, and the bend is 12.4.
    voice.bendTarget = tune - roundHalfAway (s.tune);

    if (! s.filterActive)
        return;

    double cutoff = s.cutoff;

    // 200 Hz lies a third of the way from 20 Hz to 20 kHz; a sum of one third moves it to 2000 Hz.
    if (moves (sums[3]))
        cutoff = 20.0 * std::pow (1000.0, unitClamp (std::log (std::max (cutoff, 20.0) / 20.0) / ln1000 + sums[3]));

    if (immediate)
        voice.setCutoff (cutoff);
    else
        voice.baseCutoff = cutoff;

    double resonance = s.resonance;

    if (moves (sums[4]))
        resonance = unitClamp (resonance + sums[4]);

    voice.filter.setResonance (std::clamp (resonance, 0.0, 1.0));
}

void applyPadEnvelope (SampleVoice& voice, const KitPadSnapshot& s, const PadRouteSums& sums) noexcept
{
    // The cube root gives short times more of the range: 0.25 s on a 2 s scale sits at 0.5, and a
    // sum of 0.25 yields 0.84 s.
    auto curved = [] (double value, double scale, float sum)
    { return scale * std::pow (unitClamp (std::cbrt (std::max (value / scale, 0.0)) + sum), 3.0); };

    double attack = s.attack, hold = s.hold, decay = s.decay, sustain = s.sustain, release = s.release;

    if (moves (sums[5]))
        attack = curved (attack, 2.0, sums[5]);

    if (moves (sums[6]))
        hold = curved (hold, 2.0, sums[6]);

    if (moves (sums[7]))
        decay = std::max (curved (decay, 10.0, sums[7]), 0.005);

    if (moves (sums[8]))
        sustain = unitClamp (sustain + sums[8]);

    if (moves (sums[9]))
        release = std::max (curved (release, 5.0, sums[9]), 0.002);

    voice.attack = std::max (attack, 0.0005);
    voice.hold = std::max (hold, 0.0);
    voice.decay = std::max (decay, 0.001);
    voice.sustain = std::clamp (sustain, 0.0, 1.0);
    voice.release = std::max (release, 0.002);
    applyPadModulation (voice, s, sums, true);
}

float kitRouteTargetValue (int target, float x) noexcept
{
    const double p = unitClamp ((double) x);

    switch (target)
    {
        case 0:
            return (float) (72.0 * p - 60.0);
        case 1:
            return (float) (2.0 * p - 1.0);
        case 2:
            return (float) (48.0 * p - 24.0);
        case 3:
            return (float) (20.0 * std::pow (1000.0, p));
        case 4:
        case 8:
            return (float) p;
        case 5:
        case 6:
            return (float) (2.0 * p * p * p);
        case 7:
            return (float) std::max (10.0 * p * p * p, 0.005);
        case 9:
            return (float) std::max (5.0 * p * p * p, 0.002);
        default:
            return 0.0f;
    }
}

} // namespace velmora::engine
