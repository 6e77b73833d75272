/*
 * Turns blocks of MIDI into stereo sound from one current sample. A block points the voices at
 * that sample, copies changed settings into them, renders up to each event before handling it, and
 * ends with gain and a soft limit. Channel 16 has its own voice; the others share the voices
 * array, as a pool, as one voice per channel, or as a single voice in the mono modes. voiceNote,
 * monoNote and monoChannel record which key owns which voice, so they must change together with
 * the voices.
 */
#include "engine/instruments/InstrumentLevel.h"
#include "engine/instruments/sampler/BuiltInSampler.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int noteOff = 0x80, noteOn = 0x90, controller = 0xB0, channelPressure = 0xD0, pitchBend = 0xE0;

// A bend arrives as two 7-bit halves, low half first, centred on 8192. With a range of 48, the
// bytes 0x00 and 0x60 give 12288, and (12288 - 8192) / 8192 * 48 is 24 semitones up.
double bendSemitones (const juce::uint8* data, double range) noexcept
{
    const int value = (data[1] & 0x7f) | ((data[2] & 0x7f) << 7);
    return (double) (value - 8192) / 8192.0 * range;
}

bool isNoteOff (int type, const juce::uint8* data, int size) noexcept
{
    // A note-on with velocity 0 is a note-off in MIDI, so it has to end the note here.
    return type == noteOff || (type == noteOn && size >= 3 && data[2] == 0);
}

void clearReceived (SampleVoice& voice) noexcept
{
    voice.pitchReceived = voice.pressureReceived = voice.slideReceived = false;
}

void releaseVoice (SampleVoice& voice) noexcept
{
    clearReceived (voice);

    if (voice.active)
        voice.envState = SampleVoice::EnvelopeState::release;
}

/** Controller 120: an active voice ends within milliseconds, an idle one is silenced. */
void cutVoice (SampleVoice& voice) noexcept
{
    if (voice.active)
    {
        voice.fastRelease = true;
        voice.envState = SampleVoice::EnvelopeState::release;
    }
    else
    {
        voice.envLevel = 0.0;
        voice.envState = SampleVoice::EnvelopeState::idle;
    }
}

int messageLength (int type) noexcept { return type == 0xC0 || type == channelPressure ? 2 : 3; }
} // namespace

//==============================================================================
void BuiltInSampler::prepareToPlay (double newSampleRate)
{
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : 44100.0;

    auto prepareVoice = [this] (SampleVoice& voice)
    {
        voice.prepare (sampleRate);
        voice.envLevel = 0.0;
        voice.envState = SampleVoice::EnvelopeState::idle;
        voice.active = false;
    };

    for (auto& voice : voices)
        prepareVoice (voice);

    prepareVoice (channel16Voice);
    appliedVersion = 0;
}

void BuiltInSampler::setBendRanges (int perNoteRange) noexcept
{
    perNoteBendRange = (double) std::clamp (perNoteRange, 1, 96);
}

// Channel 1 bends by this range only while singleChannel is true, and otherwise by
// perNoteBendRange. A range of 0 becomes 1, and 120 becomes 96.
void BuiltInSampler::setBendRanges (int singleChannelRange, bool singleChannel) noexcept
{
    channelBendRange = (double) std::clamp (singleChannelRange, 1, 96);
    useChannelBendRange = singleChannel;
}

