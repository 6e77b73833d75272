/*
 * Computes a voice's amplitude and filter envelopes sample by sample as small state machines.
 * updateCoefficients turns the settings into per-sample steps and factors, and has to run after a
 * setting changes, because stepping reads those derived values instead. Note events set the state
 * and its starting values; stepping then moves the level and enters the next state by itself.
 * Exponential segments never quite arrive, so a level close enough to its target is set to it.
 */
#include "engine/instruments/synth/SynthEnvelopes.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr double sixtyDecibels = 6.907755; // ln (1000)

double usableRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
}

/** A time setting as the envelope uses it: at least 0, and 0 when it is not finite. */
double usableTime (double seconds) noexcept { return std::max (0.0, finiteOr (seconds, 0.0)); }

double usableLevel (double level) noexcept { return std::clamp (finiteOr (level, 0.0), 0.0, 1.0); }

/** One sample of the decay towards the sustain level (both envelopes decay alike), or of the sustain. */
inline void stepDecayOrSustain (SynthEnvelopeState& state, double& level, double sustainLevel,
                                double decayCoef) noexcept
{
    if (state == SynthEnvelopeState::sustain)
    {
        level = sustainLevel;
        return;
    }

    level = sustainLevel + (level - sustainLevel) * decayCoef;

    // The difference is signed, so a level already below the sustain, as when the setting is
    // raised during the decay, goes to it at once.
    if (level - sustainLevel <= 0.0005)
    {
        level = sustainLevel;
        state = SynthEnvelopeState::sustain;
    }
}

double linearStep (double sampleRate, double seconds) noexcept
{
    // Expects a rate that has been through usableRate. The floor of one sample turns a time of 0
    // into a step of 1, a ramp that is over in one sample.
    return 1.0 / std::max (1.0, sampleRate * usableTime (seconds));
}
} // namespace

double synthEnvelopeCoefficient (double sampleRate, double seconds) noexcept
{
    // For 0.1 s at 44100 Hz the factor is e^(-6.907755 / 4410), about 0.99843, which leaves a
    // thousandth after 4410 samples. The floor avoids a division by zero and makes a time of 0 a
    // factor of 0.001.
    return std::exp (-sixtyDecibels / std::max (1.0, usableRate (sampleRate) * usableTime (seconds)));
}

//==============================================================================
void SynthAmpEnvelope::updateCoefficients (double sampleRate) noexcept
{
    const double rate = usableRate (sampleRate);
    decayCoef = synthEnvelopeCoefficient (rate, decay);
    fastReleaseCoef = synthEnvelopeCoefficient (rate, 0.003);
    attackStep = linearStep (rate, attack);
    holdSamples = rate * usableTime (hold);
    releaseStep = linearStep (rate, release);
    curve = std::isfinite (releaseCurve) ? std::clamp (releaseCurve, 0.5, 8.0) : 5.0;
    sustainLevel = usableLevel (sustain);

    // A non-finite level would survive the additions and multiplications of step(), so it is
    // cleared here.
    if (! std::isfinite (level))
        level = 0.0;
}

void SynthAmpEnvelope::start (bool fromZero) noexcept
{
    state = SynthEnvelopeState::attack;
    holdCount = 0;
    // Left set, it would make the next note-off use the 3 ms release instead of the curved one.
    fastRelease = false;

    // A soft retrigger keeps the same slope, so from level 0.4 the attack lasts 60% of its set
    // time.
    if (fromZero || ! std::isfinite (level))
        level = 0.0;
}

void SynthAmpEnvelope::noteOff() noexcept
{
    releaseStartLevel = level;
    releaseProgress = 0.0;
    state = SynthEnvelopeState::release;
}

void SynthAmpEnvelope::stopFast (bool sounding) noexcept
{
    if (sounding)
    {
        // The fast release scales the current level, so it needs no start level and can take over
        // from any state, even a curved release under way.
        fastRelease = true;
        state = SynthEnvelopeState::release;
    }
    else
    {
        level = 0.0;
        state = SynthEnvelopeState::idle;
    }
}

