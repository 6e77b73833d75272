/*
 * Computes the raw samples of a voice: its two wavetable oscillators and its noise.
 * setupOscillatorBlock turns settings and modulation into an OscBlock of increments, gains and
 * ramps, which the caller completes before any audio is made. The samples then come either from
 * renderOscillatorSample, which handles shapes and cross modulation, or from
 * renderOscillatorChunk, which runs a plain oscillator copy by copy. Both advance the same phases,
 * filter states and crossValue in osc, so an oscillator can change path between blocks, but each
 * stretch of samples must go through just one of them.
 */
#include "engine/instruments/synth/SynthVoice.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Floor rather than truncation brings negative phases into the cycle too: -0.25 becomes 0.75. A
// tiny negative such as -1e-20 rounds to 1.0 itself.
double wrap (double x) noexcept { return x - std::floor (x); }

/** Left and right gains of a pan -1..1: full on the near side, falling linearly on the far side. */
void panGains (double q, float& left, float& right) noexcept
{
    // A NaN would pass straight through clamp, whose comparisons all fail on it, so it is replaced
    // first.
    q = std::clamp (finiteOr (q, 0.0), -1.0, 1.0);
    left = (float) std::min (1.0, 1.0 - q);
    right = (float) std::min (1.0, 1.0 + q);
}

/** The frame pair and blend of a position 0..1 across a table of count frames. */
inline void framesAt (double position, int count, int& frame, float& blend) noexcept
{
    if (count < 2)
    {
        // With a single frame the blend stays 0, which tells callers not to touch frame + 1.
        frame = 0;
        blend = 0.0f;
        return;
    }

    // Position 0.5 over 4 frames gives u = 1.5, so frame 1 with blend 0.5. Position 1 gives frame
    // 3 with blend 0, so no frame past the last is read.
    const double u = std::clamp (position, 0.0, 1.0) * (double) (count - 1);
    frame = std::min ((int) u, count - 1);
    blend = frame + 1 < count ? (float) (u - (double) frame) : 0.0f;
}

// Mean of sin (k * y) while y moves from u to x, taken from the antiderivative. Averaging over the
// step instead of sampling its end softens the aliasing of the fold. When the two inputs nearly
// meet the quotient would divide by almost zero, so the sine at their midpoint stands in. k must
// not be zero.
double foldAntiderivative (double u, double x, double k) noexcept
{
    if (std::abs (x - u) > 0.00001)
        return (std::cos (k * u) - std::cos (k * x)) / (k * (x - u));

    return std::sin (k * (u + x) * 0.5);
}
} // namespace

