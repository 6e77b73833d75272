/*
 * Parks refused note-offs in a fixed set of atomic slots and hands them back by ticket order. A
 * slot holds the whole message in one word, so claiming, taking and testing it are single atomic
 * operations, while the ticket beside it records its age.
 */
#include "processor/plugin/voice/VoiceHeldNoteOffs.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

bool VoiceHeldNoteOffs::hold (const juce::MidiMessage& message) noexcept
{
    if (message.getRawDataSize() != 3)
        return false;

    const auto* raw = message.getRawData();
    // The bit above the three bytes marks the slot as taken whatever they hold: 8F 3C 00 becomes
    // 0x18F3C00.
    const std::uint32_t packed =
        0x1000000u | ((std::uint32_t) raw[0] << 16) | ((std::uint32_t) raw[1] << 8) | (std::uint32_t) raw[2];
    const auto ticket = nextTicket.fetch_add (1);

    for (size_t i = 0; i < slots.size(); ++i)
    {
        std::uint32_t empty = 0;

        if (slots[i].compare_exchange_strong (empty, packed))
        {
            tickets[i].store (ticket);
            return true;
        }
    }

    return false;
}

void VoiceHeldNoteOffs::retry (const Push& push) noexcept
{
    // The bound keeps the loop finite even if another thread goes on filling slots.
    for (int round = 0; round < capacity; ++round)
    {
        // The oldest held note-off goes first
        int oldest = -1;
        std::uint32_t oldestTicket = 0;

        for (int i = 0; i < capacity; ++i)
        {
            if (slots[(size_t) i].load() == 0)
                continue;

            const auto t = tickets[(size_t) i].load();

            // The signed difference keeps the order when tickets wrap: 0xFFFFFFFF minus 0 reads as
            // -1, so it counts as older than 0.
            if (oldest < 0 || (std::int32_t) (t - oldestTicket) < 0)
            {
                oldest = i;
                oldestTicket = t;
            }
        }

        if (oldest < 0)
            return;

        // Emptying the slot by exchange gives the message to one thread, so two concurrent retries
        // do not both send it.
        const auto packed = slots[(size_t) oldest].exchange (0);

        if (packed == 0)
            continue; // another thread took it

        const juce::MidiMessage message ((int) ((packed >> 16) & 0xff), (int) ((packed >> 8) & 0xff),
                                         (int) (packed & 0xff));

        if (! push (message))
        {
            // Still no room: it waits in its place for the next hop
            tickets[(size_t) oldest].store (oldestTicket);
            slots[(size_t) oldest].store (packed);
            return;
        }
    }
}

int VoiceHeldNoteOffs::count() const noexcept
{
    // The slots are read one after another, so the sum is a momentary figure while other threads
    // hold or retry.
    int n = 0;

    for (const auto& slot : slots)
        n += slot.load() != 0 ? 1 : 0;

    return n;
}

} // namespace velmora::processor
