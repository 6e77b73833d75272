#include "processor/plugin/HeldInputNotes.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void HeldInputNotes::scan (const juce::MidiBuffer& midi) noexcept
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

    if (! changed)
        return;

    int count = 0;

    for (const auto& channel : held)
        count += (int) channel.count();

    published.store (count, std::memory_order_relaxed);
}

void HeldInputNotes::reset() noexcept
{
    for (auto& channel : held)
        channel.reset();

    published.store (0, std::memory_order_relaxed);
}

} // namespace velmora::processor
