/*
 * Runs the rack's preset menu and the dialogs for saving, clearing and leaving the rack. A menu
 * pick either acts at once or opens a dialog, and the dialogs all go through showRackConfirmation,
 * which closes the dialog before it acts on a yes. That order lets one confirmed dialog open the
 * next in the same slot, as saving does when the name is taken. The rack itself is changed by the
 * rack files object; the page is refreshed afterwards.
 */
#include "ui/editor/EditorDialogs.h"
#include "ui/editor/LoomworkPageBridge.h"

#include "model/platform/DesktopOpen.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/ProcessorRacks.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/WindowChrome.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPageBridge::onPresetsMenu (juce::Rectangle<int> area)
{
    auto& files = actions.getRackFiles();
    // The list is captured by the menu callback too, so an id refers to the presets that were
    // shown even if the folder changes while the menu is open.
    const auto presets = files.listPresets();

    showMenu (files.buildPresetsMenu (presets), area,
              [this, presets] (int id)
              {
                  using Id = LoomworkRackFiles::MenuId;
                  auto& rackFiles = actions.getRackFiles();

                  // The fixed ids are tested first and the rest are offsets into the list:
                  // firstPresetId + 2 loads presets[2]. An id outside the list does nothing.
                  if (id == Id::saveId)
                      showSavePresetDialog();
                  else if (id == Id::openFolderId)
                      platform::openWithDesktop (rackFiles.getPresetsFolder()); // xdg-open, no shell
                  else if (id == Id::initId)
                      confirmInitLoomwork();
                  else if (juce::isPositiveAndBelow (id - Id::firstPresetId, presets.size()))
                      rackFiles.loadRackPresetFile (presets[id - Id::firstPresetId]);
              });
}

void LoomworkPageBridge::showRackConfirmation (std::unique_ptr<ConfirmDialog> dialog,
                                               std::function<void (LoomworkPageBridge&, const juce::String&)> onConfirm)
{
    // The answer may come after the editor closed or after another card took the slot: it then does nothing.
    juce::WeakReference<LoomworkPageBridge> safe (this);
    // Taken before the move, after which dialog is null. The pointer serves as the identity to
    // compare with the slot when the answer comes.
    auto* shown = dialog.get();
    editor.showInWindowConfirmation (std::move (dialog),
                                     [safe, shown, onConfirm = std::move (onConfirm)] (bool confirmed)
                                     {
                                         auto* bridge = safe.get();

                                         // The bridge is tested first because the second half
                                         // reads through it. Once the slot still holds this
                                         // dialog, shown can be used below.
                                         if (bridge == nullptr || bridge->editor.dialogs->inWindowAlert.get() != shown)
                                             return;

                                         // The text must be read while the dialog is still in its
                                         // slot; the next statement takes it out.
                                         const auto typed = shown->getText();
                                         removeOwnedChildAndDeleteLater (bridge->editor,
                                                                         bridge->editor.dialogs->inWindowAlert);

                                         // By now the slot is free, so onConfirm may show another
                                         // dialog there. A no ends here with the dialog closed and
                                         // nothing else changed.
                                         if (confirmed)
                                             onConfirm (*bridge, typed);
                                     });
}

// Saves in one or two steps: a new name is written straight away, while a name already in use asks
// again before it is overwritten.
void LoomworkPageBridge::showSavePresetDialog()
{
    auto dialog = std::make_unique<ConfirmDialog> (
        "Save Loomwork preset", "Every layer - its synth, sound, keys, routes and outputs.", "Save", false, "Cancel");
    dialog->addTextField (actions.getRackFiles().getSuggestedName(), "Name");

    showRackConfirmation (std::move (dialog),
                          [] (LoomworkPageBridge& bridge, const juce::String& typed)
                          {
                              auto& files = bridge.actions.getRackFiles();
                              // The checks below use the name made from the typed text, not the
                              // text itself, so the existence test and the save agree on one file.
                              const auto name = LoomworkRackFiles::makePresetName (typed);

                              // With no usable name the dialog has already closed and nothing is
                              // saved.
                              if (name.isEmpty())
                                  return;

                              if (! files.getPresetFile (name).existsAsFile())
                                  return (void) files.savePreset (name);

                              auto replace = std::make_unique<ConfirmDialog> (
                                  "Replace the preset " + name + "?",
                                  "A Loomwork preset of that name is in the presets folder already. Replacing it "
                                  "writes this rack over it.",
                                  "Replace", true, "Cancel");
                              // The checked name is carried along by value; this second dialog has
                              // no text field, so its typed argument is ignored.
                              bridge.showRackConfirmation (std::move (replace),
                                                           [name] (LoomworkPageBridge& b, const juce::String&)
                                                           { b.actions.getRackFiles().savePreset (name); });
                          });
}

void LoomworkPageBridge::confirmInitLoomwork()
{
    auto dialog = std::make_unique<ConfirmDialog> (
        "Init Loomwork?",
        "Back to an empty rack: the synth is unloaded and every layer, mapping, note filter, transposer, monitor, "
        "output node, card position and copy's own settings goes. Choose a synth to start again. This can't be undone "
        "- save a preset first to keep this rack.",
        "Init", true, "Cancel");

    // The rack is emptied first, then the page polls it and rebuilds its cards from what it
    // polled. Rebuilding before the poll would work from the old rack. The rack step runs last, on
    // the finished state.
    showRackConfirmation (std::move (dialog),
                          [] (LoomworkPageBridge& bridge, const juce::String&)
                          {
                              // The page takes the empty rack at once: its cards and watch histories go.
                              bridge.actions.getRackFiles().initLoomwork();
                              bridge.page.pollSnapshot();
                              bridge.page.rebuildCards();
                              bridge.page.repaint();
                              bridge.runRackStep();
                          });
}

void LoomworkPageBridge::onExitRack()
{
    // There is nothing to leave unless the rack is what makes the sound, so no question is shown.
    if (! editor.getSide().getRacks().getRackDocument().rackDrivesSound.load())
        return;

    auto dialog = std::make_unique<ConfirmDialog> (
        "Exit Loomwork?",
        "The synth goes back to playing as itself. This rack's layers, mappings, note filters, transposers, outputs "
        "and each copy's own settings are cleared - save a preset first to keep this setup.",
        "Exit", true, "Cancel");

    // The text promises that the rack is cleared, so the exit waits for the yes. Afterwards a
    // repaint and a rack step follow, without the poll and rebuild that init does.
    showRackConfirmation (std::move (dialog),
                          [] (LoomworkPageBridge& bridge, const juce::String&)
                          {
                              bridge.actions.getRackFiles().exitLoomwork();
                              bridge.page.repaint();
                              bridge.runRackStep();
                          });
}

} // namespace velmora::ui
