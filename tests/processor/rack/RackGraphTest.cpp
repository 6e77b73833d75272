/*
 * Tests the signal kinds of ports, the Graph that keeps nodes and edges as children of one
 * ValueTree, and the text report of how two XML trees differ. Small fixed trees pin down which
 * child a lookup returns. A seeded random run then changes the tree through the graph, directly
 * and through undo, and after every step compares the graph's answers with Scan, a plain walk over
 * the same children, and with edgesReach. The last test wires a long chain to show which wires
 * close a loop.
 */
#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/graph/TreeDifferences.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace rack::graph;

TEST (RackGraph, PortKindFollowsTheNameAlone)
{
    // "notes" and "ctl" match as prefixes, while "expr", "midi" and "any" must match whole and in
    // lower case. A "z" needs digits and nothing else after it: "z12" is notes, but "z" and "z1a"
    // are audio. Names that fit no rule, the empty one included, fall back to audio.
    const struct
    {
        const char* name;
        PortKind kind;
    } cases[] = {
        { "notes", PortKind::notes }, { "notes3", PortKind::notes }, { "notesX", PortKind::notes },
        { "z0", PortKind::notes },    { "z12", PortKind::notes },    { "z", PortKind::audio },
        { "z1a", PortKind::audio },   { "zz", PortKind::audio },     { "expr", PortKind::expression },
        { "expr2", PortKind::audio }, { "ctl", PortKind::control },  { "ctlGain", PortKind::control },
        { "midi", PortKind::midi },   { "midi2", PortKind::audio },  { "MIDI", PortKind::audio },
        { "any", PortKind::any },     { "", PortKind::audio },       { "in", PortKind::audio },
        { "audio", PortKind::audio }, { "side", PortKind::audio },   { "voices", PortKind::audio },
    };

    for (const auto& c : cases)
        EXPECT_EQ (portSignalKind (c.name), c.kind) << c.name;
}

namespace
{
// An empty legacy leaves the property off instead of storing an empty string, so tests can build
// nodes that have no legacy id at all.
juce::ValueTree makeNode (const juce::String& uid, const juce::String& type, const juce::String& legacy = {})
{
    juce::ValueTree n (ids::node);
    n.setProperty (ids::uid, uid, nullptr);
    n.setProperty (ids::type, type, nullptr);

    if (legacy.isNotEmpty())
        n.setProperty (ids::legacy, legacy, nullptr);

    return n;
}
} // namespace

TEST (RackGraph, NewGraphHoldsOnlyItsVersion)
{
    Graph g (nullptr);
    EXPECT_EQ (g.tree.getType(), ids::rackGraph);
    EXPECT_EQ (g.tree.getNumChildren(), 0);
    EXPECT_EQ (g.tree.getNumProperties(), 1);
    EXPECT_EQ ((int) g.tree[ids::v], 1);
    EXPECT_FALSE (g.tree.hasProperty (ids::next));
}

TEST (RackGraph, TakingATreeLeavesTheCallersHandleEmpty)
{
    // Moving a ValueTree hands over its reference to the shared data, so the caller keeps no
    // second handle through which to edit the graph's tree.
    juce::ValueTree t (ids::rackGraph);
    Graph g (std::move (t));
    EXPECT_FALSE (t.isValid());
    EXPECT_TRUE (g.tree.isValid());
    EXPECT_EQ (g.undoManager, nullptr);
}

