/*
 * Runs the extension library window and the installs, updates and reviews that start from it. The
 * panel reports user actions through its callbacks, while the catalogue reaches the panel and the
 * installer through a set of services. An install unpacks the package, reloads the library and
 * then finds the new extension either pending, already loaded or failed; a pending one waits for
 * review unless it qualifies to stay on. After the library has changed, the order is load, request
 * the reload, then rebuild the cards, so that the cards show the new list. Panels are closed
 * through a posted call, since the request often comes from inside their own handlers.
 */
#include "ui/roll/extensions/RollInstalledExtensions.h"

#include "ui/extensions/library/ExtensionsLibraryPanel.h"
#include "ui/extensions/library/ReviewExtensionPanel.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/widgets/ConfirmDialog.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionFingerprint.h"
#include "engine/extensions/ExtensionInstall.h"
#include "engine/extensions/ExtensionPackage.h"
#include "engine/extensions/ExtensionReload.h"
#include "engine/extensions/library/CatalogueRecord.h"
#include "model/platform/DesktopOpen.h"
#include "model/platform/PlatformFolders.h"
#include "model/platform/SafeJson.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The preferred size; the window gets smaller when the panel area has less room.
constexpr int libraryWindowWidth = 860;
constexpr int libraryWindowHeight = 600;
constexpr int reviewCardWidth = 560;
constexpr int reviewCardHeight = 480;
// A manifest is a small JSON object; a larger file is not read
constexpr juce::int64 libraryManifestLimit = 1048576;

/** The "permissions" a package folder's manifest.json asks for (none when it can't be read). */
juce::StringArray libraryManifestPermissions (const juce::File& folder)
{
    const auto manifest = folder.getChildFile ("manifest.json");

    if (! manifest.existsAsFile() || manifest.getSize() > libraryManifestLimit)
        return {};

    juce::var parsed;

    if (parseJsonSafely (manifest.loadFileAsString(), parsed).failed())
        return {};

    return extensions::readPermissions (parsed);
}

/** An install error as the toast says it: its first letter in capitals, closed by a full stop. */
juce::String libraryInstallErrorText (const juce::String& phrase)
{
    // Turns "it's a different extension (x)" into "It's a different extension (x)."
    return phrase.substring (0, 1).toUpperCase() + phrase.substring (1) + ".";
}

// Reads a view setting as 0 or 1: a missing key gives 0 and a stored 7 gives 1, so a file edited
// by hand can't select a view that doesn't exist.
int librarySetting (const juce::var& settings, const char* key)
{
    return juce::jlimit (0, 1, (int) settings.getProperty (key, 0));
}
} // namespace

//==============================================================================
void RollInstalledExtensions::showExtensionsLibrary()
{
    // Comes first because state is dereferenced below without a null check, so this call has to
    // leave a state in place.
    loadExtensions (false);
    auto* parent = getWindowParent();

    if (parent == nullptr)
        return;

    auto& record = *state;
    auto& windows = record.windows;

    // A panel that still exists is reused with its size and view, then brought to the front and
    // refreshed. Only a new one reads the saved settings.
    if (windows.libraryPanel == nullptr)
    {
        const auto settings = extensions::loadLibrarySettings();
        windows.libraryPanel = std::make_unique<ExtensionsLibraryPanel>();
        auto& panel = *windows.libraryPanel;
        // Starts with "All" as the only category; the real ones arrive with the first listing.
        panel.setState (librarySetting (settings, "view"), librarySetting (settings, "show"), { "All" }, 0);
        connectLibraryPanel (panel);
        panel.setSource (librarySetting (settings, "source"));
        parent->addAndMakeVisible (panel);

        // Centred in the panel area with a 16-pixel margin
        const auto area = canvas->getExtensionCanvas()->getPanelArea();
        // In an area of 1000 by 700 the room is 968 by 668, so the window keeps its 860 by 600 and
        // sits 70 pixels in and 50 down. An area narrower than the margins gives a width of 0 and
        // not a negative one.
        const int roomW = juce::jmax (0, area.getWidth() - 32);
        const int roomH = juce::jmax (0, area.getHeight() - 32);
        const int w = juce::jmin (libraryWindowWidth, roomW);
        const int h = juce::jmin (libraryWindowHeight, roomH);
        panel.setBounds (area.getX() + (roomW - w) / 2 + 16, area.getY() + (roomH - h) / 2 + 16, w, h);
    }

    loadExtensions (false);
    auto& panel = *windows.libraryPanel;
    const auto& library = record.library;

    // With nothing loaded, pending or failed, the installed view would be empty, so the window
    // opens on the catalogue.
    if (library.extensions.empty() && library.pending.empty() && library.errors.empty())
        panel.setSource (1);

    panel.toFront (true);
    rebuildLibraryItems();
    // The argument is true only when the catalogue view is showing and no catalogue has been read
    // yet.
    record.catalogue.fetchExtensionCatalogue (panel.source == 1 && record.catalogue.getCatalogue().isVoid());
}

