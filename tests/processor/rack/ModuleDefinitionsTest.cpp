/*
 * Exercises module definitions on both representations the rack uses: XML elements for path lookup
 * and port lists, and a Graph with its value tree for copying, export, import and grouping. Small
 * helpers build definitions and cards and turn wires into text, so that a whole wiring can be
 * compared in one expectation. The graph tests follow one path: put cards and definitions in
 * place, run the operation, then read the result back through findDefinition and the node lookups.
 * Refused operations are checked for leaving the graph as it was.
 */
#include "processor/rack/graph/ModuleDefinitions.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace rack::graph;

namespace
{
// Builds a definition that belongs to no graph yet; the caller has to append it to a definitions
// tree before a lookup by id can find it.
juce::ValueTree defTree (const juce::String& id, const juce::String& name = "Mod")
{
    juce::ValueTree d (ids::def);
    d.setProperty (ids::id, id, nullptr);
    d.setProperty (ids::name, name, nullptr);
    return d;
}

// Hands back the uid that addNode returns, not the short id passed in as legacy. Wires between
// cards and findNodeByUid need the uid, while grouping, makeModuleUnique and writeModuleDefinition
// take the short id.
juce::String card (Graph& g, const juce::String& type, const juce::String& legacy) { return g.addNode (type, legacy); }

juce::StringArray strings (std::initializer_list<juce::String> items)
{
    juce::StringArray out;

    for (const auto& s : items)
        out.add (s);

    return out;
}

juce::StringArray edgeTexts (const juce::ValueTree& parent)
{
    juce::StringArray out;

    for (const auto& e : parent)
        if (e.hasType (ids::edge))
            out.add (e[ids::from].toString() + "." + e[ids::fromPort].toString() + ">" + e[ids::to].toString() + "."
                     + e[ids::toPort].toString() + (e.hasProperty ("level") ? "@" + e["level"].toString() : ""));

    return out;
}
} // namespace

TEST (ModuleDefinitions, PathsDescendThroughDefinitions)
{
    // The fixture nests two levels deep: card G3 uses D1, whose G2 uses D2, which holds G7. D3 and
    // D9 are named by cards but defined nowhere, which gives a dead end on the top level (G6) and
    // one inside a definition (G8).
    const auto xml = juce::parseXML (R"(<Graph>
        <Def id="D1"><Node id="IN" type="modin"/><Node id="G2" type="module" def="D2"/><Node id="G4" type="mix"/></Def>
        <Def id="D2"><Node id="G7" type="fx"/><Node id="G8" type="module" def="D9"/></Def>
        <Node id="G3" type="module" def="D1"/><Node id="G5" type="fx"/><Node id="G6" type="module" def="D3"/>
      </Graph>)");
    ASSERT_NE (xml, nullptr);

    struct Case
    {
        const char* path;
        const char* foundId; // null: none
    };

    // G3.G2.G7 is resolved one piece at a time: G3 among the graph's own nodes, G2 in D1, G7 in
    // D2. The null rows fail for different reasons: G5 and G4 are no modules and have no inside,
    // G6 and G8 lead to a missing definition, and the last three have an empty path, an empty
    // piece and an unknown id.
    for (const auto& c :
         { Case { "G3.G2.G7", "G7" }, Case { "G3.G4", "G4" }, Case { "G5", "G5" }, Case { "G3", "G3" },
           Case { "G5.G1", nullptr }, Case { "G3.G4.G7", nullptr }, Case { "G6.G1", nullptr },
           Case { "G3.G2.G8.G1", nullptr }, Case { "", nullptr }, Case { "G3..G7", nullptr }, Case { "G1", nullptr } })
    {
        const auto* found = findXmlNodeByPath (*xml, c.path);

        // The expected null is handled apart because a juce::String cannot tell "no node" from a
        // node without an id. In the other branch the null test comes first, so a failed lookup is
        // reported instead of dereferenced.
        if (c.foundId == nullptr)
            EXPECT_EQ (found, nullptr) << c.path;
        else
            EXPECT_TRUE (found != nullptr && found->getStringAttribute ("id") == c.foundId) << c.path;
    }
}

