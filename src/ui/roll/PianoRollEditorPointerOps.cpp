/*
 * Passes a time signature command from the roll on to the grid menus and returns their answer to
 * the caller unchanged.
 */
#include "ui/roll/PianoRollEditor.h"

#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollGridMenus.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
bool PianoRollEditor::runTimeSignatureCommand (int commandId)
{
    return commandParts->gridMenus->runTimeSignatureCommand (commandId);
}

} // namespace velmora::ui