//==============================================================================
void SynthVoice::setupOscillatorBlock (int index, double voicePitch, const SynthVoiceControls& controls,
                                       double /*subInc*/, OscBlock& b) noexcept
{
    auto& o = osc[(size_t) index];
    // Starts from defaults, so a block that does not play has no table; callers must check plays
    // before using the rest.
    b = OscBlock();
    b.plays = o.enabled && o.table != nullptr;

    if (! b.plays)
        return;

    const int pitchTarget = index == 0 ? toIndex (ModTarget::oscAPitch) : toIndex (ModTarget::oscBPitch);
    const int positionTarget = index == 0 ? toIndex (ModTarget::oscAPosition) : toIndex (ModTarget::oscBPosition);
    const int levelTarget = index == 0 ? toIndex (ModTarget::oscALevel) : toIndex (ModTarget::oscBLevel);
    const int panTarget = index == 0 ? toIndex (ModTarget::oscAPan) : toIndex (ModTarget::oscBPan);
    const int shapeTarget = index == 0 ? toIndex (ModTarget::oscAShape) : toIndex (ModTarget::oscBShape);
    const int crossTarget = index == 0 ? toIndex (ModTarget::oscACross) : toIndex (ModTarget::oscBCross);

    b.table = o.table;
    b.frames = o.table->getNumFrames();
    // The clamp keeps every loop over the copies inside the per-copy arrays and guarantees at
    // least one copy.
    b.count = std::clamp (o.activeCount, 1, SynthOscillator::maxUnison);

    // The pitch is counted in semitones, with fine in hundredths: octave -1, voice pitch 69 and
    // fine 50 give 57.5.
    const double p = std::clamp (
        finiteOr (12.0 * o.octave + voicePitch + o.semitones + o.fine / 100.0 + controls.sum (pitchTarget), 60.0),
        -24.0, 150.0);
    // Pitch 69 sounds at the tuning frequency and each 12 semitones double it: at tuning 440,
    // pitch 81 gives 880 Hz.
    const double f = finiteOr (tuning, 440.0) * std::pow (2.0, (p - 69.0) / 12.0);

    for (int j = 0; j < b.count; ++j)
    {
        // Cycles per sample. The cap at 0.5 also lets the renderers wrap a phase with a single
        // subtraction.
        const double inc = std::clamp (finiteOr (f * o.unison[(size_t) j].ratio / sampleRate, 0.0), 0.0, 0.5);
        b.inc[(size_t) j] = inc;
        // Chosen per copy because detuning gives each its own increment. The caller chooses again
        // where a shape or phase modulation makes the read run faster.
        b.level[(size_t) j] = mipLevelFor (inc);
    }

    b.firstInc = b.inc[0];

    // One-pole coefficient for a low cut at the oscillator's own frequency: 440 Hz at 48000 gives
    // about 0.056. It is set for stacked copies, the same condition under which the renderers
    // apply it.
    if (b.count >= 2)
        b.lowCut = 1.0 - std::exp (-twoPi * std::min (f, 0.45 * sampleRate) / sampleRate);

    const double n = 1.0; // the caller divides the steps by the block length
    const double positionTargetValue = clamp01OrZero (o.wtPosition + controls.sum (positionTarget));
    // Each block starts where the last one ended, and a negative stored value means there is
    // nothing to ramp from, so the first block sits at its target. The step holds the change over
    // the whole block for now: 0.2 to 0.5 gives 0.3, which becomes 0.003 per sample in a block of
    // 100.
    b.posStart = o.wtPositionCurrent >= 0.0 ? o.wtPositionCurrent : positionTargetValue;
    b.posStep = (positionTargetValue - b.posStart) * n;
    o.wtPositionCurrent = positionTargetValue;

    const double levelGain = clamp01OrZero (o.level + controls.sum (levelTarget));
    panGains (o.pan + controls.sum (panTarget), b.gainLeft, b.gainRight);
    // Level goes into the pan gains, so the renderers need one multiplication per channel.
    b.gainLeft *= (float) levelGain;
    b.gainRight *= (float) levelGain;

    const double shapeTargetValue = clamp01OrZero (o.shapeAmount + controls.sum (shapeTarget));
    // Same ramp scheme as the table position, negative start value included.
    b.shapeStart = o.shapeAmountPrev >= 0.0 ? o.shapeAmountPrev : shapeTargetValue;
    b.shapeStep = shapeTargetValue - b.shapeStart;
    o.shapeAmountPrev = shapeTargetValue;

    const double crossTargetValue = clamp01OrZero (o.crossAmount + controls.sum (crossTarget));
    b.crossStart = o.crossAmountPrev >= 0.0 ? o.crossAmountPrev : crossTargetValue;
    b.crossStep = crossTargetValue - b.crossStart;
    o.crossAmountPrev = crossTargetValue;

    // Testing both ends of the ramp keeps the shape running while it fades in or out. Fold counts
    // even at amount zero: its output passes through a filter with delay, which must not come and
    // go as the amount crosses zero.
    b.useShaped = (o.shapeMode != toInt (ShapeMode::none) && std::max (b.shapeStart, shapeTargetValue) > 0.0)
                  || o.shapeMode == toInt (ShapeMode::fold);
    // Depends on the modes and not on their amounts, so the filter state keeps running while an
    // amount passes through zero.
    b.dcBlock = o.shapeMode != toInt (ShapeMode::none) || o.crossMode != toInt (CrossMode::none);
}

