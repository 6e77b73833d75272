/*
 * Plays and routes a layer's kit pads, and loads and saves their sounds and kits. A pad menu pick
 * that needs a file goes from onKitPadMenu to launchKitChooser, which loads it or saves through
 * saveKitAs, with askBeforeReplacing in between when the file exists. Menus, choosers, questions
 * and the pad timer answer later, so their callbacks hold weak pointers and a layer number, and
 * look the kit up again instead of keeping a pointer to it.
 */
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/shell/EditorDialogs.h"

#include "engine/instruments/sampler/KitFiles.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "ui/choosers/ChooserTable.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/shell/WindowChrome.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Pick = LoomworkKitPads::Pick;
using SafeBridge = juce::WeakReference<LoomworkPageBridge>;
using SafeEditor = juce::Component::SafePointer<VelmoraAudioProcessorEditor>;

void saveKitAs (SafeBridge safe, SafeEditor editor, int layer, const juce::File& file)
{
    // A chooser, and perhaps a question, has been open since the save was asked for, so both
    // pointers are tested again. With either one gone, nothing is written and nothing is reported.
    if (safe.get() == nullptr || editor == nullptr)
        return;

    const auto saved = safe->getActions().getKitPads().saveKit (layer, file);
    editor->getServices().showStatus (saved ? "Kit saved" : "Couldn't save the kit", 2400);
}

/** A kit file that is there already is replaced only once the user says so. */
void askBeforeReplacing (SafeBridge safe, SafeEditor editor, int layer, const juce::File& file)
{
    auto dialog = std::make_unique<ConfirmDialog> ("Replace " + file.getFileName() + "?",
                                                   "A kit file of this name is already in "
                                                       + file.getParentDirectory().getFileName()
                                                       + ". Saving replaces it with this kit.",
                                                   "Replace", true, "Cancel");

    // This call only opens the question. The save waits in the callback, which keeps its own
    // copies of the layer and the file.
    editor->showInWindowConfirmation (std::move (dialog),
                                      [safe, editor, layer, file] (bool replace)
                                      {
                                          if (editor == nullptr)
                                              return;

                                          // The alert is taken down for both answers and before
                                          // the save, so Cancel does nothing but close it. Its
                                          // deletion is put off because the answer comes from the
                                          // dialog that is being removed.
                                          removeOwnedChildAndDeleteLater (*editor, editor->getDialogs().inWindowAlert);

                                          if (replace)
                                              saveKitAs (safe, editor, layer, file);
                                      });
}

/** The chooser of a pad menu pick; its answer looks the layer's kit up again. */
void launchKitChooser (SafeBridge safe, SafeEditor editor, int layer, int pad, Pick pick)
{
    const bool isChooserPick = pick == Pick::chooseSound || pick == Pick::chooseKit || pick == Pick::chooseSaveFile;

    // The bridge is tested before it is used to reach the kit, so the order of these tests
    // matters. A layer without a kit opens no chooser, and neither does a pick that needs no file.
    if (! isChooserPick || safe.get() == nullptr || editor == nullptr
        || safe->getActions().getKitPads().getKit (layer) == nullptr)
        return;

    // Replacing a kit file is asked in the window instead of by the dialog
    const auto request = getChooserRequest (
        pick == Pick::chooseSound ? ChooserKind::rackPadSound
                                  : (pick == Pick::chooseKit ? ChooserKind::rackLoadKit : ChooserKind::rackSaveKit));

    editor->getServices().launchChooser (request,
                                         [safe, editor, layer, pad, pick] (const juce::File& file)
                                         {
                                             // An empty file leaves nothing to act on, as when the
                                             // chooser is cancelled.
                                             if (safe.get() == nullptr || editor == nullptr || file == juce::File())
                                                 return;

                                             auto& kitPads = safe->getActions().getKitPads();

                                             // The layer may have lost its kit or been given
                                             // another while the chooser was open. The pick
                                             // applies to the kit it has now, and is dropped if
                                             // there is none.
                                             if (kitPads.getKit (layer) == nullptr)
                                                 return;

                                             if (pick == Pick::chooseSound)
                                             {
                                                 kitPads.loadPadSound (layer, pad, file);
                                             }
                                             else if (pick == Pick::chooseKit)
                                             {
                                                 // Text returned by the import is shown for 3
                                                 // seconds; an empty text leaves the status line as
                                                 // it was.
                                                 const auto text = kitPads.importKit (layer, file);

                                                 if (text.isNotEmpty())
                                                     editor->getServices().showStatus ("Kit: " + text, 3000);
                                             }
                                             else if (file.exists())
                                             {
                                                 // Nothing is saved yet at this point, so this path
                                                 // returns without the repaint below and the answer
                                                 // to the question decides the rest.
                                                 askBeforeReplacing (safe, editor, layer, file);
                                                 return;
                                             }
                                             else
                                             {
                                                 saveKitAs (safe, editor, layer, file);
                                             }

                                             // Reached after a pad sound, a kit import or a save
                                             // to a new file. An empty hook simply skips the
                                             // redraw.
                                             if (const auto& repaint = safe->getActions().hooks.repaintPage)
                                                 repaint();
                                         });
}
} // namespace

