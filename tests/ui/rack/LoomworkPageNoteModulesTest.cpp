// The note modules' cards and steps, and the module view's layout and links on awkward graphs.

#include "ui/rack/LoomworkPageSamples.h"
#include "ui/rack/page/LoomworkGraphNodes.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
// Sets the id and type alone; the other fields keep the defaults of Snapshot::Node, and some tests
// below check the rows those defaults give.
Snapshot::Node node (const char* id, const char* type)
{
    Snapshot::Node n;
    n.id = id;
    n.type = type;
    return n;
}

// Gives each option row as label, blank, value, in the order of the rows, so an index into the
// result is also the row number.
juce::StringArray rowTexts (const Snapshot::Node& n)
{
    juce::StringArray texts;

    for (const auto& row : noteModuleOptions (n))
        texts.add (row.label + " " + row.value);

    return texts;
}
} // namespace

TEST (LoomworkPageNoteModules, CardsShowTheirSettings)
{
    auto filter = node ("G1", "nfilter");
    // Note numbers are shown as names with middle C, 60, as C4; 71 is eleven semitones higher and
    // still in that octave, so B4.
    filter.lo = 60;
    filter.hi = 71;
    filter.keys = 2;
    EXPECT_EQ (rowTexts (filter), (juce::StringArray { "LOWEST C4", "HIGHEST B4", "KEYS BLACK KEYS" }));
    filter.keys = 9;
    EXPECT_EQ (rowTexts (filter)[2], "KEYS BLACK KEYS") << "kept within 0..2";

    auto transpose = node ("G2", "ntranspose");
    // Zero has no sign, a shift upwards gets a plus.
    const std::pair<int, const char*> shifts[] = { { 0, "SEMITONES 0" },
                                                   { 7, "SEMITONES +7" },
                                                   { -12, "SEMITONES -12" } };

    for (const auto& [semis, text] : shifts)
    {
        transpose.semis = semis;
        EXPECT_EQ (rowTexts (transpose), juce::StringArray { text });
    }

    // No setting is touched here, so the first check reads the defaults. After that the label
    // itself follows the sign of the curve: CURVE at 0, LOUDER above it, SOFTER below.
    auto velocity = node ("G3", "nvelocity");
    EXPECT_EQ (rowTexts (velocity), (juce::StringArray { "CURVE 0", "LOWEST 1", "HIGHEST 127" }));
    velocity.curve = 3;
    EXPECT_EQ (rowTexts (velocity)[0], "LOUDER +3");
    velocity.curve = -2;
    EXPECT_EQ (rowTexts (velocity)[0], "SOFTER -2");

    // A type without options gives no rows, and not an error.
    EXPECT_TRUE (rowTexts (node ("G4", "scalelock")).isEmpty());
}

TEST (LoomworkPageNoteModules, StepsStayWithinEachRowsRange)
{
    // One step on one row: the node's settings before it, the row and step, and the property and
    // value that must be reported. Rows of settings that do not matter to the type hold plain
    // fillers.
    struct Case
    {
        const char* type;
        int lo, hi, keys, semis, curve, olo, ohi;
        int row, step;
        const char* property; ///< null: nothing is set
        int value;
    };

    // Most values stop at a limit: 45 + 10 semitones gives 48, and a curve of 8 + 5 gives 10. The
    // low and high ends limit each other, so "lo" 10 + 80 stops at the "hi" of 70. Output
    // velocities stop at 1, not 0. Only "keys" wraps round its three choices: 0 - 1 gives 2, 2 + 1
    // gives 0, and 1 + 7 = 8 leaves 2. A row that does not exist, or a type without rows, sets
    // nothing.
    const Case cases[] = {
        { "ntranspose", 0, 127, 0, 45, 0, 1, 127, 0, 10, "semis", 48 },
        { "ntranspose", 0, 127, 0, -40, 0, 1, 127, 0, -12, "semis", -48 },
        { "ntranspose", 0, 127, 0, 3, 0, 1, 127, 1, 1, nullptr, 0 },
        { "nfilter", 10, 70, 0, 0, 0, 1, 127, 0, -20, "lo", 0 },
        { "nfilter", 10, 70, 0, 0, 0, 1, 127, 0, 80, "lo", 70 },
        { "nfilter", 10, 70, 0, 0, 0, 1, 127, 1, -100, "hi", 10 },
        { "nfilter", 10, 70, 0, 0, 0, 1, 127, 1, 100, "hi", 127 },
        { "nfilter", 10, 70, 0, 0, 0, 1, 127, 2, -1, "keys", 2 },
        { "nfilter", 10, 70, 2, 0, 0, 1, 127, 2, 1, "keys", 0 },
        { "nfilter", 10, 70, 1, 0, 0, 1, 127, 2, 7, "keys", 2 },
        { "nvelocity", 0, 127, 0, 0, 8, 1, 127, 0, 5, "curve", 10 },
        { "nvelocity", 0, 127, 0, 0, 0, 3, 127, 1, -5, "olo", 1 },
        { "nvelocity", 0, 127, 0, 0, 0, 3, 90, 1, 100, "olo", 90 },
        { "nvelocity", 0, 127, 0, 0, 0, 40, 90, 2, -70, "ohi", 40 },
        { "nvelocity", 0, 127, 0, 0, 0, 40, 90, 2, 70, "ohi", 127 },
        { "scalelock", 0, 127, 0, 0, 0, 1, 127, 0, 1, nullptr, 0 },
    };

    for (const auto& c : cases)
    {
        auto n = node ("G1", c.type);
        n.lo = c.lo;
        n.hi = c.hi;
        n.keys = c.keys;
        n.semis = c.semis;
        n.curve = c.curve;
        n.olo = c.olo;
        n.ohi = c.ohi;

        juce::String property;
        // Lies outside every expected value, so it cannot be mistaken for a reported one.
        int value = -999;
        // The new value is taken from what the callback reports, not read back from the node.
        n.stepNoteModuleOption (c.row, c.step,
                                [&] (const juce::String& p, int v)
                                {
                                    property = p;
                                    value = v;
                                });

        SCOPED_TRACE (juce::String (c.type) + " row " + juce::String (c.row) + " step " + juce::String (c.step));
        // An empty property means that the callback did not run, which is what the null cases ask
        // for.
        EXPECT_EQ (property, c.property != nullptr ? juce::String (c.property) : juce::String());

        if (c.property != nullptr)
            EXPECT_EQ (value, c.value);
    }
}

