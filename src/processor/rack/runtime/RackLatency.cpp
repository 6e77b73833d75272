/*
 * Works out the plan in two passes for layers and two for buses, because a delay can be computed
 * only once the slowest member is known. Sums are taken in 64 bits and clamped to the int range at
 * the end.
 */
#include "processor/rack/runtime/RackLatency.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
int saturate (std::int64_t v) noexcept
{
    return (int) std::clamp<std::int64_t> (v, 0, std::numeric_limits<int>::max());
}

int sumOf (const std::vector<int>& latencies) noexcept
{
    std::int64_t sum = 0;

    for (auto l : latencies)
        sum += cachedLatency (l);

    return saturate (sum);
}
} // namespace

LatencyPlan planRackLatency (const std::array<LayerLatencyInput, 8>& layers,
                             const std::array<std::vector<int>, 16>& busEffectLatencies, int rackFxLatency)
{
    LatencyPlan plan;
    const auto graph = cachedLatency (rackFxLatency);

    for (size_t n = 0; n < layers.size(); ++n)
    {
        const auto& layer = layers[n];

        if (! layer.inUse)
            continue;

        plan.layerSums[n] = sumOf (layer.effectLatencies);

        // Layers that are not heard still get a sum, but must not hold the audible ones back.
        if (! layer.midiLayer && layer.audio)
            plan.maxLayer = std::max (plan.maxLayer, plan.layerSums[n]);
    }

    for (size_t n = 0; n < layers.size(); ++n)
        if (layers[n].inUse)
        {
            const auto base = layers[n].out >= 32 ? 0 : graph;
            // With a graph of 64 and a slowest layer of 300, a layer of 100 waits 264, so that 100
            // + 264 = 64 + 300. A MIDI layer of 500 would come to -136 and is clamped to 0.
            plan.layerDelay[n] = saturate ((std::int64_t) base + plan.maxLayer - plan.layerSums[n]);
        }

    std::array<int, 16> busSums {};

    for (size_t j = 0; j < busSums.size(); ++j)
    {
        busSums[j] = sumOf (busEffectLatencies[j]);
        plan.busMax = std::max (plan.busMax, busSums[j]);
    }

    for (size_t j = 0; j < busSums.size(); ++j)
        plan.busDelay[j] = plan.busMax - busSums[j];

    plan.total = saturate ((std::int64_t) plan.busMax + plan.maxLayer + graph);
    return plan;
}

} // namespace rack

} // namespace velmora::processor
