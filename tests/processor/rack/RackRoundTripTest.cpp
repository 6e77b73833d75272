#include "processor/rack/RackElementSupport.h"

#include "processor/rack/graph/RackConversions.h"
#include "processor/rack/graph/TreeDifferences.h"

#include <juce_cryptography/juce_cryptography.h>

#include <set>

using namespace velmora::processor;

using namespace racktest;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rackroundtriptest
{
namespace
{
juce::String pick (juce::Random& rnd, std::initializer_list<const char*> options)
{
    return *(options.begin() + rnd.nextInt ((int) options.size()));
}

/** A rack element of random layers, effects, bus chains, zones, monitors, outputs, card positions and a graph
    part whose wires reach the layers, the nodes and the output. */
juce::String generatedRack (juce::Random& rnd)
{
    juce::String xml;
    xml << "<Loomwork on=\"1\" multicore=\"" << rnd.nextInt (2) << "\" byChan=\"" << rnd.nextInt (2) << "\" fxReturn=\""
        << rnd.nextInt (2) << "\">";

    for (int k = rnd.nextInt (4); --k >= 0;)
        xml << "<BusFx bus=\"" << rnd.nextInt (17) << "\" mix=\"" << pick (rnd, { "1.0", "0.5", "0.25" })
            << "\" bypass=\"" << rnd.nextInt (2) << "\">" << pluginXml (pick (rnd, { "Verb", "Echo" })) << "</BusFx>";

    juce::Array<int> used { 0 };

    for (int i = 1; i < 8; ++i)
        if (rnd.nextBool())
            used.add (i);

    if (rnd.nextBool())
        xml << "<Monitor id=\"" << (20 + rnd.nextInt (5)) << "\" from=\"L" << used.getLast() << "\" port=\"0\" type=\""
            << rnd.nextInt (3) << "\"/>";

    if (rnd.nextBool())
        xml << "<OutNode id=\"" << pick (rnd, { "out_p2", "out_midi4", "out_p3" }) << "\"/>";

    if (used.size() > 2 && rnd.nextBool())
        xml << "<ZoneCard id=\"" << (30 + rnd.nextInt (5)) << "\" v=\"2\">"
            << "<Leaf lo=\"0\" hi=\"59\" vlo=\"1\" vhi=\"127\" zone=\"0\" layers=\"" << used[1] << "\"/>"
            << "<Leaf lo=\"60\" hi=\"127\" vlo=\"1\" vhi=\"127\" zone=\"1\" layers=\"" << used[2] << "\"/>"
            << "<Zone layers=\"" << used[1] << "\"/><Zone layers=\"" << used[2] << "\"/></ZoneCard>";

    for (const int i : used)
        if (rnd.nextBool())
            xml << "<Node id=\"L" << i << "\" x=\"" << rnd.nextInt (900) << ".5\" y=\"" << rnd.nextInt (600)
                << ".0\"/>";

    // A layer either plays into an output or a bus ("out" below 32) or feeds graph nodes ("out" 32 + i).
    const int nodes = rnd.nextInt (6);
    std::set<int> feedingGraph;
    std::set<juce::String> edges;
    xml << "<Graph>";

    for (int n = 1; n <= nodes; ++n)
        xml << "<Node id=\"G" << n << "\" type=\"mix\"/>";

    for (int e = nodes > 0 ? rnd.nextInt (2 * nodes) : 0; --e >= 0;)
    {
        const int to = 1 + rnd.nextInt (nodes);
        const int layer = used[rnd.nextInt (used.size())];
        const auto from = rnd.nextBool() ? "L" + juce::String (layer) : "G" + juce::String (1 + rnd.nextInt (to));

        if (from == "G" + juce::String (to) || ! edges.insert (from + ">" + juce::String (to)).second)
            continue;

        if (from.startsWith ("L"))
            feedingGraph.insert (layer);

        xml << "<Edge from=\"" << from << "\" fromPort=\"audio\" to=\"G" << to << "\" toPort=\"in\"/>";
    }

    if (nodes > 0)
        xml << "<Edge from=\"G" << nodes << "\" fromPort=\"audio\" to=\"out\" toPort=\"in\"/>";

    xml << "</Graph>";

    for (const int i : used)
    {
        xml << "<Layer i=\"" << i << "\" copies=\"" << (1 + rnd.nextInt (4)) << "\" gain=\""
            << pick (rnd, { "1.0", "0.5", "2.0" }) << "\" out=\""
            << (feedingGraph.count (i) > 0 ? juce::String (32 + i) : pick (rnd, { "0", "1", "3" })) << "\"";

        if (rnd.nextBool())
            xml << " noteFilter=\"1\"";

        if (rnd.nextBool())
            xml << " transposer=\"1\" tr=\"" << (rnd.nextInt (25) - 12) << "\"";

        if (i > 0 && rnd.nextBool())
            xml << " send=\"0.5\"";

        xml << ">";

        for (int k = rnd.nextInt (3); --k >= 0;)
            xml << "<Fx mix=\"" << pick (rnd, { "1.0", "0.5" }) << "\"" << (rnd.nextBool() ? " perNote=\"1\"" : "")
                << ">" << pluginXml (pick (rnd, { "Echo", "Verb" })) << "</Fx>";

        if (i > 0)
            xml << pluginXml ("Recorder");

        xml << "</Layer>";
    }

    return xml << "</Loomwork>";
}

/** Racks of the shapes a large rack takes: graph nodes in a chain, a fan from one node, many layers, and nodes each
    wired to every other (where the wires back would make loops and are left out). */
juce::StringArray shapedRacks()
{
    juce::String chain ("<Loomwork on=\"1\"><Graph>"), fan ("<Loomwork on=\"1\"><Graph><Node id=\"G0\" type=\"mix\"/>"),
        layers ("<Loomwork on=\"1\">"), wired ("<Loomwork on=\"1\"><Graph>");

    for (int k = 1; k <= 40; ++k)
    {
        chain << "<Node id=\"G" << k << "\" type=\"mix\"/>";
        fan << "<Node id=\"G" << k << "\" type=\"mix\"/>";
        layers << "<Layer i=\"" << k << "\" out=\"" << (k % 3 == 0 ? 32 + k - 1 : k % 4) << "\""
               << (k % 2 == 0 ? " transposer=\"1\" tr=\"3\" noteFilter=\"1\"" : "")
               << (k % 5 == 0 ? " send=\"0.5\"" : "") << "><Fx mix=\"1.0\"" << (k % 7 == 0 ? " perNote=\"1\"" : "")
               << "/></Layer>";
    }

    for (int k = 1; k < 40; ++k)
        chain << "<Edge from=\"G" << k << "\" fromPort=\"audio\" to=\"G" << (k + 1) << "\" toPort=\"in\"/>";

    for (int k = 1; k <= 40; ++k)
        fan << "<Edge from=\"G0\" fromPort=\"audio\" to=\"G" << k << "\" toPort=\"in\"/>"
            << "<Edge from=\"G" << k << "\" fromPort=\"audio\" to=\"out\" toPort=\"in\"/>";

    for (int k = 1; k <= 12; ++k)
        wired << "<Node id=\"G" << k << "\" type=\"mix\"/>";

    for (int a = 1; a <= 12; ++a)
        for (int b = 12; b >= 1; --b)
            if (a != b)
                wired << "<Edge from=\"G" << a << "\" fromPort=\"audio\" to=\"G" << b << "\" toPort=\"in\"/>";

    chain << "<Edge from=\"G40\" fromPort=\"audio\" to=\"out\" toPort=\"in\"/></Graph></Loomwork>";
    fan << "</Graph></Loomwork>";
    layers << "</Loomwork>";
    wired << "<Edge from=\"L3\" fromPort=\"audio\" to=\"G5\" toPort=\"in\"/></Graph></Loomwork>";
    return { chain, fan, layers, wired };
}

/** The save benchmark's racks at a smaller size: graph nodes in a chain into the output, a fan from one node whose
    branches all reach the output, layers with every other one transposed and filtered, and nodes each wired to every
    other. */
juce::StringArray benchmarkShapes (int n, int wiredNodes)
{
    juce::String chain ("<Loomwork on=\"1\"><Graph>"), fan ("<Loomwork on=\"1\"><Graph>"),
        layers ("<Loomwork on=\"1\">"), wired ("<Loomwork on=\"1\"><Graph>");

    for (int k = 1; k <= n; ++k)
        chain << "<Node id=\"G" << k << "\" type=\"mix\"/>";

    for (int k = 1; k < n; ++k)
        chain << "<Edge from=\"G" << k << "\" fromPort=\"audio\" to=\"G" << (k + 1) << "\" toPort=\"in\"/>";

    chain << "<Edge from=\"G" << n << "\" fromPort=\"audio\" to=\"out\" toPort=\"in\"/></Graph></Loomwork>";

    for (int k = 0; k <= n; ++k)
        fan << "<Node id=\"G" << k << "\" type=\"mix\"/>";

    for (int k = 1; k <= n; ++k)
        fan << "<Edge from=\"G0\" fromPort=\"audio\" to=\"G" << k << "\" toPort=\"in\"/>";

    for (int k = 1; k <= n; ++k)
        fan << "<Edge from=\"G" << k << "\" fromPort=\"audio\" to=\"out\" toPort=\"in\"/>";

    fan << "</Graph></Loomwork>";

    for (int i = 0; i < n; ++i)
        layers << "<Layer i=\"" << i << "\" out=\"0\""
               << (i % 2 == 0 ? " transposer=\"1\" tr=\"3\" noteFilter=\"1\"" : "") << "><Fx mix=\"1.0\"/></Layer>";

    layers << "</Loomwork>";

    for (int k = 1; k <= wiredNodes; ++k)
        wired << "<Node id=\"G" << k << "\" type=\"mix\"/>";

    for (int a = 1; a <= wiredNodes; ++a)
        for (int b = 1; b <= wiredNodes; ++b)
            if (a != b)
                wired << "<Edge from=\"G" << a << "\" fromPort=\"audio\" to=\"G" << b << "\" toPort=\"in\"/>";

    wired << "</Graph></Loomwork>";
    return { chain, fan, layers, wired };
}

/** A rack with every kind of part: bus chains (the return's among them), monitors, manual outputs, a zone card, card
    positions, layers with a utility, effects per note, sends, MIDI, no notes or no audio, and a graph part of
    definitions, nodes of each free kind and wires that are refused (a loop, a wire twice, ports of different
    signals, a missing node) or that take over a layer's notes. */
juce::String everyPartRack()
{
    return R"(<Loomwork on="1" multicore="1" byChan="1" bySrc="0" fxReturn="1">)"
           R"(<BusFx bus="0" mix="0.5"><PLUGIN name="Verb"/></BusFx><BusFx bus="2" mix="1.0"/><BusFx bus="2" mix="0.25"/>)"
           R"(<BusFx bus="16" mix="1.0"/><BusFx bus="16" mix="0.75"/>)"
           R"(<Monitor id="21" from="L1" port="0" type="2"/><OutNode id="out_p3"/><OutNode id="out_midi4"/>)"
           R"(<OutNode id="out_each"/>)"
           R"(<ZoneCard id="31" v="2"><Leaf lo="0" hi="59" vlo="1" vhi="127" zone="0" layers="1"/>)"
           R"(<Leaf lo="60" hi="127" vlo="1" vhi="127" zone="1" layers="2"/><Zone layers="1"/><Zone layers="2 3"/>)"
           R"(<Unlinked id="7"/></ZoneCard>)"
           R"(<Node id="L1" x="10.5" y="20.0"/><Node id="G2" x="300.0" y="40.5"/>)"
           R"(<Layer i="0" out="0" util="1" midi="4" send="0.5"><Fx mix="1.0"/><Fx mix="0.5" perNote="1"/></Layer>)"
           R"(<Layer i="1" out="2" transposer="1" tr="-5"><Fx mix="1.0"><PLUGIN name="Echo"/></Fx></Layer>)"
           R"(<Layer i="2" out="3" noteFilter="1" noAudio="1"/><Layer i="3" out="35" noNotes="1" tr="2"/>)"
           R"(<Layer i="4" out="16"><Bus n="1"/><Route to="2"/></Layer>)"
           R"(<Graph><Def id="D1"><Node id="IN" type="modin" ports="in:audio"/><Node id="OUT" type="modout"/></Def>)"
           R"(<Node id="G1" type="mix" gain="0.5"/><Node id="G2" type="fx" uid="x" legacy="y"><PLUGIN name="Verb"/></Node>)"
           R"(<Node id="G3" type="module" def="D1"/><Node id="G4" type="lane" lane="2"/><Node id="G5" type="ccin" cc="7"/>)"
           R"(<Node id="G6" type="devin"/><Node id="G7" type="nfilter"/><Node id="G8" type="scalelock"/>)"
           R"(<Edge from="L3" fromPort="audio" to="G1" toPort="in" level="0.75"/>)"
           R"(<Edge from="G1" fromPort="audio" to="G2" toPort="in"/><Edge from="G2" fromPort="audio" to="G1" toPort="in"/>)"
           R"(<Edge from="G1" fromPort="audio" to="G2" toPort="in"/><Edge from="G2" fromPort="audio" to="G3" toPort="notes"/>)"
           R"(<Edge from="G2" fromPort="audio" to="G99" toPort="in"/><Edge from="G2" fromPort="audio" to="out_p5"/>)"
           R"(<Edge from="G6" fromPort="notes" to="L1" toPort="notes"/><Edge from="G7" fromPort="notes" to="L2" toPort="notes"/>)"
           R"(<Edge from="G8" fromPort="notes" to="G7" toPort="notes"/><Edge from="in" fromPort="notes" to="G8" toPort="notes"/>)"
           R"(<Edge from="G5" fromPort="ctl" to="G3" toPort="any"/><Edge from="G4" fromPort="notes" to="L0" toPort="notes"/>)"
           R"(<Edge from="G1" fromPort="audio" to="out_each" toPort="in"/><Edge from="" fromPort="audio" to="G1"/>)"
           R"(</Graph></Loomwork>)";
}
} // namespace

TEST (RackRoundTrip, GeneratedRacksComeBackFromTheirGraphUnchanged)
{
    int checked = 0;

    for (int seed = 1; seed <= 150; ++seed)
    {
        juce::Random rnd (seed);
        const auto xml = generatedRack (rnd);

        // The running rack writes the element in its own form (as the rebuild and the refresh do, without
        // plug-in states); that element must survive the graph.
        RackUnderTest r;
        r.read (xml);
        const auto written = r.write (false);
        ASSERT_NE (written, nullptr) << xml;

        const auto graph = rack::graph::rackXmlToGraph (*written);
        const auto back = rack::graph::graphToRackXml (graph);
        ASSERT_NE (back, nullptr);
        EXPECT_EQ (rack::graph::describeTreeDifferences (*written, *back, {}), "") << "seed " << seed << "\n"
                                                                                   << written->toString();

        // And the graph made again from what came back is the same graph.
        const auto again = rack::graph::rackXmlToGraph (*back);
        EXPECT_EQ (again.tree.toXmlString(), graph.tree.toXmlString()) << "seed " << seed;
        ++checked;
    }

    EXPECT_EQ (checked, 150);
}
// The graphs made from these racks, and the elements written back from them, are the bytes they were before the
// graph's lookups were indexed: the same nodes and edges in the same order, the same loops refused. A layer on a
// zone card writes the key range its zone gives it (the racks of a card write its two layers "zhi" 59 and "zlo"
// 60, not the whole keyboard their elements read), as the read rack plays from its first block on.
TEST (RackRoundTrip, GraphsAndElementsKeepTheirBytes)
{
    juce::StringArray texts;

    for (int seed = 1; seed <= 150; ++seed)
    {
        juce::Random rnd (seed);
        RackUnderTest r;
        r.read (generatedRack (rnd));
        const auto written = r.write (false);
        ASSERT_NE (written, nullptr);
        texts.add (written->toString());
    }

    texts.addArray (shapedRacks());
    juce::String all;

    for (const auto& text : texts)
    {
        const auto element = juce::parseXML (text);
        ASSERT_NE (element, nullptr) << text;
        const auto graph = rack::graph::rackXmlToGraph (*element);
        const auto back = rack::graph::graphToRackXml (graph);
        ASSERT_NE (back, nullptr);
        all << graph.tree.toXmlString() << back->toString();
    }

    EXPECT_EQ (all.length(), 1774216);
    EXPECT_EQ (juce::SHA256 (all.toUTF8()).toHexString(),
               "1fef5f153842c84614a1fa0ba6d02db3c8bc5d8b8e0ba7f51204e0e9e55d518a");
}
// The benchmark's racks and a rack of every part keep the graphs and elements they have always made.
TEST (RackRoundTrip, BenchmarkRacksKeepTheirBytes)
{
    auto texts = benchmarkShapes (300, 20);
    texts.add (everyPartRack());
    juce::StringArray digests;

    for (const auto& text : texts)
    {
        const auto element = juce::parseXML (text);
        ASSERT_NE (element, nullptr) << text;
        const auto graph = rack::graph::rackXmlToGraph (*element);
        const auto back = rack::graph::graphToRackXml (graph);
        ASSERT_NE (back, nullptr);
        const auto bytes = graph.tree.toXmlString() + back->toString();
        digests.add (juce::String (bytes.length()) + " " + juce::SHA256 (bytes.toUTF8()).toHexString());
    }

    EXPECT_EQ (digests,
               juce::StringArray ({ "61646 15444e20c3f964dbe26befd2d57ed3c20d396311d32ef57def6511b8985d0db2",
                                    "98024 83ca357ad73b10f9b00b2452e7092a60e4de385c8b4d23b60ceab1ee5e4bca14",
                                    "176560 8f43e7f475404cc56a218894f4d469546863ad03d9d816a96207b2c043f4b4ce",
                                    "24625 575f5e74c4f3d13451b2c3460139e5b610080f8c54187711f2a9e7a44e94a185",
                                    "7527 5563a76419bc38d9efee7af733c45beca9b6794d0293353abb76407614be51c2" }));
}
} // namespace rackroundtriptest
