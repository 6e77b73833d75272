#pragma once

#include <juce_core/juce_core.h>

#include <map>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One known copy of a plug-in: its format code and file, and the identifier it loads by when the file alone does
    not name it (an LV2 plug-in's URI; its file is the bundle folder).
*/
struct PluginAlternative
{
    int format = 0;
    juce::File path;
    juce::String identifier;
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

    /** Format codes. On this platform the second open format beside VST3 is LV2 (JUCE hosts no CLAP here). */
    enum Format
    {
        vst3 = 0,
        audioUnit = 1,
        vst24 = 2,
        clap = 3,
        lv2 = 4
    };

    /** What the plug-in is, where its files say so (an LV2 class, a moduleinfo.json, an earlier load). */
    enum Kind
    {
        unknownKind = 0,
        instrument = 1,
        effect = 2
    };

    juce::String name;
    juce::File path; ///< the plug-in's file or bundle folder
    juce::String identifier; ///< what it loads by when the path alone does not name it: an LV2 plug-in's URI
    int tier = unknown;
    juce::String notes; ///< the MPE guide; several steps may be joined by U+001F
    int format = vst3;
    int kind = unknownKind;
    juce::Array<PluginAlternative> alternatives;
};

/** What a host loads the entry by: its identifier, else its path. */
inline juce::String loadTargetOf (const PluginListEntry& entry)
{
    return entry.identifier.isNotEmpty() ? entry.identifier : entry.path.getFullPathName();
}

inline juce::String loadTargetOf (const PluginAlternative& alternative)
{
    return alternative.identifier.isNotEmpty() ? alternative.identifier : alternative.path.getFullPathName();
}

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

/** True when the first j characters of text end inside a word: a letter followed by a lower-case letter. */
inline bool hintKeyEndsInsideWord (const juce::String& text, int j)
{
    return j > 0 && j < text.length() && juce::CharacterFunctions::isLetter (text[j - 1])
           && juce::CharacterFunctions::isLetter (text[j]) && juce::CharacterFunctions::isLowerCase (text[j]);
}

/** The row for a plug-in in a table keyed by lower-case names (the built-in hints or the downloaded guides): an
    exact key, else the longest key that begins the name without ending inside one of its words, else the longest
    key that the name begins without the name ending inside a word of the key. key is the lower-case, trimmed
    name; writtenName the same name as the plug-in writes it (its capitals mark word boundaries).
*/
template <typename Row>
const Row* findSynthGuide (const std::map<juce::String, Row>& table, const juce::String& key,
                           const juce::String& writtenName)
{
    if (key.isEmpty())
        return nullptr;

    if (const auto exact = table.find (key); exact != table.end())
        return &exact->second;

    const auto& word = writtenName.length() == key.length() ? writtenName : key;
    const Row* best = nullptr;
    int bestLength = 0;

    // The longest key that begins the name.
    for (const auto& [candidate, row] : table)
    {
        const auto j = candidate.length();

        if (j >= 1 && j > bestLength && key.startsWith (candidate) && ! hintKeyEndsInsideWord (word, j))
        {
            best = &row;
            bestLength = j;
        }
    }

    if (best != nullptr)
        return best;

    // The longest key that the name begins.
    const auto j = key.length();

    for (const auto& [candidate, row] : table)
    {
        if (candidate.length() > bestLength && candidate.startsWith (key) && ! hintKeyEndsInsideWord (candidate, j))
        {
            best = &row;
            bestLength = candidate.length();
        }
    }

    return best;
}

} // namespace velmora::model
