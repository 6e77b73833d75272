/*
 * Drives applyEditText, which applies one JSON edit to a module definition inside a rack graph. It
 * returns "ok" or the id of what it added, and on a refusal an empty string with the reason in the
 * error text. Most tests hand a list of steps to runScript, which applies them in order to one
 * ModuleGraph, so later steps depend on what earlier ones left behind. The tests then read the
 * definition's tree directly to see the nodes, wires and macros that resulted.
 */
#include "processor/rack/graph/EditLanguage.h"
#include "processor/rack/graph/ModuleDefinitions.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace rack::graph;

namespace
{
/** A graph with definition D1 (IN, OUT, G3: an effect, G5: a mix) and two cards of it, G1 and G2. */
struct ModuleGraph
{
    Graph g { nullptr };
    juce::String card1, card2;

    ModuleGraph()
    {
        auto defs = definitionsOf (g, true);
        auto def = juce::ValueTree (ids::def);
        def.setProperty (ids::id, "D1", nullptr);
        def.setProperty (ids::name, "Box", nullptr);

        // Each text is "id:type", split at the colon.
        for (const auto* spec : { "IN:modin", "OUT:modout", "G3:fx", "G5:mix" })
        {
            juce::ValueTree n (ids::node);
            n.setProperty (ids::id, juce::String (spec).upToFirstOccurrenceOf (":", false, false), nullptr);
            n.setProperty (ids::type, juce::String (spec).fromFirstOccurrenceOf (":", false, false), nullptr);
            def.appendChild (n, nullptr);
        }

        defs.appendChild (def, nullptr);
        // The cards sit in the rack, outside the definition. addNode returns the node's uid, not
        // the "G1" passed in, and the uid is what findNodeByUid takes.
        card1 = g.addNode (types::module, "G1");
        card2 = g.addNode (types::module, "G2");
        g.findNodeByUid (card1).setProperty (ids::defRef, "D1", nullptr);
        g.findNodeByUid (card2).setProperty (ids::defRef, "D1", nullptr);
    }

    // A ValueTree is a handle to shared data, so a definition fetched before a script also shows
    // the script's changes.
    juce::ValueTree def() const { return findDefinition (g, "D1"); }
};

struct Step
{
    const char* json;
    const char* result; // "" refused
    const char* error; // the refusal, when refused
};

// Applies the steps in order to the same graph. A success must leave the error text alone, and a
// refusal must leave the whole graph as it was, not only the definition.
void runScript (ModuleGraph& m, const std::vector<Step>& steps, const juce::String& defId = "D1")
{
    for (const auto& s : steps)
    {
        // Kept as text because a copied ValueTree would share its data with the graph and change
        // along with it.
        const auto before = m.g.tree.toXmlString();
        juce::String error = "untouched";
        const auto result = applyEditText (m.g, defId, s.json, &error);
        EXPECT_EQ (result, s.result) << s.json;

        if (juce::String (s.result).isEmpty())
        {
            EXPECT_EQ (error, s.error) << s.json;
            EXPECT_EQ (m.g.tree.toXmlString(), before) << "a refusal changed the graph: " << s.json;
        }
        else
        {
            EXPECT_EQ (error, "untouched") << s.json;
        }
    }
}

// Lists the wires as "from.port>to.port" in child order, so a comparison also checks the order in
// which they were added.
juce::StringArray edgesOf (const juce::ValueTree& def)
{
    juce::StringArray out;

    for (const auto& e : def)
        if (e.hasType (ids::edge))
            out.add (e[ids::from].toString() + "." + e[ids::fromPort].toString() + ">" + e[ids::to].toString() + "."
                     + e[ids::toPort].toString());

    return out;
}
} // namespace

