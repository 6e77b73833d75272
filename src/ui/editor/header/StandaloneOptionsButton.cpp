/*
 * Hides the standalone window's own options button by looking through the children of the window
 * around the editor and marking the first match.
 */
#include "ui/editor/header/StandaloneOptionsButton.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void hideStandaloneOptionsButton (juce::AudioProcessorEditor& editor)
{
    if (editor.processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    auto* window = editor.getTopLevelComponent();

    // Without a parent the editor is its own top-level component, so this has an effect only once
    // the editor sits in its window.
    if (window == nullptr || window == &editor)
        return;

    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == "Options")
        {
            button->getProperties().set (standaloneoptions::hiddenByEditor, true);
            button->setVisible (false);
            return;
        }
}

} // namespace velmora::ui
