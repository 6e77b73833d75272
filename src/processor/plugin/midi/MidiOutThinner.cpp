/*
 * Passes outgoing messages to the sink or, for continuous streams, holds back those that follow
 * too soon. handle stores a held message in pending under its slot and raises pendingFlag; it
 * never sends a held message itself, so sendDue has to be called regularly or the last value of a
 * movement stays behind. Both measure from lastSentMs, so a send by either one restarts the slot's
 * interval.
 */
#include "processor/plugin/midi/MidiOutThinner.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

int MidiOutThinner::thinSlotOf (const std::uint8_t* data, int size) noexcept
{
    if (size < 2)
        return -1;

    const int status = data[0] & 0xf0;
    const int channel = data[0] & 0x0f;

    if (data[0] >= 0xf0)
        return -1;

    // Slots run channel by channel: CC 74 with channel nibble 2 lands in 2 * 131 + 74 = 336.
    if (status == 0xb0 && size >= 3)
        return channel * slotsPerChannel + (data[1] & 0x7f);

    if (status == 0xe0 && size >= 3)
        return channel * slotsPerChannel + 128;

    if (status == 0xd0)
        return channel * slotsPerChannel + 129;

    return -1;
}

bool MidiOutThinner::sendsAtOnce (const std::uint8_t* data, int size) noexcept
{
    if (size < 1)
        return false;

    if (data[0] == 0xf0 || data[0] == 0xfa || data[0] == 0xfc)
        return true;

    const int status = data[0] & 0xf0;

    if (status == 0x80 || status == 0x90 || status == 0xa0 || status == 0xc0)
        return true;

    if (status == 0xb0 && size >= 2)
    {
        const int cc = data[1] & 0x7f;
        // What a data entry or parameter-number controller means depends on the messages around
        // it, so holding one back could apply a value to the wrong parameter.
        return cc == 6 || (cc >= 32 && cc <= 69) || (cc >= 98 && cc <= 101) || cc >= 120;
    }

    return false;
}

std::uint32_t MidiOutThinner::baseInterval (int rateHz) noexcept
{
    // The division rounds down: 300 Hz gives 3 ms, so pitch bend can leave slightly faster than
    // the rate asked for.
    return rateHz > 0 ? (std::uint32_t) (1000 / rateHz) : 0u;
}

std::uint32_t MidiOutThinner::thinningInterval (const std::uint8_t* data, int size, int rateHz) noexcept
{
    const auto base = baseInterval (rateHz);
    const int status = size > 0 ? (data[0] & 0xf0) : 0;

    if (status == 0xe0)
        return base;

    if (status == 0xd0 || (status == 0xb0 && size >= 2 && data[1] == 74))
        return base * 2;

    return base * 4;
}

void MidiOutThinner::handle (const std::uint8_t* data, int size, std::uint32_t nowMs, int rateHz, const Sink& sink)
{
    const int slot = thinSlotOf (data, size);

    if (rateHz <= 0 || slot < 0 || sendsAtOnce (data, size))
    {
        sink (data, size);
        return;
    }

    const auto s = (size_t) slot;

    if (nowMs - lastSentMs[s] < thinningInterval (data, size, rateHz))
    {
        auto& held = pending[s];
        held.size = (std::uint8_t) (size > 3 ? 3 : size);

        for (int i = 0; i < held.size; ++i)
            held.bytes[i] = data[i];

        pendingFlag[s] = 1;
        return;
    }

    sink (data, size);
    lastSentMs[s] = nowMs;
    // An older held value must be dropped here, or sendDue would send it after this newer one.
    pendingFlag[s] = 0;
}

void MidiOutThinner::sendDue (std::uint32_t nowMs, int rateHz, const Sink& sink)
{
    if (rateHz <= 0)
        return;

    for (size_t s = 0; s < (size_t) numSlots; ++s)
    {
        if (pendingFlag[s] == 0)
            continue;

        const auto& held = pending[s];

        if (nowMs - lastSentMs[s] >= thinningInterval (held.bytes, held.size, rateHz))
        {
            sink (held.bytes, held.size);
            lastSentMs[s] = nowMs;
            pendingFlag[s] = 0;
        }
    }
}

void MidiOutThinner::reset() noexcept
{
    // The bytes in pending may stay, since they are read only while their flag is set.
    pendingFlag.fill (0);
    lastSentMs.fill (0);
}

int MidiOutThinner::pendingCount() const noexcept
{
    int n = 0;

    for (auto f : pendingFlag)
        n += f;

    return n;
}

} // namespace velmora::processor
