#include "ui/roll/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::showToast (const juce::String& title, const juce::String& text, float level)
{
    toast.show (title, text, level);
}

} // namespace velmora::ui
