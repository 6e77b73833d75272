#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/stamp/RollCustomChordCard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollCustomChordCard& PianoRollEditor::Tools::getCustomChordCard()
{
    if (canvas.commandParts->customChordCard == nullptr)
        canvas.commandParts->customChordCard = std::make_unique<RollCustomChordCard> (
            canvas.commandParts->chordTool, *canvas.commandParts->openPanels, canvas, canvas.getServices());

    return *canvas.commandParts->customChordCard;
}

PianoRollEditor::CustomChordDialog& PianoRollEditor::Tools::getCustomChordDialog() noexcept
{
    return canvas.commandParts->customChordDialog;
}

// A press while the card is open: it takes every one
bool PianoRollEditor::CustomChordDialog::handleCustomChordDialogPress (juce::Point<float> position)
{
    return isCustomChordDialogOpen() && canvas.getTools().getCustomChordCard().handleCustomChordDialogPress (position);
}

bool PianoRollEditor::CustomChordDialog::isCustomChordDialogOpen() const noexcept
{
    return canvas.commandParts->openPanels->isOpen<RollCustomChordCard>();
}

// The menu of a Custom family chord chip at the pointer; its result finds the roll again and does nothing once
// the roll is gone
void PianoRollEditor::showCustomChordMenu (int customIndex)
{
    auto menu = getTools().getCustomChordCard().makeCustomChordMenu (customIndex);

    if (menu.getNumItems() == 0)
        return;

    RollMenu::show (menu, RollMenu::optionsAt (*this, getMouseXYRelative().toFloat()),
                    [safe = juce::Component::SafePointer<PianoRollEditor> (this), customIndex] (int result)
                    {
                        if (auto* roll = safe.getComponent(); roll != nullptr && result != 0)
                            roll->getTools().getCustomChordCard().applyCustomChordMenuResult (customIndex, result);
                    });
}

} // namespace velmora::ui
