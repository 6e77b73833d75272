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
// graph's lookups were indexed: the same nodes and edges in the same order, the same loops refused.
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
               "105e3574a37bb08d597fe95fa190463aba2698e6df973583062faf25aa4160f1");
}
} // namespace rackroundtriptest
