/*
 * Puts the rack's questions to the user and passes each answer on to the rack actions. Nothing
 * here waits for a reply: a method shows its dialog and returns, and the work happens later in a
 * callback. That callback holds a weak reference to this object and does nothing once the object
 * is gone. Save, Init and Exit go through showRackConfirmation, which acts on a yes alone; layer
 * connections and copies show their dialogs directly, and the macro's name uses a JUCE alert
 * window of its own.
 */
#include "ui/editor/loomwork/LoomworkRackDialogs.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The editor, page and actions are held by reference, so they must outlive this object. The step
// is called without a test for being set, and calling an empty std::function throws, so a real one
// has to be passed in.
LoomworkRackDialogs::LoomworkRackDialogs (VelmoraAudioProcessorEditor& e, LoomworkPage& p, LoomworkActions& a,
                                          std::function<void()> step)
    : editor (e)
    , page (p)
    , actions (a)
    , runRackStep (std::move (step))
{
}

// Shows a yes/no dialog and calls onConfirm only when the answer is yes; cancelling just takes the
// dialog away. The callback hands onConfirm the live dialogs object and the text typed, so the
// lambdas passed in need not capture this.
void LoomworkRackDialogs::showRackConfirmation (
    std::unique_ptr<ConfirmDialog> dialog, std::function<void (LoomworkRackDialogs&, const juce::String&)> onConfirm)
{
    // The answer may come after the editor closed or after another card took the slot: it then does nothing.
    juce::WeakReference<LoomworkRackDialogs> safe (this);
    // The raw pointer is taken before the dialog is moved into the editor. It serves later to
    // recognise this very dialog in the slot and to read its text.
    auto* shown = dialog.get();
    editor.showInWindowConfirmation (
        std::move (dialog),
        [safe, shown, onConfirm = std::move (onConfirm)] (bool confirmed)
        {
            auto* dialogs = safe.get();

            // Comparing addresses comes before any use of shown: only while the slot still holds
            // this dialog is the pointer known to be alive. The null test on dialogs must stay
            // first, since the second test goes through its editor.
            if (dialogs == nullptr || dialogs->editor.getDialogs().inWindowAlert.get() != shown)
                return;

            // The text is copied out while the dialog still exists, as the next call gives it up
            // for deletion.
            const auto typed = shown->getText();
            removeOwnedChildAndDeleteLater (dialogs->editor, dialogs->editor.getDialogs().inWindowAlert);

            // The removal comes before the answer is carried out because onConfirm may show
            // another dialog, as saving over an existing preset does. Removing afterwards would
            // take that new dialog out of the slot instead.
            if (confirmed)
                onConfirm (*dialogs, typed);
        });
}

// Saving takes one question or two. The name typed first is turned into a preset name; a free name
// is saved at once, and a name already on disk leads to a second dialog that must be confirmed
// too.
void LoomworkRackDialogs::showSavePresetDialog()
{
    auto dialog = std::make_unique<ConfirmDialog> (
        "Save Loomwork preset", "Every layer - its synth, sound, keys, routes and outputs.", "Save", false, "Cancel");
    // The field has to be added before the dialog is moved away in the next call. Its starting
    // text is the suggested name, so confirming without typing uses that.
    dialog->addTextField (actions.getRackFiles().getSuggestedName(), "Name");

    showRackConfirmation (std::move (dialog),
                          [] (LoomworkRackDialogs& dialogs, const juce::String& typed)
                          {
                              auto& files = dialogs.actions.getRackFiles();
                              // From here on the converted name is used for the file test, the
                              // question and the saving, so all three speak of the same preset.
                              const auto name = LoomworkRackFiles::makePresetName (typed);

                              // When nothing usable is left of the typed text, the save ends here
                              // without a further question; the dialog has already been removed by
                              // then.
                              if (name.isEmpty())
                                  return;

                              // No file of that name exists, so there is nothing to ask. The cast
                              // to void drops what savePreset returns, as the callback itself
                              // returns nothing.
                              if (! files.getPresetFile (name).existsAsFile())
                                  return (void) files.savePreset (name);

                              auto replace = std::make_unique<ConfirmDialog> (
                                  "Replace the preset " + name + "?",
                                  "A Loomwork preset of that name is in the presets folder already. Replacing it "
                                  "writes this rack over it.",
                                  "Replace", true, "Cancel");
                              // The name is captured by value because the first callback has long
                              // returned when this answer comes. The inner lambda uses the object
                              // it is given, d, and not the outer reference, which was checked
                              // only for the first answer.
                              dialogs.showRackConfirmation (std::move (replace),
                                                            [name] (LoomworkRackDialogs& d, const juce::String&)
                                                            { d.actions.getRackFiles().savePreset (name); });
                          });
}

void LoomworkRackDialogs::confirmInitLoomwork()
{
    auto dialog = std::make_unique<ConfirmDialog> (
        "Init Loomwork?",
        "Back to an empty rack: the synth is unloaded and every layer, mapping, note filter, transposer, monitor, "
        "output node, card position and copy's own settings goes. Choose a synth to start again. This can't be undone "
        "- save a preset first to keep this rack.",
        "Init", true, "Cancel");

    showRackConfirmation (std::move (dialog),
                          [] (LoomworkRackDialogs& dialogs, const juce::String&)
                          {
                              // The page takes the empty rack at once: its cards and watch histories go.
                              dialogs.actions.getRackFiles().initLoomwork();
                              // The poll must follow initLoomwork: taken earlier, the snapshot
                              // would still show the old layers.
                              dialogs.page.pollSnapshot();
                              dialogs.page.rebuildCards();
                              dialogs.page.repaint();
                              dialogs.runRackStep();
                          });
}

