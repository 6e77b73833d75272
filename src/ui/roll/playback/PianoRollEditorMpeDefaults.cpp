/*
 * Connects the canvas's services to one shared object for MPE defaults, which is made when first
 * asked for and kept in the canvas's command parts.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/playback/RollMpeDefaults.h"
#include "ui/roll/tools/RollToolState.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollMpeDefaults& PianoRollEditor::Panels::getMpeDefaults()
{
    // The open panels are dereferenced here, so they must exist before the first call; later calls
    // return the same object.
    if (canvas.commandParts->mpeDefaults == nullptr)
        canvas.commandParts->mpeDefaults = std::make_unique<RollMpeDefaults> (*canvas.commandParts->openPanels,
                                                                              canvas.getToolState().mpeAutoExpression);

    return *canvas.commandParts->mpeDefaults;
}

void PianoRollEditor::Services::applyMpeDefaultsToNote (int noteId)
{
    // Without a store nothing is applied, and the defaults object is not created either.
    if (auto* store = canvas.getWorkingCopy().getStore())
        canvas.getPanels().getMpeDefaults().applyMpeDefaultsToNote (*store, noteId);
}

void PianoRollEditor::Services::sendLiveExpressionState (int channel)
{
    canvas.getPanels().getMpeDefaults().sendLiveExpressionState (canvas.getContext().rollHost, channel);
}

} // namespace velmora::ui