void BuiltInSampler::applySettingsToVoices() noexcept
{
    // The version is read before the values. If a setting changes during the copy and the version
    // moves on afterwards, the next block sees a different number and copies again.
    const uint32_t version = settings.settingsVersion.load (std::memory_order_acquire);

    if (version == appliedVersion)
        return;

    appliedVersion = version;

    const auto relaxed = std::memory_order_relaxed;
    const int q = settings.quality.load (relaxed);
    // The stored number is checked before the cast, so one outside 0 to 2 becomes cubic rather
    // than an enum value that does not exist.
    const auto voiceQuality = q >= 0 && q <= 2 ? static_cast<SampleVoice::Quality> (q) : SampleVoice::Quality::cubic;
    const int style = settings.appliedBendStyle.load (relaxed);
    const auto stepMode =
        style >= 0 && style <= 2 ? static_cast<SampleVoice::StepMode> (style) : SampleVoice::StepMode::off;

    auto apply = [&] (SampleVoice& voice)
    {
        voice.octave = settings.octave.load (relaxed);
        voice.semitones = settings.semitones.load (relaxed);
        voice.quality = voiceQuality;
        voice.dropAmount = (double) settings.dropSemitones.load (relaxed);
        voice.dropTime = (double) settings.dropMs.load (relaxed) / 1000.0;
        voice.stepMode = stepMode;
        voice.stepSize = settings.appliedBendStep.load (relaxed);
        voice.attack = std::max (settings.attack.load (relaxed), 0.0);
        voice.hold = std::max (settings.hold.load (relaxed), 0.0);
        voice.decay = std::max (settings.decay.load (relaxed), 0.0);
        voice.sustain = std::clamp (settings.sustain.load (relaxed), 0.0, 1.0);
        voice.release = std::max (settings.release.load (relaxed), 0.0);
        voice.filter.enabled = settings.filterOn.load (relaxed);
        voice.filter.type = settings.filterType.load (relaxed);
        voice.setCutoff (settings.cutoff.load (relaxed));
        voice.filter.setResonance (settings.resonance.load (relaxed));

        if (const double d = settings.drive.load (relaxed); d != voice.filter.getDrive())
            voice.filter.setDrive (d);

        voice.filterMix = settings.filterMix.load (relaxed);
    };

    for (auto& voice : voices)
        apply (voice);

    apply (channel16Voice);
}

//==============================================================================
void BuiltInSampler::renderBlock (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi) noexcept
{
    if (! buffer.hasBeenCleared())
        buffer.clear();

    renderCounter.fetch_add (1);

    const SampleData* sample = current.load();

    auto repoint = [sample] (SampleVoice& voice)
    {
        // A tail still playing from the outgoing sample is dropped before the voice moves on, so
        // that it does not keep reading a sample that is no longer current.
        if (voice.sample != sample && voice.tailSample == voice.sample)
        {
            voice.tailSample = nullptr;
            voice.tailRemaining = 0;
        }

        voice.sample = sample;
    };

    for (auto& voice : voices)
        repoint (voice);

    repoint (channel16Voice);
    applySettingsToVoices();

    const int mode = settings.voiceMode.load (std::memory_order_relaxed);

    // Polyphonic and mono playing track held keys differently, so a note begun in one would find
    // no matching note-off in the other. Channel 16 is handled alike in both and plays on. A
    // negative lastVoiceMode does not count as a change.
    if (lastVoiceMode >= 0 && mode != lastVoiceMode)
    {
        for (auto& voice : voices)
            releaseVoice (voice);

        monoChannel = monoNote = -1;
        voiceNote.fill (-1);
    }

    lastVoiceMode = mode;

    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() < 2 || numSamples <= 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    int position = 0;

    for (const auto event : midi)
    {
        // The clamp keeps time from running backwards or past the buffer. At position 100 of 512
        // samples, an event stamped 90 is handled at 100, and one stamped 600 at 512, after the
        // last sample.
        const int at = std::clamp (event.samplePosition, position, numSamples);
        renderVoices (left, right, position, at);
        handleMidiEvent (event.data, event.numBytes);
        position = at;
    }

    renderVoices (left, right, position, numSamples);

    const float target = settings.targetGain.load();
    const float k = 1.0f - 0.995f;

    for (int i = 0; i < numSamples; ++i)
    {
        // The gain closes 0.5 percent of its distance to the target per sample, so a jump in the
        // target does not click. From 0 towards 1 it reaches about 0.63 after 200 samples.
        currentGain += (target - currentGain) * k;

        for (float* channel : { left, right })
        {
            const float x = channel[i] * currentGain * instrumentlevel::sampleHeadroomGain;
            const float magnitude = std::abs (x);
            // Up to 0.8 the signal passes unchanged; above that tanh bends it towards 1.0. The
            // slope at the knee is 0.2 * 5 = 1, so the curve joins without a corner. A magnitude
            // of 1.0 comes out as about 0.95.
            channel[i] = magnitude > 0.8f ? std::copysign (0.8f + 0.2f * std::tanh (5.0f * (magnitude - 0.8f)), x) : x;
        }
    }
}

void BuiltInSampler::renderVoices (float* left, float* right, int from, int to) noexcept
{
    if (to <= from)
        return;

    for (auto& voice : voices)
        if (voice.active)
            voice.render (left + from, right + from, to - from);

    if (channel16Voice.active)
        channel16Voice.render (left + from, right + from, to - from);
}

