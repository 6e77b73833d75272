#pragma once

#include "engine/notes/SpscRing.h"

#include <array>
#include <cstdint>
#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** Thins the continuous streams of the MIDI going to an output port to a rate (the MIDI output bridge's thread).

    Each channel has 131 slots: control changes 0..127, pitch bend (128), channel pressure (129) and one unused.
    A thinned message that comes before its slot's interval has passed waits in the slot, replacing what waited
    there; the newest value of a slot leaves once the interval has passed. Times are millisecond counter values
    compared by unsigned subtraction, so they survive the counter's wrap.
*/
class MidiOutThinner
{
public:
    static constexpr int slotsPerChannel = 131;
    static constexpr int numSlots = 16 * slotsPerChannel;

    /** Where a message's newest value is kept, or -1 for a message that is never thinned. */
    static int thinSlotOf (const std::uint8_t* data, int size) noexcept;

    /** Messages that always leave at once, whatever the rate. */
    static bool sendsAtOnce (const std::uint8_t* data, int size) noexcept;

    /** 1000 / rateHz whole milliseconds, 0 when rateHz is 0 or less (or above 1000). */
    static std::uint32_t baseInterval (int rateHz) noexcept;

    /** base for pitch bend, 2 x base for channel pressure and CC 74, 4 x base for the other thinned messages. */
    static std::uint32_t thinningInterval (const std::uint8_t* data, int size, int rateHz) noexcept;

    using Sink = std::function<void (const std::uint8_t* data, int size)>;

    /** One message in ring order: sent through sink at once, or kept in its slot. */
    void handle (const std::uint8_t* data, int size, std::uint32_t nowMs, int rateHz, const Sink& sink);

    /** Sends every kept message whose interval has passed, in slot order. */
    void sendDue (std::uint32_t nowMs, int rateHz, const Sink& sink);

    /** Forgets kept messages and send times (only while no other thread uses the thinner). */
    void reset() noexcept;

    int pendingCount() const noexcept;

private:
    std::array<ShortMidi, numSlots> pending {};
    std::array<std::uint8_t, numSlots> pendingFlag {};
    std::array<std::uint32_t, numSlots> lastSentMs {};
};

} // namespace velmora::processor
