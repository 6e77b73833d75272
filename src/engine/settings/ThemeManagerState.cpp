/*
 * Keeps a table of themes copied from the built-in ones, with one editable slot at
 * customThemeIndex, and turns the selection and that slot into XML and back. Setters write the
 * slot through customTheme() and then call markChanged(). writeState() feeds getStateText() and
 * saveStateFile(), while loadStateFile() checks and parses a file before handing it to
 * readState(). getThemeManager() owns the shared instance, and makeCurrentThemeCustom() moves the
 * per-theme look in the app settings together with the theme.
 */
#include "engine/settings/ThemeManager.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"

#include <atomic>
#include <cmath>

// The theme table's state: the current index, the Custom slot, the saved "Theme" element and the
// "current-theme.xml" file that every instance shares.

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Attribute names of the Custom theme's colours, by colour kind.
const char* const customColourAttributes[numThemeColourKinds] = {
    "customBg",       "customHeader",    "customAccent",   "customAccent2",   "customNote",   "customGrid",
    "customPlayhead", "customPlay",      "customButton",   "customNoteTop",   "customNavBar", "customLaneBg",
    "customRulerBg",  "customToolbarBg", "customTopBarBg", "customRollBottom"
};

const juce::Identifier themeTag ("Theme");
const juce::Identifier skinIndexAttribute ("skinIndex");
const juce::Identifier customNameAttribute ("customName");
const juce::Identifier customNoteGradientAttribute ("customNoteGradient");
const juce::Identifier customRollSpanAttribute ("customRollSpan");
const juce::Identifier customNoteStopsAttribute ("customNoteStops");
const juce::Identifier customRollStopsAttribute ("customRollStops");

constexpr int maxThemeNameLength = 128;

// Reads an integer attribute only when its text is a plain (optionally signed) decimal number.
bool readIntAttribute (const juce::XmlElement& e, const juce::Identifier& name, int& value)
{
    auto text = e.getStringAttribute (name).trim();
    auto digits = text.startsWithChar ('-') ? text.substring (1) : text;

    // Nine digits at most keep the value inside a 32-bit int: "999999999" passes, "1234567890" is
    // refused. A missing attribute reads as empty text and is refused too, and value then keeps
    // what it held.
    if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
        return false;

    value = text.getIntValue();
    return true;
}

ColourStopList readStopsAttribute (const juce::XmlElement& e, const juce::Identifier& name)
{
    auto stops = colourStopsFromString (e.getStringAttribute (name));
    sortColourStops (stops);

    // A list of one or two stops counts as no list at all, so the caller gets either an empty list
    // or at least three sorted stops.
    if (stops.size() < 3)
        stops.clear();

    return stops;
}

// Accepts the "Theme" element itself or a parent that has it as a direct child. With neither, the
// given element is read as if it were the theme, so the result is never null. The pointer borrows
// from the argument and lives no longer than it.
const juce::XmlElement* findThemeElement (const juce::XmlElement& element)
{
    if (element.hasTagName (themeTag))
        return &element;

    if (auto* child = element.getChildByName (themeTag))
        return child;

    return &element;
}
} // namespace

//==============================================================================
ThemeManager::ThemeManager()
    : themes (getBuiltInThemes())
{
}

const Theme& ThemeManager::getTheme (int index) const noexcept
{
    // Clamps instead of failing: -1 gives the first theme and an index past the end gives the
    // last. The table must therefore hold at least one theme.
    return themes[(size_t) juce::jlimit (0, (int) themes.size() - 1, index)];
}

void ThemeManager::setCurrentThemeIndex (int index)
{
    // A bad index is ignored rather than clamped as in getTheme(), so an out-of-range saved index
    // leaves the selection alone.
    if (index < 0 || index >= (int) themes.size())
        return;

    if (index != currentIndex)
    {
        currentIndex = index;
        markChanged();
    }
}

bool ThemeManager::isBuiltInThemeName (const juce::String& name) const
{
    auto trimmed = name.trim();

    // "Custom" is reserved whatever the editable slot is called at the moment, so " custom " also
    // gives true. The loop below skips that slot, because its own name does not count as built in.
    if (trimmed.equalsIgnoreCase ("Custom"))
        return true;

    for (int i = 0; i < (int) themes.size(); ++i)
        if (i != customThemeIndex && themes[(size_t) i].name.equalsIgnoreCase (trimmed))
            return true;

    return false;
}

