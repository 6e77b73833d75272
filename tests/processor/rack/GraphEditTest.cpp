/*
 * Tests how a rack graph is edited, on two levels. The lower one, addNode, connect, removeNode and
 * removeEdge, works on uids such as "n1" and checks ports, loops and duplicates. The upper one,
 * wirePorts and unwirePorts, takes card names such as "L1" or "out_p2", turns them into nodes
 * through resolvePort and replaces older wires where a card takes only one. Tests of the upper
 * level start from SmallRack, whose strings hold uids and not card names.
 */
#include "processor/rack/graph/RackGraph.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace rack::graph;

namespace
{
/** A small rack: input, layer 1 (filter, transposer, instrument), layer 2 (instrument, utility, two effects and a
    send to the return), the main output, a mix, a scale lock and a device input. */
struct SmallRack
{
    Graph g { nullptr };
    juce::String in, l1, f1, t1, l2, u2, x20, x21, ret, out, mix, lock, dev;

    SmallRack()
    {
        in = g.addNode (types::input, "in");
        l1 = g.addNode (types::instrument, "L1");
        g.findNodeByUid (l1).setProperty ("i", 1, nullptr);
        // Set so that the wiring tests can see whether a new feed clears it.
        g.findNodeByUid (l1).setProperty ("noNotes", 1, nullptr);
        f1 = g.addNode (types::filter, "F1");
        t1 = g.addNode (types::transpose, "T1");
        l2 = g.addNode (types::instrument, "L2");
        g.findNodeByUid (l2).setProperty ("i", 2, nullptr);
        u2 = g.addNode (types::utility, "U2");
        x20 = g.addNode (types::fx, "X2_0");
        g.findNodeByUid (x20).setProperty ("layer", 2, nullptr);
        x21 = g.addNode (types::fx, "X2_1");
        g.findNodeByUid (x21).setProperty ("layer", 2, nullptr);
        ret = g.addNode (types::returnBus, "ret");
        out = g.addNode (types::output, "out");
        g.findNodeByUid (out).setProperty ("dest", 0, nullptr);
        // The mix, scale lock and device input start unwired, ready for the tests to connect.
        mix = g.addNode (types::mix, "G1");
        lock = g.addNode (types::scalelock, "G2");
        dev = g.addNode (types::devin, "G3");

        // Nine wires in all; several tests count on that number.
        g.connect (in, "notes", f1, "notes");
        g.connect (f1, "notes", t1, "notes");
        g.connect (t1, "notes", l1, "notes");
        g.connect (l1, "audio", out, "in");
        g.connect (l2, "audio", u2, "in");
        g.connect (u2, "audio", x20, "in");
        g.connect (x20, "audio", x21, "in");
        // The amount marks this wire as a send, which lives beside the layer's main path.
        g.connect (l2, "audio", ret, "in").setProperty (ids::amount, 0.5, nullptr);
        g.connect (x21, "audio", out, "in");
    }

    // True for a direct wire on whichever ports; an empty port name in edgesFrom matches them all.
    bool wired (const juce::String& from, const juce::String& to) const
    {
        for (const auto& e : g.edgesFrom (from, {}))
            if (e[ids::to].toString() == to)
                return true;

        return false;
    }
};
} // namespace

TEST (GraphEdit, NodesAreNumberedFromTheRootsCounter)
{
    Graph g (nullptr);
    EXPECT_EQ (g.addNode ("mix", "G1"), "n1");
    EXPECT_EQ (g.addNode ("mix", ""), "n2");
    EXPECT_EQ (g.addNode ("mix", "G2"), "n3");
    // Three nodes took 1 to 3, so the root holds 4 as the next number.
    EXPECT_EQ ((int) g.tree[ids::next], 4);
    EXPECT_FALSE (g.findNodeByUid ("n2").hasProperty (ids::legacy));

    g.removeNode ("n2");
    // The removed n2 is not given out again, so an old uid cannot come to mean a different node.
    EXPECT_EQ (g.addNode ("mix", ""), "n4");
    EXPECT_EQ (g.nodesOfType ("mix").size(), 3u);
}

