/*
 * Shows the roll's entry menus, shortcut capture and About panel, runs entries from shortcut keys,
 * and records what was clicked for scripts. Menus, keys and windows all work on one shared
 * extension state, which holds the library, the shortcut table and the open windows. Menu picks
 * and window closings arrive later, so their callbacks hold weak references and check that the
 * roll and the state still exist before acting. Code that needs the library calls loadExtensions
 * (false) before it reads the state, while the others return early or make an empty state when
 * there is none.
 */
#include "ui/roll/extensions/RollInstalledExtensions.h"

#include "ui/extensions/library/AboutExtensionsPanel.h"
#include "ui/extensions/library/ShortcutCapture.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/extensions/ExtensionFiles.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int maxEntryMenuItems = 99;

/** An entry's menu text: its title, and "..." for a tool (which opens a panel). */
juce::String extensionEntryText (const ExtensionEntry& entry)
{
    return entry.isTool() ? entry.title + "..." : entry.title;
}

/** Takes the keyboard focus once more after the menu that opened the window has handed it back to where it was. */
void grabFocusAfterMenus (juce::Component& window)
{
    // The message runs after the caller has returned, when the window may already be deleted or
    // hidden; the SafePointer then reads null, or isShowing() fails, and the focus stays where it
    // is.
    juce::Component::SafePointer<juce::Component> safe (&window);
    juce::MessageManager::callAsync (
        [safe]
        {
            if (safe != nullptr && safe->isShowing())
                safe->grabKeyboardFocus();
        });
}

/** The index of the last loaded extension with the id, -1 when none. */
int lastLoadedExtensionWithId (const ExtensionLibrary& library, const juce::String& id)
{
    // The index is lowered before it is tested: three extensions are visited as 2, 1, 0, and an
    // empty library ends the loop at once. Going backwards lets the later of two equal ids win.
    for (int i = (int) library.extensions.size(); --i >= 0;)
        if (library.extensions[(size_t) i]->id == id)
            return i;

    return -1;
}

/** Closes a window of the extension state from a posted message, never from its own handler: nothing when the roll
    or the state has gone meanwhile; afterwards runs once the window is gone.
*/
void postExtensionWindowClose (juce::Component* parent, const std::shared_ptr<RollExtensionState>& state,
                               std::function<void (ExtensionWindows&)> close, std::function<void()> afterwards)
{
    juce::Component::SafePointer<juce::Component> roll (parent);
    // A weak reference, so that a waiting message does not keep the state and its windows alive
    // after their owner has let go of them. A null state gives an empty reference, and the message
    // then does nothing.
    std::weak_ptr<RollExtensionState> weakState (state);

    juce::MessageManager::callAsync (
        [roll, weakState, close = std::move (close), afterwards = std::move (afterwards)]
        {
            // The locked pointer holds the state until the callback ends, so the windows stay
            // valid through both steps.
            const auto live = weakState.lock();

            if (roll == nullptr || live == nullptr)
                return;

            close (live->windows);
            afterwards();
        });
}
} // namespace

RollExtensionState& RollInstalledExtensions::ensureExtensionState()
{
    // Makes the record without scanning anything. It is a shared_ptr because posted closings and
    // menu callbacks watch it through weak_ptr.
    if (state == nullptr)
        state = std::make_shared<RollExtensionState>();

    return *state;
}

juce::Component* RollInstalledExtensions::getWindowParent() const
{
    auto* side = canvas->getExtensionCanvas();
    return side != nullptr ? &side->getComponent() : nullptr;
}

bool RollInstalledExtensions::hasNoExtensions()
{
    // Must come before the state is read, since the first load is what makes it.
    loadExtensions (false);
    const auto& library = state->library;
    return library.extensions.empty() && library.pending.empty() && library.errors.empty();
}

//==============================================================================
void RollInstalledExtensions::openExtensionEntries (const juce::String& extensionId)
{
    if (state == nullptr)
        return;

    const int index = lastLoadedExtensionWithId (state->library, extensionId);

    if (index < 0)
        return;

    const auto& extension = *state->library.extensions[(size_t) index];

    if (extension.entries.empty())
        return;

    // A single entry needs no choice, so it runs at once with an empty argument and text.
    if (extension.entries.size() == 1)
    {
        runExtensionEntry (index, 0, {}, {});
        return;
    }

    // The menu answers after this method has returned, so the callback tests both references
    // before it uses the part. Without a canvas the roll pointer is null from the start and a pick
    // does nothing.
    juce::Component::SafePointer<juce::Component> roll (getWindowParent());
    std::weak_ptr<RollExtensionState> weakState (state);
    buildExtensionEntriesMenu (extensionId)
        .show (juce::PopupMenu::Options().withMousePosition(),
               [this, roll, weakState, extensionId] (int result)
               {
                   const auto live = weakState.lock();

                   if (result <= 0 || roll == nullptr || live == nullptr)
                       return;

                   // The library may have been reloaded while the menu was open, so the index is
                   // looked up again by id and the entry checked against the current list. Pick 3
                   // means entry 2; if the extension now has just two entries, nothing runs.
                   const int again = lastLoadedExtensionWithId (live->library, extensionId);

                   if (again >= 0 && result - 1 < (int) live->library.extensions[(size_t) again]->entries.size())
                       runExtensionEntry (again, result - 1, {}, {});
               });
}