TEST (ModuleDefinitions, MacroKeysLiveOnTheTopCard)
{
    using P = std::pair<juce::String, juce::String>;
    // The first piece of the path is the card that stores the value. The remaining pieces move
    // into the property name in front of the macro id, so G3.G1.G7 with M2 becomes card G3 and key
    // mv_G1.G7.M2.
    EXPECT_EQ (splitNodePath ("G3", "M1"), P ("G3", "mv_M1"));
    EXPECT_EQ (splitNodePath ("G3.G1", "M1"), P ("G3", "mv_G1.M1"));
    EXPECT_EQ (splitNodePath ("G3.G1.G7", "M2"), P ("G3", "mv_G1.G7.M2"));
    // A trailing dot leaves an empty remainder, which must give the same key as no remainder at
    // all, not mv_.M2.
    EXPECT_EQ (splitNodePath ("G3.", "M2"), P ("G3", "mv_M2"));
}

TEST (ModuleDefinitions, DefinitionIdsCountFromTheLargestNumber)
{
    juce::ValueTree defs (ids::defs);
    EXPECT_EQ (nextDefinitionId (defs), "D1");

    // The largest number is 7, so the next id is D8: the gap from D2 to D6 is not filled, and Dx,
    // which has no number, does not disturb the count.
    for (const auto* id : { "D1", "D7", "Dx" })
        defs.appendChild (defTree (id), nullptr);

    EXPECT_EQ (nextDefinitionId (defs), "D8");
}

TEST (ModuleDefinitions, ACardTakesItsOwnCopyTwice)
{
    Graph g (nullptr);
    // A ValueTree is a shared handle, so defs keeps showing the definitions that makeModuleUnique
    // adds later; the count at the end of the test relies on that.
    auto defs = definitionsOf (g, true);
    defs.appendChild (defTree ("D1", "Verb"), nullptr);
    defs.appendChild (defTree ("D4", "Other"), nullptr);
    auto a = g.findNodeByUid (card (g, types::module, "G1"));
    a.setProperty (ids::defRef, "D1", nullptr);
    auto b = g.findNodeByUid (card (g, types::module, "G2"));
    b.setProperty (ids::defRef, "D1", nullptr);

    // The largest id is D4, so the first copy becomes D5 and the second D6. Each call copies what
    // the card uses at that moment and appends " 2" to its name without counting up, hence "Verb 2
    // 2" after two calls. Card G2 shares D1 from the start and must stay on it.
    EXPECT_EQ (makeModuleUnique (g, "G1"), "D5");
    EXPECT_EQ (a[ids::name].toString(), "Verb 2");
    EXPECT_EQ (makeModuleUnique (g, "G1"), "D6");
    EXPECT_EQ (a[ids::name].toString(), "Verb 2 2");
    EXPECT_EQ (a[ids::defRef].toString(), "D6");
    EXPECT_EQ (b[ids::defRef].toString(), "D1");
    EXPECT_EQ (findDefinition (g, "D6")[ids::name].toString(), "Verb 2 2");

    // An unknown card and a card whose definition is missing both give an empty id and add
    // nothing, so the four definitions are D1, D4 and the two copies.
    EXPECT_EQ (makeModuleUnique (g, "G9"), "");
    b.setProperty (ids::defRef, "D99", nullptr);
    EXPECT_EQ (makeModuleUnique (g, "G2"), "");
    EXPECT_EQ (defs.getNumChildren(), 4);
}

