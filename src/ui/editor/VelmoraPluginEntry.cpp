/*
 * Installs the editor factory, then creates the processor JUCE asks for.
 */
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/editor/VelmoraEditorFactory.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    installVelmoraEditorFactory();
    return new VelmoraAudioProcessor();
}
