/*
 * Drives graph edits through the edit history and the rebuilder, and checks both the graph tree
 * and the rack that runs. A test reads a rack from XML, which also resets the history, then
 * applies an edit to the graph; the rebuilder carries it into the layers, and undo or redo does
 * the same in reverse. Most checks compare the tree with the XML written back from the running
 * rack, since either could change without the other. The last test skips the history and feeds
 * altered XML straight to the rebuilder, to see from its log which steps a difference causes.
 */
#include "support/RackTestSupport.h"

#include "processor/rack/graph/RackConversions.h"
#include "processor/rack/layers/RackEditHistory.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using racktest::describe;

namespace
{
// The byte count leaves out the terminating zero, so the decoded state holds exactly the
// characters of the text.
juce::String stateText (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()).toBase64Encoding();
}

juce::String plainState (const juce::MemoryBlock& block) { return block.toString(); }

/** A rack of layers, effect chains, the rebuild and the edit history, wired as the processor wires them. */
struct EditableRack
{
    std::array<rack::Rack, 8> layers;
    rack::RackDocument doc;
    juce::CriticalSection lock;
    racktest::RecorderFactory factory;
    // The members from here on hold references to those above them, so the order of declaration
    // matters: each is built after what it refers to and destroyed before it.
    rack::RackElementIO io { doc, layers, lock };
    rack::RackEffectChains chains { doc, layers, lock };
    juce::ValueTree graphTree { "RackGraph" };
    juce::UndoManager undoManager { 30000, 200 };
    rack::RackRebuilder rebuilder { doc, io, chains, lock };
    rack::RackEditHistory history { graphTree, undoManager, rebuilder };

    EditableRack()
    {
        io.setFactory (&factory);
        io.setPlaybackDetails (48000.0, 256);
        chains.setFactory (&factory);
        chains.setPlaybackDetails (48000.0, 256);
        // Posted work runs at once, inside the call that posts it, so these tests need no message
        // loop and no draining step.
        chains.post = [] (std::function<void()> f) { f(); };
        // Both callbacks capture this, so an EditableRack has to stay where it was built.
        rebuilder.writeRack = [this] (juce::XmlElement& parent, bool withStates)
        { io.writeRackState (parent, withStates); };
        rebuilder.loadWhole = [this] (const juce::XmlElement& e) { io.applyRackStateElement (e); };
    }

    std::unique_ptr<juce::XmlElement> written (bool withStates) { return rebuilder.writeRunning (withStates); }

    // The reset must follow the read: it fills the graph tree from the rack just loaded and leaves
    // nothing to undo, which is the starting point the tests count from. A failed parse ends only
    // this helper, not the calling test.
    void read (const juce::String& xml)
    {
        auto e = juce::parseXML (xml);
        ASSERT_NE (e, nullptr);
        io.applyRackStateElement (*e);
        history.reset();
    }

    // Gives null when the layer has no plug-in or one that is not a StandIn, so tests assert on it
    // before they use the state.
    racktest::StandIn* synth (int layer)
    {
        return dynamic_cast<racktest::StandIn*> (doc.layers[(size_t) layer].plugin.get());
    }

    // A ValueTree is a shared handle, so the view looks at the history's own tree and not at a
    // copy.
    int graphNodesOfType (const juce::String& type)
    {
        rack::graph::Graph view (nullptr);
        view.tree = graphTree;
        return (int) view.nodesOfType (type).size();
    }
};

juce::String pluginXml (const juce::String& name)
{
    // Written on a single line and without the XML header, because the text is pasted inside
    // another element, where a header would not parse.
    return describe (name).createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Layer 0 has four copies and no plug-in of its own; layer 2 hosts "Recorder" with the state
// "saved". The parameter sets the rack's on switch.
juce::String twoLayerRack (const juce::String& on = "1")
{
    return "<Loomwork on=\"" + on
           + "\" multicore=\"0\"><Layer i=\"0\" copies=\"4\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\"/>"
             "<Layer i=\"2\" copies=\"2\" zlo=\"0\" zhi=\"127\" gain=\"1.0\" out=\"0\" share=\"-1\" state=\""
           + stateText ("saved") + "\">" + pluginXml ("Recorder") + "</Layer></Loomwork>";
}

// The smallest edit that shows up in both places: one more "mix" node in the tree and one more
// child of the written Graph element.
const rack::RackEdit addMix = [] (rack::graph::Graph& g, juce::String&)
{
    g.addNode ("mix", g.nextNodeId());
    return true;
};
} // namespace

