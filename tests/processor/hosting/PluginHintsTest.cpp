#include "model/plugins/PluginListEntry.h"

#include <gtest/gtest.h>

using namespace velmora::model;

TEST (PluginHints, TheBuiltInTableHoldsEveryRowOnce)
{
    const auto& table = getBuiltInSynthHints();
    EXPECT_EQ (table.size(), 249u);

    int perTier[4] = {};

    for (const auto& [key, hint] : table)
    {
        ASSERT_TRUE (juce::isPositiveAndBelow (hint.tier, 4)) << key;
        ++perTier[hint.tier];
        EXPECT_EQ (key, key.toLowerCase()) << key;
        EXPECT_EQ (hint.properName != nullptr, key == "synplant") << key;
    }

    EXPECT_EQ (perTier[0], 108);
    EXPECT_EQ (perTier[1], 99);
    EXPECT_EQ (perTier[2], 34);
    EXPECT_EQ (perTier[3], 8);
    EXPECT_STREQ (table.at ("synplant").properName, "Synplant 2");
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
        const auto* hint = findHint (table, key, c.written.trim());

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
