/*
 * Checks how a graph of nodes and edges, written as short text lines, becomes the routing that the
 * renderer plays. The lines are turned into XML; the fixture then either compiles a routing just
 * to inspect it, or installs it in the renderer, which also shows what carries over from one
 * routing to the next, such as held notes and loaded effects. A counting factory supplies halving
 * effects, so a test can tell a reused plug-in from a new load. Edge levels, macros, touch capture
 * and the layers' input masks are tested on the same kind of graph.
 */
#include "processor/rack/layers/RoutingCompiler.h"
#include "processor/rack/layers/LayerInputMasks.h"
#include "processor/rack/layers/RackLiveValues.h"
#include "processor/rack/runtime/RackRender.h"

#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velmora::processor;

namespace
{
/** An effect stand-in: halves its input, reports the latency its name asks for ("Lat64" gives 64) and keeps the
    state it is given. */
class HalfEffect final : public racktest::StandIn
{
public:
    // The base class takes its buses at construction, so the layout is chosen in the initialiser.
    // With the side bus the effect has four input channels, the side's being 2 and 3.
    explicit HalfEffect (int latencyToReport, bool withSide)
        : racktest::StandIn (withSide ? BusesProperties()
                                            .withInput ("In", juce::AudioChannelSet::stereo())
                                            .withInput ("Side", juce::AudioChannelSet::stereo())
                                            .withOutput ("Out", juce::AudioChannelSet::stereo())
                                      : BusesProperties()
                                            .withInput ("In", juce::AudioChannelSet::stereo())
                                            .withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
        // Set here because prepareToPlay does nothing: the latency can be read from a new instance
        // straight away.
        setLatencySamples (latencyToReport);
        // The processor owns the parameter. The macros in the tests below reach it as parameter 0.
        addParameter (tone = new juce::AudioParameterFloat (juce::ParameterID { "tone", 1 }, "Tone", 0.0f, 1.0f, 0.0f));
    }

    // Borrowed from the processor's own parameter list, so it is valid as long as the effect is.
    juce::AudioParameterFloat* tone = nullptr;

    const juce::String getName() const override { return "Half"; }
    void prepareToPlay (double, int) override {}
    double getTailLengthSeconds() const override { return 0.0; }

    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
    {
        // Channels past the first two, such as a side input's, pass unchanged.
        for (int c = 0; c < juce::jmin (2, audio.getNumChannels()); ++c)
            audio.applyGain (c, 0, audio.getNumSamples(), 0.5f);
    }
};

// Stands in for the plug-in loader. A plug-in is known by its file but crashed by its name, so a
// test can refuse one or the other; whatever gets as far as createInstance succeeds.
class EffectFactory final : public rack::RackPluginFactory
{
public:
    juce::StringArray known { "/fx/Half.vst3" };
    juce::StringArray crashed;
    // Goes up with each load, so an unchanged count proves that an instance was reused.
    int created = 0;

    bool isKnownPlugin (const juce::PluginDescription& d) override { return known.contains (d.fileOrIdentifier); }
    bool pluginCrashedLastLoad (const juce::PluginDescription& d) override { return crashed.contains (d.name); }
    std::shared_ptr<void> markPluginLoadStart (const juce::PluginDescription&) override { return {}; }

