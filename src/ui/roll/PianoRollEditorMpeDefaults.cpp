#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollContext.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollMpeDefaults.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollToolState.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollMpeDefaults& PianoRollEditor::Panels::getMpeDefaults()
{
    if (canvas.commandParts->mpeDefaults == nullptr)
        canvas.commandParts->mpeDefaults = std::make_unique<RollMpeDefaults> (*canvas.commandParts->openPanels,
                                                                              canvas.getToolState().mpeAutoExpression);

    return *canvas.commandParts->mpeDefaults;
}

void PianoRollEditor::applyMpeDefaultsToNote (int noteId)
{
    if (auto* store = getDocument().getStore())
        getPanels().getMpeDefaults().applyMpeDefaultsToNote (*store, noteId);
}

void PianoRollEditor::sendLiveExpressionState (int channel)
{
    getPanels().getMpeDefaults().sendLiveExpressionState (getContext().rollHost, channel);
}

} // namespace velmora::ui
