/*
 * Converts small rack elements to graphs and checks the nodes, properties and edges that come out.
 * Each test writes its rack as XML text, turns it into a graph through convert, and compares the
 * edges as readable texts, because the uids that edges really hold say nothing about the part of
 * the rack they join. Nodes are looked up by their legacy ids, such as "L2" for a layer or "X2_0"
 * for its first effect. The tests go from an empty element through buses, layers, outputs and
 * zones to the free graph part, and end with the uids being repeatable.
 */
#include "processor/rack/graph/ModuleDefinitions.h"
#include "processor/rack/graph/RackConversions.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace rack::graph;

namespace
{
// Takes well-formed XML only: parseXML gives null for anything else, and the element is used
// directly.
Graph convert (const char* xml)
{
    const auto element = juce::parseXML (xml);
    return rackXmlToGraph (*element);
}

/** Every edge as "from.port>to.port", ends named by legacy id (or by type when the node has none). */
juce::StringArray edgeTexts (const Graph& g)
{
    // Effects of a bus chain have no legacy id and all read "fx", so a text such as
    // "fx.audio>fx.in" shows that two of them are joined but not which comes first.
    auto name = [&] (const juce::String& uid)
    {
        const auto n = g.findNodeByUid (uid);
        return n.hasProperty (ids::legacy) ? n[ids::legacy].toString() : n[ids::type].toString();
    };

    juce::StringArray out;

    // A send's amount follows as "@0.5" and a wire's level as "~0.25". Comparisons are on the
    // whole text, so an expected edge must carry the suffix when the edge has that property.
    for (const auto& e : g.edges())
        out.add (name (e[ids::from].toString()) + "." + e[ids::fromPort].toString() + ">" + name (e[ids::to].toString())
                 + "." + e[ids::toPort].toString()
                 + (e.hasProperty (ids::amount) ? "@" + e[ids::amount].toString() : juce::String())
                 + (e.hasProperty ("level") ? "~" + e["level"].toString() : juce::String()));

    return out;
}

// Builds the whole list again on each call; tests that check many edges of one graph keep the
// result of edgeTexts instead.
bool hasEdge (const Graph& g, const juce::String& text) { return edgeTexts (g).contains (text); }
} // namespace

TEST (RackStateToGraph, AnEmptyElementGivesTheInputAlone)
{
    const auto g = convert ("<Loomwork/>");
    EXPECT_EQ (g.tree.getNumChildren(), 1);
    // The input takes uid "n1" and the root's counter then stands at 2, the number for the next
    // node.
    EXPECT_EQ (g.tree.getChild (0)[ids::uid].toString(), "n1");
    EXPECT_EQ (g.tree.getChild (0)[ids::legacy].toString(), "in");
    EXPECT_EQ ((int) g.tree[ids::v], 1);
    EXPECT_EQ ((int) g.tree[ids::next], 2);
    EXPECT_EQ (g.tree.getNumProperties(), 2);
}

TEST (RackStateToGraph, RootAndInputProperties)
{
    // The attributes part ways: "on" and "multicore" stay on the root, "byChan" moves to the input
    // node, and an unknown one is dropped.
    const auto g = convert (R"(<Loomwork on="1" multicore="0" byChan="1" other="x"/>)");
    EXPECT_EQ (g.tree["on"].toString(), "1");
    EXPECT_EQ (g.tree["multicore"].toString(), "0");
    EXPECT_FALSE (g.tree.hasProperty ("other"));
    EXPECT_EQ (g.findNodeByLegacyId ("in")["byChan"].toString(), "1");
}

