#pragma once

#include "rack/runtime/Workers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>

namespace rack
{

/** A shared key or velocity range record of the processor: two values and a flag. */
struct RangeRecord
{
    std::atomic<double> low { std::numeric_limits<double>::quiet_NaN() };
    std::atomic<double> high { std::numeric_limits<double>::quiet_NaN() };
    std::atomic<bool> flag { true };
};

/** One layer of the rack, as the processor drives it.

    For now a layer holds no graph: it is never active and renders nothing. Its instrument is found
    through the processor getter that the processor assigns.
*/
class Rack
{
public:
    Rack() = default;

    /** Returns the layer's instrument processor, or null. */
    std::function<juce::AudioProcessor*()> processorGetter;

    RangeRecord* keyRange = nullptr;
    RangeRecord* velocityRange = nullptr;

    /** Non-null while the main layer runs copies of the main instrument. */
    void* copies = nullptr;

    /** Hosted-instrument parameter forwarding: entry (index mod 256) = ((index + 1) << 32) | value bits. */
    std::array<std::atomic<std::uint64_t>, 256> parameterForwarding {};

    bool isActive() const noexcept { return false; }
    bool wantsMpeAllocation() const noexcept { return false; }

private:
    JUCE_DECLARE_NON_COPYABLE (Rack)
};

} // namespace rack