    std::unique_ptr<juce::AudioProcessor> createInstance (const juce::PluginDescription& d, double, int) override
    {
        ++created;
        // "Lat64" gives 64 samples and "Half" gives 0; "SideHalf" has the side input and, as it
        // does not start with "Lat", no latency.
        return std::make_unique<HalfEffect> (d.name.startsWith ("Lat") ? d.name.substring (3).getIntValue() : 0,
                                             d.name.contains ("Side"));
    }
};

// A plug-in description as one line of XML without a header. Its id comes from the name, so "Half"
// and "Lat64" are different plug-ins even though they share a file.
juce::String plugin (const juce::String& name, const juce::String& file = "/fx/Half.vst3")
{
    juce::PluginDescription d;
    d.name = name;
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = file;
    d.uniqueId = name.hashCode();
    return d.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

/** A "Graph" element from lines: "node ID TYPE [PLUGIN-NAME]" and "edge FROM FROMPORT TO TOPORT [LEVEL]". */
std::unique_ptr<juce::XmlElement> graphOf (const juce::StringArray& lines)
{
    auto g = std::make_unique<juce::XmlElement> ("Graph");

    for (const auto& line : lines)
    {
        // Words are split at spaces with no quoting, so neither names nor values can contain one.
        auto w = juce::StringArray::fromTokens (line, " ", "");

        if (w[0] == "node")
        {
            auto* n = g->createNewChildElement ("Node");
            n->setAttribute ("id", w[1]);
            n->setAttribute ("type", w[2]);

            // After the type, a word with "=" becomes an attribute of the node and any other word
            // a plug-in description: "fx Half mix=0.5" gives one of each.
            for (int i = 3; i < w.size(); ++i)
            {
                if (w[i].containsChar ('='))
                    n->setAttribute (w[i].upToFirstOccurrenceOf ("=", false, false),
                                     w[i].fromFirstOccurrenceOf ("=", false, false));
                else
                    n->addChildElement (juce::parseXML (plugin (w[i])).release());
            }
        }
        else if (w[0] == "edge")
        {
            auto* e = g->createNewChildElement ("Edge");
            e->setAttribute ("from", w[1]);
            e->setAttribute ("fromPort", w[2]);
            e->setAttribute ("to", w[3]);
            e->setAttribute ("toPort", w[4]);

            // Left out when the line has none, so that the compiler's own default applies. The
            // text is passed on as written, even when it is out of range.
            if (w.size() > 5)
                e->setAttribute ("level", w[5]);
        }
    }

    return g;
}

// The members are destroyed in reverse order, so the compiler goes first, while the factory,
// document and renderer it was given still exist. Keep it declared last.
struct CompilerFixture : ::testing::Test
{
    std::array<rack::Rack, 8> layers;
    rack::Workers workers;
    rack::RackRenderer renderer { layers, workers };
    rack::RackDocument doc;
    EffectFactory factory;
    rack::RoutingCompiler compiler { doc, renderer };

    CompilerFixture()
    {
        compiler.setFactory (&factory);
        compiler.touchCapture.isMouseButtonDown = [] { return true; }; // as while the user drags in a window
    }

    // Compiles without installing anything. The graph and the retiring list are gone when this
    // returns, so the tests read the routing after its source XML has been destroyed.
    std::unique_ptr<rack::CompiledRouting> compile (const juce::StringArray& lines)
    {
        rack::RoutingCompiler::Retiring retiring;
        const auto g = graphOf (lines);
        return compiler.compile (g.get(), nullptr, retiring);
    }

    // Compiles and installs, then returns what the renderer now holds. The pointer is borrowed:
    // after a further build the tests take it again and at most compare the old address.
    const rack::CompiledRouting* build (const juce::StringArray& lines)
    {
        const auto g = graphOf (lines);
        compiler.buildRackRouting (g.get());
        return renderer.routing.load();
    }
};
} // namespace

TEST_F (CompilerFixture, NoGraphGivesAnEmptyRouting)
{
    // A missing graph and one without children must give the same result.
    for (const auto withElement : { false, true })
    {
        rack::RoutingCompiler::Retiring retiring;
        const juce::XmlElement empty ("Graph");
        const auto routing = compiler.compile (withElement ? &empty : nullptr, nullptr, retiring);
        EXPECT_TRUE (routing->buses.empty());
        EXPECT_EQ (routing->moduleMask, 0u);
        EXPECT_EQ (routing->captureMask, 0u);
        EXPECT_EQ (compiler.getLatency(), 0);
        // Holds although this test never calls the renderer's prepare.
        EXPECT_GE (routing->getMaximumBlockLength(), 4096);
    }
}

// G2 is listed first but is fed by G1, so the order becomes G1, G3, G2: a bus must find its
// sources already rendered.
TEST_F (CompilerFixture, BusesComeAfterTheirSourcesAndLayersFillCaptureSlots)
{
    const auto r =
        compile ({ "node G2 mix", "node G1 mix", "node G3 fx", "edge G1 audio G2 in", "edge L3 audio G1 in",
                   "edge L9 audio G1 in", "edge G2 audio out in", "edge Lx audio G2 in", "edge nowhere audio G2 in" });
    ASSERT_EQ (r->buses.size(), 3u);
    // G1 and G3 have no graph sources; G2 waits for G1.
    EXPECT_EQ (r->buses[0].inputs.size(), 2u);
    // Sources below 100 are layers, numbered as they are; a bus counts from 100, so the 100
    // further down is buses[0].
    EXPECT_EQ (r->buses[0].inputs[0].source, 3);
    EXPECT_EQ (r->buses[0].inputs[1].source, 7); // L9 is clamped to the last layer
    EXPECT_EQ (r->buses[1].kind, rack::RackBus::holdsPlugin);
    // Three edges lead to G2, but "Lx" and "nowhere" name no source and are dropped without
    // failing the compile.
    ASSERT_EQ (r->buses[2].inputs.size(), 1u);
    EXPECT_EQ (r->buses[2].inputs[0].source, 100);
    EXPECT_EQ (r->buses[2].destination, 0);
    // G1 feeds only another bus, and -1 marks a bus without an output of its own.
    EXPECT_EQ (r->buses[0].destination, -1);
    // Only layers that some bus reads are captured: bits 3 and 7, the latter from the clamped L9.
    EXPECT_EQ (r->captureMask, (1u << 3) | (1u << 7));
}

TEST_F (CompilerFixture, OutputCardsGiveDestinations)
{
    struct Case
    {
        const char* edge;
        int destination;
    };

    // The plain output is 0, "out_p3" is 3 and "out_p40" is clamped to 15. In the last two cases
    // the output is named by the port the edge leaves from, and it counts although the graph has
    // no node G5.
    for (const auto& c : { Case { "edge G1 audio out in", 0 }, Case { "edge G1 audio out_p3 in", 3 },
                           Case { "edge G1 audio out_p40 in", 15 }, Case { "edge G1 audio out_each in", -1 },
                           Case { "edge G1 out G5 in", 0 }, Case { "edge G1 out_p2 G5 in", 2 } })
    {
        const auto r = compile ({ "node G1 mix", c.edge });
        ASSERT_EQ (r->buses.size(), 1u);
        EXPECT_EQ (r->buses[0].destination, c.destination) << c.edge;
    }
}

TEST_F (CompilerFixture, NodesInALoopAreLeftOut)
{
    // G3 hangs on the loop, so it is never placed either; G4 is.
    const auto r = compile ({ "node G1 mix", "node G2 mix", "node G3 mix", "node G4 mix", "edge G1 audio G2 in",
                              "edge G2 audio G1 in", "edge G1 audio G3 in", "edge L0 audio G4 in" });
    // Dropping a loop does not fail the compile: the one bus left is G4, fed by layer 0.
    ASSERT_EQ (r->buses.size(), 1u);
    ASSERT_EQ (r->buses[0].inputs.size(), 1u);
    EXPECT_EQ (r->buses[0].inputs[0].source, 0);
}

// Paths that end in the same place must arrive together, so each is delayed by the longest latency
// minus its own.
TEST_F (CompilerFixture, LatencyIsLinedUpAcrossOutputs)
{
    const auto two = compile ({ "node G1 fx Lat64", "node G2 fx Half", "edge L0 audio G1 in", "edge L1 audio G2 in",
                                "edge G1 audio out in", "edge G2 audio out in" });
    ASSERT_EQ (two->buses.size(), 2u);
    // The longest path is 64 samples. G1 already has 64 and waits 0; G2 has 0 and waits 64.
    EXPECT_EQ (two->buses[0].outputDelay, 0);
    EXPECT_EQ (two->buses[1].outputDelay, 64);
    EXPECT_EQ (compiler.getLatency(), 64);

    const auto three =
        compile ({ "node G1 fx Lat64", "node G2 fx Half", "node G3 fx Half", "edge L0 audio G1 in",
                   "edge L1 audio G2 in", "edge G1 audio G3 in", "edge G2 audio out in", "edge G3 audio out in" });
    ASSERT_EQ (three->buses.size(), 3u);
    const auto& g3 = three->buses[2];
    ASSERT_EQ (g3.inputs.size(), 1u);
    EXPECT_EQ (g3.inputs[0].delay, 0);
    // Latency adds up along a path: G3 adds nothing itself but sits behind G1, so 64 + 0 = 64. It
    // therefore needs no output delay, while G2 still waits the full 64.
    EXPECT_EQ (g3.latency, 64);
    EXPECT_EQ (g3.outputDelay, 0);
    EXPECT_EQ (three->buses[1].outputDelay, 64);

    // A mix fed by a slow and a fast path delays the fast one.
    const auto mix = compile ({ "node G1 fx Lat64", "node G2 fx Half", "node G3 mix", "edge L0 audio G1 in",
                                "edge L0 audio G2 in", "edge G1 audio G3 in", "edge G2 audio G3 in" });
    // The same sum at a mix: its inputs arrive at 64 and 0, so the second waits 64.
    ASSERT_EQ (mix->buses[2].inputs.size(), 2u);
    EXPECT_EQ (mix->buses[2].inputs[0].delay, 0);
    EXPECT_EQ (mix->buses[2].inputs[1].delay, 64);
    // The latency reported counts only what reaches an output, so the 64 samples inside this graph
    // do not show.
    EXPECT_EQ (compiler.getLatency(), 0); // no output is wired
}

TEST_F (CompilerFixture, SideChainInputsAndChannels)
{
    const auto r = compile ({ "node G1 fx SideHalf", "edge L0 audio G1 in", "edge L1 audio G1 side" });
    ASSERT_EQ (r->buses.size(), 1u);
    // The main input takes channels 0 and 1 and the side input follows, so it starts at channel 2
    // of 4.
    EXPECT_EQ (r->buses[0].channels, 4);
    EXPECT_EQ (r->buses[0].sideChannel, 2);
    // The port an edge enters decides its list: "side" goes here, and the main list keeps its
    // single input.
    ASSERT_EQ (r->buses[0].sideInputs.size(), 1u);
    EXPECT_EQ (r->buses[0].sideInputs[0].source, 1);
    EXPECT_EQ (r->buses[0].inputs.size(), 1u);
}

TEST_F (CompilerFixture, EdgeLevelsAreClampedAndKeepTheirObject)
{
    auto r = compile ({ "node G1 mix", "edge L0 audio G1 in 1.7" });
    // The level is an atomic that the compiler keeps for the edge and the routing only points to.
    // That lets a gain change while a routing is in use.
    auto* level = r->buses[0].inputs[0].level;
    ASSERT_NE (level, nullptr);
    EXPECT_FLOAT_EQ (level->load(), 1.0f);

    // Assigning destroys the first routing, yet the address taken from it stays good, and the new
    // value appears in that same object.
    r = compile ({ "node G1 mix", "edge L0 audio G1 in 0.25" });
    EXPECT_EQ (r->buses[0].inputs[0].level, level);
    EXPECT_FLOAT_EQ (level->load(), 0.25f);
    // The key is the node fed, then the source, then the port entered.
    EXPECT_EQ (compiler.edgeLevel ("G1|L0|in"), level);
}

// A chain counts only if it leads all the way back from the layer to the rack's note input through
// note modules; otherwise the layer gets no modules at all, not the part that was good.
TEST_F (CompilerFixture, NoteChainsRunFromTheInputToALayer)
{
    struct Case
    {
        juce::StringArray lines;
        int layer;
        std::vector<int> kinds;
    };

    using K = rack::NoteModule;
    // The second case starts at a device input instead of the rack's input. In the fourth a mix
    // interrupts the notes, so the valid filter after it is dropped too; the fifth has a type the
    // compiler does not know.
    const std::vector<Case> cases {
        { { "node G1 ntranspose", "node G2 scalelock", "edge in notes G1 notes", "edge G1 notes G2 notes",
            "edge G2 notes L2 notes" },
          2,
          { K::transpose, K::scaleLock } },
        { { "node G9 devin", "node G1 ntranspose", "node G2 scalelock", "edge G9 notes G1 notes",
            "edge G1 notes G2 notes", "edge G2 notes L2 notes" },
          2,
          {} },
        // A device input beside the main feed is passed over.
        { { "node G9 devin", "node G1 nvelocity", "edge G9 notes L1 notes", "edge in notes G1 notes",
            "edge G1 notes L1 notes" },
          1,
          { K::velocity } },
        { { "node G1 nfilter", "node G2 mix", "edge in notes G2 notes", "edge G2 notes G1 notes",
            "edge G1 notes L0 notes" },
          0,
          {} },
        { { "node G1 mystery", "edge in notes G1 notes", "edge G1 notes L0 notes" }, 0, {} },
    };

    for (const auto& c : cases)
    {
        const auto r = compile (c.lines);
        std::vector<int> kinds;

        for (const auto& m : r->chains[(size_t) c.layer])
            kinds.push_back (m.kind);

        EXPECT_EQ (kinds, c.kinds) << c.lines.joinIntoString (", ");
        // The shortcut must agree with the chain itself, for empty chains as well.
        EXPECT_EQ (r->hasNoteModules (c.layer), ! c.kinds.empty());
    }
}

TEST_F (CompilerFixture, AChainOfMoreThanThirtyTwoModulesInstallsNothing)
{
    // The longest chain allowed and one more. At 33 nothing is kept: cutting the chain at 32 would
    // transpose by the wrong amount without a sign of it.
    for (const auto length : { 32, 33 })
    {
        juce::StringArray lines { "edge in notes G1 notes" };

        // Each module feeds the next and the last one feeds layer 4, so the chain has exactly as
        // many modules as the length says.
        for (int i = 1; i <= length; ++i)
        {
            lines.add ("node G" + juce::String (i) + " ntranspose semis=1");
            lines.add ("edge G" + juce::String (i) + " notes "
                       + (i == length ? juce::String ("L4") : "G" + juce::String (i + 1)) + " notes");
        }

        const auto r = compile (lines);
        EXPECT_EQ ((int) r->chains[4].size(), length == 32 ? 32 : 0);
    }
}

TEST_F (CompilerFixture, NoteModuleSettingsAreRead)
{
    const auto r =
        compile ({ "node G1 nfilter lo=40 hi=80 vlo=5 vhi=100 keys=1", "node G2 nvelocity curve=3 olo=10 ohi=90",
                   "node G3 ntranspose semis=-7", "edge in notes G1 notes", "edge G1 notes G2 notes",
                   "edge G2 notes G3 notes", "edge G3 notes L0 notes" });
    ASSERT_EQ (r->chains[0].size(), 3u);
    const auto& f = r->chains[0][0];
    // Compared as lists, so that a failure prints all the settings side by side.
    EXPECT_EQ (std::vector<int> ({ f.keyLow, f.keyHigh, f.velocityLow, f.velocityHigh, f.keys }),
               std::vector<int> ({ 40, 80, 5, 100, 1 }));
    EXPECT_EQ (std::vector<int> ({ r->chains[0][1].curve, r->chains[0][1].outLow, r->chains[0][1].outHigh }),
               std::vector<int> ({ 3, 10, 90 }));
    EXPECT_EQ (r->chains[0][2].semitones, -7);
}

// A note-off must be mapped as its note-on was, whatever the graph says by then. If it used the
// new setting, the layer would never get the end of the note it is playing.
TEST_F (CompilerFixture, AHeldNoteKeepsItsMappingAcrossARecompile)
{
    const auto* first = build ({ "node G1 ntranspose semis=2", "edge in notes G1 notes", "edge G1 notes L0 notes" });
    ASSERT_NE (first, nullptr);

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // Running the modules records the held note in the routing, which is why the const of the
    // borrowed pointer is cast away.
    const_cast<rack::CompiledRouting*> (first)->runNoteModules (on, 0, 0, false);
    // 60 + 2 = 62, remembered for as long as the key is down.
    EXPECT_EQ (first->mapNoteThroughModules (0, 1, 60), 62);

    auto* second = const_cast<rack::CompiledRouting*> (
        build ({ "node G1 ntranspose semis=5", "edge in notes G1 notes", "edge G1 notes L0 notes" }));
    ASSERT_NE (second, first);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    // With the new setting alone key 60 would end note 65; the mapping carried over from the first
    // routing makes it 62.
    second->runNoteModules (off, 0, 0, false);
    const juce::MidiBuffer empty;
    const auto& out = second->layerMidi (0, empty);
    ASSERT_EQ (out.getNumEvents(), 1);
    EXPECT_EQ ((*out.begin()).getMessage().getNoteNumber(), 62);
}

// Loading a plug-in is costly and loses its live state, so an instance is kept as long as its
// description matches, even when its node gets another id.
TEST_F (CompilerFixture, EffectPluginsSurviveRecompilesAndMoveWithTheirNode)
{
    std::vector<juce::AudioProcessor*> removed;
    compiler.onRackPluginRemoved = [&] (juce::AudioProcessor& p) { removed.push_back (&p); };

    build ({ "node M1.G4 fx Half bypass=1 mix=0.5" });
    ASSERT_EQ (factory.created, 1);
    // Kept to recognise the instance by its address; after the later builds it is compared but not
    // used.
    auto* instance = compiler.getModuleEffects().at ("M1.G4").plugin.get();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (compiler.getModuleEffects().at ("M1.G4").settings->bypass.load());
    EXPECT_FLOAT_EQ (compiler.getModuleEffects().at ("M1.G4").settings->mix.load(), 0.5f);

    // Same description, same node: no load.
    const auto* r = build ({ "node M1.G4 fx Half" });
    EXPECT_EQ (factory.created, 1);
    EXPECT_EQ (r->buses[0].plugin, instance);
    // The instance is kept but its settings follow the new graph: the node no longer says
    // bypass=1, so bypass is off again.
    EXPECT_FALSE (r->buses[0].settings->bypass.load());

    // A new id with the same last part and plug-in takes the instance over.
    r = build ({ "node M2.G4 fx Half" });
    EXPECT_EQ (factory.created, 1);
    EXPECT_EQ (r->buses[0].plugin, instance);
    // The entry moved instead of being copied, so the old id is gone.
    EXPECT_EQ (compiler.getModuleEffects().count ("M1.G4"), 0u);

    // Another description: a new load; the old instance is handed to the callback.
    r = build ({ "node M2.G4 fx Lat64" });
    // Same id and same file, but another name and so another description: the id alone does not
    // save the instance.
    EXPECT_EQ (factory.created, 2);
    EXPECT_NE (r->buses[0].plugin, instance);
    EXPECT_EQ (removed, std::vector<juce::AudioProcessor*> { instance });

    // Gone from the graph: the entry goes.
    build ({ "node G1 mix" });
    EXPECT_TRUE (compiler.getModuleEffects().empty());
    // The second one handed over is the Lat64 instance.
    EXPECT_EQ (removed.size(), 2u);
    // Nothing replaced during these builds is still waiting to be let go.
    EXPECT_EQ (compiler.getRetiredCount(), 0u);
}

// A new copy of a module should sound like the one already playing. Its effect therefore starts
// from the running instance's present state, not from the older state stored in the graph.
TEST_F (CompilerFixture, ASecondModuleInstanceStartsFromTheFirstOnesState)
{
    auto g = graphOf ({ "node M1.G4 fx Half" });
    juce::MemoryBlock saved ("abc", 3);
    // The state is stored in JUCE's own base64 form, which begins with the size, so it must be
    // written by the same class that reads it.
    g->getChildByName ("Node")->setAttribute ("state", saved.toBase64Encoding());
    compiler.buildRackRouting (g.get());
    auto* first = dynamic_cast<HalfEffect*> (compiler.getModuleEffects().at ("M1.G4").plugin.get());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->savedState, saved);
    // Changes the running effect behind the graph's back, so that the live state and the stored
    // one differ.
    first->savedState = juce::MemoryBlock ("live", 4);

