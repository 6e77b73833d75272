#pragma once

#include "engine/settings/Theme.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One theme of the user's library: the theme (whose name is the saved theme's name), its file, the local
    time of its last save (ISO 8601 text) and its look settings (normally an object, or void).
*/
struct SavedTheme : public Theme
{
    juce::File file;
    juce::String createdDate;
    juce::var look;
    bool readOnly = false; ///< not the user's own file: never rewritten or deleted, skipped by name lookups
};

/** The largest theme file that is read (bytes); larger files are refused. */
constexpr juce::int64 maxThemeFileBytes = 256 * 1024;

/** Reads a colour from a parsed theme file: a JSON string as hexadecimal, a JSON integer (32- or 64-bit) as
    its value (the low 32 bits); anything else, or a missing key, gives the default.
*/
std::uint32_t readThemeColour (const juce::var& json, const juce::Identifier& key, std::uint32_t defaultColour);

/** Reads one theme file. A file that is missing, larger than maxThemeFileBytes or not a JSON object gives a
    record with an empty name (which is never listed) and, when error is given, a message. Missing keys take
    the defaults of the first built-in theme; "rollSpan" is clamped to 0..1; stops are sorted by position.
*/
SavedTheme readThemeJson (const juce::File& file, juce::String* error = nullptr);

/** The JSON object that writeThemeJson writes, in its fixed key order. */
juce::var themeToJson (const SavedTheme& record);

/** Writes one saved theme to its file as one line of JSON (UTF-8, no byte-order mark), through a temporary
    file beside it that then replaces it (up to 5 tries, 100 ms apart). Returns false when nothing was written.
*/
bool writeThemeJson (const SavedTheme& record);

//==============================================================================
/**
    The user's saved themes: one ".vlmtheme" file per theme in the Themes folder, listed in the order the
    folder gives them.

    Message thread only. The instance is created empty on first use; call reload to read the folder.
*/
class ThemeLibrary
{
public:
    static ThemeLibrary& getInstance();

    /** The Themes folder ("Themes" in the app-data folder); callers create it when they need it. */
    static juce::File getThemesFolder();

    /** Folder that reload reads; empty = getThemesFolder(). Tests point it elsewhere. */
    void setFolderOverride (const juce::File& folder) { folderOverride = folder; }
    juce::File getFolder() const;

    int size() const noexcept { return (int) themes.size(); }
    const std::vector<SavedTheme>& getThemes() const noexcept { return themes; }

    /** The entry at an index; nullptr when the index is outside the list. */
    const SavedTheme* getTheme (int index) const noexcept;
    SavedTheme* getTheme (int index) noexcept;

    /** Empties the list and reads the folder again (loadFolder). */
    void reload();

    /** Appends every "*.vlmtheme" file directly inside the folder, in listing order, whose record has a name.
        Files that can't be read are skipped and their messages kept (getLoadErrors).
    */
    void loadFolder (const juce::File& folder);

    /** Messages of the files the last reload skipped ("<file name>: <problem>"). */
    const juce::StringArray& getLoadErrors() const noexcept { return loadErrors; }

    /** Index of the first entry, not read-only, whose name equals the trimmed name ignoring case; -1 when none. */
    int indexOf (const juce::String& name) const;

    /** The name itself when no saved theme has it (ignoring case), else the name + " " + the lowest n from 2
        up that no saved theme has.
    */
    juce::String makeUniqueName (const juce::String& name) const;

    /** The file name a theme of this name gets in the folder: the name with blanks and / \ : * ? " < > |
        replaced by "_", then every character outside [A-Za-z0-9_-] removed ("theme" when nothing is left),
        + ".vlmtheme"; while such a file exists, base + "_" + n (n = 2, 3, ...).
    */
    juce::File makeFileForName (const juce::String& name) const;

    /** Saves a new theme: creates the folder, copies the theme under the name with the current time and the
        look, picks its file (makeFileForName), writes it and appends it to the list.
    */
    void addTheme (const Theme& theme, const juce::String& name, const juce::var& look);

    /** Writes one entry to its file (nothing for read-only entries or a bad index). */
    bool writeTheme (int index);
    bool writeTheme (const SavedTheme& entry);

    /** Renames an entry and rewrites its file (which keeps its file name); createdDate is unchanged. Returns
        false for a bad index.
    */
    bool renameTheme (int index, const juce::String& newName);

    /** Overwrites an entry in place with a theme, a name and a look, stamping the current time, and rewrites
        its file. Returns false (changing nothing) for a bad index or a read-only entry.
    */
    bool overwriteTheme (int index, const Theme& theme, const juce::String& name, const juce::var& look);

    /** Moves a file to the desktop's trash; true when it went there. */
    using MoveToTrash = std::function<bool (const juce::File&)>;

    /** Removes a saved theme: its file goes to the desktop's trash (read-only entries and missing files keep
        nothing on disk to move); when no built-in theme and no other saved theme has its name and the Custom slot
        wears that name, moves the name's look settings to "Custom" and renames the slot "Custom"; erases the
        look settings stored under the name (and saves); removes the entry. When the trash refuses the file,
        nothing changes (the file, the entry and the look settings stay) and the result is false. False for a
        bad index too. Tests hand in their own trash; empty = the desktop's.
    */
    bool removeTheme (int index, const MoveToTrash& moveToTrash = {});

    /** Copies saved theme i into the Custom slot (name, colours, flags, stops), stores its look in the settings
        under its name, and makes the Custom slot current. Nothing for a bad index.
    */
    void applyTheme (int index);

private:
    std::vector<SavedTheme> themes;
    juce::StringArray loadErrors;
    juce::File folderOverride;
};

} // namespace velmora::ui
