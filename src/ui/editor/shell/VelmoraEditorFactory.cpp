#include "ui/editor/shell/VelmoraEditorFactory.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/ThemeManager.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/widgets/AppSettingsDesktop.h"

#include <mutex>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The UI-scale defaults of the display under the pointer, worked out once per process. */
void applyUiScaleDefaults (const VelmoraAudioProcessor& processor)
{
    static std::once_flag applied;
    const auto pluginWindow = processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone;
    std::call_once (applied, [pluginWindow] { applyUiScaleDefaultsForDesktop (getAppSettings(), pluginWindow); });
}

/** Reads the user's theme, "current-theme.xml" in the settings folder, into the theme table. */
void loadUserTheme()
{
    const auto file = getSettingsFolder().getChildFile ("current-theme.xml");

    if (! file.existsAsFile())
        return;

    // A damaged or hostile file must not hang the window's opening: it is read only when it is safe to parse.
    if (file.getSize() > 4 * 1024 * 1024)
        return;

    if (const auto xml = parseXmlSafely (loadTextFileStrictly (file)))
        getThemeManager().readState (*xml);
}

juce::AudioProcessorEditor* createEditor (VelmoraAudioProcessor& processor)
{
    loadUserTheme();
    applyUiScaleDefaults (processor);
    return new VelmoraAudioProcessorEditor (processor);
}
} // namespace

VelmoraAudioProcessorEditor::VelmoraAudioProcessorEditor (VelmoraAudioProcessor& p)
    : VelmoraAudioProcessorEditor (p, p.getEditorSide())
{
}

void installVelmoraEditorFactory() { VelmoraAudioProcessor::setEditorFactory (&createEditor); }

} // namespace velmora::ui
