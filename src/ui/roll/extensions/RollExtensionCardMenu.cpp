/*
 * Builds the menu of a library card, shows it and carries out the chosen item, and also toggles a
 * card's star. The item ids tie the building and handling halves together, so a change to a range
 * in one has to be matched in the other. Some cards never reach the menu: a waiting review, a load
 * error or a plain click on an extension with one entry is dealt with first. The menu answers
 * later, when the library may have been reloaded, so the card travels as a copy and its extension
 * is looked up again by id.
 */
#include "ui/roll/extensions/RollInstalledExtensions.h"

#include "ui/extensions/library/ExtensionsLibraryPanel.h"
#include "ui/extensions/library/LibraryItem.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/extensions/RollExtensionState.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionReload.h"
#include "model/platform/DesktopOpen.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Ids 1 and 2 are also the ids of an installed card's first two entries. They don't clash, because
// the handler finishes with online cards before it looks at entry ids.
constexpr int cardInstallItemId = 1;
constexpr int cardPageItemId = 2;
constexpr int cardStarItemId = 900;
constexpr int cardFilesItemId = 901;
constexpr int cardTurnOffItemId = 902;
constexpr int cardUpdateItemId = 903;
constexpr int cardViewPageItemId = 904;
// Entry j has the shortcut id 950 + j, so the third entry gets 952. Both ends count, which leaves
// room for 41 entries, and the range must stay clear of the entry ids, which end at 899.
constexpr int cardFirstShortcutItemId = 950;
constexpr int cardLastShortcutItemId = 990;

/** The last loaded extension with the id (a reload may list a folder twice), -1 when none. */
int lastCardExtensionWithId (const ExtensionLibrary& library, const juce::String& id)
{
    // Counts down so that the last match wins. The cast to int matters for an empty list: i then
    // starts at 0, drops to -1 and ends the loop at once.
    for (int i = (int) library.extensions.size(); --i >= 0;)
        if (library.extensions[(size_t) i]->id == id)
            return i;

    return -1;
}

juce::String cardEntryText (const ExtensionEntry& entry) { return entry.isTool() ? entry.title + "..." : entry.title; }

/** The catalogue card's action line: its text, and whether it can be chosen. */
std::pair<juce::String, bool> cardOnlineAction (const LibraryItem& item)
{
    if (item.onlineState.isEmpty())
        return { "Install", true };

    if (item.onlineState == "update")
        return { "Update to " + item.updateVersion, true };

    if (item.onlineState == "newer")
        return { "Needs a newer Velmora", false };

    if (item.onlineState == "review")
        return { "Installed - waiting for your review", false };

    // Any state not named above also ends here, as an action that can't be chosen.
    return { "Installed", false };
}
} // namespace