TEST (EditLanguage, NodesAndWires)
{
    ModuleGraph m;
    // The new ids follow G5, the largest in the definition. A second wire between the same nodes
    // is fine on another port, and the loop check also catches a node wired to itself. The missing
    // G99 is reported even where the ports would not match, so nodes are looked up before signals
    // are compared. Disconnecting or removing what is not there still answers "ok".
    runScript (m,
               { { R"({"op":"add","type":"fx","plugin":"<PLUGIN name=\"Verb\"/>"})", "G6", "" },
                 { R"({"op":"add","type":"mix","plugin":"not xml <"})", "G7", "" },
                 { R"({"op":"connect","from":"IN","fp":"in1","to":"G3","tp":"in"})", "ok", "" },
                 { R"({"op":"connect","from":"G3","fp":"audio","to":"G5","tp":"in"})", "ok", "" },
                 { R"({"op":"connect","from":"G3","fp":"audio","to":"G5","tp":"in"})", "", "already wired" },
                 { R"({"op":"connect","from":"G3","fp":"audio","to":"G5","tp":"side"})", "ok", "" },
                 { R"({"op":"connect","from":"G5","fp":"audio","to":"G3","tp":"in"})", "", "that would make a loop" },
                 { R"({"op":"connect","from":"G5","fp":"audio","to":"G5","tp":"in"})", "", "that would make a loop" },
                 { R"({"op":"connect","from":"G5","fp":"notes","to":"OUT","tp":"z3"})", "ok", "" },
                 { R"({"op":"connect","from":"G5","fp":"audio","to":"OUT","tp":"any"})", "",
                   "those ports carry different signals" },
                 { R"({"op":"connect","from":"G5","fp":"audio","to":"G99","tp":"in"})", "", "no such node" },
                 { R"({"op":"connect","from":"G6","fp":"audio","to":"G99","tp":"notes"})", "", "no such node" },
                 { R"({"op":"disconnect","from":"G3","to":"G5"})", "ok", "" },
                 { R"({"op":"disconnect","from":"G3","to":"G5"})", "ok", "" },
                 { R"({"op":"set","node":"G5","prop":"gain","value":0.25})", "ok", "" },
                 { R"({"op":"set","node":"G9","prop":"gain","value":1})", "", "no such node" },
                 { R"({"op":"remove","node":"OUT"})", "", "a module's IN / OUT stay" },
                 { R"({"op":"remove","node":"IN"})", "", "a module's IN / OUT stay" },
                 { R"({"op":"remove","node":"G42"})", "ok", "" } });

    const auto def = m.def();
    const auto g6 = def.getChildWithProperty (ids::id, "G6");
    // An added effect starts with a mix of 1, while the added mix node G7 gets no such property.
    EXPECT_DOUBLE_EQ ((double) g6["mix"], 1.0);
    // Plugin text that parses as XML becomes a child of the node; text that does not parse is
    // dropped and the node is added all the same.
    EXPECT_EQ (g6.getChild (0).getType().toString(), "PLUGIN");
    EXPECT_EQ (def.getChildWithProperty (ids::id, "G7").getNumChildren(), 0);
    EXPECT_FALSE (def.getChildWithProperty (ids::id, "G7").hasProperty ("mix"));
    EXPECT_DOUBLE_EQ ((double) def.getChildWithProperty (ids::id, "G5")["gain"], 0.25);
    // One disconnect without ports took both wires from G3 to G5, "in" and "side".
    EXPECT_EQ (edgesOf (def), juce::StringArray ({ "IN.in1>G3.in", "G5.notes>OUT.z3" }));
}

TEST (EditLanguage, AddNumbersAfterTheLargestGId)
{
    ModuleGraph m;
    auto def = m.def();
    // Leaves G3 as the largest id, so the next is G4.
    def.removeChild (def.getChildWithProperty (ids::id, "G5"), nullptr);
    runScript (m, { { R"({"op":"add","type":"mix"})", "G4", "" } });

    // Runs backwards so that a removal does not shift the children still to be visited.
    for (int i = def.getNumChildren(); --i >= 0;)
        if (def.getChild (i)[ids::id].toString().startsWith ("G"))
            def.removeChild (i, nullptr);

    // The cards G1 and G2 in the rack do not count: numbering looks only at the definition's own
    // nodes.
    runScript (m, { { R"({"op":"add","type":"mix"})", "G1", "" } });
}

