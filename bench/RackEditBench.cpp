// One rack edit through the edit entry: a rack of 8 layers of 4 copies each and 32 graph nodes; each iteration adds
// or removes a mixing node (alternately) and so runs the entry's refreshes, the rebuild and the routing compile.
// Goal: at most 4 ms per edit (a quarter of a 16.7 ms frame).

#include "../tests/support/RackTestSupport.h"
#include "processor/rack/layers/RackEditHistory.h"
#include "processor/rack/layers/RoutingCompiler.h"
#include "processor/rack/runtime/RackRender.h"

#include <benchmark/benchmark.h>

using namespace velmora::processor;

namespace
{
/** A silent instrument stand-in with a short state. */
class QuietInstrument final : public racktest::StandIn
{
public:
    QuietInstrument()
        : racktest::StandIn (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
        // The length 5 counts the letters of "quiet" without the terminating zero.
        savedState.replaceAll ("quiet", 5);
    }
    const juce::String getName() const override { return "Quiet"; }
    void prepareToPlay (double, int) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override { audio.clear(); }
};

// Answers any description with a fresh QuietInstrument, so no plug-in file is opened and an edit's
// time holds no loading from disk.
class QuietFactory final : public rack::RackPluginFactory
{
public:
    bool isKnownPlugin (const juce::PluginDescription&) override { return true; }
    bool pluginCrashedLastLoad (const juce::PluginDescription&) override { return false; }
    std::shared_ptr<void> markPluginLoadStart (const juce::PluginDescription&) override { return {}; }
    std::unique_ptr<juce::AudioProcessor> createInstance (const juce::PluginDescription&, double, int) override
    {
        return std::make_unique<QuietInstrument>();
    }
};

// The same description goes into the XML of the hosted layers and to the main layer. Its path is
// only text here, since QuietFactory doesn't look at it.
juce::PluginDescription quietDescription()
{
    juce::PluginDescription d;
    d.name = "Quiet";
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/plugins/Quiet.vst3";
    d.uniqueId = 77;
    d.isInstrument = true;
    d.numOutputChannels = 2;
    return d;
}

// Members are built in the order they are declared and several keep references to earlier ones, so
// each must stay below what it refers to. The constructor's lambdas capture this, which ties them
// to this object's address.
struct BenchEditRack
{
    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    rack::RackDocument doc;
    juce::CriticalSection lock;
    QuietFactory factory;
    rack::RackElementIO io { doc, layers, lock };
    rack::RackEffectChains chains { doc, layers, lock };
    rack::RackRenderer renderer { layers, workers };
    rack::RoutingCompiler compiler { doc, renderer };
    juce::ValueTree graphTree { "RackGraph" };
    // Keeps at most about 30000 units of history but not fewer than 200 transactions, so a long
    // run's undo list stays bounded.
    juce::UndoManager undoManager { 30000, 200 };
    rack::RackRebuilder rebuilder { doc, io, chains, lock };
    rack::RackEditHistory history { graphTree, undoManager, rebuilder };
    QuietInstrument leader;

    BenchEditRack()
    {
        renderer.prepare (256);
        io.setFactory (&factory);
        io.setPlaybackDetails (48000.0, 256);
        chains.setFactory (&factory);
        chains.setPlaybackDetails (48000.0, 256);
        // Runs posted work at once on the calling thread: no message loop turns here, and the work
        // is counted in the edit that caused it.
        chains.post = [] (std::function<void()> f) { f(); };
        compiler.setFactory (&factory);
        rebuilder.writeRack = [this] (juce::XmlElement& parent, bool withStates)
        { io.writeRackState (parent, withStates); };
        rebuilder.loadWhole = [this] (const juce::XmlElement& e) { io.applyRackStateElement (e); };
        // Instances are created before this lambda takes the lock; only the routing compile runs
        // while it is held.
        rebuilder.afterChange = [this]
        {
            chains.createMissingInstances();
            const juce::ScopedLock sl (lock);
            compiler.buildRackRouting (doc.rackRouting.get());
        };

        // The text is pasted inside a Layer element, where an XML header would make the document
        // malformed.
        const auto plugin =
            quietDescription().createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        juce::String xml = "<Loomwork on=\"1\" multicore=\"0\"><Graph v=\"1\">";

        for (int n = 1; n <= 32; ++n)
            xml << "<Node id=\"G" << n << "\" type=\"mix\"/>";

        xml << "</Graph><Layer i=\"0\" copies=\"4\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\"/>";

        // Layers 1 to 7 carry their plug-in in the XML. Layer 0 has none and gets the leader
        // below, which makes 8 * 4 = 32 copies.
        for (int i = 1; i < 8; ++i)
            xml << "<Layer i=\"" << i << "\" copies=\"4\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\">"
                << plugin << "</Layer>";

        xml << "</Loomwork>";
        io.applyRackStateElement (*juce::parseXML (xml));

        juce::String message;
        io.setMainLayerCopies (4, &leader, quietDescription(), message);
        // The loading above went directly through io, not the rebuilder, so the routing is
        // compiled by hand here.
        compiler.buildRackRouting (doc.rackRouting.get());
        history.reset();
    }
};
} // namespace

static void BM_RackEditThroughTheEntry (benchmark::State& state)
{
    BenchEditRack r;
    // Empty when the next edit is to add a node, otherwise the id of the node to remove. The graph
    // thus swings between 32 and 33 nodes, however many iterations run.
    juce::String added;
    bool ok = true;

    for (auto _ : state)
    {
        juce::String message;
        // After one refused edit the short circuit skips all later ones; the check after the loop
        // then reports an error instead of a time.
        ok = ok
             && r.history.apply (
                 [&added] (rack::graph::Graph& g, juce::String&)
                 {
                     if (added.isEmpty())
                     {
                         added = g.nextNodeId();
                         g.addNode ("mix", added);
                         return true;
                     }

                     // Removal takes the node's uid, so the node is first looked up by the id kept
                     // from the add.
                     g.removeNode (g.findNodeByLegacyId (added).getProperty ("uid").toString());
                     added = {};
                     return true;
                 },
                 message);
    }

    // Checked outside the timed loop. Layer 7 is the last one loaded from the XML, so its copy
    // count shows whether the loading reached the end.
    if (! ok || r.undoManager.getNumActionsInCurrentTransaction() == 0)
        state.SkipWithError ("an edit was refused or recorded nothing");
    else if (r.layers[7].copyCount() != 4)
        state.SkipWithError ("the rack is not 8 layers of 4 copies");
}
BENCHMARK (BM_RackEditThroughTheEntry)->Unit (benchmark::kMillisecond);
