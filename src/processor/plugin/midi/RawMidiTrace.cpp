/*
 * Tests the status nibble of one message branch by branch; the first branch that fits writes its
 * line and returns true, while other messages leave the buffer untouched.
 */
#include "processor/plugin/midi/RawMidiTrace.h"

#include <cstdio>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

bool formatRawMidiTrace (const std::uint8_t* data, int size, char* line, std::size_t capacity) noexcept
{
    if (data == nullptr || size < 2 || capacity == 0)
        return false;

    const auto status = data[0] & 0xf0;
    const auto channel = (data[0] & 0x0f) + 1;

    if ((status == 0x80 || status == 0x90) && size >= 3)
    {
        const auto on = status == 0x90 && data[2] > 0;
        std::snprintf (line, capacity, "RAW %s ch=%d note=%d vel=%d", on ? "ON " : "OFF", channel, data[1], data[2]);
        return true;
    }

    if (status == 0xe0 && size >= 3)
    {
        // The low seven bits come first, so data bytes 0 and 64 give 0 | (64 << 7) = 8192, the
        // wheel's centre.
        std::snprintf (line, capacity, "RAW BEND ch=%d val=%d", channel, data[1] | (data[2] << 7));
        return true;
    }

    // Channel pressure has one data byte, so the size check at the top is enough.
    if (status == 0xd0)
    {
        std::snprintf (line, capacity, "RAW PRESS ch=%d val=%d", channel, data[1]);
        return true;
    }

    if (status == 0xb0 && size >= 3 && data[1] == 74)
    {
        std::snprintf (line, capacity, "RAW SLIDE ch=%d val=%d", channel, data[2]);
        return true;
    }

    return false;
}

} // namespace velmora::processor
