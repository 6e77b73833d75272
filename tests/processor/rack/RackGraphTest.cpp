#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/graph/TreeDifferences.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace rack::graph;

TEST (RackGraph, PortKindFollowsTheNameAlone)
{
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
    juce::ValueTree t (ids::rackGraph);
    Graph g (std::move (t));
    EXPECT_FALSE (t.isValid());
    EXPECT_TRUE (g.tree.isValid());
    EXPECT_EQ (g.undoManager, nullptr);
}

TEST (RackGraph, LookupsWalkTheChildrenInOrder)
{
    Graph g (nullptr);
    auto edgeWithLegacy = makeEdge ("n1", "notes", "n2", "notes");
    edgeWithLegacy.setProperty (ids::legacy, "L1", nullptr);
    edgeWithLegacy.setProperty (ids::uid, "n9", nullptr);
    g.tree.appendChild (edgeWithLegacy, nullptr);
    g.tree.appendChild (makeNode ("n1", types::input, "in"), nullptr);
    g.tree.appendChild (makeNode ("n2", types::instrument, "L1"), nullptr);
    g.tree.appendChild (makeNode ("n3", types::instrument, "L1"), nullptr);
    g.tree.appendChild (makeEdge ("n1", "expr", "n2", "expr"), nullptr);
    g.tree.appendChild (makeNode ("n4", types::fx), nullptr);

    EXPECT_EQ (g.findNodeByLegacyId ("L1")[ids::uid].toString(), "n2");
    EXPECT_EQ (g.findNodeByUid ("n9"), edgeWithLegacy);
    EXPECT_FALSE (g.findNodeByUid ("n7").isValid());
    EXPECT_EQ (g.findNodeByLegacyId ("")[ids::uid].toString(), "n4");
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

    EXPECT_FALSE (isFreeNode ({}));
    EXPECT_FALSE (isNoteModule ({}));
}

TEST (TreeDifferences, ReportsTheFirstDifferenceInDocumentOrder)
{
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
