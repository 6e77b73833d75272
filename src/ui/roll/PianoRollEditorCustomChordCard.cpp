#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/stamp/RollCustomChordCard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollCustomChordCard& PianoRollEditor::getCustomChordCard()
{
    if (commandParts->customChordCard == nullptr)
        commandParts->customChordCard = std::make_unique<RollCustomChordCard> (
            commandParts->chordTool, *commandParts->openPanels, *this, getServices());

    return *commandParts->customChordCard;
}

// A press while the card is open: it takes every one
bool PianoRollEditor::handleCustomChordDialogPress (juce::Point<float> position)
{
    return isCustomChordDialogOpen() && getCustomChordCard().handleCustomChordDialogPress (position);
}

bool PianoRollEditor::isCustomChordDialogOpen() const noexcept
{
    return commandParts->openPanels->isOpen<RollCustomChordCard>();
}

// The menu of a Custom family chord chip at the pointer; its result finds the roll again and does nothing once
// the roll is gone
void PianoRollEditor::showCustomChordMenu (int customIndex)
{
    auto menu = getCustomChordCard().makeCustomChordMenu (customIndex);

    if (menu.getNumItems() == 0)
        return;

    menu.showMenuAsync (RollMenu::optionsAt (*this, getMouseXYRelative().toFloat()),
                        [safe = juce::Component::SafePointer<PianoRollEditor> (this), customIndex] (int result)
                        {
                            if (auto* roll = safe.getComponent(); roll != nullptr && result != 0)
                                roll->getCustomChordCard().applyCustomChordMenuResult (customIndex, result);
                        });
}

} // namespace velmora::ui
