/*
 * Keeps the user's theme files as a list of records in memory and writes changes back to disk.
 * readThemeJson turns a file into a SavedTheme, with an empty name as the mark of failure, and
 * themeToJson goes the other way for writeThemeJson. The library's methods address records by
 * their position in themes, so indices and pointers from getTheme must be fetched again after
 * reload, addTheme or removeTheme. Applying or removing a theme also changes the shared theme
 * manager and the look settings, which are stored by theme name and not by file.
 */
#include "ui/widgets/ThemeLibrary.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"
#include "model/platform/Trash.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/platform/SafeJson.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int maxThemeNameLength = 128;
// Counts the themes that loaded; files that fail to read don't use up places.
constexpr int maxLibraryThemes = 2000;
// 64 open brackets pass, the 65th is refused.
constexpr int maxJsonNesting = 64;

// Theme file defaults: the colours of the first built-in theme.
constexpr std::uint32_t defaultBackground = 0xff0f172a;
constexpr std::uint32_t defaultHeader = 0xff0a0f1a;
constexpr std::uint32_t defaultAccent = 0xff22c55e;
constexpr std::uint32_t defaultAccent2 = 0xff3b82f6;
constexpr std::uint32_t defaultNote = 0xff52ba63;
constexpr std::uint32_t defaultGrid = 0xff1e293b;
constexpr std::uint32_t defaultPlayhead = 0xfffbbf24;
constexpr std::uint32_t defaultPlay = 0xff22c55e;

// The framework's JSON parser recurses once per nesting level; refuse deep nesting before parsing so that a
// hostile file can't exhaust the stack.
bool nestingIsShallow (const juce::String& text)
{
    // Counts the brackets open at each point, leaving out those inside strings: the text {"name":
    // "[[["} reaches a depth of 1, not 4.
    int depth = 0;
    bool inString = false;
    bool escaped = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;

        if (inString)
        {
            // The character after a backslash is skipped whatever it is, so an escaped quote
            // doesn't end the string and expose the brackets after it.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > maxJsonNesting)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return true;
}

// Returns the stops in sorted order, or an empty list when the key is absent, isn't a string or
// yields fewer than three stops. themeToJson leaves empty lists out, so such a list is still empty
// after a save and a reload.
ColourStopList readStops (const juce::var& json, const juce::Identifier& key)
{
    auto value = json.getProperty (key, {});

    if (! value.isString())
        return {};

    auto stops = colourStopsFromString (value.toString());
    sortColourStops (stops);

    if (stops.size() < 3)
        stops.clear();

    return stops;
}

juce::String nowAsIsoText() { return juce::Time::getCurrentTime().toISO8601 (true); }

// Makes a file name of ASCII letters, digits, underscores and hyphens. "Night/Blue 2.0" becomes
// "Night_Blue_20": separators and spaces turn into underscores, then the dot is dropped. A name
// with none of the kept characters, such as one wholly in another script, gives "theme". Different
// names can give the same result, which makeFileForName sorts out.
juce::String safeBaseName (const juce::String& name)
{
    auto base = name;

    for (auto* c = " /\\:*?\"<>|"; *c != 0; ++c)
        base = base.replaceCharacter ((juce::juce_wchar) *c, '_');

    base = base.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-");
    return base.isEmpty() ? juce::String ("theme") : base;
}
} // namespace

//==============================================================================
std::uint32_t readThemeColour (const juce::var& json, const juce::Identifier& key, std::uint32_t defaultColour)
{
    auto value = json.getProperty (key, {});

    if (value.isString())
    {
        auto colour = defaultColour;
        // The default is returned by name on failure, so whatever a failed parse leaves in colour
        // doesn't count.
        return colourFromHexText (value.toString(), colour) ? colour : defaultColour;
    }

    // integers keep their low 32 bits: 4279179050 (int64) and -15788246 (int) both read as 0xff0f172a
    if (value.isInt() || value.isInt64())
        return (std::uint32_t) ((juce::int64) value & 0xffffffff);

    // Reached for an absent key and for other types, such as doubles and booleans.
    return defaultColour;
}

