#pragma once

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class HostedPluginEditor;

/** After the view let its editor go: fills the synth browser's columns once (they are empty until the first
    fill) from the catalogue, or from the last scan's results, or starts a quick scan when neither has anything.
*/
void refreshBrowserAfterRelease (HostedPluginEditor& view);

} // namespace velmora::ui