RollMenu RollInstalledExtensions::buildExtensionEntriesMenu (const juce::String& extensionId) const
{
    RollMenu menu;
    const int index = state != nullptr ? lastLoadedExtensionWithId (state->library, extensionId) : -1;

    if (index < 0)
        return menu;

    const auto& extension = *state->library.extensions[(size_t) index];
    menu.addHeader (extension.name);

    // Ids start at 1 because a menu dismissed without a choice returns 0. An extension with 120
    // entries gets ids 1 to 99, and the rest are not listed.
    for (int j = 0; j < juce::jmin ((int) extension.entries.size(), maxEntryMenuItems); ++j)
        menu.addItem (j + 1, extensionEntryText (extension.entries[(size_t) j]));

    return menu;
}

//==============================================================================
bool RollInstalledExtensions::runExtensionShortcut (const juce::KeyPress& key)
{
    if (! isExtensionShortcutKey (key))
        return false;

    if (state == nullptr)
    {
        // No extension state yet: the runtime starts only when some shortcut is saved at all
        extensions::ExtensionShortcutTable saved;
        saved.reload();

        if (saved.isEmpty())
            return false;
    }

    loadExtensions (false);
    const auto& extensions = state->library.extensions;
    const auto entries = state->shortcuts.getEntries(); // a copy: the run may reload the table

    for (const auto& [reference, keyText] : entries)
    {
        // Compared as key presses, not as text, so two spellings that parse to the same key match.
        if (juce::KeyPress::createFromDescription (keyText) != key)
            continue;

        juce::String extensionId, entryId;
        extensions::ExtensionShortcutTable::splitReference (reference, extensionId, entryId);

        // A reference whose extension or entry is not loaded finds nothing here, and the search
        // goes on with the next saved shortcut. When several references share the key, the first
        // one that resolves runs.
        for (int i = 0; i < (int) extensions.size(); ++i)
        {
            if (extensions[(size_t) i]->id != extensionId)
                continue;

            const auto& list = extensions[(size_t) i]->entries;

            for (int j = 0; j < (int) list.size(); ++j)
            {
                if (list[(size_t) j].id == entryId)
                {
                    // Returns straight after the run: a run that reloads the library would leave
                    // the references and indices of these loops stale.
                    runExtensionEntry (i, j, {}, {});
                    return true;
                }
            }
        }
    }

    // The key is not consumed, even if it is saved for an entry that is not loaded.
    return false;
}

void RollInstalledExtensions::showShortcutCapture (const juce::String& extensionId, const juce::String& entryId,
                                                   const juce::String& entryTitle)
{
    loadExtensions (false);
    auto* parent = getWindowParent();

    if (parent == nullptr)
        return;

    const auto shortcutKey = extensions::ExtensionShortcutTable::makeReference (extensionId, entryId);
    const auto stored = state->shortcuts.getKeyText (shortcutKey);
    // The stored text is parsed and written out again, so the capture shows the key in JUCE's own
    // wording; with no shortcut stored it gets an empty text.
    const auto currentText =
        stored.isEmpty() ? juce::String() : juce::KeyPress::createFromDescription (stored).getTextDescription();

    auto& slot = state->windows.shortcutCapture;
    // Destroys an open capture before the new one is built; assigning alone would construct the
    // second while the first still sat on the roll.
    slot.reset();
    slot = std::make_unique<ShortcutCapture> (entryTitle, currentText);
    slot->setComponentID ("extension.shortcut_capture");

    juce::Component::SafePointer<juce::Component> roll (parent);
    slot->onChosen = [this, roll, shortcutKey] (const juce::String& keyText)
    {
        if (roll != nullptr)
            setExtensionShortcut (shortcutKey, keyText);
    };
    // The closing is posted because this handler belongs to the window: deleting it here would
    // destroy the function while it is still running.
    slot->onClose = [this, roll]
    {
        if (roll != nullptr)
            closeShortcutCaptureLater();
    };

    parent->addAndMakeVisible (*slot);
    slot->setBounds (parent->getLocalBounds());
    slot->toFront (true);
    grabFocusAfterMenus (*slot);
}

