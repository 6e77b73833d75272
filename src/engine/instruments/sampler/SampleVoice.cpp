/*
 * Plays one note of a sample and adds it to the caller's buffers. For each block, render bounds
 * the settings, lets planBlock turn them into constants, then runs envelope, read, filter, gain
 * and position sample by sample. The step is carried from block to block so that pitch changes
 * become ramps. When a note or a pitch step restarts the voice, captureTail freezes the old sound
 * and render fades it out under the new one.
 */
#include "engine/instruments/sampler/SampleVoice.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// About -80 dB: a release ends at this level, and a voice at or below it leaves no tail.
constexpr double silenceLevel = 0.0001;
constexpr double sixtyDecibels = 6.907755; // ln (1000): decay and release reach -60 dB in their time
constexpr double maxPitchSemitones = 240.0;
constexpr double maxStep = 65536.0;

double clampFinite (double value, double low, double high, double fallback) noexcept
{
    // The test comes first because std::clamp passes NaN on. Infinity also takes the fallback, not
    // the nearer bound.
    return std::isfinite (value) ? std::clamp (value, low, high) : fallback;
}

/** Rounds to the nearest integer, halves away from zero, kept inside a safe int range. */
int roundToIndex (double value) noexcept { return (int) std::round (clampFinite (value, -1.0e6, 1.0e6, 0.0)); }
} // namespace

//==============================================================================
void SampleVoice::prepare (double newSampleRate)
{
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 44100.0;
    filter.prepare (sampleRate);
}

void SampleVoice::setCutoff (double hz) noexcept
{
    // Kept as the centre that planBlock moves with slide and pressure; with the filter enabled,
    // each block overrides the value set on the filter here.
    baseCutoff = hz;
    filter.setCutoff (hz);
}

void SampleVoice::startRelease (bool fast) noexcept
{
    // The flag is only set here, so a normal release that follows does not slow down a fast one.
    if (fast)
        fastRelease = true;

    envState = EnvelopeState::release;
}

void SampleVoice::captureTail() noexcept
{
    if (! active || sample == nullptr || ! (envLevel > silenceLevel))
        return;

    // The record is read through this pointer until the tail ends, so it has to outlive the tail
    // even if the voice is given another sample.
    tailSample = sample;
    tailPosition = position;
    tailForward = forward;
    tailGainLeft = currentGain[0];
    tailGainRight = currentGain[1];
    tailStep = step > 0.0 ? step : 1.0;
    // Level and velocity are frozen into one factor because startNote overwrites both right after
    // the capture.
    tailGain = (float) (envLevel * (double) velocityGain);
    tailLength = std::max (1, (int) (tailSeconds * sampleRate));
    tailRemaining = tailLength;
}

void SampleVoice::startNote (int midiNote, int velocity) noexcept
{
    // Runs before the resets below, since it reads the old position, level and step. A tail that
    // is still fading is kept, not replaced.
    if (tailRemaining <= 0)
        captureTail();

    // A pitch, pressure or slide value whose flag is set carries over into this note; the others
    // fall back to 0. Clearing the flags makes each one count for a single start.
    const bool hadPitch = pitchReceived;
    const bool hadPressure = pressureReceived;
    const bool hadSlide = slideReceived;
    pitchReceived = pressureReceived = slideReceived = false;

    if (! hadPitch)
        pitchInput = 0.0;

    // A step size of 0 would divide by zero: such a voice plays unstepped.
    stepIndex = stepSize > 0.0 ? roundToIndex (pitchInput / stepSize) : 0;
    note = midiNote;
    active = true;
    envState = EnvelopeState::attack;
    envLevel = 0.0;
    holdCount = 0.0;
    dropElapsed = 0.0;
    // A negative step tells planBlock that this is the first block, so the pitch starts on target
    // instead of ramping from the previous note.
    step = -1.0;
    fastRelease = false;
    velocityGain = (float) std::clamp (velocity, 0, 127) / 127.0f;
    stepPitch = stepSize > 0.0 ? (double) stepIndex * stepSize : 0.0;
    // The glide starts at the note itself, so it is heard only if note or glidePitch is changed
    // after this call.
    glidePitch = (double) midiNote;

    filter.reset();

    if (! hadPressure)
        pressure = 0.0;

    if (! hadSlide)
        slide = 0.0;

    cutoffSmoothed = baseCutoff;
    position = sample != nullptr ? (double) std::max (0, sample->startOffset) : 0.0;
    forward = true;
    reachedEnd = false;
}

