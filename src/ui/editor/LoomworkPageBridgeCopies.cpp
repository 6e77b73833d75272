/*
 * Connects the windows and menus for a layer's copies to the editor. Installation builds the layer
 * window object and fills action hooks that are still empty, so it has to run before those hooks
 * are used. Menu picks go straight to the layer copies object, while a change of copy count that
 * needs consent goes through an in-window dialog and reaches onSetCopies only after a yes.
 */
#include "ui/editor/LoomworkPageBridge.h"

#include "processor/plugin/EditorSide.h"
#include "processor/plugin/ProcessorRacks.h"
#include "ui/editor/EditorDialogs.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/SoundPage.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/WindowChrome.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPageBridge::installLayerWindows()
{
    LoomworkLayerWindows::Host host;
    // These callbacks reach through the editor when they are called, so they see its state at that
    // moment and not at installation.
    host.centreOn = &editor;
    host.showStatus = [this] (const juce::String& text, int ms) { editor.getServices().showStatus (text, ms); };
    host.isHostedEditorFloating = [this] { return editor.pages->sound->hostedPluginEditor.isEditorDetached(); };
    host.floatHostedEditor = [this] { editor.pages->sound->hostedPluginEditor.setEditorDetached (true); };
    layerWindows =
        std::make_unique<LoomworkLayerWindows> (actions.layerCopies, editor.getSide().getRacks(), std::move (host));

    auto& h = actions.hooks;

    // A hook that is already set stays as it is. The lambdas look up layerWindows when called,
    // which is why the object is created first.
    if (! h.closeLayerWindows)
        h.closeLayerWindows = [this] (int layer) { layerWindows->closeLayerWindows (layer); };

    if (! h.openMasterWindow)
        h.openMasterWindow = [this] (int layer) { layerWindows->openMasterWindow (layer); };

    if (! h.setOneInstance)
        h.setOneInstance = [this] (int layer, bool on) { actions.layerCopies.setOneInstance (layer, on); };
}

void LoomworkPageBridge::onCopyMenu (int layer, int copy, juce::Point<int> position)
{
    // The click point becomes a 1 by 1 area, the form showMenu takes. Layer and copy are captured
    // by value because the pick arrives later.
    showMenu (actions.layerCopies.buildCopyMenu (layer, copy), { position.x, position.y, 1, 1 },
              [this, layer, copy] (int id) { actions.layerCopies.handleCopyMenuResult (layer, copy, id); });
}

juce::StringArray LoomworkPageBridge::getCopyTooltip (int layer, int copy)
{
    return actions.layerCopies.getCopyTooltip (layer, copy);
}

void LoomworkPageBridge::onConfirmCopies (int layer, int copies)
{
    const auto question = processor::LoomworkCopies::describeCopiesQuestion (copies);
    auto dialog = std::make_unique<ConfirmDialog> (question.title, question.message, question.confirm, false, "Cancel");

    // The answer can come after the bridge is gone; the weak reference then turns null and the
    // callback does nothing.
    juce::WeakReference<LoomworkPageBridge> safe (this);
    editor.showInWindowConfirmation (std::move (dialog),
                                     [safe, layer, copies] (bool confirmed)
                                     {
                                         if (auto* bridge = safe.get())
                                         {
                                             // The dialog leaves its slot on either answer, and
                                             // before the copies change, so a no only closes it.
                                             removeOwnedChildAndDeleteLater (bridge->editor,
                                                                             bridge->editor.dialogs->inWindowAlert);

                                             if (confirmed)
                                                 bridge->onSetCopies (layer, copies);
                                         }
                                     });

    // Return answers yes, Escape no
    if (auto* shown = editor.getInWindowAlert(); shown != nullptr && shown->isShowing())
        shown->grabKeyboardFocus();
}

} // namespace velmora::ui
