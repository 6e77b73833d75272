/*
 * Produces one LFO value from 0 to 1 per block. processBlock picks the phase, evaluates the shape
 * there, smooths the result and only then advances, so the output belongs to the start of the
 * block. A retriggering LFO runs its own phase, while a free one follows syncPhase, which this
 * code does not advance. The random shapes use a pair of values that shifts along when a new cycle
 * is noticed.
 */
#include "engine/instruments/synth/SynthLfo.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double pi = 3.1415926535897932384626433832795;

// std::floor rather than truncation keeps negative phases in range: -0.25 gives 0.75.
double fractionOf (double x) noexcept { return x - std::floor (x); }
} // namespace

double lookupCurveTable (const float* table, double x) noexcept
{
    if (table == nullptr)
        return 0.0;

    constexpr int last = synthCurveTableSize - 1;
    const double u = std::clamp (finiteOr (x, 0.0), 0.0, 1.0) * last;
    const int k = (int) u;
    const double a = table[k];
    // At x = 1, k is already the last entry, so the neighbour index is held there to stay inside
    // the table.
    const double result = a + (table[std::min (k + 1, last)] - a) * (u - k);
    return std::isfinite (result) ? result : 0.0;
}

double synthLfoShapeValue (int shape, double x, double randomA, double randomB, const float* table,
                           double tablePosition) noexcept
{
    switch (static_cast<SynthLfoShape> (shape))
    {
        case SynthLfoShape::triangle:
            return x < 0.5 ? 2.0 * x : 2.0 - 2.0 * x;
        case SynthLfoShape::rampUp:
            return x;
        case SynthLfoShape::rampDown:
            return 1.0 - x;
        case SynthLfoShape::square:
            return x < 0.5 ? 1.0 : 0.0;
        case SynthLfoShape::sampleHold:
            return randomA;
        case SynthLfoShape::smoothRandom:
            // A half cosine from randomA to randomB: 0.2 and 0.6 give 0.4 at x = 0.5. As randomB
            // becomes the next randomA, cycles join without a jump.
            return randomA + (randomB - randomA) * (0.5 - 0.5 * std::cos (pi * x));
        case SynthLfoShape::custom:
            return lookupCurveTable (table, tablePosition);
        case SynthLfoShape::sine:
        default:
            return 0.5 - 0.5 * std::cos (twoPi * x);
    }
}

//==============================================================================
void SynthLfo::noteOn (SynthRandom& random) noexcept
{
    if (retrigger)
    {
        phase = startPhase;
        finished = false;
        randomA = random.next();
        randomB = random.next();
    }

    // Set even without a retrigger, so a new note starts on the raw value instead of gliding from
    // the previous one.
    resetSmoothing = true;
}

void SynthLfo::processBlock (int numSamples, double sampleRate, SynthRandom& random) noexcept
{
    // Loaded once, so the whole block reads the same table even if the pointer is swapped
    // meanwhile.
    const float* customTable = table != nullptr ? table->load (std::memory_order_acquire) : nullptr;
    const double usableRate = std::max (0.0, finiteOr (rate, 0.0));
    const double rateHz = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
    const int n = std::max (0, numSamples);

    // A damaged phase would stay damaged: start it again.
    if (! std::isfinite (phase))
        phase = std::clamp (finiteOr (startPhase, 0.0), 0.0, 1.0);

    if (! std::isfinite (syncPhase))
        syncPhase = 0.0;

    // The phase of this block and where it reads
    const bool oneShot = mode == 1;
    const double p = retrigger ? phase : syncPhase;
    double readPosition;

    if (oneShot)
    {
        readPosition = finished ? 1.0 : std::clamp (p, 0.0, 1.0);
        displayPhase = readPosition;
    }
    else
    {
        readPosition = fractionOf (p);
        displayPhase = readPosition;
    }

    // The raw value
    const double x = oneShot && finished ? 0.99999 : fractionOf (p);
    const double raw = std::clamp (
        finiteOr (synthLfoShapeValue (shape, x, randomA, randomB, customTable, readPosition), 0.0), 0.0, 1.0);

    // Smoothing
    const double smoothingAmount = std::clamp (finiteOr (smoothing, 0.0), 0.0, 1.0);

    if (smoothingAmount <= 0.0001 || resetSmoothing || ! std::isfinite (smoothed))
    {
        smoothed = raw;
    }
    else
    {
        // Full smoothing at 1 Hz gives a time constant of 0.15 s; at 0.05 Hz or slower it would be
        // 3 s and is cut to 2 s.
        const double seconds = std::min (2.0, smoothingAmount * 0.15 / std::max (0.05, usableRate));
        // The block length is in the exponent, so two blocks of 64 samples approach a steady value
        // as far as one of 128.
        smoothed += (raw - smoothed) * (1.0 - std::exp (-n / (seconds * rateHz)));
    }

    output = smoothed;
    resetSmoothing = false;

    // Advance: a new cycle draws the next random value; a retriggered LFO runs its own phase
    if (! retrigger)
    {
        // The clamp keeps the cast within int64_t, where a larger value would be undefined
        // behaviour.
        const auto cycle = (int64_t) std::floor (std::clamp (syncPhase, -1.0e15, 1.0e15));

        if (cycle != lastCycle)
        {
            lastCycle = cycle;
            randomA = randomB;
            randomB = random.next();
        }
    }
    else if (! finished)
    {
        phase += n * usableRate / rateHz;

        if (phase >= 1.0)
        {
            if (oneShot)
            {
                finished = true;
                phase = 1.0;
            }
            else
            {
                // Keeps the overshoot, so 1.03 goes on at 0.03. A block that spans several cycles
                // still draws only one value.
                phase -= std::floor (phase);
                randomA = randomB;
                randomB = random.next();
            }
        }
    }
}

} // namespace velmora::engine
