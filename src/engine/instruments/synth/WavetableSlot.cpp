#include "engine/instruments/synth/WavetableSlot.h"

#include <algorithm>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

WavetableSlot::WavetableSlot (const Wavetable* initial) noexcept
    : latest (initial)
    , inUse (initial)
{
}

void WavetableSlot::publish (const Wavetable* basicTable, SharedWavetable sharedTable)
{
    // Free what the audio thread has already moved past before adding another table.
    releaseRetired();

    const Wavetable* table = basicTable;

    if (sharedTable != nullptr)
    {
        table = sharedTable.get();

        if (std::none_of (owners.begin(), owners.end(),
                          [table] (const SharedWavetable& t) { return t.get() == table; }))
            owners.push_back (std::move (sharedTable));
    }

    latest = table;
    pending.exchange (table, std::memory_order_acq_rel);
}

size_t WavetableSlot::releaseRetired()
{
    // Once the audio thread has installed the newest table, no voice reads an older one. Only the
    // newest can be pending, so everything else may go.
    if (inUse.load (std::memory_order_acquire) == latest)
    {
        const Wavetable* keep = latest;
        owners.erase (std::remove_if (owners.begin(), owners.end(),
                                      [keep] (const SharedWavetable& t) { return t.get() != keep; }),
                      owners.end());
    }

    return owners.size();
}

SharedWavetable WavetableSlot::getCurrentShared() const
{
    for (const auto& owner : owners)
        if (owner.get() == latest)
            return owner;

    return {};
}

const Wavetable* WavetableSlot::takePending() noexcept
{
    // Nearly every block finds nothing waiting; the plain read spares it the exchange's fence.
    if (pending.load (std::memory_order_relaxed) == nullptr)
        return nullptr;

    const Wavetable* table = pending.exchange (nullptr, std::memory_order_acq_rel);

    if (table != nullptr)
        inUse.store (table, std::memory_order_release);

    return table;
}

} // namespace velmora::engine