TEST (RackEditEntry, EveryEditIsOneUndoStepAndUndoRedoMoveTheRunningRack)
{
    EditableRack r;
    r.read (twoLayerRack());
    ASSERT_NE (r.synth (2), nullptr);
    EXPECT_FALSE (r.history.undo (false));

    juce::String message;
    ASSERT_TRUE (r.history.apply (addMix, message));
    ASSERT_TRUE (r.history.apply (addMix, message));
    EXPECT_EQ (r.graphNodesOfType ("mix"), 2);
    // Counting in the written XML as well shows that the running rack followed, not just the tree.
    EXPECT_EQ (r.written (false)->getChildByName ("Graph")->getNumChildElements(), 2);

    // The argument picks the direction: false undoes, true redoes. A call with no step left in
    // that direction returns false.
    ASSERT_TRUE (r.history.undo (false));
    EXPECT_EQ (r.graphNodesOfType ("mix"), 1);
    EXPECT_EQ (r.written (false)->getChildByName ("Graph")->getNumChildElements(), 1);
    ASSERT_TRUE (r.history.undo (false));
    EXPECT_EQ (r.graphNodesOfType ("mix"), 0);
    EXPECT_FALSE (r.history.undo (false));

    ASSERT_TRUE (r.history.undo (true));
    EXPECT_EQ (r.graphNodesOfType ("mix"), 1);
    ASSERT_TRUE (r.history.undo (true));
    EXPECT_EQ (r.graphNodesOfType ("mix"), 2);
    EXPECT_FALSE (r.history.undo (true));
}

TEST (RackEditEntry, AResetStartsANewGenerationWithoutHistoryFromTheRunningRack)
{
    EditableRack r;
    r.read (twoLayerRack());
    const auto generation = r.history.getRackGraphGeneration();

    juce::String message;
    ASSERT_TRUE (r.history.apply (addMix, message));
    // The reset rebuilds the graph from the running rack, which already contains the mix node. So
    // the node stays although the step that added it is gone.
    r.history.reset();

    EXPECT_EQ (r.history.getRackGraphGeneration(), generation + 1);
    EXPECT_FALSE (r.history.undo (false)) << "the history went with the reset";
    EXPECT_EQ (r.graphNodesOfType ("mix"), 1) << "the graph shows the rack that runs";
}

TEST (RackEditEntry, EditsInsideAGroupAreOneUndoStep)
{
    EditableRack r;
    r.read (twoLayerRack());
    juce::String message;

    // Groups nest, and only the outermost end closes the step. The depth goes 2, 1, 0 and stays at
    // 0 on the surplus end.
    r.history.beginGroup();
    r.history.beginGroup();

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (r.history.apply (addMix, message));

    r.history.endGroup();
    EXPECT_EQ (r.history.getRackEditGroupDepth(), 1);
    r.history.endGroup();
    r.history.endGroup(); // an end without a begin does nothing
    EXPECT_EQ (r.history.getRackEditGroupDepth(), 0);

    // One undo takes back all three nodes, and there is no second step behind it.
    ASSERT_TRUE (r.history.undo (false));
    EXPECT_EQ (r.graphNodesOfType ("mix"), 0);
    EXPECT_FALSE (r.history.undo (false));
}

