/*
 * Checks graphToRackXml from two directions: rack XML that goes through rackXmlToGraph and back,
 * and graphs built by hand with nodes, properties and port connections. Tests of the first kind
 * compare whole trees or single attributes with the input; the others look up child elements of
 * the result and read what the wiring turned into. The recurring point is that wiring decides what
 * is written, so several cases give a node a property that its connections contradict. Tests share
 * no state, as each one parses its own text or fills its own Graph.
 */
#include "processor/rack/graph/RackConversions.h"
#include "processor/rack/graph/TreeDifferences.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace rack::graph;

namespace
{
// Needs well-formed XML, because juce::parseXML gives null for anything else. The caller owns the
// returned element, which no longer depends on the parsed input.
std::unique_ptr<juce::XmlElement> roundTrip (const juce::String& xml)
{
    const auto element = juce::parseXML (xml);
    return graphToRackXml (rackXmlToGraph (*element));
}

// Parses the text a second time instead of reusing roundTrip's element, so the expected side of
// the comparison has never been near the conversion. An empty result means that the trees agree.
juce::String differences (const juce::String& xml)
{
    const auto element = juce::parseXML (xml);
    return describeTreeDifferences (*element, *roundTrip (xml), {});
}
} // namespace

// These racks must already be spelled as the writer spells them, since the output is compared with
// the input. Text that the writer normalises cannot go here: an unwired layer with out="40" comes
// back with out="0", which LayerRoutingComesFromTheWiring covers.
TEST (RackGraphToState, ElementsInTheWritersFormSurviveARoundTrip)
{
    const char* racks[] = {
        R"(<Loomwork/>)",
        R"(<Loomwork on="1" multicore="0" byChan="1" bySrc="0" fxReturn="1"/>)",
        R"(<Loomwork><BusFx bus="3" name="a"><PLUGIN name="A"/></BusFx><BusFx bus="3" name="b"/>
             <BusFx bus="16" name="r"/><Layer i="1" out="3"/></Loomwork>)",
        R"(<Loomwork><Monitor type="scope" from="L1"/><OutNode id="out_p2"/><OutNode id="out_midi4"/>
             <Layer i="0" out="0"/></Loomwork>)",
        R"(<Loomwork><ZoneCard id="7" v="2"><Leaf lo="0" hi="60" zone="0" layers="1 2"/><Leaf lo="61" zone="1" layers="2"/>
             <Zone layers="1 2"/><Zone layers="2"/><Unlinked axis="0" a="1" b="2"/></ZoneCard>
             <Layer i="1" out="0"/><Layer i="2" out="0"/></Loomwork>)",
        R"(<Loomwork><Node id="L1" x="10" y="20"/><Layer i="1" out="0"/></Loomwork>)",
        R"(<Loomwork><Layer i="2" name="Keys" noteFilter="1" transposer="1" tr="5" util="1" out="0" send="0.5" midi="3">
             <Fx name="a"><PLUGIN name="A"/></Fx><Fx name="p" perNote="1"/><PLUGIN name="Synth"/><CopyState n="1"/>
           </Layer></Loomwork>)",
        R"(<Loomwork><Layer i="1" out="2" noAudio="1" noNotes="1"/></Loomwork>)",
        R"(<Loomwork><Graph><Def id="D1" name="Box"><Node id="IN" type="modin" ports="in1:audio"/></Def>
             <Node id="G1" type="mix"/><Node id="G2" type="fx" mix="0.5"><PLUGIN name="Verb"/></Node>
             <Node id="G3" type="module" def="D1" name="Box" mv_M1="0.3"/>
             <Edge from="L1" fromPort="audio" to="G1" toPort="in" level="0.25"/>
             <Edge from="G1" fromPort="audio" to="G2" toPort="in"/>
             <Edge from="G2" fromPort="audio" to="out" toPort="in"/></Graph>
           <Layer i="1" out="33"/></Loomwork>)",
    };

    for (const auto* xml : racks)
        EXPECT_EQ (differences (xml), "") << xml;
}