// Action 0 plays the pad and action 1 sets its output; any other action is ignored. The output
// argument counts only for action 1.
void LoomworkPageBridge::onKitPad (int layer, int action, int pad, int output)
{
    auto& kitPads = actions->getKitPads();
    auto* kit = kitPads.getKit (layer);

    // Both actions need a kit and a pad from 0 to numPads - 1, so this is tested once for the two
    // of them.
    if (kit == nullptr || ! juce::isPositiveAndBelow (pad, engine::KitPlayer::numPads))
        return;

    if (action == 0)
    {
        // Queues the pad on now and off again 350 ms later, so one click gives a short hit without
        // a separate release from the page.
        kit->queuePadTrigger (pad, true, 0.85f);
        SafeBridge safe (this);
        juce::Timer::callAfterDelay (350,
                                     [safe, layer, pad]
                                     {
                                         // The kit is found again through the layer, because the
                                         // pointer used above may no longer be valid after the
                                         // delay. If the bridge or the kit is gone, no release is
                                         // queued.
                                         if (auto* bridge = safe.get())
                                             if (auto* k = bridge->getActions().getKitPads().getKit (layer))
                                                 k->queuePadTrigger (pad, false, 0.85f);
                                     });
        return;
    }

    if (action == 1)
    {
        kitPads.setPadOutput (layer, pad, output);
        page.repaint();
    }
}

void LoomworkPageBridge::onKitPadFilesDropped (int layer, int firstPad, const juce::StringArray& paths)
{
    const auto result = actions->getKitPads().dropFilesOnPads (layer, firstPad, paths);

    // One unreadable file reads "1 file is not audio this kit can load", three read "3 files are
    // not audio this kit can load". With none, no status is shown.
    if (result.unreadable > 0)
        onStatus (juce::String (result.unreadable) + (result.unreadable == 1 ? " file is" : " files are")
                  + " not audio this kit can load");

    // Redrawn whatever the count, since other files of the same drop may have been loaded.
    page.repaint();
}

void LoomworkPageBridge::onKitPadMenu (int layer, int pad, juce::Point<int> screen)
{
    const auto menu = actions->getKitPads().buildPadMenu (layer, pad);
    // The menu can still be open when the page or the editor goes away, so its callback gets weak
    // pointers instead of this.
    SafeBridge safe (this);
    SafeEditor safeEditor (&editor);

    showMenu (menu, { screen.x, screen.y, 1, 1 },
              [safe, safeEditor, layer, pad] (int id)
              {
                  auto* bridge = safe.get();

                  if (bridge == nullptr || safeEditor == nullptr)
                      return;

                  // A pick of none needs nothing more from the bridge. openKitWindow opens the
                  // layer's window, and the rest go to launchKitChooser, which ignores those that
                  // need no file.
                  const auto pick = bridge->getActions().getKitPads().handlePadMenuResult (layer, pad, id);

                  if (pick == Pick::openKitWindow)
                      bridge->onOpenLayerWindow (layer);
                  else if (pick != Pick::none)
                      launchKitChooser (safe, safeEditor, layer, pad, pick);

                  // Shows what the pick changed directly. A chooser answers after this, so its
                  // callback asks for a repaint of its own.
                  bridge->page.repaint();
              });
}

} // namespace velmora::ui
