#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Which notes a MIDI stream holds on, per channel: followed from its note-ons and note-offs, an all-notes-off or
    all-sound-off releasing its channel. A plain value without allocation, for the audio thread.
*/
class HeldNoteTable
{
public:
    /** Follows the buffer's messages; true when any of them turned a note on or off. */
    bool follow (const juce::MidiBuffer& midi) noexcept
    {
        bool changed = false;

        for (const auto meta : midi)
        {
            const auto* data = meta.data;

            if (meta.numBytes < 3)
                continue;

            const auto status = data[0] & 0xf0;
            auto& channel = held[(size_t) (data[0] & 0x0f)];
            const auto note = (size_t) (data[1] & 0x7f);

            if (status == 0x90 && data[2] > 0)
                channel.set (note);
            else if (status == 0x80 || status == 0x90)
                channel.reset (note);
            else if (status == 0xb0 && (data[1] == 120 || data[1] == 123))
                channel.reset();
            else
                continue;

            changed = true;
        }

        return changed;
    }

    /** Adds a note-off at the buffer's start for every held note, and holds none. */
    void endAll (juce::MidiBuffer& midi) noexcept
    {
        for (int channel = 0; channel < 16; ++channel)
        {
            auto& notes = held[(size_t) channel];

            for (int note = 0; notes.any() && note < 128; ++note)
                if (notes.test ((size_t) note))
                {
                    midi.addEvent (juce::MidiMessage::noteOff (channel + 1, note), 0);
                    notes.reset ((size_t) note);
                }
        }
    }

    void reset() noexcept
    {
        for (auto& channel : held)
            channel.reset();
    }

    bool any() const noexcept
    {
        for (const auto& channel : held)
            if (channel.any())
                return true;

        return false;
    }

    /** The held notes of each channel, channel 1 first. */
    const std::array<std::bitset<128>, 16>& channels() const noexcept { return held; }

private:
    std::array<std::bitset<128>, 16> held;
};

} // namespace velmora::engine
