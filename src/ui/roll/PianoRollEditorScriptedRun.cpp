#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasOverlays.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollScriptedRun.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollScriptedRun& PianoRollEditor::getScriptedRun() noexcept { return *commandParts->scriptedRun; }

RollCanvasOverlays& PianoRollEditor::getCanvasOverlays() noexcept { return *paintParts->canvasOverlays; }

} // namespace velmora::ui