TEST (ModuleDefinitions, AModuleElementHoldsEachDefinitionOnce)
{
    Graph g (nullptr);
    auto defs = definitionsOf (g, true);
    auto top = defTree ("D1", "Top");
    // Two inner modules share D2, to show that it is written once, and the third names D8, which
    // exists nowhere and is left out. The element therefore ends up with two children.
    top.appendChild (makeInnerNode ("G2", types::module, "D2"), nullptr);
    top.appendChild (makeInnerNode ("G3", types::module, "D2"), nullptr);
    top.appendChild (makeInnerNode ("G4", types::module, "D8"), nullptr);
    defs.appendChild (top, nullptr);
    auto nested = defTree ("D2", "Inner");
    nested.appendChild (makeInnerNode ("G1", types::fx), nullptr);
    defs.appendChild (nested, nullptr);
    auto node = g.findNodeByUid (card (g, types::module, "G5"));
    node.setProperty (ids::defRef, "D1", nullptr);
    node.setProperty (ids::name, "Card", nullptr);

    const auto element = writeModuleDefinition (g, "G5");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "VelmoraModule");
    EXPECT_EQ (element->getIntAttribute ("v"), 1);
    // The exported name is the card's own, "Card", and not the definition's, "Top".
    EXPECT_EQ (element->getStringAttribute ("name"), "Card");
    ASSERT_EQ (element->getNumChildElements(), 2);
    EXPECT_EQ (element->getChildElement (0)->getStringAttribute ("id"), "D1");
    EXPECT_EQ (element->getChildElement (1)->getStringAttribute ("id"), "D2");
    EXPECT_EQ (writeModuleDefinition (g, "G9"), nullptr);

    // Read back into a graph whose largest definition is D4: fresh ids, nested references follow.
    Graph other (nullptr);
    definitionsOf (other, true).appendChild (defTree ("D4"), nullptr);
    // Works on a copy, so the exported element stays as written. Without the name attribute the
    // new card must fall back to "Module", even though the definition itself carries the name
    // "Top".
    auto three = std::make_unique<juce::XmlElement> (*element);
    three->removeAttribute ("name");
    auto* third = three->createNewChildElement ("Def");
    third->setAttribute ("id", "D2");
    const auto id = readModuleDefinition (other, *three);
    EXPECT_EQ (id, "G1");
    const auto read = other.findNodeByLegacyId (id);
    // The three definitions get D5, D6 and D7 in the order of the element, since D4 is the largest
    // id present. The card points to the first one, so the order in which the element is written
    // matters.
    EXPECT_EQ (read[ids::defRef].toString(), "D5");
    EXPECT_EQ (read[ids::name].toString(), "Module");
    const auto d5 = findDefinition (other, "D5");
    ASSERT_TRUE (d5.isValid());
    EXPECT_EQ (d5.getChild (0)[ids::defRef].toString(), "D7"); // the later "D2" wins the old id
    EXPECT_EQ (d5.getChild (2)[ids::defRef].toString(), "D8"); // names no definition of the element: unchanged
    // Both elements with the id D2 are imported under ids of their own, although the references go
    // to the later one.
    EXPECT_TRUE (findDefinition (other, "D6").isValid());
    EXPECT_TRUE (findDefinition (other, "D7").isValid());

    // Without any definition inside there is nothing a card could point to, so the result is an
    // empty id.
    const juce::XmlElement empty ("VelmoraModule");
    EXPECT_EQ (readModuleDefinition (other, empty), "");
}

TEST (ModuleDefinitions, GroupingTwoMixesMakesAModuleWithItsPorts)
{
    Graph g (nullptr);
    const auto l1 = card (g, types::instrument, "L1");
    g.findNodeByUid (l1).setProperty ("i", 1, nullptr);
    const auto out = card (g, types::output, "out");
    const auto a = card (g, types::mix, "G1");
    const auto b = card (g, types::mix, "G2");
    g.connect (a, "audio", b, "in").setProperty ("level", 0.5, nullptr);
    g.connect (l1, "audio", a, "in");
    g.connect (b, "audio", out, "in");

    juce::String message;
    // The selection is out of order, names G1 twice and includes an instrument. Only the two mixes
    // move, once each, and L1 stays outside and feeds the new card. The card becomes G3, the
    // number after G2.
    const auto id = g.groupIntoModule ({ "G2", "G1", "G1", "L1" }, "Pair", &message);
    EXPECT_EQ (id, "G3");
    EXPECT_TRUE (message.isEmpty());

    const auto def = findDefinition (g, "D1");
    ASSERT_TRUE (def.isValid());
    EXPECT_EQ (def[ids::name].toString(), "Pair");
    // The port nodes IN and OUT come first in the definition, followed by the moved nodes, G1
    // before G2 although they were selected the other way round.
    EXPECT_EQ (def.getChild (0)[ids::id].toString(), "IN");
    EXPECT_EQ (def.getChild (0)[ids::ports].toString(), "in1:audio");
    EXPECT_EQ (def.getChild (1)[ids::ports].toString(), "out1:audio");
    EXPECT_EQ (def.getChild (2)[ids::id].toString(), "G1");
    EXPECT_EQ (def.getChild (3)[ids::id].toString(), "G2");
    // Inside a definition wires name nodes by their short ids. The wire between the two mixes
    // keeps its level, and each wire that crossed the border now ends at IN or OUT.
    EXPECT_EQ (edgeTexts (def), strings ({ "G1.audio>G2.in@0.5", "IN.in1>G1.in", "G2.audio>OUT.out1" }));

    const auto module = g.findNodeByLegacyId (id);
    const auto m = module[ids::uid].toString();
    EXPECT_EQ (module[ids::defRef].toString(), "D1");
    EXPECT_FALSE (g.findNodeByLegacyId ("G1").isValid());
    // On the top level the same crossing wires use uids and attach to the module's ports in1 and
    // out1.
    EXPECT_EQ (edgeTexts (g.tree), strings ({ l1 + ".audio>" + m + ".in1", m + ".out1>" + out + ".in" }));
}

