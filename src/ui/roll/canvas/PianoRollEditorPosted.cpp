#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/design/CustomNoteSettingsDialog.h"
#include "ui/roll/tools/RollToolWindows.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::PostedCalls::repaintLater()
{
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<PianoRollEditor> (&canvas)]
        {
            if (safe != nullptr)
                safe->repaint();
        });
}

// After a menu or a question has handed the focus back to where it was.
void PianoRollEditor::PostedCalls::focusLater()
{
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<PianoRollEditor> (&canvas)]
        {
            if (safe != nullptr && safe->isShowing() && juce::Component::getNumCurrentlyModalComponents() == 0)
                safe->grabKeyboardFocus();
        });
}

// From a message of its own: the card calls it from its own buttons.
void PianoRollEditor::PostedCalls::dropCustomNoteSettingsLater()
{
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<PianoRollEditor> (&canvas)]
        {
            if (safe == nullptr)
                return;

            releaseChildAsync (*safe, safe->getToolWindows().customNoteSettingsDialog);
            safe->repaint();
        });
}

} // namespace velmora::ui
