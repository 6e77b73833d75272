/*
 * Plays a kit of sample pads, turning editor triggers and MIDI into stereo audio plus optional
 * auxiliary buses. prepareToPlay sizes the gain ramp and idles the voices; after that each
 * renderBlock call loads one pad snapshot and uses it for the whole block. Within a block,
 * modulation is refreshed first, queued editor triggers are applied next, then MIDI events split
 * the rendering into segments, and finishBlock applies master gain and soft clipping last. Note
 * starts from both sources meet in startPadVoice, which picks a voice from the shared pool and
 * fills it from the snapshot. Per-channel bend, pressure and slide are remembered between events
 * so that a new note starts from its channel's current values.
 */
#include "engine/instruments/InstrumentLevel.h"
#include "engine/instruments/sampler/KitModulation.h"
#include "engine/instruments/sampler/KitPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Status bytes with the channel nibble at zero, so they compare directly with status & 0xF0.
constexpr int noteOff = 0x80, noteOn = 0x90, controller = 0xB0, pressureStatus = 0xD0, pitchBend = 0xE0;

// Leaves samples up to 0.8 untouched and bends louder ones towards 1.0. The tanh slope at the join
// is 0.2 * 5 = 1, so the curve has no corner there; an input of 1.0 comes out near 0.952, and
// copysign restores the polarity.
float softClip (float x) noexcept
{
    const float magnitude = std::abs (x);
    return magnitude > 0.8f ? std::copysign (0.8f + 0.2f * std::tanh (5.0f * (magnitude - 0.8f)), x) : x;
}

// Maps a voice's channel to a slot in the per-channel arrays: MIDI channels use 1 to 16, while
// editor voices (0) and detached voices (-1) share slot 0.
int channelIndex (int channel) noexcept { return channel < 0 ? 0 : std::min (channel, 16); }

/** The note a pad's voice plays: 60, or across keys the key relative to the pad's root. */
int voiceNoteFor (const KitPadSnapshot& s, int key) noexcept
{
    if (s.keyMode != (int) PadKeyMode::acrossKeys)
        return 60;

    // A negative rootNote means the pad's own note is the root. With root 48, key 50 gives 62, two
    // semitones above the neutral 60.
    const int root = s.rootNote >= 0 ? s.rootNote : s.note;
    return std::clamp (key - root + 60, 0, 127);
}
} // namespace

//==============================================================================
void KitPlayer::prepareToPlay (double newSampleRate, int blockSize)
{
    // Zero, negative, NaN or infinite rates fall back to 44100, so the voices are prepared with a
    // usable rate.
    audio.sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // Sized here so that finishBlock can fill it without allocating while audio runs.
    audio.gainRamp.resize ((size_t) std::max (1, blockSize), 1.0f);

    for (auto& voice : audio.voices)
    {
        voice.prepare (audio.sampleRate);
        voice.envLevel = 0.0;
        voice.envState = SampleVoice::EnvelopeState::idle;
        voice.active = false;
        voice.pad = -1;
        voice.key = -1;
        voice.channel = 0;
    }
}

void KitPlayer::setPerNoteBendRange (double semitones) noexcept
{
    // Keeps the range within 1 to 96 semitones. The finite check comes first because NaN would not
    // be handled reliably by min and max; such input becomes 48.
    audio.perNoteBendRange.store (std::isfinite (semitones) ? std::max (std::min (semitones, 96.0), 1.0) : 48.0);
}

void KitPlayer::setManagerBendRange (double semitones, bool isMpe) noexcept
{
    audio.managerBendRange.store (std::isfinite (semitones) ? std::max (std::min (semitones, 96.0), 1.0) : 12.0);
    audio.mpeMode.store (isMpe);
}

int KitPlayer::getHitCount (int pad) const noexcept
{
    return pad >= 0 && pad < numPads ? audio.hitCount[(size_t) pad].load() : 0;
}

// Producer side of a ring buffer read by renderBlock. Returns false and drops the trigger when the
// queue is full.
bool KitPlayer::queuePadTrigger (int pad, bool on, float velocity) noexcept
{
    const uint32_t write = audio.triggerWrite.load (std::memory_order_relaxed);

    // Both counters run freely and are reduced modulo the queue size at access, so their unsigned
    // difference is the number of waiting triggers, even after the counters wrap.
    if (write - audio.triggerRead.load (std::memory_order_acquire) >= (uint32_t) audio.triggerQueue.size())
        return false;

    audio.triggerQueue[write % audio.triggerQueue.size()] = { pad, on, velocity };
    // The release store comes after the slot is written, so a reader that acquires the new count
    // also sees the complete trigger.
    audio.triggerWrite.store (write + 1, std::memory_order_release);
    return true;
}