TEST (RackEditEntry, RefusalsChangeNothingAndKeepTheirText)
{
    const struct
    {
        const char* what;
        rack::RackEdit edit;
        const char* text;
    } cases[] = {
        { "the edit refuses",
          [] (rack::graph::Graph& g, juce::String& m)
          {
              g.addNode ("mix", g.nextNodeId()); // dropped with the copy
              m = "no such node";
              return false;
          },
          "no such node" },
        { "the element cannot hold the change",
          [] (rack::graph::Graph& g, juce::String&)
          {
              // The edit itself succeeds, but the rack's XML has no place for this property and
              // would lose it, so apply has to refuse and supply the message itself.
              g.tree.setProperty ("unheld", 1, nullptr);
              return true;
          },
          "the rack cannot hold this change" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EditableRack r;
        r.read (twoLayerRack());
        // Written with the plug-in states, so a refusal that disturbed a plug-in would show here
        // too.
        const auto before = r.written (true)->toString();
        const auto tree = r.graphTree.createCopy();

        juce::String message;
        EXPECT_FALSE (r.history.apply (c.edit, message));
        EXPECT_EQ (message, c.text);
        EXPECT_EQ (r.written (true)->toString(), before);
        EXPECT_TRUE (r.graphTree.isEquivalentTo (tree));
        EXPECT_FALSE (r.undoManager.canUndo());
    }
}

TEST (RackEditEntry, AnEditThatChangesNothingTheRackKeepsRecordsNoStep)
{
    EditableRack r;
    r.read (twoLayerRack());
    juce::String message;
    // The edit reports success, and so does apply. Yet an undo step is recorded only when
    // something the rack keeps has changed, otherwise the user would undo into no visible
    // difference.
    EXPECT_TRUE (r.history.apply ([] (rack::graph::Graph&, juce::String&) { return true; }, message));
    EXPECT_FALSE (r.undoManager.canUndo());
}

TEST (RackEditEntry, ASettledLayerKeepsTheRectanglesOfItsZoneCard)
{
    EditableRack r;
    auto rack = twoLayerRack();
    // The card holds two leaves of zone 0, keys 0 to 30 and 60 to 90, and that zone plays layer 2.
    // The layer's own range in the XML is still 0 to 127.
    rack = rack.replace ("<Layer i=\"2\"", "<ZoneCard id=\"3\" v=\"2\"><Leaf lo=\"0\" hi=\"30\" zone=\"0\"/>"
                                           "<Leaf lo=\"60\" hi=\"90\" zone=\"0\"/><Zone layers=\"2\"/></ZoneCard>"
                                           "<Layer i=\"2\"");
    r.read (rack);
    std::uint32_t zones[rack::LayerSettings::maxZones] {};

    juce::String message;
    ASSERT_TRUE (r.history.apply (
        [] (rack::graph::Graph& g, juce::String&)
        {
            // Changing the gain forces layer 2 to be settled again, the moment at which its zones
            // could be replaced by the plain key range.
            g.findNodeByLegacyId ("L2").setProperty ("gain", 0.5, nullptr);
            return true;
        },
        message));
    EXPECT_FLOAT_EQ (r.layers[2].settings.gain.load(), 0.5f) << "the layer was settled";
    ASSERT_EQ (r.layers[2].getZones (zones), 2) << "and plays only its zone's leaves";
    EXPECT_EQ (zones[0], rack::packZone (0, 30, 1, 127));
    EXPECT_EQ (zones[1], rack::packZone (60, 90, 1, 127));
    // The layer's upper key is now the top of its highest leaf, 90, and no longer the 127 it was
    // read with.
    EXPECT_EQ (r.layers[2].settings.zhi.load(), 90);
}

TEST (RackEditEntry, UndoAndRedoBringBackARemovedLayerWithItsPluginState)
{
    EditableRack r;
    r.read (twoLayerRack());
    ASSERT_NE (r.synth (2), nullptr);
    r.synth (2)->savedState.replaceAll ("level=0.8", 9);

    rack::graph::Graph view (nullptr);
    view.tree = r.graphTree;
    // The live state goes into the node before the node is removed, so what undo puts back carries
    // "level=0.8" and not the "saved" it was loaded with.
    rack::RackEditHistory::storePluginStateInNode (view.findNodeByLegacyId ("L2"), r.synth (2));

    juce::String message;
    ASSERT_TRUE (r.history.apply (
        [] (rack::graph::Graph& g, juce::String& m)
        {
            const auto node = g.findNodeByLegacyId ("L2");

            if (! node.isValid())
            {
                m = "no such node";
                return false;
            }

            // Nodes are removed by their uid; the legacy id serves just to find the node.
            g.removeNode (node.getProperty ("uid").toString());
            return true;
        },
        message));
    EXPECT_FALSE (r.doc.layers[2].inUse);

    // The second round shows that the state also survives a redo, which removes the layer once
    // more.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (r.history.undo (false));
        ASSERT_NE (r.synth (2), nullptr);
        EXPECT_EQ (plainState (r.synth (2)->savedState), "level=0.8");

        ASSERT_TRUE (r.history.undo (true));
        EXPECT_FALSE (r.doc.layers[2].inUse);
    }
}

