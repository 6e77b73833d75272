/*
 * Loads the installed extensions for the roll, watches their folder, and offers their commands and
 * tools in menus. The state is created by the first loadExtensions call, which the menu methods
 * make before they use it. Menu ids and the open tool are positions in the loaded list, so a load
 * closes the open tool before the hosts are replaced and the menus are built afresh. A timer
 * started by the first load compares the folder's stamp and reloads on a change, opening the same
 * tool again if it is still there.
 */
#include "ui/roll/extensions/RollInstalledExtensions.h"

#include "ui/extensions/library/AboutExtensionsPanel.h"
#include "ui/extensions/library/ShortcutCapture.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/tools/RollQuickActionRail.h"
#include "ui/roll/tools/RollToolLaunchers.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionReload.h"
#include "engine/extensions/library/CatalogueRecord.h"
#include "engine/settings/AppFolders.h"
#include "model/platform/DesktopOpen.h"
#include "processor/plugin/sides/RollHost.h"

#include <algorithm>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Entries take the ids from 30000 to 30992 and the fixed items those from 30993 to 30999. A new
// fixed item must stay clear of the entry range, or entryOfItemId would read it as an entry.
constexpr int firstEntryId = 30000;
constexpr int lastEntryId = 30992;
constexpr int synthMapId = 30993;
constexpr int developerModeId = 30994;
constexpr int libraryId = 30995;
constexpr int logId = 30996;
constexpr int aboutId = 30997;
constexpr int openFolderId = 30998;
constexpr int reloadId = 30999;
constexpr int lastExtensionId = 31999;
// Lies outside the range handleExtensionMenuResult accepts, so this id can never run anything.
constexpr int placeholderId = -1;

juce::String libraryItemText (const ExtensionLibrary& library)
{
    if (library.pending.empty())
        return "Extension Library...";

    // With two extensions pending the item reads "Extension Library...  (2 to review)".
    return "Extension Library...  (" + juce::String ((int) library.pending.size()) + " to review)";
}
} // namespace

//==============================================================================
RollInstalledExtensions::RollInstalledExtensions (const RollContext& context, RollQuickActionRail& quickActionRail,
                                                  std::unique_ptr<RollInstalledExtensionsCanvas> canvasSide)
    : ctx (context)
    , rail (quickActionRail)
    , canvas (std::move (canvasSide))
{
}

RollInstalledExtensions::~RollInstalledExtensions() = default;

// For callers that know the roll has a canvas. Code that may run without one asks the canvas side
// directly and tests for null, as the Synth Map item does.
RollExtensionCanvas& RollInstalledExtensions::getExtensionCanvas() const noexcept
{
    auto* side = canvas->getExtensionCanvas();
    jassert (side != nullptr); // only a canvas's side has one
    return *side;
}

void RollInstalledExtensions::requestExtensionReload()
{
    // The extension runtime reads the flag when it loads; asking again before then changes nothing
    reloadPending = true;

    // From the first request on, the rail shows its extensions button
    if (! rail.isExtensionsButtonShown())
    {
        // The test around this keeps repeated requests from repainting the canvas; nothing in
        // these methods hides the button again.
        rail.setExtensionsButtonShown (true);
        ctx.services.repaintCanvas();
    }
}

