/*
 * Passes a toast's title, text and level unchanged to the toast held in the canvas's state parts.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::Services::showToast (const juce::String& title, const juce::String& text, float level)
{
    canvas.stateParts->toast.show (title, text, level);
}

} // namespace velmora::ui
