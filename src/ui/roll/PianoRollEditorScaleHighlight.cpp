/*
 * Builds the roll's Scale Highlight part on first use and opens its dialog from the canvas. The
 * part is kept in commandParts, so each later opening works on the same object and its state.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollQuickStartCard.h"
#include "ui/roll/RollScaleHighlight.h"
#include "ui/roll/RollTuningCommands.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollScaleHighlight& PianoRollEditor::Commands::getScaleHighlight()
{
    if (canvas.commandParts->scaleHighlight == nullptr)
    {
        // The collaborators are fetched through their accessors and handed over once, at
        // construction; later calls skip this block.
        canvas.commandParts->scaleHighlight = std::make_unique<RollScaleHighlight> (
            canvas.stateParts->partContext, canvas.stateParts->keyScale, canvas.commandParts->toolWindows, canvas,
            canvas.getCommands().getTuningCommands(), canvas.getPaintPass().getHeaderChrome(),
            canvas.stateParts->tuningSnap, canvas.getPanels().getQuickStartCard());
    }

    return *canvas.commandParts->scaleHighlight;
}

void PianoRollEditor::showScaleHighlightDialog()
{
    getCommands().getScaleHighlight().showScaleHighlightDialog();
    repaint();
}

} // namespace velmora::ui
