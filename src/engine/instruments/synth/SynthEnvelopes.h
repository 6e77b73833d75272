#pragma once

#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The states of the synth's envelopes (the filter envelope has no hold). */
enum class SynthEnvelopeState
{
    idle = 0,
    attack = 1,
    hold = 2,
    decay = 3,
    sustain = 4,
    release = 5
};

/** The coefficient of an exponential segment that falls by 60 dB in the given time:
    e^(-6.907755 / max (1, rate x seconds)).
*/
double synthEnvelopeCoefficient (double sampleRate, double seconds) noexcept;

//==============================================================================
/** The amplitude envelope of a synth voice: linear attack, hold, exponential decay to the sustain
    level, and a release that is either curved (level = start x (1 - progress)^releaseCurve) or, after
    a fast stop, exponential over 3 ms.

    The owner writes the settings (any thread, one store each) and calls updateCoefficients() once per
    render call and step() once per sample. Settings that are not finite or out of range are replaced
    there, so the level is always finite and within 0..1.
*/
struct SynthAmpEnvelope
{
    // settings
    double attack = 0.005; ///< seconds
    double hold = 0.0; ///< seconds
    double decay = 0.1; ///< seconds to -60 dB
    double sustain = 0.7; ///< 0..1
    double release = 0.05; ///< seconds
    double releaseCurve = 5.0; ///< exponent of the release (1 = linear), 0.5..8

    // state
    SynthEnvelopeState state = SynthEnvelopeState::idle;
    double level = 0.0;
    double releaseStartLevel = 0.0;
    double releaseProgress = 0.0;
    int64_t holdCount = 0;
    bool fastRelease = false;

    // per render call
    double decayCoef = 1.0;
    double fastReleaseCoef = 1.0;

    /** Once per render call: the decay and fast-release coefficients and the per-sample steps. */
    void updateCoefficients (double sampleRate) noexcept;

    /** Note-on: attack from 0 (fromZero) or from the current level (a soft retrigger). */
    void start (bool fromZero) noexcept;

    /** Note-off: releases from the level of this moment. */
    void noteOff() noexcept;

    /** Ends a sounding note within about 3 ms; a silent one goes idle at once. */
    void stopFast (bool sounding) noexcept;

    /** One sample. Returns false when the envelope has ended (it is then idle at level 0). */
    bool step() noexcept;

    /** Up to count samples of step(), writing (float) level x multiplier into out after each one.
        Returns how many samples were written: count, or fewer when the envelope ended.
    */
    int stepInto (float* out, int count, float multiplier) noexcept;

    bool isIdle() const noexcept { return state == SynthEnvelopeState::idle; }

private:
    double attackStep = 1.0, holdSamples = 0.0, releaseStep = 1.0, curve = 5.0, sustainLevel = 0.7;
};

//==============================================================================
/** The filter envelope of a synth voice: linear attack straight into an exponential decay to the
    sustain level, and an exponential release. amount is its depth in octaves of cutoff (the voice
    reads it); the envelope runs only while amount is not 0 or a route reads it.
*/
struct SynthFilterEnvelope
{
    double attack = 0.005; ///< seconds
    double decay = 0.2; ///< seconds to -60 dB
    double sustain = 0.0; ///< 0..1
    double release = 0.1; ///< seconds to -60 dB
    double amount = 0.0; ///< octaves at level 1

    SynthEnvelopeState state = SynthEnvelopeState::idle;
    double level = 0.0;

    double decayCoef = 1.0;
    double releaseCoef = 1.0;

    /** Once per render call: the decay and release coefficients and the attack step. */
    void updateCoefficients (double sampleRate) noexcept;

    /** Note-on: attack from 0. */
    void start() noexcept;

    /** Note-off: exponential release from the current level. */
    void noteOff() noexcept;

    /** Silent at once (a fast stop). */
    void stop() noexcept;

    /** One sample. */
    void step() noexcept;

private:
    double attackStep = 1.0, sustainLevel = 0.0;
};

} // namespace velmora::engine