//==============================================================================
void SampleVoice::sanitiseSettings() noexcept
{
    // Smoothed values build on their own last value, so one NaN would stay in them for good;
    // bounding everything once per block spares the sample loop these checks. An infinite time
    // becomes 0, that is, immediate.
    attack = clampFinite (attack, 0.0, 1.0e4, 0.0);
    hold = clampFinite (hold, 0.0, 1.0e4, 0.0);
    decay = clampFinite (decay, 0.0, 1.0e4, 0.0);
    release = clampFinite (release, 0.0, 1.0e4, 0.0);
    sustain = clampFinite (sustain, 0.0, 1.0, 0.0);

    // Bounded before cutoffSmoothed, which uses it as its fallback.
    baseCutoff = clampFinite (baseCutoff, 20.0, 20000.0, 20000.0);
    cutoffSmoothed = clampFinite (cutoffSmoothed, 20.0, 20000.0, baseCutoff);
    pressureToCutoff = clampFinite (pressureToCutoff, -16.0, 16.0, 0.0);
    slideToCutoff = clampFinite (slideToCutoff, -16.0, 16.0, 0.0);
    filterMix = clampFinite (filterMix, 0.0, 1.0, 1.0);

    for (int c = 0; c < 2; ++c)
    {
        targetGain[c] = (float) clampFinite ((double) targetGain[c], 0.0, 16.0, 0.0);
        currentGain[c] = (float) clampFinite ((double) currentGain[c], 0.0, 16.0, 0.0);
    }

    velocityGain = (float) clampFinite ((double) velocityGain, 0.0, 1.0, 0.0);
    pressureToLevel = clampFinite (pressureToLevel, 0.0, 1.0, 0.0);
    pressure = clampFinite (pressure, 0.0, 1.0, 0.0);
    slide = clampFinite (slide, 0.0, 1.0, 0.0);
    pan = clampFinite (pan, 0.0, 1.0, 0.5);

    bendTarget = clampFinite (bendTarget, -maxPitchSemitones, maxPitchSemitones, 0.0);
    bendSmoothed = clampFinite (bendSmoothed, -maxPitchSemitones, maxPitchSemitones, 0.0);
    pitchInput = clampFinite (pitchInput, -maxPitchSemitones, maxPitchSemitones, 0.0);
    tuneOffset = clampFinite (tuneOffset, -maxPitchSemitones, maxPitchSemitones, 0.0);
    glideTime = clampFinite (glideTime, 0.0, 1.0e4, 0.0);
    glidePitch = finiteOr (glidePitch, (double) note);
    dropAmount = clampFinite (dropAmount, -maxPitchSemitones, maxPitchSemitones, 0.0);
    dropTime = clampFinite (dropTime, 0.0, 1.0e4, 0.0);
    dropElapsed = finiteOr (dropElapsed, 0.0);
    stepPitch = finiteOr (stepPitch, 0.0);

    envLevel = clampFinite (envLevel, 0.0, 1.0, 0.0);
    position = finiteOr (position, 0.0);
    quality = static_cast<Quality> (std::clamp (static_cast<int> (quality), 0, 2));
}

