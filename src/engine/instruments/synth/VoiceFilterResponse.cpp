#include "engine/instruments/synth/FilterResponseCurve.h"
#include "engine/instruments/synth/VoiceFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/*  The stages are trapezoidal state-variable filters, so each is the bilinear transform of the analogue
    prototype 1 / (s^2 + k s + 1) at the warped gain g: a sine of frequency f sees s = j tan (pi f / rate) / g.
    The types combine the stages' low, band and high outputs exactly as VoiceFilter::runStagesOfType does. The
    combs are y = x + fb y[n - d] (d read with linear interpolation) scaled by 1 - fb.
*/
namespace
{
constexpr double responseFloorDb = -120.0;

double validResponseRate (double sampleRate) noexcept
{
    return (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
}

VoiceFilter::Tuning responseTuning (double rate, double cutoffHz, double resonance) noexcept
{
    const double maxCutoff = std::min (0.49 * rate, 20000.0);
    const double cutoff = std::isfinite (cutoffHz) ? std::clamp (cutoffHz, 20.0, maxCutoff) : maxCutoff;
    const double res = std::isfinite (resonance) ? std::clamp (resonance, 0.0, 1.0) : 0.0;
    return VoiceFilter::tuningFor (rate, cutoff, res);
}

/** A sine's frequency as the state-variable stages see it: tan (pi f / rate). */
double warpedFrequency (double frequencyHz, double rate) noexcept
{
    return std::tan (juce::MathConstants<double>::pi * std::max (0.0, frequencyHz) / rate);
}

/** The gain of a valid type at a frequency below half the rate, from the filter's tuning. */
double responseDbAt (int type, const VoiceFilter::Tuning& tuning, double frequencyHz, double warped,
                     double rate) noexcept
{
    using Complex = std::complex<double>;
    const double f = std::max (0.0, frequencyHz);
    Complex h;

    if (type == toIndex (FilterType::combPlus) || type == toIndex (FilterType::combMinus))
    {
        const double delay = VoiceFilter::combDelay (tuning.combPeriod, VoiceFilter::combLineLength (rate));
        const double whole = std::ceil (delay), frac = whole - delay;
        const double w = juce::MathConstants<double>::twoPi * f / rate;
        const Complex delayed =
            (1.0 - frac) * std::polar (1.0, -w * whole) + frac * std::polar (1.0, -w * (whole - 1.0));
        const double fb = type == toIndex (FilterType::combPlus) ? tuning.combFeedback : -tuning.combFeedback;
        h = (1.0 - tuning.combFeedback) / (1.0 - fb * delayed);
    }
    else
    {
        const double k = tuning.k;
        const Complex s (0.0, warped / tuning.g);
        const Complex s2 = s * s;
        const Complex d = s2 + k * s + 1.0; // the resonant stage
        const Complex flat = (s + 1.0) * (s + 1.0); // the flat first stage of the 24 dB types

        switch (static_cast<FilterType> (type))
        {
            case FilterType::lowPass12:
                h = 1.0 / d;
                break;
            case FilterType::lowPass24:
                h = 1.0 / (flat * d);
                break;
            case FilterType::highPass12:
                h = s2 / d;
                break;
            case FilterType::bandPass12:
                h = k * s / d;
                break;
            case FilterType::notch:
                h = (s2 + 1.0) / d;
                break;
            case FilterType::highPass24:
                h = (s2 / flat) * (s2 / d);
                break;
            case FilterType::bandPass24:
                h = (k * s / d) * (k * s / d);
                break;
            case FilterType::peak:
                h = 1.0 + 2.98 * k * s / d;
                break;
            case FilterType::combPlus:
            case FilterType::combMinus:
            default:
                h = 1.0;
                break;
        }
    }

    const double magnitude = std::sqrt (std::norm (h));

    if (! std::isfinite (magnitude))
        return responseFloorDb;

    return std::max (responseFloorDb, 20.0 * std::log10 (std::max (magnitude, 1.0e-7)));
}
} // namespace

double filterResponseDb (int type, double cutoffHz, double resonance, double frequencyHz, double sampleRate) noexcept
{
    const double rate = validResponseRate (sampleRate);

    if (! std::isfinite (frequencyHz) || frequencyHz >= 0.5 * rate)
        return responseFloorDb;

    if (type < 0 || type >= numFilterTypes)
        return 0.0;

    return responseDbAt (type, responseTuning (rate, cutoffHz, resonance), frequencyHz,
                         warpedFrequency (frequencyHz, rate), rate);
}

//==============================================================================
FilterResponseCurve::FilterResponseCurve (std::vector<double> frequenciesHz, double sampleRate)
    : frequencies (std::move (frequenciesHz))
    , rate (validResponseRate (sampleRate))
{
    warped.reserve (frequencies.size());

    for (const double f : frequencies)
        warped.push_back (std::isfinite (f) && f < 0.5 * rate ? warpedFrequency (f, rate) : 0.0);
}

void FilterResponseCurve::evaluate (int type, double cutoffHz, double resonance, std::vector<double>& db) const
{
    db.resize (frequencies.size());

    if (type < 0 || type >= numFilterTypes)
    {
        std::fill (db.begin(), db.end(), 0.0);

        for (size_t i = 0; i < frequencies.size(); ++i)
            if (! std::isfinite (frequencies[i]) || frequencies[i] >= 0.5 * rate)
                db[i] = responseFloorDb;

        return;
    }

    const auto tuning = responseTuning (rate, cutoffHz, resonance);

    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        const double f = frequencies[i];
        db[i] =
            ! std::isfinite (f) || f >= 0.5 * rate ? responseFloorDb : responseDbAt (type, tuning, f, warped[i], rate);
    }
}

} // namespace velmora::engine
