#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

// The file's cases in a namespace of their own, so that a unity batch may hold it
namespace processorrollhostpatternstest
{

TEST (ProcessorRollHostPatterns, SummariesCarryTheMenusFactsAndEditsKeepTheirUndoRules)
{
    VelmoraAudioProcessor p;
    auto& host = p.getRollHost();
    auto& arrangement = p.getDocument().getArrangement();
    arrangement.clearAll();
    arrangement.undoStack.clear();

    auto& main = arrangement.addPattern ("Main", 8.0);
    main.bindTo (p.getDocument().getMainSequence());
    auto& lead = arrangement.addPattern ("Lead", 4.0);
    lead.colour = (int) 0xff336699;
    lead.channel = 4;
    lead.isTrigger = true;
    auto& track = arrangement.addTrack ("MAIN");
    arrangement.addClip (track, lead.id, 0.0, 4.0);
    arrangement.addClip (track, lead.id, 8.0, 4.0);
    const int leadId = lead.id, mainId = main.id;

    const auto summaries = host.patterns().getPatternSummaries();
    ASSERT_EQ (summaries.size(), 2u);
    EXPECT_TRUE (summaries[0].playsMainSequence);
    EXPECT_EQ (summaries[0].clipCount, 0);
    EXPECT_FALSE (summaries[1].playsMainSequence);
    EXPECT_EQ (summaries[1].clipCount, 2);
    EXPECT_EQ (summaries[1].channel, 4);
    EXPECT_EQ ((juce::uint32) summaries[1].colour, 0xff336699u);
    EXPECT_TRUE (summaries[1].isTrigger);

    // A channel is set without an undo step; outside 0..15 or unchanged nothing happens
    EXPECT_TRUE (host.patterns().setPatternChannel (leadId, 0));
    EXPECT_FALSE (host.patterns().setPatternChannel (leadId, 0));
    EXPECT_FALSE (host.patterns().setPatternChannel (leadId, 16));
    EXPECT_FALSE (host.patterns().setPatternChannel (999, 3));
    EXPECT_EQ (arrangement.findPattern (leadId)->channel, 0);
    EXPECT_TRUE (arrangement.undoStack.empty());

    // Add, duplicate and rename: one undo step each; a missing pattern or an unchanged name none
    EXPECT_GT (host.patterns().addPattern ({}, 16.0), 0);
    EXPECT_GT (host.patterns().duplicatePattern (mainId, "Main copy"), 0);
    EXPECT_EQ (host.patterns().duplicatePattern (999, "x"), 0);
    EXPECT_TRUE (host.patterns().renamePattern (leadId, "Hook"));
    EXPECT_FALSE (host.patterns().renamePattern (leadId, "Hook"));
    EXPECT_FALSE (host.patterns().renamePattern (999, "Hook"));
    EXPECT_EQ (arrangement.undoStack.size(), 3u);
    EXPECT_EQ (arrangement.patterns.back()->name, juce::String ("Main copy"));

    // The hidden ghost patterns are the document's
    host.patterns().setGhostHiddenPatterns ({ leadId });
    EXPECT_EQ (p.getDocument().getGhostHiddenPatterns(), (std::set<int> { leadId }));
    EXPECT_EQ (host.patterns().getGhostHiddenPatterns(), (std::set<int> { leadId }));
}

} // namespace processorrollhostpatternstest
