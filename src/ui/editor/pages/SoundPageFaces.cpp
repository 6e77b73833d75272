#include "ui/editor/pages/SoundPageFaces.h"

#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"

#include "processor/hosting/SynthHost.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

float getLearnFlash (VelmoraAudioProcessorEditor& editor)
{
    return editor.getSoundPage().paramMappingStrip.getAttentionAlpha();
}

void SoundPageFaces::updateParamStripVisibility (VelmoraAudioProcessorEditor& editor)
{
    auto& page = editor.getSoundPage();
    auto& strip = page.paramMappingStrip;
    const bool wanted =
        editor.getCurrentPage() == VelmoraAudioProcessorEditor::Page::sound
        && (editor.getSide().getSoundSources().getSynthHost().isPluginReady() || strip.mpeGuideTitle.isNotEmpty());

    if (wanted != strip.isVisible())
        strip.setVisible (wanted); // the page lays itself out again (the strip's visibilityChanged)

    page.placeMappingControls();
}

void SoundPageFaces::wire (VelmoraAudioProcessorEditor& editor)
{
    auto& page = editor.getSoundPage();
    juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeEditor (&editor);

    page.automationSidePanel.getLearnFlash = [safeEditor]
    { return safeEditor != nullptr ? getLearnFlash (*safeEditor) : -1.0f; };

    // Open and collapsed change the panel's width: the page and the window are laid out again
    page.automationSidePanel.onToggle = [safeEditor]
    {
        if (safeEditor == nullptr)
            return;

        safeEditor->getSoundPage().resized();
        safeEditor->resized();
    };

    // A header that was set decides whether the strip shows, after what the header's status already does
    auto& strip = page.paramMappingStrip;
    strip.onTierChanged = [safeEditor, status = std::move (strip.onTierChanged)] (int tier)
    {
        if (status != nullptr)
            status (tier);

        if (safeEditor != nullptr)
            updateParamStripVisibility (*safeEditor);
    };
}

} // namespace velmora::ui
