#include "ui/roll/PianoRollEditor.h"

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
