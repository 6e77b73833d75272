/*
 * Makes and measures signals for instrument tests: the spectrum of one cycle, a sine to feed in, a
 * finiteness check and an absolute peak. The functions share no state; the vector from
 * harmonicAmplitudes is what largestAmplitude searches.
 */
#pragma once

#include "engine/dsp/Fft.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace instrumenttests
{
/** Amplitude of every harmonic 0..1024 of one 2048-sample cycle (a sine of amplitude a gives a). */
inline std::vector<double> harmonicAmplitudes (const float* cycle)
{
    constexpr int order = 11;
    constexpr int size = 1 << order;
    const velmora::engine::Fft fft (order);
    // The transform works in place, so the cycle is copied in and the magnitudes are read back
    // from the first 1025 entries.
    std::vector<float> work ((size_t) (2 * size), 0.0f);
    std::copy (cycle, cycle + size, work.begin());
    fft.performMagnitudes (work.data());

    std::vector<double> amplitudes ((size_t) (size / 2 + 1));

    // A sine splits evenly between bin k and its mirror, hence the factor 2, while DC has no
    // mirror: amplitude 0.5 gives 512, and 512 * 2 / 2048 = 0.5.
    for (size_t k = 0; k < amplitudes.size(); ++k)
        amplitudes[k] = (double) work[k] * (k == 0 ? 1.0 : 2.0) / (double) size;

    return amplitudes;
}

/** The largest amplitude among harmonics from..to (inclusive). */
inline double largestAmplitude (const std::vector<double>& amplitudes, int from, int to)
{
    double largest = 0.0;

    // A range past the last harmonic stops there, and an empty one gives 0; from must not be
    // negative.
    for (int k = from; k <= to && k < (int) amplitudes.size(); ++k)
        largest = std::max (largest, amplitudes[(size_t) k]);

    return largest;
}

/** A sine of the given frequency (Hz) and amplitude. */
inline std::vector<float> makeSine (double hz, double rate, int count, double amplitude = 0.5)
{
    std::vector<float> out ((size_t) count);

    for (int i = 0; i < count; ++i)
        out[(size_t) i] = (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));

    return out;
}

inline bool allFinite (const float* data, int count)
{
    for (int i = 0; i < count; ++i)
        if (! std::isfinite (data[i]))
            return false;

    return true;
}

inline float peakOf (const float* data, int count)
{
    float peak = 0.0f;

    for (int i = 0; i < count; ++i)
        peak = std::max (peak, std::abs (data[i]));

    return peak;
}
} // namespace instrumenttests
