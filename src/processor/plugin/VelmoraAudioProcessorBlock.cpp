/*
 * Passes audio blocks, bypassed or not, to the pipeline and turns output switching into fade
 * requests. Enabling cancels a waiting fade-out before asking for a fade-in; disabling stops local
 * playback and asks for the fade-out, leaving the stored output setting alone here.
 */
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

//==============================================================================
void VelmoraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    pipeline.run (buffer, midi);
}

void VelmoraAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    pipeline.runBypassed (buffer, midi);
}

bool VelmoraAudioProcessor::isAuxOutReady (int bus, int maxChannels) const
{
    if (bus < 1 || bus >= getBusCount (false))
        return false;

    const auto* b = getBus (false, bus);

    if (b == nullptr || ! b->isEnabled() || b->getNumberOfChannels() != 2)
        return false;

    // Both channels must fit: a bus starting at channel 2 needs maxChannels of at least 4, since 2
    // + 1 < 4.
    return b->getChannelIndexInProcessBlockBuffer (0) + 1 < maxChannels;
}

void VelmoraAudioProcessor::setOutputEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled)
    {
        requests.fadeOutPending.store (false);
        requests.fadeInPending.store (true);
        scrivetState.settings.outputEnabled.store (true);
        return;
    }

    previewControl.stopLocalPlayback();
    requests.fadeOutPending.store (true);
}

} // namespace velmora::processor