// All three effects claim bus 2, but only first and second lead to the output whose dest is 2. The
// chain first -> second -> out_p2 gives both membership and order, so the expected list is
// first:2, second:2.
TEST (RackGraphToState, BusChains)
{
    Graph g (nullptr);
    const auto out2 = g.addNode (types::output, "out_p2");
    // The lookup returns a handle that shares its data with the graph, so setting a property on
    // the temporary changes the node itself.
    g.findNodeByUid (out2).setProperty ("dest", 2, nullptr);
    const auto out3 = g.addNode (types::output, "out_p3");
    g.findNodeByUid (out3).setProperty ("dest", 3, nullptr);
    juce::StringArray fx;

    for (const auto* name : { "first", "second", "stray" })
    {
        // The id is left empty here, so the one addNode returns is kept; fx[0], fx[1] and fx[2]
        // are then first, second and stray.
        fx.add (g.addNode (types::fx, {}));
        g.findNodeByUid (fx[fx.size() - 1]).setProperty ("bus", 2, nullptr);
        g.findNodeByUid (fx[fx.size() - 1]).setProperty ("name", name, nullptr);
    }

    g.connect (fx[0], "audio", fx[1], "in");
    g.connect (fx[1], "audio", out2, "in");
    // This effect has bus 2 as its property but ends at the output for 3. That mismatch keeps it
    // out of the BusFx elements.
    g.connect (fx[2], "audio", out3, "in");

    const auto e = graphToRackXml (g);
    juce::StringArray names;

    for (const auto* b : e->getChildWithTagNameIterator ("BusFx"))
        names.add (b->getStringAttribute ("name") + ":" + b->getStringAttribute ("bus"));

    EXPECT_EQ (names, juce::StringArray ({ "first:2", "second:2" }));
}

// The out attribute that is read in need not be the one written. Each case pairs a rack with the
// out value its connections lead to, and with whether the layer is marked noAudio.
TEST (RackGraphToState, LayerRoutingComesFromTheWiring)
{
    struct Case
    {
        const char* rack;
        const char* out;
        bool noAudio;
    };

    // With out="40", an edge from L1 into a graph node gives 33, while no edge at all gives 0 and
    // noAudio. An out of 5 with effects on that bus and an out of -2 both come back unchanged and
    // without the mark.
    for (const auto& c : {
             Case { R"(<Loomwork><Layer i="1" out="40"/><Graph><Node id="G1" type="mix"/>
                      <Edge from="L1" fromPort="audio" to="G1" toPort="in"/></Graph></Loomwork>)",
                    "33", false },
             Case { R"(<Loomwork><Layer i="1" out="40"/></Loomwork>)", "0", true },
             Case { R"(<Loomwork><BusFx bus="5"/><Layer i="1" out="5"/></Loomwork>)", "5", false },
             Case { R"(<Loomwork><Layer i="1" out="-2"/></Loomwork>)", "-2", false },
         })
    {
        const auto e = roundTrip (c.rack);
        const auto* layer = e->getChildByName ("Layer");
        ASSERT_NE (layer, nullptr);
        EXPECT_EQ (layer->getStringAttribute ("out"), c.out) << c.rack;
        EXPECT_EQ (layer->hasAttribute ("noAudio"), c.noAudio) << c.rack;
    }
}

