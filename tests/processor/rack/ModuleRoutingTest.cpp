/*
 * Checks how a rack graph with module cards is turned into a flat one, in which each card is
 * replaced by the nodes of its definition and the wires are joined across the card's border. Inner
 * nodes get the path of their card as a prefix, so one definition can be used by several cards
 * without ids colliding. The same paths come back in the macro targets, which the later tests
 * collect from the unflattened graph together with the controller routes. The fixtures are XML
 * texts, and the helpers reduce the results to lists of node ids and wire texts.
 */
#include "processor/rack/graph/ModuleRouting.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using namespace rack::graph;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace moduleroutingtest
{
namespace
{
// The text must be well-formed, since the parsed graph is dereferenced unchecked. That graph is
// destroyed on return, so the flat graph must not refer back to it.
std::unique_ptr<juce::XmlElement> flatten (const char* xml)
{
    const auto graph = juce::parseXML (xml);
    return flattenRackGraph (*graph);
}

juce::StringArray nodeIds (const juce::XmlElement& g)
{
    juce::StringArray out;

    for (const auto* n : g.getChildWithTagNameIterator ("Node"))
        out.add (n->getStringAttribute ("id"));

    return out;
}

// The level is compared as stored text, and a wire without the attribute gets no @ part, so a
// level that was added or lost on the way shows up.
juce::StringArray wires (const juce::XmlElement& g)
{
    juce::StringArray out;

    for (const auto* e : g.getChildWithTagNameIterator ("Edge"))
        out.add (e->getStringAttribute ("from") + "." + e->getStringAttribute ("fromPort") + ">"
                 + e->getStringAttribute ("to") + "." + e->getStringAttribute ("toPort")
                 + (e->hasAttribute ("level") ? "@" + e->getStringAttribute ("level") : juce::String()));

    return out;
}

juce::StringArray strings (std::initializer_list<juce::String> items)
{
    juce::StringArray out;

    for (const auto& s : items)
        out.add (s);

    return out;
}

// The wire into the card has level 0.5 and its continuation inside has 0.8, so the tests can tell
// which of the two survives the join.
const char* oneModule = R"(<Graph>
    <Def id="D1"><Node id="IN" type="modin"/><Node id="OUT" type="modout"/><Node id="G2" type="fx" mix="0.5"/>
      <Edge from="IN" fromPort="in1" to="G2" toPort="in" level="0.8"/>
      <Edge from="G2" fromPort="audio" to="OUT" toPort="out1"/></Def>
    <Node id="G1" type="mix"/><Node id="G3" type="module" def="D1"/>
    <Edge from="G1" fromPort="audio" to="G3" toPort="in1" level="0.5"/>
    <Edge from="G3" fromPort="out1" to="out" toPort="in"/></Graph>)";
} // namespace

TEST (ModuleRouting, AGraphWithoutModulesIsCopied)
{
    // L1 has no Node element here, yet its wire must be kept: ends that name something outside the
    // graph are passed on. Attributes and child elements of the nodes are copied as well.
    const auto g = flatten (R"(<Graph><Node id="G1" type="mix" x="1"/><Node id="G2" type="fx"><PLUGIN/></Node>
        <Edge from="L1" fromPort="audio" to="G1" toPort="in"/><Edge from="G1" fromPort="audio" to="G2" toPort="in" level="0.3"/></Graph>)");
    EXPECT_EQ (nodeIds (*g), strings ({ "G1", "G2" }));
    EXPECT_EQ (g->getChildElement (0)->getStringAttribute ("x"), "1");
    EXPECT_EQ (g->getChildElement (1)->getNumChildElements(), 1);
    EXPECT_EQ (wires (*g), strings ({ "L1.audio>G1.in", "G1.audio>G2.in@0.3" }));
}

TEST (ModuleRouting, ModulesAreReplacedByTheirInsides)
{
    const auto g = flatten (oneModule);
    // G2 inside card G3 becomes G3.G2. The card itself and the port nodes IN and OUT are gone,
    // since they only mark where wires are to be joined.
    EXPECT_EQ (nodeIds (*g), strings ({ "G1", "G3.G2" }));
    // Two wires meet at in1 and become one. The outer level 0.5 replaces the inner 0.8; the two
    // are not multiplied, which would give 0.4.
    EXPECT_EQ (wires (*g), strings ({ "G1.audio>G3.G2.in@0.5", "G3.G2.audio>out.in" }));

    // Without an outer level the inner one counts.
    auto text = juce::String (oneModule).replace (R"(toPort="in1" level="0.5")", R"(toPort="in1")");
    // toRawUTF8 points into text, so text has to be a named variable that outlives the call.
    const auto inner = flatten (text.toRawUTF8());
    EXPECT_TRUE (wires (*inner).contains ("G1.audio>G3.G2.in@0.8"));
}