//==============================================================================
void KitPlayer::renderBlock (juce::AudioBuffer<float>& out, const juce::MidiBuffer& midi) noexcept
{
    const int n = out.getNumSamples();

    if (! out.hasBeenCleared())
        out.clear();

    renderEpoch.fetch_add (1);
    blockSnapshot = publishedSnapshot.load();

    // With no snapshot the block stays silent. Its MIDI is not handled, but editor triggers remain
    // queued because triggerRead has not moved.
    if (blockSnapshot == nullptr)
        return;

    for (auto& voice : audio.voices)
    {
        // A sounding voice follows its pad to the sample in the current snapshot, so it does not
        // keep a pointer from an earlier one.
        if (voice.pad >= 0)
            voice.sample = (*blockSnapshot)[(size_t) voice.pad].sample;

        // A tail plays a sample the voice has already left, so it is dropped as soon as no pad in
        // the snapshot holds that sample.
        if (voice.tailRemaining > 0
            && std::none_of (blockSnapshot->begin(), blockSnapshot->end(),
                             [&voice] (const KitPadSnapshot& s) { return s.sample == voice.tailSample; }))
        {
            voice.tailRemaining = 0;
            voice.tailSample = nullptr;
        }
    }

    updateModulation();

    if (out.getNumChannels() < 2 || n <= 0)
        return;

    float* left = out.getWritePointer (0);
    float* right = out.getWritePointer (1);

    // Read once, so triggers queued while the loop runs wait for the next block. The acquire pairs
    // with the release in queuePadTrigger.
    const uint32_t write = audio.triggerWrite.load (std::memory_order_acquire);

    for (uint32_t r = audio.triggerRead.load (std::memory_order_relaxed); r != write; ++r)
    {
        const auto trigger = audio.triggerQueue[r % audio.triggerQueue.size()];

        if (trigger.pad < 0 || trigger.pad >= numPads)
            continue;

        // Editor hits use channel 0, which no MIDI message can carry, so the release branch below
        // can find them without touching voices held by MIDI keys.
        if (trigger.on)
            startPadVoice (trigger.pad, 0, (*blockSnapshot)[(size_t) trigger.pad].note, trigger.velocity, true);
        else
            for (auto& voice : audio.voices)
                if (voice.channel == 0 && voice.pad == trigger.pad && ! voice.oneShot)
                {
                    releaseKitVoice (voice);
                    voice.key = -1;
                }
    }

    // Published after the slots have been copied out, since this hands them back to the producer
    // for reuse.
    audio.triggerRead.store (write, std::memory_order_release);

    // The auxiliary buffer takes part when a bus is active, it was set up for this exact block
    // size and it is long enough. Otherwise the pointer is null and every pad falls back to the
    // main output.
    audio.blockMultiOut = audio.multiOut != nullptr && audio.multiOut->anyAuxOutActive
                                  && audio.multiOut->lastBlockSize == n
                                  && n <= audio.multiOut->auxOutBuffer.getNumSamples()
                              ? audio.multiOut
                              : nullptr;
    audio.auxUsed.fill (false);

    if (audio.blockMultiOut != nullptr && ! audio.blockMultiOut->auxOutBuffer.hasBeenCleared())
    {
        for (int c = 0; c < audio.blockMultiOut->auxOutBuffer.getNumChannels(); ++c)
            audio.blockMultiOut->auxOutBuffer.clear (c, 0, n);

        // Clearing the whole buffer also sets its cleared flag, which the per-channel clears do
        // not, so this is done when the block spans the full buffer.
        if (n == audio.blockMultiOut->auxOutBuffer.getNumSamples())
            audio.blockMultiOut->auxOutBuffer.clear();
    }

    int position = 0;

    for (const auto event : midi)
    {
        // Audio up to the event is rendered before the event takes effect. With 512 samples and
        // events at 100 and 300, the segments are 0-100, 100-300 and 300-512. Positions past the
        // block are capped at n, and the event is still handled.
        if (event.samplePosition >= position)
        {
            const int to = std::min (event.samplePosition, n);
            renderVoices (left, right, position, to - position);
            position = to;
        }

        handleMidi (event.data, event.numBytes);
    }

    renderVoices (left, right, position, n - position);
    finishBlock (left, right, n);
    audio.blockMultiOut = nullptr;
}

