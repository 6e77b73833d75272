#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasStateParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::showToast (const juce::String& title, const juce::String& text, float level)
{
    stateParts->toast.show (title, text, level);
}

} // namespace velmora::ui
