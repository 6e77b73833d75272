/*
 * Renders one block of a voice and adds it to the output and send buffers. render first settles
 * everything that holds for the block: glide, modulation, filter settings, the two oscillator
 * blocks and a MixBlock of gains. It then hands over to renderByChunks if no insert effects run
 * and every playing oscillator is plain, and otherwise loops sample by sample. Both paths share
 * the voice's phases, envelopes and filter, and both call resetAfterBadSample when an output stops
 * being finite. The end of the amp envelope makes the voice inactive.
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

/** Left and right gains of a pan -1..1: full on the near side, falling linearly on the far side. */
void panGains (double q, float& left, float& right) noexcept
{
    q = std::clamp (finiteOr (q, 0.0), -1.0, 1.0);
    // A centred pan gives 1 on both sides; 0.5 gives 0.5 on the left and 1 on the right.
    left = (float) std::min (1.0, 1.0 - q);
    right = (float) std::min (1.0, 1.0 + q);
}
} // namespace

//==============================================================================
void SynthVoice::render (float* left, float* right, int numSamples) noexcept
{
    // The first oscillator's table is required even when other sources would sound.
    if (! active || osc[0].table == nullptr || left == nullptr || right == nullptr || numSamples <= 0)
        return;

    const int n = numSamples;
    amp.updateCoefficients (sampleRate);
    filterEnv.updateCoefficients (sampleRate);

    timeSinceNoteOn += n / sampleRate;

    // A negative value means the note has not been released, so this clock stands still until
    // then.
    if (timeSinceRelease >= 0.0)
        timeSinceRelease += n / sampleRate;

    // Must come before setupOscillatorBlock, which reads the ratios and the copy count.
    for (int i = 0; i < 2; ++i)
        if (osc[(size_t) i].unisonDirty)
            rebuildUnison (i);

    // Glide and the voice pitch.
    double g = note;

    if (glideTime > 0.0001 && std::isfinite (glideTime))
    {
        // Covers a share of the remaining distance that depends on elapsed time, so the curve does
        // not change with the block size. With a glide time of 0.1 s, 480 samples at 48000 cover
        // about 9.5 percent: from 60 towards 72 the pitch reaches 61.14.
        g = glidedPitch + (note - glidedPitch) * (1.0 - std::exp (-n / (glideTime * sampleRate)));
        glidedPitch = finiteOr (g, (double) note);
    }
    else
    {
        // Follows the note while glide is off, so a glide switched on later starts from the
        // current pitch.
        glidedPitch = note;
    }

    const double voicePitch = finiteOr (12.0 * octave + g + perNoteBend + semitones, 60.0);

    // Modulation of this block.
    SynthModulationInput input;
    input.velocity = velocity;
    input.pressure = pressure;
    input.slide = slide;
    input.pan = pan;
    input.pitch = voicePitch;
    // Envelope levels are taken before this block's steps, so modulation from them describes the
    // start of the block.
    input.ampEnvLevel = amp.level;
    input.filterEnvLevel = filterEnv.level;
    input.filterEnvAmount = filterEnv.amount;
    input.filterEnabled = filter.enabled;

    // One set of control values serves the whole block. Everything below that depends on
    // modulation has to come after this call.
    const SynthVoiceControls controls = modulation.processBlock (input, n, sampleRate, rng);

    for (int i = 0; i < 2; ++i)
    {
        auto& o = osc[(size_t) i];

        if (controls.unisonMoved (i, o.detuneMod, o.blendMod, o.widthMod))
        {
            // The offsets are remembered so that the copies are rebuilt when they move and not on
            // every block.
            o.detuneMod = controls.detuneOffset[(size_t) i];
            o.blendMod = controls.blendOffset[(size_t) i];
            o.widthMod = controls.widthOffset[(size_t) i];
            rebuildUnison (i);
        }
    }

    // The last applied value is kept, so a steady resonance does not set the filter again each
    // block. Drive works the same way.
    if (controls.resonance != appliedResonance)
    {
        filter.setResonance (controls.resonance);
        appliedResonance = controls.resonance;
    }

    if (controls.drive != appliedDrive)
    {
        filter.setDrive (controls.drive);
        appliedDrive = controls.drive;
    }

    if (controls.hasCutoff)
        filter.setCutoff (controls.cutoff);

    // Effects and send of this block.
    if (effects != nullptr && effects->count0 > 0)
        inserts.beginBlock (effects, modulation.getEffectModulation (0));

    const bool runInserts = effects != nullptr && effects->count0 > 0;
    const float sendTarget = synthSendTarget (effects, modulation.getEffectModulation (1));
    const bool sending = sendTarget >= 0.0f && sendLeft != nullptr && sendRight != nullptr;

    // The first block starts at its send level instead of fading up to it.
    if (sending && sendFirstBlock)
        currentSend = sendTarget;

    // Cleared even when nothing is sent, so a send opened later ramps from currentSend.
    sendFirstBlock = false;

    // Oscillators.
    const bool subRuns = (subEnabled && subTable != nullptr)
                         || (subTable != nullptr
                             && ((osc[0].enabled && osc[0].crossMode == toInt (CrossMode::subPhase))
                                 || (osc[1].enabled && osc[1].crossMode == toInt (CrossMode::subPhase))));
    // Sub pitch in cycles per sample: octave -1 at pitch 69 and tuning 440 gives 220 Hz. The sub
    // also runs unheard when an oscillator uses it as phase modulator.
    const double subInc =
        subRuns ? std::clamp (
            finiteOr (tuning * std::pow (2.0, (12.0 * subOctave + voicePitch - 69.0) / 12.0) / sampleRate, 0.0), 0.0,
            0.5)
                : 0.0;
    const int subMip = mipLevelFor (subInc);

    OscBlock blocks[2];

    // Both blocks are set up before the next loop, because each oscillator's phase index limit
    // needs the other's increment.
    for (int i = 0; i < 2; ++i)
        setupOscillatorBlock (i, voicePitch, controls, subInc, blocks[i]);

    const double invN = 1.0 / n;

    for (int i = 0; i < 2; ++i)
    {
        auto& b = blocks[i];

        if (! b.plays)
            continue;

        const auto& o = osc[(size_t) i];
        // Turns the change over the block into a step per sample. The end values computed below as
        // start + step * n rely on this having happened.
        b.posStep *= invN;
        b.shapeStep *= invN;
        b.crossStep *= invN;

        // The small floor keeps the division for syncLimit away from zero.
        double maxInc = 1.0e-9;

        for (int j = 0; j < b.count; ++j)
            maxInc = std::max (maxInc, b.inc[(size_t) j]);

        // The largest read speed-up that keeps the fastest copy within 0.2 cycles per sample: an
        // increment of 0.01 allows 20, one of 0.05 allows 4. It does not drop below 1.
        b.syncLimit = std::max (1.0, 0.2 / maxInc);
        // The sync fade spans at least three samples of the fastest copy, or 2 percent of the
        // cycle if that is longer.
        b.window = std::max (0.02, 3.0 * maxInc);

        // The larger end of the ramp, so that one table level suits the whole block.
        const double a = std::max (b.shapeStart, b.shapeStart + b.shapeStep * n);
        double multiplier = 1.0;

        switch (static_cast<ShapeMode> (o.shapeMode))
        {
            case ShapeMode::sync:
                // Each multiplier follows how fast readShaped moves through the table, and must
                // change along with it. A faster read pushes harmonics up, so it needs a table
                // level with fewer of them.
                multiplier = std::min (1.0 + 15.0 * a, b.syncLimit);
                break;
            case ShapeMode::bend:
                multiplier = 1.0 + 0.9 * a;
                break;
            case ShapeMode::squeeze:
                // The speed of the squeezed first half: amount 1 gives 0.5 / 0.05 = 10, capped by
                // syncLimit.
                multiplier = std::min (0.5 / (0.5 - 0.45 * a), b.syncLimit);
                break;
            case ShapeMode::mirror:
                // The mirrored read covers the table twice per cycle.
                multiplier = a > 0.0 ? 2.0 : 1.0;
                break;
            case ShapeMode::fold:
                // Fold reads twice per sample, so each read advances half an increment.
                multiplier = 0.5;
                break;
            case ShapeMode::none:
            case ShapeMode::crush:
            default:
                break;
        }

        double extra = 0.0;

        if (o.crossMode == toInt (CrossMode::phase) || o.crossMode == toInt (CrossMode::subPhase))
        {
            const auto& other = blocks[1 - i];
            const double modInc = o.crossMode == toInt (CrossMode::subPhase) ? (subRuns ? subInc : 0.0)
                                                                             : (other.plays ? other.firstInc : 0.0);
            // Keeps the carrier, the modulator and the swing of the phase within 0.2 cycles per
            // sample together. With both increments at 0.01 the limit is 0.18 / 0.0628, about
            // 2.86; if the increments alone exceed 0.2 it is 0 and the modulation stops. A
            // modulator at rest needs no limit, and the large constant avoids dividing by zero.
            b.maxIndex = modInc > 0.0 ? std::max (0.0, (0.2 - maxInc - modInc) / (twoPi * modInc)) : 1.0e9;
            const double c = std::max (b.crossStart, b.crossStart + b.crossStep * n);

            // The fastest extra phase movement a sine modulator could cause, added to the
            // increment when the level is chosen.
            if (modInc > 0.0)
                extra = twoPi * modInc * std::min (b.maxIndex, 1.5 * c);
        }

        // If neither applies, the levels from setupOscillatorBlock already fit.
        if (multiplier != 1.0 || extra > 0.0)
            for (int j = 0; j < b.count; ++j)
                b.level[(size_t) j] = mipLevelFor (multiplier * b.inc[(size_t) j] + extra);
    }

    // An oscillator that neither reads nor feeds cross modulation sample by sample runs copy by copy.
    for (int k = 0; k < 2; ++k)
    {
        auto& b = blocks[k];
        const auto& o = osc[(size_t) k];
        const auto& other = osc[(size_t) (1 - k)];
        const auto& otherBlock = blocks[1 - k];
        const bool readsCross =
            o.crossMode != toInt (CrossMode::none) && std::max (b.crossStart, b.crossStart + b.crossStep * n) > 0.0;
        // The range test depends on the order of CrossMode: any mode between phase and ring counts
        // as reading the other oscillator.
        const bool feedsCross =
            otherBlock.plays && other.crossMode >= toInt (CrossMode::phase)
            && other.crossMode <= toInt (CrossMode::ring)
            && std::max (otherBlock.crossStart, otherBlock.crossStart + otherBlock.crossStep * n) > 0.0;
        // Chunks are rendered ahead of time, so such an oscillator cannot take a modulator that
        // changes at each sample or supply one.
        b.fast = b.plays && ! b.useShaped && ! readsCross && ! feedsCross;
    }

    // Pans and levels of the voice, sub and noise.
    MixBlock mix;
    panGains (controls.pan, mix.voiceLeft, mix.voiceRight);
    panGains (subPan + controls.sum (toIndex (ModTarget::subPan)), mix.subLeft, mix.subRight);
    panGains (noisePan + controls.sum (toIndex (ModTarget::noisePan)), mix.noiseLeft, mix.noiseRight);

    // The 0.7071 sets a full sub about 3 dB below unity.
    mix.subGain =
        (float) (std::max (0.0, std::min (1.0, finiteOr (subLevel + controls.sum (toIndex (ModTarget::subLevel)), 0.0)))
                 * 0.7071);
    // A gain of 0 makes both render paths skip the noise, so no random values are drawn for it
    // either.
    mix.noiseGain =
        noiseEnabled ? (float) clamp01OrZero (noiseLevel + controls.sum (toIndex (ModTarget::noiseLevel))) : 0.0f;
    mix.subInc = subInc;
    mix.subMip = subMip;
    mix.subRuns = subRuns;
    mix.subHeard = subEnabled && subTable != nullptr;
    // The filter envelope is stepped when it moves the filter or serves as a modulation source.
    mix.runFilterEnv = filterEnv.amount != 0.0 || modulation.usesFilterEnvSource;
    mix.filterMix = (float) controls.filterMix;
    mix.levelMultiplier = (float) controls.levelMultiplier;
    mix.sending = sending;
    mix.sendTarget = sendTarget;

    // Inserts work on one sample at a time, so they rule out the chunk path. An oscillator that
    // does not play does not stand in its way.
    if (! runInserts && (blocks[0].fast || ! blocks[0].plays) && (blocks[1].fast || ! blocks[1].plays))
    {
        renderByChunks (blocks, mix, left, right, n);
        return;
    }

    float chunkOut[2][2][chunkSize];
    int chunkStart = 0, chunkEnd = 0;

    for (int i = 0; i < n; ++i)
    {
        // Once the envelope has ended, the rest of the block gets nothing from this voice.
        if (! amp.step())
        {
            active = false;
            return;
        }

        if (mix.runFilterEnv)
            filterEnv.step();

        // Plain oscillators are still rendered a chunk ahead here, even when the other one needs
        // the sample path. chunkEnd starts at 0, so the first sample fills the first chunk.
        if (i == chunkEnd)
        {
            chunkStart = i;
            chunkEnd = std::min (n, i + chunkSize);

            for (int k = 0; k < 2; ++k)
                if (blocks[k].fast)
                    renderOscillatorChunk (k, blocks[k], chunkStart, chunkEnd - chunkStart, chunkOut[k][0],
                                           chunkOut[k][1]);
        }

        float filterLeft = 0.0f, filterRight = 0.0f, dryLeft = 0.0f, dryRight = 0.0f;
        // Counted from 1, so the last sample reaches the targets of the ramps.
        const double t = (double) (i + 1);

        for (int k = 0; k < 2; ++k)
        {
            auto& b = blocks[k];

            if (! b.plays)
                continue;

            float l, r;

            if (b.fast)
            {
                l = chunkOut[k][0][i - chunkStart];
                r = chunkOut[k][1][i - chunkStart];
            }
            else
            {
                const auto& o = osc[(size_t) k];
                // Order matters: oscillator 0 hears the value oscillator 1 left at the previous
                // sample, while oscillator 1 hears the fresh one from oscillator 0. The sub runs
                // after both, so its output is one sample old as well.
                const float crossInput =
                    o.crossMode == toInt (CrossMode::subPhase) ? subOutput : osc[(size_t) (1 - k)].crossValue;
                renderOscillatorSample (k, b, t, crossInput, l, r);
            }

            // Bits 1 and 2 of filterRoute send the oscillators through the filter, 4 the sub and 8
            // the noise: a route of 5 filters oscillator 0 and the sub and leaves the rest dry.
            if ((filterRoute & (1 << k)) != 0)
            {
                filterLeft += l;
                filterRight += r;
            }
            else
            {
                dryLeft += l;
                dryRight += r;
            }
        }

        if (subRuns)
        {
            subPhase += subInc;
            subPhase -= std::floor (subPhase);
            // Stored in the voice even when the sub is not heard, because a subPhase oscillator
            // reads it at the next sample.
            subOutput = subTable->readFrame0 (subPhase, subMip);

            if (mix.subHeard)
            {
                const float s = subOutput * mix.subGain;

                if ((filterRoute & 4) != 0)
                {
                    filterLeft += s * mix.subLeft;
                    filterRight += s * mix.subRight;
                }
                else
                {
                    dryLeft += s * mix.subLeft;
                    dryRight += s * mix.subRight;
                }
            }
        }

        if (mix.noiseGain > 0.0f)
        {
            const float s = nextNoise() * mix.noiseGain;

            if ((filterRoute & 8) != 0)
            {
                filterLeft += s * mix.noiseLeft;
                filterRight += s * mix.noiseRight;
            }
            else
            {
                dryLeft += s * mix.noiseLeft;
                dryRight += s * mix.noiseRight;
            }
        }

        if (filter.enabled)
        {
            // The filter works on copies, so the unfiltered sums remain for the mix below.
            float fl = filterLeft, fr = filterRight;
            filter.processStereo (fl, fr);

            if (mix.filterMix < 0.999f)
            {
                filterLeft += (fl - filterLeft) * mix.filterMix;
                filterRight += (fr - filterRight) * mix.filterMix;
            }
            else
            {
                filterLeft = fl;
                filterRight = fr;
            }
        }

        const float envelope = (float) amp.level * mix.levelMultiplier;
        float outLeft = (dryLeft + filterLeft) * envelope;
        float outRight = (dryRight + filterRight) * envelope;

        // Inserts come after the envelope and before the voice pan.
        if (runInserts)
            inserts.process (effects, outLeft, outRight, smoothing);

        outLeft *= mix.voiceLeft;
        outRight *= mix.voiceRight;

        // A state gone bad (an unstable setting) must not reach the mix: restart the voice's filters.
        if (! std::isfinite (outLeft) || ! std::isfinite (outRight))
        {
            // Both channels are silenced even if one of them is still finite.
            outLeft = outRight = 0.0f;
            resetAfterBadSample();
        }

        left[i] += outLeft;
        right[i] += outRight;

        if (sending)
        {
            // Moves a fixed share of the remaining distance per sample, which avoids steps when
            // the send changes between blocks. The send takes the signal after the voice pan.
            currentSend += (sendTarget - currentSend) * smoothing.parameter;
            sendLeft[i] += outLeft * currentSend;
            sendRight[i] += outRight * currentSend;
        }
    }
}