// Besides returning constants, this moves cutoff, bend, glide, drop and stepped pitch on by n
// samples, so it may run only once per block. It needs a sample and a positive sampleRate, both
// checked by render.
SampleVoice::BlockPlan SampleVoice::planBlock (int n) noexcept
{
    BlockPlan plan;
    const double blockSeconds = (double) n / sampleRate;

    if (filter.enabled)
    {
        // Full slide with slideToCutoff 1 raises the cutoff by 2.5 octaves, for example from 1000
        // Hz to about 5657 Hz.
        const double octaves = slide * 2.5 * slideToCutoff + pressure * 2.0 * pressureToCutoff;
        const double target = clampFinite (baseCutoff * std::exp2 (octaves), 20.0, 20000.0, baseCutoff);
        // The block length is in the exponent, so the smoothing speed does not depend on the block
        // size. At 48 kHz, 720 samples (15 ms) cover about 63 % of the distance.
        cutoffSmoothed += (target - cutoffSmoothed) * (1.0 - std::exp (-(double) n / (0.015 * sampleRate)));
        filter.setCutoff (cutoffSmoothed);
    }

    bendSmoothed += (bendTarget - bendSmoothed) * (1.0 - std::exp (-blockSeconds / 0.005));

    double p = (double) note;

    // With a third of glideTime as time constant, about 95 % of the way is covered after
    // glideTime.
    if (glideTime > 0.0)
        p = glidePitch + ((double) note - glidePitch) * (1.0 - std::exp (-blockSeconds / (glideTime / 3.0)));

    glidePitch = p;

    // A drop time of 0 is no drop (0 / 0 would otherwise give NaN on the first block).
    double drop = 0.0;

    if (dropAmount != 0.0 && dropTime > 0.0)
    {
        // The first block gets the full amount, as the elapsed time is added afterwards. After
        // dropTime, exp (-4) or about 2 % is left.
        drop = dropAmount * std::exp (-dropElapsed / (0.25 * dropTime));
        dropElapsed += blockSeconds;
    }

    const bool stepped = stepMode != StepMode::off && stepSize > 0.0;

    if (stepped)
    {
        const double s = pitchInput / stepSize;

        // The margin above 0.5 stops the index from flickering when the input hovers between two
        // steps: from index 2, the input must pass 2.65 or fall below 1.35.
        if (std::abs (s - (double) stepIndex) > 0.65)
        {
            const int r = roundToIndex (s);

            // A voice in release is left out, because a restart would bring back a note that has
            // ended.
            if (stepMode == StepMode::retrigger && r != stepIndex && active && envState != EnvelopeState::release)
                restartFromStepChange();

            stepIndex = r;
        }

        const double target = (double) stepIndex * stepSize;

        if (stepMode == StepMode::smoothed)
            stepPitch += (target - stepPitch) * (1.0 - std::exp (-blockSeconds / 0.004));
        else
            stepPitch = target;
    }

    const double q = stepped ? stepPitch : pitchInput;
    const double root = (double) sample->rootNote + (double) sample->fineCents / 100.0;
    const double semis = p + q + bendSmoothed + tuneOffset + drop + 12.0 * (double) octave + (double) semitones - root;
    const double ratio = std::exp2 (std::clamp (semis, -maxPitchSemitones, maxPitchSemitones) / 12.0);
    // Source samples per output sample: one octave above the root, a 44.1 kHz sound at 48 kHz
    // output gives 2 * 44100 / 48000 = 1.8375.
    plan.stepNew = clampFinite (ratio * sample->sourceRate / sampleRate, 0.0, maxStep, 1.0);

    if (step < 0.0)
        step = plan.stepNew;

    const bool loops = sample->loops();
    // True only when a sound without a loop is cut before its last sample; render then fades it
    // out and stops it at the limit.
    plan.hardEnd = ! loops && sample->endPosition > 0 && sample->endPosition < sample->length;
    plan.limit = plan.hardEnd ? (double) sample->endPosition : (double) sample->length;

    mipLevel = 0;

    if (quality == Quality::clean && ! sample->levels.empty())
    {
        // The faster end of the pitch ramp decides, so the level suits the whole block. A step of
        // 3 gives 3, 1.5, 0.75 and picks level 2, if there are that many. The small margin keeps a
        // step of 1 on the original audio in spite of rounding.
        const double fastest = std::max (plan.stepNew, step);
        const int available = (int) sample->levels.size();

        while (mipLevel < available && fastest / std::exp2 ((double) mipLevel) > 1.0001)
            ++mipLevel;
    }

    plan.levelScale = std::exp2 (-(double) mipLevel);
    plan.levelLoopStart = (int64_t) std::trunc ((double) sample->loopStart * plan.levelScale);
    // At least one sample long, as a short loop could shrink to nothing when scaled down.
    plan.levelLoopEnd =
        std::max (plan.levelLoopStart + 1, (int64_t) std::trunc ((double) sample->loopEnd * plan.levelScale));

    // Only the far side is lowered: pan 0.5 gives 1 and 1, pan 0.75 gives 0.5 left and 1 right.
    const double q2 = std::clamp (2.0 * (pan - 0.5), -1.0, 1.0);
    plan.panLeft = std::min (1.0, 1.0 - q2);
    plan.panRight = std::min (1.0, 1.0 + q2);

    // The lower bound of one sample avoids a division by zero; an attack of 0 reaches full level
    // on the first sample.
    plan.attackIncrement = 1.0 / std::max (1.0, attack * sampleRate);
    plan.holdSamples = hold * sampleRate;
    plan.decayCoefficient = std::exp (-sixtyDecibels / std::max (1.0, decay * sampleRate));
    plan.releaseCoefficient = std::exp (-sixtyDecibels / std::max (1.0, release * sampleRate));
    plan.fastReleaseCoefficient = std::exp (-sixtyDecibels / std::max (1.0, fastReleaseSeconds * sampleRate));
    return plan;
}