TEST (RackStateToGraph, BusChainsAndTheReturn)
{
    // The layer's out="3" leads to the head of bus 3's chain instead of straight to the output:
    // L1, the two effects in a row, then out_p3.
    const auto bus3 = convert (R"(<Loomwork><BusFx bus="3" name="a"/><BusFx bus="3" name="b"/>
                                   <Layer i="1" out="3"/></Loomwork>)");
    const auto edges = edgeTexts (bus3);
    EXPECT_TRUE (edges.contains ("fx.audio>fx.in"));
    EXPECT_TRUE (edges.contains ("fx.audio>out_p3.in"));
    EXPECT_TRUE (edges.contains ("L1.audio>fx.in"));
    EXPECT_EQ ((int) bus3.findNodeByLegacyId ("out_p3")["dest"], 3);

    // Bus 16 is the effect return's chain, so it starts at "ret" and, with no chain on bus 0, ends
    // at the main output.
    const auto ret = convert (R"(<Loomwork><BusFx bus="16"/></Loomwork>)");
    EXPECT_TRUE (hasEdge (ret, "ret.audio>fx.in"));
    EXPECT_TRUE (hasEdge (ret, "fx.audio>out.in"));

    const auto toBus0 = convert (R"(<Loomwork><BusFx bus="0" id="first"/><BusFx bus="16"/></Loomwork>)");
    EXPECT_EQ (toBus0.edges().size(), 3u); // bus 0's effect to out, ret to bus 16's, bus 16's to bus 0's

    // With fxReturn="1" the return exists even without effects and plays straight into the main
    // output.
    const auto plain = convert (R"(<Loomwork fxReturn="1"/>)");
    EXPECT_EQ (edgeTexts (plain), juce::StringArray ({ "ret.audio>out.in" }));
}

TEST (RackStateToGraph, LayerChains)
{
    // One layer with every optional stage. Notes pass F2 and T2 before L2, while expression goes
    // to L2 directly. Audio runs through U2, X2_0 and X2_2; the per-note effect X2_1 is fed from
    // the layer's voices and the audio chain steps over it. The send leaves from the end of the
    // chain, X2_2.
    const auto g = convert (R"(<Loomwork>
        <Layer i="2" noteFilter="1" transposer="1" tr="5" util="1" send="0.5" midi="3" out="0" name="Keys">
          <Fx name="a"/><Fx name="p" perNote="1"/><Fx name="b" layer="9"/><PLUGIN name="Synth"/><Other/>
        </Layer></Loomwork>)");
    const auto edges = edgeTexts (g);

    for (const auto* e : { "in.notes>F2.notes", "F2.notes>T2.notes", "T2.notes>L2.notes", "in.expr>L2.expr",
                           "L2.audio>U2.in", "U2.audio>X2_0.in", "L2.voices>X2_1.in", "X2_0.audio>X2_2.in",
                           "X2_2.audio>out.in", "L2.midi>out_midi3.midi", "X2_2.audio>ret.in@0.5" })
        EXPECT_TRUE (edges.contains (e)) << e;

    const auto m = g.findNodeByLegacyId ("L2");
    EXPECT_EQ (m["name"].toString(), "Keys");
    // The transposition now lives on T2 and the send on its edge, so neither is kept on the layer
    // as a second copy.
    EXPECT_FALSE (m.hasProperty ("tr"));
    EXPECT_FALSE (m.hasProperty ("send"));
    EXPECT_EQ (m.getNumChildren(), 1);
    EXPECT_EQ ((int) g.findNodeByLegacyId ("T2")["tr"], 5);
    EXPECT_TRUE (g.findNodeByLegacyId ("T2").hasProperty ("manual"));
    // The layer number comes from the enclosing layer, not from the effect's own layer="9", and
    // the slot counts the per-note effect too, so the third effect is 2.
    EXPECT_EQ ((int) g.findNodeByLegacyId ("X2_2")["layer"], 2);
    EXPECT_EQ ((int) g.findNodeByLegacyId ("X2_2")["slot"], 2);
    EXPECT_EQ ((int) g.findNodeByLegacyId ("out_midi3")["base"], 3);

    // A transposition alone is enough to create the node, but only transposer="1" marks it
    // "manual"; a layer with neither gets none.
    const auto tr = convert (R"(<Loomwork><Layer i="0" tr="2"/><Layer i="1"/></Loomwork>)");
    EXPECT_FALSE (tr.findNodeByLegacyId ("T0").hasProperty ("manual"));
    EXPECT_FALSE (tr.findNodeByLegacyId ("T1").isValid());
}

