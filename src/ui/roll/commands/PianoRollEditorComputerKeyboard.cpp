/*
 * Connects the editor to its computer keyboard dialog and launcher, and tests key presses against
 * the stamp audition key held in the app settings.
 */
#include "ui/roll/canvas/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/stamp/RollStampAuditionKey.h"
#include "ui/roll/tools/RollKeyboardLauncher.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::showComputerKeyboardDialog()
{
    // The quick start card is hidden before the dialog opens.
    getPanels().getQuickStartCard().hide();
    commandParts->keyboardLauncher->showComputerKeyboardDialog();
}

RollKeyboardLauncher& PianoRollEditor::Tools::getKeyboardLauncher() noexcept
{
    return *canvas.commandParts->keyboardLauncher;
}
// 12 x the computer keyboard's octave plus the key's semitone (the lower row first).
bool PianoRollEditor::isStampAuditionKey (const juce::KeyPress& press) const
{
    // The ui:: is needed: without it the name finds this one-argument member instead of the free
    // function.
    return ui::isStampAuditionKey (press, getStampAuditionKey (getAppSettings()));
}

} // namespace velmora::ui
