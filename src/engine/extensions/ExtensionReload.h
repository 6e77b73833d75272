#pragma once

#include "engine/extensions/ExtensionLibrary.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The parts of loading, reloading and the folder watch that need no roll: the folder stamp, the notices after a
    reload, the library file's first writing and the log of load failures.
*/
namespace extensions
{
/** Every "*.js" and "*.json" file below the Extensions folder as "relative path:mtime ms:size;", in a stable
    order; empty when the folder does not exist. Reads attributes only.
*/
juce::String extensionFolderStamp();

/** The "starred" array of a parsed library file as texts; empty when missing or not an array. */
juce::StringArray starredExtensionIds (const juce::var& librarySettings);

/** Stars an id that is not starred (at the end of "starred") or unstars one that is (every copy of it goes), in the
    settings object; "starred" is written back as an array of texts. True when the id is starred now.
*/
bool toggleStarredExtension (juce::var& librarySettings, const juce::String& id);

/** After a load: writes "library.json" with "starred" = every loaded id when the file does not exist yet, and
    logs one line per load failure (folder name, " did not load: ", message).
*/
void finishExtensionLoad (const ExtensionLibrary& library);

/** The names of the loaded extensions whose folder still exists but whose files changed since they loaded:
    outside developer mode each counts; in developer mode only those the library does not quietly re-approve.
*/
juce::StringArray findReplacedExtensions (ExtensionLibrary& library, bool developerMode);

/** What the folder watch tells the user after its reload. */
struct ReloadNotice
{
    enum class Kind
    {
        toast,
        status
    };

    Kind kind = Kind::status;
    juce::String title;
    juce::String text;
};

/** The watch's notice: the replaced extensions, else "Extensions reloaded (a file changed)", else the first
    failure's first line (at most 160 characters) under its folder's name.
*/
ReloadNotice describeWatchReload (const juce::StringArray& replaced, const ExtensionLibrary& library);

/** "Extensions reloaded: N loaded" and ", M with errors" when some failed (the menu's reload item). */
juce::String describeMenuReload (const ExtensionLibrary& library);
} // namespace extensions

} // namespace velmora::engine
