/*
 * Builds the editor's scan confirm object on the first request and returns that same one while it
 * exists. The canvas's command parts own it, and their openPanels must exist before that first
 * call.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/scan/RollScanConfirm.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollScanConfirm& PianoRollEditor::Panels::getScanConfirm()
{
    if (canvas.commandParts->scanConfirm == nullptr)
        canvas.commandParts->scanConfirm = std::make_unique<RollScanConfirm> (
            canvas.getTools().getScan(), *canvas.commandParts->openPanels, canvas, canvas.stateParts->rollHost);

    return *canvas.commandParts->scanConfirm;
}

} // namespace velmora::ui