TEST (RackGraph, LookupsWalkTheChildrenInOrder)
{
    Graph g (nullptr);
    // A decoy placed first: an edge carrying both a legacy id and a uid. The legacy lookup must
    // pass over it because it is not a node, while the uid lookup accepts any child that has the
    // uid.
    auto edgeWithLegacy = makeEdge ("n1", "notes", "n2", "notes");
    edgeWithLegacy.setProperty (ids::legacy, "L1", nullptr);
    edgeWithLegacy.setProperty (ids::uid, "n9", nullptr);
    g.tree.appendChild (edgeWithLegacy, nullptr);
    g.tree.appendChild (makeNode ("n1", types::input, "in"), nullptr);
    g.tree.appendChild (makeNode ("n2", types::instrument, "L1"), nullptr);
    g.tree.appendChild (makeNode ("n3", types::instrument, "L1"), nullptr);
    g.tree.appendChild (makeEdge ("n1", "expr", "n2", "expr"), nullptr);
    g.tree.appendChild (makeNode ("n4", types::fx), nullptr);

    // n2 and n3 share "L1"; the earlier child wins.
    EXPECT_EQ (g.findNodeByLegacyId ("L1")[ids::uid].toString(), "n2");
    // ValueTree equality compares identity, not content, so this asks for the very same child.
    EXPECT_EQ (g.findNodeByUid ("n9"), edgeWithLegacy);
    EXPECT_FALSE (g.findNodeByUid ("n7").isValid());
    // A missing legacy property reads as an empty string, so the empty id finds the first node
    // without one. The second edge also has none and stands before n4, but edges don't count here.
    EXPECT_EQ (g.findNodeByLegacyId ("")[ids::uid].toString(), "n4");
    // An empty type or port works as a wildcard: all four nodes here, and both edges into n2
    // below.
    EXPECT_EQ (g.nodesOfType ({}).size(), 4u);
    EXPECT_EQ (g.nodesOfType (types::instrument).size(), 2u);
    EXPECT_TRUE (g.nodesOfType (types::mix).empty());
    EXPECT_EQ (g.edges().size(), 2u);
    EXPECT_EQ (g.edgesInto ("n2", {}).size(), 2u);
    EXPECT_EQ (g.edgesInto ("n2", "notes").size(), 1u);
    EXPECT_EQ (g.edgesFrom ("n1", "expr").size(), 1u);
    EXPECT_TRUE (g.edgesFrom ("n2", {}).empty());
}

TEST (RackGraph, FreeNodesAndNoteModules)
{
    // Most types are free or not by type alone. An fx node is not free by itself but becomes so
    // with a "free" property, even one holding "0". Every note module listed is also a free node.
    const struct
    {
        const char* type;
        const char* freeValue; // nullptr: no "free" property
        bool isFree;
        bool isNote;
    } cases[] = {
        { "mix", nullptr, true, false },      { "module", nullptr, true, false },
        { "lane", nullptr, true, false },     { "ccin", nullptr, true, false },
        { "devin", nullptr, true, false },    { "scalelock", nullptr, true, true },
        { "nfilter", nullptr, true, true },   { "ntranspose", nullptr, true, true },
        { "nvelocity", nullptr, true, true }, { "fx", "0", true, false },
        { "fx", nullptr, false, false },      { "monitor", nullptr, false, false },
        { "input", nullptr, false, false },   { "instrument", nullptr, false, false },
        { "output", nullptr, false, false },  { "midiout", nullptr, false, false },
    };

    for (const auto& c : cases)
    {
        auto n = makeNode ("n1", c.type);

        if (c.freeValue != nullptr)
            n.setProperty ("free", c.freeValue, nullptr);

        EXPECT_EQ (isFreeNode (n), c.isFree) << c.type;
        EXPECT_EQ (isNoteModule (n), c.isNote) << c.type;
    }

    // An invalid tree is accepted and is neither free nor a note module.
    EXPECT_FALSE (isFreeNode ({}));
    EXPECT_FALSE (isNoteModule ({}));
}

