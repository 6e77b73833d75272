/*
 * Renders the synth block by block and turns MIDI into calls on the voices. renderBlock takes over
 * pending settings, automation and tables first, then walks the events and renders up to each one
 * before handling it, so a note starts on its own sample. The voices share one block, the master
 * effects run over the result, and OutputGain applies level, chord headroom and clipping last.
 * Channel 1 hands notes to a pool of voices, while each other channel drives a fixed voice; the
 * voicing state records which notes channel 1 owns and which voice is newest.
 */
#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// The 14-bit value runs from 0 to 16383 with its centre at 8192, so the result goes from -range to
// just under +range. With range 2, lsb 0 and msb 96 give 12288, which is 4096 above centre and
// bends by 1.0.
double bendOf (int lsb, int msb, double range) noexcept
{
    const int value14 = (msb << 7) | lsb;
    return (value14 - 8192) * (1.0 / 8192.0) * range;
}

float softClip (float x) noexcept
{
    const float a = std::abs (x);

    if (a <= 0.8f)
        return x;

    // The slope at the knee is 0.2 * 5 = 1, so the curve joins the straight part without a corner
    // and then flattens towards 1.0. An input of 1.0 comes out at about 0.952.
    const float y = 0.8f + 0.2f * std::tanh (5.0f * (a - 0.8f));
    return x < 0.0f ? -y : y;
}

/** True when every sample is zero (of either sign). */
bool isSilent (const float* samples, int n) noexcept
{
    std::uint32_t bits = 0;

    for (int i = 0; i < n; ++i)
    {
        std::uint32_t b;
        std::memcpy (&b, samples + i, sizeof (b));
        // OR-ing the raw bits avoids a branch per sample, and the mask below drops only the sign
        // bit. A NaN or a denormal leaves other bits set, so it counts as sound.
        bits |= b;
    }

    return (bits & 0x7fffffffu) == 0;
}
} // namespace

//==============================================================================
void BuiltInSynthEngine::renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    const int n = buffer.getNumSamples();

    if (! buffer.hasBeenCleared())
        buffer.clear();

    // Settings, routes and tables written since the last block reach the voices here, never mid-block.
    state.playAutomation (state.takePendingSettings());
    state.takePendingTables();

    // The exchange reads and resets the request in one step, so each request is served once and
    // one raised meanwhile waits for the next block.
    if (state.allNotesOffRequested.exchange (false, std::memory_order_acq_rel))
        state.stopAllNow();

    // Settings and the stop request are taken even for a block that cannot be rendered; a mono
    // block leaves here already cleared.
    if (buffer.getNumChannels() < 2 || n <= 0)
        return;

    const juce::ScopedNoDenormals noDenormals;
    // Keeps the configuration held until the function ends, because the voices are given its plain
    // pointer below.
    const ScopedSynthEffectConfig heldConfig (state.effects.getEffectConfigExchange());
    const SynthEffectConfig* config = heldConfig.get();

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    // The send buffers have a fixed size, so a block longer than sendBufferSize plays without the
    // send.
    state.send.sendActive = config != nullptr && config->sendIndex >= 0 && n <= sendBufferSize;
    // renderRange works out its place in the send buffers from this pointer, so it must be set
    // before the first range.
    state.send.blockLeft = left;

    if (state.send.sendActive)
    {
        // Only the first n samples are used, so only they are zeroed; otherwise stretches without
        // a voice would repeat the previous block's send.
        std::fill (state.send.sendLeft.begin(), state.send.sendLeft.begin() + n, 0.0f);
        std::fill (state.send.sendRight.begin(), state.send.sendRight.begin() + n, 0.0f);
    }

    for (auto& voice : state.voices)
        voice->effects = config;

    int done = 0;

    for (const auto event : midi)
    {
        // Clamping keeps the range inside the block and never moves backwards. With n = 512 and
        // events at 100, 100 and 300, the ranges are 0-100, 100-300 and 300-512, and both events
        // at 100 are handled with no rendering between them.
        const int end = std::min (n, std::max (event.samplePosition, done));

        if (done < end)
        {
            state.renderRange (left + done, right + done, end - done);
            done = end;
        }

        // Handled after the samples before it are rendered, so the event affects only what
        // follows.
        handleMidiMessage (event.data, event.numBytes);
    }

    if (done < n)
        state.renderRange (left + done, right + done, n - done);

    // Master chain, modulated by the most recently played voice.
    if (config != nullptr)
    {
        int source = -1;

        // The spare voice at index numPolyVoices is not considered. With no active voice, source
        // stays -1 and no new modulation is stored.
        for (int v = 0; v < numPolyVoices; ++v)
            if (state.voices[(size_t) v]->isActive()
                && (source < 0 || state.voicing.age[(size_t) v] > state.voicing.age[(size_t) source]))
                source = v;

        if (source >= 0)
            state.masterEffects.storeModulation (state.voices[(size_t) source]->modulation.getEffectModulation (1));

        state.masterEffects.process (*config, left, right, state.send.sendActive ? state.send.sendLeft.data() : nullptr,
                                     state.send.sendActive ? state.send.sendRight.data() : nullptr, n);
    }

    // The configuration is held for this block only.
    for (auto& voice : state.voices)
        voice->effects = nullptr;

    // Output level, the headroom of a chord, then a soft clipper; nothing that is not finite leaves the synth.
    state.outputGain.render (left, right, n);
}