    auto two = graphOf ({ "node M1.G4 fx Half", "node M2.G4 fx Half" });
    // Child 1 is M2.G4. It carries "abc" itself, so finding "live" in it proves that the first
    // instance came before the stored state.
    two->getChildElement (1)->setAttribute ("state", saved.toBase64Encoding());
    compiler.buildRackRouting (two.get());
    auto* second = dynamic_cast<HalfEffect*> (compiler.getModuleEffects().at ("M2.G4").plugin.get());
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);
    EXPECT_EQ (second->savedState, juce::MemoryBlock ("live", 4));
}

TEST_F (CompilerFixture, EffectsThatCannotLoadKeepARecordWithoutAPlugin)
{
    factory.crashed.add ("Crashy");
    // Three reasons not to load: G1 is on the crash list, G2 has no description, and G3 is moved
    // below to a file the factory does not know.
    auto g = graphOf ({ "node G1 fx Crashy", "node G2 fx", "node G3 fx Half" });
    g->getChildElement (2)->getChildByName ("PLUGIN")->setAttribute ("file", "/elsewhere/Half.vst3");
    g->getChildElement (2)->getChildByName ("PLUGIN")->setAttribute ("fileOrIdentifier", "/elsewhere/Half.vst3");
    compiler.buildRackRouting (g.get());
    const auto* r = renderer.routing.load();
    ASSERT_EQ (r->buses.size(), 3u);

    // A bus without its plug-in stays in the routing with its kind and settings, so the wiring
    // around it holds.
    for (const auto& bus : r->buses)
    {
        EXPECT_EQ (bus.plugin, nullptr);
        EXPECT_EQ (bus.kind, rack::RackBus::holdsPlugin);
        EXPECT_NE (bus.settings, nullptr);
    }

    // All three were refused before the factory was asked for an instance.
    EXPECT_EQ (factory.created, 0);
    // Only the crash is reported by name; the other two leave no entry.
    EXPECT_EQ (doc.skippedRackPlugins, juce::StringArray { "Crashy" });

    // The same graph again must not list the plug-in twice.
    compiler.buildRackRouting (g.get());
    EXPECT_EQ (doc.skippedRackPlugins.size(), 1);
}

