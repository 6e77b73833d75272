/*
 * Hands the page's requests about a layer's copies on: the copy menu and the tooltip come from the
 * layerCopies actions, which also carry out the menu's pick, while a new number of copies goes to
 * a confirm dialog.
 */
#include "ui/editor/loomwork/LoomworkPageBridge.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPageBridge::onCopyMenu (int layer, int copy, juce::Point<int> position)
{
    showMenu (actions->layerCopies.buildCopyMenu (layer, copy), { position.x, position.y, 1, 1 },
              [this, layer, copy] (int id) { actions->layerCopies.handleCopyMenuResult (layer, copy, id); });
}

juce::StringArray LoomworkPageBridge::getCopyTooltip (int layer, int copy)
{
    return actions->layerCopies.getCopyTooltip (layer, copy);
}

void LoomworkPageBridge::onConfirmCopies (int layer, int copies) { parts.dialogs.confirmCopies (layer, copies); }

} // namespace velmora::ui
