/*
 * Hands the host a new processor, which the host then owns and deletes.
 */
#include "ui/audiosend/VoiceSendProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    using namespace velmora::ui;
    return new VoiceSendProcessor();
}