// Connects both directions: the services let the catalogue work with the window, and the panel's
// callbacks start the actions. The services look the panel up by its slot on each call and don't
// capture the reference, because the catalogue can still report after the window has closed.
void RollInstalledExtensions::connectLibraryPanel (ExtensionsLibraryPanel& panel)
{
    // The panel belongs to the state, which this part owns: its callbacks run while this exists
    auto& catalogue = state->catalogue;
    ExtensionCatalogue::Services services;
    // Answering false tells the catalogue that no window is open and that view was left untouched.
    services.getWindowView = [this] (LibraryView& view)
    {
        auto* open = state->windows.libraryPanel.get();

        if (open == nullptr)
            return false;

        view.source = open->source;
        view.searchText = open->searchText;
        view.categoryIndex = open->categoryIndex;
        view.showFilter = open->showFilter;
        view.categories = open->categories;
        return true;
    };
    services.showListing = [this] (const LibraryListing& listing)
    {
        auto* open = state->windows.libraryPanel.get();

        if (open == nullptr)
            return;

        open->itemsView.items = listing.items;
        open->itemsView.emptyText = listing.emptyText;
        open->subtitle = listing.subtitle;

        // The state is set again only when the categories differ, and the view mode, filter and
        // selected category are passed back in as they were.
        if (listing.categories != open->categories)
            open->setState (open->viewMode, open->showFilter, listing.categories, open->categoryIndex);

        open->setEmptyAction (listing.emptyAction);
        // Comes last, since the layout depends on the items and texts set above.
        open->layoutItems();
    };
    services.showStatus = [this] (const juce::String& text, int ms) { ctx.services.showStatusMessage (text, ms); };
    services.showToast = [this] (const juce::String& title, const juce::String& text, int level)
    { ctx.services.showToast (title, text, (float) level); };
    services.openPage = [] (const juce::String& address) { platform::openAddressWithDesktop (address); };
    // Mode 0 asks before replacing an installed folder; other modes replace it directly. The
    // expected id makes the install refuse a download that holds a different extension.
    services.installExtension = [this] (const juce::File& package, int mode, const juce::String& expectedId)
    { return installExtension (package, mode == 0 ? InstallMode::askFirst : InstallMode::replace, expectedId); };
    catalogue.setServices (std::move (services));

    panel.onClose = [this] { closeExtensionsLibrary(); };
    panel.onOpenFolder = []
    {
        // The folder is created first, so there is something to open before the first install.
        extensions::getExtensionsFolder().createDirectory();
        platform::openWithDesktop (extensions::getExtensionsFolder());
    };
    panel.onDeveloperGuide = [this] { showAboutExtensions(); };
    panel.onReload = [this]
    {
        // The library is loaded before the cards are rebuilt from it. The catalogue is fetched
        // with true here even when one has already been read.
        loadExtensions (true);
        requestExtensionReload();
        rebuildLibraryItems();
        state->catalogue.fetchExtensionCatalogue (true);
    };
    panel.onViewChanged = [this]
    {
        auto* open = state->windows.libraryPanel.get();

        if (open == nullptr)
            return;

        // The view is saved before the fetch and the rebuild, so the choice is kept whatever the
        // catalogue answers.
        saveLibraryView();

        if (open->source == 1)
            state->catalogue.fetchExtensionCatalogue (state->catalogue.getCatalogue().isVoid());

        rebuildLibraryItems();
    };
    panel.onInstallFromZip = [this] { chooseExtensionZip(); };
    panel.onEmptyAction = [this]
    {
        auto* open = state->windows.libraryPanel.get();

        if (open == nullptr)
            return;

        if (open->source != 0)
        {
            platform::openAddressWithDesktop (state->catalogue.getAddresses().site);
            return;
        }

        // On the installed view the button leads to the catalogue. The change handler is called by
        // hand afterwards, so the new view is saved, fetched and rebuilt as if the user had
        // switched tabs.
        open->setSource (1);

        if (open->onViewChanged)
            open->onViewChanged();
    };
    // A dropped file can be any extension, so there is no expected id, and an existing folder is
    // asked about first.
    panel.onFileDropped = [this] (const juce::File& file) { installExtension (file, InstallMode::askFirst, {}); };
    panel.onStarToggled = [this] (int index) { toggleExtensionStar (index); };
    panel.onCardMenu = [this] (int index, juce::Rectangle<int> area) { showExtensionCardMenu (index, area); };
    panel.onCardAction = [this] (int index)
    {
        const auto& items = state->catalogue.getLibraryItems();

        if (index < 0 || index >= (int) items.size())
            return;

        // Copied because the download or update started below may rebuild the list while the
        // item's fields are still in use.
        const auto item = items[(size_t) index];

        if (item.online)
            state->catalogue.downloadCatalogueExtension (item.id, item.name, item.version, item.download, item.sha256,
                                                         item.page);
        else
            updateExtension (item.id);
    };
}