// A layout that follows edges to find its columns could run for ever on a loop or stumble over an
// end that has no node; this graph has both.
TEST (LoomworkPageNoteModules, TheModuleViewSurvivesLoopsAndEdgesToMissingNodes)
{
    Snapshot s;
    auto module = node ("G1", "module");
    module.moduleDef = "d1";
    s.nodes.push_back (module);

    Snapshot::ModuleDef def;
    def.id = "d1";
    auto in = node ("IN", "modin");
    in.outputs = { "notes:notes" };
    auto out = node ("OUT", "modout");
    out.inputs = { "audio:audio" };
    def.nodes = { in, node ("a", "nfilter"), node ("b", "ntranspose"), out };
    def.edges = { { "IN", "notes", "a", "notes", 1.0f },
                  { "a", "notes", "b", "notes", 1.0f },
                  { "b", "notes", "a", "notes", 1.0f }, // a loop
                  { "b", "notes", "gone", "notes", 1.0f } };
    s.moduleDefs.push_back (def);

    // The last argument is the path to the shown module, as pairs of node id and definition id.
    // The cards' ids then begin with the definition's, as in "d1/IN".
    const BuiltCards builder (s, def, { { "G1", "d1" } });

    // Four nodes, four cards: the missing "gone" gets none, though its link is kept and falls back
    // to port 0.
    ASSERT_EQ (builder.cards.size(), 4u);
    EXPECT_EQ (builder.links.size(), 4u) << "an edge to a missing node still gives its link";
    EXPECT_TRUE (std::any_of (builder.links.begin(), builder.links.end(),
                              [] (const auto& l) { return l.toCard == "d1/gone" && l.toPort == 0; }));

    // A missing card gives -1, left of the 60 where IN has to stand, so its absence fails the
    // checks instead of crashing them.
    const auto xOf = [&] (const juce::String& id)
    { return find (builder.cards, id) != nullptr ? find (builder.cards, id)->x : -1.0f; };

    EXPECT_EQ (xOf ("d1/IN"), 60.0f);
    // Compared with the larger of the two, because the loop leaves open which of a and b comes
    // first.
    EXPECT_GT (xOf ("d1/OUT"), std::max (xOf ("d1/a"), xOf ("d1/b"))) << "OUT stands right of every other node";
}

TEST (LoomworkPageNoteModules, PortIndexesOfTopLevelNodes)
{
    // A module's ports are counted in its own list, so "audio" is input 1 of G1. The "side" input
    // of an fx is 1, and the same name as an output gives 0. The checks also fix what comes back
    // when nothing matches: 0 for a module without the port, 1 for the side input of an unknown
    // node.
    Snapshot s;
    auto module = node ("G1", "module");
    module.inputs = { "notes:notes", "audio:audio" };
    s.nodes = { module, node ("G2", "fx") };

    EXPECT_EQ (topNodePortIndex (s, "G2", "side", true), 1);
    EXPECT_EQ (topNodePortIndex (s, "G2", "side", false), 0);
    EXPECT_EQ (topNodePortIndex (s, "G1", "audio", true), 1);
    EXPECT_EQ (topNodePortIndex (s, "G1", "side", true), 0) << "a module without that port";
    EXPECT_EQ (topNodePortIndex (s, "G9", "side", true), 1) << "no such node";
    // Neither a module nor an fx counts as a note module, so the chain is empty.
    EXPECT_EQ (noteModuleChainLength (s), 0);
}
