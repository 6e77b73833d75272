/*
 * Fills a state's extension data almost to a byte limit under one id, then checks through a second
 * id which writes still fit, that a refused one stores nothing and that a replacement is measured
 * without the text it replaces.
 */
#include "processor/plugin/state/ScrivetState.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

TEST (ScrivetExtensionData, AWriteIsRefusedPastTheTotalAndChangesNothing)
{
    ScrivetState state;
    constexpr size_t limit = 2097152;
    ASSERT_TRUE (state.storeExtensionDataWithin ("others", juce::String::repeatedString ("a", 2096153), limit));

    // Only the texts count, not the ids: 2096153 + 1000 is 2097153, one byte over, while the 999
    // below land exactly on the limit.
    EXPECT_FALSE (state.storeExtensionDataWithin ("x", juce::String::repeatedString ("b", 1000), limit));
    EXPECT_EQ (state.findExtensionData ("x"), "");
    EXPECT_TRUE (state.storeExtensionDataWithin ("x", juce::String::repeatedString ("b", 999), limit));
    EXPECT_EQ (state.findExtensionData ("x").length(), 999);

    // Its own old text does not count against a replacement
    EXPECT_TRUE (state.storeExtensionDataWithin ("x", juce::String::repeatedString ("c", 999), limit));
    EXPECT_EQ (state.findExtensionData ("x").substring (0, 1), "c");

    // Bytes, not characters: "é" is two of them
    EXPECT_FALSE (state.storeExtensionDataWithin (
        "x", juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 500), limit));
    EXPECT_EQ (state.findExtensionData ("never"), "");
    EXPECT_FALSE (state.storeExtensionDataWithin ("", "{}", limit));
}
