/*
 * Runs a waveshaper one sample at a time: drive and bias, a table curve, removal of the constant
 * offset, tone tilt and dry/wet mix. computeShaperParams turns the prepared settings and any
 * modulation into the gains processShaper takes. processShaper reads the curve twice per input
 * sample through shaperAntiderivative, which reduces aliasing by averaging the curve between
 * neighbouring inputs. ShaperChannelState carries the histories between calls, so a channel's
 * samples must arrive in order.
 */
#include "engine/instruments/synth/SynthEffects.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int lastIndex = synthShaperTableSize - 1;
constexpr double tableStep = 2.0 / lastIndex; // the width of one table step in input units

/** F (x): the integral of the interpolated table from -1, extended linearly beyond the ends. */
double shaperIntegral (const PreparedSynthEffect& item, double x) noexcept
{
    // This comes before the end cases because an infinite x would make their linear extension
    // infinite.
    if (! std::isfinite (x))
        return 0.0;

    if (x <= -1.0)
        return (x + 1.0) * item.endLow;

    if (x >= 1.0)
        return (x - 1.0) * item.endHigh + item.integralHigh;

    const double u = (x + 1.0) * 0.5 * lastIndex;
    // An x just under 1 can round u up to lastIndex; the limit keeps entry k + 1 inside the table.
    const int k = std::min ((int) u, lastIndex - 1);
    const double delta = u - k;
    const double f0 = item.table[(size_t) k];
    const double f1 = item.table[(size_t) k + 1];
    // integral[k] is the area up to entry k, and the rest is the area under the straight line from
    // f0. With f0 = 0.2, f1 = 0.4 and delta = 0.5 that part is 0.125 table steps.
    return (f0 + (f1 - f0) * delta * 0.5) * delta * tableStep + item.integral[(size_t) k];
}
} // namespace

double shaperTableLookup (const PreparedSynthEffect& item, double x) noexcept
{
    if (x <= -1.0)
        return item.endLow;

    if (x >= 1.0)
        return item.endHigh;

    if (! std::isfinite (x))
        return 0.0;

    const double u = (x + 1.0) * 0.5 * lastIndex;
    const int k = std::min ((int) u, lastIndex - 1);
    const double f0 = item.table[(size_t) k];
    return f0 + (item.table[(size_t) k + 1] - f0) * (u - k);
}

ShaperParams computeShaperParams (const PreparedSynthEffect& item, const float* modulation) noexcept
{
    ShaperParams params { item.driveGain, item.bias, item.lowGain, item.highGain, item.mix };

    if (modulation == nullptr)
        return params;

    const float m[4] = { finiteOr (modulation[0], 0.0f), finiteOr (modulation[1], 0.0f), finiteOr (modulation[2], 0.0f),
                         finiteOr (modulation[3], 0.0f) };

    if (m[0] == 0.0f && m[1] == 0.0f && m[2] == 0.0f && m[3] == 0.0f)
        return params;

    const auto modulated = [&] (int i) { return std::clamp (item.p[(size_t) i] + m[i], 0.0f, 1.0f); };

    if (m[0] != 0.0f)
        params.driveGain = (float) std::pow (10.0, 36.0 * modulated (0) / 20.0);

    if (m[1] != 0.0f)
        params.bias = modulated (1) - 0.5f;

    if (m[2] != 0.0f)
    {
        // A tone of 0.75 gives g = 0.5: lows fall by 4.5 dB (gain 0.596) and highs rise by 4.5 dB
        // (1.679).
        const double g = 2.0 * (modulated (2) - 0.5);
        params.lowGain = (float) std::pow (10.0, -9.0 * g / 20.0);
        params.highGain = (float) std::pow (10.0, 9.0 * g / 20.0);
    }

    if (m[3] != 0.0f)
        params.mix = modulated (3);

    return params;
}

double shaperAntiderivative (const PreparedSynthEffect& item, ShaperChannelState& state, double x) noexcept
{
    const double integral = shaperIntegral (item, x);
    double result;

    if (state.first)
    {
        state.first = false;
        result = shaperTableLookup (item, x);
    }
    else if (std::abs (x - state.previousInput) > 0.001)
    {
        result = (integral - state.previousIntegral) / (x - state.previousInput);
    }
    else
    {
        // Dividing by a tiny difference would magnify rounding errors, so the curve is read at the
        // midpoint: 0.2 followed by 0.2005 reads it at 0.20025.
        result = shaperTableLookup (item, 0.5 * (x + state.previousInput));
    }

    state.previousInput = x;
    state.previousIntegral = integral;
    return result;
}

float processShaper (const PreparedSynthEffect& item, const ShaperParams& params, ShaperChannelState& state, float x,
                     float toneCoefficient) noexcept
{
    x = finiteOr (x, 0.0f);

    // Drive and bias
    auto& d = state.driven;
    d[3] = d[2];
    d[2] = d[1];
    d[1] = d[0];
    d[0] = (double) x * params.driveGain + params.bias;

    // Two values at twice the rate: d2, then the point half-way to d1
    const double a = shaperAntiderivative (item, state, d[2]);
    // The two calls must stay in time order, because each averages from the input of the call
    // before. The weights add up to 1, so a steady input passes unchanged.
    const double b = shaperAntiderivative (item, state, 0.5616 * (d[2] + d[1]) - 0.0616 * (d[3] + d[0]));

    auto& h = state.twiceRate;
    std::move_backward (h.begin(), h.end() - 2, h.end());
    h[1] = a;
    h[0] = b;

    // Half-band decimation
    const double y = -0.0308 * h[0] + 0.2808 * h[2] + 0.5 * h[3] + 0.2808 * h[4] - 0.0308 * h[6];

    // DC blocker
    const double z = y - state.dcInput + 0.9995 * state.dcOutput;
    state.dcInput = y;
    state.dcOutput = z;

    // Tilt around 800 Hz, output level
    state.toneLowPass += (z - state.toneLowPass) * toneCoefficient;
    const double wet =
        ((z - state.toneLowPass) * params.highGain + state.toneLowPass * params.lowGain) * item.outputGain;

    // Mix with the input delayed by three samples, in step with the shaped path
    const float dry = state.dry[2];
    // The dry value was read before this shift, which makes it the input of three calls ago.
    state.dry[2] = state.dry[1];
    state.dry[1] = state.dry[0];
    state.dry[0] = x;

    const float out = (float) (dry + (wet - dry) * params.mix);

    if (! std::isfinite (out))
    {
        // Without the reset, a NaN would feed back through the DC blocker and the low-pass for
        // good.
        state.reset();
        return 0.0f;
    }

    return out;
}

} // namespace velmora::engine