TEST (RackStateToGraph, LayerOutputs)
{
    struct Case
    {
        const char* layer;
        const char* edge; // empty: no output edge
        bool noAudio;
    };

    // The "out" and "noAudio" properties stay on the node only in the second row, where the
    // silenced layer has no edge that could tell its output 2. In the last two rows the edge
    // itself carries the output.
    for (const auto& c : { Case { R"(<Layer i="1" out="40" noAudio="1"/>)", "", false },
                           Case { R"(<Layer i="1" out="2" noAudio="1"/>)", "", true },
                           Case { R"(<Layer i="1" out="-1"/>)", "L1.audio>out_each.in", false },
                           Case { R"(<Layer i="1" out="5"/>)", "L1.audio>out_p5.in", false } })
    {
        // The joined string is a temporary that lives until the end of this statement, so the
        // pointer from toRawUTF8 holds for the whole conversion.
        const auto g = convert ((juce::String ("<Loomwork>") + c.layer + "</Loomwork>").toRawUTF8());
        const auto m = g.findNodeByLegacyId ("L1");
        EXPECT_EQ (m.hasProperty ("noAudio"), c.noAudio) << c.layer;
        EXPECT_EQ (m.hasProperty ("out"), c.noAudio) << c.layer;
        const auto audioEdges = g.edgesFrom (m[ids::uid].toString(), "audio");
        EXPECT_EQ (audioEdges.size(), juce::String (c.edge).isEmpty() ? 0u : 1u) << c.layer;

        if (juce::String (c.edge).isNotEmpty())
            EXPECT_TRUE (hasEdge (g, c.edge)) << c.layer;
    }

    // Both -1 and -3 lead to out_each, so the node's "dest" has to keep which of them it was.
    const auto each = convert (R"(<Loomwork><Layer i="1" out="-3"/></Loomwork>)");
    EXPECT_EQ ((int) each.findNodeByLegacyId ("out_each")["dest"], -3);
}

TEST (RackStateToGraph, ZonesMonitorsOutputsAndLayout)
{
    const auto g = convert (R"(<Loomwork>
        <Monitor type="scope" from="L1"/>
        <OutNode id="out_p2"/><OutNode id="out_p2"/><OutNode id="out_midi4"/>
        <ZoneCard id="7" v="2"><Leaf lo="0"/><Zone layers="1  3 9"/><Zone layers="1 1"/><Unlinked/></ZoneCard>
        <Node id="L1" x="10"/>
        <Layer i="1"/><Layer i="3"/><Layer i="4"/></Loomwork>)");
    // Zone 0 lists 1, 3 and 9, but there is no layer 9, so it gives two edges; zone 1 lists layer
    // 1 twice and gives one. With the card's feed, L4's notes and two edges for each of the three
    // layers that makes 1 + 3 + 1 + 6 = 11.
    const auto edges = edgeTexts (g);

    for (const auto* e :
         { "in.notes>Z7.notes", "Z7.z0>L1.notes", "Z7.z0>L3.notes", "Z7.z1>L1.notes", "in.notes>L4.notes" })
        EXPECT_TRUE (edges.contains (e)) << e;

    // A layer on a card hears notes through its zones alone; a direct edge from the input beside
    // them would bypass the key ranges.
    EXPECT_FALSE (edges.contains ("in.notes>L1.notes"));
    EXPECT_FALSE (edges.contains ("in.notes>L3.notes"));
    // The card's feed and four zone edges (the repeated layer once), L4's notes, and each layer's expression and
    // audio (to the main output).
    EXPECT_EQ (edges.size(), 11);

    const auto card = g.findNodeByLegacyId ("Z7");
    EXPECT_EQ ((int) card["zones"], 2);
    EXPECT_EQ (card.getNumChildren(), 2);
    // A node's "type" tells its kind in the graph, so the monitor's own type is kept as "_type";
    // the "uid" of a free effect becomes "_uid" in the same way.
    EXPECT_EQ (g.nodesOfType (types::monitor).front()["_type"].toString(), "scope");
    EXPECT_EQ (g.nodesOfType (types::output).size(), 2u); // out_p2 (named twice) and the layers' main output
    EXPECT_TRUE (g.findNodeByLegacyId ("out_p2").hasProperty ("manual"));
    EXPECT_TRUE (g.findNodeByLegacyId ("out_midi4").hasProperty ("manual"));
    EXPECT_EQ (g.tree.getChildWithName (ids::layout).getNumChildren(), 1);

    // An output id of no known form still makes an output node under that id, with destination 0.
    const auto odd = convert (R"(<Loomwork><OutNode id="strange"/></Loomwork>)");
    const auto main = odd.nodesOfType (types::output);
    ASSERT_EQ (main.size(), 1u);
    EXPECT_EQ (main.front()[ids::legacy].toString(), "strange");
    EXPECT_EQ ((int) main.front()["dest"], 0);
}

