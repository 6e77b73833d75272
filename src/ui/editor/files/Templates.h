#pragma once

#include <juce_core/juce_core.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VelmoraAudioProcessorEditor;

/** The window's templates (".vlt" in the "Templates" folder of the user's Documents folder): a Scrivet's settings
    without its music (processor/plugin/state/TemplateState). Saving writes the current state stripped of its music;
    applying one merges the current document's music into the template and hands the result to the processor's
    state restore, so that the settings change and the notes stay; a file that is not a template changes nothing.
    "Default.vlt" applies silently to a new instance's first window. The choosers, alerts and toasts go through the
    editor's EditorServices. Message thread only.
*/
class Templates
{
public:
    explicit Templates (VelmoraAudioProcessorEditor& editor);

    /** File > Templates > "Save as Template...": the "Save Template" chooser, then saveTemplate. */
    void saveTemplateAs();

    /** File > Templates > "Open Template...": the "Open Template" chooser, then loadTemplate; a file that is not a
        template is told of with an alert. */
    void openTemplate();

    /** Writes the current document's settings as a template; the extension becomes ".vlt". Tells of the outcome
        with a toast or an alert; false when nothing was written. */
    bool saveTemplate (const juce::File& file);

    /** Applies a template to the current document, keeping its music; false, with nothing changed, when the file
        is not a template or the state reader refuses the result. Unless silent, a toast says what was kept. */
    bool loadTemplate (const juce::File& file, bool silent);

    /** The first window of a new instance applies "Default.vlt" silently when it exists, no state was restored
        and the main pattern holds no notes. */
    void applyDefaultTemplate();

private:
    /** The processor's current state as XML, or null when it cannot be read. */
    std::unique_ptr<juce::XmlElement> readCurrentState() const;

    VelmoraAudioProcessorEditor& editor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Templates)
    JUCE_DECLARE_NON_COPYABLE (Templates)
};

} // namespace velmora::ui