void SampleVoice::restartFromStepChange() noexcept
{
    // Has to come before the resets, which overwrite the position and level it stores. Filter
    // state and glide carry on, unlike in startNote.
    captureTail();

    position = (double) std::max (0, sample->startOffset);
    forward = true;
    envState = EnvelopeState::attack;
    envLevel = 0.0;
    holdCount = 0.0;
}

void SampleVoice::advanceEnvelope (const BlockPlan& plan) noexcept
{
    switch (envState)
    {
        case EnvelopeState::attack:
            envLevel += plan.attackIncrement;

            if (envLevel >= 1.0)
            {
                envLevel = 1.0;
                holdCount = 0.0;
                envState = EnvelopeState::hold;
            }
            break;

        case EnvelopeState::hold:
            // Counts before comparing, so even a hold of 0 lasts one sample.
            holdCount += 1.0;

            if (holdCount >= plan.holdSamples)
                envState = EnvelopeState::decay;
            break;

        case EnvelopeState::decay:
            envLevel = sustain + (envLevel - sustain) * plan.decayCoefficient;

            // The exponential only approaches sustain, so the last 0.0005 is skipped. If sustain
            // is raised above the current level during decay, the level jumps to it.
            if (envLevel - sustain <= 0.0005)
            {
                envLevel = sustain;
                envState = EnvelopeState::sustain;
            }
            break;

        case EnvelopeState::sustain:
            envLevel = sustain;
            break;

        case EnvelopeState::release:
            // Starts from whatever level the voice has. From full level, the cut at -80 dB comes
            // after about 4/3 of the release time.
            envLevel *= fastRelease ? plan.fastReleaseCoefficient : plan.releaseCoefficient;

            if (envLevel <= silenceLevel)
            {
                envLevel = 0.0;
                active = false;
                envState = EnvelopeState::idle;
                fastRelease = false;
            }
            break;

        case EnvelopeState::idle:
        default:
            break;
    }
}

//==============================================================================
void SampleVoice::addTailSample (float& left, float& right) noexcept
{
    if (tailRemaining <= 0)
        return;

    const SampleData* s = tailSample;

    if (s == nullptr || s->channel0 == nullptr || s->length <= 0)
    {
        tailRemaining = 0;
        return;
    }

    float l = 0.0f, r = 0.0f;
    const double whole = std::trunc (tailPosition);

    // Interpolation needs the next sample too; outside the audio the tail is silent but still
    // counts down.
    if (whole >= 0.0 && whole + 1.0 < (double) s->length)
    {
        const auto j = (int64_t) whole;
        const float t = (float) (tailPosition - whole);
        const float* c1 = s->channel1 != nullptr ? s->channel1 : s->channel0;
        l = s->channel0[j] + (s->channel0[j + 1] - s->channel0[j]) * t;
        r = c1[j] + (c1[j + 1] - c1[j]) * t;
    }

    // A linear fade from 1 on the first tail sample to 1 / tailLength on the last.
    const float g = (float) tailRemaining * tailGain / (float) tailLength;
    left += g * l * tailGainLeft;
    right += g * r * tailGainRight;

    tailPosition += tailForward ? tailStep : -tailStep;

    if (s->loops() && tailPosition >= (double) s->loopEnd)
        tailPosition -= (double) s->loopEnd - (double) s->loopStart;

    if (--tailRemaining <= 0)
        tailSample = nullptr;
}

void SampleVoice::addTailOnly (float* left, float* right, int from, int to) noexcept
{
    // Finishes the block when the voice stops inside it; callers start at i + 1 because sample i
    // already has its tail.
    for (int i = from; i < to && tailRemaining > 0; ++i)
        addTailSample (left[i], right[i]);
}