TEST (EditLanguage, Macros)
{
    ModuleGraph m;
    const auto lane = m.g.addNode (types::lane, "G8");
    // A card has a control port per macro, named "ctl_" plus the macro's id. Removing M4 must take
    // the wire into card1 and leave the M2 wire into card2.
    m.g.connect (lane, "ctl", m.card1, "ctl_M4");
    m.g.connect (lane, "ctl", m.card2, "ctl_M2");

    auto def = m.def();

    // Added by hand, without the macroSeq counter, so macro_add has to take existing ids into
    // account to arrive at M4.
    for (const auto* id : { "M1", "M2", "M3" })
    {
        juce::ValueTree macro (ids::macro);
        macro.setProperty (ids::id, id, nullptr);
        def.appendChild (macro, nullptr);
    }

    // After M4 is removed the next macro is M5, because macroSeq remembers the highest number
    // given out and a removed id does not come back. Only an effect can be mapped, so the mix G5
    // and the missing G99 get the same refusal.
    runScript (
        m, { { R"({"op":"macro_add"})", "M4", "" },
             { R"({"op":"macro_remove","macro":"M4"})", "ok", "" },
             { R"({"op":"macro_add","name":"Cut","value":1.5})", "M5", "" },
             { R"({"op":"macro_rename","macro":"M5","name":""})", "ok", "" },
             { R"({"op":"macro_rename","macro":"M9","name":"x"})", "", "no such macro" },
             { R"({"op":"macro_map","macro":"M5","node":"G5","param":0})", "", "macros map an effect's parameters" },
             { R"({"op":"macro_map","macro":"M5","node":"G99","param":0})", "", "macros map an effect's parameters" },
             { R"({"op":"macro_map","macro":"M5","node":"G3","param":2,"pname":"Tone","lo":-1,"hi":0.5})", "ok", "" },
             { R"({"op":"macro_range","macro":"M5","node":"G3","param":3,"lo":0.2})", "", "not mapped" },
             { R"({"op":"macro_range","macro":"M5","node":"G3","param":2})", "ok", "" },
             { R"({"op":"macro_range","macro":"M5","node":"G3","param":2,"hi":0.8})", "ok", "" } });

    EXPECT_EQ ((int) def[ids::macroSeq], 5);
    EXPECT_TRUE (m.g.edgesInto (m.card1, "ctl_M4").empty());
    EXPECT_EQ (m.g.edgesInto (m.card2, "ctl_M2").size(), 1u);
    const auto m5 = def.getChildWithProperty (ids::id, "M5");
    EXPECT_DOUBLE_EQ ((double) m5["value"], 1.5);
    EXPECT_EQ (m5[ids::name].toString(), "");
    ASSERT_EQ (m5.getNumChildren(), 1);
    const auto map = m5.getChild (0);
    EXPECT_EQ (map["pname"].toString(), "Tone");
    // The lo of -1 was limited to 0 when mapped. The later macro_range with only hi moved that end
    // to 0.8 and left lo alone.
    EXPECT_DOUBLE_EQ ((double) map["lo"], 0.0);
    EXPECT_DOUBLE_EQ ((double) map["hi"], 0.8);

    // Mapping again resets the range it does not give; removing the effect takes its maps.
    runScript (m, { { R"({"op":"macro_map","macro":"M5","node":"G3","param":2})", "ok", "" } });
    // Read through the handle taken before the second mapping, which shows that the existing map
    // was updated in place; a replaced one would still read 0.8 here.
    EXPECT_DOUBLE_EQ ((double) map["hi"], 1.0);
    EXPECT_EQ (map["pname"].toString(), "");
    runScript (m, { { R"({"op":"macro_add"})", "M6", "" },
                    { R"({"op":"remove","node":"G3"})", "ok", "" },
                    { R"({"op":"macro_unmap","macro":"M5","node":"G3","param":2})", "ok", "" } });
    // Removing G3 had already taken the map, so the macro_unmap after it found nothing and still
    // answered "ok".
    EXPECT_EQ (m5.getNumChildren(), 0);
    // No child carries M6 under ids::macro, so the search gives an invalid tree with an empty
    // type; a macro's own id is under ids::id.
    EXPECT_EQ (def.getChildWithProperty (ids::macro, "M6").getType(), juce::Identifier());
    // Without a name in the edit, the macro is named after its number.
    EXPECT_EQ (def.getChildWithProperty (ids::id, "M6")[ids::name].toString(), "Macro 6");
}

TEST (EditLanguage, RefusalsInTheirOrder)
{
    ModuleGraph m;
    // Operation names are case-sensitive, and JSON that is not an object counts as an unknown
    // edit. macro_map looks for the macro before the node, so the missing node goes unmentioned.
    runScript (m, { { R"({"op":"fly"})", "", "unknown edit" },
                    { R"({"op":"Add","type":"mix"})", "", "unknown edit" },
                    { R"([1,2])", "", "unknown edit" },
                    { R"({"op":"set","node":"G5","prop":"","value":1})", "", "no such property" },
                    { R"({"op":"macro_map","macro":"M1"})", "", "no such macro" } });
    // The definition is looked up before the operation, so the same unknown edit now gets a
    // different refusal.
    runScript (m, { { R"({"op":"fly"})", "", "no such module" } }, "D7");
}

