/*
 * Shows the rack presets menu and carries out its pick; starting the rack afresh and leaving it
 * both go through a confirm dialog first.
 */
#include "ui/editor/loomwork/LoomworkPageBridge.h"

#include "model/platform/DesktopOpen.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPageBridge::onPresetsMenu (juce::Rectangle<int> area)
{
    auto& files = actions->getRackFiles();
    // The callback keeps its own copy of this list, so a picked id still means the row that was
    // shown if the folder changes while the menu is open.
    const auto presets = files.listPresets();

    showMenu (files.buildPresetsMenu (presets), area,
              [this, presets] (int id)
              {
                  using Id = LoomworkRackFiles::MenuId;
                  auto& rackFiles = actions->getRackFiles();

                  // Ids from firstPresetId on are rows of the list: firstPresetId + 2 loads
                  // presets[2]. An id past the last row matches no branch.
                  if (id == Id::saveId)
                      parts.dialogs.showSavePresetDialog();
                  else if (id == Id::openFolderId)
                      platform::openWithDesktop (rackFiles.getPresetsFolder()); // xdg-open, no shell
                  else if (id == Id::initId)
                      parts.dialogs.confirmInitLoomwork();
                  else if (juce::isPositiveAndBelow (id - Id::firstPresetId, presets.size()))
                      rackFiles.loadRackPresetFile (presets[id - Id::firstPresetId]);
              });
}

void LoomworkPageBridge::onExitRack() { parts.dialogs.confirmExitLoomwork(); }

} // namespace velmora::ui