TEST (TreeDifferences, ReportsTheFirstDifferenceInDocumentOrder)
{
    // An empty report means no difference. Values are compared as text, so 0.5 and 0.50 differ,
    // while the order of attributes doesn't matter. A node's own attributes come before its
    // children: with both x and y changed, only @x is reported. In a path, the index belongs to
    // the child named after it: "/Loomwork[1]/B[0]/C" is Loomwork's second child B, then B's first
    // child C, and "tag D" is what the other side has there.
    const struct
    {
        const char* a;
        const char* b;
        const char* report;
    } cases[] = {
        { "<Loomwork on=\"1\"><Layer i=\"1\"/></Loomwork>", "<Loomwork on=\"1\"><Layer i=\"1\"/></Loomwork>", "" },
        { "<Loomwork/>", "<Layer/>", "/Loomwork: tag Layer" },
        { "<Loomwork><Layer gain=\"0.5\"/></Loomwork>", "<Loomwork><Layer gain=\"0.50\"/></Loomwork>",
          "/Loomwork[0]/Layer: @gain 0.5 vs 0.50" },
        { "<Loomwork a=\"1\"/>", "<Loomwork/>", "/Loomwork: @a 1 vs (none)" },
        { "<Loomwork/>", "<Loomwork b=\"2\"/>", "/Loomwork: extra @b=2" },
        { "<Loomwork a=\"1\" b=\"2\"/>", "<Loomwork b=\"2\" a=\"1\"/>", "" },
        { "<Loomwork><A/><A/><A/></Loomwork>", "<Loomwork><A/><A/><A/><A/></Loomwork>", "/Loomwork: 3 children vs 4" },
        { "<Loomwork x=\"1\"><A y=\"1\"/></Loomwork>", "<Loomwork x=\"2\"><A y=\"2\"/></Loomwork>",
          "/Loomwork: @x 1 vs 2" },
        { "<Loomwork><A/><B y=\"1\"><C/></B></Loomwork>", "<Loomwork><A/><B y=\"1\"><D/></B></Loomwork>",
          "/Loomwork[1]/B[0]/C: tag D" },
        // An attribute given twice: each occurrence is compared with the same occurrence on the other side.
        { "<Loomwork a=\"1\" a=\"2\"/>", "<Loomwork a=\"1\" a=\"2\"/>", "" },
        { "<Loomwork a=\"1\" a=\"2\"/>", "<Loomwork a=\"1\" a=\"3\"/>", "/Loomwork: @a 2 vs 3" },
        { "<Loomwork a=\"1\" a=\"2\"/>", "<Loomwork a=\"1\"/>", "/Loomwork: @a 2 vs (none)" },
        { "<Loomwork a=\"1\"/>", "<Loomwork a=\"1\" a=\"1\"/>", "/Loomwork: extra @a=1" },
    };

    for (const auto& c : cases)
    {
        const auto a = juce::parseXML (c.a);
        const auto b = juce::parseXML (c.b);
        ASSERT_NE (a, nullptr);
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (describeTreeDifferences (*a, *b, {}), juce::String (c.report)) << c.a;
    }
}

namespace
{
/** What a lookup finds by walking the tree's children, to compare the graph's answers with. */
struct Scan
{
    // Refers to the caller's handle rather than copying it, so a Scan must not outlive that
    // handle.
    const juce::ValueTree& tree;

    juce::ValueTree byUid (const juce::String& uid) const
    {
        // The hasProperty test keeps an empty uid from matching children that have none, since a
        // missing property also reads as an empty string.
        for (const auto& child : tree)
            if (child.hasProperty (ids::uid) && child[ids::uid].toString() == uid)
                return child;

        return {};
    }

    juce::ValueTree byLegacyId (const juce::String& legacy) const
    {
        for (const auto& child : tree)
            if (child.hasType (ids::node) && child[ids::legacy].toString() == legacy)
                return child;

        return {};
    }

    // Returns the edges in child order, and the comparison of vectors then holds the graph's
    // answers to that order as well. The end is either the from or the to property.
    std::vector<juce::ValueTree> edgesAt (const juce::Identifier& end, const juce::String& uid) const
    {
        std::vector<juce::ValueTree> found;

        for (const auto& child : tree)
            if (child.hasType (ids::edge) && child.hasProperty (end) && child[end].toString() == uid)
                found.push_back (child);

        return found;
    }
};
} // namespace