TEST (RackEditEntry, AWholeReloadKeepsLiveStatesAndTheUndoHistory)
{
    EditableRack r;
    r.read (twoLayerRack());
    juce::String message;
    ASSERT_TRUE (r.history.apply (addMix, message));

    // Changed while playing, never captured into the graph.
    r.synth (2)->savedState.replaceAll ("live", 4);

    // A deep copy, so the history's tree keeps its value while the rebuilder gets a graph that
    // differs in the on switch. That difference leads to a whole load, the path on which live
    // plug-in states could be lost to the older ones in the graph.
    rack::graph::Graph copy (r.graphTree.createCopy());
    copy.tree.setProperty ("on", 0, nullptr);
    rack::RackStepLog log;
    ASSERT_TRUE (r.rebuilder.rebuild (copy, log, message));
    EXPECT_EQ (log, juce::StringArray ("load"));
    ASSERT_NE (r.synth (2), nullptr);
    EXPECT_EQ (plainState (r.synth (2)->savedState), "live");

    // Unlike reset, refresh brings the graph up to date and keeps the undo steps.
    r.history.refresh();
    EXPECT_TRUE (r.undoManager.canUndo());
}

TEST (RackRebuild, OnlyWhatDiffersIsRebuilt)
{
    EditableRack r;
    r.read (twoLayerRack());
    auto* synthBefore = r.synth (2);

    // One rack serves all cases, and each starts from what the one before left behind. The two
    // with an empty log come first because they compare with synthBefore, which no longer names
    // layer 2's plug-in once "Other" has replaced it.
    const struct
    {
        const char* what;
        std::function<void (juce::XmlElement&)> change;
        juce::StringArray log;
        std::function<bool()> holds = [] { return true; };
    } cases[] = {
        { "nothing", [] (juce::XmlElement&) {}, {} },
        { "only a plug-in state",
          [] (juce::XmlElement& e) { e.getChildByAttribute ("i", "2")->setAttribute ("state", stateText ("other")); },
          {} },
        { "a layer's copies",
          [] (juce::XmlElement& e) { e.getChildByAttribute ("i", "2")->setAttribute ("copies", 3); },
          juce::StringArray ("settle L2", "copies L2") },
        { "layer 2's synth",
          [] (juce::XmlElement& e)
          {
              // Passing true deletes the removed child, and addChildElement takes ownership of the
              // new one, hence the release.
              auto* layer = e.getChildByAttribute ("i", "2");
              layer->removeChildElement (layer->getChildByName ("PLUGIN"), true);
              layer->addChildElement (juce::parseXML (pluginXml ("Other")).release());
          },
          juce::StringArray ("rebuild L2"), [&r] { return r.doc.layers[2].description.name == "Other"; } },
        { "the main layer's copies past the limit",
          [] (juce::XmlElement& e) { e.getChildByAttribute ("i", "0")->setAttribute ("copies", 20); },
          juce::StringArray ("settle L0", "copies L0"), [&r] { return r.doc.mainCopies == 14; } },
        { "a bus chain without a bus number",
          [] (juce::XmlElement& e)
          { e.addChildElement (juce::parseXML ("<BusFx mix=\"1.0\">" + pluginXml ("Echo") + "</BusFx>").release()); },
          juce::StringArray ("busfx 0"), [&r] { return r.doc.busEffects[0].size() == 1; } },
        { "the rack switched off", [] (juce::XmlElement& e) { e.setAttribute ("on", 0); }, juce::StringArray ("load") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Taken from the running rack, so the case's change is the sole difference the rebuilder
        // can find.
        auto element = r.written (true);
        c.change (*element);
        const auto g = rack::graph::rackXmlToGraph (*element);
        rack::RackStepLog log;
        juce::String message;
        ASSERT_TRUE (r.rebuilder.rebuild (g, log, message));
        EXPECT_EQ (log, c.log);
        EXPECT_TRUE (c.holds());

        if (c.log.isEmpty())
            EXPECT_EQ (r.synth (2), synthBefore);
    }
}
