/*
 * Handles a synth voice's note life cycle, its expression and filter settings, and the layout of
 * its unison copies. noteOn picks legato, soft retrigger or fresh start from the amplitude
 * envelope's state, and rebuilds unison data marked dirty before it sets the start phases.
 * Expression may arrive before its note: the setters raise flags that noteOn consumes to decide
 * which values to keep. rebuildUnison turns count, detune, blend, width and stack into a frequency
 * ratio and left and right gains per copy.
 */
#include "engine/instruments/synth/SynthVoice.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** Position of copy i of n in -1..1 (positive positions pulled in slightly). */
double unisonPosition (int i, int n) noexcept
{
    if (n <= 1)
        return 0.0;

    double p;

    if ((n & 1) != 0)
    {
        // n is at least 3 here, so half is not zero. Five copies sit at -1, -0.5, 0, 0.485 and
        // 0.97 once the positive side is pulled in.
        const double half = (n - 1) / 2.0;
        p = (i - half) / half;
    }
    else
    {
        // Even counts have no copy at 0: four copies give -1, -1/3, 1/3 and 1 before the pull.
        p = (2.0 * (i - n / 2) + 1.0) / (double) (n - 1);
    }

    return p > 0.0 ? p * 0.97 : p;
}

bool isCentreCopy (int i, int n) noexcept
{
    if (n < 2)
        return true;

    if ((n & 1) != 0)
        return i == (n - 1) / 2;

    // Even counts have two centre copies: 1 and 2 of four. With two copies both are centre, so
    // neither gets side gain or a side stack offset.
    return i == n / 2 - 1 || i == n / 2;
}

double shapeUnisonPosition (int mode, double p, int n, double randomOffset) noexcept
{
    switch (static_cast<UnisonMode> (mode))
    {
        case UnisonMode::squared:
            // Squaring draws copies inwards (-0.5 becomes -0.25); the root below pushes them
            // outwards (0.25 becomes 0.5).
            return p * std::abs (p);
        case UnisonMode::root:
            return p < 0.0 ? -std::sqrt (-p) : std::sqrt (p);
        case UnisonMode::random:
            // The middle and the copy at -1 keep their places. The top copy sits at 0.97, below
            // the threshold, so it does take a random offset.
            if (n <= 1 || p == 0.0 || std::abs (p) >= 0.999)
                return p;
            return p < 0.0 ? -randomOffset : randomOffset;
        case UnisonMode::linear:
        default:
            return p;
    }
}

double stackOffset (int mode, int i, bool centre, int n) noexcept
{
    if (n < 2)
        return 0.0;

    // This mode is tested first because it alone moves the centre copies; the next test returns 0
    // for them.
    if (mode == toInt (StackMode::subCentre))
        return centre ? -12.0 : 0.0;

    if (centre)
        return 0.0;

    // The step follows the copy's index, not its distance from the centre. Seven copies in major
    // get 0, 4, 7, centre, 4, 7, 0.
    const int m = i % 3;

    switch (static_cast<StackMode> (mode))
    {
        case StackMode::octaveUp:
            return (i & 1) != 0 ? 12.0 : 0.0;
        case StackMode::octaves:
            return m == 1 ? 12.0 : (m == 2 ? -12.0 : 0.0);
        case StackMode::fifthOctave:
            return m == 1 ? 7.0 : (m == 2 ? 12.0 : 0.0);
        case StackMode::power:
        {
            static constexpr double steps[] = { 0.0, 7.0, 12.0 };
            return steps[m];
        }
        case StackMode::major:
        {
            static constexpr double steps[] = { 0.0, 4.0, 7.0 };
            return steps[m];
        }
        case StackMode::minor:
        {
            static constexpr double steps[] = { 0.0, 3.0, 7.0 };
            return steps[m];
        }
        case StackMode::wide:
        {
            static constexpr double steps[] = { 0.0, 12.0, 19.0, 24.0 };
            return steps[i % 4];
        }
        case StackMode::none:
        case StackMode::subCentre:
        default:
            return 0.0;
    }
}
} // namespace

//==============================================================================
void SynthVoice::prepare (double newSampleRate)
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 44100.0;
    smoothing = SynthSmoothing::forRate (sampleRate);

    amp.level = 0.0;
    amp.state = SynthEnvelopeState::idle;
    filterEnv.state = SynthEnvelopeState::idle;
    filterEnv.level = 0.0;
    active = false;

    // Starting the smoothed cutoff at its base value avoids a sweep from an old one.
    modulation.cutoffSmoothed = modulation.settings.baseCutoff;
    filter.prepare (sampleRate);
    // -1 lies outside the clamped range 0..1, so the next drive and resonance calls reach the
    // filter even with unchanged values.
    appliedDrive = appliedResonance = -1.0;

    const auto address = (uint32_t) (reinterpret_cast<uintptr_t> (this) & 0xffffffffu);
    rng.seed = (randomSeed != 0 ? randomSeed : address) ^ 0xDEADBEEFu;

    // The exclusive-or gives 0 when the chosen seed equals the constant; 1 takes its place.
    if (rng.seed == 0)
        rng.seed = 1;
}

