#pragma once

#include <array>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** What the latency plan reads of one layer (message thread). */
struct LayerLatencyInput
{
    bool inUse = false;
    bool midiLayer = false; ///< the layer's midi setting is not 0: its audio is not heard
    bool audio = true;
    int out = 0;
    std::vector<int> effectLatencies; ///< reported latencies of the layer's effects that have an instance, in order
};

/** How the rack lines its layers and output buses up in time, and the latency it adds to the processor's. */
struct LatencyPlan
{
    std::array<int, 8> layerSums {}; ///< each layer's effect latency
    std::array<int, 8> layerDelay {}; ///< what each layer's compensation delay holds back
    std::array<int, 16> busDelay {}; ///< what each output bus's delay holds back (bus 0 is the main output)
    int maxLayer = 0, busMax = 0, total = 0;
};

/** The latency a slot keeps of what its plug-in reports: a negative report counts as none. */
constexpr int cachedLatency (int reported) noexcept { return reported > 0 ? reported : 0; }

/** Plans the rack's compensation: the audible layers (in use, not MIDI, audio on) are delayed up to the slowest
    one plus the graph's latency (a layer sent to output 32 or above skips the graph's share); the 16 output buses
    up to the slowest bus; the total is busMax + maxLayer + the graph's latency. No delay is ever negative (a MIDI
    or silent layer slower than the audible ones gets none), and sums saturate instead of overflowing. */
LatencyPlan planRackLatency (const std::array<LayerLatencyInput, 8>& layers,
                             const std::array<std::vector<int>, 16>& busEffectLatencies, int rackFxLatency);

} // namespace rack

} // namespace velmora::processor