// Callers must test the returned name, not the error text: an empty name means that the file can't
// be used. error may be null, and it is left untouched on success.
SavedTheme readThemeJson (const juce::File& file, juce::String* error)
{
    SavedTheme record;
    record.name = {};
    record.file = file;

    auto fail = [&] (const char* problem)
    {
        if (error != nullptr)
            *error = problem;

        record.name = {};
        return record;
    };

    if (file.isDirectory() || ! file.existsAsFile())
        return fail ("not found");

    // Tested before loading, so that an oversized file is never read into memory.
    if (file.getSize() > maxThemeFileBytes)
        return fail ("too large");

    auto text = loadTextFileStrictly (file);

    if (! nestingIsShallow (text))
        return fail ("nested too deeply");

    juce::var json;

    // The root must be an object: a list or a bare number parses as JSON but holds no properties
    // to read.
    if (parseJsonSafely (text, json).failed() || json.getDynamicObject() == nullptr)
        return fail ("not a theme file");

    // Only an absent name falls back to the file's name. A name that is present but empty stays
    // empty, and the record is then rejected at the end.
    auto nameValue = json.getProperty ("name", {});
    record.name = (nameValue.isVoid() ? file.getFileNameWithoutExtension() : nameValue.toString())
                      .substring (0, maxThemeNameLength);

    auto dateValue = json.getProperty ("createdDate", {});
    record.createdDate = dateValue.isString() ? dateValue.toString() : juce::String();

    record.bg = readThemeColour (json, "background", defaultBackground);
    record.header = readThemeColour (json, "headerBg", defaultHeader);
    record.accent = readThemeColour (json, "accent", defaultAccent);
    record.accent2 = readThemeColour (json, "accent2", defaultAccent2);
    record.note = readThemeColour (json, "noteDefault", defaultNote);
    record.grid = readThemeColour (json, "gridLine", defaultGrid);
    record.playhead = readThemeColour (json, "playheadColor", defaultPlayhead);
    record.play = readThemeColour (json, "playColor", defaultPlay);
    // The colours from here to rollBottom have no built-in default: an absent key reads as 0, and
    // themeToJson writes that 0 out like any other colour.
    record.button = readThemeColour (json, "buttonBg", 0);
    record.noteTop = readThemeColour (json, "noteTop", 0);
    record.navBar = readThemeColour (json, "navBar", 0);
    record.laneBg = readThemeColour (json, "laneBg", 0);
    record.rulerBg = readThemeColour (json, "rulerBg", 0);
    record.toolbarBg = readThemeColour (json, "toolbarBg", 0);
    record.topBarBg = readThemeColour (json, "topBarBg", 0);
    record.rollBottom = readThemeColour (json, "rollBottom", 0);

    auto gradient = json.getProperty ("noteGradient", {});
    // Only booleans and integers can switch this off: 0 gives false, while 0.0 or the text "false"
    // leaves it true.
    record.noteGradient = (gradient.isBool() || gradient.isInt() || gradient.isInt64()) ? (bool) gradient : true;

    auto span = json.getProperty ("rollSpan", {});
    // Compared as a double: a number past the 64-bit range has no integer to convert to.
    record.rollSpan = (span.isInt() || span.isInt64() || span.isDouble()) && (double) span >= 1.0 ? 1 : 0;

    record.noteStops = readStops (json, "noteStops");
    record.rollStops = readStops (json, "rollStops");
    record.look = json.getProperty ("look", {});

    if (record.name.isEmpty() && error != nullptr)
        *error = "no name";

    return record;
}

juce::var themeToJson (const SavedTheme& record)
{
    auto* o = new juce::DynamicObject();
    // json holds the reference that keeps the object alive; o is only a shortcut for setting
    // properties and is valid as long as json is.
    juce::var json (o);

    auto colour = [o] (const char* key, std::uint32_t value) { o->setProperty (key, colourToHexText (value)); };

    o->setProperty ("name", record.name);
    // Written for the file's sake: readThemeJson doesn't look at it.
    o->setProperty ("version", 1);
    colour ("background", record.bg);
    colour ("headerBg", record.header);
    colour ("accent", record.accent);
    colour ("accent2", record.accent2);
    colour ("noteDefault", record.note);
    colour ("gridLine", record.grid);
    colour ("playheadColor", record.playhead);
    colour ("playColor", record.play);
    colour ("buttonBg", record.button);
    colour ("noteTop", record.noteTop);
    colour ("navBar", record.navBar);
    colour ("laneBg", record.laneBg);
    colour ("rulerBg", record.rulerBg);
    colour ("toolbarBg", record.toolbarBg);
    colour ("topBarBg", record.topBarBg);
    o->setProperty ("noteGradient", record.noteGradient);
    colour ("rollBottom", record.rollBottom);
    o->setProperty ("rollSpan", record.rollSpan);

    if (! record.noteStops.empty())
        o->setProperty ("noteStops", colourStopsToString (record.noteStops));

    if (! record.rollStops.empty())
        o->setProperty ("rollStops", colourStopsToString (record.rollStops));

    // Anything but an object is left out, matching applyTheme, which ignores other kinds of look.
    if (record.look.getDynamicObject() != nullptr)
        o->setProperty ("look", record.look);

    o->setProperty ("createdDate", record.createdDate);
    return json;
}