TEST (RackStateToGraph, TheGraphPart)
{
    // G1 has no type and becomes a mix node. Wires may leave out their ports, which then read as
    // "audio" and "in".
    const auto g = convert (R"(<Loomwork>
        <Layer i="1"><Fx/></Layer><Layer i="2"/>
        <Graph>
          <Def id="D1" name="Box"/>
          <Node id="G1"/><Node id="G2" type="fx" mix="0.5" uid="x"><PLUGIN name="Verb"/></Node>
          <Node id="G3" type="scalelock"/><Node id="G4" type="devin"/>
          <Edge from="L1" to="G1" level="0.25"/>
          <Edge from="G3" fromPort="notes" to="L1" toPort="notes"/>
          <Edge from="G4" fromPort="notes" to="L2" toPort="notes"/>
          <Edge from="G1" to="L2" toPort="expr"/>
          <Edge from="G1" fromPort="audio" to="ret"/>
          <Edge from="G1" fromPort="audio" to="out_midi2" toPort="midi"/>
          <Edge from="" fromPort="audio" to="G1"/>
          <Edge from="G2" fromPort="audio" to="out_p6"/>
        </Graph></Loomwork>)");
    const auto edges = edgeTexts (g);

    EXPECT_EQ (g.nodesOfType (types::mix).size(), 1u);
    const auto fx = g.findNodeByLegacyId ("G2");
    EXPECT_EQ ((int) fx["free"], 1);
    EXPECT_EQ (fx["_uid"].toString(), "x");
    EXPECT_EQ (fx.getNumChildren(), 1);
    EXPECT_EQ (findDefinition (g, "D1")[ids::name].toString(), "Box");

    // A wire from a layer starts at the end of its effect chain, here X1_0, not at L1 itself.
    EXPECT_TRUE (edges.contains ("X1_0.audio>G1.in~0.25"));
    EXPECT_TRUE (edges.contains ("G3.notes>L1.notes"));
    // The scale lock takes over L1's notes, so the edge from the input goes away; the device input
    // G4 only adds to L2's notes, and L2 keeps both edges.
    EXPECT_FALSE (edges.contains ("in.notes>L1.notes"));
    EXPECT_TRUE (edges.contains ("G4.notes>L2.notes"));
    EXPECT_TRUE (edges.contains ("in.notes>L2.notes"));
    EXPECT_TRUE (edges.contains ("G2.audio>out_p6.in"));

    // Expression into a layer resolves to its tail, refused there by the port kinds; "ret" and a MIDI output
    // that nothing created, and an empty end, are dropped.
    for (const auto& e : edges)
        EXPECT_FALSE (e.startsWith ("G1.audio>") && ! e.startsWith ("G1.audio>ret")) << e;

    // The loop above lets a text with "ret" pass, so this check settles that no return node was
    // made. The only wire left into G1 is the one from L1.
    EXPECT_FALSE (g.findNodeByLegacyId ("ret").isValid());
    EXPECT_EQ (g.edgesInto (g.findNodeByLegacyId ("G1")[ids::uid].toString(), {}).size(), 1u);
}

TEST (RackStateToGraph, TheSameElementGivesTheSameUids)
{
    const char* xml = R"(<Loomwork><BusFx bus="2"/><Layer i="1" noteFilter="1" out="2"><Fx/></Layer>
                         <Graph><Node id="G1"/><Edge from="L1" to="G1"/></Graph></Loomwork>)";
    // The comparison covers every property, uids included, so it holds only while uids follow from
    // the element's content and order.
    EXPECT_TRUE (convert (xml).tree.isEquivalentTo (convert (xml).tree));
}