void KitPlayer::finishBlock (float* left, float* right, int n) noexcept
{
    const float target = audio.masterGainTarget.load();
    const bool ramp = (int) audio.gainRamp.size() >= n;
    float g = audio.masterGainCurrent;

    for (int i = 0; i < n; ++i)
    {
        // One-pole smoothing towards the target, applied per sample to avoid zipper noise: about
        // half the distance is covered after 139 samples and 63% after 200. The reached value
        // carries over to the next block.
        g += (target - g) * 0.005f;
        const float out = g * instrumentlevel::sampleHeadroomGain;
        left[i] = softClip (out * left[i]);
        right[i] = softClip (out * right[i]);

        // Stored with the headroom factor included, so the auxiliary buses can follow the same
        // gain curve sample by sample.
        if (ramp)
            audio.gainRamp[(size_t) i] = out;
    }

    audio.masterGainCurrent = g;

    if (audio.blockMultiOut == nullptr)
        return;

    for (int p = 1; p <= MultiOutputBuffer::numBuses; ++p)
    {
        // Buses no voice wrote to are skipped; fetching a write pointer would also mark the buffer
        // as no longer cleared.
        if (! audio.auxUsed[(size_t) p] || ! audio.blockMultiOut->isActive (p))
            continue;

        // Buses count from 1 and channels from 0, so bus 1 is channels 0 and 1, and bus 2 is
        // channels 2 and 3.
        for (int c = 2 * p - 2; c <= 2 * p - 1; ++c)
        {
            float* data = audio.blockMultiOut->auxOutBuffer.getWritePointer (c);

            for (int i = 0; i < n; ++i)
                data[i] = softClip ((ramp ? audio.gainRamp[(size_t) i] : g) * data[i]);
        }
    }
}

void KitPlayer::renderVoices (float* left, float* right, int start, int count) noexcept
{
    if (count <= 0)
        return;

    for (auto& voice : audio.voices)
    {
        if (! voice.active)
            continue;

        // Read from the snapshot rather than stored in the voice, so changing a pad's output also
        // moves voices already sounding. An output outside the bus range, or an inactive bus, goes
        // to the main pair.
        const int p = voice.pad >= 0 ? (*blockSnapshot)[(size_t) voice.pad].output : 0;

        if (p >= 1 && p <= MultiOutputBuffer::numBuses && audio.blockMultiOut != nullptr
            && audio.blockMultiOut->isActive (p))
        {
            auto& aux = audio.blockMultiOut->auxOutBuffer;
            voice.render (aux.getWritePointer (2 * p - 2, start), aux.getWritePointer (2 * p - 1, start), count);
            audio.auxUsed[(size_t) p] = true;
        }
        else
            voice.render (left + start, right + start, count);
    }
}

// Runs once per block, before that block's triggers and MIDI, so controller changes inside a block
// reach these route sums in the next one.
void KitPlayer::updateModulation() noexcept
{
    std::array<bool, numPads> seen {};
    std::array<uint64_t, numPads> newest {};

    for (auto& voice : audio.voices)
    {
        if (! voice.active || voice.pad < 0)
            continue;

        const auto& s = (*blockSnapshot)[(size_t) voice.pad];
        const int ci = channelIndex (voice.channel);
        // In MPE mode channel 1 is the manager channel and has its own bend range; other channels
        // use the per-note range.
        const double range =
            voice.channel == 1 && audio.mpeMode.load() ? audio.managerBendRange.load() : audio.perNoteBendRange.load();
        // channelBend holds semitones, so dividing by the range gives -1 to 1: 24 semitones in a
        // range of 48 is 0.5. The clamp covers a range that was reduced after the bend arrived.
        const PadSourceValues sources { voice.velocity, (float) voice.pressure, (float) voice.slide,
                                        (float) std::clamp (audio.channelBend[(size_t) ci] / std::max (range, 1.0),
                                                            -1.0, 1.0) };
        applyPadModulation (voice, s, computePadRouteSums (sources, s), false);

        const auto pad = (size_t) voice.pad;

        // Several voices can share a pad; the monitor shows the one with the highest order, the
        // most recently started or retargeted.
        if (! seen[pad] || voice.order > newest[pad])
        {
            seen[pad] = true;
            newest[pad] = voice.order;
            audio.padModMonitor[pad] = sources;
        }
    }

    audio.padActive = seen;
}