bool writeThemeJson (const SavedTheme& record)
{
    // A record that was never given a file has nowhere to go.
    if (record.file == juce::File())
        return false;

    auto text = juce::JSON::toString (themeToJson (record), true, 15);
    return replaceFileWithTextSafely (record.file, text);
}

//==============================================================================
ThemeLibrary& ThemeLibrary::getInstance()
{
    static ThemeLibrary instance;
    return instance;
}

juce::File ThemeLibrary::getThemesFolder() { return ::velmora::engine::getThemesFolder(); }

juce::File ThemeLibrary::getFolder() const
{
    // A default-constructed folderOverride means that none is set.
    return folderOverride != juce::File() ? folderOverride : getThemesFolder();
}

const SavedTheme* ThemeLibrary::getTheme (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, size()) ? &themes[(size_t) index] : nullptr;
}

SavedTheme* ThemeLibrary::getTheme (int index) noexcept
{
    // Null for any index out of range, including the -1 of indexOf, so a search result can be
    // passed on unchecked. The pointer goes into the vector and dies when themes grows or shrinks.
    return juce::isPositiveAndBelow (index, size()) ? &themes[(size_t) index] : nullptr;
}

void ThemeLibrary::reload()
{
    // Both lists start empty, so errors don't pile up over reloads, and changes that exist only in
    // memory are lost.
    themes.clear();
    loadErrors.clear();
    loadFolder (getFolder());
}

void ThemeLibrary::loadFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return;

    // Subfolders aren't searched. A missing folder was already taken as an empty library, without
    // an error.
    for (auto& entry : juce::RangedDirectoryIterator (folder, false, "*.vlmtheme", juce::File::findFiles))
    {
        // Tested before the next file is read: 2000 good files alone give no message, one more
        // matching file gives a single message and ends the loop.
        if (size() >= maxLibraryThemes)
        {
            loadErrors.add ("too many theme files: the rest were skipped");
            break;
        }

        juce::String error;
        auto record = readThemeJson (entry.getFile(), &error);

        if (record.name.isNotEmpty())
            themes.push_back (std::move (record));
        else
            loadErrors.add (entry.getFile().getFileName() + ": " + (error.isNotEmpty() ? error : "no name"));
    }
}

// Finds the first writable theme of that name, ignoring case, or gives -1. Only the argument is
// trimmed: " Dusk " finds "dusk", but a stored name with spaces around it isn't found. Read-only
// themes are passed over, so the result is one that overwriteTheme accepts.
int ThemeLibrary::indexOf (const juce::String& name) const
{
    auto trimmed = name.trim();

    for (int i = 0; i < size(); ++i)
        if (! themes[(size_t) i].readOnly && themes[(size_t) i].name.equalsIgnoreCase (trimmed))
            return i;

    return -1;
}

juce::String ThemeLibrary::makeUniqueName (const juce::String& name) const
{
    // Unlike indexOf, this counts read-only themes too. Themes known only to the theme manager
    // aren't looked at.
    auto taken = [this] (const juce::String& candidate)
    {
        for (auto& t : themes)
            if (t.name.equalsIgnoreCase (candidate))
                return true;

        return false;
    };

    if (! taken (name))
        return name;

    // With "Dusk" and "Dusk 2" in the list, "Dusk" becomes "Dusk 3". The list is finite, so a free
    // number is found.
    for (int n = 2;; ++n)
    {
        auto candidate = name + " " + juce::String (n);

        if (! taken (candidate))
            return candidate;
    }
}

// Picks a path without creating the file, so two calls with no write between them give the same
// one. "A B" and "A/B" both reduce to "A_B"; when the first is on disk the second gets
// "A_B_2.vlmtheme".
juce::File ThemeLibrary::makeFileForName (const juce::String& name) const
{
    auto folder = getFolder();
    auto base = safeBaseName (name);
    auto candidate = folder.getChildFile (base + ".vlmtheme");

    for (int n = 2; candidate.existsAsFile(); ++n)
        candidate = folder.getChildFile (base + "_" + juce::String (n) + ".vlmtheme");

    return candidate;
}

void ThemeLibrary::addTheme (const Theme& theme, const juce::String& name, const juce::var& look)
{
    getFolder().createDirectory();

    SavedTheme record;
    // Copies just the Theme part. The name follows after it, so the argument wins over a name that
    // came with the theme.
    static_cast<Theme&> (record) = theme;
    record.name = name;
    record.createdDate = nowAsIsoText();
    // A deep copy: later changes to the caller's look object don't reach the stored record.
    record.look = look.clone();
    record.file = makeFileForName (name);

    writeThemeJson (record);
    themes.push_back (std::move (record));
}

