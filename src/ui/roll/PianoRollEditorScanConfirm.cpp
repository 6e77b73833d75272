/*
 * Builds the scan confirmation on first use and keeps it in commandParts; openPanels must exist by
 * then, because it is dereferenced for the constructor.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/scan/RollScanConfirm.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollScanConfirm& PianoRollEditor::getScanConfirm()
{
    if (commandParts->scanConfirm == nullptr)
        commandParts->scanConfirm =
            std::make_unique<RollScanConfirm> (getScan(), *commandParts->openPanels, *this, stateParts->rollHost);

    return *commandParts->scanConfirm;
}

} // namespace velmora::ui
