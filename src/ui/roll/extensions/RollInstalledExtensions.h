#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class ExtensionsLibraryPanel;
struct LibraryItem;
class RollExtensionCanvas;
class RollQuickActionRail;
struct RollExtensionState;

/** Whether installExtension asks before it replaces an installed copy (0), or replaces it at once (1). */
enum class InstallMode
{
    askFirst = 0,
    replace = 1
};

/**
    What the roll's extensions ask of the canvas: the tool panel and command runs, which hold the canvas, the
    scan with the canvas's host callbacks, the expression tool's refusal, the missing-panel message and the popup
    of the extension menu. The canvas implements it. Message thread only.
*/
class RollInstalledExtensionsCanvas
{
public:
    virtual ~RollInstalledExtensionsCanvas() = default;

    /** Scans the installed extensions into the state's library with the roll's host callbacks. */
    virtual void scanExtensions (RollExtensionState& state) = 0;

    /** Opens a tool entry's panel; closes the open panel without applying (nothing when none is open). */
    virtual void openExtensionTool (int hostIndex, int entryIndex) = 0;
    virtual void closeExtensionTool() = 0;

    /** True while a command or a tool's Apply runs on a worker. */
    virtual bool isExtensionScriptRunning() const = 0;

    /** Starts a command entry: at once, or after its file chooser when it imports a file. */
    virtual void startExtensionCommand (int hostIndex, int entryIndex) = 0;

    /** True (with its message) when the Expression tool's open preview refuses another tool. */
    virtual bool blockedByExpressionTool (const juce::String& toolName) = 0;

    /** Shows a menu over a canvas area; a choice other than 0 goes to onResult while the canvas lives. */
    virtual void showExtensionsPopup (const RollMenu& menu, juce::Rectangle<float> area,
                                      std::function<void (int)> onResult) = 0;

    /** What the extension runs (RollExtensionState.h) reach of the canvas; null for a side without a canvas. */
    virtual RollExtensionCanvas* getExtensionCanvas() { return nullptr; }
};

/**
    The roll's extensions: the record of the loaded library (RollExtensionState, made on the first load), the
    reload request that shows the rail's extensions button, the watch of the Extensions folder, the extension
    menus and their ids (30000..31999) and the runs of their entries. Message thread only.
*/
class RollInstalledExtensions
{
public:
    /** The context, the rail and the canvas side must outlive the part; the part keeps the canvas side. */
    RollInstalledExtensions (const RollContext& context, RollQuickActionRail& quickActionRail,
                             std::unique_ptr<RollInstalledExtensionsCanvas> canvasSide);
    ~RollInstalledExtensions();

    /** The roll's extension state (RollExtensionState.h), made on the first load; null before. */
    RollExtensionState* getExtensionState() const noexcept { return state.get(); }

    /** What the extension runs (RollExtensionState.h) take beside the context: the canvas side they reach.
        Only on a canvas (a canvas side that has one).
    */
    RollExtensionCanvas& getExtensionCanvas() const noexcept;

    /** Flags the extensions for a reload (once until they load). */
    void requestExtensionReload();
    bool isExtensionReloadPending() const noexcept { return reloadPending; }

    /** Scans and loads the installed extensions unless they are loaded already; force always scans again. */
    void loadExtensions (bool force);
    /** The folder watch's tick: reloads when a script or JSON file under the Extensions folder changed. */
    void checkExtensionFiles();
    /** The full extension menu, or (quick) the starred extensions' entries and the Library item. */
    RollMenu buildExtensionsMenu (bool quick);
    void showExtensionsMenu (juce::Rectangle<float> area);
    /** True for the ids 30000..31999, acted on or not. An entry's id is the same in every menu that lists it (the
        File menu, the rail's quick menu, the note menu), so a pick runs the entry it showed whichever menu was
        built since. */
    bool handleExtensionMenuResult (int id);
    void extensionMenuItems (juce::StringArray& texts, std::vector<std::pair<int, int>>& pairs);
    void runExtensionEntry (int hostIndex, int entryIndex, const juce::var& argument, const juce::String& text);
    void releaseExtensionUi();

    // The Extensions Library window, the review card and the installer (RollExtensionLibrary.cpp)