// Only posts the close, so it can be called from the panel's own callbacks, which still run to
// their end before the panel goes. The canvas is repainted afterwards.
void RollInstalledExtensions::closeExtensionsLibrary()
{
    if (state == nullptr)
        return;

    state->windows.postClose (ExtensionWindows::Slot::library, [this] { ctx.services.repaintCanvas(); });
}

void RollInstalledExtensions::saveLibraryView()
{
    if (state == nullptr || state->windows.libraryPanel == nullptr)
        return;

    const auto& panel = *state->windows.libraryPanel;
    // Loads the whole settings object and changes three keys in it, so the others in the file are
    // written back unchanged.
    auto settings = extensions::loadLibrarySettings();

    // The object is shared with settings, so setting properties on it changes what is saved below.
    if (auto* object = settings.getDynamicObject())
    {
        object->setProperty ("view", panel.viewMode);
        object->setProperty ("show", panel.showFilter);
        object->setProperty ("source", panel.source);
        // An unreadable library.json is kept as it is (the view is then not saved)
        extensions::saveLibrarySettings (settings);
    }
}

void RollInstalledExtensions::rebuildLibraryItems()
{
    if (state != nullptr)
        state->catalogue.rebuildLibraryItems();
}

//==============================================================================
void RollInstalledExtensions::showReviewPanel (int index, bool openToolsAfter)
{
    // The index counts in the pending list as it is now. A reload can reorder that list, so
    // callers have to look the index up after their last load.
    auto* parent = getWindowParent();

    if (state == nullptr || parent == nullptr || index < 0 || index >= (int) state->library.pending.size())
        return;

    // Copied into the callbacks, because the pending list may be reloaded while the user reads.
    // The copy also keeps the fingerprint of the files that were shown, which the approval is
    // checked against.
    const auto entry = state->library.pending[(size_t) index];
    auto& windows = state->windows;
    // Replaces a review that is still open, so there is one at a time.
    windows.reviewPanel = std::make_unique<ReviewExtensionPanel> (entry);
    auto& panel = *windows.reviewPanel;

    panel.onNotNow = [this] { closeReviewPanel(); };
    panel.onShowFiles = [folder = entry.folder] { platform::openWithDesktop (folder); };
    panel.onCopyReviewRequest = [this, entry]
    {
        juce::SystemClipboard::copyTextToClipboard (ReviewExtensionPanel::buildReviewRequest (entry));
        platform::openAddressWithDesktop (state->catalogue.getAddresses().site);
    };
    panel.onTurnOn = [this, entry, openToolsAfter]
    {
        auto& library = state->library;

        // The files must still be the ones shown: a change since means another review
        if (extensions::fingerprintFolder (entry.folder) != entry.fingerprint || ! library.approve (entry))
        {
            // Reached when the files no longer match or the approval failed. The extension stays
            // off, and the reload lists it again with its current fingerprint.
            ctx.services.showToast (entry.name + " changed while you were reviewing it",
                                    "Its files are different now - review it again.", 6.0f);
            closeReviewPanel();
            loadExtensions (true);
            rebuildLibraryItems();
            return;
        }

        // The close is only posted, so this closure and the entry it holds stay alive for the
        // lines below. The approval has to come before the load for the extension to count as
        // turned on.
        closeReviewPanel();
        loadExtensions (true);
        requestExtensionReload();
        rebuildLibraryItems();
        ctx.services.showStatusMessage (entry.name + " is on - its tools are in File > Extensions", 3000);
        if (openToolsAfter)
        {
            // Its commands and tools open once this click is over, while the roll's extension state lives
            juce::WeakReference<ExtensionWindows> weak (&state->windows);
            // Captures the id by value, because the panel and its callbacks may be gone by the
            // time this runs. The weak reference is tested before this is used.
            juce::MessageManager::callAsync (
                [this, weak, id = entry.id]
                {
                    if (weak.get() != nullptr)
                        openExtensionEntries (id);
                });
        }
    };

    parent->addAndMakeVisible (panel);
    const auto gridTop = canvas->getExtensionCanvas()->getPanelArea().getY();
    // Centred across the parent, but at least 8 pixels below the top of the panel area: with a
    // parent 600 high and that top at 90, centring would give 60, so the card sits at 98.
    panel.setBounds ((parent->getWidth() - reviewCardWidth) / 2,
                     juce::jmax (gridTop + 8, (parent->getHeight() - reviewCardHeight) / 2), reviewCardWidth,
                     reviewCardHeight);
    panel.toFront (true);
}