// Reads one copy at phase r, with shape amount a from 0 to 1. The block's syncLimit and window
// must already be set, because sync and squeeze bound their read speed with them.
float SynthVoice::readShaped (const SynthOscillator& o, const OscBlock& b, int copy, double r, double position,
                              double a) noexcept
{
    const Wavetable& table = *b.table;
    const int level = b.level[(size_t) copy];
    auto read = [&] (double x) { return (double) table.read (wrap (x), level, position); };
    // Fades fold and crush in over the first fifth of the amount: 0.1 gives a half mix, 0.2 and
    // above the full effect.
    const double l = std::min (5.0 * a, 1.0);

    switch (static_cast<ShapeMode> (o.shapeMode))
    {
        case ShapeMode::sync:
        {
            // Runs the table up to 16 times per cycle: amount 0.2 gives a factor of 4, so phase
            // 0.3 reads 1.2, wrapped to 0.2. syncLimit holds the factor down for high notes.
            double v = read (std::min (b.syncLimit, 15.0 * a + 1.0) * r);
            const double e = std::min (r, 1.0 - r);

            // The restart at the cycle edge can jump, so the level dips around it. At e = 0 the
            // cosine term is 1 and the output falls to zero once the amount reaches 0.125; at e =
            // window the factor is back to 1.
            if (b.window > e)
                v *=
                    1.0
                    - (0.5 + 0.5 * std::cos (e * juce::MathConstants<double>::pi / b.window)) * std::min (8.0 * a, 1.0);

            return (float) v;
        }
        case ShapeMode::bend:
            // The slope of this warp is 1 - 0.9 * a * cos (twoPi * r), at least 0.1, so the read
            // position keeps moving forward.
            return (float) read (r - std::sin (twoPi * r) * 0.9 * a / twoPi);
        case ShapeMode::squeeze:
        {
            // The first half of the table is played in the time m and the rest in 1 - m. Full
            // amount gives m = 0.05, ten times the speed, unless the syncLimit floor is higher;
            // that floor also keeps m above zero.
            const double m = std::max (0.5 / b.syncLimit, 0.5 - 0.45 * a);
            return (float) read (r < m ? 0.5 * r / m : 0.5 + 0.5 * (r - m) / (1.0 - m));
        }
        case ShapeMode::mirror:
        {
            const double v = read (r);
            // Runs through the table and back within one cycle: phases 0.25 and 0.75 both read
            // 0.5.
            const double r2 = r < 0.5 ? 2.0 * r : 2.0 - 2.0 * r;
            return (float) (v + (read (r2) - v) * a);
        }
        case ShapeMode::fold:
        {
            // The fold keeps state per copy but o is const, so the writable oscillator is found by
            // address. o must therefore be an element of osc.
            auto& state = osc[(size_t) (&o == &osc[0] ? 0 : 1)];
            auto& previous = state.foldState[(size_t) copy];
            auto& history = state.foldHistory[(size_t) copy];
            const double k = (5.0 * a + 1.0) * juce::MathConstants<double>::halfPi;

            // Two inputs per output sample, the first half an increment back, so the fold works at
            // twice the rate.
            for (double x : { read (r - 0.5 * b.inc[(size_t) copy]), read (r) })
            {
                const double folded = foldAntiderivative (previous, x, k);
                previous = x;

                // Moves from the oldest entry down, as going upwards would smear the newest value
                // over the whole history.
                for (size_t h = history.size() - 1; h > 0; --h)
                    history[h] = history[h - 1];

                history[0] = finiteOr ((folded - x) * l + x, 0.0);
            }

            // Half-band low pass that brings the doubled rate back down. The weights of entries 1
            // and 5 are zero and left out, the others sum to 1, and the centre at entry 3 delays
            // the signal by 1.5 samples.
            return (float) (-0.0308 * history[0] + 0.2808 * history[2] + 0.5 * history[3] + 0.2808 * history[4]
                            - 0.0308 * history[6]);
        }
        case ShapeMode::crush:
        {
            const double v = read (r);
            // From 64 steps per unit at amount 0 down to 1 at full amount, where 0.4 rounds to 0
            // and 0.6 to 1.
            const double steps = (1.0 - a) * (1.0 - a) * 63.0 + 1.0;
            const double q = std::round (v * steps);
            return (float) (v + (q / steps - v) * l);
        }
        case ShapeMode::none:
        default:
            return (float) read (r);
    }
}