void BuiltInSynthEngine::OutputGain::render (float* left, float* right, int n) noexcept
{
    const float target = targetGain.load (std::memory_order_relaxed);
    // The count is the largest number of voices heard at once in this block. It is reset before
    // the early return below, so a silent block does not pass an old chord on to the next.
    const bool chord = voicesThisBlock > freeVoices;
    voicesThisBlock = 0;

    // A silent block at a settled level, with no chord headroom held, leaves as it came: zero scaled, held and
    // clipped is zero, and the level does not move.
    if (currentGain == target && chordGain >= 1.0f && isSilent (left, n) && isSilent (right, n))
        return;

    for (int i = 0; i < n; ++i)
    {
        // Each sample covers about 0.5 % of the remaining distance, so roughly 37 % of a level
        // change is left after 200 samples. This keeps a jump in level from clicking.
        currentGain += (target - currentGain) * 0.004999995f;

        float l = left[i] * currentGain;
        float r = right[i] * currentGain;

        if (chord || chordGain < 1.0f)
        {
            // At or below -8 dB the chord stays under the knee; above it, the mix is held where -8 dB would hold
            // it, and the rest of the level drives the clipper.
            const float ceiling = chordCeiling * std::max (1.0f, currentGain * (1.0f / chordReferenceGain));
            // The louder channel sets one gain for both, which keeps the stereo balance.
            const float peak = std::max (std::abs (l), std::abs (r));

            // The gain drops at once, so this very sample lands on the ceiling: with a ceiling of
            // 0.6 and a peak of 1.2 it becomes 0.5. A peak that is not finite is left out, as it
            // would spoil the gain for later samples.
            if (chord && std::isfinite (peak) && peak * chordGain > ceiling)
                chordGain = ceiling / peak;

            l *= chordGain;
            r *= chordGain;
            chordGain += (1.0f - chordGain) * chordRecovery;

            // The recovery only creeps towards 1, so it is snapped there; after the chord this
            // ends the extra work and allows the silent shortcut again.
            if (chordGain > 0.99999f || ! std::isfinite (chordGain))
                chordGain = 1.0f;
        }

        left[i] = std::isfinite (l) ? softClip (l) : 0.0f;
        right[i] = std::isfinite (r) ? softClip (r) : 0.0f;
    }

    // The gain feeds its own next value, so without this reset one bad value would mute every
    // later block.
    if (! std::isfinite (currentGain))
        currentGain = target;
}

void BuiltInSynthEngine::State::renderRange (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numLfos; ++i)
    {
        // Only free-running LFOs use the shared clock; those that retrigger or have mode 1 are
        // skipped.
        const auto& s = live.lfos[(size_t) i];

        if (s.retrigger || s.mode == 1)
            continue;

        const double start = std::isfinite (s.startPhase) ? s.startPhase : 0.0;

        // Every voice, sounding or not, gets the phase at the start of this range, so the clock
        // may advance only afterwards.
        for (auto& voice : voices)
            voice->modulation.lfos[(size_t) i].syncPhase = lfoClock.lfoPhase[(size_t) i] + start;

        // The phase counts cycles: 480 samples at rate 2 and 48000 samples per second add 0.02.
        lfoClock.lfoPhase[(size_t) i] += numSamples * lfoRate (i) / sampleRate;

        // Removing whole cycles keeps the fraction, so 1000000.25 becomes 0.25 with no jump in the
        // waveform, and the number stays small enough to be precise.
        if (lfoClock.lfoPhase[(size_t) i] > 1.0e6)
            lfoClock.lfoPhase[(size_t) i] -= std::floor (lfoClock.lfoPhase[(size_t) i]);
    }

    // left must point into the current block, as its distance from the block's start also places
    // the voices in the send buffers.
    const auto offset = (size_t) (left - send.blockLeft);
    int sounding = 0;

    for (auto& voice : voices)
    {
        if (! voice->isActive())
            continue;

        ++sounding;
        voice->sendLeft = send.sendActive ? send.sendLeft.data() + offset : nullptr;
        voice->sendRight = send.sendActive ? send.sendRight.data() + offset : nullptr;
        voice->render (left, right, numSamples);
    }

    // The maximum is kept, not the sum: ranges with 3 and 5 voices count as 5.
    outputGain.voicesThisBlock = std::max (outputGain.voicesThisBlock, sounding);
}

