/*
 * Turns presses, drags, releases and file drops on the kit panel into menus, dialogs, file actions
 * and modulation routes. Pad and knob menus go through openMenu, which holds the answer back
 * unless this part and its kit still exist, then runs the choice and afterChange. Presses are
 * offered first to the small route handles and then to the hit regions, and a handle or source
 * chip drag started there is finished in release. Menus and dialogs answer later, so their
 * callbacks fetch the kit again from the panel instead of keeping a pointer to it. Learning a note
 * is started from the note menu and completed by polling in tick.
 */
#include "ui/instruments/KitPagesPart.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"
#include "ui/instruments/KitOutputs.h"
#include "ui/instruments/KitPadCommit.h"
#include "ui/instruments/KitPadMenus.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velmora::ui
{
namespace
{
// Values start at 1 because a dismissed pop-up menu answers 0, which openMenu discards.
enum KitPadMenuItem
{
    padMenuLoad = 1,
    padMenuRename = 2,
    padMenuNote = 3,
    padMenuClear = 4,
    padMenuReset = 5,
    padMenuLocate = 6,
    padMenuColour = 7
};

bool isKitDocumentFile (const juce::File& file) { return file.hasFileExtension (".vlkit;.vlkitz"); }
} // namespace

// Both callbacks keep a reference to the host processor, so it must outlive every call the panel
// makes through them.
void connectKitPanelToHost (BuiltInKitPanel& panel, juce::AudioProcessor& host)
{
    panel.isOutputBusActive = [&host] (int bus)
    {
        // False selects the output buses. A bus index the processor doesn't have gives a null
        // pointer and counts as inactive, the same as a disabled bus.
        const auto* outputBus = host.getBus (false, bus);
        return outputBus != nullptr && outputBus->isEnabled();
    };
    // Kit edits are not parameter changes, so the host has to be told separately that the state it
    // would save is different.
    panel.onKitChanged = [&host]
    { host.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true)); };
}

KitPagesPart::KitPagesPart (BuiltInKitPanel& owner, KitPlayer& kit, KitNoteLearn::Clock clock)
    : panel (owner)
    , noteLearn (std::move (clock))
{
    // The callbacks below can be called after the panel was deleted, for instance when a file
    // chooser answers late. The SafePointer turns null at that point, where a plain reference
    // would dangle.
    juce::Component::SafePointer<BuiltInKitPanel> safePanel (&panel);
    fileActions = std::make_unique<KitFileActions> (
        kit,
        [safePanel] (const ChooserRequest& request, std::function<void (const juce::File&)> result)
        {
            if (safePanel != nullptr && safePanel->chooseFile != nullptr)
                safePanel->chooseFile (request, std::move (result));
        },
        [safePanel] (const juce::String& title, std::function<void()> action)
        {
            if (safePanel != nullptr)
                safePanel->confirmDiscardChanges (title, std::move (action));
        },
        [safePanel] (const juce::String& text)
        {
            if (safePanel != nullptr)
                safePanel->showStatus (text);
        });

    // A replaced kit has new pads, so the selection goes back to the first one.
    fileActions->onKitReplaced = [safePanel]
    {
        if (safePanel != nullptr)
            safePanel->setCurrentPad (0);
    };

    showMenu = [safePanel] (juce::PopupMenu menu, std::function<void (int)> done)
    {
        if (safePanel != nullptr)
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (safePanel.getComponent()),
                                std::move (done));
    };
}

void KitPagesPart::openMenu (juce::PopupMenu menu, std::function<void (int)> done)
{
    // Without a way to show menus the request is dropped, and done is never called.
    if (showMenu == nullptr)
        return;

    juce::WeakReference<KitPagesPart> self (this);
    showMenu (std::move (menu),
              [self, done = std::move (done)] (int result)
              {
                  // Nothing when the panel (and its parts) went, the kit is gone or the menu was dismissed.
                  if (self == nullptr || self->panel.getKit() == nullptr || result <= 0)
                      return;

                  // The checks above let done use the part and its kit without testing them again,
                  // which the callbacks passed to openMenu rely on. It must not delete this part,
                  // because self is used once more right after it.
                  done (result);
                  self->afterChange();
              });
}

// Tells the listener first and then repaints. Callers have to finish their edit before calling
// this, so that the listener sees the new state.
void KitPagesPart::afterChange()
{
    if (panel.onKitChanged != nullptr)
        panel.onKitChanged();

    panel.repaint();
}

