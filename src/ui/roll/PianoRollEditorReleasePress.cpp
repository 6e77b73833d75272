#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollDesignPanelHits.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
RollDesignPanelHits& PianoRollEditor::getDesignPanelHits()
{
    if (designPanelHits == nullptr)
        designPanelHits = std::make_unique<RollDesignPanelHits>();

    return *designPanelHits;
}

} // namespace velmora::ui