TEST (GraphEdit, AddingAndRemovingAreUndoable)
{
    juce::UndoManager undo;
    Graph g (&undo);
    const auto a = g.addNode ("mix", "G1");
    const auto b = g.addNode ("mix", "G2");
    g.connect (a, "audio", b, "in");
    // Without a new transaction, undo would take back the two adds and the wire together with the
    // removal.
    undo.beginNewTransaction();
    g.removeNode (a);
    EXPECT_EQ (g.tree.getNumChildren(), 1);
    undo.undo();
    // Two nodes and the wire, which went with node a and came back with it.
    EXPECT_EQ (g.tree.getNumChildren(), 3);
    EXPECT_EQ (g.edges().size(), 1u);
}

TEST (GraphEdit, NextNodeIdCountsGraphOnlyIds)
{
    struct Case
    {
        juce::StringArray legacy;
        const char* expected;
    };

    // Only ids with a capital G count, and only by the digits right after it: "G12abc" counts as
    // 12 and gives G13, while "Gx" and "g9" add nothing.
    for (const auto& c : { Case { { "G1", "G7", "Gx", "L0" }, "G8" }, Case { { "L0", "out", "g9" }, "G1" },
                           Case { {}, "G1" }, Case { { "G12abc" }, "G13" } })
    {
        Graph g (nullptr);

        for (const auto& id : c.legacy)
            g.addNode ("mix", id);

        EXPECT_EQ (g.nextNodeId(), c.expected) << c.legacy.joinIntoString (",");
    }
}

TEST (GraphEdit, ConnectFollowsTheWiringRules)
{
    struct Case
    {
        const char* fromPort;
        const char* toPort;
        const char* refusal; // empty: accepted
    };

    // Ports match by the signal their name stands for, so z3 feeds notes and ctl feeds ctlGain.
    // "any" takes audio as an input but is refused as a source for audio.
    const Case cases[] = {
        { "notes", "notes", "" },
        { "z3", "notes", "" },
        { "audio", "notes", "those ports carry different signals" },
        { "audio", "any", "" },
        { "any", "audio", "those ports carry different signals" },
        { "ctl", "ctlGain", "" },
        { "expr", "expr", "" },
        { "midi", "audio", "those ports carry different signals" },
        { "notes", "expr", "those ports carry different signals" },
    };

    for (const auto& c : cases)
    {
        // A new graph for each case, so that an earlier wire cannot cause a loop or a duplicate.
        Graph g (nullptr);
        const auto a = g.addNode ("mix", "G1");
        const auto b = g.addNode ("mix", "G2");
        juce::String message = "old";
        const auto edge = g.connect (a, c.fromPort, b, c.toPort, &message);
        EXPECT_EQ (edge.isValid(), juce::String (c.refusal).isEmpty()) << c.fromPort << " -> " << c.toPort;
        // An accepted wire leaves the message text as it was.
        EXPECT_EQ (message, juce::String (c.refusal).isEmpty() ? juce::String ("old") : juce::String (c.refusal));

        if (edge.isValid())
        {
            EXPECT_EQ (edge[ids::from].toString(), a);
            EXPECT_EQ (edge[ids::toPort].toString(), c.toPort);
            EXPECT_FALSE (edge.hasProperty ("level"));
            // A plain wire has no amount; a caller who wants a send sets it on the returned edge.
            EXPECT_FALSE (edge.hasProperty (ids::amount));
        }
    }
}

TEST (GraphEdit, RefusalsComeInOrderAndChangeNothing)
{
    Graph g (nullptr);
    const auto a = g.addNode ("mix", "G1");
    const auto b = g.addNode ("mix", "G2");
    const auto c = g.addNode ("mix", "G3");
    g.connect (a, "audio", b, "in");
    g.connect (b, "notes", c, "notes");
    // Completes a chain n1 to n4 over audio, notes and control wires, so the cases can close a
    // loop across different signals.
    g.connect (c, "ctl", g.addNode ("lane", "G4"), "ctlx");

    struct Case
    {
        juce::String from, fromPort, to, toPort, refusal;
    };

    // A missing node is reported first, then a signal mismatch, then a loop: wiring a to itself
    // from audio to notes gives the mismatch, and only matching ports reach the loop refusal.
    const std::vector<Case> cases {
        { a, "audio", b, "in", "already wired" },
        { a, "audio", b, "side", "" },
        { "n99", "audio", b, "notes", "no such node" },
        { a, "audio", "n99", "in", "no such node" },
        { a, "audio", a, "notes", "those ports carry different signals" },
        { a, "audio", a, "in", "that would make a loop" },
        { c, "audio", a, "in", "that would make a loop" },
        { c, "notes", a, "notes", "that would make a loop" },
        { "n4", "ctl", a, "ctl", "that would make a loop" },
        { b, "audio", a, "notes", "those ports carry different signals" },
    };

    for (const auto& k : cases)
    {
        const auto before = g.tree.toXmlString();
        juce::String message;
        const auto edge = g.connect (k.from, k.fromPort, k.to, k.toPort, &message);
        EXPECT_EQ (message, k.refusal) << k.from << "." << k.fromPort << " -> " << k.to << "." << k.toPort;

        EXPECT_EQ (edge.isValid(), k.refusal.isEmpty());
        // Takes an accepted wire out again so that each case meets the same graph; after a refusal
        // the edge is invalid and this does nothing.
        g.removeEdge (edge);

        g.removeEdge (g.connect (k.from, k.fromPort, k.to, k.toPort)); // a null sink refuses just the same
        EXPECT_EQ (g.tree.toXmlString(), before);
    }
}

