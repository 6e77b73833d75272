/*
 * Creates the processor for JUCE's plug-in wrapper, with the editor factory installed first.
 */
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/shell/VelmoraEditorFactory.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    using namespace velmora::ui;

    installVelmoraEditorFactory();
    return new VelmoraAudioProcessor();
}