TEST (ModuleDefinitions, GroupingRefusesBeforeChangingAnything)
{
    Graph g (nullptr);
    card (g, types::lane, "G1");
    card (g, types::ccin, "G2");
    card (g, types::devin, "G3");
    card (g, types::instrument, "L0");
    const auto fx = card (g, types::fx, "G4");
    g.findNodeByUid (fx).setProperty ("free", 1, nullptr);
    g.connect (g.findNodeByLegacyId ("G1")[ids::uid].toString(), "ctl", fx, "ctl_M1");
    // The snapshot is taken after the setup is complete. Comparing the whole tree as XML at the
    // end reveals even a stray definition or a lost wire.
    const auto before = g.tree.toXmlString();

    juce::String message;
    EXPECT_EQ (g.groupIntoModule ({ "G1", "G2", "G3", "L0", "G99" }, "X", &message), "");
    EXPECT_EQ (message, "select free nodes (mixes, effects, notes nodes, modules) to group");
    // G4 can be grouped but is driven by lane G1, which cannot move inside with it, so the whole
    // request is refused rather than the control wire dropped.
    EXPECT_EQ (g.groupIntoModule ({ "G4", "G1" }, "X", &message), "");
    EXPECT_EQ (message, "a lane or controller drives one of these - disconnect it first, then group");
    // The message argument may be left out.
    EXPECT_EQ (g.groupIntoModule ({}, "X"), "");
    EXPECT_EQ (g.tree.toXmlString(), before);
}

TEST (ModuleDefinitions, GroupingNamesPortsBySignalAndSharesOutsidePorts)
{
    Graph g (nullptr);
    const auto in = card (g, types::input, "in");
    const auto src = card (g, types::mix, "G9");
    const auto fx = card (g, types::fx, "G1");
    auto fxNode = g.findNodeByUid (fx);
    fxNode.setProperty ("free", 1, nullptr);
    fxNode.setProperty ("mix", 0.7, nullptr);
    fxNode.setProperty ("mv_cut", 0.5, nullptr);
    fxNode.appendChild (juce::ValueTree ("PLUGIN"), nullptr);
    const auto lock = card (g, types::scalelock, "G2");
    const auto mix = card (g, types::mix, "G3");
    const auto sinkA = card (g, types::mix, "G5");
    const auto sinkB = card (g, types::mix, "G6");

    g.connect (src, "audio", fx, "in");
    g.connect (src, "audio", mix, "in"); // same outside port: one input
    g.connect (src, "audio", fx, "side"); // still the same outside port: in1
    g.connect (in, "notes", lock, "notes");
    // Appended straight to the tree because connect would not create this wire.
    juce::ValueTree expr (ids::edge); // stored by an older rack: the wiring rules would refuse it now
    expr.setProperty (ids::from, in, nullptr);
    expr.setProperty (ids::fromPort, "expr", nullptr);
    expr.setProperty (ids::to, mix, nullptr);
    expr.setProperty (ids::toPort, "in", nullptr);
    g.tree.appendChild (expr, nullptr);
    g.connect (fx, "audio", sinkA, "in");
    g.connect (fx, "audio", sinkB, "in"); // one inner port: one output, two re-wires
    g.connect (sinkA, "audio", mix, "side");
    g.connect (lock, "notes", sinkB, "notes");

    const auto id = g.groupIntoModule ({ "G1", "G2", "G3" }, "Box");
    ASSERT_EQ (id, "G10");
    const auto def = findDefinition (g, "D1");
    // Crossing wires are taken in stored order, and one number runs on through all input names:
    // in1, notes2, in3, side4. Three wires from the same outside port share in1. The kind follows
    // the inner port, so the expression wire's in3 is audio. Outputs have a count of their own.
    EXPECT_EQ (def.getChild (0)[ids::ports].toString(), "in1:audio,notes2:notes,in3:audio,side4:audio");
    EXPECT_EQ (def.getChild (1)[ids::ports].toString(), "out1:audio,notes2:notes");

    const auto copy = def.getChildWithProperty (ids::id, "G1");
    // The inner copy loses free and its macro value but keeps its settings and its PLUGIN child.
    // The value 0.5 is not lost: it moves to the new card as mv_G1.cut, the key form that
    // splitNodePath gives for an inner node.
    EXPECT_FALSE (copy.hasProperty ("free"));
    EXPECT_FALSE (copy.hasProperty ("mv_cut"));
    EXPECT_DOUBLE_EQ ((double) copy["mix"], 0.7);
    EXPECT_EQ (copy.getNumChildren(), 1);

    const auto module = g.findNodeByLegacyId (id);
    EXPECT_DOUBLE_EQ ((double) module["mv_G1.cut"], 0.5);
    const auto m = module[ids::uid].toString();

    // The expression wire cannot reach an audio port; the loop through G5 (fed by and feeding the module) is
    // dropped.
    EXPECT_EQ (edgeTexts (g.tree),
               strings ({ src + ".audio>" + m + ".in1", in + ".notes>" + m + ".notes2", m + ".out1>" + sinkA + ".in",
                          m + ".out1>" + sinkB + ".in", m + ".notes2>" + sinkB + ".notes" }));
}

