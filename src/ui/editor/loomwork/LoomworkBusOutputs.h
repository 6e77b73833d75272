#pragma once

#include "ui/rack/page/LoomworkSnapshot.h"

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** When each layer's output buses last carried sound (high-resolution ms; 0 = never), for 8 layers × 16 buses.
    One table serves every editor of the process; only the snapshot builder writes it (message thread). */
struct LoomworkBusActivityTimes
{
    static constexpr int layers = 8, buses = 16;
    static constexpr float soundThreshold = 0.0003f;
    static constexpr double activeForMs = 1500.0;

    std::array<std::array<double, buses>, layers> lastSound {};

    /** Records a level read from (layer, bus) at time now; true when the bus had sound within activeForMs. */
    bool note (int layer, int bus, float level, double nowMs) noexcept;

    /** The process-wide table. */
    static LoomworkBusActivityTimes& shared();
};

/** The output-bus cards of a layer whose instrument has more than one output bus: one entry per bus 0..15, named
    after the bus ("Out " + index when unnamed; split-stereo names "Out 3L" lose their last letter), with the
    rack's target of buses 1..15 (0 for bus 0, -2 above 15) and whether the bus had sound lately. busTarget and
    busLevel (the bus's level as the audio side last left it) are asked only for buses 1..15. Fewer than two names give no entries. */
std::vector<LoomworkPageTypes::Snapshot::CopyOutput>
    describeLayerOutputBuses (const juce::StringArray& busNames, int layer, const std::function<int (int)>& busTarget,
                              const std::function<float (int)>& busLevel, LoomworkBusActivityTimes& times,
                              double nowMs);

} // namespace velmora::ui
