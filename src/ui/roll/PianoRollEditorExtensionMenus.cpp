/*
 * Loads the roll's extensions, watches their folder for changes, and builds and answers the
 * extension menus. Menu ids lead through a list of extension and entry index pairs to
 * runExtensionEntry, which opens a tool panel or runs a command, after asking for a file if the
 * entry imports one. The shared state is created by the first load, which is why the menu methods
 * call loadExtensions before they touch it. Indices hold only until the next reload, so whatever
 * must survive one is kept by id.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollExtensionState.h"
#include "ui/roll/RollToolLaunchers.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionReload.h"
#include "engine/settings/AppFolders.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Extension entries get the ids 30000 to 30992, which makes room for 993 of them, and the fixed
// items follow directly after. The two ranges must not overlap, because the handler tells them
// apart by id alone.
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

juce::String libraryItemText (const ExtensionLibrary& library)
{
    if (library.pending.empty())
        return "Extension Library...";

    return "Extension Library...  (" + juce::String ((int) library.pending.size()) + " to review)";
}
} // namespace

// Does nothing when the extensions are already loaded, unless force is set, so callers can use it
// freely to make sure the state exists.
void PianoRollEditor::loadExtensions (bool force)
{
    if (extState == nullptr)
        extState = std::make_shared<RollExtensionState>();

    auto& state = *extState;

    if (state.loaded && ! force)
        return;

    // The hosts are replaced: an open tool's preview goes back first, and nothing is applied
    closeToolPanel (*this, false);
    // Replaces the library's contents, so host and entry indices taken before this call may point
    // to something else afterwards.
    state.library.scan (makeRollHostCallbacks (*this));
    // A command still running went with its old host: its worker stopped it, and its answer never comes
    state.runningCommands.clear();
    repaint();
    state.loaded = true;
    // The stored pairs refer to the old library and would start the wrong entry if they were kept.
    state.menuEntries.clear();
    state.folderStamp = extensions::extensionFolderStamp();
    extensions::finishExtensionLoad (state.library);

    // Anything to list or review: the rail shows its extensions button from now on
    if (! state.library.extensions.empty() || ! state.library.pending.empty() || ! state.library.errors.empty())
        requestExtensionReload();

    extensionReloadPending = false;

    // The timer is started by the first load only and then checks the folder once a second; later
    // reloads leave it running.
    if (! state.watch.isTimerRunning())
    {
        state.watch.onTick = [this] { checkExtensionFiles(); };
        state.watch.startTimer (1000);
    }
}

// Runs on the watch timer and compares folder stamps, so a tick without a change costs no reload.
void PianoRollEditor::checkExtensionFiles()
{
    if (extState == nullptr || extensions::extensionFolderStamp() == extState->folderStamp)
        return;

    // An open tool opens again on its new code, when the reload still has it
    juce::String openExtensionId, openToolId;

    // Remembers the open tool by its ids, since its indices may shift when extensions are added or
    // removed. The range checks cover the case that no tool is open.
    if (extState->openHost >= 0 && extState->openHost < (int) extState->library.extensions.size())
    {
        const auto& open = *extState->library.extensions[(size_t) extState->openHost];
        openExtensionId = open.id;

        if (extState->openTool >= 0 && extState->openTool < (int) open.entries.size())
            openToolId = open.entries[(size_t) extState->openTool].id;
    }

    // Has to be worked out before the reload, while the library still describes the old
    // extensions.
    const auto replaced = extensions::findReplacedExtensions (extState->library, extensions::isDeveloperModeOn());
    loadExtensions (true);
    repaint();

    const auto notice = extensions::describeWatchReload (replaced, extState->library);

    if (notice.kind == extensions::ReloadNotice::Kind::toast)
        showToast (notice.title, notice.text, 6.0f);
    else
        showStatusMessage (notice.title, 2500);

    if (openToolId.isEmpty())
        return;

    // Looks for the same extension and then the same entry by id. The entry must still be a tool,
    // as an edit may have turned it into a command. If either is missing, the panel stays closed.
    const auto& extensions = extState->library.extensions;

    for (int i = 0; i < (int) extensions.size(); ++i)
    {
        if (extensions[(size_t) i]->id != openExtensionId)
            continue;

        const auto& entries = extensions[(size_t) i]->entries;

        for (int j = 0; j < (int) entries.size(); ++j)
        {
            if (entries[(size_t) j].id == openToolId && entries[(size_t) j].isTool())
            {
                openToolPanel (*this, i, j);
                return;
            }
        }

        return;
    }
}

// The full menu holds the management items, while the quick one lists the entries of starred
// extensions. Both start by emptying the stored pairs, so only the menu built last can be answered
// with entry ids.
RollMenu PianoRollEditor::buildExtensionsMenu (bool quick)
{
    loadExtensions (false);
    auto& state = *extState;
    state.menuEntries.clear();
    RollMenu menu;

    if (! quick)
    {
        menu.addItem (libraryId, libraryItemText (state.library))
            .addItem (openFolderId, "Open Extensions Folder")
            .addItem (reloadId, "Reload Extensions")
            .addItem (logId, "Extension Errors and Messages...")
            .addItem (developerModeId, "Developer Mode (my edits stay on)", true, extensions::isDeveloperModeOn())
            // Enabled while a hosted synth is loaded, once the roll can ask for it (the Synth Map waits for it)
            .addItem (synthMapId, "Synth Map...", false)
            .addSeparator()
            .addItem (aboutId, "About Extensions...");
        return menu;
    }

    const auto starred = extensions::starredExtensionIds (extensions::loadLibrarySettings());

    for (int i = 0; i < (int) state.library.extensions.size(); ++i)
    {
        const auto& extension = *state.library.extensions[(size_t) i];

        if (! starred.contains (extension.id))
            continue;

        for (int j = 0; j < (int) extension.entries.size(); ++j)
        {
            // Stops before the ids run into those of the fixed items. Once the range is full, the
            // remaining extensions leave their loops at the same test.
            if (firstEntryId + (int) state.menuEntries.size() > lastEntryId)
                break;

            // The id is the first entry id plus the position in the list, so the third entry gets
            // 30002 and its pair is stored at index 2. The item must therefore be added before the
            // pair.
            menu.addItem (firstEntryId + (int) state.menuEntries.size(), extension.entries[(size_t) j].title);
            state.menuEntries.emplace_back (i, j);
        }
    }

    // A disabled hint, so the quick menu isn't empty above the separator. It can borrow the last
    // entry id because no entries are listed in this case.
    if (state.menuEntries.empty())
        menu.addItem (lastEntryId, "Star extensions in the Library to list them here", false);

    menu.addSeparator().addItem (libraryId, libraryItemText (state.library));
    return menu;
}

void PianoRollEditor::showExtensionsMenu (juce::Rectangle<float> area)
{
    loadExtensions (false);
    const auto& library = extState->library;

    // With nothing to list, review or report, the library is shown at once instead of an almost
    // empty menu.
    if (library.extensions.empty() && library.pending.empty() && library.errors.empty())
    {
        showExtensionsLibrary();
        return;
    }

    const auto screen = localAreaToGlobal (area.toNearestInt());
    // The menu answers later, and the roll may have been deleted by then. The safe pointer turns
    // null in that case, and a result of 0 means that the menu was dismissed.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    buildExtensionsMenu (true).toPopupMenu().showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (screen),
        [safe] (int result)
        {
            if (auto* roll = safe.getComponent(); roll != nullptr && result != 0)
                roll->handleExtensionMenuResult (result);
        });
}

// Returns true for any id in the extension range, even when nothing runs, so the result tells
// whose id it was and not whether the action worked.
bool PianoRollEditor::handleExtensionMenuResult (int id)
{
    if (id < firstEntryId || id > lastExtensionId)
        return false;

    loadExtensions (false);
    auto& state = *extState;

    switch (id)
    {
        case libraryId:
            showExtensionsLibrary();
            break;

        case synthMapId:
            // The Synth Map file is written by the synth part of the extension runtime, not in the roll yet
            showNotAvailableYet ("Synth Map");
            break;

        case developerModeId:
            showStatusMessage (extensions::switchDeveloperMode(), 3500);
            break;

        case logId:
        {
            const auto log = extensions::getExtensionLogFile();

            // Writes a first line if there is no log yet, so that there is a file to open.
            if (! log.existsAsFile())
                extensions::appendExtensionLog ("(the log starts here)");

            extensions::openWithDesktop (log);
            break;
        }

        case aboutId:
            // The About Extensions panel belongs to the Extensions Library, which the roll does not have yet
            showNotAvailableYet ("About Extensions");
            break;

        case openFolderId:
            extensions::getExtensionsFolder().createDirectory();
            extensions::openWithDesktop (extensions::getExtensionsFolder());
            break;

        case reloadId:
            // The forced load comes first, so the message below describes the new library.
            loadExtensions (true);
            requestExtensionReload();
            showStatusMessage (extensions::describeMenuReload (state.library), 3000);
            break;

        default:
            // Reverses the numbering of the quick menu: id 30002 becomes k = 2. If a reload has
            // emptied the pairs while the menu was open, k is out of range and nothing runs.
            if (const auto k = (size_t) (id - firstEntryId); id <= lastEntryId && k < state.menuEntries.size())
                runExtensionEntry (state.menuEntries[k].first, state.menuEntries[k].second, {}, {});
            break;
    }

    return true;
}

// Fills two parallel lists, so the text at a position belongs to the pair at the same position.
// The pair holds the extension and entry index that runExtensionEntry takes.
void PianoRollEditor::extensionMenuItems (juce::StringArray& texts, std::vector<std::pair<int, int>>& pairs)
{
    loadExtensions (false);
    texts.clear();
    pairs.clear();
    const auto& extensions = extState->library.extensions;

    for (int i = 0; i < (int) extensions.size(); ++i)
    {
        const auto& extension = *extensions[(size_t) i];

        // An extension counts if its category is synth or if it asks for the synth permission;
        // either one is enough.
        if (extension.category != "synth" && ! extension.permissions.contains ("synth"))
            continue;

        for (int j = 0; j < (int) extension.entries.size(); ++j)
        {
            texts.add (extension.name + juce::String::fromUTF8 ("  \xc2\xb7  ") + extension.entries[(size_t) j].title);
            pairs.emplace_back (i, j);
        }
    }
}

// Checks both indices, because a caller may hold a pair from before a reload. The last two
// arguments are accepted but not used.
void PianoRollEditor::runExtensionEntry (int hostIndex, int entryIndex, const juce::var&, const juce::String&)
{
    if (extState == nullptr || hostIndex < 0 || hostIndex >= (int) extState->library.extensions.size())
        return;

    if (getToolLaunchers().blockedByExpressionTool ("Extensions"))
        return;

    const auto& extension = *extState->library.extensions[(size_t) hostIndex];

    if (entryIndex < 0 || entryIndex >= (int) extension.entries.size())
        return;

    // Bundles what the run needs into one object, which the file chooser's callback can copy and
    // use after this method has returned.
    ExtensionCommandRun run { this, hostIndex, extension.entries[(size_t) entryIndex], extension.name };

    if (run.entry.isTool())
    {
        // A tool is not opened while a script is running; the user is told to wait instead.
        if (isScriptRunning (*this))
            showStatusMessage (run.name + ": wait for the running script to finish", 2500);
        else
            openToolPanel (*this, hostIndex, entryIndex);

        return;
    }

    // Without an import pattern no file is needed, and the command runs at once with an empty
    // value.
    if (run.entry.importPattern.isEmpty())
    {
        run.run ({});
        return;
    }

    auto chooser =
        std::make_shared<juce::FileChooser> (run.entry.title, getUserDocumentsFolder(), run.entry.importPattern);
    // The callback holds the shared pointer too, which keeps the chooser alive until the user has
    // answered. Without that copy it would be destroyed when this method returns.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [run, chooser] (const juce::FileChooser& done)
                          {
                              // The roll may have been closed while the chooser was open.
                              auto* roll = run.roll.getComponent();

                              if (roll == nullptr)
                                  return;

                              juce::String error;
                              const auto file = extensions::readCommandFile (done.getResult(), run.entry.binary, error);

                              // Three outcomes are possible: an error is reported, a file that was
                              // read goes to the command, and a void result without an error ends
                              // quietly.
                              if (error.isNotEmpty())
                                  reportScriptError (*roll, run.name, error);
                              else if (! file.isVoid())
                                  run.run (file);
                          });
}

void PianoRollEditor::showExtensionsLibrary()
{
    loadExtensions (false);
    // The Extensions Library window is not in the roll yet
    showNotAvailableYet ("Extension Library");
}

void PianoRollEditor::releaseExtensionUi()
{
    // Closes the open tool panel without applying; the About, review and Library panels follow once they exist
    closeToolPanel (*this, false);
}

} // namespace velmora::ui
