/*
 * Installs the editor factory, then gives the plugin wrapper a new processor to own.
 */
#include "editor/VelmoraEditorFactory.h"
#include "processor/VelmoraAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    installVelmoraEditorFactory();
    return new VelmoraAudioProcessor();
}
