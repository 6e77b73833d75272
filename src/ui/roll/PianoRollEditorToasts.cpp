/*
 * Passes a toast's title, text and level to the canvas's shared toast object, without requesting a
 * repaint itself.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasStateParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::Services::showToast (const juce::String& title, const juce::String& text, float level)
{
    canvas.stateParts->toast.show (title, text, level);
}

} // namespace velmora::ui
