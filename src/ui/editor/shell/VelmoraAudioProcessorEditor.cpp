#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorParts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The window's own painting is VelmoraAudioProcessorEditorHeaderPaint.cpp

void VelmoraAudioProcessorEditor::setSoundName (const juce::String& name)
{
    parts->soundName = name;

    if (parts->currentPage == Page::pianoRoll)
    {
        parts->header->synthTabButton.label = parts->pages->sound->currentSoundLabel();
        parts->header->synthTabButton.repaint();
    }
}

// Painting reports where the title block and the wordmark end; a change of more than a pixel posts a new layout pass.
void VelmoraAudioProcessorEditor::setTitleMeasurements (float newTitleEnd, float newLogoEnd)
{
    const bool moved = std::abs (newTitleEnd - parts->header->titleEnd) > 1.0f
                       || std::abs (newLogoEnd - parts->header->logoEnd) > 1.0f;
    parts->header->titleEnd = newTitleEnd;
    parts->header->logoEnd = newLogoEnd;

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