void LoomworkRackDialogs::confirmExitLoomwork()
{
    // Without a rack driving the sound there is nothing to leave, so no question appears. The flag
    // is read when the question is asked, not again when it is answered.
    if (! editor.getSide().getRacks().getRackDocument().rackDrivesSound.load())
        return;

    auto dialog = std::make_unique<ConfirmDialog> (
        "Exit Loomwork?",
        "The synth goes back to playing as itself. This rack's layers, mappings, note filters, transposers, outputs "
        "and each copy's own settings are cleared - save a preset first to keep this setup.",
        "Exit", true, "Cancel");

    showRackConfirmation (std::move (dialog),
                          [] (LoomworkRackDialogs& dialogs, const juce::String&)
                          {
                              dialogs.actions.getRackFiles().exitLoomwork();
                              dialogs.page.repaint();
                              // The step reads rackDrivesSound afresh and picks the view for the
                              // Sound page from it, so it has to come after exitLoomwork.
                              dialogs.runRackStep();
                          });
}

// Both answers do something here, which is why the question does not go through
// showRackConfirmation: that would drop the "No connections" answer.
void LoomworkRackDialogs::askLayerConnections (int layer)
{
    // Layer 0 is the main synth, whose name comes from the synth host; the other layers are asked
    // through the actions. A layer that is not active gets an empty name.
    const auto name = layer == 0 ? editor.getSide().getSoundSources().getSynthHost().getPluginName()
                                 : (actions.isLayerActive (layer) ? actions.getLayerSynthName (layer) : juce::String());
    auto dialog = std::make_unique<ConfirmDialog> (
        "Connect " + name + "?",
        "Auto-connect wires Velmora's notes and expression into it and its audio to Main - it plays every note at "
        "once. No connections leaves it unwired, for you to wire it as you want.",
        "Auto-connect", false, "No connections");

    juce::WeakReference<LoomworkRackDialogs> safe (this);
    editor.showInWindowConfirmation (std::move (dialog),
                                     [safe, layer] (bool autoConnect)
                                     {
                                         if (auto* dialogs = safe.get())
                                         {
                                             removeOwnedChildAndDeleteLater (
                                                 dialogs->editor, dialogs->editor.getDialogs().inWindowAlert);
                                             // False is passed on as well: it is the choice to
                                             // leave the layer unwired, not a cancel.
                                             dialogs->actions.finishLayerConnections (layer, autoConnect);
                                         }
                                     });
}

void LoomworkRackDialogs::confirmCopies (int layer, int copies)
{
    // The wording depends on the number of copies asked for, and the same number is captured
    // below, so the layer gets the count the user read about.
    const auto question = processor::LoomworkCopies::describeCopiesQuestion (copies);
    auto dialog = std::make_unique<ConfirmDialog> (question.title, question.message, question.confirm, false, "Cancel");

    juce::WeakReference<LoomworkRackDialogs> safe (this);
    editor.showInWindowConfirmation (std::move (dialog),
                                     [safe, layer, copies] (bool confirmed)
                                     {
                                         if (auto* dialogs = safe.get())
                                         {
                                             removeOwnedChildAndDeleteLater (
                                                 dialogs->editor, dialogs->editor.getDialogs().inWindowAlert);

                                             // Cancel or Escape leaves the layer's copies as they
                                             // were, since nothing was changed before asking.
                                             if (confirmed)
                                                 dialogs->actions.setLayerCopies (layer, copies);
                                         }
                                     });

    // Return answers yes, Escape no
    if (auto* shown = editor.getInWindowAlert(); shown != nullptr && shown->isShowing())
        shown->grabKeyboardFocus();
}

void LoomworkRackDialogs::askMacroName (const juce::String& defId, const juce::String& macroId,
                                        const juce::String& name)
{
    // The window is created with a plain new and belongs to no smart pointer: the last argument of
    // enterModalState makes JUCE delete it when it is dismissed.
    auto* window =
        new juce::AlertWindow ("Rename macro", "Its name on the module card.", juce::MessageBoxIconType::NoIcon);
    // The first argument is the key under which the callback reads the text back, so the two
    // strings must match.
    window->addTextEditor ("name", name, "Name");
    // The numbers are the results the callback receives: 1 renames, while 0 from Cancel or Escape
    // changes nothing.
    window->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    // The window is deleted after its callback has run.
    juce::WeakReference<LoomworkRackDialogs> safe (this);
    // This returns at once. Capturing the raw window is sound because the text is read inside the
    // callback, before the deletion.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safe, window, defId, macroId] (int result)
                                 {
                                     if (auto* dialogs = safe.get(); dialogs != nullptr && result == 1)
                                         dialogs->actions.moduleActions.renameMacro (
                                             defId, macroId, window->getTextEditorContents ("name"));
                                 }),
                             true);
}

} // namespace velmora::ui