// Returns an empty menu when there is no state, the index is out of range or an installed card's
// extension isn't among the loaded ones.
RollMenu RollInstalledExtensions::buildExtensionCardMenu (int itemIndex) const
{
    RollMenu menu;

    if (state == nullptr)
        return menu;

    const auto& items = state->catalogue.getLibraryItems();

    if (itemIndex < 0 || itemIndex >= (int) items.size())
        return menu;

    const auto& item = items[(size_t) itemIndex];

    if (item.online)
    {
        menu.addHeader (item.version.isEmpty() ? item.name : item.name + " " + item.version);
        const auto [text, enabled] = cardOnlineAction (item);
        // A line that can't be chosen gets -1, an id the result handler doesn't act on.
        menu.addItem (enabled ? cardInstallItemId : -1, text, enabled);
        menu.addItem (cardPageItemId, "View Page");
        return menu;
    }

    const int index = lastCardExtensionWithId (state->library, item.id);

    if (index < 0)
        return menu;

    const auto& extension = *state->library.extensions[(size_t) index];
    const auto& entries = extension.entries;
    menu.addHeader (extension.name);

    if (item.updateVersion.isNotEmpty())
    {
        menu.addItem (cardUpdateItemId, "Update to " + item.updateVersion);
        menu.addSeparator();
    }

    // The entries' ids run up to the star's 900; a longer list is cut there
    for (int j = 0; j < juce::jmin ((int) entries.size(), cardStarItemId - 1); ++j)
        menu.addItem (j + 1, cardEntryText (entries[(size_t) j]));

    menu.addSeparator();
    menu.addItem (cardStarItemId, item.starred ? "Unstar" : "Star");

    if (item.page.isNotEmpty())
        menu.addItem (cardViewPageItemId, "View Page");

    RollMenu shortcuts;
    // 990 - 950 + 1 gives at most 41 shortcut lines. With 50 entries, the last nine still appear
    // in the main menu but have no line here.
    const int shortcutCount = juce::jmin ((int) entries.size(), cardLastShortcutItemId - cardFirstShortcutItemId + 1);

    for (int j = 0; j < shortcutCount; ++j)
    {
        const auto& entry = entries[(size_t) j];
        // The key is stored under a reference made of extension and entry id, so equal entry ids
        // in two extensions stay apart. The stored description goes through KeyPress to get the
        // text shown to the user.
        const auto keyText =
            state->shortcuts.getKeyText (extensions::ExtensionShortcutTable::makeReference (extension.id, entry.id));
        const auto label =
            keyText.isEmpty()
                ? entry.title
                : entry.title + "    " + juce::KeyPress::createFromDescription (keyText).getTextDescription();
        shortcuts.addItem (cardFirstShortcutItemId + j, label);
    }

    menu.addSubMenu ("Shortcuts", shortcuts);
    menu.addItem (cardFilesItemId, "Show Files");
    menu.addItem (cardTurnOffItemId, "Turn Off");
    return menu;
}

// Decides what a press on a card does. Cards waiting for review go to the review panel, failed
// ones show their message, and an extension with a single entry may run directly; the rest, online
// cards included, get the menu.
void RollInstalledExtensions::showExtensionCardMenu (int itemIndex, juce::Rectangle<int> screenArea)
{
    if (state == nullptr)
        return;

    const auto& items = state->catalogue.getLibraryItems();

    if (itemIndex < 0 || itemIndex >= (int) items.size())
        return;

    // A copy, because the menu's callback needs the card after this method has returned and the
    // item list may have been rebuilt by then.
    const auto card = items[(size_t) itemIndex];

    if (! card.online)
    {
        if (card.status == "review" || card.status == "changed")
        {
            const auto& pending = state->library.pending;

            // The review panel takes an index into the pending list, not into the cards, so the id
            // has to be matched here. Passing true opens the extension's tools once it has been
            // turned on.
            for (int i = 0; i < (int) pending.size(); ++i)
            {
                if (pending[(size_t) i].id == card.id)
                {
                    closeExtensionsLibrary();
                    showReviewPanel (i, true);
                    return;
                }
            }

            return;
        }

        if (card.status == "error")
        {
            ctx.services.showToast (card.name + " didn't load",
                                    card.message + "  (File > Extensions > Extension Errors and Messages)", 6.0f);
            return;
        }

        const int index = lastCardExtensionWithId (state->library, card.id);

        if (index < 0)
            return;

        const auto* panel = state->windows.libraryPanel.get();
        const bool rightClick = panel != nullptr && panel->itemsView.pressWasRightClick;

        // A plain click on a single-entry extension skips the menu. A right click still opens it,
        // and so does a waiting update, since the update item would otherwise be out of reach for
        // that click.
        if (state->library.extensions[(size_t) index]->entries.size() == 1 && ! rightClick
            && card.updateVersion.isEmpty())
        {
            closeExtensionsLibrary();
            runExtensionEntry (index, 0, {}, {});
            return;
        }
    }

    const auto menu = buildExtensionCardMenu (itemIndex);
    // The menu answers after this method has returned. The callback holds a bare this, so it first
    // checks through these two weak pointers that the roll and its state are still there.
    juce::Component::SafePointer<juce::Component> roll (getWindowParent());
    std::weak_ptr<RollExtensionState> weakState (state);

    menu.show (juce::PopupMenu::Options().withTargetScreenArea (screenArea),
               [this, roll, weakState, card, itemIndex] (int result)
               {
                   // A result of 0 means the menu was dismissed without a choice.
                   if (result == 0 || roll == nullptr || weakState.expired())
                       return;

                   handleExtensionCardMenuResult (card, itemIndex, result);
               });
}