void RollInstalledExtensions::closeReviewPanel()
{
    if (state == nullptr)
        return;

    state->windows.postClose (ExtensionWindows::Slot::review, [this] { ctx.services.repaintCanvas(); });
}

//==============================================================================
juce::var RollInstalledExtensions::installExtension (const juce::File& package, InstallMode mode,
                                                     const juce::String& expectedId)
{
    // Installs a package and reports the outcome as properties of the returned object.
    // install_error means it was refused and needs_replace that the user is being asked. After an
    // install, installed is set together with unchanged, kept_on or pending, or with load_error
    // when a matching load failure is found.
    loadExtensions (false);
    auto* result = new juce::DynamicObject();
    // Shares the object with result, so properties set later through the pointer are part of what
    // is returned.
    const juce::var outcome (result);

    PackageInfo info;
    auto error = inspectExtensionZip (package, info);

    // The id is compared only when the package could be read, so an earlier error isn't
    // overwritten by a misleading one.
    if (error.isEmpty() && expectedId.isNotEmpty() && info.id != expectedId)
        error = "it's a different extension (" + info.id + ")";

    result->setProperty ("id", info.id);

    const auto refuse = [&] (const juce::String& phrase)
    {
        result->setProperty ("install_error", phrase);
        ctx.services.showToast ("Can't install " + package.getFileName(), libraryInstallErrorText (phrase), 6.0f);
        return outcome;
    };

    if (error.isNotEmpty())
        return refuse (error);

    // Nothing has been changed on disk at this point. The dialog comes back with
    // InstallMode::replace, which passes this branch.
    if (info.existingFolder.isDirectory() && mode == InstallMode::askFirst)
    {
        result->setProperty ("needs_replace", true);
        result->setProperty ("installed_version", info.installedVersion);
        showInstallReplacement (info.name, info.version, info.installedVersion, package);
        return outcome;
    }

    // An open tool may belong to the extension whose files are about to be replaced, so it is
    // closed first.
    canvas->closeExtensionTool();
    auto& record = *state;
    bool wasLoaded = false;

    // Has to be noted before the reload below changes the list: only an extension that was running
    // can stay on.
    for (const auto& extension : record.library.extensions)
        wasLoaded = wasLoaded || extension->id == info.id;

    // Read before the install, because afterwards the folder holds the new manifest and the
    // comparison would find no difference.
    const auto oldPermissions = wasLoaded && info.existingFolder.isDirectory()
                                    ? libraryManifestPermissions (info.existingFolder)
                                    : juce::StringArray();

    error = installExtensionZip (package, info);
    // Runs before the error is looked at, so the library matches the folder again even after an
    // install that failed partway.
    loadExtensions (true);
    requestExtensionReload();
    rebuildLibraryItems();

    if (error.isNotEmpty())
        return refuse (error);

    result->setProperty ("installed", true);
    const auto& pending = record.library.pending;
    int index = -1;

    for (int i = 0; i < (int) pending.size() && index < 0; ++i)
        if (pending[(size_t) i].id == info.id)
            index = i;

    // An extension that isn't pending is either loaded already, because its files are the ones
    // approved earlier, or it failed to load.
    if (index < 0)
    {
        for (const auto& extension : record.library.extensions)
        {
            if (extension->id == info.id)
            {
                result->setProperty ("unchanged", true);
                ctx.services.showStatusMessage (extension->name + " is already installed with these files", 3000);
                return outcome;
            }
        }

        // A load failure is known by its folder name, which may be the extension's id or the name
        // of the zip. With several matches the last message stays.
        const auto baseName = package.getFileNameWithoutExtension();

        for (const auto& failure : record.library.errors)
            if (failure.folderName == info.id || failure.folderName == baseName)
                result->setProperty ("load_error", failure.message);

        return outcome;
    }

    // Copied because approving and reloading below can change the pending list.
    const auto entry = pending[(size_t) index];
    bool asksMore = false;

    // One permission missing from the old list is enough: going from "a" to "a" and "b" asks for
    // more, while dropping "b" doesn't.
    for (const auto& permission : libraryManifestPermissions (entry.folder))
        asksMore = asksMore || ! oldPermissions.contains (permission);

    // An update of a running extension stays on only as a release the maker reviewed, asking for nothing new
    record.catalogue.readCachedIndex();
    const bool keep =
        wasLoaded && ! asksMore
        && extensions::isReviewedRelease (record.catalogue.getCatalogue(), entry.id, entry.fingerprint.toLowerCase());

    // If the approval itself fails, control falls through to the review below. After a success a
    // second load is needed to move the extension from the pending to the loaded ones.
    if (keep && record.library.approve (entry))
    {
        loadExtensions (true);
        requestExtensionReload();
        rebuildLibraryItems();
        result->setProperty ("kept_on", true);
        ctx.services.showToast (entry.name + " updated to " + entry.version,
                                "A release Harrowfen reviewed, so it stays on.", 4.0f);
        return outcome;
    }

    result->setProperty ("pending", true);
    closeExtensionsLibrary();
    // The index is still right here, since the library hasn't been loaded again since the search
    // above.
    showReviewPanel (index, false);
    return outcome;
}

