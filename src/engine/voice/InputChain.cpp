/*
 * Processes blocks of samples in place: manual gain, removal of non-finite samples, low-pass,
 * high-pass, automatic gain, then a level curve. Filter history, gain and envelope carry over from
 * block to block, so blocks must arrive in stream order, with reset() between unrelated streams.
 * publishCurve() hands a curve to runCurve() through inputCurve and keeps a second, atomic copy
 * for copyCurveInto().
 */
#include "engine/voice/InputChain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

InputChain::InputChain()
{
    Curve identity {};

    // Point i maps level i / 64 to itself, so entry 64 is 1.0 and the curve changes nothing.
    for (int i = 0; i < curvePoints; ++i)
        identity[(size_t) i] = (float) i / 64.0f;

    inputCurve.reset (identity, false);

    for (int i = 0; i < curvePoints; ++i)
        publishedCurve[(size_t) i].store (identity[(size_t) i]);
}

void InputChain::reset() noexcept
{
    lowPass = {};
    highPass = {};
    agcPeak = 0.0f;
    agcGain = 1.0f;
    curveEnvelope = 0.0f;
}

void InputChain::Biquad::make (double hz, double rate, bool highPassFilter) noexcept
{
    const double w = juce::MathConstants<double>::twoPi * hz / rate;
    // Dividing by the square root of 2 gives a Q of about 0.707, a Butterworth response. All
    // coefficients are divided by a0, so run() needs no division. The sample history is untouched,
    // so a retuned filter continues from its past.
    const double alpha = std::sin (w) / 1.4142;
    const double a0 = 1.0 + alpha;
    const double c = std::cos (w);

    if (highPassFilter)
    {
        b0 = b2 = (1.0 + c) / 2.0 / a0;
        b1 = -(1.0 + c) / a0;
    }
    else
    {
        b0 = b2 = (1.0 - c) / 2.0 / a0;
        b1 = (1.0 - c) / a0;
    }

    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
    madeFor = (float) hz;
}

void InputChain::Biquad::run (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const double x = samples[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[i] = (float) y;
    }
}

void InputChain::process (float* samples, int n, double rate, const Settings& s) noexcept
{
    if (n < 1 || rate <= 0.0)
        return;

    if (! s.autoGain && std::abs (s.inputGainDb) > 0.01f)
    {
        // -100 dB or less mutes; -6 dB gives about 0.5.
        const float gain = s.inputGainDb <= -100.0f ? 0.0f : std::pow (10.0f, s.inputGainDb / 20.0f);
        juce::FloatVectorOperations::multiply (samples, gain, n);
    }

    // A damaged sample (a host's or a file's infinity or NaN) is silence: kept, it would stay in the filters'
    // state and the gain follower's peak for good
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;

    if (s.lpfHz >= 1000.0f)
    {
        // Stays below half the sample rate: at 44100 Hz the cutoff is at most 19845 Hz.
        const double hz = std::min ((double) s.lpfHz, 0.45 * rate);

        if (lowPass.madeFor < 0.0f || std::abs (lowPass.madeFor - hz) > 5.0)
            lowPass.make (hz, rate, false);

        lowPass.run (samples, n);
    }
    else
    {
        // A negative value marks the filter as off, so switching it on again rebuilds the
        // coefficients.
        lowPass.madeFor = -1.0f;
    }

    if (s.hpfHz >= 30.0f)
    {
        const double hz = s.hpfHz;

        if (highPass.madeFor < 0.0f || std::abs (highPass.madeFor - hz) > 0.5)
            highPass.make (hz, rate, true);

        highPass.run (samples, n);
    }
    else
    {
        highPass.madeFor = -1.0f;
    }

    if (s.autoGain)
    {
        runAutoGain (samples, n, rate);
    }
    else
    {
        agcGain = 1.0f;
        autoGainDb.store (0.0f, std::memory_order_relaxed);
    }

    runCurve (samples, n, rate, s.curveEnabled);
}

