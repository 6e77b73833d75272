/*
 * Builds mono test signals as float vectors, each computed afresh from its arguments with no
 * shared state, so equal arguments give equal samples. The tonal ones start at phase zero; noise
 * repeats for a given seed.
 */
#pragma once

// Synthetic voice signals for the analyser's tests.

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace voicesignals
{
inline std::vector<float> sine (double hz, double rate, int count, float amplitude = 0.5f)
{
    std::vector<float> out ((size_t) count);

    for (int i = 0; i < count; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);

    return out;
}

/** An exponential glide from one pitch to another. */
inline std::vector<float> glide (double fromHz, double toHz, double rate, int count, float amplitude = 0.5f)
{
    std::vector<float> out ((size_t) count);
    double phase = 0.0;

    for (int i = 0; i < count; ++i)
    {
        // The pitch moves by equal ratios: from 220 to 880 Hz it is 440 Hz halfway. Both pitches
        // must be above zero.
        const double hz = fromHz * std::pow (toHz / fromHz, (double) i / count);
        // Summing the phase keeps the wave continuous while the frequency changes.
        phase += juce::MathConstants<double>::twoPi * hz / rate;
        out[(size_t) i] = amplitude * (float) std::sin (phase);
    }

    return out;
}

inline std::vector<float> noise (int count, float amplitude, int seed = 1)
{
    juce::Random random (seed);
    std::vector<float> out ((size_t) count);

    // Maps 0..1 onto -amplitude..amplitude.
    for (auto& x : out)
        x = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return out;
}

/** A glottal pulse train through two formant resonators: a sung vowel. */
inline std::vector<float> vowel (double pitchHz, double f1, double f2, double rate, int count, float amplitude = 0.3f)
{
    std::vector<float> out ((size_t) count);
    const auto resonator = [rate] (double f, double bandwidth, double* c)
    {
        // The pole radius stays below 1 for a positive bandwidth, so the ringing decays: 80 Hz at
        // 48000 gives about 0.995.
        const double r = std::exp (-juce::MathConstants<double>::pi * bandwidth / rate);
        c[0] = 2.0 * r * std::cos (juce::MathConstants<double>::twoPi * f / rate);
        c[1] = -r * r;
    };
    double c1[2], c2[2], y1[2] = {}, y2[2] = {};
    resonator (f1, 80.0, c1);
    resonator (f2, 100.0, c2);
    // The tiny starting peak avoids dividing by zero when count ends before the first pulse.
    double phase = 0.0, peak = 1.0e-9;
    std::vector<double> raw ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        phase += pitchHz / rate;
        const double pulse = phase >= 1.0 ? 1.0 : 0.0;
        // Keeping the fraction preserves the average pitch when a period is not a whole number of
        // samples.
        phase -= std::floor (phase);
        const double a = pulse + c1[0] * y1[0] + c1[1] * y1[1];
        y1[1] = y1[0];
        y1[0] = a;
        const double b = a + c2[0] * y2[0] + c2[1] * y2[1];
        y2[1] = y2[0];
        y2[0] = b;
        raw[(size_t) i] = b;
        peak = std::max (peak, std::abs (b));
    }

    for (int i = 0; i < count; ++i)
        out[(size_t) i] = (float) (amplitude * raw[(size_t) i] / peak);

    return out;
}
} // namespace voicesignals
