/*
 * Checks how the page's snapshot is read from a real processor and from a rack graph's XML. Two
 * tests call buildLoomworkSnapshot() on a processor's editor side, one with the rack untouched and
 * one after storing routes in layer 0. The last needs no processor: it parses a graph held in the
 * test and has readLoomworkGraphPart() add its nodes, edges and module definitions to an empty
 * snapshot.
 */
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/loomwork/LoomworkSnapshotBuilder.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using Snapshot = LoomworkPageTypes::Snapshot;

TEST (LoomworkPageSnapshotBuilder, ReadsTheRackWithoutChangingIt)
{
    VelmoraAudioProcessor processor;
    // The signature is taken before both builds and compared after them, so a change made by
    // reading shows even when the two snapshots agree with each other.
    const auto before = processor.getRacks().computeRackStateSignature();
    const auto a = buildLoomworkSnapshot (processor.getEditorSide());
    const auto b = buildLoomworkSnapshot (processor.getEditorSide());
    EXPECT_EQ (processor.getRacks().computeRackStateSignature(), before);
    EXPECT_TRUE (a.sameStructure (b));
    ASSERT_EQ (a.layers.size(), 1u) << "layer 0 is always there";
    EXPECT_EQ (a.layers[0].index, 0);
    EXPECT_EQ (a.layers[0].outputText, "Main");
    EXPECT_FALSE (a.layers[0].outputUnavailable);
    EXPECT_EQ (a.layers[0].linkedLayer, -1);
}

TEST (LoomworkPageSnapshotBuilder, NamesAParameterInputThroughItsNamerAndGivesEachInputItsLine)
{
    VelmoraAudioProcessor processor;
    auto& layer0 = processor.getRacks().getRackLayer (0);
    velmora::ui::rack::RouteSet routes;
    // The whole set is read, changed and stored back, so entries other than 3 and 4 keep what they
    // held. Only these two come out as input lines, in the order of their entries.
    layer0.readRouteSet (routes);
    routes[3].dest = velmora::ui::rack::Route::parameter;
    routes[3].param = 7;
    routes[3].src = 1;
    routes[4].dest = velmora::ui::rack::Route::controller;
    routes[4].cc = 74;
    routes[4].src = 0;
    layer0.storeRouteSet (routes);

    const auto plain = buildLoomworkSnapshot (processor.getEditorSide());
    ASSERT_EQ (plain.layers.size(), 1u);
    ASSERT_EQ (plain.layers[0].routes.size(), 2u);
    EXPECT_EQ (plain.layers[0].routes[0].name, "Input 1") << "without a namer";
    EXPECT_EQ (plain.layers[0].routes[0].routeType, -1);
    EXPECT_EQ (plain.layers[0].routes[1].name, "CC 74");
    EXPECT_EQ (plain.layers[0].routes[1].routeType, 1) << "the slide line's own destination";

    std::vector<std::pair<int, int>> asked;
    // The namer runs during the build, so asked is complete once the call returns. It holds layer
    // 0 and parameter 7, from entry 3; the controller route gets its name from its number without
    // a call.
    const auto named = buildLoomworkSnapshot (processor.getEditorSide(),
                                              [&asked] (int layer, const velmora::ui::rack::Route& r)
                                              {
                                                  asked.emplace_back (layer, r.param);
                                                  return juce::String ("Cutoff");
                                              });
    EXPECT_EQ (named.layers[0].routes[0].name, "Cutoff");
    EXPECT_EQ (named.layers[0].routes[1].name, "CC 74");
    EXPECT_EQ (asked, (std::vector<std::pair<int, int>> { { 0, 7 } })) << "only parameter inputs are named";
}

