#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** One known copy of a plug-in: its format code and file. */
struct PluginAlternative
{
    int format = 0;
    juce::File path;
};

/** One installed outside plug-in as the catalogue lists it. */
struct PluginListEntry
{
    /** Browser columns. */
    enum Tier
    {
        mpeCompatible = 0,
        basicMidiOnly = 1,
        notCompatible = 2,
        unknown = 3
    };

    /** Format codes. */
    enum Format
    {
        vst3 = 0,
        audioUnit = 1,
        vst24 = 2,
        clap = 3
    };

    juce::String name;
    juce::File path;
    int tier = unknown;
    juce::String notes; ///< the MPE guide; several steps may be joined by U+001F
    int format = vst3;
    juce::Array<PluginAlternative> alternatives;
};

/** What is known in advance about a plug-in name: its column, its MPE set-up note and, for the quick scan, its
    exact display name when that differs from the key.
*/
struct SynthHint
{
    int tier = PluginListEntry::unknown;
    const char* notes = "";
    const char* properName = nullptr;
};

/** Lower-case plug-in name to its row, in code-point order of the keys. */
using SynthHintTable = std::map<juce::String, SynthHint>;

/** The built-in table of known plug-ins (249 rows). */
const SynthHintTable& getBuiltInSynthHints();

/** The row for a plug-in: an exact key, else the longest key that begins the name without ending inside one of
    its words, else the longest key that the name begins without the name ending inside a word of the key.
    key is the lower-case, trimmed name; writtenName the same name as the plug-in writes it (its capitals mark
    word boundaries).
*/
const SynthHint* findHint (const SynthHintTable& table, const juce::String& key, const juce::String& writtenName);
