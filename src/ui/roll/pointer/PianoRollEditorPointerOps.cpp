#include "ui/roll/canvas/PianoRollEditor.h"

#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/pointer/RollModePillPresses.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The time signature commands are the mode pills' (their meter menu runs them); the Grid & Feel menu runs them here
bool PianoRollEditor::runTimeSignatureCommand (int commandId)
{
    return pressParts->modePillPresses->runTimeSignatureCommand (commandId);
}

} // namespace velmora::ui
