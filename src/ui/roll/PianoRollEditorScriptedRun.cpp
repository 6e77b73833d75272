#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasOverlays.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollScriptedRun.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void PianoRollEditor::runScriptedViewStep (int kind, int frame) { commandParts->scriptedRun->runStep (kind, frame); }

void PianoRollEditor::finishScriptedViewStep (int kind) { commandParts->scriptedRun->finish (kind); }

int PianoRollEditor::pickScriptTarget (int index) { return commandParts->scriptedRun->pickTarget (index); }

RollScriptedRun& PianoRollEditor::getScriptedRun() noexcept { return *commandParts->scriptedRun; }

RollCanvasOverlays& PianoRollEditor::getCanvasOverlays() noexcept { return *paintParts->canvasOverlays; }

} // namespace velmora::ui