void InputChain::runAutoGain (float* samples, int n, double rate) noexcept
{
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples, n);
    const float p = std::max (std::abs (range.getStart()), std::abs (range.getEnd()));

    // The held peak falls by about 0.25 dB per second, and only while there is signal. Silence
    // freezes it, so pauses do not drive the gain up.
    if (p > 0.004f)
        agcPeak = std::max (agcPeak * (float) std::exp (-0.0288 * n / rate), p);

    if (agcPeak > 0.001f)
    {
        const float target = 0.89f / std::max (0.0045f, agcPeak);
        const float ratio = target > agcGain ? target / agcGain : agcGain / target;
        // More than a factor of 2 from the target moves at 14 dB per second, otherwise at 4. The
        // 0.11513 is ln(10) / 20, turning decibels into an exponent. The min and max below stop
        // the gain at the target.
        const double dbPerSecond = ratio > 2.0f ? 14.0 : 4.0;
        const auto factor = (float) std::exp (dbPerSecond * 0.11513 * n / rate);

        agcGain = target > agcGain ? std::min (agcGain * factor, target) : std::max (agcGain / factor, target);
        agcGain = juce::jlimit (0.05f, 200.0f, agcGain);
    }

    juce::FloatVectorOperations::multiply (samples, agcGain, n);
    autoGainDb.store (std::max (-100.0f, 20.0f * std::log10 (agcGain)), std::memory_order_relaxed);
}

void InputChain::runCurve (float* samples, int n, double rate, bool curveEnabled) noexcept
{
    const auto release = (float) (1.0 - std::exp (-1.0 / (rate * 0.06)));
    const int slot = curveEnabled ? inputCurve.acquire() : -1;
    const Curve* curve = slot >= 0 ? &inputCurve.get (slot) : nullptr;
    float e = curveEnvelope;

    for (int i = 0; i < n; ++i)
    {
        const float a = std::abs (samples[i]);
        // Rises at once and falls with a 60 ms time constant. It runs without a curve too, because
        // inputLevel reports it.
        e = a > e ? a : e + release * (a - e);

        if (! std::isfinite (e))
            e = 0.0f; // an infinite or NaN input must not leave the curve's table

        if (curve == nullptr)
            continue;

        const float level = std::max (-60.0f, 20.0f * std::log10 (std::max (e, 0.001f)));
        const float g = (level + 60.0f) / 60.0f * 64.0f;
        // The cap keeps index + 1 inside the table: full scale gives g = 64, read as index 63 with
        // frac 1. For e = 0.1 the level is -20 dB and g about 42.67, and the identity curve
        // returns -20 dB, a gain of 1.
        const int index = std::min (63, (int) g);
        const float frac = juce::jlimit (0.0f, 1.0f, g - (float) index);
        const float y = (*curve)[(size_t) index] + frac * ((*curve)[(size_t) index + 1] - (*curve)[(size_t) index]);
        const float outDb = y * 60.0f - 60.0f;
        samples[i] *= juce::jlimit (0.0f, 8.0f, std::pow (10.0f, outDb / 20.0f) / std::max (e, 0.001f));
    }

    // Pairs with the acquire above, and only when a slot was obtained.
    if (slot >= 0)
        inputCurve.release();

    curveEnvelope = e;
    inputLevel.store (e, std::memory_order_relaxed);
}

void InputChain::publishCurve (const float* values, int count)
{
    if (values == nullptr || count < 2)
        return;

    Curve curve {};

    for (int i = 0; i < curvePoints; ++i)
    {
        const double position = (double) i / 64.0 * (count - 1);
        // Stopping at count - 2 keeps values[a + 1] valid at the end. With count 3, i = 16 gives
        // position 0.5, halfway between the first two values.
        const int a = std::min ((int) position, count - 2);
        const double frac = position - a;
        curve[(size_t) i] = juce::jlimit (0.0f, 1.0f, (float) (values[a] + frac * (values[a + 1] - values[a])));
    }

    inputCurve.publish (curve);

    for (int i = 0; i < curvePoints; ++i)
        publishedCurve[(size_t) i].store (curve[(size_t) i]);
}

void InputChain::copyCurveInto (InputChain& target) const
{
    Curve curve {};

    for (int i = 0; i < curvePoints; ++i)
        curve[(size_t) i] = publishedCurve[(size_t) i].load();

    target.publishCurve (curve.data(), curvePoints);
}

} // namespace velmora::engine