TEST (EditLanguage, ADefinitionThatWouldHoldItselfIsRefused)
{
    ModuleGraph m;
    auto defs = definitionsOf (m.g, true);
    juce::ValueTree d2 (ids::def);
    d2.setProperty (ids::id, "D2", nullptr);
    juce::ValueTree inner (ids::node);
    inner.setProperty (ids::id, "G1", nullptr);
    inner.setProperty (ids::type, types::module, nullptr);
    inner.setProperty (ids::defRef, "D1", nullptr);
    // D2 now holds a card of D1, so putting D2 inside D1 would make D1 contain itself by a detour.
    d2.appendChild (inner, nullptr);
    defs.appendChild (d2, nullptr);

    // A module node without a definition is allowed. On the mix G5 a def property has no effect
    // yet, so it is accepted; turning that node into a module would make it count, so setting the
    // type runs the same check.
    runScript (m,
               { { R"({"op":"add","type":"module"})", "G6", "" },
                 { R"({"op":"set","node":"G6","prop":"def","value":"D1"})", "", "a module cannot hold itself" },
                 { R"({"op":"set","node":"G6","prop":"def","value":"D2"})", "", "a module cannot hold itself" },
                 { R"({"op":"set","node":"G5","prop":"def","value":"D1"})", "ok", "" },
                 { R"({"op":"set","node":"G5","prop":"type","value":"module"})", "", "a module cannot hold itself" } });

    // k nodes of the one below, sixteen levels deep: refused long before it is expanded.
    ModuleGraph big;
    auto bigDefs = definitionsOf (big.g, true);

    // D2 to D16 each hold eight cards of the next definition and D17 holds eight mixes. D16
    // expands to 8 + 64 = 72 nodes, while D2 would reach 8 to the 16th power mixes, about 280
    // million million.
    for (int level = 2; level <= 17; ++level)
    {
        juce::ValueTree d (ids::def);
        d.setProperty (ids::id, "D" + juce::String (level), nullptr);

        for (int k = 0; k < 8; ++k)
        {
            juce::ValueTree n (ids::node);
            n.setProperty (ids::id, "G" + juce::String (k + 1), nullptr);
            n.setProperty (ids::type, level < 17 ? types::module : types::mix, nullptr);
            n.setProperty (ids::defRef, "D" + juce::String (level + 1), nullptr);
            d.appendChild (n, nullptr);
        }

        bigDefs.appendChild (d, nullptr);
    }

    runScript (big, { { R"({"op":"add","type":"module"})", "G6", "" },
                      { R"({"op":"set","node":"G6","prop":"def","value":"D16"})", "ok", "" },
                      { R"({"op":"set","node":"G6","prop":"def","value":"D2"})", "",
                        "that module would hold too many nodes" } });
}

TEST (EditLanguage, HostileTextIsRefusedWithAMessage)
{
    ModuleGraph m;
    const auto before = m.g.tree.toXmlString();
    juce::String error;

    // Nesting this deep must end in a message and not use up the stack of a recursive parser.
    EXPECT_EQ (applyEditText (m.g, "D1", juce::String::repeatedString ("[", 10000), &error), "");
    EXPECT_EQ (error, "that edit is not valid JSON");

    // Well-formed JSON, so only its length can be the reason for the refusal.
    const auto huge = R"({"op":"add","type":")" + juce::String::repeatedString ("x", 10 * 1024 * 1024) + R"("})";
    EXPECT_EQ (applyEditText (m.g, "D1", huge, &error), "");
    EXPECT_EQ (error, "that edit is too long");

    EXPECT_EQ (applyEditText (m.g, "D1", "{\"op\":\"add\"", &error), "");
    EXPECT_EQ (error, "that edit is not valid JSON");
    // The param lies far outside the range of an int; the edit must simply be refused, and only
    // the empty result is checked.
    EXPECT_EQ (applyEditText (m.g, "D1", R"({"op":"macro_map","macro":"M1","param":1e300})", &error), "");
    // One comparison at the end covers all the edits above.
    EXPECT_EQ (m.g.tree.toXmlString(), before);
}