bool ThemeLibrary::writeTheme (int index)
{
    auto* entry = getTheme (index);
    return entry != nullptr && writeTheme (*entry);
}

bool ThemeLibrary::writeTheme (const SavedTheme& entry)
{
    if (entry.readOnly)
        return false;

    entry.file.getParentDirectory().createDirectory();
    return writeThemeJson (entry);
}

// Changes the name in the record and inside the file, while the file keeps its path; this works
// because readThemeJson prefers the stored name to the file's. A read-only theme is renamed in
// memory only. Look settings saved under the old name aren't moved.
bool ThemeLibrary::renameTheme (int index, const juce::String& newName)
{
    auto* entry = getTheme (index);

    if (entry == nullptr)
        return false;

    entry->name = newName;

    if (! entry->readOnly)
        writeTheme (*entry);

    return true;
}

bool ThemeLibrary::overwriteTheme (int index, const Theme& theme, const juce::String& name, const juce::var& look)
{
    auto* entry = getTheme (index);

    if (entry == nullptr || entry->readOnly)
        return false;

    // Replaces the record in place: it keeps its index, and no new path is picked even when the
    // name changes.
    static_cast<Theme&> (*entry) = theme;
    entry->name = name;
    entry->createdDate = nowAsIsoText();
    entry->look = look.clone();
    writeTheme (*entry);
    return true;
}

bool ThemeLibrary::removeTheme (int index, const MoveToTrash& moveToTrash)
{
    auto* entry = getTheme (index);

    if (entry == nullptr)
        return false;

    // the user's file goes to the trash, from where it can be restored; when the trash refuses it the theme stays
    if (! entry->readOnly && entry->file.existsAsFile())
    {
        // The caller's function, when it holds one, takes the place of the system trash.
        const bool trashed = moveToTrash ? moveToTrash (entry->file) : model::trash::moveToTrash (entry->file);

        // A reported failure stops the removal only while the file is still there. This comes
        // before any change to settings or list, so a refusal leaves both as they were.
        if (! trashed && entry->file.existsAsFile())
            return false;
    }

    auto name = entry->name;
    auto& table = getThemeManager();

    bool otherThemeHasName = false;

    // The custom slot is left out because it may hold this very theme, put there by applyTheme; it
    // is dealt with below. Names are compared exactly, case included, unlike in indexOf.
    for (int i = 0; i < table.getNumThemes(); ++i)
        if (i != ThemeManager::customThemeIndex && table.getTheme (i).name == name)
            otherThemeHasName = true;

    for (int i = 0; i < size(); ++i)
        if (i != index && themes[(size_t) i].name == name)
            otherThemeHasName = true;

    // the look settings belong to the name; keep them while another theme still answers to it
    if (name.isNotEmpty() && ! otherThemeHasName)
    {
        auto& settings = getAppSettings();

        if (table.getCustomTheme().name == name)
        {
            // The theme being removed is the one in the custom slot, so its look moves along: for
            // "Dusk", the look is stored under "Custom" and the slot takes that name. It must be
            // read before the entry for "Dusk" is cleared below.
            auto look = settings.look().getThemeLook (name);
            settings.look().clearThemeLook ("Custom", false);
            settings.look().setThemeLook ("Custom", look);
            table.setCustomName ("Custom");
        }

        settings.look().clearThemeLook (name, true);
    }

    // Last, because entry points into this vector. Later themes move down by one index.
    themes.erase (themes.begin() + index);
    return true;
}

void ThemeLibrary::applyTheme (int index)
{
    auto* entry = getTheme (index);

    if (entry == nullptr)
        return;

    auto& table = getThemeManager();
    table.setCustomTheme (*entry);

    // Without a look object, the settings already stored under this name stay as they are.
    if (entry->name.isNotEmpty() && entry->look.getDynamicObject() != nullptr)
    {
        auto& settings = getAppSettings();
        // Cleared first, so that the file's look takes the place of earlier settings for this
        // name.
        settings.look().clearThemeLook (entry->name, false);
        settings.look().setThemeLook (entry->name, entry->look);
    }

    // Switching comes last, when the slot's colours and look are already in place. The test makes
    // sure that the manager has a custom slot to switch to.
    if (table.getNumThemes() > ThemeManager::customThemeIndex)
        table.setCurrentThemeIndex (ThemeManager::customThemeIndex);
}

} // namespace velmora::ui