int ThemeManager::indexOfTheme (const juce::String& name) const
{
    // The first match wins, and the editable slot is found under its current name. Unlike
    // isBuiltInThemeName(), the name is not trimmed.
    for (int i = 0; i < (int) themes.size(); ++i)
        if (themes[(size_t) i].name.equalsIgnoreCase (name))
            return i;

    return -1;
}

//==============================================================================
void ThemeManager::setCustomColour (int kind, std::uint32_t colour)
{
    if (kind < 0 || kind >= numThemeColourKinds)
        return;

    auto& custom = customTheme();

    // a new background would change the derived lane colour; keep the lanes as they look now
    if (kind == toIndex (ThemeColourKind::background) && custom.laneBg == 0)
        custom.laneBg = custom.getShadedBackground();

    // Must come after the lane colour is fixed above, since the shade has to be taken from the old
    // background.
    custom.setColour (kind, colour);
    markChanged();
}

void ThemeManager::setCustomName (const juce::String& name)
{
    customTheme().name = name.substring (0, maxThemeNameLength);
    markChanged();
}

void ThemeManager::setCustomNoteGradient (bool on)
{
    customTheme().noteGradient = on;
    markChanged();
}

void ThemeManager::setCustomRollSpan (int span)
{
    customTheme().rollSpan = juce::jlimit (0, 1, span);
    markChanged();
}

void ThemeManager::setCustomNoteStops (ColourStopList stops)
{
    customTheme().setNoteStops (std::move (stops));
    markChanged();
}

void ThemeManager::setCustomRollStops (ColourStopList stops)
{
    customTheme().setRollStops (std::move (stops));
    markChanged();
}

void ThemeManager::setCustomTheme (const Theme& theme)
{
    // Copies the whole theme, then limits name and span again, so this path keeps the bounds of
    // setCustomName() and setCustomRollSpan(). The selection does not change.
    customTheme() = theme;
    customTheme().name = theme.name.substring (0, maxThemeNameLength);
    customTheme().rollSpan = juce::jlimit (0, 1, theme.rollSpan);
    markChanged();
}

void ThemeManager::copyCurrentThemeToCustom()
{
    if (isCustomThemeCurrent())
        return;

    // A copy by value, so the renaming below touches neither the table's source theme nor its
    // name.
    auto copy = getCurrentTheme();
    copy.name = "Custom";
    customTheme() = copy;
    // Set directly rather than through setCurrentThemeIndex(), so the copy and the selection are
    // marked as one change.
    currentIndex = customThemeIndex;
    markChanged();
}

