#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/tools/stamps/StampLibrary.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollStampBrowser& PianoRollEditor::Tools::getStampBrowser()
{
    if (canvas.commandParts->stampBrowser == nullptr)
    {
        canvas.commandParts->stampBrowser =
            std::make_unique<RollStampBrowser> (canvas.getServices(), canvas, StampLibrary::getInstance());
        // A stamp saved while the Stamp tool is active is chosen on the Stamps tab, which comes to the front
        canvas.commandParts->stampBrowser->showStampsTab = [this]
        { canvas.commandParts->stampPanel->stampPanelTab = 1; };
    }

    return *canvas.commandParts->stampBrowser;
}

RollSaveStampCard& PianoRollEditor::Tools::getSaveStampCard() { return *canvas.commandParts->saveStampCard; }

} // namespace velmora::ui