TEST (ModuleDefinitions, ModulePortsAreReadInNodeAndListOrder)
{
    struct Case
    {
        const char* name;
        const char* graph;
        // True reads the nodes of type modin, false those of type modout.
        bool inputs;
        std::vector<ModulePort> expected;
    };

    const std::vector<Case> cases {
        { "name and kind",
          R"(<Def><Node type="modin" ports="in:notes,mod:ctl"/></Def>)",
          true,
          { { "in", "notes" }, { "mod", "ctl" } } },
        { "empty pieces skipped, a piece without kind",
          R"(<Def><Node type="modin" ports="a,,b:midi"/></Def>)",
          true,
          { { "a", "" }, { "b", "midi" } } },
        { "split at the first colon", R"(<Def><Node type="modin" ports="x:y:z"/></Def>)", true, { { "x", "y:z" } } },
        { "pieces not trimmed", R"(<Def><Node type="modin" ports=" a : b ,"/></Def>)", true, { { " a ", " b " } } },
        { "two input nodes one after the other, other types ignored",
          R"(<Def><Node type="modin" ports="a:notes"/><Node type="fx" ports="no:audio"/>)"
          R"(<Node type="modout" ports="out:audio"/><Node type="modin" ports="b:ctl,c"/></Def>)",
          true,
          { { "a", "notes" }, { "b", "ctl" }, { "c", "" } } },
        { "outputs from the output nodes",
          R"(<Def><Node type="modin" ports="a:notes"/><Node type="modout" ports="l:audio,r:audio"/></Def>)",
          false,
          { { "l", "audio" }, { "r", "audio" } } },
        { "the tag in any letter case, the type exactly",
          R"(<Def><node type="modin" ports="a"/><NODE type="modin" ports="b"/><Node type="ModIn" ports="c"/>)"
          R"(<Edge type="modin" ports="d"/></Def>)",
          true,
          { { "a", "" }, { "b", "" } } },
        { "only the element's own children",
          R"(<Def><Def><Node type="modin" ports="inner"/></Def><Node type="modin" ports="outer"/></Def>)",
          true,
          { { "outer", "" } } },
        { "no ports attribute, no nodes", R"(<Def><Node type="modin"/></Def>)", true, {} },
    };

    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (c.graph);
        ASSERT_NE (xml, nullptr) << c.name;
        const auto ports = readModulePorts (*xml, c.inputs);
        // The sizes must agree before the loop, which indexes expected by the position in ports.
        ASSERT_EQ (ports.size(), c.expected.size()) << c.name;

        for (size_t i = 0; i < ports.size(); ++i)
        {
            EXPECT_EQ (ports[i].name, c.expected[i].name) << c.name << " " << i;
            EXPECT_EQ (ports[i].kind, c.expected[i].kind) << c.name << " " << i;
        }
    }
}

TEST (ModuleDefinitions, PortSpecsKeepNameAndKind)
{
    // These texts are what readModulePorts takes apart again. With an empty kind no colon is
    // written, and a kind with a colon survives because the reader splits at the first one.
    EXPECT_EQ (portSpec ({ "in", "notes" }), "in:notes");
    EXPECT_EQ (portSpec ({ "x", "y:z" }), "x:y:z");
    EXPECT_EQ (portSpec ({ "a", "" }), "a");
}