// The graph's lookups keep up with every way its tree changes: its own edits, edits through the tree, the undo
// manager's undo and redo (which put children back in the middle), a changed uid, a replaced tree, edges added
// straight into the tree that make loops. Each answer is the one a walk over the children gives, and the loop check
// agrees with edgesReach on the tree.
TEST (RackGraph, LookupsFollowEveryChangeOfTheTree)
{
    juce::UndoManager undo;
    Graph g (&undo);
    // The fixed seed repeats the same sequence of operations, so a step number in a failure
    // message can be reached again.
    juce::Random rnd (7);
    // Uids are added but never taken out, so later steps also pick, and check also looks up, nodes
    // that have since been removed or undone.
    juce::StringArray uids;
    const juce::StringArray ports { "audio", "in", "notes", "midi" };

    // A failed ASSERT returns from this lambda only, so the steps go on after it.
    const auto check = [&] (int step)
    {
        const Scan scan { g.tree };
        // Adds two names that no node is given, to cover lookups that must come back empty.
        auto names = uids;
        names.addArray ({ "", "nobody" });

        for (const auto& uid : names)
        {
            ASSERT_EQ (g.findNodeByUid (uid), scan.byUid (uid)) << "step " << step << " " << uid;
            ASSERT_EQ (g.findNodeByLegacyId ("C" + uid), scan.byLegacyId ("C" + uid)) << "step " << step;
            ASSERT_EQ (g.edgesFrom (uid, {}), scan.edgesAt (ids::from, uid)) << "step " << step << " " << uid;
            ASSERT_EQ (g.edgesInto (uid, {}), scan.edgesAt (ids::to, uid)) << "step " << step << " " << uid;
        }

        // Samples twelve pairs instead of trying them all. The draws come from the generator that
        // also picks the operations, so changing their number changes every later step.
        for (int k = 0; k < 12 && ! uids.isEmpty(); ++k)
        {
            const auto a = uids[rnd.nextInt (uids.size())], b = uids[rnd.nextInt (uids.size())];
            ASSERT_EQ (g.reaches (a, b), edgesReach (g.tree, a, b)) << "step " << step << " " << a << " " << b;
        }
    };

    for (int step = 0; step < 600; ++step)
    {
        // Gives each step its own transaction, so that an undo takes back one step's edits and not
        // several.
        undo.beginNewTransaction();
        const auto pick = [&] { return uids.isEmpty() ? juce::String() : uids[rnd.nextInt (uids.size())]; };
        // Splits 100 values into bands, so the width of a band is its share in percent: 25 to 59
        // connects in 35 of 100 steps. Until three uids exist, every step adds a node, whatever
        // was drawn.
        const auto op = rnd.nextInt (100);

        if (op < 25 || uids.size() < 3)
        {
            const auto uid = g.addNode (types::mix, rnd.nextInt (4) == 0 ? juce::String() : "C" + juce::String (step));
            // Changes the legacy id behind the graph's back to the form that check looks up. The
            // nullptr keeps this edit out of the undo history.
            g.findNodeByUid (uid).setProperty (ids::legacy, "C" + uid, nullptr);
            uids.add (uid);
        }
        else if (op < 60)
        {
            const auto a = pick(), b = pick();
            // A wire from a to b closes a loop exactly when b already reaches a. This must be
            // asked before connect, which may change the tree.
            const auto reachedBefore = edgesReach (g.tree, b, a);
            juce::String message;
            const auto edge = g.connect (a, ports[rnd.nextInt (2)], b, "in", &message);

            // A refused wire is for the reason the walk gives; an accepted one closes no loop.
            if (! edge.isValid() && (message == messages::wouldLoop))
                ASSERT_TRUE (reachedBefore || a == b);
            else if (edge.isValid())
                ASSERT_FALSE (reachedBefore);
        }
        else if (op < 68)
        {
            // Straight into the tree, loops and all, and sometimes in the middle.
            auto edge = makeEdge (pick(), "audio", pick(), "in");
            // Index -1 appends. Otherwise the index runs from 0 up to and including the number of
            // children, so the edge can also land at the very end.
            g.tree.addChild (edge, rnd.nextInt (3) == 0 ? rnd.nextInt (g.tree.getNumChildren() + 1) : -1, &undo);
        }
        else if (op < 76)
        {
            const auto edges = g.edges();

            if (! edges.empty())
                g.removeEdge (edges[(size_t) rnd.nextInt ((int) edges.size())]);
        }
        else if (op < 80)
        {
            g.removeNode (pick());
        }
        else if (op < 88)
        {
            undo.undo();
        }
        else if (op < 92)
        {
            undo.redo();
        }
        else if (op < 94)
        {
            // A node takes another's uid: two children share it.
            g.findNodeByUid (pick()).setProperty (ids::uid, pick(), &undo);
        }
        else if (op < 96)
        {
            g.tree.moveChild (rnd.nextInt (g.tree.getNumChildren()), rnd.nextInt (g.tree.getNumChildren()), &undo);
        }
        else if (op < 98)
        {
            // The graph's tree replaced by a copy, then by the original again.
            auto original = g.tree;
            // The copy has equal content but other objects, so an answer remembered from the
            // original fails the identity comparison. The original must return before the next
            // step, because the undo history acts on its objects.
            g.tree = original.createCopy();
            check (step);
            g.tree = original;
        }
        else
        {
            const auto edges = g.edges();

            // The handle shares its data with the child in the tree, so setting the property
            // rewires the graph itself. The new end may close a loop or name a node that is gone.
            if (! edges.empty())
                if (auto edge = edges[(size_t) rnd.nextInt ((int) edges.size())]; edge.isValid())
                    edge.setProperty (ids::to, pick(), &undo);
        }

        check (step);
    }

    // A copy of the graph answers for the same tree, and a moved one too.
    Graph copy (g);
    // Copies of a Graph share one tree: the edges found through the moved copy must be the same
    // objects as those in g.tree.
    Graph moved (std::move (copy));
    EXPECT_EQ (moved.edgesFrom (uids[0], {}), Scan { g.tree }.edgesAt (ids::from, uids[0]));
}

