/*
 * Creates the design panel hits on first request and keeps them in the canvas's press parts.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/design/RollDesignPanelHits.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
RollDesignPanelHits& PianoRollEditor::Panels::getDesignPanelHits()
{
    // Without this check a second call would destroy the object behind references already handed
    // out.
    if (canvas.pressParts->designPanelHits == nullptr)
        canvas.pressParts->designPanelHits = std::make_unique<RollDesignPanelHits>();

    return *canvas.pressParts->designPanelHits;
}

} // namespace velmora::ui