// Produces the sample at t, counted from 1 so that t equal to the block length lands on each
// ramp's target. It must run once per sample in order, since every call advances the phases and
// filters.
void SynthVoice::renderOscillatorSample (int index, OscBlock& b, double t, float crossInput, float& outLeft,
                                         float& outRight) noexcept
{
    auto& o = osc[(size_t) index];
    const double position = b.posStart + b.posStep * t;
    const double shapeAmount = b.shapeStart + b.shapeStep * t;
    const double crossAmount = b.crossStart + b.crossStep * t;
    const bool spread = b.frames > 1 && o.wtSpread > 0.0;
    const bool phaseMod =
        (o.crossMode == toInt (CrossMode::phase) || o.crossMode == toInt (CrossMode::subPhase)) && crossAmount > 0.0;
    const double x = (o.crossMode == toInt (CrossMode::none) || crossAmount <= 0.0) ? 0.0 : (double) crossInput;
    // Offset in cycles, at most 1.5 times the modulator and less where maxIndex limits it for high
    // pitches.
    const double phaseOffset = phaseMod ? std::min (b.maxIndex, 1.5 * crossAmount) * x : 0.0;

    double sumLeft = 0.0, sumRight = 0.0;
    const auto* frames = b.table->frames.data();
    int frame = 0;
    float blend = 0.0f;

    // Without spread all copies share one frame pair, so it is found once before the loop.
    if (! spread)
        framesAt (position, b.frames, frame, blend);

    for (int j = 0; j < b.count; ++j)
    {
        auto& phase = o.phases[(size_t) j];
        phase += b.inc[(size_t) j];

        if (phase >= 1.0)
            phase -= 1.0;

        const auto& u = o.unison[(size_t) j];
        // Spread moves each copy along the table: position 0.5 with spread 0.4 puts a copy at
        // unison position 1 on 0.7.
        const double w = spread ? position + o.wtSpread * 0.5 * u.position : position;
        double r = phase;

        if (phaseMod)
        {
            r = wrap (r + phaseOffset);

            // Catches the 1.0 that wrap can round to, and also NaN, which is why the test is
            // negated.
            if (! (r >= 0.0 && r < 1.0))
                r = 0.0;
        }

        double value;

        if (b.useShaped)
        {
            value = (double) readShaped (o, b, j, r, w, shapeAmount);
        }
        else
        {
            if (spread)
                framesAt (w, b.frames, frame, blend);

            const int levelOffset = b.level[(size_t) j] * Wavetable::frameSize;
            const float* a = frames[frame].samples + levelOffset;
            const float* next = blend > 0.0f ? frames[frame + 1].samples + levelOffset : a;
            value = (double) Wavetable::readCubic (a, next, blend, r);
        }

        // Taken before the copy's gains and cross modulation. The first copy provides a value, and
        // a centre copy later in the loop replaces it.
        if (u.isCentre || j == 0)
            o.crossValue = (float) value;

        if (crossAmount > 0.0)
        {
            // At full amount a modulator of 1 gives 1 / 0.7, about 1.43, and one of -1 gives
            // silence. The divisor stays at or above 0.7.
            if (o.crossMode == toInt (CrossMode::am))
                value *= (1.0 - 0.5 * crossAmount * (1.0 - x)) / (1.0 - 0.3 * crossAmount);
            else if (o.crossMode == toInt (CrossMode::ring))
                value *= x * crossAmount + 1.0 - crossAmount;
        }

        sumLeft += value * u.gainLeft;
        sumRight += value * u.gainRight;
    }

    if (b.dcBlock)
    {
        // DC blocker with its corner near 8 Hz. Each channel keeps its last input and last output,
        // so the output must be worked out before the states are overwritten.
        const double R = 1.0 - twoPi * 8.0 / sampleRate;
        const double yl = sumLeft - o.dcState[0] + R * o.dcState[1];
        o.dcState[0] = sumLeft;
        o.dcState[1] = yl;
        const double yr = sumRight - o.dcState[2] + R * o.dcState[3];
        o.dcState[2] = sumRight;
        o.dcState[3] = yr;
        sumLeft = yl;
        sumRight = yr;
    }

    if (b.count >= 2)
    {
        // The state follows the low end and is then subtracted, leaving the part above the cut.
        o.lowCutState[0] += (sumLeft - o.lowCutState[0]) * b.lowCut;
        sumLeft -= o.lowCutState[0];
        o.lowCutState[1] += (sumRight - o.lowCutState[1]) * b.lowCut;
        sumRight -= o.lowCutState[1];
    }

    outLeft = (float) sumLeft * b.gainLeft;
    outRight = (float) sumRight * b.gainRight;
}

