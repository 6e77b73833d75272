/*
 * Hands the host's audio callbacks to the pipeline held in parts, tells it when the bus layout
 * changes, and answers whether an aux output can take stereo sound. Switching the output on or off
 * raises request flags that are stored as atomics, so the fades themselves are not done here.
 */
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

//==============================================================================
void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    parts->pipeline.run (buffer, midi);
}

void VelmoraAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    parts->pipeline.runBypassed (buffer, midi);
}

void VelmoraAudioProcessor::processorLayoutsChanged()
{
    // The block keeps where the buses sit in its buffer until the layout changes.
    if (parts != nullptr)
        parts->pipeline.busLayoutChanged();
}

bool VelmoraAudioProcessor::isAuxOutReady (int bus, int maxChannels) const
{
    if (bus < 1 || bus >= getBusCount (false))
        return false;

    const auto* b = getBus (false, bus);

    if (b == nullptr || ! b->isEnabled() || b->getNumberOfChannels() != 2)
        return false;

    // The bus's right channel must also lie inside the buffer: with its first channel at index 2,
    // four channels pass (3 < 4) and three do not.
    return b->getChannelIndexInProcessBlockBuffer (0) + 1 < maxChannels;
}

void VelmoraAudioProcessor::setOutputEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled)
    {
        parts->requests.fadeOutPending.store (false);
        parts->requests.fadeInPending.store (true);
        parts->scrivetState.settings.outputEnabled.store (true);
        return;
    }

    parts->previewControl.stopLocalPlayback();
    parts->requests.fadeOutPending.store (true);
}

} // namespace velmora::processor
