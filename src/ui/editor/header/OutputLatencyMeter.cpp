/*
 * Counts editor ticks and, once per full count, hands the metronome a freshly measured latency,
 * which is 0 whenever no usable device is found.
 */
#include "ui/editor/header/OutputLatencyMeter.h"

#include "processor/plugin/shell/ProcessorMetronome.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool OutputLatencyMeter::tick (processor::ProcessorMetronome& metronome, juce::AudioDeviceManager* standaloneDevices)
{
    if (++latencyTicks < ticksPerMeasurement)
        return false;

    latencyTicks = 0;
    metronome.setOutputLatencyMs (measureOutputLatencyMs (standaloneDevices));
    return true;
}

double OutputLatencyMeter::measureOutputLatencyMs (juce::AudioDeviceManager* standaloneDevices)
{
    if (standaloneDevices == nullptr)
        return 0.0;

    auto* device = standaloneDevices->getCurrentAudioDevice();

    if (device == nullptr)
        return 0.0;

    const double rate = device->getCurrentSampleRate();

    if (! std::isfinite (rate) || rate <= 0.0)
        return 0.0;

    // A negative latency counts as 0. Multiplying by 1000.0 first keeps the division in floating
    // point: 480 samples at 48000 Hz give 10 ms.
    return juce::jmax (0, device->getOutputLatencyInSamples()) * 1000.0 / rate;
}

} // namespace velmora::ui