TEST (LoomworkPageSnapshotBuilder, ReadsTheGraphPartWithItsDefaults)
{
    // G2 uses d1, whose Def only comes after it, so its ports cannot be worked out from what
    // stands before the node. The double comma in IN's ports leaves an empty entry that must not
    // become a port.
    const auto xml = juce::parseXML (R"(<Graph>
        <Node id="G1" type="nfilter" lo="60" hi="71" keys="5"/>
        <Node id="G2" type="module" name="Wobble" def="d1" mv_m1="0.25"/>
        <Node id="G3" type="devin" src="2"/>
        <Node id="G4" type="lane" lane="4"/>
        <Node id="G5" type="fx"><PLUGIN name="Echo"/></Node>
        <Edge from="G1" to="L0" fromPort="notes" toPort="notes"/>
        <Edge from="L0" to="G5" level="0.5"/>
        <Def id="d1" name="Wobble">
          <Node id="IN" type="modin" ports="notes:notes,,audio:audio"/>
          <Node id="OUT" type="modout" ports="audio:audio"/>
          <Macro id="m1" name="Depth" value="0.75"><Map node="x" pname="Cutoff" param="7" hi="0.5"/></Macro>
          <Edge from="IN" fromPort="audio" to="OUT" toPort="audio"/>
        </Def>
    </Graph>)");
    // parseXML() returns null for text it cannot parse; the test stops here before the reader is
    // given such a pointer.
    ASSERT_NE (xml, nullptr);
    Snapshot s;
    readLoomworkGraphPart (xml.get(), s);

    // IN and OUT belong to the definition, so only the five outer nodes count here, and further
    // down only the two outer edges.
    ASSERT_EQ (s.nodes.size(), 5u);
    EXPECT_EQ (s.nodes[0].lo, 60);
    EXPECT_EQ (s.nodes[0].olo, 1) << "a missing attribute takes its default";
    // A module's inputs are the ports of its definition's IN node, followed by a control port for
    // the macro, named after the macro's id: m1 gives ctl_m1.
    EXPECT_EQ (s.nodes[1].inputs, (juce::StringArray { "notes:notes", "audio:audio", "ctl_m1:ctl" }));
    EXPECT_EQ (s.nodes[1].outputs, juce::StringArray { "audio:audio" });
    ASSERT_EQ (s.nodes[1].controls.size(), 1u);
    // mv_m1 on the node is this module's own setting and wins over the macro's 0.75, which is kept
    // beside it as the definition's value.
    EXPECT_FLOAT_EQ (s.nodes[1].controls[0].value, 0.25f);
    EXPECT_FLOAT_EQ (s.nodes[1].controls[0].definitionValue, 0.75f);
    EXPECT_EQ (s.nodes[2].name, "Trackpad");
    EXPECT_EQ (s.nodes[2].outputs, juce::StringArray { "notes:notes" });
    // The stored lane 4 counts from 0 and is shown as 5. Nothing put such a lane into the
    // snapshot, so the name says that it is gone.
    EXPECT_EQ (s.nodes[3].name, "Lane 5  (removed from the roll)");
    EXPECT_EQ (s.nodes[4].name, "Echo");

    ASSERT_EQ (s.edges.size(), 2u);
    // The second edge names no ports, so it falls back to audio at its start and in at its end.
    EXPECT_EQ (s.edges[1].fromPort, "audio");
    EXPECT_EQ (s.edges[1].toPort, "in");
    EXPECT_FLOAT_EQ (s.edges[1].level, 0.5f);

    ASSERT_EQ (s.moduleDefs.size(), 1u);
    // Seen from inside the module, the IN node is where wires begin, so its ports are listed as
    // outputs.
    EXPECT_EQ (s.moduleDefs[0].nodes[0].outputs, (juce::StringArray { "notes:notes", "audio:audio" }));
    ASSERT_EQ (s.moduleDefs[0].macros.size(), 1u);
    EXPECT_EQ (s.moduleDefs[0].macros[0].maps[0].parameterIndex, 7);
    EXPECT_FLOAT_EQ (s.moduleDefs[0].macros[0].maps[0].high, 0.5f);
    EXPECT_EQ (s.moduleDefs[0].edges.size(), 1u);
}
