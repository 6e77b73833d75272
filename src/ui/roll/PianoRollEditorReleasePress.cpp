/*
 * Hands out the roll's design panel hits, building them on the first call and keeping them in
 * pressParts, so later callers share the same object.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollDesignPanelHits.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
RollDesignPanelHits& PianoRollEditor::Panels::getDesignPanelHits()
{
    if (canvas.pressParts->designPanelHits == nullptr)
        canvas.pressParts->designPanelHits = std::make_unique<RollDesignPanelHits>();

    return *canvas.pressParts->designPanelHits;
}

} // namespace velmora::ui
