#include "processor/plugin/block/BlockCallables.h"

#include "engine/notes/NoteEngine.h"
#include "processor/plugin/block/MidiBufferCopy.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

int noteOnMemberChannel (const NoteEngine& engine, int channel) noexcept
{
    if (channel < 2 || channel > 15)
        return INT_MIN;

    const auto& voice = engine.getVoice (channel - 2);
    return voice.active ? voice.noteId : INT_MIN;
}

bool CollectedNotes::collectNote (const NoteData& note) noexcept
{
    if (notes.size() >= notes.capacity())
        return false;

    NoteData plain;
    plain.id = note.id;
    plain.pitch = note.pitch;
    plain.start = note.start;
    plain.length = note.length;
    plain.velocity = note.velocity;
    plain.channel = note.channel;
    notes.push_back (std::move (plain));
    return true;
}

void OutputMidiCopy::copyOutputMidi (const juce::MidiBuffer& outMidi) noexcept
{
    if (! enabled.load (std::memory_order_relaxed))
        return;

    midicopy::copyMidiBuffer (copy, outMidi);
}

//==============================================================================
void VoiceKitShots::setSound (int sound, std::vector<float> samples)
{
    if (! juce::isPositiveAndBelow (sound, numSounds))
        return;

    const juce::SpinLock::ScopedLockType lock (soundLock);
    sounds[(size_t) sound].swap (samples);

    for (auto& p : playbacks)
        if (p.sound == sound)
            p.sound = -1;
    // The old samples are freed here, on the message thread, after the lock.
}

void VoiceKitShots::startVoiceKitShot (int sound, float gain, bool choke) noexcept
{
    if (! juce::isPositiveAndBelow (sound, numSounds))
        return;

    if (choke)
        for (auto& p : playbacks)
            if (p.sound == sound)
                p.sound = -1;

    int chosen = -1;

    for (int i = 0; i < numPlaybacks && chosen < 0; ++i)
        if (playbacks[(size_t) i].sound < 0)
            chosen = i;

    if (chosen < 0)
    {
        chosen = 0;

        for (int i = 1; i < numPlaybacks; ++i)
            if (playbacks[(size_t) i].position > playbacks[(size_t) chosen].position)
                chosen = i;
    }

    playbacks[(size_t) chosen] = { sound, 0, gain };
}

void VoiceKitShots::takeRequests() noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (soundLock);

    if (! lock.isLocked())
        return;

    if (const auto audition = auditionRequest.exchange (-1); audition >= 0)
    {
        const auto sound = juce::jmin (audition, numSounds - 1);

        if (! sounds[(size_t) sound].empty())
            startVoiceKitShot (sound, 0.9f, true);
    }

    const auto counter = hitCounter.load (std::memory_order_acquire);

    if (counter - lastHitCounter > hitQueueSize)
        lastHitCounter = counter - hitQueueSize;

    for (; lastHitCounter != counter; ++lastHitCounter)
    {
        const auto packed = hits[(size_t) (lastHitCounter % hitQueueSize)].load (std::memory_order_relaxed);
        const auto sound = (int) (packed & 7u);

        if (! sounds[(size_t) sound].empty())
            startVoiceKitShot (sound, 0.25f + 0.75f * (float) ((packed >> 3) & 127u) / 127.0f,
                               (packed & (1u << 10)) != 0);
    }
}

void VoiceKitShots::mix (juce::AudioBuffer<float>& audio) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (soundLock);

    if (! lock.isLocked())
        return;

    for (auto& p : playbacks)
    {
        if (p.sound < 0)
            continue;

        const auto& samples = sounds[(size_t) p.sound];
        const auto remaining = (int) samples.size() - p.position;
        const auto n = juce::jmin (audio.getNumSamples(), remaining);

        if (n > 0)
            for (int ch = 0; ch < audio.getNumChannels(); ++ch)
                audio.addFrom (ch, 0, samples.data() + p.position, n, p.gain);

        p.position += juce::jmax (0, n);

        if (p.position >= (int) samples.size())
            p.sound = -1;
    }
}

//==============================================================================
void ReceivedControls::follow (const juce::MidiBuffer& hostMidi, rack::ControllerValues* values) noexcept
{
    for (const auto meta : hostMidi)
    {
        if (meta.numBytes < 2)
            continue;

        const auto status = meta.data[0] & 0xf0;
        const auto channel = (meta.data[0] & 0x0f) + 1;
        int number = 0;

        if (status == 0xb0 && meta.numBytes >= 3)
        {
            number = meta.data[1] & 0x7f;

            if (values != nullptr)
                (*values)[(size_t) (firstControllerSlot + number)].store ((float) (meta.data[2] & 0x7f) / 127.0f);
        }
        else if (status == 0xe0 && meta.numBytes >= 3)
            number = -1;
        else if (status == 0xd0)
            number = -2;
        else
            continue;

        lastNumber.store (number);
        lastChannel.store (channel);
        counter.fetch_add (1);
    }
}

} // namespace velmora::processor