TEST (ModuleRouting, AStraightWireThroughAModuleJoinsBothSides)
{
    // The definition holds no node besides its ports, so the outer wire into in1, the inner one
    // and the outer wire from out1 collapse into a single wire.
    const auto g = flatten (R"(<Graph><Def id="D1"><Node id="IN" type="modin"/><Node id="OUT" type="modout"/>
        <Edge from="IN" fromPort="in1" to="OUT" toPort="out1"/></Def>
        <Node id="G1" type="mix"/><Node id="G3" type="module" def="D1"/>
        <Edge from="G1" fromPort="audio" to="G3" toPort="in1"/><Edge from="G3" fromPort="out1" to="out" toPort="in"/></Graph>)");
    EXPECT_EQ (wires (*g), strings ({ "G1.audio>out.in" }));
}

TEST (ModuleRouting, CardsNestedAndShared)
{
    const auto g = flatten (R"(<Graph>
        <Def id="D1"><Node id="IN" type="modin"/><Node id="OUT" type="modout"/><Node id="G5" type="module" def="D2"/>
          <Edge from="IN" fromPort="in1" to="G5" toPort="in1"/><Edge from="G5" fromPort="out1" to="OUT" toPort="out1"/></Def>
        <Def id="D2"><Node id="IN" type="modin"/><Node id="OUT" type="modout"/><Node id="G7" type="fx"/>
          <Edge from="IN" fromPort="in1" to="G7" toPort="in"/><Edge from="G7" fromPort="audio" to="OUT" toPort="out1"/></Def>
        <Node id="G3" type="module" def="D1"/><Node id="G4" type="module" def="D1"/><Node id="G8" type="module" def="D9"/>
        <Edge from="L0" fromPort="audio" to="G3" toPort="in1"/><Edge from="G3" fromPort="out1" to="G4" toPort="in1"/>
        <Edge from="G4" fromPort="out1" to="out" toPort="in"/>
        <Edge from="L1" fromPort="audio" to="G8" toPort="in1"/><Edge from="G8" fromPort="out1" to="out" toPort="in"/></Graph>)");
    // G3 and G4 share D1, and the D2 nested in it, so G7 appears twice under different paths. G8
    // names a definition that does not exist and leaves no node.
    EXPECT_EQ (nodeIds (*g), strings ({ "G3.G5.G7", "G4.G5.G7" }));
    const auto w = wires (*g);
    // Five top-level wires shrink to three because the two at G8 disappear with it. Count and
    // contains together fix the set of wires but not their order.
    EXPECT_EQ (w.size(), 3);
    EXPECT_TRUE (w.contains ("L0.audio>G3.G5.G7.in"));
    EXPECT_TRUE (w.contains ("G3.G5.G7.audio>G4.G5.G7.in"));
    EXPECT_TRUE (w.contains ("G4.G5.G7.audio>out.in"));
}

TEST (ModuleRouting, ASelfNestingDefinitionStaysBounded)
{
    juce::XmlElement graph ("Graph");

    for (int d = 1; d <= 2; ++d)
    {
        auto* def = graph.createNewChildElement ("Def");
        def->setAttribute ("id", "D" + juce::String (d));

        for (int k = 0; k < 8; ++k)
        {
            auto* n = def->createNewChildElement ("Node");
            n->setAttribute ("id", "G" + juce::String (k));
            n->setAttribute ("type", "module");
            // Each definition contains eight cards of itself, so an unlimited expansion would
            // never end: 8 instances, then 64, then 512 and so on. The card below starts it with
            // D1.
            n->setAttribute ("def", d == 1 ? "D1" : "D2");
            auto* e = def->createNewChildElement ("Edge");
            e->setAttribute ("from", "IN");
            e->setAttribute ("fromPort", "in1");
            e->setAttribute ("to", "G" + juce::String (k));
            e->setAttribute ("toPort", "in1");
        }
    }

    auto* card = graph.createNewChildElement ("Node");
    card->setAttribute ("id", "G1");
    card->setAttribute ("type", "module");
    card->setAttribute ("def", "D1");
    auto* fx = graph.createNewChildElement ("Node");
    fx->setAttribute ("id", "G2");
    fx->setAttribute ("type", "fx");

    const auto flat = flattenRackGraph (graph);
    // Nodes and wires are both children of the flat graph, so the sum of the two limits bounds the
    // count.
    EXPECT_LE (flat->getNumChildElements(), maxFlatNodes + maxFlatWires);

    int instances = 0;
    // The walk over module instances recurses through the same definitions and needs a limit of
    // its own.
    forEachModuleInstance (graph, [&] (const juce::String&, const juce::XmlElement&, const juce::XmlElement&)
                           { ++instances; });
    EXPECT_LE (instances, maxFlatNodes);
}

