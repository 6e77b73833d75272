/*
 * Creates the roll's MPE defaults helper on first request, keeps it for later calls, and routes
 * per-note defaults and per-channel live expression through it.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollMpeDefaults.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollToolState.h"
#include "ui/roll/RollWorkingCopy.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollMpeDefaults& PianoRollEditor::Panels::getMpeDefaults()
{
    // The new helper is built from the open panels, so commandParts->openPanels must be set before
    // the first call reaches this point.
    if (canvas.commandParts->mpeDefaults == nullptr)
        canvas.commandParts->mpeDefaults = std::make_unique<RollMpeDefaults> (*canvas.commandParts->openPanels,
                                                                              canvas.getToolState().mpeAutoExpression);

    return *canvas.commandParts->mpeDefaults;
}

void PianoRollEditor::Services::applyMpeDefaultsToNote (int noteId)
{
    // With no store the call ends here, before the helper is even created.
    if (auto* store = canvas.getWorkingCopy().getStore())
        canvas.getPanels().getMpeDefaults().applyMpeDefaultsToNote (*store, noteId);
}

void PianoRollEditor::Services::sendLiveExpressionState (int channel)
{
    canvas.getPanels().getMpeDefaults().sendLiveExpressionState (canvas.getContext().rollHost, channel);
}

} // namespace velmora::ui
