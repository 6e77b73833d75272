// A save's rack and extension parts on large documents: the rack element made into its graph and written back (what
// a restore's new history and each refresh of it do), for 10,000 graph nodes in a chain, a fan of 10,000 from one
// node, 10,000 layers and 150 nodes each wired to every other; and the extensions' data of 100,000 entries written
// as its element. Goal: at most 100 ms for each of 10,000 items.

#include "processor/plugin/state/ScrivetStateInternal.h"
#include "processor/rack/graph/RackConversions.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String rackOf (const juce::String& graphPart, const juce::String& layers = {})
{
    return "<Loomwork on=\"1\">" + graphPart + layers + "</Loomwork>";
}

/** Text built in a stream, which grows in steps (a string grown by appends is copied at each one). */
using Text = juce::MemoryOutputStream;

/** G1 to Gn, each into the next, the last into the output. */
juce::String chainedNodes (int n)
{
    Text xml;
    xml << "<Graph>";

    for (int k = 1; k <= n; ++k)
        xml << "<Node id=\"G" << k << "\" type=\"mix\"/>";

    for (int k = 1; k < n; ++k)
        xml << "<Edge from=\"G" << k << "\" fromPort=\"audio\" to=\"G" << (k + 1) << "\" toPort=\"in\"/>";

    xml << "<Edge from=\"G" << n << "\" fromPort=\"audio\" to=\"out\" toPort=\"in\"/></Graph>";
    return rackOf (xml.toString());
}

/** G0 into each of G1 to Gn, each of them into the output. */
juce::String fanOfNodes (int n)
{
    Text xml;
    xml << "<Graph>";

    for (int k = 0; k <= n; ++k)
        xml << "<Node id=\"G" << k << "\" type=\"mix\"/>";

    for (int k = 1; k <= n; ++k)
        xml << "<Edge from=\"G0\" fromPort=\"audio\" to=\"G" << k << "\" toPort=\"in\"/>";

    for (int k = 1; k <= n; ++k)
        xml << "<Edge from=\"G" << k << "\" fromPort=\"audio\" to=\"out\" toPort=\"in\"/>";

    xml << "</Graph>";
    return rackOf (xml.toString());
}

/** n layers, every other one with a transposer and a note filter, each with an effect, into the output. */
juce::String manyLayers (int n)
{
    Text xml;

    for (int i = 0; i < n; ++i)
        xml << "<Layer i=\"" << i << "\" out=\"0\"" << (i % 2 == 0 ? " transposer=\"1\" tr=\"3\" noteFilter=\"1\"" : "")
            << "><Fx mix=\"1.0\"/></Layer>";

    return rackOf ({}, xml.toString());
}

/** n nodes and an edge from each to every other: those back to an earlier node would make loops. */
juce::String fullyWired (int n)
{
    Text xml;
    xml << "<Graph>";

    for (int k = 1; k <= n; ++k)
        xml << "<Node id=\"G" << k << "\" type=\"mix\"/>";

    for (int a = 1; a <= n; ++a)
        for (int b = 1; b <= n; ++b)
            if (a != b)
                xml << "<Edge from=\"G" << a << "\" fromPort=\"audio\" to=\"G" << b << "\" toPort=\"in\"/>";

    xml << "</Graph>";
    return rackOf (xml.toString());
}

void runRackRoundTrip (benchmark::State& state, const juce::String& text)
{
    const auto element = juce::parseXML (text);

    for (auto _ : state)
    {
        const auto graph = velmora::processor::rack::graph::rackXmlToGraph (*element);
        const auto back = velmora::processor::rack::graph::graphToRackXml (graph);
        benchmark::DoNotOptimize (back.get());
    }
}
} // namespace

static void BM_RackSaveChainedNodes (benchmark::State& state)
{
    runRackRoundTrip (state, chainedNodes ((int) state.range (0)));
}
BENCHMARK (BM_RackSaveChainedNodes)->Arg (10000)->Unit (benchmark::kMillisecond);

static void BM_RackSaveFanOfNodes (benchmark::State& state)
{
    runRackRoundTrip (state, fanOfNodes ((int) state.range (0)));
}
BENCHMARK (BM_RackSaveFanOfNodes)->Arg (10000)->Unit (benchmark::kMillisecond);

static void BM_RackSaveLayers (benchmark::State& state)
{
    runRackRoundTrip (state, manyLayers ((int) state.range (0)));
}
BENCHMARK (BM_RackSaveLayers)->Arg (10000)->Unit (benchmark::kMillisecond);

static void BM_RackSaveFullyWired (benchmark::State& state)
{
    runRackRoundTrip (state, fullyWired ((int) state.range (0)));
}
BENCHMARK (BM_RackSaveFullyWired)->Arg (150)->Unit (benchmark::kMillisecond);

static void BM_ExtensionDataSave (benchmark::State& state)
{
    std::map<juce::String, juce::String> data;

    for (int k = 0; k < (int) state.range (0); ++k)
        data["ext." + juce::String (k)] = "{\"value\":" + juce::String (k) + "}";

    for (auto _ : state)
    {
        const auto element = velmora::processor::scrivetxml::extensionDataToXml (data);
        benchmark::DoNotOptimize (element.get());
    }
}
BENCHMARK (BM_ExtensionDataSave)->Arg (100000)->Unit (benchmark::kMillisecond);