void KitPagesPart::showPadMenu (int pad)
{
    auto* kit = panel.getKit();

    if (kit == nullptr || ! juce::isPositiveAndBelow (pad, KitPlayer::numPads))
        return;

    const auto& p = kit->getPad (pad);
    // Missing means that the pad remembers a file but has no sample loaded. An empty pad that
    // never had a sound has neither, and so gets no "Locate" item and a disabled "Clear sound".
    const bool missing = ! p.hasSample() && p.missingFile.isNotEmpty();
    juce::PopupMenu menu;
    // The escaped bytes are UTF-8, which the plain const char* constructor of juce::String doesn't
    // decode; CharPointer_UTF8 makes it do so.
    menu.addItem (padMenuLoad, juce::String (juce::CharPointer_UTF8 (p.hasSample() ? "Replace sound\xe2\x80\xa6"
                                                                                   : "Load sound\xe2\x80\xa6")));

    if (missing)
        menu.addItem (padMenuLocate, juce::String (juce::CharPointer_UTF8 ("Locate sound\xe2\x80\xa6")));

    menu.addItem (padMenuRename, juce::String (juce::CharPointer_UTF8 ("Rename\xe2\x80\xa6")));
    menu.addItem (padMenuNote, juce::String (juce::CharPointer_UTF8 ("Note\xe2\x80\xa6  ("))
                                   + engine::midiNoteName (p.note, true) + ")");
    menu.addItem (padMenuColour, "Colour");
    menu.addSeparator();
    menu.addItem (padMenuClear, "Clear sound", p.hasSample() || missing);
    menu.addItem (padMenuReset, "Reset pad");

    juce::WeakReference<KitPagesPart> self (this);
    openMenu (menu,
              [self, pad] (int result)
              {
                  // Dereferenced without a test because openMenu has just made sure that the part
                  // and the kit exist. The dialog callbacks further down run later still and have
                  // to test again.
                  auto& part = *self;
                  auto& padKit = *part.panel.getKit();
                  const auto name = padKit.getPad (pad).name;

                  switch (result)
                  {
                      case padMenuLoad:
                          part.fileActions->chooseSoundForPad (pad);
                          break;
                      case padMenuLocate:
                          part.fileActions->locateMissingSound (pad);
                          break;
                      case padMenuNote:
                          part.showPadNoteMenu (pad);
                          break;
                      case padMenuColour:
                          part.showPadColourMenu (pad);
                          break;
                      case padMenuClear:
                          // The menu choice opens a question and nothing more; the sample is
                          // removed in the callback. That callback calls afterChange itself, since
                          // the call openMenu makes has already happened by the time the user
                          // confirms.
                          part.panel.getDialogs().showConfirm (
                              "Clear sound", "Remove " + name + "'s sound from the pad?", "Clear",
                              [self, pad]
                              {
                                  if (self != nullptr && self->panel.getKit() != nullptr)
                                  {
                                      self->panel.getKit()->clearPadSample (pad);
                                      self->afterChange();
                                  }
                              });
                          break;
                      case padMenuReset:
                          part.panel.getDialogs().showConfirm (
                              "Reset pad", "Put " + name + " back to an empty default pad?", "Reset",
                              [self, pad]
                              {
                                  if (self != nullptr && self->panel.getKit() != nullptr)
                                  {
                                      // The pad goes back to its defaults first and is committed
                                      // afterwards, so the commit works on the reset values.
                                      self->panel.getKit()->clearPad (pad);
                                      self->panel.commitPadEdit (pad);
                                      self->afterChange();
                                  }
                              });
                          break;
                      case padMenuRename:
                          part.showRenamePad (pad);
                          break;
                      default:
                          break;
                  }
              });
}

void KitPagesPart::showRenamePad (int pad)
{
    auto* kit = panel.getKit();

    if (kit == nullptr || ! juce::isPositiveAndBelow (pad, KitPlayer::numPads))
        return;

    juce::WeakReference<KitPagesPart> self (this);
    panel.getDialogs().showTextInput ("Rename pad", "The pad's name shows on the pad and in the mixer.",
                                      kit->getPad (pad).name, "Name", "Rename",
                                      [self, pad] (const juce::String& text)
                                      {
                                          if (self == nullptr || self->panel.getKit() == nullptr)
                                              return;

                                          // Cuts the name to its first 40 characters; a shorter
                                          // one is kept whole.
                                          self->panel.getKit()->getPad (pad).name = text.substring (0, 40);
                                          self->panel.commitPadEdit (pad);
                                          self->afterChange();
                                      });
}