//==============================================================================
void BuiltInSynthEngine::handleMidiMessage (const juce::MidiMessage& message) noexcept
{
    handleMidiMessage (message.getRawData(), message.getRawDataSize());
}

void BuiltInSynthEngine::handleMidiMessage (const juce::uint8* data, int size) noexcept
{
    // Only channel messages, with status 0x80 to 0xef, pass; stray data bytes and system messages
    // are ignored.
    if (data == nullptr || size < 1 || data[0] < 0x80 || data[0] >= 0xf0)
        return;

    const int channel = (data[0] & 0x0f) + 1;

    if (channel == 1)
        state.handleChannelOne (data, size);
    else
        state.handleMemberChannel (channel, data, size);
}

void BuiltInSynthEngine::State::releaseVoice (SynthVoice& voice) noexcept
{
    voice.clearReceivedFlags();
    voice.noteOff();
}

void BuiltInSynthEngine::State::touchAge (int voiceIndex) noexcept
{
    // The counter only grows here, so a higher age means played or moved more recently. The spare
    // voice's index is ignored.
    if (voiceIndex >= 0 && voiceIndex < numPolyVoices)
        voicing.age[(size_t) voiceIndex] = ++voicing.ageCounter;
}

void BuiltInSynthEngine::State::stopAllNow() noexcept
{
    for (int v = 0; v < numVoices; ++v)
    {
        auto& voice = *voices[(size_t) v];

        if (v == numPolyVoices || voice.isActive())
            voice.stopFast();
        else
            voice.kill();
    }

    // -1 means that channel 1 holds no note on the voice.
    voicing.voiceNote.fill (-1);
    voicing.keyDown.fill (false);
}

void BuiltInSynthEngine::State::handleChannelOne (const juce::uint8* data, int size) noexcept
{
    const int type = data[0] & 0xf0;
    // Missing data bytes read as 0, and the mask keeps d1 within 0 to 127 for its use as an index
    // into keyDown.
    const int d1 = size > 1 ? (data[1] & 0x7f) : 0;
    const int d2 = size > 2 ? (data[2] & 0x7f) : 0;

    // Reaches just the voices channel 1 started and has not released, so member-channel notes and
    // release tails keep their own expression.
    auto forHeldVoices = [this] (auto&& fn)
    {
        for (int v = 0; v < numPolyVoices; ++v)
            if (voicing.voiceNote[(size_t) v] >= 0)
                fn (*voices[(size_t) v]);
    };

    // A note-on with velocity 0 falls through to the note-off branch, as MIDI defines it.
    if (type == 0x90 && d2 > 0)
    {
        int index = -1;

        for (int v = 0; v < numPolyVoices && index < 0; ++v)
            if (! voices[(size_t) v]->isActive())
                index = v;

        // With no free voice, the steal goes round the pool in turn, whatever the age or level of
        // the voice.
        if (index < 0)
            index = voicing.stealCounter % numPolyVoices;

        // Advances on every note, stolen or not; the mask keeps it from overflowing to a negative
        // index.
        voicing.stealCounter = (voicing.stealCounter + 1) & 0x3fffffff;
        auto& voice = *voices[(size_t) index];

        if (voice.isActive())
            releaseVoice (voice);

        voice.noteOn (d1, d2);
        touchAge (index);
        // A new note starts with the bend the channel already has, not at centre.
        voice.setBend (channelOne.channelBend);
        voicing.voiceNote[(size_t) index] = d1;
        voicing.keyDown[(size_t) d1] = true;
        return;
    }

    if (type == 0x80 || type == 0x90)
    {
        // The whole pool is searched, so a note struck twice on two voices is released on both.
        for (int v = 0; v < numPolyVoices; ++v)
        {
            if (voicing.voiceNote[(size_t) v] != d1)
                continue;

            if (voices[(size_t) v]->isActive())
                releaseVoice (*voices[(size_t) v]);

            voicing.voiceNote[(size_t) v] = -1;
        }

        voicing.keyDown[(size_t) d1] = false;
        return;
    }

    switch (type)
    {
        case 0xd0:
            forHeldVoices ([d1] (SynthVoice& v) { v.setPressure (d1 / 127.0); });
            return;

        case 0xa0:
            for (int v = 0; v < numPolyVoices; ++v)
                if (voicing.voiceNote[(size_t) v] == d1)
                    voices[(size_t) v]->setPressure (d2 / 127.0);
            return;

        case 0xe0:
            // Stored as well as applied, so that later notes can pick it up.
            channelOne.channelBend = bendOf (d1, d2, channelOne.bendRange);
            forHeldVoices ([this] (SynthVoice& v) { v.setBend (channelOne.channelBend); });
            return;

        case 0xb0:
            break;

        default:
            return;
    }

    switch (d1)
    {
        case 10:
            forHeldVoices ([d2] (SynthVoice& v) { v.setPan (d2 / 127.0); });
            break;
        case 74:
            forHeldVoices ([d2] (SynthVoice& v) { v.setSlide (d2 / 127.0); });
            break;
        case 101:
            channelOne.rpnMsb = d2;
            break;
        case 100:
            channelOne.rpnLsb = d2;
            break;
        case 6:
            // Parameter 0/0 is MIDI's pitch bend range, so controllers 101 = 0, 100 = 0 and 6 = 12
            // set 12 semitones. The stored bend is not recalculated; the next bend message uses
            // the new range.
            if (channelOne.rpnMsb == 0 && channelOne.rpnLsb == 0)
                channelOne.bendRange = d2;
            break;
        case 120:
            for (int v = 0; v < numPolyVoices; ++v)
            {
                if (voices[(size_t) v]->isActive())
                    voices[(size_t) v]->stopFast();
                else
                    voices[(size_t) v]->kill();
            }

            voicing.voiceNote.fill (-1);
            voices[(size_t) numPolyVoices]->stopFast();
            voicing.keyDown.fill (false);
            break;
        case 123:
            for (int v = 0; v < numPolyVoices; ++v)
            {
                // All-notes-off on channel 1 passes over voices that belong to member channels.
                if (voicing.voiceNote[(size_t) v] < 0)
                    continue;

                auto& voice = *voices[(size_t) v];
                voice.clearReceivedFlags();

                if (voice.isActive())
                    releaseVoice (voice);

                voicing.voiceNote[(size_t) v] = -1;
            }

            voicing.keyDown.fill (false);
            break;
        default:
            break;
    }
}