// Asks before an installed folder is replaced and words the question by comparing the two
// versions. It uses state without a check, so the extensions must have been loaded before.
void RollInstalledExtensions::showInstallReplacement (const juce::String& name, const juce::String& version,
                                                      const juce::String& installedVersion, const juce::File& package)
{
    auto* parent = getWindowParent();

    if (parent == nullptr)
        return;

    auto& windows = state->windows;
    windows.confirmDialog.reset();

    // Versions are compared only when both are known. Installing 1.2 over 1.1 reads as an update,
    // 1.1 over 1.2 as going back, and two versions of which neither is newer as a reinstall. If
    // either is missing, the neutral "Replace" is used.
    const bool known = version.isNotEmpty() && installedVersion.isNotEmpty();
    const bool newer = known && extensions::isNewerVersion (version, installedVersion);
    const bool older = known && extensions::isNewerVersion (installedVersion, version);

    juce::String title, lead, confirm;

    if (newer)
    {
        title = "Update " + name + " to " + version + "?";
        lead = "Installed: " + installedVersion + ". ";
        confirm = "Update";
    }
    else if (older)
    {
        title = "Go back to " + name + " " + version + "?";
        lead = "Installed: " + installedVersion + " (newer). ";
        confirm = "Go Back";
    }
    else if (known)
    {
        title = "Reinstall " + name + " " + installedVersion + "?";
        confirm = "Reinstall";
    }
    else
    {
        title = "Replace " + name + "?";
        confirm = "Replace";
    }

    windows.confirmDialog = std::make_unique<ConfirmDialog> (
        title,
        lead
            + "The installed folder goes to the Trash. You review the new files before they run, unless they're a "
              "release Harrowfen reviewed.",
        confirm, older, "Cancel");
    auto& dialog = *windows.confirmDialog;
    // The package is captured by value, because the caller's reference ends long before the user
    // answers.
    dialog.onResult = [this, package] (bool yes) { confirmInstallReplacement (yes, package); };
    parent->addAndMakeVisible (dialog);
    dialog.setBounds (parent->getLocalBounds());
    dialog.toFront (true);
}

