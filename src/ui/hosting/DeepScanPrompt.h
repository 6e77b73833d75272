#pragma once

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ConfirmDialog;

/** The "Deep Scan?" question asked before every scan folder is searched: "Scan" or "Cancel". The hosted view, the
    rack page's synth browser and the scan-folder menu all ask it through this one card; the caller owns and shows
    it, dismisses it from its answer and scans only on confirm. destructive draws the confirm button red.
*/
std::unique_ptr<ConfirmDialog> confirmDeepScan (bool destructive);

} // namespace velmora::ui