void BuiltInSynthEngine::State::handleMemberChannel (int channel, const juce::uint8* data, int size) noexcept
{
    // Channel 2 maps to voice 0, channel 3 to voice 1 and so on, while channel 16 takes the spare
    // voice after the pool.
    const int index = channel == 16 ? numPolyVoices : channel - 2;

    if (index < 0 || index >= numVoices)
        return;

    auto& voice = *voices[(size_t) index];
    const int type = data[0] & 0xf0;
    const int d1 = size > 1 ? (data[1] & 0x7f) : 0;
    const int d2 = size > 2 ? (data[2] & 0x7f) : 0;

    // A change of expression that counts as activity for the master chain's choice of voice.
    auto expression = [this, index] (double before, double after)
    {
        // Smaller changes are ignored, so slight controller jitter does not switch the master
        // chain to another voice.
        if (std::abs (after - before) > 0.01)
            touchAge (index);
    };

    switch (type)
    {
        case 0x90:
            if (d2 > 0)
            {
                // This voice now belongs to its member channel: channel 1 must not release it.
                if (index < numPolyVoices)
                    voicing.voiceNote[(size_t) index] = -1;

                voice.noteOn (d1, d2);
                touchAge (index);
            }
            else
            {
                voice.noteOff();
            }
            break;

        case 0x80:
            voice.noteOff();
            break;

        case 0xe0:
            // Member channels have a bend range of their own, separate from channel 1's. Bending
            // does not make the voice the newest.
            voice.setBend (bendOf (d1, d2, mpeBendRange.load (std::memory_order_relaxed)));
            break;

        case 0xd0:
        {
            // Read before the setter, since the comparison needs the value from before the change.
            const double before = voice.pressure;
            voice.setPressure (d1 / 127.0);
            expression (before, voice.pressure);
            break;
        }

        case 0xb0:
            if (d1 == 74)
            {
                const double before = voice.slide;
                voice.setSlide (d2 / 127.0);
                expression (before, voice.slide);
            }
            else if (d1 == 10)
            {
                const double before = voice.pan;
                voice.setPan (d2 / 127.0);
                expression (before, voice.pan);
            }
            else if (d1 == 120)
            {
                voice.stopFast();
            }
            else if (d1 == 123)
            {
                voice.noteOff();
            }
            break;

        default:
            break;
    }
}

} // namespace velmora::engine