void RollInstalledExtensions::confirmInstallReplacement (bool yes, const juce::File& package)
{
    if (state == nullptr)
        return;

    // The dialog answers from inside its own handler: it goes on the next turn, and so does the install
    state->windows.postClose (ExtensionWindows::Slot::confirm);

    if (yes)
    {
        // Guards the posted install: if the extension state has gone by the next turn, the
        // reference is empty and this isn't touched. A "no" skips the block and only closes the
        // dialog.
        juce::WeakReference<ExtensionWindows> weak (&state->windows);
        juce::MessageManager::callAsync (
            [this, weak, package]
            {
                // Uses replace because the user has just agreed; askFirst would find the same
                // folder and open the dialog again.
                if (weak.get() != nullptr)
                    installExtension (package, InstallMode::replace, {});
            });
    }

    ctx.services.repaintCanvas();
}

// Looks for a newer release in the cached catalogue, without fetching a new one, and starts its
// download.
void RollInstalledExtensions::updateExtension (const juce::String& id)
{
    loadExtensions (false);
    auto& catalogue = state->catalogue;
    catalogue.readCachedIndex();
    juce::String name;
    extensions::CatalogueRecord release;

    // Doesn't stop at the first match. If a reload listed the folder twice, the last one decides,
    // as it does for the card menu.
    for (const auto& extension : state->library.extensions)
    {
        if (extension->id != id)
            continue;

        name = extension->name;
        extensions::readCatalogueRecord (catalogue.getCatalogue(), id, extension->fingerprint, extension->version,
                                         release, catalogue.getAddresses().pages);
    }

    // Also covers an id that isn't loaded, since release was then never filled in. The outcome is
    // left with the catalogue as its last update result, and no message is shown from here.
    if (release.updateVersion.isEmpty())
    {
        auto* result = new juce::DynamicObject();
        result->setProperty ("update_error", "no update");
        catalogue.setLastUpdateResult (juce::var (result));
        return;
    }

    catalogue.downloadCatalogueExtension (id, name, release.updateVersion, release.updateDownload, release.updateSha256,
                                          release.page);
}

void RollInstalledExtensions::chooseExtensionZip()
{
    loadExtensions (false);
    auto chooser =
        std::make_shared<juce::FileChooser> ("Install an Extension", platform::Folders::downloadsFolder(), "*.zip");
    juce::WeakReference<ExtensionWindows> weak (&state->windows);

    // The dialog runs asynchronously and a FileChooser must live until it answers, so the callback
    // holds a shared pointer to its own chooser.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, weak, chooser] (const juce::FileChooser& done)
                          {
                              const auto file = done.getResult();

                              // A cancelled dialog gives an empty file, which fails existsAsFile,
                              // so nothing is installed. The weak reference covers a roll that was
                              // closed while the dialog was open.
                              if (weak.get() != nullptr && file.existsAsFile())
                                  installExtension (file, InstallMode::askFirst, {});
                          });
}

} // namespace velmora::ui
