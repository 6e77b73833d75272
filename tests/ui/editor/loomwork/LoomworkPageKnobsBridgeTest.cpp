// The rack page's card steps and knob drags through the editor's bridge, on a real processor and rack: a step is
// one undo step of the rack, and the page's next snapshot reads the change back from the rack's graph.

#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/page/LoomworkCardParts.h"
#include "ui/rack/page/LoomworkGraphNodes.h"

#include <tuple>

using namespace velmora::ui;

namespace loomworkpageknobsbridgetest
{
namespace
{
// Drives the page and the rack's commands on one processor, so a test can change a card through
// the page and check the result in both the next snapshot and the rack's graph.
struct LoomworkPageKnobsBridge : editortest::EditorFixture
{
    void SetUp() override
    {
        // Set before the base class's set-up, so that the editor fixture starts with the rack
        // already driving the sound.
        processor.getRacks().getRackDocument().rackDrivesSound.store (true);
        EditorFixture::SetUp();
    }

    LoomworkPage& page() { return editor->getLoomworkPage(); }
    velmora::processor::rack::RackCommands& commands() { return processor.getRacks().getRackCommands(); }

    int undoSteps()
    {
        // The graph is brought up to date first, so that the count includes the changes made just
        // before.
        processor.getRacks().refreshRackGraph();
        return proctest::countRackUndoSteps (processor);
    }

    /** The snapshot's node of that type in a module definition, or null. */
    const LoomworkPageTypes::Snapshot::Node* moduleNode (const juce::String& def, const juce::String& type)
    {
        // Polls first, so the returned pointer refers to the page's current snapshot. Fetch it
        // again after a later poll instead of keeping the old one. If several nodes share the
        // type, the first wins.
        page().pollSnapshot();

        for (const auto& d : page().getSnapshot().moduleDefs)
            if (d.id == def)
                for (const auto& n : d.nodes)
                    if (n.type == type)
                        return &n;

        return nullptr;
    }
};
} // namespace

TEST_F (LoomworkPageKnobsBridge, AStepInsideAModuleReachesTheRacksGraphAsOneUndoStep)
{
    juce::String message;
    const auto transpose = commands().addRackNode ("ntranspose", {}, message);
    ASSERT_FALSE (transpose.isEmpty()) << message;
    const auto module = commands().groupRackNodesIntoModule ({ transpose }, "Shift", message);
    ASSERT_FALSE (module.isEmpty()) << message;

    page().pollSnapshot();
    const auto* node = findTopNode (page().getSnapshot(), module);
    ASSERT_NE (node, nullptr);
    const auto def = node->moduleDef;
    page().setViewValue (module, def);

    const auto* inner = moduleNode (def, "ntranspose");
    ASSERT_NE (inner, nullptr);
    // A card inside a module is addressed by the definition's id, a slash and the node's own id.
    const auto card = def + "/" + inner->id;
    const int before = undoSteps();

    // Each step goes on from what the last snapshot read back (any stepper of a transpose moves its semitones).
    for (const auto& [which, step, semis] : { std::tuple { 0, 3, 3 }, std::tuple { 1, -1, 2 } })
    {
        page().stepCardValue (card, which, step);
        inner = moduleNode (def, "ntranspose");
        ASSERT_NE (inner, nullptr);
        EXPECT_EQ (inner->semis, semis) << statuses.joinIntoString ("|");
    }

    // The two steps go through different steppers and must stay two undo steps, not merge into
    // one.
    EXPECT_EQ (undoSteps(), before + 2);

    // The module's definition in the rack's graph holds it.
    const auto defs = processor.getRacks().getRackGraph().getChildWithName ("Defs");
    const auto definition = defs.getChildWithProperty ("id", def);
    ASSERT_TRUE (definition.isValid());
    // Held in a std::function so that it can call itself. It searches depth first and returns an
    // invalid tree when nothing matches, which reads as 0 and so fails the check against 2.
    std::function<juce::ValueTree (const juce::ValueTree&)> findNode = [&] (const juce::ValueTree& tree)
    {
        for (const auto& child : tree)
        {
            if (child["id"].toString() == inner->id && child.hasProperty ("semis"))
                return child;

            if (auto found = findNode (child); found.isValid())
                return found;
        }

        return juce::ValueTree();
    };
    EXPECT_EQ ((int) findNode (definition)["semis"], 2);
}

TEST_F (LoomworkPageKnobsBridge, TopLevelStepsAndMixKnobsReachTheRack)
{
    juce::String message;
    const auto filter = commands().addRackNode ("nfilter", {}, message);
    const auto first = commands().addRackNode ("mix", {}, message);
    const auto mix = commands().addRackNode ("mix", {}, message);
    // The second mix needs a wired input, since its knob 0 acts on the level of that incoming
    // edge.
    ASSERT_TRUE (commands().wireRackCards (first, "out", mix, "in", message)) << message;
    page().pollSnapshot();
    // Counted after the cards are added and wired, so that only the step below can raise it.
    const int before = undoSteps();

    page().stepCardValue (filter, 2, -1);
    page().pollSnapshot();
    const auto* node = findTopNode (page().getSnapshot(), filter);
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (node->keys, 2);
    EXPECT_EQ (undoSteps(), before + 1);

    const auto edges = mixInputEdges (page().getSnapshot(), mix);
    ASSERT_EQ (edges.size(), 1u);
    // The level is copied because the later poll renews the snapshot it comes from.
    const float start = edges[0].level;
    page().dragCardKnob (mix, 0, -40.0f, false);
    page().pollSnapshot();
    ASSERT_EQ (mixInputEdges (page().getSnapshot(), mix).size(), 1u);
    // A drag of -40 lowers the level by 0.2, so 0.8 would become 0.6, and a start of 0.1 would
    // stop at 0. The tolerance allows for float rounding.
    EXPECT_NEAR (mixInputEdges (page().getSnapshot(), mix)[0].level, juce::jlimit (0.0f, 1.0f, start - 0.2f), 1.0e-4f);
}

} // namespace loomworkpageknobsbridgetest
