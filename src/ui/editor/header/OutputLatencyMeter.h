#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class ProcessorMetronome;
} // namespace velmora::processor

namespace velmora::ui
{

/** Measures the output latency for the metronome's beat times once every 60 editor ticks (2 s at 30 Hz): the
    standalone device's output latency in samples converted to milliseconds, 0 inside a host or without an open
    device. Message thread.
*/
class OutputLatencyMeter
{
public:
    static constexpr int ticksPerMeasurement = 60;

    /** Counts one tick; on every 60th it measures and stores the latency on the metronome. True when it measured. */
    bool tick (processor::ProcessorMetronome& metronome, juce::AudioDeviceManager* standaloneDevices);

    /** The current device's output latency in ms (samples x 1000 / sample rate); 0 without a device or a rate. */
    static double measureOutputLatencyMs (juce::AudioDeviceManager* standaloneDevices);

private:
    int latencyTicks = 0;
};

} // namespace velmora::ui