// Shared path for the menus that need just the kit and a pad. The menu is built at once from the
// pad's present values, while apply gets the kit the panel holds when the answer arrives. A pad
// index out of range opens nothing, which meets the builders' precondition.
void KitPagesPart::openPadMenu (int pad, juce::PopupMenu (*build) (const KitPlayer&, int),
                                std::function<void (KitPlayer&, int)> apply)
{
    auto* kit = panel.getKit();

    if (kit == nullptr || ! juce::isPositiveAndBelow (pad, KitPlayer::numPads))
        return;

    // openMenu answers only while this part and its kit are there
    openMenu (build (*kit, pad), [this, apply = std::move (apply)] (int r) { apply (*panel.getKit(), r); });
}

void KitPagesPart::showPadNoteMenu (int pad)
{
    openPadMenu (pad, KitPadMenus::buildNoteMenu,
                 [this, pad] (KitPlayer& kit, int r)
                 {
                     // True means that the learn item was chosen: the pad's note is still the old
                     // one, and tick polls the learn until a result comes in.
                     if (KitPadMenus::applyNoteChoice (kit, pad, r))
                         noteLearn.start (kit, pad);
                 });
}

void KitPagesPart::showPadColourMenu (int pad)
{
    openPadMenu (pad, KitPadMenus::buildColourMenu,
                 [pad] (KitPlayer& kit, int r) { KitPadMenus::applyColourChoice (kit, pad, r); });
}

void KitPagesPart::showBendMenu (int pad)
{
    openPadMenu (pad, KitPadMenus::buildBendMenu,
                 [pad] (KitPlayer& kit, int r) { KitPadMenus::applyBendChoice (kit, pad, r); });
}

void KitPagesPart::showRootMenu (int pad)
{
    openPadMenu (pad, KitPadMenus::buildRootMenu,
                 [this, pad] (KitPlayer& kit, int r)
                 {
                     // The text is empty for most root choices. Detecting the pitch answers with
                     // the root it found or with the message that there was none.
                     if (const auto status = KitPadMenus::applyRootChoice (kit, pad, r); status.isNotEmpty())
                         panel.showStatus (status);
                 });
}

void KitPagesPart::showPadOutputMenu (int pad)
{
    auto* kit = panel.getKit();

    if (kit == nullptr)
        return;

    // Clamps where the other pad menus refuse: index -1 opens the menu of pad 0. The clamped value
    // is the one captured, so the choice lands on the pad the menu was built for.
    pad = juce::jlimit (0, KitPlayer::numPads - 1, pad);
    juce::WeakReference<KitPagesPart> self (this);
    openMenu (KitOutputs::buildPadOutputMenu (*kit, pad, panel.isOutputBusActive),
              [self, pad] (int r)
              {
                  // Help shares the menu with the output choices, so its id has to be picked out
                  // before the rest is handed on as a choice.
                  if (r == KitOutputs::helpItemId)
                      KitOutputs::showKitOutputsHelp ("Kit outputs", KitOutputs::padOutputsHelpIntro());
                  else
                      KitOutputs::applyPadOutputChoice (*self->panel.getKit(), pad, r);
              });
}

void KitPagesPart::showOutputsMenu()
{
    if (panel.getKit() == nullptr)
        return;

    juce::WeakReference<KitPagesPart> self (this);
    openMenu (KitOutputs::buildKitOutputsMenu(),
              [self] (int r)
              {
                  if (r == KitOutputs::helpItemId)
                      KitOutputs::showKitOutputsHelp ("Kit outputs", KitOutputs::padOutputsHelpIntro());
                  else
                      KitOutputs::applyKitOutputsChoice (*self->panel.getKit(), r);
              });
}

