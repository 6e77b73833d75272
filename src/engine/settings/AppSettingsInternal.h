#pragma once

#include "engine/settings/AppSettings.h"

#include <array>

/*  Shared by the AppSettings*.cpp files only: the key registry, the value conversions and the object's
    private state. The groups of settings (look(), scale(), paths()) keep their own state and take this lock.
*/

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

//==============================================================================
namespace appsettings
{
/** Key rules beyond a plain clamp. */
enum class Rule
{
    none = 0,
    middleC, ///< 3..5, anything else -1
    pluginScale, ///< -1 (unset) or 75..200
    scopeCycles, ///< 1, 2, 4 or 8, anything else 0
    keyWidth, ///< <= 0 gives 0, 1..27 gives 28, at most 240
    unsetUnlessPositive, ///< <= 0 gives -1 (unset), else the clamp
    unsetIfNegative, ///< < 0 gives -1 (unset), else the clamp
    fileName, ///< a plain file name, else ""
    recentPaths, ///< at most 8, no duplicates, no empty entries
    recentColours, ///< at most 6 non-zero colours, no duplicates
    tierMap, ///< name -> 0 or 1 (bools read as 0 or 1)
    textMap, ///< name -> text
    recordMap, ///< name -> object
    themeMap, ///< theme name -> number, clamped by the map's range
    themeColourMap ///< theme name -> { "1".."6": ARGB }
};
} // namespace appsettings

//==============================================================================
/** One key of settings.json: its type, default and clamp. */
struct AppSettings::KeyDef
{
    const char* name;
    KeyType type;
    double defaultNumber; ///< bool, int, float and colour defaults
    double minimum; ///< the clamp; minimum > maximum means none
    double maximum;
    const char* defaultText = "";
    appsettings::Rule rule = appsettings::Rule::none;
};

//==============================================================================
/** The object's private state. Every member below `lock` is guarded by it. */
struct AppSettings::State
{
    juce::File file;

    mutable juce::CriticalSection lock;

    /** The current value of every key (registry keys always present, unknown keys from the file kept). */
    juce::NamedValueSet values;

    /** A deep copy of `values` as they stood when the file was last read or written: the keys whose
        value differs from it are this object's own changes.
    */
    juce::NamedValueSet baseline;

    bool firstLaunch = false;

    // In memory only
    bool recordDebug = false;
    bool recordRawAndSimplified = false;
    float cameraShake = 0.0f;

    KeyMapSerialiser keyMapSerialiser;
};

//==============================================================================
namespace appsettings
{
/** The number of registry entries and the table itself. */
int numKeys();
const AppSettings::KeyDef& keyAt (int index);

/** The default value of a key, in its stored form. */
juce::var defaultValue (const AppSettings::KeyDef& def);

/** Converts a value read from the file or given to a setter to the key's stored form and applies its clamp
    and rules. A value of the wrong type gives `fallback`.
*/
juce::var convertValue (const AppSettings::KeyDef& def, const juce::var& raw, const juce::var& fallback);

/** An ARGB value from an int (negative legacy values wrap), an int64, an integral double or a hex text
    ("0xffaabbcc", "#ffaabbcc"); false when it is none of these or out of range.
*/
bool readColour (const juce::var& raw, juce::uint32& argb);

/** The stored form of a colour: a non-negative int64. */
juce::var colourToVar (juce::uint32 argb);

/** True when both values write as the same JSON. */
bool sameValue (const juce::var& a, const juce::var& b);

/** A deep copy of a value (objects and arrays are cloned). */
juce::var deepCopy (const juce::var& value);

/** The per-theme look maps: JSON key, look-object key, clamp. */
struct ThemeMapDef
{
    const char* mapKey;
    const char* lookKey;
    double minimum;
    double maximum;
    bool isInteger;
};

int numThemeMaps();
const ThemeMapDef& themeMapAt (int index);
const ThemeMapDef* findThemeMap (const juce::String& mapKey);

/** The most theme names one map keeps. */
constexpr int maxThemeEntries = 256;
} // namespace appsettings

} // namespace velmora::engine
