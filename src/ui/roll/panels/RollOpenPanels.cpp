#include "ui/roll/panels/RollOpenPanels.h"

#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/tools/RollTuningPanels.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool RollOpenPanels::isTuningSnapPanelOpen() const noexcept
{
    return tuningPanels != nullptr && tuningPanels->isPanelOpen();
}

bool RollOpenPanels::exportPanelOpen() const noexcept
{
    return exportPanel != nullptr && exportPanel->exportPanelOpen();
}

} // namespace velmora::ui