// Draws one random value per call and colours it. Pink and brown share noiseState, so it carries
// over when the colour changes.
float SynthVoice::nextNoise() noexcept
{
    const double w = 2.0 * random() - 1.0;
    double value;
    double gain;

    switch (static_cast<NoiseColour> (noiseColour))
    {
        case NoiseColour::white:
            value = w;
            gain = 1.0;
            break;
        case NoiseColour::pink:
            // Three leaky sums with different memories add up to a spectrum that falls gently
            // towards the highs.
            noiseState[0] = 0.99765 * noiseState[0] + 0.099046 * w;
            noiseState[1] = 0.963 * noiseState[1] + 0.2965164 * w;
            noiseState[2] = 0.57 * noiseState[2] + 1.0526913 * w;
            value = (noiseState[0] + noiseState[1] + noiseState[2] + 0.1848 * w) * 0.25;
            gain = 1.38;
            break;
        case NoiseColour::brown:
            // The 0.985 leak keeps the running sum from wandering off: inputs within 1 hold it
            // within 0.12 / 0.015 = 8.
            noiseState[0] = 0.985 * noiseState[0] + 0.12 * w;
            value = 2.2 * noiseState[0];
            gain = 0.655;
            break;
        case NoiseColour::blue:
            // The difference of neighbouring values weakens lows and favours highs.
            value = (w - previousNoise) * 0.55;
            gain = 1.29;
            break;
        default:
            value = w;
            gain = 1.29;
            break;
    }

    // Stored for every colour, so a switch to blue has a true previous value.
    previousNoise = w;
    return (float) (value * 0.5 * gain);
}

