#include "model/plugins/PluginListEntry.h"

#include <gtest/gtest.h>

using namespace velmora::model;

TEST (PluginHints, TheBuiltInTableHoldsEveryRowOnce)
{
    const auto& table = getBuiltInSynthHints();
    EXPECT_EQ (table.size(), 254u);

    int perTier[4] = {};

    for (const auto& [key, hint] : table)
    {
        ASSERT_TRUE (juce::isPositiveAndBelow (hint.tier, 4)) << key;
        ++perTier[hint.tier];
        EXPECT_EQ (key, key.toLowerCase()) << key;
        EXPECT_EQ (hint.properName != nullptr, key == "synplant") << key;
    }

    EXPECT_EQ (perTier[0], 108);
    EXPECT_EQ (perTier[1], 104);
    EXPECT_EQ (perTier[2], 34);
    EXPECT_EQ (perTier[3], 8);
    EXPECT_STREQ (table.at ("synplant").properName, "Synplant 2");

    // The LV2 instruments Debian ships say which channel they hear and their bend range.
    EXPECT_TRUE (
        juce::String (table.at ("zynaddsubfx").notes).contains ("channel 1 only, pitch bend range 2 semitones"));
    EXPECT_TRUE (juce::String (table.at ("mda jx10").notes).contains ("pitch bend range 2 semitones"));
}

TEST (PluginHints, FindsTheRowForAName)
{
    struct Case
    {
        juce::String written;
        const char* expectedKey; // nullptr: no row
    };

    const Case cases[] = {
        { "Serum 2", "serum 2" }, // an exact key wins over "serum"
        { "Kontakt 8.2", "kontakt 8" }, // the longer of two keys that begin the name
        { "Omni", nullptr }, // every key it begins continues the word
        { "Dune", "dune 3" }, // the longest key the name begins
        { "Nexus 4", "nexus 4" }, // tier 3, no notes
        { "Omnisphere", "omnisphere" }, // tier 1
        { "Omnisphere 3", "omnisphere 3" }, // tier 0
        { "DivaX", "diva" }, // a capital marks a word boundary
        { "Divan", nullptr }, // a lower-case letter continues the word
        { "", nullptr },
    };

    const auto& table = getBuiltInSynthHints();

    for (const auto& c : cases)
    {
        const auto key = c.written.toLowerCase().trim();
        const auto* hint = findSynthGuide (table, key, c.written.trim());

        if (c.expectedKey == nullptr)
            EXPECT_EQ (hint, nullptr) << c.written;
        else
            EXPECT_EQ (hint, &table.at (c.expectedKey)) << c.written;
    }

    EXPECT_EQ (table.at ("nexus 4").tier, 3);
    EXPECT_STREQ (table.at ("nexus 4").notes, "");
    EXPECT_EQ (table.at ("omnisphere").tier, 1);
    EXPECT_STREQ (table.at ("omnisphere").notes, "No MPE support -- basic MIDI only (original)");
    EXPECT_EQ (table.at ("omnisphere 3").tier, 0);
    EXPECT_TRUE (juce::String (table.at ("serum 2").notes).startsWith ("Menu > MPE Enabled - ticked"));
}

TEST (PluginHints, ANewEntryIsUnrated)
{
    const PluginListEntry entry;
    EXPECT_EQ (entry.tier, 3);
    EXPECT_TRUE (entry.notes.isEmpty());
    EXPECT_EQ (entry.format, 0);
    EXPECT_TRUE (entry.alternatives.isEmpty());
}

TEST (PluginHints, FindSynthGuideMatchesANameOnlyAtAWordEdge)
{
    struct Case
    {
        std::map<juce::String, SynthHint> table;
        juce::String key, plainName;
        const char* expected; // nullptr: no entry
    };

    const std::map<juce::String, SynthHint> both { { "alto", { 0, "alto" } }, { "alto strings", { 1, "strings" } } };
    const std::map<juce::String, SynthHint> stringsOnly { { "alto strings", { 1, "strings" } } };

    const Case cases[] = {
        { both, "alto", "Alto", "alto" }, // exact
        { both, "alto 2", "Alto 2", "alto" }, // a space follows the name
        { both, "alto strings 2", "Alto Strings 2", "alto strings" }, // both begin the key: the longer wins
        { both, "altofx", "AltoFX", "alto" }, // a capital in the plain name follows the name
        { both, "altofx", "Altofx", nullptr }, // a lower-case letter follows, and no name begins with the key
        { both, "alt", "Alt", nullptr }, // in both names a lower-case letter follows "alt"
        { both, "alto7", "alto7", "alto" }, // a digit is an edge
        { both, "alto-x", "Alto-X", "alto" }, // so is punctuation
        { both, "", "", nullptr },
        { stringsOnly, "alto", "Alto", "alto strings" }, // the third pass: a name that the key begins
        { stringsOnly, "alto str", "Alto Str", nullptr }, // the key ends inside "strings"
    };

    for (const auto& c : cases)
    {
        const auto* found = findSynthGuide (c.table, c.key, c.plainName);

        if (c.expected == nullptr)
            EXPECT_EQ (found, nullptr) << c.key << " / " << c.plainName;
        else
            EXPECT_EQ (found, &c.table.at (c.expected)) << c.key << " / " << c.plainName;
    }
}