TEST (GraphEdit, RemovingANodeTakesItsEdgesAndForeignEdgesAreLeftAlone)
{
    SmallRack r;
    r.g.removeNode (r.x20);
    EXPECT_FALSE (r.g.findNodeByUid (r.x20).isValid());
    EXPECT_TRUE (r.g.edgesInto (r.x20, {}).empty());
    EXPECT_TRUE (r.g.edgesFrom (r.x20, {}).empty());

    SmallRack other;
    const auto before = r.g.edges().size();
    // An edge that belongs to another graph must change neither of the two.
    r.g.removeEdge (other.g.edges().front());
    EXPECT_EQ (r.g.edges().size(), before);
    EXPECT_EQ (other.g.edges().size(), 9u);
}

TEST (GraphEdit, CardPortsResolveToTheirNodes)
{
    SmallRack r;
    // Notes for a layer enter at the head of its note chain, here the filter, and audio leaves
    // from its last effect. A layer without such a chain resolves to its instrument.
    EXPECT_EQ (r.g.resolvePort ("L1", "notes"), r.f1);
    EXPECT_EQ (r.g.resolvePort ("L1", "audio"), r.l1);
    EXPECT_EQ (r.g.resolvePort ("L2", "notes"), r.l2);
    EXPECT_EQ (r.g.resolvePort ("L2", "audio"), r.x21);
    EXPECT_EQ (r.g.resolvePort ("L9", "audio"), "");
    EXPECT_EQ (r.g.resolvePort ("in", "notes"), r.in);
    EXPECT_EQ (r.g.resolvePort ("out", "in"), r.out);
    EXPECT_EQ (r.g.resolvePort ("G2", "notes"), r.lock);
    EXPECT_EQ (r.g.resolvePort ("ret", "in"), r.ret);
    EXPECT_EQ (r.g.resolvePort ("X2_0", "in"), r.x20);
    EXPECT_EQ (r.g.resolvePort ("G77", "in"), "");

    const auto count = r.g.nodesOfType (types::output).size();
    // This name resolves to nothing and, unlike "out_p3" below, creates no output.
    EXPECT_EQ (r.g.resolvePort ("out_each", "in"), "");
    EXPECT_EQ (r.g.nodesOfType (types::output).size(), count);

    // Resolving a numbered output that does not exist yet creates it, with the number as its dest,
    // so a lookup can change the graph.
    const auto p3 = r.g.resolvePort ("out_p3", "in");
    ASSERT_NE (p3, "");
    EXPECT_EQ (r.g.findNodeByUid (p3)[ids::legacy].toString(), "out_p3");
    EXPECT_EQ ((int) r.g.findNodeByUid (p3)["dest"], 3);
    // The second lookup finds the node just made, whatever the port, so the count grows by one
    // only.
    EXPECT_EQ (r.g.resolvePort ("out_p3", "audio"), p3);
    EXPECT_EQ (r.g.nodesOfType (types::output).size(), count + 1);

    Graph bare (nullptr);
    // The main output is made on demand too, with dest 0.
    const auto main = bare.resolvePort ("out", "in");
    EXPECT_EQ (bare.findNodeByUid (main)[ids::legacy].toString(), "out");
    EXPECT_EQ ((int) bare.findNodeByUid (main)["dest"], 0);
}

