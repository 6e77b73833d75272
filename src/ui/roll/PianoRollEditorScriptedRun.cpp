/*
 * Gives access to the scripted run and the canvas overlays, which must already exist, since these
 * accessors dereference them and never build them.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasOverlays.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollScriptedRun.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollScriptedRun& PianoRollEditor::Commands::getScriptedRun() noexcept { return *canvas.commandParts->scriptedRun; }

RollCanvasOverlays& PianoRollEditor::Painters::getCanvasOverlays() noexcept
{
    return *canvas.paintParts->canvasOverlays;
}

} // namespace velmora::ui