// A module card is replaced by the nodes of its definition, and the edges of the card are joined
// to the inner nodes through its ports.
TEST_F (CompilerFixture, ModuleCardsPlayTheirInsides)
{
    auto g =
        graphOf ({ "node G3 module def=D1", "node G4 module def=D1", "node G5 module def=D9", "edge L0 audio G3 in1",
                   "edge G3 out1 out in", "edge L1 audio G4 in1", "edge L2 audio G5 in1", "edge G5 out1 out in" });
    // Inside, "in1" leads to the effect and the effect to "out1", so a card fed at in1 and wired
    // from out1 plays its layer through that effect.
    const auto def = juce::parseXML (R"(<Def id="D1"><Node id="IN" type="modin"/><Node id="OUT" type="modout"/>
        <Node id="G2" type="fx"/><Edge from="IN" fromPort="in1" to="G2" toPort="in"/>
        <Edge from="G2" fromPort="audio" to="OUT" toPort="out1"/></Def>)");
    // Child 2 is the effect node. The description is generated, so it is added here instead of in
    // the text, and release hands it to the node.
    def->getChildElement (2)->addChildElement (juce::parseXML (plugin ("Half")).release());
    // The graph owns what is added to it, so it gets a copy and def keeps the original.
    g->addChildElement (new juce::XmlElement (*def));
    compiler.buildRackRouting (g.get());

    const auto* r = renderer.routing.load();
    // One effect for each of G3 and G4. The cards and their inner port nodes make no bus of their
    // own, and G5 has no definition, so its wired output gives nothing.
    ASSERT_EQ (r->buses.size(), 2u);
    EXPECT_NE (r->buses[0].plugin, nullptr);
    // Cards that share a definition still have an instance each.
    EXPECT_NE (r->buses[1].plugin, r->buses[0].plugin);
    EXPECT_EQ (r->buses[0].destination, 0);
    // G4's out1 is wired to nothing.
    EXPECT_EQ (r->buses[1].destination, -1);
    ASSERT_EQ (r->buses[0].inputs.size(), 1u);
    EXPECT_EQ (r->buses[0].inputs[0].source, 0);
    EXPECT_EQ (r->captureMask, 0b11u); // the card without a definition takes nothing in
    // An inner effect is known by the card's id, a dot and its id in the definition, which keeps
    // the two cards' effects apart.
    EXPECT_EQ (compiler.getModuleEffects().count ("G3.G2"), 1u);
    EXPECT_EQ (compiler.getModuleEffects().count ("G4.G2"), 1u);
}