bool SynthAmpEnvelope::step() noexcept
{
    switch (state)
    {
        case SynthEnvelopeState::attack:
            level += attackStep;

            if (level >= 1.0)
            {
                level = 1.0;
                holdCount = 0;
                state = SynthEnvelopeState::hold;
            }
            break;

        case SynthEnvelopeState::hold:
            // The count rises before the test, so a hold of 0 still spends one sample here, and a
            // hold of 2.5 samples ends on the third.
            if (holdSamples <= (double) ++holdCount)
                state = SynthEnvelopeState::decay;
            break;

        case SynthEnvelopeState::decay:
        case SynthEnvelopeState::sustain:
            stepDecayOrSustain (state, level, sustainLevel, decayCoef);
            break;

        case SynthEnvelopeState::release:
        {
            bool ended;

            if (fastRelease)
            {
                level *= fastReleaseCoef;
                // At 60 dB per 3 ms, a fall from full level to 0.0001 (-80 dB) takes about 4 ms.
                ended = level <= 0.0001;
            }
            else
            {
                releaseProgress += releaseStep;

                // Past 1 the base would be negative, and std::pow gives NaN for that with a
                // fractional exponent. Halfway from 0.7 with curve 5 the level is 0.7 x 0.5^5,
                // about 0.022.
                if (releaseProgress < 1.0)
                    level = releaseStartLevel * std::pow (1.0 - releaseProgress, curve);

                ended = releaseProgress >= 1.0 || level <= 0.0001;
            }

            if (ended)
            {
                level = 0.0;
                state = SynthEnvelopeState::idle;
                fastRelease = false;
                return false;
            }
            break;
        }

        case SynthEnvelopeState::idle:
        default:
            state = SynthEnvelopeState::idle;
            return false;
    }

    return true;
}

int SynthAmpEnvelope::stepInto (float* out, int count, float multiplier) noexcept
{
    // The sustain neither ends nor changes by itself, so one value fills the run.
    if (state == SynthEnvelopeState::sustain && count > 0)
    {
        // What step() does in the sustain, once for the whole run.
        level = sustainLevel;
        std::fill (out, out + count, (float) level * multiplier);
        return count;
    }

    for (int i = 0; i < count; ++i)
    {
        // The sample on which the envelope ends is not written; out stays untouched from index i
        // on.
        if (! step())
            return i;

        out[i] = (float) level * multiplier;
    }

    return count;
}

//==============================================================================
void SynthFilterEnvelope::updateCoefficients (double sampleRate) noexcept
{
    const double rate = usableRate (sampleRate);
    decayCoef = synthEnvelopeCoefficient (rate, decay);
    releaseCoef = synthEnvelopeCoefficient (rate, release);
    attackStep = linearStep (rate, attack);
    sustainLevel = usableLevel (sustain);

    if (! std::isfinite (level))
        level = 0.0;
}

void SynthFilterEnvelope::start() noexcept
{
    state = SynthEnvelopeState::attack;
    level = 0.0;
}

// On an idle envelope this does no harm to the level: the next step finds 0 and goes back to idle.
void SynthFilterEnvelope::noteOff() noexcept { state = SynthEnvelopeState::release; }

void SynthFilterEnvelope::stop() noexcept
{
    state = SynthEnvelopeState::idle;
    level = 0.0;
}

void SynthFilterEnvelope::step() noexcept
{
    switch (state)
    {
        case SynthEnvelopeState::attack:
            level += attackStep;

            if (level >= 1.0)
            {
                level = 1.0;
                state = SynthEnvelopeState::decay;
            }
            break;

        case SynthEnvelopeState::decay:
        case SynthEnvelopeState::sustain:
            stepDecayOrSustain (state, level, sustainLevel, decayCoef);
            break;

        case SynthEnvelopeState::release:
            level *= releaseCoef;

            if (level <= 0.0001)
            {
                level = 0.0;
                state = SynthEnvelopeState::idle;
            }
            break;

        // The level stays as it is; none of this envelope's own methods enters hold.
        case SynthEnvelopeState::idle:
        case SynthEnvelopeState::hold:
        default:
            break;
    }
}

} // namespace velmora::engine