TEST (ModuleRouting, MacroTargetsTakeTheInstancesPosition)
{
    // G4 names a missing definition and must contribute no target. The %s is filled in by a plain
    // text replacement below.
    const char* xml = R"(<Graph>
        <Def id="D1"><Node id="G2" type="fx"/><Node id="G1" type="module" def="D2"/>
          <Macro id="M1" value="0.25"><Map node="G2" param="4" lo="0.2" hi="0.6"/></Macro></Def>
        <Def id="D2"><Node id="G9" type="fx"/><Macro id="M1"><Map node="G9" param="-1"/></Macro></Def>
        <Node id="G3" type="module" def="D1" %s/><Node id="G4" type="module" def="D7"/></Graph>)";

    // Without card attributes M1 uses its stored 0.25, which the range 0.2 to 0.6 turns into 0.2 +
    // 0.25 * 0.4 = 0.3. With mv_M1 at 1.5 the result stops at 0.6 instead of reaching 0.8. The
    // nested macro has neither value nor range, so it gives 0, and then 0.5 passed through
    // unchanged from mv_G1.M1.
    for (const auto& [attributes, value, nested] :
         { std::make_tuple ("", 0.3f, 0.0f), std::make_tuple (R"(mv_M1="1.5" mv_G1.M1="0.5")", 0.6f, 0.5f) })
    {
        const auto graph = juce::parseXML (juce::String (xml).replace ("%s", attributes));
        const auto targets = collectMacroTargets (*graph);
        ASSERT_EQ (targets.size(), 2u);
        EXPECT_EQ (targets[0].target, "G3.G2");
        EXPECT_EQ (targets[0].param, 4);
        EXPECT_NEAR (targets[0].value, value, 1.0e-6f);
        EXPECT_EQ (targets[0].instance, "G3");
        EXPECT_EQ (targets[0].macro, "M1");
        // The nested target carries the full path from the top card, although its value is stored
        // on G3 itself.
        EXPECT_EQ (targets[1].target, "G3.G1.G9");
        EXPECT_EQ (targets[1].instance, "G3.G1");
        EXPECT_EQ (targets[1].param, -1);
        EXPECT_NEAR (targets[1].value, nested, 1.0e-6f);
    }
}

TEST (ModuleRouting, ControllerRoutes)
{
    const auto graph = juce::parseXML (R"(<Graph>
        <Node id="G1" type="lane" lane="150"/><Node id="G2" type="ccin"/><Node id="G3" type="ccin" cc="200"/>
        <Node id="G4" type="lane" lane="-3"/><Node id="G5" type="module" def="D1"/><Node id="G6" type="mix"/>
        <Edge from="G1" fromPort="ctl" to="G5" toPort="ctl_M2"/><Edge from="G2" to="G5" toPort="ctl_M1"/>
        <Edge from="G3" to="G5" toPort="ctl_M3"/><Edge from="G4" to="G5" toPort="ctl_M4"/>
        <Edge from="G1" to="G5" toPort="in1"/><Edge from="G1" to="G6" toPort="ctl_M1"/></Graph>)");
    const auto routes = collectControllerRoutes (*graph);
    // Six wires give four routes: in1 is not a macro port, and G6 is not a module, so the last two
    // are skipped.
    ASSERT_EQ (routes.size(), 4u);
    // Lane numbers are limited: 150 gives 99 and -3 gives 0. Controllers lie above the lanes: 101
    // without a cc attribute, and 227 for cc 200, which is 100 + 127.
    EXPECT_EQ (routes[0].source, 99);
    EXPECT_EQ (routes[0].macro, "M2");
    EXPECT_EQ (routes[0].node, "G5");
    EXPECT_EQ (routes[1].source, 101);
    EXPECT_EQ (routes[2].source, 227);
    EXPECT_EQ (routes[3].source, 0);
}
} // namespace moduleroutingtest