//==============================================================================
void KitPlayer::releaseKitVoice (KitVoice& voice) noexcept
{
    // The received flags are cleared even for an inactive voice; only the envelope change depends
    // on it being active.
    voice.pitchReceived = voice.pressureReceived = voice.slideReceived = false;

    if (voice.active)
        voice.envState = SampleVoice::EnvelopeState::release;
}

void KitPlayer::handleMidi (const juce::uint8* data, int size) noexcept
{
    if (data == nullptr || size < 1 || data[0] < 0x80)
        return;

    const int status = data[0];
    const int type = status & 0xF0;
    const int ch = status >= 0xF0 ? 1 : (status & 0x0F) + 1;
    const bool channelMessage = status < 0xF0;
    const int d1 = size > 1 ? data[1] & 0x7f : 0;
    const int d2 = size > 2 ? data[2] & 0x7f : 0;

    // Channel pressure and program change are two bytes long, other channel messages three. A
    // truncated message is dropped here, so the zero defaults of d1 and d2 are not taken for real
    // data.
    if (! channelMessage || size < (type == pressureStatus || type == 0xC0 ? 2 : 3))
        return;

    // A note-on with velocity 0 is a note-off by MIDI convention and falls through to that branch.
    if (type == noteOn && d2 > 0)
    {
        audio.lastNoteOn = d1;
        audio.noteOnCount.fetch_add (1);

        // Voices whose key is already up are detached from the channel, so bend, pressure and
        // slide meant for the new note do not alter the old sound still ringing out.
        for (auto& voice : audio.voices)
            if (voice.channel == ch && voice.key == -1)
                voice.channel = -1;

        bool anyOneNote = false;

        // Every one-note pad on this key is started, which allows layers. If any matched, the pads
        // spread across keys are not considered.
        for (int p = 0; p < numPads; ++p)
        {
            const auto& s = (*blockSnapshot)[(size_t) p];

            if (s.sample != nullptr && s.keyMode == (int) PadKeyMode::oneNote && s.note == d1)
            {
                anyOneNote = true;
                startPadVoice (p, ch, d1, (float) d2 / 127.0f, false);
            }
        }

        if (anyOneNote)
            return;

        // Picks one pad for the key: the highest pad note at or below it, else the lowest pad note
        // of all. With pads at 36 and 48, key 50 picks 48 and key 30 picks 36. Strict comparisons
        // let the lower pad index win a tie.
        int below = -1, lowest = -1;

        for (int p = 0; p < numPads; ++p)
        {
            const auto& s = (*blockSnapshot)[(size_t) p];

            // A pad covers keys up to highestKey, and at least up to its own note when highestKey
            // is set lower.
            if (s.sample == nullptr || s.keyMode != (int) PadKeyMode::acrossKeys
                || d1 > std::max (s.note, s.highestKey))
                continue;

            if (s.note <= d1 && (below < 0 || s.note > (*blockSnapshot)[(size_t) below].note))
                below = p;

            if (lowest < 0 || s.note < (*blockSnapshot)[(size_t) lowest].note)
                lowest = p;
        }

        if (const int chosen = below >= 0 ? below : lowest; chosen >= 0)
            startPadVoice (chosen, ch, d1, (float) d2 / 127.0f, false);

        return;
    }

    if (type == noteOff || type == noteOn)
    {
        for (auto& voice : audio.voices)
            if (voice.channel == ch && voice.key == d1)
            {
                if (! voice.oneShot)
                    releaseKitVoice (voice);

                // Cleared for one-shots too: they play on, but count as released, so the next
                // note-on on this channel detaches them.
                voice.key = -1;
            }

        return;
    }

    if (type == pitchBend)
    {
        const double range =
            ch == 1 && audio.mpeMode.load() ? audio.managerBendRange.load() : audio.perNoteBendRange.load();
        // The two 7-bit halves form 0 to 16383 with 8192 as centre. With d1 = 0, d2 = 96 and a
        // range of 48: (12288 - 8192) / 8192 * 48 = 24 semitones.
        const double s = (double) ((d1 | (d2 << 7)) - 8192) / 8192.0 * range;
        // Stored even if no voice is sounding, because startPadVoice reads it for the next note.
        audio.channelBend[(size_t) ch] = s;

        for (auto& voice : audio.voices)
            if (voice.active && voice.channel == ch && voice.pad >= 0
                && (*blockSnapshot)[(size_t) voice.pad].followBend)
            {
                voice.pitchInput = s;
                voice.pitchReceived = true;
            }

        return;
    }

    if (type == pressureStatus)
    {
        audio.channelPressure[(size_t) ch] = d1 / 127.0;

        for (auto& voice : audio.voices)
            if (voice.active && voice.channel == ch)
            {
                voice.pressure = d1 / 127.0;
                voice.pressureReceived = true;
            }

        return;
    }

    if (type != controller)
        return;

    for (auto& voice : audio.voices)
    {
        if (! voice.active)
            continue;

        // Controllers 120 (all sound off) and 123 (all notes off) also reach editor voices on
        // channel 0 and detached voices on -1, which no channel match would find. 120 cuts
        // one-shots as well; 123 lets them finish.
        if ((d1 == 120 || d1 == 123) && (voice.channel == ch || voice.channel <= 0))
        {
            if (d1 == 120)
            {
                voice.fastRelease = true;
                voice.envState = SampleVoice::EnvelopeState::release;
            }
            else if (! voice.oneShot)
                releaseKitVoice (voice);

            voice.key = -1;
        }
        else if (voice.channel == ch && d1 == 74)
        {
            voice.slide = d2 / 127.0;
            voice.slideReceived = true;
        }
        else if (voice.channel == ch && d1 == 10)
            voice.pan = d2 / 127.0;
    }

    // Kept outside the voice loop so the slide value is remembered when nothing is playing.
    if (d1 == 74)
        audio.channelSlide[(size_t) ch] = d2 / 127.0;
}