void RollInstalledExtensions::setExtensionShortcut (const juce::String& shortcutKey, const juce::String& keyText)
{
    if (state == nullptr)
        return;

    auto settings = extensions::loadLibrarySettings();
    extensions::ExtensionShortcutTable::storeShortcut (settings, shortcutKey, keyText);
    // An unreadable library.json is kept as it is: the change is then not saved, as for Developer Mode
    const bool saved = extensions::saveLibrarySettings (settings);
    // Reloaded whether or not the save worked, so the table in memory follows what is stored, not
    // the choice that was just made.
    state->shortcuts.reload();

    // Tested first, so a failed save is never reported as a shortcut set or removed.
    if (! saved)
        ctx.services.showStatusMessage ("Shortcut not saved: library.json can't be read - mend or remove it", 2500);
    else if (keyText.isEmpty())
        ctx.services.showStatusMessage ("Shortcut removed", 2500);
    else
        ctx.services.showStatusMessage (
            "Shortcut set: " + juce::KeyPress::createFromDescription (keyText).getTextDescription(), 2500);
}

void RollInstalledExtensions::closeShortcutCaptureLater()
{
    postExtensionWindowClose (
        getWindowParent(), state, [] (ExtensionWindows& windows) { windows.shortcutCapture.reset(); },
        [this] { ctx.services.repaintCanvas(); });
}

//==============================================================================
void RollInstalledExtensions::showAboutExtensions()
{
    // The panel needs a place to live but not the library, so an empty state is enough and no scan
    // is started.
    auto& record = ensureExtensionState();
    auto* parent = getWindowParent();

    if (parent == nullptr)
        return;

    auto& slot = record.windows.aboutPanel;

    if (slot == nullptr)
    {
        slot = std::make_unique<AboutExtensionsPanel>();
        juce::Component::SafePointer<juce::Component> roll (parent);
        slot->onClose = [this, roll]
        {
            if (roll != nullptr)
                closeAboutLater();
        };
        parent->addAndMakeVisible (*slot);
    }

    const int x = (parent->getWidth() - 560) / 2;
    // Centred, but kept at least 8 pixels below the header. With a header of 60, a roll 500 high
    // gives max (68, 30) = 68, and one 800 high gives max (68, 180) = 180.
    const int y = juce::jmax (ctx.viewport.getHeaderHeight() + 8, (parent->getHeight() - 440) / 2);
    slot->setBounds (x, y, 560, 440);
    slot->toFront (true);
    grabFocusAfterMenus (*slot);
}

void RollInstalledExtensions::closeAboutLater()
{
    postExtensionWindowClose (
        getWindowParent(), state, [] (ExtensionWindows& windows) { windows.aboutPanel.reset(); },
        [this] { ctx.services.repaintCanvas(); });
}

//==============================================================================
void RollInstalledExtensions::setExtensionClickContext (int noteId, double beat, int pitch)
{
    if (state == nullptr)
        return;

    if (noteId < 0)
    {
        state->clicked = juce::var();
        return;
    }

    // The var takes a counted reference to the object, so it needs no delete. A new object per
    // click leaves a var handed out earlier with its old values.
    auto* place = new juce::DynamicObject();
    place->setProperty ("note", noteId);
    place->setProperty ("beat", beat);
    place->setProperty ("pitch", pitch);
    state->clicked = juce::var (place);
}

void RollInstalledExtensions::addExtensionsSubmenu (RollMenu& noteMenu)
{
    loadExtensions (false);
    auto& record = *state;
    record.menuEntries.clear();
    RollMenu submenu;

    for (int i = 0; i < (int) record.library.extensions.size(); ++i)
    {
        const auto& entries = record.library.extensions[(size_t) i]->entries;

        for (int j = 0; j < (int) entries.size(); ++j)
        {
            // Ids count every loaded entry, marked or not. If the first extension has three
            // entries, the second one's first entry is the fourth even when none of those three is
            // listed here.
            const int id = entryItemId (i, j);

            if (! entries[(size_t) j].noteMenu || id == 0)
                continue;

            submenu.addItem (id, extensionEntryText (entries[(size_t) j]));
            record.menuEntries.emplace_back (i, j);
        }
    }

    // The list and the submenu are filled together, so an empty list means an empty submenu, and
    // the note menu gets neither separator nor title.
    if (! record.menuEntries.empty())
        noteMenu.addSeparator().addSubMenu ("Extensions", submenu);
}

} // namespace velmora::ui
