#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/tools/stamps/StampLibrary.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollStampBrowser& PianoRollEditor::getStampBrowser()
{
    if (commandParts->stampBrowser == nullptr)
    {
        commandParts->stampBrowser =
            std::make_unique<RollStampBrowser> (getServices(), *this, StampLibrary::getInstance());
        // A stamp saved while the Stamp tool is active is chosen on the Stamps tab, which comes to the front
        commandParts->stampBrowser->showStampsTab = [this] { commandParts->stampPanel->stampPanelTab = 1; };
    }

    return *commandParts->stampBrowser;
}

RollSaveStampCard& PianoRollEditor::getSaveStampCard()
{
    if (commandParts->saveStampCard == nullptr)
    {
        commandParts->saveStampCard = std::make_unique<RollSaveStampCard> (
            getContext(), *this, *commandParts->openPanels, StampLibrary::getInstance());

        // A stamp saved while the Stamp tool is active is chosen at once, on the Stamps tab
        commandParts->saveStampCard->onStampSaved = [this] (const juce::File& file)
        {
            if (stateParts->toolState.currentTool == RollTool::stamp)
                getStampBrowser().chooseSavedStamp (file);
        };
    }

    return *commandParts->saveStampCard;
}

} // namespace velmora::ui