// A chain wired in order from its end back to its start, and a fan, are refused only the wires that close loops.
TEST (RackGraph, WiresAgainstTheOrderOfTheNodesKeepTheLoopCheck)
{
    Graph g (nullptr);
    std::vector<juce::String> chain;

    for (int k = 0; k < 200; ++k)
        chain.push_back (g.addNode (types::mix, {}));

    // Wires 199 to 198, 198 to 197 and so on down to 0, so every wire runs from a later node to an
    // earlier one.
    for (int k = 199; k > 0; --k)
        ASSERT_TRUE (g.connect (chain[(size_t) k], "audio", chain[(size_t) k - 1], "in").isValid());

    EXPECT_TRUE (g.reaches (chain[199], chain[0]));
    EXPECT_FALSE (g.reaches (chain[0], chain[199]));

    juce::String message;
    EXPECT_FALSE (g.connect (chain[0], "audio", chain[199], "in", &message).isValid());
    EXPECT_EQ (message, messages::wouldLoop);
    // 151 already feeds 150, so this would be a loop of two nodes. The wire from 151 to 3 below
    // only shortens a path that exists, and is accepted once.
    EXPECT_FALSE (g.connect (chain[150], "audio", chain[151], "in", &message).isValid());
    EXPECT_EQ (message, messages::wouldLoop);
    EXPECT_TRUE (g.connect (chain[151], "audio", chain[3], "in").isValid());
    EXPECT_FALSE (g.connect (chain[151], "audio", chain[3], "in", &message).isValid());
    EXPECT_EQ (message, messages::alreadyWired);

    // Once the middle wire goes, the two halves may be joined the other way round.
    g.removeEdge (g.edgesFrom (chain[152], {}).front());
    // The halves are now 199 down to 152 and 151 down to 0. Joining 0 to 199 makes one chain that
    // starts at 151 and ends at 152, so 151 reaches 152 but not the reverse.
    EXPECT_TRUE (g.connect (chain[0], "audio", chain[199], "in").isValid());
    EXPECT_FALSE (g.reaches (chain[152], chain[151]));
    EXPECT_TRUE (g.reaches (chain[151], chain[152]));
}
