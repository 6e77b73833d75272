#include "ui/roll/PianoRollEditor.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void PianoRollEditor::setExpressionPanelOpen (bool open) noexcept
{
    exprPanel.setOpen (open);
    viewport.setDockSlide (open ? 1.0f : 0.0f);
}

} // namespace velmora::ui