TEST_F (CompilerFixture, LanesDriveTheParametersTheirMacroMaps)
{
    // The port "ctl_M1" leads to the macro M1. Lane 3 uses slot 3 of the controller values and CC
    // 7 slot 107, so CCs start at 100.
    auto g = graphOf ({ "node G3 module def=D1", "node G1 lane lane=3", "node G4 ccin cc=7", "edge G1 ctl G3 ctl_M1",
                        "edge G4 ctl G3 ctl_M2", "edge L0 audio G3 in1" });
    // Param -1 is the effect's mix instead of one of its parameters, and its lo above its hi turns
    // the movement round.
    const auto def = juce::parseXML (R"(<Def id="D1"><Node id="G2" type="fx"/>
        <Macro id="M1"><Map node="G2" param="0" lo="0.2" hi="0.6"/><Map node="G2" param="5"/></Macro>
        <Macro id="M2"><Map node="G2" param="-1" lo="1" hi="0"/></Macro></Def>)");
    def->getChildElement (0)->addChildElement (juce::parseXML (plugin ("Half")).release());
    g->addChildElement (new juce::XmlElement (*def));

    // Set before the build: lane 3 is in use and must keep its value, while lane 9 is not and must
    // go back to -1, which means no value.
    compiler.controllerValues[3].store (0.5f);
    compiler.controllerValues[9].store (0.4f);
    compiler.buildRackRouting (g.get());
    EXPECT_FLOAT_EQ (compiler.controllerValues[3].load(), 0.5f);
    EXPECT_FLOAT_EQ (compiler.controllerValues[9].load(), -1.0f); // no route uses lane 9
    EXPECT_FLOAT_EQ (compiler.controllerValues[107].load(), -1.0f);

    auto* r = renderer.routing.load();
    // Of the three maps M1's first and M2's only one remain, one route for each.
    ASSERT_EQ (r->controlRoutes.size(), 2u); // parameter 5 does not exist
    auto* effect = dynamic_cast<HalfEffect*> (compiler.getModuleEffects().at ("G3.G2").plugin.get());
    ASSERT_NE (effect, nullptr);

    // The compile already sent the lane's value: no block needs to run, and the change is not the user's.
    EXPECT_NEAR (effect->tone->get(), 0.4f, 1.0e-5f);
    EXPECT_EQ (compiler.touchCapture.lastTouchedFx.load(), nullptr);
    r->applyControlRoutes (compiler.controllerValues);
    EXPECT_NEAR (effect->tone->get(), 0.4f, 1.0e-5f);
    const auto& settings = *compiler.getModuleEffects().at ("G3.G2").settings;
    // A slot at -1 is passed over, not played as a value, so the mix keeps its default.
    EXPECT_FLOAT_EQ (settings.mix.load(), 1.0f); // the CC has no value yet

    compiler.controllerValues[107].store (0.25f);
    r->applyControlRoutes (compiler.controllerValues);
    // The reversed range gives 1 + 0.25 × (0 - 1) = 0.75.
    EXPECT_FLOAT_EQ (settings.mix.load(), 0.75f);
}