//==============================================================================
KitVoice& KitPlayer::chooseVoice (KitVoice* retarget) noexcept
{
    if (retarget != nullptr)
        return *retarget;

    for (auto& voice : audio.voices)
        if (! voice.active)
            return voice;

    KitVoice* oldestReleasing = nullptr;
    KitVoice* oldest = &audio.voices[0];

    for (auto& voice : audio.voices)
    {
        if (voice.envState == SampleVoice::EnvelopeState::release
            && (oldestReleasing == nullptr || voice.order < oldestReleasing->order))
            oldestReleasing = &voice;

        if (voice.order < oldest->order)
            oldest = &voice;
    }

    return oldestReleasing != nullptr ? *oldestReleasing : *oldest;
}

// Starts or retargets a voice for a pad. The caller must pass a valid pad index and have
// blockSnapshot set. Editor hits bypass the audible check, so a pad silenced in the mix can still
// be auditioned.
void KitPlayer::startPadVoice (int pad, int channel, int key, float velocity, bool fromEditor) noexcept
{
    const auto& s = (*blockSnapshot)[(size_t) pad];

    if (s.sample == nullptr || (! fromEditor && ! s.audible))
        return;

    audio.hitCount[(size_t) pad].fetch_add (1);

    // Group 0 or below means no choking. The pad's own voices are excluded, since its voice mode
    // governs those.
    if (s.chokeGroup > 0)
        for (auto& voice : audio.voices)
            if (voice.active && voice.pad >= 0 && voice.pad != pad
                && (*blockSnapshot)[(size_t) voice.pad].chokeGroup == s.chokeGroup)
            {
                voice.fastRelease = true;
                voice.envState = SampleVoice::EnvelopeState::release;
            }

    const float v = std::isfinite (velocity) ? std::clamp (velocity, 0.0f, 1.0f) : 0.0f;
    const int ci = channelIndex (channel);
    const bool legato = s.voiceMode == (int) PadVoiceMode::legato;
    KitVoice* newest = nullptr;

    if (s.voiceMode != (int) PadVoiceMode::poly)
    {
        for (auto& voice : audio.voices)
            if (voice.active && voice.pad == pad && (newest == nullptr || voice.order > newest->order))
                newest = &voice;

        // Legato retargets the sounding voice in place, so the sample is not restarted and the
        // pitch can glide to the new note. A voice already releasing is restarted through the
        // normal path instead.
        if (legato && newest != nullptr && newest->envState != SampleVoice::EnvelopeState::release)
        {
            auto& r = *newest;
            r.channel = channel;
            r.key = key;
            r.order = ++audio.voiceOrder;
            r.velocity = v;
            r.glideTime = std::max (s.glideTime, 0.0);
            r.pitchInput = s.followBend ? audio.channelBend[(size_t) ci] : 0.0;
            r.pitchReceived = true;
            r.note = voiceNoteFor (s, key);
            r.velocityGain = (float) std::clamp ((int) std::round (v * 127.0f), 1, 127) / 127.0f;

            // Without a glide time the pitch jumps straight to the new note.
            if (s.glideTime <= 0.0)
                r.glidePitch = r.note;

            return;
        }

        // A non-poly pad keeps one voice: the newest is reused below, and any others are faded out
        // quickly.
        for (auto& voice : audio.voices)
            if (voice.active && voice.pad == pad && &voice != newest)
            {
                voice.fastRelease = true;
                voice.envState = SampleVoice::EnvelopeState::release;
            }
    }

    auto& q = chooseVoice (newest);
    q.pad = pad;
    q.channel = channel;
    q.key = key;
    q.order = ++audio.voiceOrder;
    q.oneShot = s.playMode == (int) PadPlayMode::oneShot;
    q.velocity = v;
    // Called while q.sample still refers to the outgoing sample; the next line replaces it.
    q.captureTail();
    q.sample = s.sample;

    q.filter.enabled = s.filterActive;
    q.filter.type = s.filterType;
    q.filter.setResonance (std::clamp (s.resonance, 0.0, 1.0));
    q.filter.setCutoff (std::clamp (s.cutoff, 20.0, 20000.0));
    q.baseCutoff = s.cutoff;
    q.pressureToCutoff = 0.0;
    q.filterMix = 1.0;
    q.slideToCutoff = 0.0;
    q.pressureToLevel = 0.0;
    q.octave = 0;
    q.semitones = std::clamp ((int) std::round (s.tune), -24, 24);
    q.bendTarget = 0.0;
    q.glideTime = legato ? std::max (s.glideTime, 0.0) : 0.0;
    q.dropAmount = s.dropSemitones;
    // The comparison also turns NaN into 0.001, as well as zero and negative times.
    q.dropTime = s.dropTime > 0.001 ? s.dropTime : 0.001;

    if (s.randomPitch > 0.0)
    {
        // Advances a linear congruential generator, relying on unsigned wraparound. Dropping the
        // low 8 bits of a 32-bit seed and dividing by 2^24 gives u from 0 up to but not including
        // 1; u = 0.75 with randomPitch 2 gives an offset of +1.
        audio.randomSeed = audio.randomSeed * 1664525u + 1013904223u;
        const double u = (double) (audio.randomSeed >> 8) / 16777216.0;
        q.tuneOffset = (2.0 * u - 1.0) * s.randomPitch;
    }
    else
        q.tuneOffset = 0.0;

    // Checked before the cast, so an unknown style becomes off rather than an invalid enum value.
    q.stepMode = s.bendStyle >= 0 && s.bendStyle <= 2 ? static_cast<SampleVoice::StepMode> (s.bendStyle)
                                                      : SampleVoice::StepMode::off;
    q.stepSize = audio.stepSize.load();
    q.quality = clean ? SampleVoice::Quality::clean : SampleVoice::Quality::cubic;

    // velocityAmount blends between full level at 0 and the played velocity at 1. With amount 0.5
    // and v 0.4, g is 0.7 and the note starts at velocity 89; the lower limit of 1 avoids a
    // velocity of 0.
    const float g = std::clamp (s.velocityAmount * v + (1.0f - s.velocityAmount), 0.0f, 1.0f);
    q.pitchInput = s.followBend ? audio.channelBend[(size_t) ci] : 0.0;
    q.pitchReceived = true;
    q.startNote (voiceNoteFor (s, key), std::clamp ((int) std::round (g * 127.0f), 1, 127));
    // The channel's last pressure and slide are taken over because controllers may send them just
    // before the note-on.
    q.pressure = audio.channelPressure[(size_t) ci];
    q.pressureReceived = true;
    q.slide = audio.channelSlide[(size_t) ci];
    q.slideReceived = true;
    q.pan = 0.5;

    const double range =
        channel == 1 && audio.mpeMode.load() ? audio.managerBendRange.load() : audio.perNoteBendRange.load();
    const PadSourceValues sources { v, (float) q.pressure, (float) q.slide,
                                    (float) std::clamp (audio.channelBend[(size_t) ci] / std::max (range, 1.0), -1.0,
                                                        1.0) };
    // updateModulation has already run for this block, so the new voice gets its own route sums
    // here instead of waiting for the next block.
    applyPadEnvelope (q, s, computePadRouteSums (sources, s));
}

} // namespace velmora::engine