// Returns true when the press is used up here. False hands it on, which is how a plain click on a
// pad or knob reaches the code that selects or turns it.
bool KitPagesPart::pressRegion (const KitHitRegion& region, const juce::MouseEvent& e)
{
    auto* kit = panel.getKit();

    if (kit == nullptr)
        return false;

    // The pad is fixed at the press and captured by value, so a menu answered after the selection
    // moved still edits the pad it was opened for. Regions that stand for a pad or a knob use
    // region.index instead.
    const int pad = juce::jlimit (0, KitPlayer::numPads - 1, panel.getCurrentPad());
    juce::WeakReference<KitPagesPart> self (this);

    switch (region.id)
    {
        case KitRegion::loadKit:
            fileActions->chooseKitToLoad();
            return true;
        case KitRegion::saveMenu:
        {
            const bool labelsRoll = getAppSettings().getBool ("kitLabelsRoll");
            openMenu (fileActions->buildSaveMenu (labelsRoll, panel.onColourNotesByPad != nullptr),
                      [self] (int r)
                      {
                          if (r == KitFileActions::labelsRollItem)
                          {
                              // Reads the setting again instead of using labelsRoll, so the toggle
                              // starts from the value at the time of the choice.
                              getAppSettings().setBool ("kitLabelsRoll", ! getAppSettings().getBool ("kitLabelsRoll"));
                          }
                          else if (r == KitFileActions::colourNotesItem)
                          {
                              // Tested again although the menu was built with this knowledge,
                              // because the callback could have been removed while the menu was
                              // open.
                              if (self->panel.onColourNotesByPad != nullptr)
                              {
                                  self->panel.onColourNotesByPad();
                                  self->panel.showStatus ("Notes coloured by pad");
                              }
                          }
                          else
                          {
                              self->fileActions->applySaveMenuChoice (r);
                          }
                      });
            return true;
        }
        case KitRegion::findMissing:
            fileActions->chooseFolderToFindMissing();
            return true;
        case KitRegion::loadSound:
            fileActions->chooseSoundForPad (pad);
            return true;
        case KitRegion::locateSound:
            fileActions->locateMissingSound (pad);
            return true;
        case KitRegion::pad:
            // The menu test comes before the click count, so a double click with the pop-up button
            // opens the menu and not the rename dialog.
            if (e.mods.isPopupMenu())
            {
                showPadMenu (region.index);
                return true;
            }

            if (e.getNumberOfClicks() >= 2)
            {
                showRenamePad (region.index);
                return true;
            }

            return false;
        case KitRegion::padName:
            showRenamePad (pad);
            return true;
        case KitRegion::padNote:
            showPadNoteMenu (pad);
            return true;
        case KitRegion::colourSwatch:
            showPadColourMenu (pad);
            return true;
        case KitRegion::filterType:
            openMenu (KitPadMenus::buildFilterTypeMenu (*kit, pad),
                      [self, pad] (int r) { KitPadMenus::applyFilterTypeChoice (*self->panel.getKit(), pad, r); });
            return true;
        case KitRegion::bendButton:
            showBendMenu (pad);
            return true;
        case KitRegion::rootButton:
            showRootMenu (pad);
            return true;
        case KitRegion::padOutput:
            showPadOutputMenu (pad);
            return true;
        case KitRegion::outputsMenu:
            showOutputsMenu();
            return true;
        case KitRegion::knob:
            if (e.mods.isPopupMenu())
            {
                showRouteMenu (region.index);
                return true;
            }

            return false;
        case KitRegion::sourceChip:
            // The index is held to 0 to 3, one value for each of the four source chips. The panel
            // gets the source and the mouse position straight away, before the first drag event.
            routeDrag.beginSourceDrag (juce::jlimit (0, 3, region.index));
            panel.setSourceDrag (routeDrag.getDragSource(), panel.getMousePos());
            return true;
        default:
            return false;
    }
}

void KitPagesPart::showRouteMenu (int knob)
{
    auto* kit = panel.getKit();
    const int target = BuiltInKitPanel::knobToModTarget (knob);

    // A knob without a target opens no menu.
    if (kit == nullptr || target < 0)
        return;

    const int pad = juce::jlimit (0, KitPlayer::numPads - 1, panel.getCurrentPad());
    const auto label = BuiltInKitPanel::knobLabel (knob);
    juce::WeakReference<KitPagesPart> self (this);
    openMenu (KitRouteDrag::buildRouteMenu (*kit, pad, target),
              [self, pad, target, label] (int r)
              {
                  // The menu was built for the pad that was current then. If another pad has been
                  // selected in the meantime, the choice is dropped.
                  if (self->panel.getCurrentPad() != pad)
                      return;

                  if (const auto status =
                          KitRouteDrag::applyRouteMenuChoice (*self->panel.getKit(), pad, target, label, r);
                      status.isNotEmpty())
                      self->panel.showStatus (status);
              });
}