// Runs the buses directly, without the renderer, with the capture slots filled by hand in place of
// rendered layers.
TEST_F (CompilerFixture, BusesSumTheirSourcesIntoTheirOutput)
{
    auto* r = const_cast<rack::CompiledRouting*> (
        build ({ "node G1 mix", "node G2 fx Half", "edge L0 audio G1 in 0.5", "edge L1 audio G1 in",
                 "edge G1 audio G2 in", "edge G2 audio out in" }));
    const int n = 64;
    r->clearCaptureSlots (n);
    r->captureSlot (0)->clear();
    r->captureSlot (1)->clear();

    for (int c = 0; c < 2; ++c)
    {
        juce::FloatVectorOperations::fill (r->captureSlot (0)->getWritePointer (c), 1.0f, n);
        juce::FloatVectorOperations::fill (r->captureSlot (1)->getWritePointer (c), 0.25f, n);
    }

    juce::AudioBuffer<float> audio (2, n);
    // JUCE does not clear a new buffer, and the samples checked below must hold nothing but the
    // buses' output.
    audio.clear();
    rack::MixTargets targets;
    targets.audio = &audio;
    targets.routing = r;
    r->runBuses (targets, n, nullptr);

    // (1.0 × 0.5 + 0.25) through the halving effect.
    EXPECT_FLOAT_EQ (audio.getSample (0, n - 1), 0.375f);
    EXPECT_FLOAT_EQ (audio.getSample (1, 0), 0.375f);
}

TEST_F (CompilerFixture, TheRendererPlaysALayerThroughTheGraphToTheMainOutput)
{
    std::vector<racktest::NoteRecorder*> recorders;
    renderer.prepare (256);
    layers[1].setCopies (racktest::makeRecorders (1, recorders), 48000.0, 256, 0.0, 1.0);
    layers[1].setOutput (33); // the layer's audio goes to its capture slot only

    juce::AudioBuffer<float> audio (2, 256);
    // Renders one block with a note starting at its first sample and returns the peak of the left
    // channel's second half, so what happens at the very start of the block does not count.
    auto play = [&]
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        rack::RackBlock b;
        b.audio = &audio;
        b.midi = &midi;
        b.sampleRate = 48000.0;
        b.controllerValues = &compiler.controllerValues;
        EXPECT_TRUE (renderer.render (b));
        return audio.getMagnitude (0, 128, 128);
    };

    build ({ "node G1 mix", "edge L1 audio G1 in" }); // the mix goes nowhere
    // Exactly zero: with the layer's own output off, any sound could only come from a bus that
    // should not be heard.
    EXPECT_EQ (play(), 0.0f);

    build ({ "node G1 mix", "edge L1 audio G1 in", "edge G1 audio out in" });
    const auto full = play();
    EXPECT_GT (full, 0.0f);

    build ({ "node G1 mix", "edge L1 audio G1 in 0.5", "edge G1 audio out in" });
    // The tolerance goes with the level measured, so the check does not depend on how loud the
    // recorder plays.
    EXPECT_NEAR (play(), full * 0.5f, full * 1.0e-4f);
    // Waits before the copies are released, so that no render pass can still be using them.
    EXPECT_TRUE (renderer.waitForRenderPass (1));
    layers[1].releaseCopies();
}

TEST_F (CompilerFixture, ADraggedEdgeLevelChangesTheStoredEdgeAndItsLiveGain)
{
    // Three nodes come first, so the edges are children 3 to 5. Two of them enter G2's "in"; the
    // one into "side" lies between them to show that it is not counted.
    doc.rackRouting = graphOf ({ "node G2 mix", "node G1 mix", "node G3 mix", "edge in audio G2 in",
                                 "edge G1 audio G2 side", "edge G3 audio G2 in" });
    compiler.buildRackRouting (doc.rackRouting.get());
    juce::CriticalSection lock;
    rack::RackLiveValues live { doc, compiler, lock };
    auto* third = doc.rackRouting->getChildElement (5);

    // The index counts the edges into the main input only, so 1 is child 5. The rows build on each
    // other: 0.5 is stored, -0.5 is clamped to 0, 1.0 removes the attribute because it is the
    // default, and index 2 does not exist and changes nothing.
    const struct
    {
        int index;
        float level;
        const char* stored; ///< nullptr: no "level"
        float gain;
    } cases[] = { { 1, 0.5f, "0.5", 0.5f },
                  { 1, -0.5f, "0.0", 0.0f },
                  { 1, 1.0f, nullptr, 1.0f },
                  { 2, 0.25f, nullptr, 1.0f } };

    for (const auto& c : cases)
    {
        // Makes a number that tells the rows apart in a failure: index 1 at 0.5 gives 105.
        SCOPED_TRACE (c.index * 100 + (int) (c.level * 10));
        live.setEdgeLevel ("G2", c.index, c.level);

        if (c.stored == nullptr)
            EXPECT_FALSE (third->hasAttribute ("level"));
        else
            EXPECT_FLOAT_EQ ((float) third->getDoubleAttribute ("level"),
                             (float) juce::String (c.stored).getDoubleValue());

        // No build happens between the rows, so the gain must have changed in the object that the
        // installed routing already points to.
        EXPECT_FLOAT_EQ (compiler.edgeLevel ("G2|G3|in")->load(), c.gain);
        EXPECT_FALSE (doc.rackRouting->getChildElement (3)->hasAttribute ("level")); // the first edge stays
    }
}

