/*
 * Runs effect plug-ins in place and blends them with a delayed dry copy, and picks the MIDI that a
 * note channel's effects receive. The prepare methods size the buffers and delay lines; process
 * depends on that and leaves the audio untouched when the block is longer than the prepared dry
 * buffer.
 */
#include "RackEffects.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace rack
{

void EffectSlot::prepare (int m)
{
    dry.setSize (2, m, false, true, true);
    dryDelay.prepare (juce::jmax (0, latencyCompensation), m);
    midi.ensureSize (65536);
    // A bypassed effect starts at its settled level, without a fade. A partial mix starts fully
    // wet and moves down to its value in process.
    const auto off = settings == nullptr || settings->bypass.load() || settings->mix.load() <= 0.0f;
    wet = off ? 0.0f : 1.0f;
}

void EffectSlot::process (juce::AudioBuffer<float>& buffer, int n, double sampleRate, juce::AudioPlayHead* playHead,
                          const juce::MidiBuffer* midiIn) noexcept
{
    if (plugin == nullptr || settings == nullptr || dry.getNumSamples() < n || n <= 0)
        return;

    const auto target = settings->bypass.load (std::memory_order_relaxed)
                            ? 0.0f
                            : juce::jlimit (0.0f, 1.0f, settings->mix.load (std::memory_order_relaxed));
    const auto c = juce::jmin (buffer.getNumChannels(), 2);

    for (int ch = 0; ch < c; ++ch)
        dry.copyFrom (ch, 0, buffer, ch, 0, n);

    // Runs before the early return below, so the delay line keeps its history while the effect is
    // bypassed and a later fade has continuous dry sound.
    if (latencyCompensation > 0)
        dryDelay.process (dry, c, n, latencyCompensation);

    // The plug-in is skipped once the fade to zero has ended. The output is then the delayed dry
    // signal, so bypassing does not shift the timing.
    if (target <= 0.0f && wet <= 0.0f)
    {
        for (int ch = 0; ch < c; ++ch)
            buffer.copyFrom (ch, 0, dry, ch, 0, n);

        return;
    }

    const auto start = juce::Time::getMillisecondCounterHiRes();
    plugin->setPlayHead (playHead);
    midi.clear();

    if (midiIn != nullptr && settings->midi.load (std::memory_order_relaxed))
    {
        std::uint32_t count = 0;

        for (const auto meta : *midiIn)
        {
            if (meta.samplePosition < 0 || meta.samplePosition >= n)
                continue;

            midi.addEvent (meta.data, meta.numBytes, meta.samplePosition);
            ++count;
        }

        settings->midiEvents.fetch_add (count, std::memory_order_relaxed);
    }

    // The view shares the buffer's memory and shows the plug-in at most two channels and n
    // samples.
    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(),
                                   juce::jmin (buffer.getNumChannels(), juce::jmax (c, 1)), n);
    plugin->processBlock (view, midi);

    if (target < 1.0f || wet < 1.0f)
    {
        // At 48000 Hz the step is 1/480, so going from 1 to a mix of 0.3 takes 336 samples, or 7
        // ms.
        const auto step = 1.0f / (float) juce::jmax (1.0, sampleRate * 0.01);

        for (int i = 0; i < n; ++i)
        {
            wet = target > wet ? juce::jmin (target, wet + step) : juce::jmax (target, wet - step);

            for (int ch = 0; ch < c; ++ch)
            {
                auto* out = buffer.getWritePointer (ch);
                out[i] = (1.0f - wet) * dry.getSample (ch, i) + wet * out[i];
            }
        }
    }

    const auto elapsed = (float) (juce::Time::getMillisecondCounterHiRes() - start);
    // A running average: from 0, one block of 2 ms gives 0.2.
    settings->timeMs.store (0.9f * settings->timeMs.load (std::memory_order_relaxed) + 0.1f * elapsed,
                            std::memory_order_relaxed);
}

void LayerEffects::prepare (int b)
{
    const auto m = juce::jmax (b, 4096);
    bus.setSize (2, m, false, true, true);
    busMidi.ensureSize (65536);
    effectMidi.ensureSize (65536);
    busDelayLine.prepare (busDelay, m);

    for (auto& slot : busChain)
        slot->prepare (m);

    for (auto& chain : copyChains)
        for (auto& slot : chain)
            slot->prepare (m);
}

EffectSlot* LayerEffects::copyEffect (int copy, int id) const noexcept
{
    if (copy < 0 || copy >= (int) copyChains.size())
        return nullptr;

    // An id's position in effectIds is also its position in the copy's chain, so the two lists
    // must keep the same order.
    for (size_t i = 0; i < effectIds.size(); ++i)
        if (effectIds[i] == id)
            return i < copyChains[(size_t) copy].size() ? copyChains[(size_t) copy][i].get() : nullptr;

    return nullptr;
}

void buildEffectMidi (const juce::MidiBuffer& source, const int* tagsNow, int noteChannel, juce::MidiBuffer& out,
                      const int* tagsLast) noexcept
{
    out.clear();
    bool seenNoteOn[17] {};

    for (const auto meta : source)
    {
        if (meta.numBytes < 1 || meta.numBytes > 3 || meta.data[0] < 0x80 || meta.data[0] > 0xef)
            continue;

        const auto channel = (meta.data[0] & 0x0f) + 1;

        // A note-on with velocity 0 is a note-off and must not switch the channel to the new tags.
        if ((meta.data[0] & 0xf0) == 0x90 && meta.numBytes > 2 && meta.data[2] > 0)
            seenNoteOn[channel] = true;

        bool passes = noteChannel == -2 || channel == 1;

        if (! passes)
        {
            // If channel 3 had tag 5 last block and has 7 now, a note-off ahead of the new note-on
            // still goes to 5, and the note-on goes to 7. Both tables are indexed by channel, 1 to
            // 16.
            const auto* table = (seenNoteOn[channel] || tagsLast == nullptr) ? tagsNow : tagsLast;
            passes = table != nullptr && table[channel] == noteChannel;
        }

        if (passes)
            out.addEvent (meta.data, meta.numBytes, meta.samplePosition);
    }
}

} // namespace rack
