#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Where the extension machinery keeps its files, the extension log and the library settings ("library.json"). */
namespace extensions
{
/** Documents folder / "Extensions": the installed packages. Not created. */
juce::File getExtensionsFolder();

/** True when the Extensions folder holds at least one folder (an installed package, loaded or not). */
bool hasExtensionFolders();

/** App-data folder / "Extensions": trust, library settings, stores, the installer's folders. Not created. */
juce::File getExtensionDataFolder();

/** App-data folder / "Extensions" / "trust.json". */
juce::File getTrustFile();

/** App-data folder / "Extensions" / "library.json". */
juce::File getLibrarySettingsFile();

/** App-data folder / "Extensions" / "Stores". */
juce::File getStoresFolder();

/** App-data folder / "Extensions" / "index.json": the last valid catalogue index, as it was received. */
juce::File getExtensionIndexFile();

/** App-data folder / "Extensions" / "Downloads": a release's zip while the installer reads it. */
juce::File getExtensionDownloadsFolder();

/** App-data folder / "Extensions" / "Images": the catalogue pictures' disk cache. */
juce::File getExtensionImagesFolder();

/** Reads a stream whole into out, in reads of up to 64 KiB: true only when it ended within maxBytes and seconds
    with cancel never set (cancel already set: false, nothing read). The limits are tested between reads; bytes
    read before a false answer stay in out for the caller to drop.
*/
bool readStreamWithLimits (juce::InputStream& in, juce::MemoryBlock& out, size_t maxBytes,
                           const std::atomic<bool>& cancel, double seconds);

/** App-data folder / "Logs" / "extensions.log". */
juce::File getExtensionLogFile();

/** Adds "%H:%M:%S  " (local time) and the line to the log; a log past 1 MiB first moves to "old.log" beside it. */
void appendExtensionLog (const juce::String& line);

/** A value as the multi-line JSON with CR LF line ends that extension files hold. */
juce::String toExtensionJsonText (const juce::var& value);

/** Writes a value as multi-line JSON with CR LF line ends, whole, through a temporary file. */
bool writeExtensionJsonFile (const juce::File& file, const juce::var& value);

/** Reads a JSON object file with the safe reader; void when it is missing or holds no object. */
juce::var readExtensionJsonFile (const juce::File& file);

/** The library settings as read: an unreadable file (not empty, not a JSON object) is reported, and kept. */
struct LibrarySettings
{
    juce::var values;
    bool unreadable = false;
};

LibrarySettings readLibrarySettings();

/** The library settings object; an empty object when the file is missing or unreadable. */
juce::var loadLibrarySettings();

/** Writes the settings; refuses (false) to write over a "library.json" that exists but cannot be read, so the
    user's file is never lost to a default.
*/
bool saveLibrarySettings (const juce::var& settings);

/** "devMode" of a readable "library.json"; off when the file is missing or unreadable. */
bool isDeveloperModeOn();

/** Flips developer mode and gives the status message to show. An unreadable "library.json" is left as it is
    and the mode stays off.
*/
juce::String switchDeveloperMode();
/** The file object a command receives for a picked file: {name, text} or, for binary, {name, bytes} with one
    number 0..255 per byte. Void for no file or a folder; void with error set past 20 MB (4 MB as bytes).
*/
juce::var readCommandFile (const juce::File& file, bool binary, juce::String& error);
/** The bytes of a result's "save" member: "data" as a list of numbers (the low 8 bits of each, at most 64 MB) or
    else its text as UTF-8. False with error when the list is too long.
*/
bool commandSaveBytes (const juce::var& save, juce::MemoryBlock& bytes, juce::String& error);

/** The file name of a result's "save" member: "name" made a legal file name, "export.txt" when missing or when it
    names a folder ("." or "..").
*/
juce::String commandSaveName (const juce::var& save);

/** App-data folder / "Extensions" / the id kept to a-z, A-Z, 0-9, "_", "-" and "." + ".ui.json": what the roll
    remembers of each tool's panel (its last values, folded sections, tab, banner and user presets).
*/
juce::File toolUiStateFile (const juce::String& extensionId);

/** The extension's tool states by tool id; a new empty object when the file is missing, unreadable or no object. */
juce::var loadToolUiStates (const juce::String& extensionId);

/** The object held under the tool id, stored there first (empty) when missing or not an object. */
juce::var getToolUiState (juce::var& states, const juce::String& toolId);

/** Writes the states whole through a temporary file, up to 5 attempts 100 ms apart. */
bool saveToolUiStates (const juce::String& extensionId, const juce::var& states);
} // namespace extensions

} // namespace velmora::engine