// Covers how note wiring turns into layer attributes and zone lists: first with a device node read
// from XML, then with a hand-built chain from card Z1 through F4 and T4 to L4.
TEST (RackGraphToState, NotesFlagsAndZones)
{
    const auto devin = roundTrip (R"(<Loomwork><Layer i="1" out="0"/><Graph><Node id="G1" type="devin"/>
        <Edge from="G1" fromPort="notes" to="L1" toPort="notes"/></Graph></Loomwork>)");
    // The device input is added beside the main feed, so the layer still takes notes.
    EXPECT_FALSE (devin->getChildByName ("Layer")->hasAttribute ("noNotes"));

    Graph g (nullptr);
    const auto m = g.addNode (types::instrument, "L4");
    g.findNodeByUid (m).setProperty ("i", 4, nullptr);
    const auto filter = g.addNode (types::filter, "F4");
    const auto lock = g.addNode (types::scalelock, "G1");
    const auto card = g.addNode (types::notes, "Z1");
    // Two zones give the card the ports z0 and z1. The leaf below names zone 5, outside that
    // range, and its layers text "9" is expected back untouched.
    g.findNodeByUid (card).setProperty ("zones", 2, nullptr);
    juce::ValueTree leaf ("Leaf");
    leaf.setProperty ("zone", 5, nullptr);
    leaf.setProperty ("layers", "9", nullptr);
    g.findNodeByUid (card).appendChild (leaf, nullptr);
    const auto dev = g.addNode (types::devin, "G2");
    const auto t = g.addNode (types::transpose, "T4");
    // A manual transposer is written as transposer="1" without a tr amount, which the two checks
    // after the conversion rely on.
    g.findNodeByUid (t).setProperty ("manual", 1, nullptr);
    g.connect (t, "notes", m, "notes");
    g.connect (filter, "notes", t, "notes");
    g.connect (card, "z0", filter, "notes");
    // At this point the lock leads nowhere, so zone 1 reaches no layer and is written as -1. Zone
    // 0 reaches layer 4 through the filter and the transposer.
    g.connect (card, "z1", lock, "notes");
    g.connect (dev, "notes", m, "notes");

    const auto e = graphToRackXml (g);
    const auto* layer = e->getChildByName ("Layer");
    EXPECT_EQ (layer->getStringAttribute ("transposer"), "1");
    EXPECT_FALSE (layer->hasAttribute ("tr"));
    EXPECT_EQ (layer->getStringAttribute ("noteFilter"), "1");
    EXPECT_FALSE (layer->hasAttribute ("noNotes")); // fed by the zone card through its filter
    const auto* zoneCard = e->getChildByName ("ZoneCard");
    ASSERT_NE (zoneCard, nullptr);
    // Child 0 is the leaf; children 1 and 2 stand for zones 0 and 1, so the order of the card's
    // children matters here.
    EXPECT_EQ (zoneCard->getChildElement (0)->getStringAttribute ("layers"), "9");
    EXPECT_EQ (zoneCard->getChildElement (1)->getStringAttribute ("layers"), "4");
    EXPECT_EQ (zoneCard->getChildElement (2)->getStringAttribute ("layers"), "-1");

    // The lock's edge into the filter names the layer.
    g.connect (lock, "notes", filter, "notes");
    const auto withEdge = graphToRackXml (g);
    bool found = false;

    // F4 has been folded into its layer as noteFilter, so the edge must end at L4 to have a
    // target. One match among the edges is enough.
    for (const auto* edge : withEdge->getChildByName ("Graph")->getChildWithTagNameIterator ("Edge"))
        found = found || (edge->getStringAttribute ("from") == "G1" && edge->getStringAttribute ("to") == "L4");

    EXPECT_TRUE (found);
}

// Layers are added as 3, 1, 2 to show that the order of writing follows the i property and not the
// order of insertion.
TEST (RackGraphToState, LayersComeOutByNumberAndFreeEffectsLoseTheirMark)
{
    Graph g (nullptr);

    for (const auto i : { 3, 1, 2 })
        g.findNodeByUid (g.addNode (types::instrument, "L" + juce::String (i))).setProperty ("i", i, nullptr);

    auto fx = g.findNodeByUid (g.addNode (types::fx, "G1"));
    fx.setProperty ("free", 1, nullptr);
    const auto e = graphToRackXml (g);
    juce::StringArray order;

    for (const auto* layer : e->getChildWithTagNameIterator ("Layer"))
        order.add (layer->getStringAttribute ("i"));

    EXPECT_EQ (order, juce::StringArray ({ "1", "2", "3" }));
    // An effect marked free becomes an ordinary Node of type fx inside Graph; the mark itself
    // exists only in the graph and must not reach the XML.
    const auto* node = e->getChildByName ("Graph")->getChildByName ("Node");
    EXPECT_EQ (node->getStringAttribute ("type"), "fx");
    EXPECT_FALSE (node->hasAttribute ("free"));
}
