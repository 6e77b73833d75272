/*
 * Answers whether the Tuning Snap or Export panel is open, with false while the panel's object
 * does not exist.
 */
#include "ui/roll/RollOpenPanels.h"

#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollTuningPanels.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool RollOpenPanels::isTuningSnapPanelOpen() const noexcept
{
    return tuningPanels != nullptr && tuningPanels->isPanelOpen();
}

bool RollOpenPanels::isExportPanelOpen() const noexcept { return exportPanel != nullptr && exportPanel->isOpen(); }

} // namespace velmora::ui