void SampleVoice::advancePosition (double increment) noexcept
{
    position += forward ? increment : -increment;

    const auto& s = *sample;

    if (! s.loops())
    {
        const double endAt = s.endPosition > 0 ? (double) s.endPosition : (double) s.length;

        if (position >= endAt)
        {
            reachedEnd = true;
            // Only the release starts here; the voice stays active until the envelope has run out,
            // unless render stops it at a hard end.
            envState = EnvelopeState::release;
        }

        return;
    }

    const double loopStart = (double) s.loopStart;
    const double loopEnd = (double) s.loopEnd;
    const double loopLength = loopEnd - loopStart;

    if (s.loopMode == SampleData::LoopMode::forward)
    {
        // One subtraction normally; a far overshoot (fast pitch, tiny loop) wraps in one step.
        if (position >= loopEnd)
            position -= loopLength;

        // In a loop of 100..110, position 137 first becomes 127, then 100 + fmod (27, 10) = 107.
        if (position >= loopEnd)
            position = loopStart + std::fmod (position - loopStart, loopLength);

        return;
    }

    if (forward && position >= loopEnd)
    {
        forward = false;
        // The overshoot is mirrored: with loopEnd 1000, position 1003 becomes 997.
        position = loopEnd - (position - loopEnd);
        position = std::max (position, loopStart); // a step longer than the loop stays inside it
    }
    else if (! forward && position < loopStart)
    {
        forward = true;
        position = loopStart + (loopStart - position);
        position = std::min (position, loopEnd);
    }
}

//==============================================================================
void SampleVoice::render (float* left, float* right, int numSamples) noexcept
{
    if (! active || sample == nullptr || sample->length <= 0 || sample->channel0 == nullptr)
        return;

    if (left == nullptr || right == nullptr || numSamples <= 0 || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return;

    sanitiseSettings();
    const BlockPlan plan = planBlock (numSamples);
    // Spreads the pitch change over the block: from step 1 to 2 in 100 samples, each adds 0.01.
    // planBlock has to run first, as it replaces the negative start value of step.
    const double increment = (plan.stepNew - step) / (double) std::max (1, numSamples);
    double s = step;

    for (int i = 0; i < numSamples; ++i)
    {
        addTailSample (left[i], right[i]);
        advanceEnvelope (plan);
        s += increment;

        if (! active)
        {
            addTailOnly (left, right, i + 1, numSamples);
            step = s;
            return;
        }

        auto value = readAt (position, plan);

        if (filter.enabled)
        {
            float fl = value.left, fr = value.right;
            filter.processStereo (fl, fr);

            if (filterMix < 0.999)
            {
                value.left += (fl - value.left) * (float) filterMix;
                value.right += (fr - value.right) * (float) filterMix;
            }
            else
            {
                value.left = fl;
                value.right = fr;
            }
        }

        double gain = envLevel * (double) velocityGain;

        if (pressureToLevel > 0.0)
            gain *= pressureToLevel * pressure + (1.0 - pressureToLevel);

        if (plan.hardEnd)
        {
            // The last 2 ms before a hard end fade out, measured in source samples: at 48 kHz and
            // step 2, k is 192, so 48 remaining samples give a gain of 0.25.
            const double k = std::max (1.0, sampleRate * 0.002 * s);
            const double remaining = plan.limit - position;

            if (remaining < k)
                gain *= std::max (0.0, remaining / k);
        }

        // Each sample closes 0.4 % of the gap, so a gain change is spread over hundreds of samples
        // and does not click.
        for (int c = 0; c < 2; ++c)
            currentGain[c] += (targetGain[c] - currentGain[c]) * 0.004f;

        const float outLeft = (float) (gain * (double) value.left * plan.panLeft) * currentGain[0];
        const float outRight = (float) (gain * (double) value.right * plan.panRight) * currentGain[1];

        if (std::isfinite (outLeft) && std::isfinite (outRight))
        {
            left[i] += outLeft;
            right[i] += outRight;
        }
        else
        {
            // A bad value held in the filter would spoil the following samples as well, so its
            // state is cleared and this sample is left out.
            filter.reset();
        }

        advancePosition (s);

        if (plan.hardEnd && position >= plan.limit)
        {
            // Overrides the release that advancePosition has just started; the fade has already
            // brought the gain close to 0.
            active = false;
            envState = EnvelopeState::idle;
            envLevel = 0.0;
            addTailOnly (left, right, i + 1, numSamples);
            step = s;
            return;
        }
    }

    step = s;
}

} // namespace velmora::engine