//==============================================================================
void BuiltInSampler::handleMidiEvent (const juce::uint8* data, int size) noexcept
{
    if (data == nullptr || size < 1 || data[0] < 0x80 || data[0] >= 0xF0)
        return;

    const int type = data[0] & 0xF0;

    // Short messages end here, so the handlers can read data[1] and, for three-byte types, data[2]
    // without checking the size.
    if (size < messageLength (type))
        return;

    const int channel = (data[0] & 0x0F) + 1;

    // In the mono modes channels 1 to 15 play one voice. Otherwise channels 2 to 15 each address a
    // fixed voice, channel 5 being voices[3], in the same array that channel 1 allocates from.
    if (settings.voiceMode.load (std::memory_order_relaxed) != 0)
    {
        if (channel == 16)
            handleChannelVoice (channel16Voice, channel, data, size);
        else
            handleMono (channel, data, size);
    }
    else if (channel == 1)
        handleChannelOne (data, size);
    else if (channel <= 15)
        handleChannelVoice (voices[(size_t) (channel - 2)], channel, data, size);
    else
        handleChannelVoice (channel16Voice, channel, data, size);
}

// The voice follows its channel, not a key: a note-off for any key, or controller 123, releases
// whatever it plays. Bends use perNoteBendRange here, never the channel 1 range.
void BuiltInSampler::handleChannelVoice (SampleVoice& voice, int channel, const juce::uint8* data, int size) noexcept
{
    const int type = data[0] & 0xF0;

    if (type == noteOn && data[2] > 0)
    {
        // The voice may have been playing a channel 1 key. Forgetting that key keeps a later
        // channel 1 note-off or bend away from the new note.
        if (channel <= 15)
            voiceNote[(size_t) (channel - 2)] = -1;

        voice.startNote (data[1] & 0x7f, data[2] & 0x7f);
    }
    else if (isNoteOff (type, data, size) || (type == controller && data[1] == 123))
        releaseVoice (voice);
    else if (type == pitchBend)
    {
        voice.pitchReceived = true;
        voice.pitchInput = bendSemitones (data, perNoteBendRange);
    }
    else if (type == channelPressure)
    {
        voice.pressureReceived = true;
        voice.pressure = (data[1] & 0x7f) / 127.0;
    }
    else if (type == controller)
    {
        const int value = data[2] & 0x7f;

        if (data[1] == 120)
            cutVoice (voice);
        else if (data[1] == 74)
        {
            voice.slideReceived = true;
            voice.slide = value / 127.0;
        }
        else if (data[1] == 10)
            voice.pan = std::clamp (value / 127.0, 0.0, 1.0);
    }
}

void BuiltInSampler::handleChannelOne (const juce::uint8* data, int size) noexcept
{
    const int type = data[0] & 0xF0;

    if (type == noteOn && data[2] > 0)
    {
        // stealCursor is the choice when no voice is idle; it moves on with each note, so
        // successive steals take different voices. Idle voices are taken from the top down, while
        // channels 2 upward address the array from the bottom.
        int chosen = stealCursor;

        for (int v = numKeyboardVoices - 1; v >= 0; --v)
            if (! voices[(size_t) v].active)
            {
                chosen = v;
                break;
            }

        stealCursor = (stealCursor + 1) % numKeyboardVoices;

        auto& voice = voices[(size_t) chosen];
        voice.pitchInput = channelOneBend;
        voice.pitchReceived = true;
        voice.startNote (data[1] & 0x7f, data[2] & 0x7f);
        // Set on both sides of startNote, so the voice holds channel 1's bend while the note
        // starts and also afterwards.
        voice.pitchInput = channelOneBend;
        voice.pitchReceived = true;
        voiceNote[(size_t) chosen] = data[1] & 0x7f;
        return;
    }

    if (isNoteOff (type, data, size))
    {
        // The search goes on after a match: the same key struck twice without a note-off can hold
        // two voices, and both are released.
        for (int v = 0; v < numKeyboardVoices; ++v)
            if (voiceNote[(size_t) v] == (data[1] & 0x7f))
            {
                releaseVoice (voices[(size_t) v]);
                voiceNote[(size_t) v] = -1;
            }

        return;
    }

    if (type == pitchBend)
        channelOneBend = bendSemitones (data, useChannelBendRange ? channelBendRange : perNoteBendRange);

    for (int v = 0; v < numKeyboardVoices; ++v)
    {
        // A voice without a recorded key may belong to another channel or be fading after its
        // note-off, so it no longer follows channel 1.
        if (voiceNote[(size_t) v] < 0)
            continue;

        auto& voice = voices[(size_t) v];

        if (type == pitchBend)
        {
            voice.pitchInput = channelOneBend;
            voice.pitchReceived = true;
        }
        else if (type == channelPressure)
        {
            voice.pressure = (data[1] & 0x7f) / 127.0;
            voice.pressureReceived = true;
        }
        else if (type == controller)
        {
            const int value = data[2] & 0x7f;

            switch (data[1])
            {
                case 10:
                    voice.pan = std::clamp (value / 127.0, 0.0, 1.0);
                    break;
                case 123:
                    releaseVoice (voice);
                    voiceNote[(size_t) v] = -1;
                    break;
                case 120:
                    cutVoice (voice);
                    voiceNote[(size_t) v] = -1;
                    break;
                case 74:
                    voice.slide = value / 127.0;
                    voice.slideReceived = true;
                    break;
                default:
                    break;
            }
        }
    }
}

