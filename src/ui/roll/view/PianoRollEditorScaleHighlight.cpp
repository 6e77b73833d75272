/*
 * Creates the editor's scale highlight tool on the first request and opens its dialog through it.
 * The command parts own the object, so later calls return the same one.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollScaleHighlight.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollScaleHighlight& PianoRollEditor::Commands::getScaleHighlight()
{
    // A null pointer means not built yet. The tuning commands, header chrome and quick start card
    // are requested inside this branch, so later calls skip those getters.
    if (canvas.commandParts->scaleHighlight == nullptr)
    {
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
