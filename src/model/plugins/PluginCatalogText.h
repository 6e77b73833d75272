#pragma once

#include "model/plugins/PluginListEntry.h"

#include <map>

/** The catalogue's pure parts: format codes, merging entries that share a name, and the texts of its cache
    and guide files. Nothing here touches the file system, so every reader can be fed outside text directly.
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

//==============================================================================
/** @name Format codes: 0 VST3, 1 Audio Unit, 2 VST 2.4, 3 CLAP, 4 LV2 */
///@{
/** 1 for "AU", 2 for "24", 3 for "CLAP", 4 for "LV2", 0 for anything else (case-sensitive). */
int parsePluginFormat (const juce::String& token);

/** "VST3", "AU", "24", "CLAP" or "LV2" (any other code gives "VST3"). */
juce::String pluginFormatToken (int format);

/** What the browser shows: "VST3", "AU", "2.4", "CLAP" or "LV2". */
juce::String pluginFormatLabel (int format);

/** Lower is better when choosing a copy: VST3, Audio Unit, CLAP or LV2, VST 2.4. */
int pluginFormatRank (int format);
///@}

//==============================================================================
/** Lower-case, trimmed plug-in name to the preferred format token. */
using PluginFormatPreferences = std::map<juce::String, juce::String>;

/** The merge key of a name: lower-cased and trimmed. */
juce::String pluginNameKey (const juce::String& name);

/** Appends the copy unless the entry already lists the same path (ignoring case) with the same identifier. */
void addAlternative (PluginListEntry& entry, int format, const juce::File& path, const juce::String& identifier = {});

/** Joins entries whose names share a key into one, keeping every copy as an alternative; the entry points at
    the best-ranked copy (a better column breaks a tie of equal formats), or at the preferred format's copy when
    the preferences name one it has. Keeps the order of first appearance.
*/
void mergeEntriesByName (juce::Array<PluginListEntry>& list, const PluginFormatPreferences& preferences);

/** One entry per location: each entry without alternatives, then a copy for each alternative at another path. */
juce::Array<PluginListEntry> expandAlternatives (const juce::Array<PluginListEntry>& list);

/** Sorts by name, ignoring case. */
void sortEntriesByName (juce::Array<PluginListEntry>& list);

//==============================================================================
/** @name Cache texts */
///@{
/** The first line of "quick_scan.cache". */
inline constexpr const char* quickScanCacheHeader = "VELMORA_QUICK_V2";

/** Fields split at "|", empty fields kept. */
juce::StringArray splitCacheFields (const juce::String& line);

/** The text of "quick_scan.cache" for a signature and a list (expanded, Base64 fields), every line ending CR LF. */
juce::String formatQuickScanCacheText (const juce::String& signature, const juce::Array<PluginListEntry>& entries);

struct QuickScanCacheText
{
    enum class Status
    {
        unreadable, ///< fewer than two lines, or another first line
        signatureDiffers, ///< only when the signature was checked
        read
    };

    Status status = Status::unreadable;
    juce::Array<PluginListEntry> entries; ///< every entry line with a path, in order (not checked on disk)
    int entryLines = 0; ///< non-empty lines after the signature
};

/** Reads the text of "quick_scan.cache"; the signature is compared only when asked. */
QuickScanCacheText readQuickScanCacheText (const juce::String& text, const juce::String& signature,
                                           bool checkSignature);

/** The text of "scan_results.cache": plain fields, no header, every line ending CR LF. */
juce::String formatScanResultsText (const juce::Array<PluginListEntry>& entries);

/** Reads "scan_results.cache": lines of at least three fields (tier, name, path, notes, format, identifier, kind). */
juce::Array<PluginListEntry> readScanResultsText (const juce::String& text);

enum class FxCacheKind
{
    notListed,
    effect,
    instrument
};

/** What the lines of "fx_cache.txt" say of a plug-in path. */
FxCacheKind lookUpFxCacheText (const juce::String& text, const juce::String& pluginPath);
///@}

//==============================================================================
/** @name Synth guides */
///@{
struct RemoteGuide
{
    int tier = PluginListEntry::unknown;
    juce::String notes;

    bool operator== (const RemoteGuide& other) const { return tier == other.tier && notes == other.notes; }
};

/** Lower-case, trimmed plug-in name (or alias) to its guide. */
using RemoteGuideMap = std::map<juce::String, RemoteGuide>;

/** Adds the guides of a guide file's text to the map. True when the guide list (the root, or its "entries"
    member) is a JSON array, even an empty one; false for anything else, text that is not JSON included.
*/
bool parseSynthGuides (const juce::String& text, RemoteGuideMap& map);

/** Notes on one line: trailing U+001F stripped, every other U+001F shown as "; ". */
juce::String formatNotesForDisplay (const juce::String& notes);

/** True when a lower-cased moduleinfo.json text names an effect category and no instrument one. */
bool moduleInfoNamesEffect (const juce::String& moduleInfoText);

/** The major version in a version text's leading integer when it is 1 to 99, else 0. */
int majorVersionOf (const juce::String& versionText);

} // namespace velmora::model
///@}