// Creates the state on the first call and scans the folder. Without force, later calls return
// early, so menu code can call this each time simply to be sure that the state exists.
void RollInstalledExtensions::loadExtensions (bool force)
{
    if (state == nullptr)
    {
        state = std::make_shared<RollExtensionState>();

        // The catalogue's messages go to the roll's status line and toasts; pages open in the web browser, and
        // only "https://" ones. (The Library window connects its own services when it opens.)
        auto services = state->catalogue.getServices();
        services.showStatus = [this] (const juce::String& text, int ms) { ctx.services.showStatusMessage (text, ms); };
        services.showToast = [this] (const juce::String& title, const juce::String& text, int level)
        { ctx.services.showToast (title, text, (float) level); };
        services.openPage = [] (const juce::String& address)
        {
            if (extensions::isAllowedCatalogueUrl (address))
                platform::openAddressWithDesktop (address);
        };
        state->catalogue.setServices (services);
    }

    auto& record = *state;

    // The return comes after the state is created, so the state exists on both paths.
    if (record.loaded && ! force)
        return;

    // The hosts are replaced: an open tool's preview goes back first, and nothing is applied
    canvas->closeExtensionTool();
    canvas->scanExtensions (record);
    // A command still running went with its old host: its worker stopped it, and its answer never comes
    record.runningCommands.clear();
    ctx.services.repaintCanvas();
    record.loaded = true;
    // Holds pairs of positions in the old list, which mean nothing once the hosts are replaced;
    // the next menu fills it again.
    record.menuEntries.clear();
    // The stamp checkExtensionFiles compares with. Were it not renewed on each load, every tick
    // after one change would reload again.
    record.folderStamp = extensions::extensionFolderStamp();
    extensions::finishExtensionLoad (record.library);
    record.shortcuts.reload();

    // Anything to list or review: the rail shows its extensions button from now on
    if (! record.library.extensions.empty() || ! record.library.pending.empty() || ! record.library.errors.empty())
        requestExtensionReload();

    // Has to follow the request above, which sets the flag in order to show the button; the load
    // it asks for has just been done.
    reloadPending = false;
    // An open Library window lists what the load found
    record.catalogue.rebuildLibraryItems();

    if (! record.watch.isTimerRunning())
    {
        // Set up by the first load and left alone by later ones, including the reloads that this
        // very tick starts.
        record.watch.onTick = [this] { checkExtensionFiles(); };
        record.watch.startTimer (1000);
    }
}

// Called once a second by the watch timer. It costs one stamp comparison until the folder changes,
// and then reloads, tells the user and brings back the tool that was open.
void RollInstalledExtensions::checkExtensionFiles()
{
    if (state == nullptr || extensions::extensionFolderStamp() == state->folderStamp)
        return;

    // An open tool opens again on its new code, when the reload still has it
    juce::String openExtensionId, openToolId;

    // The ids are copied out before the reload, which closes the tool and replaces the hosts.
    // Positions would not do, because an added or removed extension can shift them.
    if (state->openHost >= 0 && state->openHost < (int) state->library.extensions.size())
    {
        const auto& open = *state->library.extensions[(size_t) state->openHost];
        openExtensionId = open.id;

        if (state->openTool >= 0 && state->openTool < (int) open.entries.size())
            openToolId = open.entries[(size_t) state->openTool].id;
    }

    // Has to look at the library before loadExtensions replaces it; the notice below then sets
    // this answer against the new library.
    const auto replaced = extensions::findReplacedExtensions (state->library, extensions::isDeveloperModeOn());
    loadExtensions (true);
    ctx.services.repaintCanvas();

    const auto notice = extensions::describeWatchReload (replaced, state->library);

    if (notice.kind == extensions::ReloadNotice::Kind::toast)
        ctx.services.showToast (notice.title, notice.text, 6.0f);
    else
        ctx.services.showStatusMessage (notice.title, 2500);

    // Empty when no tool was open, so there is nothing to open again.
    if (openToolId.isEmpty())
        return;

    // From here to the end of the method this name hides the extensions namespace.
    const auto& extensions = state->library.extensions;

    for (int i = 0; i < (int) extensions.size(); ++i)
    {
        if (extensions[(size_t) i]->id != openExtensionId)
            continue;

        const auto& entries = extensions[(size_t) i]->entries;

        for (int j = 0; j < (int) entries.size(); ++j)
        {
            // The id must still belong to a tool: an entry that has become a plain command is not
            // opened, nor run by itself.
            if (entries[(size_t) j].id == openToolId && entries[(size_t) j].isTool())
            {
                canvas->openExtensionTool (i, j);
                return;
            }
        }

        // The extension was found but no longer has the tool, so the search ends and the panel
        // stays closed.
        return;
    }
}

// Numbers the entries of all extensions in one row. With three entries in the first extension and
// two in the second, entry 1 of extension 1 is 30000 + 3 + 1 = 30004. It answers 0 without a state
// or past the last entry id. The entry index is not checked against its extension, so the caller
// must pass one that exists.
int RollInstalledExtensions::entryItemId (int extensionIndex, int entryIndex) const
{
    if (state == nullptr)
        return 0;

    const auto& loaded = state->library.extensions;
    int id = firstEntryId;

    for (int i = 0; i < extensionIndex && i < (int) loaded.size(); ++i)
        id += (int) loaded[(size_t) i]->entries.size();

    id += entryIndex;
    return id <= lastEntryId ? id : 0;
}