void RollInstalledExtensions::handleExtensionCardMenuResult (const LibraryItem& card, int itemIndex, int result)
{
    if (state == nullptr || result == 0)
        return;

    if (card.online)
    {
        if (result == cardPageItemId)
            platform::openAddressWithDesktop (card.page);
        else if (result == cardInstallItemId)
            state->catalogue.downloadCatalogueExtension (card.id, card.name, card.version, card.download, card.sha256,
                                                         card.page);
        return;
    }

    // Update and page need only the copied card, so they come before the lookup and work even if
    // the extension is no longer loaded.
    if (result == cardUpdateItemId)
    {
        updateExtension (card.id);
        return;
    }

    if (result == cardViewPageItemId)
    {
        if (card.page.isNotEmpty())
            platform::openAddressWithDesktop (card.page);
        return;
    }

    const int index = lastCardExtensionWithId (state->library, card.id);

    if (index < 0)
        return;

    const auto& extension = *state->library.extensions[(size_t) index];

    if (result >= cardFirstShortcutItemId && result <= cardLastShortcutItemId)
    {
        // Undoes the numbering of the menu: 952 gives entry 2. The index is checked again because
        // the extension may have been reloaded with fewer entries while the menu was open.
        const int entryIndex = result - cardFirstShortcutItemId;

        if (entryIndex < (int) extension.entries.size())
        {
            const auto entry = extension.entries[(size_t) entryIndex];
            const auto extensionId = extension.id;
            closeExtensionsLibrary();
            showShortcutCapture (extensionId, entry.id, entry.title);
        }
        return;
    }

    switch (result)
    {
        case cardStarItemId:
            toggleExtensionStar (itemIndex);
            return;
        case cardFilesItemId:
            platform::openWithDesktop (extension.folder);
            return;
        case cardTurnOffItemId:
            // The reload may replace the object that extension refers to, so this branch uses the
            // id from the copied card and leaves the reference alone afterwards. The record has to
            // be forgotten before the reload for the new list to reflect it.
            state->library.forget (card.id);
            loadExtensions (true);
            requestExtensionReload();
            rebuildLibraryItems();
            return;
        default:
            break;
    }

    // Entry ids start at 1 because 0 means dismissed, so a result of 3 runs entry 2.
    if (result > 0 && result - 1 < (int) extension.entries.size())
    {
        closeExtensionsLibrary();
        runExtensionEntry (index, result - 1, {}, {});
    }
}

void RollInstalledExtensions::toggleExtensionStar (int itemIndex)
{
    if (state == nullptr)
        return;

    const auto& items = state->catalogue.getLibraryItems();

    if (itemIndex < 0 || itemIndex >= (int) items.size())
        return;

    // Copied before the rebuild below replaces the list that items refers to; the name is still
    // needed for the message at the end.
    const auto id = items[(size_t) itemIndex].id;
    const auto name = items[(size_t) itemIndex].name;

    // An unreadable library.json is kept: the star then does not change
    const auto read = extensions::readLibrarySettings();

    if (read.unreadable)
        return;

    // Values that aren't an object are replaced by a fresh one, so the first star has somewhere to
    // go.
    auto settings = read.values.isObject() ? read.values : juce::var (new juce::DynamicObject());
    const bool starred = extensions::toggleStarredExtension (settings, id);

    if (! extensions::saveLibrarySettings (settings))
        return;

    // Reached only after a successful save, so the cards and the message don't show a star that
    // wasn't stored.
    rebuildLibraryItems();

    if (auto* panel = state->windows.libraryPanel.get())
        panel->showMessage (starred ? juce::String::fromUTF8 ("\xe2\x98\x85  ") + name
                                          + " is in the quick menu (puzzle button)"
                                    : name + " left the quick menu");
}

} // namespace velmora::ui