void BuiltInSampler::handleMono (int channel, const juce::uint8* data, int size) noexcept
{
    const int type = data[0] & 0xF0;
    auto& voice = voices[0];

    if (type == noteOn && data[2] > 0)
    {
        const bool legatoMode = settings.voiceMode.load (std::memory_order_relaxed) == 2;
        const bool legato = legatoMode && voice.active && voice.envState != SampleVoice::EnvelopeState::release;

        // Voices 1 and up can still sound from polyphonic playing, so they are faded quickly to
        // leave voice 0 alone.
        for (int v = 1; v < numKeyboardVoices; ++v)
            if (voices[(size_t) v].active)
            {
                voices[(size_t) v].envState = SampleVoice::EnvelopeState::release;
                voices[(size_t) v].fastRelease = true;
            }

        voice.glideTime = legatoMode ? (double) settings.glideMs.load (std::memory_order_relaxed) / 1000.0 : 0.0;
        voice.pitchInput = channelBend[(size_t) channel];
        voice.pitchReceived = true;

        if (legato)
        {
            // Only key and velocity change, so the envelope carries on instead of restarting.
            // Without a glide time the pitch is put on the new key directly.
            voice.note = data[1] & 0x7f;
            voice.velocityGain = (float) (data[2] & 0x7f) / 127.0f;

            if (voice.glideTime <= 0.0)
                voice.glidePitch = (double) voice.note;
        }
        else
            voice.startNote (data[1] & 0x7f, data[2] & 0x7f);

        monoChannel = channel;
        monoNote = data[1] & 0x7f;
        return;
    }

    if (isNoteOff (type, data, size))
    {
        // Only the latest note counts. After 60 and then 64 are pressed, letting go of 60 does
        // nothing, and letting go of 64 releases the voice without returning to 60.
        if (channel == monoChannel && (data[1] & 0x7f) == monoNote)
        {
            releaseVoice (voice);
            monoNote = -1;
        }

        return;
    }

    if (type == pitchBend)
    {
        const double range = channel == 1 && useChannelBendRange ? channelBendRange : perNoteBendRange;
        channelBend[(size_t) channel] = bendSemitones (data, range);

        if (channel == monoChannel)
        {
            voice.pitchInput = channelBend[(size_t) channel];
            voice.pitchReceived = true;
        }

        return;
    }

    if (type == controller && (data[1] == 120 || data[1] == 123))
    {
        if (data[1] == 120)
            fastReleaseKeyboardVoices();
        else
            releaseKeyboardVoices();

        monoNote = -1;
        return;
    }

    // Pressure and the remaining controllers act as on a channel voice. Passing 16 keeps
    // handleChannelVoice away from the voiceNote records.
    if (channel == monoChannel && (type == channelPressure || type == controller))
        handleChannelVoice (voice, 16, data, size);
}

// Channel 16's voice is outside the array, so it plays on.
void BuiltInSampler::releaseKeyboardVoices() noexcept
{
    for (auto& voice : voices)
        releaseVoice (voice);
}

void BuiltInSampler::fastReleaseKeyboardVoices() noexcept
{
    for (auto& voice : voices)
        cutVoice (voice);
}

} // namespace velmora::engine