void SynthVoice::noteOn (int newNote, int velocity127) noexcept
{
    // The flags are copied before they are cleared, so each one counts for a single note-on.
    const bool hadBend = receivedBend, hadPressure = receivedPressure, hadSlide = receivedSlide, hadPan = receivedPan;
    clearReceivedFlags();

    const float v = (float) std::clamp (velocity127, 0, 127) / 127.0f;

    // Legato: a sounding voice only changes its note and the glide moves the pitch.
    if (active && amp.state != SynthEnvelopeState::idle && amp.state != SynthEnvelopeState::release)
    {
        // Envelopes, phases and glidedPitch stay as they are, so the pitch can travel from where
        // it was.
        note = newNote;
        velocity = v;
        return;
    }

    // A releasing voice is still audible, so the filter, effect, phase and noise states are kept;
    // clearing them mid-sound could click.
    const bool softRetrigger = active && amp.state == SynthEnvelopeState::release;
    const bool fresh = ! softRetrigger;

    note = newNote;
    active = true;
    amp.start (fresh);
    filterEnv.start();
    velocity = v;
    glidedPitch = newNote;
    timeSinceNoteOn = 0.0;
    timeSinceRelease = -1.0;

    // A pressure of 0.4 set just before the note survives; without a new value the last note's
    // pressure gives way to 0.
    if (! hadBend)
        perNoteBend = 0.0;
    if (! hadPressure)
        pressure = 0.0;
    if (! hadSlide)
        slide = 0.0;
    if (! hadPan)
        pan = 0.5;

    if (fresh)
    {
        filter.reset();
        inserts.reset();
    }

    sendFirstBlock = true;
    modulation.noteOn (fresh, rng);

    for (int index = 0; index < 2; ++index)
    {
        auto& o = osc[(size_t) index];
        o.wtPositionCurrent = -1.0;
        o.shapeAmountPrev = -1.0;
        o.crossAmountPrev = -1.0;

        if (fresh)
        {
            o.foldState.fill (0.0);
            for (auto& h : o.foldHistory)
                h.fill (0.0);
            o.crossValue = 0.0f;
            o.dcState.fill (0.0);
        }

        if (o.unisonMode == toInt (UnisonMode::random))
        {
            for (auto& offset : o.randomOffsets)
                offset = 0.1 + 0.85 * random();

            // Copy positions derive from these offsets, so new offsets need a rebuild, on a soft
            // retrigger too.
            o.unisonDirty = true;
        }

        // This must precede the phase loop, which reads activeCount and isCentre.
        if (o.unisonDirty)
            rebuildUnison (index);

        if (fresh)
        {
            // The loop covers the full 16 copies, so copies beyond the current count also have a
            // valid phase. Each random() call advances the voice's generator, so reordering the
            // draws changes what a fixed seed renders.
            for (int c = 0; c < SynthOscillator::maxUnison; ++c)
            {
                double p = finiteOr (startPhase, 0.0) + finiteOr (o.phase, 0.0);

                if (o.phaseRandom > 0.0)
                    p += random() * o.phaseRandom;

                const bool centre = c >= o.activeCount || o.unison[(size_t) c].isCentre;

                // Side copies also get a fixed stagger of 0.009375 cycles per index (0.0375 for
                // copy 4), so they start apart even with phaseRandom at 0.
                if (! centre)
                    p += random() * finiteOr (phaseRandom, 0.0) + 0.0625 * 0.15 * c;

                p = finiteOr (p, 0.0);
                // Taking away the floor wraps the phase into one cycle: 1.25 becomes 0.25 and
                // -0.25 becomes 0.75.
                o.phases[(size_t) c] = p - std::floor (p);
            }

            o.lowCutState.fill (0.0);
        }
    }

    if (fresh)
    {
        noiseState.fill (0.0);
        previousNoise = 0.0;
        subPhase = 0.0;
    }
}

void SynthVoice::noteOff() noexcept
{
    if (active)
    {
        amp.noteOff();
        filterEnv.noteOff();
        timeSinceRelease = 0.0;
    }

    // Flags are dropped even for an inactive voice, while the values stay for the release to use.
    clearReceivedFlags();
}

void SynthVoice::stopFast() noexcept
{
    if (active)
    {
        // Unlike kill(), this leaves active set, so the voice can still render its short fade.
        amp.stopFast (true);
        filterEnv.stop();
    }
    else
    {
        amp.stopFast (false);
    }
}

void SynthVoice::kill() noexcept
{
    amp.stopFast (false);
    filterEnv.stop();
    active = false;
    clearReceivedFlags();
}

//==============================================================================
void SynthVoice::setBend (double bendSemitones) noexcept
{
    perNoteBend = std::clamp (finiteOr (bendSemitones, 0.0), -96.0, 96.0);
    receivedBend = true;
}