void ThemeManager::setLightnessOffset (float offset)
{
    // NaN would pass through the clamp below, because its comparisons are all false. Infinities
    // also become 0 here instead of a limit. The offset is not part of writeState().
    if (! std::isfinite (offset))
        offset = 0.0f;

    lightnessOffset = juce::jlimit (-1.0f, 1.0f, offset);
    markChanged();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ThemeManager::writeState() const
{
    auto e = std::make_unique<juce::XmlElement> (themeTag);
    auto& custom = getCustomTheme();

    e->setAttribute (skinIndexAttribute, currentIndex);

    // The kind number picks both the attribute name and the colour, here and in readState(). The
    // order of customColourAttributes must match the colour kinds, or saved colours would load
    // into the wrong places.
    for (int kind = 0; kind < numThemeColourKinds; ++kind)
        e->setAttribute (customColourAttributes[kind], colourToHexText (custom.getColour (kind)));

    e->setAttribute (customNameAttribute, custom.name);
    e->setAttribute (customNoteGradientAttribute, custom.noteGradient ? 1 : 0);
    e->setAttribute (customRollSpanAttribute, custom.rollSpan);

    if (! custom.noteStops.empty())
        e->setAttribute (customNoteStopsAttribute, colourStopsToString (custom.noteStops));

    if (! custom.rollStops.empty())
        e->setAttribute (customRollStopsAttribute, colourStopsToString (custom.rollStops));

    return e;
}

void ThemeManager::readState (const juce::XmlElement* element)
{
    if (element != nullptr)
        readState (*element);
}

void ThemeManager::readState (const juce::XmlElement& element)
{
    auto& e = *findThemeElement (element);
    // Edits a copy, so attributes that are missing or can't be parsed keep the slot's present
    // values, and the slot is replaced at most once.
    auto custom = getCustomTheme();

    for (int kind = 0; kind < numThemeColourKinds; ++kind)
    {
        std::uint32_t colour = 0;

        if (e.hasAttribute (customColourAttributes[kind])
            && colourFromHexText (e.getStringAttribute (customColourAttributes[kind]), colour))
            custom.setColour (kind, colour);
    }

    if (e.hasAttribute (customNameAttribute))
    {
        auto name = e.getStringAttribute (customNameAttribute).substring (0, maxThemeNameLength);

        if (name.trim().isNotEmpty())
            custom.name = name;
    }

    int value = 0;

    if (readIntAttribute (e, customNoteGradientAttribute, value))
        custom.noteGradient = value != 0;

    if (readIntAttribute (e, customRollSpanAttribute, value))
        custom.rollSpan = juce::jlimit (0, 1, value);

    // A present attribute replaces the list even when it yields no usable stops, which empties it;
    // an absent one keeps the list.
    if (e.hasAttribute (customNoteStopsAttribute))
        custom.noteStops = readStopsAttribute (e, customNoteStopsAttribute);

    if (e.hasAttribute (customRollStopsAttribute))
        custom.rollStops = readStopsAttribute (e, customRollStopsAttribute);

    // Reading back the same state marks no change.
    if (custom != getCustomTheme())
    {
        customTheme() = custom;
        markChanged();
    }

    // Done last, so the slot already has its new colours if the index selects it. Without a valid
    // number the selection stays.
    if (readIntAttribute (e, skinIndexAttribute, value))
        setCurrentThemeIndex (value);
}

//==============================================================================
juce::File ThemeManager::getStateFile() { return getSettingsFolder().getChildFile ("current-theme.xml"); }

bool ThemeManager::loadStateFile (const juce::File& file, juce::String& error)
{
    if (file.isDirectory() || ! file.existsAsFile())
    {
        error = "theme file: not found";
        return false;
    }

    // Checked before reading, so an oversized file is never loaded into memory.
    if (file.getSize() > maxStateFileBytes)
    {
        error = "theme file: too large";
        return false;
    }

    auto text = loadTextFileStrictly (file);
    auto xml = parseXmlSafely (text);

    if (xml == nullptr)
    {
        error = "theme file: not valid XML";
        return false;
    }

    // Any well-formed XML counts as success from here on, even when it has no theme attributes and
    // changes nothing.
    readState (*xml);
    return true;
}

juce::String ThemeManager::getStateText() const { return writeState()->toString(); }

bool ThemeManager::saveStateFile (const juce::File& file, juce::String& error) const
{
    if (! file.getParentDirectory().createDirectory())
    {
        error = "theme file: can't create its folder";
        return false;
    }

    // The temporary file sits beside the target and is deleted when this object goes out of scope.
    // A failed write therefore leaves the existing target as it was.
    juce::TemporaryFile temp (file);

    if (! writeTextChecked (temp.getFile(), getStateText(), "\r\n"))
    {
        error = "theme file: can't write";
        return false;
    }

    // replaces the target in one move, retrying a few times while another process holds it
    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "theme file: can't replace";
        return false;
    }

    return true;
}

//==============================================================================
ThemeManager& getThemeManager()
{
    static ThemeManager instance;
    // The flag flips before the hooks are installed, so a nested call during installation skips
    // that step and just gets the instance.
    static std::atomic<bool> hooksInstalled { false };

    // after the table exists, so that a hook that asks for the theme re-enters safely
    if (! hooksInstalled.exchange (true))
        installThemeSettingsHooks();

    return instance;
}

juce::String getCurrentThemeName() { return getThemeManager().getCurrentThemeName(); }

void makeCurrentThemeCustom()
{
    auto& themes = getThemeManager();

    if (themes.isCustomThemeCurrent())
        return;

    auto& settings = getAppSettings();
    // Read before copyCurrentThemeToCustom() changes the selection, while the current name still
    // belongs to the source theme. The look is then stored under "Custom", the name that call
    // gives the slot.
    auto look = settings.look().getThemeLook (themes.getCurrentThemeName());
    settings.look().clearThemeLook ("Custom", false);
    settings.look().setThemeLook ("Custom", look);

    themes.copyCurrentThemeToCustom();
}

} // namespace velmora::engine