// The reverse of entryItemId, by taking each extension's count off the offset. For 30004 with
// three and two entries, 4 is not below 3, so 1 remains, which is below 2, and the answer is
// extension 1, entry 1. Extensions without entries are passed over, and an id beyond the last
// entry gives -1, -1.
std::pair<int, int> RollInstalledExtensions::entryOfItemId (int id) const
{
    if (state == nullptr || id < firstEntryId || id > lastEntryId)
        return { -1, -1 };

    const auto& loaded = state->library.extensions;
    auto offset = id - firstEntryId;

    for (int i = 0; i < (int) loaded.size(); ++i)
    {
        const auto count = (int) loaded[(size_t) i]->entries.size();

        if (offset < count)
            return { i, offset };

        offset -= count;
    }

    return { -1, -1 };
}

// The quick menu lists starred extensions and the Library; the full one adds the fixed items and
// lists them all. Both number entries by their place in the whole library, so one result handler
// serves the two menus.
RollMenu RollInstalledExtensions::buildExtensionsMenu (bool quick)
{
    loadExtensions (false);
    auto& record = *state;
    record.menuEntries.clear();
    RollMenu menu;

    const auto& loaded = record.library.extensions;
    const auto entryText = [] (const ExtensionEntry& entry)
    { return entry.isTool() ? entry.title + "..." : entry.title; };

    // Lists the commands and tools of the extensions that qualify, in load order; with everyHeader, each extension
    // gets a header with its name, otherwise only one with more than one entry (a single entry follows the header
    // before it). The entry ids stop below the fixed items' (the first 993 loaded entries can be listed).
    const auto addEntries = [&] (const std::function<bool (const ExtensionHost&)>& qualifies, bool everyHeader)
    {
        for (int i = 0; i < (int) loaded.size(); ++i)
        {
            const auto& extension = *loaded[(size_t) i];

            if (extension.entries.empty() || ! qualifies (extension))
                continue;

            // Ids only grow with the position, so once an extension's first entry has none, no
            // later one does either. Stopping before the header avoids a name with nothing under
            // it.
            if (entryItemId (i, 0) == 0)
                break;

            if (everyHeader || extension.entries.size() > 1)
                menu.addHeader (extension.name);

            for (int j = 0; j < (int) extension.entries.size(); ++j)
            {
                const auto id = entryItemId (i, j);

                if (id == 0)
                    break;

                menu.addItem (id, entryText (extension.entries[(size_t) j]));
                // Lets the code below see whether the quick menu listed an entry.
                record.menuEntries.emplace_back (i, j);
            }
        }
    };

    if (! quick)
    {
        const bool synthLoaded = ctx.rollHost != nullptr && ctx.rollHost->lanes().getHostedSynthInstance() != nullptr;
        menu.addItem (libraryId, libraryItemText (record.library))
            .addItem (openFolderId, "Open Extensions Folder")
            .addItem (reloadId, "Reload Extensions")
            .addItem (logId, "Extension Errors and Messages...")
            .addItem (developerModeId, "Developer Mode (my edits stay on)", true, extensions::isDeveloperModeOn())
            .addItem (synthMapId, "Synth Map...", synthLoaded);

        // Every extension that is on lists its commands and tools here, under its name: turning one on says so
        if (std::any_of (loaded.begin(), loaded.end(), [] (const auto& e) { return ! e->entries.empty(); }))
        {
            menu.addSeparator();
            addEntries ([] (const ExtensionHost&) { return true; }, true);
        }

        menu.addSeparator().addItem (aboutId, "About Extensions...");
        return menu;
    }

    // Read from the stored settings each time the menu is built, so a star set since the last time
    // counts without a reload.
    const auto starred = extensions::starredExtensionIds (extensions::loadLibrarySettings());
    const auto isStarred = [&starred] (const ExtensionHost& extension) { return starred.contains (extension.id); };

    if (std::any_of (loaded.begin(), loaded.end(),
                     [&isStarred] (const auto& e) { return isStarred (*e) && ! e->entries.empty(); }))
        menu.addHeader (juce::String::fromUTF8 ("\xe2\x98\x85  Starred"));

    addEntries (isStarred, false);

    // An item that cannot be chosen, so that the quick menu explains itself when no starred
    // extension has an entry to list.
    if (record.menuEntries.empty())
        menu.addItem (placeholderId, "Star extensions in the Library to list them here", false);

    menu.addSeparator().addItem (libraryId, libraryItemText (record.library));
    return menu;
}