TEST_F (CompilerFixture, AMacroKnobMovesTheParametersItMapsUnlessAControllerDrivesIt)
{
    // The lane is wired to M2 only, which leaves M1 to its knob.
    doc.rackRouting = graphOf ({ "node G3 module def=D1", "node G1 lane lane=3", "edge G1 ctl G3 ctl_M2" });
    const auto def = juce::parseXML (R"(<Def id="D1"><Node id="G2" type="fx"/>
        <Macro id="M1"><Map node="G2" param="0" lo="0.2" hi="0.6"/></Macro>
        <Macro id="M2"><Map node="G2" param="-1"/></Macro></Def>)");
    def->getChildElement (0)->addChildElement (juce::parseXML (plugin ("Half")).release());
    doc.rackRouting->addChildElement (new juce::XmlElement (*def));
    compiler.buildRackRouting (doc.rackRouting.get());
    juce::CriticalSection lock;
    rack::RackLiveValues live { doc, compiler, lock };
    auto* effect = dynamic_cast<HalfEffect*> (compiler.getModuleEffects().at ("G3.G2").plugin.get());
    ASSERT_NE (effect, nullptr);
    const auto& settings = *compiler.getModuleEffects().at ("G3.G2").settings;

    // 1.7 is clamped to 1, which is stored on the card as mv_M1 and moves the parameter to the top
    // of its range, 0.6.
    live.setMacroValue ("G3", "M1", 1.7f);
    EXPECT_DOUBLE_EQ (doc.rackRouting->getChildElement (0)->getDoubleAttribute ("mv_M1"), 1.0);
    EXPECT_NEAR (effect->tone->get(), 0.6f, 1.0e-5f);
    // The effect's full id is listed with the index of the parameter that the macro drives.
    EXPECT_EQ (live.getMacroDrivenParams().at ("G3.G2"), 0);
    EXPECT_FALSE (live.isPushing());

    // A parameter a macro drives is mapped already: moving it by hand is not captured.
    compiler.touchCapture.liveValues = &live;
    effect->tone->beginChangeGesture();
    effect->tone->endChangeGesture();
    EXPECT_EQ (compiler.touchCapture.lastTouchedFx.load(), nullptr);

    // The lane wired to M2 has no value yet: the knob drives the mix.
    compiler.controllerValues[3].store (-1.0f);
    // The map has no lo or hi, so the knob's value goes to the mix unchanged.
    live.setMacroValue ("G3", "M2", 0.25f);
    EXPECT_FLOAT_EQ (settings.mix.load(), 0.25f);

    // Once the lane has a value, it drives M2 and the knob does not.
    compiler.controllerValues[3].store (0.5f);
    live.setMacroValue ("G3", "M2", 0.75f);
    // Still the 0.25 from before: the 0.75 did not get through.
    EXPECT_FLOAT_EQ (settings.mix.load(), 0.25f);

    // A path that is no module changes nothing.
    live.setMacroValue ("G3.G2", "M1", 0.0f);
    EXPECT_NEAR (effect->tone->get(), 0.6f, 1.0e-5f);
}

// Which parameters are mapped is known only once the values have been pushed, so listeners are
// dropped or given back at a push, and a compile goes by what the last push found.
TEST_F (CompilerFixture, OnlyEffectsNoMacroMapsListenForParametersMovedByHand)
{
    // The same card with two equal effects; only the macro on G2 comes and goes, so G4 shows what
    // must not change.
    const auto withMacro = [] (bool mapped)
    {
        auto g = graphOf ({ "node G3 module def=D1" });
        auto def = juce::parseXML (juce::String (R"(<Def id="D1"><Node id="G2" type="fx"/><Node id="G4" type="fx"/>)")
                                   + (mapped ? R"(<Macro id="M1"><Map node="G2" param="0"/></Macro>)" : "") + "</Def>");
        def->getChildElement (0)->addChildElement (juce::parseXML (plugin ("Half")).release());
        def->getChildElement (1)->addChildElement (juce::parseXML (plugin ("Half")).release());
        g->addChildElement (def.release());
        return g;
    };

    juce::CriticalSection lock;
    rack::RackLiveValues live { doc, compiler, lock };
    compiler.touchCapture.liveValues = &live;
    // A reference, so the lookups below see the entries as each later build leaves them.
    const auto& effects = compiler.getModuleEffects();
    const auto touchByHand = [&effects] (const char* id)
    {
        // Reports failure by its result: a fatal gtest check cannot be used in a function that
        // returns a value.
        auto* effect = dynamic_cast<HalfEffect*> (effects.at (id).plugin.get());

        if (effect == nullptr)
            return false;

        effect->tone->beginChangeGesture();
        effect->tone->endChangeGesture();
        return true;
    };

    // Before the first push nothing is mapped: both effects listen, and the user touches the mapped one.
    doc.rackRouting = withMacro (true);
    compiler.buildRackRouting (doc.rackRouting.get());
    ASSERT_NE (effects.at ("G3.G2").listener, nullptr);
    const auto* mappedEffect = effects.at ("G3.G2").plugin.get();
    ASSERT_TRUE (touchByHand ("G3.G2"));
    EXPECT_EQ (compiler.touchCapture.lastTouchedFx.load(), effects.at ("G3.G2").listener.get());

    // The push maps G2: its listener goes (and with it the last touch it held); G4 keeps its own.
    live.pushModuleParameterValues();
    EXPECT_EQ (effects.at ("G3.G2").listener, nullptr);
    // The last touch pointed to the listener just destroyed, so it has to be cleared with it.
    EXPECT_EQ (compiler.touchCapture.lastTouchedFx.load(), nullptr);
    ASSERT_NE (effects.at ("G3.G4").listener, nullptr);

    ASSERT_TRUE (touchByHand ("G3.G4"));
    EXPECT_EQ (compiler.touchCapture.lastTouchedFx.load(), effects.at ("G3.G4").listener.get());

    // A compile that reloads the mapped effect gives the new instance no listener either.
    doc.rackRouting = withMacro (true);
    // Child 1 of the graph is the definition, then its first node G2, then that node's
    // description. The new name makes it another plug-in and forces a load.
    doc.rackRouting->getChildElement (1)->getChildElement (0)->getChildElement (0)->setAttribute ("name", "Lat8");
    compiler.buildRackRouting (doc.rackRouting.get());
    ASSERT_NE (effects.at ("G3.G2").plugin, nullptr);
    EXPECT_NE (effects.at ("G3.G2").plugin.get(), mappedEffect);
    // Checked before the push: the compile itself must remember that G2 is mapped, or the new
    // instance would listen until the next push.
    EXPECT_EQ (effects.at ("G3.G2").listener, nullptr);
    live.pushModuleParameterValues();
    EXPECT_EQ (effects.at ("G3.G2").listener, nullptr);

    // Once the macro no longer maps it, it listens again.
    doc.rackRouting = withMacro (false);
    compiler.buildRackRouting (doc.rackRouting.get());
    // The build alone is not relied on here; the push finds the map gone and gives the listener
    // back.
    live.pushModuleParameterValues();
    EXPECT_NE (effects.at ("G3.G2").listener, nullptr);
    EXPECT_NE (effects.at ("G3.G4").listener, nullptr);
}