// Renders count samples, at most chunkSize, overwriting the outputs. It ignores shapes and cross
// modulation, so it suits blocks that use neither. firstSample places the chunk within the block's
// ramps.
void SynthVoice::renderOscillatorChunk (int index, const OscBlock& b, int firstSample, int count, float* outLeft,
                                        float* outRight) noexcept
{
    auto& o = osc[(size_t) index];
    const auto* frames = b.table->frames.data();
    const bool spread = b.frames > 1 && o.wtSpread > 0.0;

    // A position that stays put over the block reads the same frame pair at every sample.
    const bool fixedFrames = b.frames < 2 || (! spread && b.posStep == 0.0);
    int fixedFrame = 0;
    float fixedBlend = 0.0f;

    if (fixedFrames)
        framesAt (b.posStart, b.frames, fixedFrame, fixedBlend);

    std::array<int, chunkSize> frameOf;
    std::array<float, chunkSize> blendOf;

    // Worked out once and reused by every copy. The + 1 matches the t of the sample path, so both
    // follow the same ramp.
    if (! fixedFrames && ! spread)
        for (int i = 0; i < count; ++i)
            framesAt (b.posStart + b.posStep * (double) (firstSample + i + 1), b.frames, frameOf[(size_t) i],
                      blendOf[(size_t) i]);

    float lastCross = o.crossValue;

    for (int j = 0; j < b.count; ++j)
    {
        double phase = o.phases[(size_t) j];
        const double inc = b.inc[(size_t) j];
        const auto& u = o.unison[(size_t) j];
        const float gainLeft = u.gainLeft, gainRight = u.gainRight;
        const int levelOffset = b.level[(size_t) j] * Wavetable::frameSize;
        float value = 0.0f;

        // The first copy writes the chunk, the others add to it.
        auto emit = [&, first = j == 0] (int i)
        {
            // Overwriting with the first copy saves clearing the buffers; setup guarantees there
            // is one.
            if (first)
            {
                outLeft[i] = value * gainLeft;
                outRight[i] = value * gainRight;
            }
            else
            {
                outLeft[i] += value * gainLeft;
                outRight[i] += value * gainRight;
            }
        };

        if (fixedFrames && fixedBlend <= 0.0f)
        {
            const float* level = frames[fixedFrame].samples + levelOffset;

            for (int i = 0; i < count; ++i)
            {
                phase += inc;

                if (phase >= 1.0)
                    phase -= 1.0;

                value = Wavetable::readCubicInCycle (level, phase);
                emit (i);
            }
        }
        else if (fixedFrames)
        {
            const float* a = frames[fixedFrame].samples + levelOffset;
            // A blend above 0 implies that this next frame exists.
            const float* next = frames[fixedFrame + 1].samples + levelOffset;

            for (int i = 0; i < count; ++i)
            {
                phase += inc;

                if (phase >= 1.0)
                    phase -= 1.0;

                value = Wavetable::readCubic (a, next, fixedBlend, phase);
                emit (i);
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                phase += inc;

                if (phase >= 1.0)
                    phase -= 1.0;

                int frame = 0;
                float blend = 0.0f;

                if (spread)
                    framesAt (b.posStart + b.posStep * (double) (firstSample + i + 1) + o.wtSpread * 0.5 * u.position,
                              b.frames, frame, blend);
                else
                {
                    frame = frameOf[(size_t) i];
                    blend = blendOf[(size_t) i];
                }

                const float* a = frames[frame].samples + levelOffset;
                const float* next = blend > 0.0f ? frames[frame + 1].samples + levelOffset : a;
                value = Wavetable::readCubic (a, next, blend, phase);
                emit (i);
            }
        }

        // The loops advance a local phase, so it has to be written back for the next chunk.
        o.phases[(size_t) j] = phase;

        if (u.isCentre || j == 0)
            lastCross = value;
    }

    // Left ready for a later block in which the other oscillator may read it.
    o.crossValue = lastCross;

    if (b.dcBlock)
    {
        // Runs after all copies are summed, on the same states as the sample path, so the filter
        // carries on if the path changes.
        const double R = 1.0 - twoPi * 8.0 / sampleRate;

        for (int i = 0; i < count; ++i)
        {
            const double yl = outLeft[i] - o.dcState[0] + R * o.dcState[1];
            o.dcState[0] = outLeft[i];
            o.dcState[1] = yl;
            const double yr = outRight[i] - o.dcState[2] + R * o.dcState[3];
            o.dcState[2] = outRight[i];
            o.dcState[3] = yr;
            outLeft[i] = (float) yl;
            outRight[i] = (float) yr;
        }
    }

    if (b.count >= 2)
    {
        for (int i = 0; i < count; ++i)
        {
            o.lowCutState[0] += (outLeft[i] - o.lowCutState[0]) * b.lowCut;
            outLeft[i] -= (float) o.lowCutState[0];
            o.lowCutState[1] += (outRight[i] - o.lowCutState[1]) * b.lowCut;
            outRight[i] -= (float) o.lowCutState[1];
        }
    }

    for (int i = 0; i < count; ++i)
    {
        // Gains come after the filters, so a change of level or pan leaves the filter states
        // undisturbed.
        outLeft[i] *= b.gainLeft;
        outRight[i] *= b.gainRight;
    }
}

} // namespace velmora::engine