// Runs ahead of the hit regions because route handles are small and can lie over a knob, whose
// region would otherwise take the press.
bool KitPagesPart::pressBeforeRegions (const juce::MouseEvent& e, juce::Point<float> p)
{
    auto* kit = panel.getKit();

    if (kit == nullptr)
        return false;

    for (const auto& handle : panel.getRouteHandles())
    {
        // A handle reacts closer than 7 canvas units from its centre: 6.9 hits, exactly 7 misses.
        // Where two handles overlap, the first in the list wins.
        if (handle.handle.getDistanceFrom (p) >= 7.0f)
            continue;

        if (e.mods.isPopupMenu())
        {
            showRouteMenu (handle.knob);
        }
        else if (routeDrag.pressHandle (*kit, panel.getCurrentPad(), handle.knob, handle.source,
                                        BuiltInKitPanel::knobToModTarget (handle.knob), p, handle.knobCentre,
                                        handle.baseValue))
        {
            // Remembers the kit's edit count as the base for this gesture; release compares
            // against it to tell a real change from a mere click.
            handleGeneration = kit->getEditGeneration();
            panel.setActiveRoute (routeDrag.getActiveRoute());
            panel.repaint();
        }

        // The press counts as used even when pressHandle refuses it, so it doesn't fall through to
        // the knob underneath.
        return true;
    }

    return false;
}

// Moves the depth of a route whose handle is held. With no active route it returns false and
// leaves the drag to others.
bool KitPagesPart::drag (const juce::MouseEvent&, juce::Point<float> p)
{
    auto* kit = panel.getKit();

    if (kit == nullptr || routeDrag.getActiveRoute() < 0)
        return false;

    routeDrag.dragHandle (*kit, p);
    return true;
}

void KitPagesPart::release (const juce::MouseEvent&, juce::Point<float> p)
{
    auto* kit = panel.getKit();

    if (kit != nullptr && routeDrag.getActiveRoute() >= 0)
    {
        // Has to come before the comparison, because letting go of the handle can itself change
        // the kit, as the bipolar toggle does.
        routeDrag.releaseHandle (*kit);

        // A depth drag or a bipolar toggle is one change of the kit.
        if (kit->getEditGeneration() != handleGeneration)
            afterChange();
        else
            panel.repaint();
    }

    if (kit == nullptr || routeDrag.getDragSource() < 0)
        return;

    // Stays null when the chip was let go outside every knob. The drag is still ended below, with
    // target -1 and an empty label.
    const KitHitRegion* knob = nullptr;

    for (const auto& region : panel.getHitRegions())
        if (region.id == KitRegion::knob && region.bounds.contains (p))
        {
            knob = &region;
            break;
        }

    const int target = knob != nullptr ? BuiltInKitPanel::knobToModTarget (knob->index) : -1;
    const auto label = knob != nullptr ? BuiltInKitPanel::knobLabel (knob->index) : juce::String();
    // Being over a knob and having a target are passed separately, so a drop on a knob that can't
    // be modulated can be told from a drop on empty space.
    const auto status = routeDrag.releaseSourceDrag (*kit, panel.getCurrentPad(), knob != nullptr, target, label);

    if (status.isNotEmpty())
        panel.showStatus (status);

    panel.repaint();
}

bool KitPagesPart::takeDroppedFiles (const juce::StringArray& files, KitPanelPage)
{
    // Just the first file of a drop is looked at. The path test comes before the juce::File is
    // built, because that class expects an absolute path.
    if (panel.getKit() == nullptr || files.isEmpty() || ! juce::File::isAbsolutePath (files[0]))
        return false;

    const juce::File file (files[0]);

    // Kit documents are recognised by extension and loaded as they are; folders and zip archives
    // are checked next and become a new kit. Whatever is left returns false and is open to the
    // other parts.
    if (isKitDocumentFile (file))
    {
        fileActions->loadKitFile (file);
        afterChange();
        return true;
    }

    if (file.isDirectory() || file.hasFileExtension (".zip"))
    {
        fileActions->buildKitFromFolderOrZip (file);
        afterChange();
        return true;
    }

    // A sound dropped on the SLICE page is the slicing part's.
    return false;
}

void KitPagesPart::tick()
{
    if (panel.getKit() == nullptr)
        return;

    // The learn can't call back by itself, so it is polled on each tick. An empty text means that
    // there is nothing to report yet.
    if (const auto status = noteLearn.poll (*panel.getKit()); status.isNotEmpty())
        panel.showStatus (status);
}

} // namespace velmora::ui