TEST (GraphEdit, WiringNotesIntoALayerReplacesItsMainFeed)
{
    SmallRack r;
    // Gives the input a second layer to feed, to show that only layer 1 loses its wire.
    r.g.connect (r.in, "notes", r.l2, "notes");
    juce::String message;
    // The wire lands on the filter, the head of layer 1's note chain, and pushes out the one from
    // the input.
    EXPECT_TRUE (r.g.wirePorts ("G2", "notes", "L1", "notes", &message));
    EXPECT_TRUE (message.isEmpty());
    EXPECT_FALSE (r.wired (r.in, r.f1));
    EXPECT_TRUE (r.wired (r.f1, r.t1)); // the chain below the head stays
    EXPECT_TRUE (r.wired (r.lock, r.f1));
    EXPECT_TRUE (r.wired (r.in, r.l2));
    EXPECT_FALSE (r.g.findNodeByUid (r.l1).hasProperty ("noNotes"));

    SmallRack d;
    // A device input is added beside the main feed instead of replacing it, and noNotes stays set.
    EXPECT_TRUE (d.g.wirePorts ("G3", "notes", "L1", "notes"));
    EXPECT_TRUE (d.wired (d.in, d.f1));
    EXPECT_TRUE (d.wired (d.dev, d.f1));
    EXPECT_TRUE (d.g.findNodeByUid (d.l1).hasProperty ("noNotes"));
}

TEST (GraphEdit, ALayerFeedsOneFixedDestinationOrManyFreeNodes)
{
    SmallRack r;
    const auto fx = r.g.addNode (types::fx, "G5");
    r.g.findNodeByUid (fx).setProperty ("free", 1, nullptr);
    r.g.connect (r.l1, "audio", fx, "in");
    // The amount makes this a send, which must survive both rewirings below.
    r.g.connect (r.l1, "audio", r.ret, "in").setProperty (ids::amount, 0.3, nullptr);

    // Wiring to a free node drops the fixed output but keeps the other free node.
    EXPECT_TRUE (r.g.wirePorts ("L1", "audio", "G1", "in"));
    EXPECT_TRUE (r.wired (r.l1, r.mix));
    EXPECT_TRUE (r.wired (r.l1, fx));
    EXPECT_TRUE (r.wired (r.l1, r.ret));
    EXPECT_FALSE (r.wired (r.l1, r.out));

    // A fixed destination is exclusive the other way round: it drops both free nodes, and only the
    // send remains.
    EXPECT_TRUE (r.g.wirePorts ("L1", "audio", "out_p2", "in"));
    EXPECT_FALSE (r.wired (r.l1, r.mix));
    EXPECT_FALSE (r.wired (r.l1, fx));
    EXPECT_TRUE (r.wired (r.l1, r.ret));
    EXPECT_TRUE (r.wired (r.l1, r.g.resolvePort ("out_p2", "in")));
}

TEST (GraphEdit, WiringRefusesWithTheRulesMessages)
{
    struct Case
    {
        const char *from, *fromPort, *to, *toPort, *refusal;
    };

    const Case cases[] = {
        { "L9", "audio", "out", "in", "no such node" },
        { "G1", "audio", "G99", "in", "no such node" },
        { "G1", "audio", "L1", "notes", "those ports carry different signals" },
        { "X2_0", "audio", "X2_1", "in", "already wired" },
        { "L2", "audio", "out", "in", "" }, // the layer's old wire to the output is replaced by the same one
        { "G1", "audio", "G1", "in", "that would make a loop" },
        { "G1", "audio", "out_p4", "in", "" },
    };

    for (const auto& c : cases)
    {
        // Accepted cases rewire the rack, so each case gets its own.
        SmallRack r;
        juce::String message;
        EXPECT_EQ (r.g.wirePorts (c.from, c.fromPort, c.to, c.toPort, &message), juce::String (c.refusal).isEmpty())
            << c.from << " -> " << c.to;
        EXPECT_EQ (message, c.refusal);
    }
}

TEST (GraphEdit, UnwiringRemovesEveryWireBetweenTwoCards)
{
    SmallRack r;
    r.g.connect (r.l1, "midi", r.mix, "any");
    r.g.connect (r.l1, "audio", r.mix, "in");
    // The port only helps to find the card's node; the midi wire goes as well.
    r.g.unwirePorts ("L1", "G1", "audio");
    EXPECT_FALSE (r.wired (r.l1, r.mix));
    EXPECT_TRUE (r.wired (r.l1, r.out));
    r.g.unwirePorts ("L7", "G1", "audio"); // nothing to resolve: nothing happens
    // Back to the rack's nine wires: the two added above are gone and the unknown card L7 changed
    // nothing.
    EXPECT_EQ (r.g.edges().size(), 9u);
}
