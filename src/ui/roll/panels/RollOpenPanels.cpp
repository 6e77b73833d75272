/*
 * Tells which panels are open without creating one, since an empty slot counts as closed, and
 * offers keys to open panels.
 */
#include "ui/roll/panels/RollOpenPanels.h"

#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/tools/RollTuningPanels.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool RollOpenPanels::offerKeyToOpenPanels (const juce::KeyPress& key)
{
    // Goes backwards because later children lie in front. keyPressed() comes last, so a panel that
    // has the focus, itself or through a child, is not given the key.
    for (int i = panelOwner.getNumChildComponents(); --i >= 0;)
        if (auto* panel = dynamic_cast<RollPanelComponent*> (panelOwner.getChildComponent (i));
            panel != nullptr && panel->isSelfContained() && panel->getWantsKeyboardFocus()
            && ! panel->hasKeyboardFocus (true) && panel->keyPressed (key))
            return true;

    return false;
}

bool RollOpenPanels::isTuningSnapPanelOpen() const noexcept
{
    return tuningPanels != nullptr && tuningPanels->isPanelOpen();
}

bool RollOpenPanels::exportPanelOpen() const noexcept
{
    return exportPanel != nullptr && exportPanel->exportPanelOpen();
}

} // namespace velmora::ui
