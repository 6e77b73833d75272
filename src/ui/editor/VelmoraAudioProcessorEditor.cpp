#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/SoundPage.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The window's own painting is VelmoraAudioProcessorEditorHeaderPaint.cpp

void VelmoraAudioProcessorEditor::setSoundName (const juce::String& name)
{
    soundName = name;

    if (currentPage == Page::pianoRoll)
    {
        header->synthTabButton.label = pages->sound->currentSoundLabel();
        header->synthTabButton.repaint();
    }
}

// Painting reports where the title block and the wordmark end; a change of more than a pixel posts a new layout pass.
void VelmoraAudioProcessorEditor::setTitleMeasurements (float newTitleEnd, float newLogoEnd)
{
    const bool moved =
        std::abs (newTitleEnd - header->titleEnd) > 1.0f || std::abs (newLogoEnd - header->logoEnd) > 1.0f;
    header->titleEnd = newTitleEnd;
    header->logoEnd = newLogoEnd;

    if (moved)
    {
        juce::Component::SafePointer<VelmoraAudioProcessorEditor> safeThis (this);
        juce::MessageManager::callAsync (
            [safeThis]
            {
                if (safeThis != nullptr)
                    safeThis->resized();
            });
    }
}

} // namespace velmora::ui
