/*
 * Hands out references to two objects that the canvas reaches through its part holders; both
 * accessors dereference unchecked pointers, so those parts must exist before a call.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/extensions/RollScriptedRun.h"
#include "ui/roll/paint/RollCanvasOverlays.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollScriptedRun& PianoRollEditor::Commands::getScriptedRun() noexcept { return *canvas.commandParts->scriptedRun; }

RollCanvasOverlays& PianoRollEditor::Painters::getCanvasOverlays() noexcept
{
    return *canvas.paintParts->canvasOverlays;
}

} // namespace velmora::ui
