/*
 * Checks that custom note rows survive a save and a load, and that malformed rows and colour stops
 * are dropped or read as defaults. The round trip goes through two whole processors, with the
 * saved block as the one thing passed between them. The malformed texts go through listsRead,
 * which feeds hand-written XML to a bare ScrivetState and gives back the lists it read.
 */
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/ProcessorRollHost.h"
#include "processor/plugin/state/ScrivetState.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace
{
ScrivetLists listsRead (const juce::String& xml)
{
    const auto root = juce::parseXML (xml);
    ScrivetState state;
    NoteSequence sequence;
    juce::String error;
    // The null check comes first, so XML that does not parse fails the test without being
    // dereferenced.
    EXPECT_TRUE (root != nullptr && state.readStateXml (*root, sequence, {}, error)) << error;
    return state.getLists();
}
} // namespace

TEST (ScrivetCustomNotes, TheRowTableRoundTripsThroughTheProcessorsSavedState)
{
    const std::map<int, ScrivetCustomNote> table { { 36, { "Kick", true, 0xffef4444u } },
                                                   { 38, { "Snare", false, 0xff22c55eu } },
                                                   { 42, { {}, true, 0xff3b82f6u } } };
    juce::MemoryBlock block;
    {
        VelmoraAudioProcessor first;
        first.getRollHost().scrivetLists().setCustomNoteSettings (table);
        first.getStateInformation (block);
    }

    VelmoraAudioProcessor second;
    second.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (second.getScrivetState().getLists().customNotes, table);
}

TEST (ScrivetCustomNotes, MalformedStopTextReadsAsTheDefaults)
{
    struct Case
    {
        const char* stops;
        // In "0:ff,x:ff,0.5:ff00,1:ffff" the stop at x goes and three remain, so 3 are kept;
        // "nan:ff,inf:ff,0.5:ff" leaves one, below three, so none is.
        size_t kept;
    };

    // A stop whose position is no number is left out; fewer than three stops read as none
    for (const auto& c :
         { Case { "garbage", 0 }, Case { "a:ff,b:ff00,c:ff0000", 0 }, Case { ":ff,:00,:11", 0 },
           Case { "nan:ff,inf:ff,0.5:ff", 0 }, Case { "0:ff,x:ff,0.5:ff00,1:ffff", 3 }, Case { ",,,,0:1,,1:2,,", 0 } })
    {
        const auto lists = listsRead (juce::String (R"(<Velmora><SavedDesigns><Design name="D" colStops=")") + c.stops
                                      + R"("/></SavedDesigns></Velmora>)");
        ASSERT_EQ (lists.designs.size(), 1u) << c.stops;
        EXPECT_EQ (lists.designs[0].stops.size(), c.kept) << c.stops;
        // The design names no colours, so colA is the default.
        EXPECT_EQ (lists.designs[0].colA, 0xFF22C55Eu);

        for (const auto& stop : lists.designs[0].stops)
            EXPECT_TRUE (stop.position >= 0.0f && stop.position <= 1.0f) << c.stops;
    }

    // Rows out of range are dropped; missing colours read the default
    const auto lists = listsRead (R"(<Velmora><CustomNoteSettings><CNS nn="-1" name="x"/><CNS nn="128"/>
        <CNS nn="60" name="Mid" autoCol="1"/></CustomNoteSettings></Velmora>)");
    // Rows -1 and 128 lie outside 0 to 127, which leaves row 60.
    ASSERT_EQ (lists.customNotes.size(), 1u);
    EXPECT_EQ (lists.customNotes.at (60), (ScrivetCustomNote { "Mid", true, 0xFF22C55Eu }));
}
