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

RollMpeDefaults& PianoRollEditor::getMpeDefaults()
{
    if (commandParts->mpeDefaults == nullptr)
        commandParts->mpeDefaults =
            std::make_unique<RollMpeDefaults> (*commandParts->openPanels, getToolState().mpeAutoExpression);

    return *commandParts->mpeDefaults;
}

void PianoRollEditor::applyMpeDefaultsToNote (int noteId)
{
    if (auto* store = getDocument().getStore())
        getMpeDefaults().applyMpeDefaultsToNote (*store, noteId);
}

void PianoRollEditor::sendLiveExpressionState (int channel)
{
    getMpeDefaults().sendLiveExpressionState (getContext().rollHost, channel);
}

} // namespace velmora::ui