void SynthVoice::setPressure (double value01) noexcept
{
    pressure = std::clamp (finiteOr (value01, 0.0), 0.0, 1.0);
    receivedPressure = true;
}

void SynthVoice::setSlide (double value01) noexcept
{
    slide = std::clamp (finiteOr (value01, 0.0), 0.0, 1.0);
    receivedSlide = true;
}

void SynthVoice::setPan (double value01) noexcept
{
    pan = std::clamp (finiteOr (value01, 0.5), 0.0, 1.0);
    receivedPan = true;
}

void SynthVoice::setFilterDrive (double d) noexcept
{
    driveSetting = finiteOr (d, 0.0);
    modulation.settings.driveSetting = driveSetting;
    const double clamped = std::clamp (driveSetting, 0.0, 1.0);

    // The unclamped setting is stored, but the filter is told only when the clamped value changes:
    // 1.4 followed by 1.2 calls setDrive once.
    if (clamped != appliedDrive)
    {
        filter.setDrive (clamped);
        appliedDrive = clamped;
    }
}

void SynthVoice::setFilterResonance (double r) noexcept
{
    resonanceSetting = finiteOr (r, 0.0);
    modulation.settings.resonanceSetting = resonanceSetting;
    const double clamped = std::clamp (resonanceSetting, 0.0, 1.0);

    if (clamped != appliedResonance)
    {
        filter.setResonance (clamped);
        appliedResonance = clamped;
    }
}

void SynthVoice::setFilterCutoff (double hz) noexcept
{
    // The filter is not touched here; the new value becomes the base cutoff in the modulation
    // settings.
    modulation.settings.baseCutoff = std::clamp (finiteOr (hz, 20000.0), 20.0, 20000.0);
}

//==============================================================================
void SynthVoice::rebuildUnison (int oscillator) noexcept
{
    auto& o = osc[(size_t) std::clamp (oscillator, 0, 1)];
    const int n = std::clamp (o.unisonCount, 1, SynthOscillator::maxUnison);

    o.unisonDirty = false;
    o.activeCount = n;

    const double detuneCents = std::clamp (finiteOr (o.detune + o.detuneMod, 0.0), 0.0, 1200.0);
    // r is the ratio offset at position 1: 25 cents give 0.014545, so a copy at -1 runs at
    // 0.985455.
    const double r = std::pow (2.0, detuneCents / 100.0 / 12.0) - 1.0;
    const double b = std::clamp (finiteOr (o.blend + o.blendMod, 0.75), 0.0, 1.0);
    // Blend trades centre gain for side gain: at 0 they are 0.998 and 0.044, at 0.75 about 0.583
    // and 0.593.
    const double gc = 0.99785 - 0.55366 * b;
    const double gs = 1.2841 * b - 0.73764 * b * b + 0.044372;
    const double falloff = std::clamp (finiteOr (o.falloff, 0.0), 0.0, 1.0);
    const double width = std::clamp (finiteOr (o.width + o.widthMod, 1.0), 0.0, 1.0);

    std::array<double, SynthOscillator::maxUnison> gains {}, tapers {};
    double sum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        auto& u = o.unison[(size_t) i];
        u.isCentre = isCentreCopy (i, n);
        const double s = shapeUnisonPosition (o.unisonMode, unisonPosition (i, n), n, o.randomOffsets[(size_t) i]);
        u.position = s;

        gains[(size_t) i] = u.isCentre ? gc : gs;
        // The floor of 0.05 keeps the outermost copies from vanishing at full falloff.
        tapers[(size_t) i] = u.isCentre ? 1.0 : std::max (0.05, 1.0 - std::abs (s) * falloff);

        const double g = gains[(size_t) i] * tapers[(size_t) i];
        sum += g * g;

        const double stack = stackOffset (o.stackMode, i, u.isCentre, n);
        u.ratio = (s * r + 1.0) * std::pow (2.0, stack / 12.0);
    }

    // Scaling by the summed squares holds the total power at 1 whatever the count: four equal
    // copies end at 0.5 each. The sum needs every copy, hence the second loop.
    const double k = sum > 0.0 ? 1.0 / std::sqrt (sum) : 1.0;

    for (int i = 0; i < n; ++i)
    {
        auto& u = o.unison[(size_t) i];
        // 0 is hard left and 1 hard right. Width 0 puts every copy at 0.5, where cosine and sine
        // both give 0.7071; at width 1 a copy at -1 plays on the left alone.
        const double a = n < 2 ? 0.5 : width * u.position * 0.5 + 0.5;
        const double g = gains[(size_t) i] * tapers[(size_t) i] * k;
        u.gainLeft = (float) (std::cos (a * juce::MathConstants<double>::halfPi) * g);
        u.gainRight = (float) (std::sin (a * juce::MathConstants<double>::halfPi) * g);
    }

    // Copies beyond the count keep their phases but count as centre copies.
    for (int i = n; i < SynthOscillator::maxUnison; ++i)
        o.unison[(size_t) i].isCentre = true;
}

} // namespace velmora::engine
