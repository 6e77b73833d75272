#include "ui/editor/pages/SynthCrashFallback.h"

#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String SynthCrashFallback::nameInFaultReport (const juce::String& report)
{
    if (! report.contains ("' faulted"))
        return {};

    return report.fromFirstOccurrenceOf ("'", false, false).upToFirstOccurrenceOf ("' faulted", false, false);
}

juce::String SynthCrashFallback::noticeText (const juce::String& pluginName, bool stoppedResponding)
{
    return (pluginName.isEmpty() ? juce::String ("The synth") : pluginName)
           + (stoppedResponding ? " stopped responding" : " crashed")
           + " while processing audio and was unloaded. The built-in synth is active; reload the plugin to "
             "try again.";
}

void SynthCrashFallback::takeOver (VelmoraAudioProcessorEditor& editor, const juce::String& pluginName,
                                   bool stoppedResponding)
{
    auto& page = editor.getSoundPage();
    editor.getSide().getSoundSources().setInstrumentSource (InstrumentSource::builtInSynth);

    // The crashed plug-in's bindings go: the 128 host slots take the built-in synth's default mappings again and
    // the strip shows their names
    editor.getSide().getHostParameters().getParameterMapping().clearParameterMappings();
    page.paramMappingStrip.controls.refreshMappedParamNames();
    page.paramMappingStrip.setPluginHeader ("Velmora Synth", "Fully MPE compatible out of the box", 0);

    // The Sound page trades the hosted plug-in's view for the synth's panel; the Piano Roll page stays as it is and
    // the Sound page shows the synth's panel when it opens next
    if (editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound)
    {
        if (! page.builtInSynthShell.isVisible())
        {
            page.hostedPluginEditor.setVisible (false);
            page.builtInSynthShell.showSynthTab();
            page.builtInSynthShell.setBounds (page.hostedPluginEditor.getBounds());
            page.builtInSynthShell.setVisible (true);
            page.placeMappingControls();
            page.paramMappingStrip.setVisible (false);
        }
    }
    else
    {
        page.requestBuiltInTab (0);
        editor.getHeader().synthTabButton.label = page.currentSoundLabel();
        editor.getHeader().synthTabButton.repaint();
    }

    editor.getServices().showStatus (noticeText (pluginName, stoppedResponding), noticeMs);
}

} // namespace velmora::ui
