#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"
#include "engine/settings/PathQuery.h"

namespace velmora::engine
{

/** The user's folders: where Velmora keeps its own files (the app-data folder), the user's documents (the
    product's Documents folder), and the one-time move from the old folder layout.

    Layouts (on Linux the app-data root is $XDG_CONFIG_HOME or ~/.config):
    - old layout: <app-data root>/Velmora, and Documents/"Velmora", "Velmora Templates", "Velmora Recordings";
    - new layout: <app-data root>/Harrowfen/Velmora, and Documents/Harrowfen/Velmora with "Templates" and
      "Recordings" inside it.

    Every getter here is pure: it creates, moves and deletes nothing, and may be called from any thread.
    Files are moved only by runFolderMigrationOnce() (called at start-up on the message thread),
    moveOldDocumentFolders() and hasFolderMovedNotice(), all of them message-thread calls.
*/
struct AppFolders
{
    /** The maker's folder of the new layout, inside the app-data root and inside Documents. */
    static constexpr const char* makerFolderName = "Harrowfen";

    /** The lock every process takes while it moves folders of the old layout. */
    static constexpr const char* lockName = "HarrowfenVelmoraFolders";

    /** How long a move waits for another process to finish its own. */
    static constexpr int lockTimeoutMs = 15000;

    /** Left in the app-data folder by a migration that moved files; hasFolderMovedNotice() removes it. */
    static constexpr const char* noticeMarkerName = ".documents-moved-notice";

    /** Left in the app-data folder once the automatic Documents move has run, so that it runs only once. */
    static constexpr const char* doneMarkerName = ".documents-moved";

    /** Appended to the name of a moved file whose name is already taken in the new folder. */
    static constexpr const char* clashSuffix = " (from old folder)";
};

//==============================================================================
/** The user's application-data root: "AppData" under the override root when one is set, else the
    system's folder ($XDG_CONFIG_HOME or ~/.config). An empty File when there is none.
*/
juce::File getAppDataRoot();

/** The old layout's app-data folder: <app-data root>/Velmora (empty when the root is). */
juce::File getLegacyAppDataFolder();

/** The new layout's app-data folder: <app-data root>/Harrowfen/Velmora (empty when the root is). */
juce::File getMakerAppDataFolder();

/** True when the new app-data layout is in use.

    The answer is decided once per process: by the folder migration when it has run, else, on the first call,
    from what is on disk (the old layout only while its folder exists and the new one does not). Only the
    migration changes it later, when it moves the old folder into place.
*/
bool usesMakerFolders();

/** The app-data folder in use: getMakerAppDataFolder() or getLegacyAppDataFolder(). Not created. */
juce::File getAppDataFolder();

/** The folder that holds settings.json: the app-data folder, or its sibling "Velmora-Isolated" while the
    environment variable VELMORA_ISOLATE is set. Not created.
*/
juce::File getSettingsFolder();

/** "Autosaves" inside the settings folder. Not created. */
juce::File getAutosaveFolder();

/** "Themes" inside the app-data folder. Not created; the caller creates it when it writes. */
juce::File getThemesFolder();

/** The product's folder in the user's Documents folder: Documents/Harrowfen/Velmora ("Documents" under the
    override root when one is set). Never empty. Not created here: the migration creates it.
*/
juce::File getUserDocumentsFolder();

/** "Voice Presets" inside the user's Documents folder (voice presets and the active voice profile); created
    when missing.
*/
juce::File getVoicePresetsFolder();

/** "Voice Profiles" inside the user's Documents folder (named voice profiles, ".vvc"); created when missing. */
juce::File getVoiceProfilesFolder();

/** The folders a plug-in scan looks in by default: ~/.vst3 when it exists, then /usr/lib/vst3 and
    /usr/local/lib/vst3, which are always listed.
*/
juce::Array<juce::File> getDefaultScanFolders();

/** Sends every folder above into <root>/AppData and <root>/Documents; an empty File ends the override.
    Meant for tests and diagnostics; set it before anything else asks for a folder.
*/
void setFolderOverrideRoot (const juce::File& root);

/** The override root, or an empty File when none is set. */
juce::File getFolderOverrideRoot();

//==============================================================================
/** Maps a stored full path (from settings, a Scrivet, a kit file...) to where the folder move put it.

    Returns the path unchanged when it exists, when the file system cannot tell whether it does (an error such as
    EIO, or a probe's deadline: see pathquery), when it is not an absolute path, or when nothing matches; an
    empty path for an empty one. When the path lies inside one of the old folders (Documents/"Velmora",
    "Velmora Templates", "Velmora Recordings", or the old app-data folder) and the same relative place exists
    inside the matching new folder, returns that place.

    Stored paths may come from other people's files, so a path with a ".." part is never mapped, and a mapped
    path always lies inside its new folder. The result is for reading: never write to it. Pure; any thread.
*/
juce::String relocateMovedPath (const juce::String& storedPath);

/** One old-layout Documents folder that still holds files. */
struct OldDocumentFolder
{
    juce::File folder;
    int fileCount = 0;
};

/** The old Documents folders ("Velmora", "Velmora Templates", "Velmora Recordings") that exist as real folders
    (not symbolic links) and hold at least one file, counted at every depth without following links and
    without counting ".DS_Store", "desktop.ini" and "Thumbs.db". Reads only.
*/
juce::Array<OldDocumentFolder> scanOldDocumentFolders();

/** Which lock a move takes and how long it waits; tests use a lock name of their own and a short wait. */
struct FolderLockOptions
{
    juce::String name { AppFolders::lockName };
    int timeoutMs = AppFolders::lockTimeoutMs;
};

/** Moves the files of the old Documents folders into the product's Documents folder, its "Templates" and its
    "Recordings" folder, keeping the relative places.

    A name that is already taken keeps both files: the old one gets " (from old folder)" before its extension,
    or " (from old folder 2)", " (from old folder 3)"... when that is taken too. Nothing is ever overwritten,
    symbolic links are neither followed nor moved, ".DS_Store", "desktop.ini" and "Thumbs.db" stay, a file
    that cannot be moved stays where it was, and only folders that the move left empty are removed.

    Returns the number of files moved, or -1 (nothing moved) when the folders lock cannot be taken in time.
    Message thread.
*/
int moveOldDocumentFolders (const FolderLockOptions& lock = {});

/** The one-time folder migration, under the folders lock:
    1. the app-data folder: when only the old one exists, it is moved to the new place (when that fails, the
       old layout stays in use); this decides usesMakerFolders();
    2. the product's Documents folder is created;
    3. unless it ran before (a marker in the app-data folder), the old Documents folders are moved in
       (moveOldDocumentFolders), and when any file moved, the notice marker is left for hasFolderMovedNotice().

    Returns the number of Documents files moved, or -1 when the lock could not be taken (nothing is moved
    and the layout stays as found). Message thread; use runFolderMigrationOnce() outside tests.
*/
int runFolderMigration (const FolderLockOptions& lock = {});

/** Runs runFolderMigration() the first time it is called in a process and returns its result; later calls
    return 0 and do nothing. The processor calls it before it reads any file; message thread.
*/
int runFolderMigrationOnce();

/** Makes sure the migration has run (runFolderMigrationOnce), then returns true when the notice marker
    ".documents-moved-notice" was in the app-data folder and could be removed, so that only one editor
    shows the "files moved" notice. Message thread.
*/
bool hasFolderMovedNotice();

} // namespace velmora::engine
