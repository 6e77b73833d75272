#include "ui/roll/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::showToast (const juce::String& title, const juce::String& text, float level)
{
    toast.show (title, text, level);
    repaint();
}

void PianoRollEditor::advanceToast()
{
    if (toast.advance())
        repaint();
}

void PianoRollEditor::hideToast()
{
    toast.hide();
    repaint();
}

} // namespace velmora::ui
