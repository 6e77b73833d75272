#include "ui/hosting/DeepScanPrompt.h"

#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::unique_ptr<ConfirmDialog> confirmDeepScan (bool destructive)
{
    // The deep scan walks the VST3 folders and lists the LV2 plug-ins on lilv's search path too
    return std::make_unique<ConfirmDialog> (
        "Deep Scan?",
        "Searches every VST3 directory and the LV2 folders for installed plugins. On a large collection this can take "
        "a few minutes.",
        "Scan", destructive, "Cancel");
}

} // namespace velmora::ui