    /** Opens the Library window at its saved view (the Online tab when nothing is installed), or brings the
        open one to the front; then refreshes its list.
    */
    void showExtensionsLibrary();
    /** Posts the closing of the Library window (nothing once the roll has gone). */
    void closeExtensionsLibrary();
    /** Writes the open window's "view", "show" and "source" into library.json, keeping its other keys. */
    void saveLibraryView();
    /** Fills the open window's list, header line and empty texts from the library. */
    void rebuildLibraryItems();
    /** Shows the review card of pending extension index (nothing when out of range). */
    void showReviewPanel (int index, bool openToolsAfter);
    /** Posts the closing of the review card. */
    void closeReviewPanel();
    /** Checks and installs a zip, asking first (askFirst) before it replaces an installed copy; reloads, and keeps
        a maker-reviewed update on or shows the review card. Returns the result object ("id", "install_error",
        "needs_replace", "installed_version", "installed", "kept_on", "pending", "unchanged", "load_error").
    */
    juce::var installExtension (const juce::File& package, InstallMode mode, const juce::String& expectedId);
    /** The replacement confirmation's answer for package: yes installs it in replace mode (posted). */
    void confirmInstallReplacement (bool yes, const juce::File& package);
    /** "Install an Extension": a zip chooser starting in the download folder. */
    void chooseExtensionZip();
    /** Downloads the catalogue's newer release of an installed extension; without one the catalogue's last update
        result says "no update".
    */
    void updateExtension (const juce::String& id);

    /** A press on card itemIndex of the Library list: a catalogue card offers install or update and its page; an
        installed card opens its review, explains its load error, runs its only entry (a left click, no update
        offered) or shows its menu at screenArea. Nothing for an index outside the list.
    */
    void showExtensionCardMenu (int itemIndex, juce::Rectangle<int> screenArea);
    /** The menu a press on card itemIndex shows: the catalogue form (1 install or update, 2 page) or the installed
        form (entries 1..n, 900 star, 901 files, 902 turn off, 903 update, 904 page, 950.. shortcuts); empty for an
        index outside the list, or an installed card that is not loaded.
    */
    RollMenu buildExtensionCardMenu (int itemIndex) const;
    /** Acts on the choice result from the menu of card (a copy, so a rebuilt list changes nothing); itemIndex is the
        index the card had when the menu was built.
    */
    void handleExtensionCardMenuResult (const LibraryItem& card, int itemIndex, int result);
    /** Stars or unstars the extension of card itemIndex in library.json (kept when unreadable), refreshes the
        cards and says so on the open Library window.
    */
    void toggleExtensionStar (int itemIndex);

    /** True when nothing is installed: no extension loaded, waiting for review or failed (loads first). */
    bool hasNoExtensions();

    /** Runs an extension's only entry, or offers its entries (at most 99) in a menu at the mouse; nothing when the
        id is not loaded or has no entries (the last loaded extension with the id counts).
    */
    void openExtensionEntries (const juce::String& extensionId);
    /** The entries menu of that extension: its name as the header, then its entries (ids 1, 2, ...; tools with
        "..."), at most 99; empty when the id is not loaded.
    */
    RollMenu buildExtensionEntriesMenu (const juce::String& extensionId) const;

    /** A Ctrl+Alt key bound to an entry in the shortcut table runs that entry (true: the key is consumed). Without
        an extension state and with no shortcut saved, nothing is loaded.
    */
    bool runExtensionShortcut (const juce::KeyPress& key);

    /** Opens the shortcut capture for one entry over the roll (an open capture is replaced). */
    void showShortcutCapture (const juce::String& extensionId, const juce::String& entryId,
                              const juce::String& entryTitle);
    /** Stores (or, for an empty key text, removes) the shortcut of "extension id/entry id" in library.json and
        says so on the status line.
    */
    void setExtensionShortcut (const juce::String& shortcutKey, const juce::String& keyText);
    void closeShortcutCaptureLater();

    /** Opens the About Extensions panel, or brings the open one back to its place. */
    void showAboutExtensions();
    void closeAboutLater();

    /** Sets what scripts get as ctx.clicked ({note, beat, pitch}); a note id below 0 clears it. */
    void setExtensionClickContext (int noteId, double beat, int pitch);

    /** Adds the "Extensions" submenu of the entries marked for the note menu (none: nothing is added). */
    void addExtensionsSubmenu (RollMenu& noteMenu);

private:
    /** The item id of the loaded extension's entry in every menu, counted over all loaded entries in load order;
        0 past the last id the menus give entries. */
    int entryItemId (int extensionIndex, int entryIndex) const;
    /** The extension and entry an item id names, or (-1, -1). */
    std::pair<int, int> entryOfItemId (int id) const;

    void connectLibraryPanel (ExtensionsLibraryPanel& panel);
    void showInstallReplacement (const juce::String& name, const juce::String& version,
                                 const juce::String& installedVersion, const juce::File& package);
    /** The extension state, made empty (nothing loaded) when there is none yet. */
    RollExtensionState& ensureExtensionState();
    /** The roll component the extension windows sit on; null for a side without a canvas. */
    juce::Component* getWindowParent() const;

    const RollContext ctx;
    RollQuickActionRail& rail;
    std::unique_ptr<RollInstalledExtensionsCanvas> canvas;
    bool reloadPending = false;
    std::shared_ptr<RollExtensionState> state;

    JUCE_DECLARE_NON_COPYABLE (RollInstalledExtensions)
};

} // namespace velmora::ui