// Clears every state here that feeds back into itself, since one NaN in it would spoil all later
// samples. Phases and envelopes are kept, so the note goes on where it was.
void SynthVoice::resetAfterBadSample() noexcept
{
    filter.reset();
    inserts.reset();

    for (auto& o : osc)
    {
        o.dcState.fill (0.0);
        o.lowCutState.fill (0.0);
        o.crossValue = 0.0f;

        for (auto& h : o.foldHistory)
            h.fill (0.0);

        o.foldState.fill (0.0);
    }
}

// Expects no inserts and only fast or silent oscillators, because it neither runs inserts nor
// passes cross modulation between oscillators. The block must not be empty.
void SynthVoice::renderByChunks (const OscBlock (&blocks)[2], const MixBlock& mix, float* left, float* right,
                                 int n) noexcept
{
    // Per chunk: the envelope, the oscillators, the sums into the filter and past it (in the order the
    // sample loop adds them), the filter, then the output. The envelope ending stops the voice at that
    // sample, as in the sample loop.
    float envelope[chunkSize];
    float oscOut[2][2][chunkSize];
    float toFilter[2][chunkSize], dry[2][chunkSize], filtered[2][chunkSize];

    for (int start = 0; start < n; start += chunkSize)
    {
        const int count = std::min (chunkSize, n - start);
        // live is the number of samples before the envelope ends. levelMultiplier goes in here, so
        // the output below does not apply it again.
        const int live = amp.stepInto (envelope, count, mix.levelMultiplier);

        if (mix.runFilterEnv)
            for (int i = 0; i < live; ++i)
                filterEnv.step();

        // The envelope ended exactly at the chunk's start, so there is nothing to mix.
        if (live == 0)
        {
            active = false;
            return;
        }

        std::fill (toFilter[0], toFilter[0] + live, 0.0f);
        std::fill (toFilter[1], toFilter[1] + live, 0.0f);
        std::fill (dry[0], dry[0] + live, 0.0f);
        std::fill (dry[1], dry[1] + live, 0.0f);

        for (int k = 0; k < 2; ++k)
        {
            if (! blocks[k].plays)
                continue;

            // Fills the whole chunk, but just the live samples are mixed; if live is shorter the
            // voice stops after this chunk.
            renderOscillatorChunk (k, blocks[k], start, count, oscOut[k][0], oscOut[k][1]);
            auto& into = (filterRoute & (1 << k)) != 0 ? toFilter : dry;

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < live; ++i)
                    into[c][i] += oscOut[k][c][i];
        }

        if (mix.subRuns)
        {
            auto& into = (filterRoute & 4) != 0 ? toFilter : dry;

            for (int i = 0; i < live; ++i)
            {
                // The sub advances whether or not it is heard, so its phase stays continuous from
                // block to block.
                subPhase += mix.subInc;
                subPhase -= std::floor (subPhase);
                subOutput = subTable->readFrame0 (subPhase, mix.subMip);

                if (mix.subHeard)
                {
                    const float s = subOutput * mix.subGain;
                    into[0][i] += s * mix.subLeft;
                    into[1][i] += s * mix.subRight;
                }
            }
        }

        if (mix.noiseGain > 0.0f)
        {
            auto& into = (filterRoute & 8) != 0 ? toFilter : dry;

            for (int i = 0; i < live; ++i)
            {
                const float s = nextNoise() * mix.noiseGain;
                into[0][i] += s * mix.noiseLeft;
                into[1][i] += s * mix.noiseRight;
            }
        }

        // The filter and the output from sample `from`; a bad output sample restarts the filters and
        // the rest of the chunk runs again through the restarted filter.
        for (int from = 0; from < live;)
        {
            if (filter.enabled)
            {
                // The copy leaves toFilter intact, both for the filter mix and for another run
                // after a restart.
                for (int c = 0; c < 2; ++c)
                    std::copy (toFilter[c] + from, toFilter[c] + live, filtered[c] + from);

                filter.processBlock (filtered[0] + from, filtered[1] + from, live - from);

                if (mix.filterMix < 0.999f)
                    for (int c = 0; c < 2; ++c)
                        for (int i = from; i < live; ++i)
                            filtered[c][i] = toFilter[c][i] + (filtered[c][i] - toFilter[c][i]) * mix.filterMix;
            }
            else
            {
                for (int c = 0; c < 2; ++c)
                    std::copy (toFilter[c] + from, toFilter[c] + live, filtered[c] + from);
            }

            int i = from;

            for (; i < live; ++i)
            {
                // Panning and envelope are applied in one go, as no insert needs the signal
                // between them.
                float outLeft = (dry[0][i] + filtered[0][i]) * envelope[i] * mix.voiceLeft;
                float outRight = (dry[1][i] + filtered[1][i]) * envelope[i] * mix.voiceRight;
                const bool bad = ! std::isfinite (outLeft) || ! std::isfinite (outRight);

                if (bad)
                {
                    outLeft = outRight = 0.0f;
                    // The filter has already run to the end of the chunk, so its later output is
                    // dropped. With 32 live samples and a bad one at 10, samples 0 to 9 stay, 10
                    // becomes silent and 11 to 31 are filtered again from a cleared state.
                    resetAfterBadSample();
                }

                left[start + i] += outLeft;
                right[start + i] += outRight;

                if (mix.sending)
                {
                    currentSend += (mix.sendTarget - currentSend) * smoothing.parameter;
                    sendLeft[start + i] += outLeft * currentSend;
                    sendRight[start + i] += outRight * currentSend;
                }

                if (bad)
                    break;
            }

            // Each pass moves on by at least one sample, so even a run of bad samples ends.
            // Without one, i equals live and the loop finishes.
            from = i + 1;
        }

        // Checked after the output, so the last live samples are heard before the voice goes
        // inactive.
        if (live < count)
        {
            active = false;
            return;
        }
    }
}

} // namespace velmora::engine
