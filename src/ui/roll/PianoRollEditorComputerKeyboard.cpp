/*
 * Links the canvas to the computer keyboard feature: it opens the dialog, translates key codes to
 * notes and recognises the audition key, each through a separate part.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollComputerKeyboard.h"
#include "ui/roll/RollKeyboardLauncher.h"
#include "ui/roll/RollQuickStartCard.h"
#include "ui/roll/RollStampAuditionKey.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::showComputerKeyboardDialog()
{
    // The card is hidden first, so it is not left showing when the dialog opens.
    getQuickStartCard().hide();
    commandParts->keyboardLauncher->showComputerKeyboardDialog();
}

RollKeyboardLauncher& PianoRollEditor::getKeyboardLauncher() noexcept { return *commandParts->keyboardLauncher; }
int PianoRollEditor::computerKeyToNote (int keyCode) const { return stateParts->computerKeyboard->keyToNote (keyCode); }

bool PianoRollEditor::isStampAuditionKey (const juce::KeyPress& press) const
{
    // The qualifier is needed: inside this member the plain name finds the member itself, which
    // takes one argument.
    return ui::isStampAuditionKey (press, getStampAuditionKey (getAppSettings()));
}

} // namespace velmora::ui