void RollInstalledExtensions::showExtensionsMenu (juce::Rectangle<float> area)
{
    if (hasNoExtensions())
    {
        showExtensionsLibrary();
        return;
    }

    canvas->showExtensionsPopup (buildExtensionsMenu (true), area,
                                 [this] (int result) { handleExtensionMenuResult (result); });
}

// The return value says whether the id belongs to the extensions, not whether something ran. An id
// in the range that matches no entry does nothing and still returns true, while the placeholder
// and a dismissed menu's 0 return false.
bool RollInstalledExtensions::handleExtensionMenuResult (int id)
{
    if (id < firstEntryId || id > lastExtensionId)
        return false;

    loadExtensions (false);
    auto& record = *state;

    switch (id)
    {
        case libraryId:
            showExtensionsLibrary();
            break;

        case synthMapId:
            if (auto* side = canvas->getExtensionCanvas())
                saveSynthMap (ctx, *side, {});
            break;

        case developerModeId:
            ctx.services.showStatusMessage (extensions::switchDeveloperMode(), 3500);
            break;

        case logId:
        {
            const auto log = extensions::getExtensionLogFile();

            // Writes a first line when there is no log yet, so that the desktop has a file to
            // open.
            if (! log.existsAsFile())
                extensions::appendExtensionLog ("(the log starts here)");

            platform::openWithDesktop (log);
            break;
        }

        case aboutId:
            showAboutExtensions();
            break;

        case openFolderId:
            // Creates the folder if it is missing, so that there is one to show.
            extensions::getExtensionsFolder().createDirectory();
            platform::openWithDesktop (extensions::getExtensionsFolder());
            break;

        case reloadId:
            loadExtensions (true);
            requestExtensionReload();
            ctx.services.showStatusMessage (extensions::describeMenuReload (record.library), 3000);
            break;

        default:
            // An id with no entry behind it comes back as -1, -1 and is ignored.
            if (const auto [extension, entry] = entryOfItemId (id); extension >= 0)
                runExtensionEntry (extension, entry, {}, {});
            break;
    }

    return true;
}

// Fills two lists that run in step: the pair at a position holds the extension and entry whose
// text stands at the same position. Both are cleared first, and the pairs hold only until the next
// load.
void RollInstalledExtensions::extensionMenuItems (juce::StringArray& texts, std::vector<std::pair<int, int>>& pairs)
{
    loadExtensions (false);
    texts.clear();
    pairs.clear();
    const auto& extensions = state->library.extensions;

    for (int i = 0; i < (int) extensions.size(); ++i)
    {
        const auto& extension = *extensions[(size_t) i];

        // An extension qualifies by either its category or its permission, so one filed elsewhere
        // that may use the synth is listed too.
        if (extension.category != "synth" && ! extension.permissions.contains ("synth"))
            continue;

        for (int j = 0; j < (int) extension.entries.size(); ++j)
        {
            texts.add (extension.name + juce::String::fromUTF8 ("  \xc2\xb7  ") + extension.entries[(size_t) j].title);
            pairs.emplace_back (i, j);
        }
    }
}

// Sends a command to be started and a tool to its panel, once both positions are checked against
// the loaded list.
void RollInstalledExtensions::runExtensionEntry (int hostIndex, int entryIndex, const juce::var&, const juce::String&)
{
    if (state == nullptr || hostIndex < 0 || hostIndex >= (int) state->library.extensions.size())
        return;

    if (canvas->blockedByExpressionTool ("Extensions"))
        return;

    const auto& extension = *state->library.extensions[(size_t) hostIndex];

    if (entryIndex < 0 || entryIndex >= (int) extension.entries.size())
        return;

    if (extension.entries[(size_t) entryIndex].isTool())
    {
        // A tool is held back with a message while a script runs. A command passes straight on to
        // startExtensionCommand, without this test here.
        if (canvas->isExtensionScriptRunning())
            ctx.services.showStatusMessage (extension.name + ": wait for the running script to finish", 2500);
        else
            canvas->openExtensionTool (hostIndex, entryIndex);

        return;
    }

    canvas->startExtensionCommand (hostIndex, entryIndex);
}

void RollInstalledExtensions::releaseExtensionUi()
{
    // Closes the open tool panel without applying, and every extension window
    canvas->closeExtensionTool();

    // The state exists only after a first load; before that there is no extension window to close.
    if (state != nullptr)
        state->windows.closeAll();
}

} // namespace velmora::ui
