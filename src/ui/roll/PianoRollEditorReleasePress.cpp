#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollDesignPanelHits.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
RollDesignPanelHits& PianoRollEditor::getDesignPanelHits()
{
    if (pressParts->designPanelHits == nullptr)
        pressParts->designPanelHits = std::make_unique<RollDesignPanelHits>();

    return *pressParts->designPanelHits;
}

} // namespace velmora::ui