TEST_F (CompilerFixture, AParameterMovedByHandIsTheLastTouchedOneOfItsEffect)
{
    build ({ "node M1.G4 fx Half" });
    // Good only until the next build that changes the id, as that removes the M1.G4 entry; the
    // listener is looked up again below.
    const auto& entry = compiler.getModuleEffects().at ("M1.G4");
    auto* effect = dynamic_cast<HalfEffect*> (entry.plugin.get());
    ASSERT_NE (effect, nullptr);
    ASSERT_NE (entry.listener, nullptr);
    auto& capture = compiler.touchCapture;
    EXPECT_EQ (capture.lastTouchedFx.load(), nullptr);
    EXPECT_EQ (capture.lastTouchedParam.load(), -1);

    // Host automation arrives on another thread: never captured.
    std::thread automation ([effect] { effect->tone->setValueNotifyingHost (0.3f); });
    automation.join();
    EXPECT_EQ (capture.lastTouchedFx.load(), nullptr);

    // While suspended, a change from this very thread is ignored as well, though it would
    // otherwise count as the user's.
    capture.suspended.store (true);
    effect->tone->setValueNotifyingHost (0.4f);
    EXPECT_EQ (capture.lastTouchedFx.load(), nullptr);
    capture.suspended.store (false);

    // The start of the gesture is enough: the effect is captured before any value changes.
    effect->tone->beginChangeGesture();
    EXPECT_EQ (capture.lastTouchedFx.load(), entry.listener.get());
    EXPECT_EQ (capture.lastTouchedParam.load(), 0);
    effect->tone->endChangeGesture();

    // The listener moves with its entry to a node with a new id, and goes with it.
    build ({ "node M2.G4 fx Half" });
    const auto* moved = compiler.getModuleEffects().at ("M2.G4").listener.get();
    ASSERT_NE (moved, nullptr);
    EXPECT_EQ (moved->getNodeId(), "M2.G4");
    // The capture still refers to this effect's listener, which now answers with the new id.
    EXPECT_EQ (capture.lastTouchedFx.load(), moved);

    build ({ "node G1 mix" });
    // The effect's entry is gone, and the capture must not be left pointing into it.
    EXPECT_EQ (capture.lastTouchedFx.load(), nullptr);
}

TEST (LayerInputMasks, DeviceInputCardsForceTheirSourceOnTheLayersTheyFeed)
{
    std::array<rack::Rack, 8> layers;
    // Gives the source number of an open device by its name, or -1 when it is not open.
    const auto sourceOf = [] (const juce::String& name) { return name == "Keys" ? 5 : -1; };
    const auto masks = [&] (const juce::StringArray& lines)
    {
        const auto g = graphOf (lines);
        rack::applyLayerInputMasks (g.get(), layers, sourceOf);
    };

    // Two channel ports into layer 2 set those lanes; a source without "dev" or "src" is 1.
    masks ({ "node D1 devin", "edge D1 notesch3 L2 notes", "edge D1 notesch5 L2 notes" });
    EXPECT_EQ (layers[2].settings.forcedSources.load(), 1u << 1);
    // Each channel port sets the bit of its own number, so channels 3 and 5 give 0x28.
    EXPECT_EQ (layers[2].settings.sourceLaneMasks[1].load(), (1u << 3) | (1u << 5));
    EXPECT_EQ (layers[2].settings.removedSources.load(), 1u << 1); // it does not feed the rack's input
    EXPECT_EQ (layers[3].settings.forcedSources.load(), 0u);

    const struct
    {
        juce::StringArray lines;
        int layer;
        std::uint32_t forced, removed, lanesOfSource, source;
    } cases[] = {
        { { "node D1 devin src=4", "edge D1 notes L2 notes" }, 2, 1u << 4, 1u << 4, 0x1FFFF, 4 }, // all lanes
        { { "node D1 devin src=4", "edge D1 notes in notes" }, 2, 0, 0, 0, 4 }, // only the input: nothing
        { { "node D1 devin dev=Keys", "edge D1 notesch20 L0 notes", "edge D1 notes in notes" },
          0,
          1u << 5,
          0,
          1u << 16,
          5 }, // an open device by name; channels past 16 count as 16
        { { "node D1 devin dev=Gone", "edge D1 notes L0 notes" }, 0, 0, 0, 0, 5 }, // not open: not counted
        { { "node D1 devin src=40", "edge D1 notes L9 notes" }, 0, 0, 1u << 15, 0, 15 }, // no such layer
    };

    for (const auto& c : cases)
    {
        masks (c.lines);
        const auto& s = layers[(size_t) c.layer].settings;
        EXPECT_EQ (s.forcedSources.load(), c.forced) << c.lines.joinIntoString (", ");
        EXPECT_EQ (s.removedSources.load(), c.removed) << c.lines.joinIntoString (", ");
        EXPECT_EQ (s.sourceLaneMasks[c.source].load(), c.lanesOfSource) << c.lines.joinIntoString (", ");
    }

    // Without a graph nothing changes.
    rack::applyLayerInputMasks (nullptr, layers, sourceOf);
    // The mask of the last row is still there: no graph means leave things as they are, not clear
    // them.
    EXPECT_EQ (layers[0].settings.removedSources.load(), 1u << 15);
}

TEST_F (CompilerFixture, ASecondNodeWithTheSameIdIsLeftOut)
{
    // The first node of an id is the one edges reach; the second never takes its effect entry from under it.
    for (const auto* second : { "node G1 mix", "node G1 fx Lat64" })
    {
        // The second build meets the entry the first one left, which is when a duplicate node
        // could replace its plug-in.
        for (int compile = 0; compile < 2; ++compile)
        {
            const auto* r = build ({ "node G1 fx Half", second, "edge L1 audio G1 in", "edge G1 audio out in" });
            // The duplicate adds no bus, whatever its type.
            ASSERT_EQ (r->buses.size(), 1u) << second;
            const auto& entry = compiler.getModuleEffects().at ("G1");
            ASSERT_NE (entry.plugin, nullptr);
            EXPECT_EQ (r->buses[0].plugin, entry.plugin.get());
            // Half reports 0; a latency of 64 would mean that the duplicate's Lat64 had been
            // loaded in its place.
            EXPECT_EQ (entry.plugin->getLatencySamples(), 0) << second; // still the first node's plug-in
        }

        // Building the same graph twice replaced no instance, so nothing is waiting to be let go.
        EXPECT_EQ (compiler.getRetiredCount(), 0u);
    }
}
