// Duplicating, copying, pasting and grouping cards on the laid-out rack page: a Shift-drag and the command keys reach
// the rack graph through the editor's bridge, one undo step each, and the new cards are selected.

#include "processor/rack/graph/ModuleDefinitions.h"
#include "processor/rack/graph/RackGraph.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"

using namespace velmora::ui;

namespace loomworkclipboardbridgetest
{
namespace
{
// Works with real canvas mouse events and page keys. The helpers prepare a rack and start its
// history, and the checks then read the rack graph and the canvas selection. setUpRack() has to
// run before the other helpers, since it sizes the canvas and puts the cards on it.
struct LoomworkClipboardBridge : editortest::RackEditorFixture
{
    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkPage& page() { return editor->getLoomworkPage(); }
    LoomworkCanvas& canvas() { return page().getCanvas(); }

    /** A recorder layer and a mix card, the page laid out at zoom 1 with both shown, the history started here. */
    int setUpRack()
    {
        juce::String message;
        const auto layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        // EXPECT is used instead of ASSERT because a fatal assertion can only stand in a function
        // that returns void.
        EXPECT_GE (layer, 1) << message;
        // The mix is the first free node and gets the id G1, which is why the tests look for G2,
        // G3 and so on as the ids of new cards.
        EXPECT_EQ (processor.getRacks().getRackCommands().addRackNode ("mix", {}, message), "G1") << message;
        processor.getRacks().resetRackGraph();
        canvas().setSize (1400, 900);
        // At zoom 1 a distance on the screen equals the same distance between cards, so a drag of
        // 120 pixels can be compared directly with a stored position.
        canvas().setView (1.0f, {});
        page().pollSnapshot();
        return layer;
    }

    // Wraps the rack's current tree for lookups by card id. Refreshing first brings recent rack
    // edits into it. The tree is a ValueTree, whose copies share their data, so the result is no
    // snapshot of the past.
    velmora::ui::rack::graph::Graph graph()
    {
        processor.getRacks().refreshRackGraph();
        velmora::ui::rack::graph::Graph g (nullptr);
        g.tree = processor.getRacks().getRackGraph();
        return g;
    }

    // Counts without clearing the history, so the number grows through a test: the first edit
    // gives 1 and the second gives 2.
    int undoSteps()
    {
        processor.getRacks().refreshRackGraph();
        return proctest::countRackUndoSteps (processor);
    }

    // Builds a left-button event on the canvas with the press position kept apart from the current
    // one, because a drag distance is measured from where the button went down.
    juce::MouseEvent event (juce::Point<float> at, juce::Point<float> down, int mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys (mods | juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &canvas(), &canvas(), now, down, now, 1, false);
    }

    /** A drag of a shown card by a distance on the screen. */
    void dragCard (const juce::String& id, juce::Point<float> by, int mods)
    {
        const auto* card = canvas().findCard (id);
        ASSERT_NE (card, nullptr) << id;
        // The grab point is worked out once before the press, so the later events do not read the
        // card again while it may be moving.
        const auto from = canvas().toScreen (card->getBounds().getCentre());
        canvas().mouseDown (event (from, from, mods));
        // Two moves, one to half the distance and one to the end, make this a drag in progress and
        // not a jump; the release then happens where the last move ended.
        canvas().mouseDrag (event (from + by / 2.0f, from, mods));
        canvas().mouseDrag (event (from + by, from, mods));
        canvas().mouseUp (event (from + by, from, mods));
    }

    // A press and a release at the same point, with no move between and no modifier, which selects
    // the card.
    void click (const juce::String& id)
    {
        const auto* card = canvas().findCard (id);
        ASSERT_NE (card, nullptr) << id;
        const auto at = canvas().toScreen (card->getBounds().getCentre());
        canvas().mouseDown (event (at, at, 0));
        canvas().mouseUp (event (at, at, 0));
    }

    /** After setUpRack: two free effect cards of the rack graph besides the mix, shown, the history started here. */
    juce::StringArray addEffects()
    {
        juce::StringArray effects;
        juce::String message;

        for (const juce::String name : { "Echo", "Delay" })
        {
            const auto file = "/plugins/" + name + ".vst3";
            auto type = racktest::describe (name, file);
            // Marks the described plugin as an effect. It is entered in both factory tables before
            // the node is added, since the node is created from this file.
            type.isInstrument = false;
            factory.typesByFile[file] = { type };
            factory.known.add (file);
            effects.add (processor.getRacks().getRackCommands().addRackNode ("fx", file, message));
            // A node that could not be added comes back as an empty id, with the reason in the
            // message.
            EXPECT_TRUE (effects[effects.size() - 1].isNotEmpty()) << message;
        }

        // Restarts the history, so adding the two effects does not count as undo steps of the
        // test.
        processor.getRacks().resetRackGraph();
        page().pollSnapshot();
        return effects;
    }

    // Uses JUCE's command modifier, which is Ctrl on Windows and Linux and Cmd on macOS. Further
    // modifiers are combined with it by OR.
    static juce::KeyPress command (char letter, int extra = 0)
    {
        return juce::KeyPress (letter, juce::ModifierKeys::commandModifier | extra, 0);
    }
};
} // namespace

TEST_F (LoomworkClipboardBridge, AShiftDragDuplicatesTheCardsIntoTheRackGraphAndSelectsTheCopies)
{
    const auto layer = setUpRack();
    const auto* mix = canvas().findCard ("G1");
    ASSERT_NE (mix, nullptr);
    // The place is copied out before the drag, so the expected position does not depend on a
    // pointer into a card list that the drag changes.
    const auto mixAt = juce::Point<float> (mix->x, mix->y);

    dragCard ("G1", { 120.0f, 60.0f }, juce::ModifierKeys::shiftModifier);
    const auto copy = graph().findNodeByLegacyId ("G2");
    ASSERT_TRUE (copy.isValid()) << statuses.joinIntoString ("|");
    EXPECT_EQ (copy["type"].toString(), "mix");
    // Card positions are stored in the graph's Layout child, one entry per card id. The copy must
    // lie the drag distance away from the original: 120 to the right and 60 down, within one unit.
    const auto placed =
        processor.getRacks().getRackGraph().getChildWithName ("Layout").getChildWithProperty ("id", "G2");
    EXPECT_NEAR ((double) placed["x"], mixAt.x + 120.0, 1.0);
    EXPECT_NEAR ((double) placed["y"], mixAt.y + 60.0, 1.0);
    EXPECT_EQ (undoSteps(), 1);
    EXPECT_EQ (canvas().getSelectedCardIds(), juce::StringArray ({ "G2" }));
    ASSERT_NE (canvas().findCard ("G2"), nullptr);

    // The layer card: a second instance of its synth on the next free layer, shown and selected
    const auto card = "L" + juce::String (layer);
    dragCard (card, { 0.0f, 200.0f }, juce::ModifierKeys::shiftModifier);
    // The copy of a layer takes the next layer number, which is free because setUpRack() added a
    // single layer.
    const auto next = "L" + juce::String (layer + 1);
    EXPECT_TRUE (processor.getRacks().isLayerActive (layer + 1));
    EXPECT_TRUE (graph().findNodeByLegacyId (next).isValid());
    EXPECT_EQ (undoSteps(), 2);
    EXPECT_EQ (canvas().getSelectedCardIds(), juce::StringArray ({ next }));
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet"));
}

TEST_F (LoomworkClipboardBridge, TheCommandKeysCopyPasteAndDuplicateTheSelectedCards)
{
    setUpRack();

    // Nothing selected: Ctrl+C is not the page's
    EXPECT_FALSE (bridge().getPageKeys().handleKey (command ('c')));

    click ("G1");
    ASSERT_EQ (canvas().getSelectedCardIds(), juce::StringArray ({ "G1" }));
    EXPECT_TRUE (bridge().getPageKeys().handleKey (command ('c')));
    EXPECT_EQ (statuses[statuses.size() - 1], "Loomwork: copied 1 card  -  Ctrl+V pastes");

    // Pasting moves the selection to the new card, so the Ctrl+D further down copies G2 and not
    // G1.
    EXPECT_TRUE (bridge().getPageKeys().handleKey (command ('v')));
    EXPECT_TRUE (graph().findNodeByLegacyId ("G2").isValid());
    EXPECT_EQ (canvas().getSelectedCardIds(), juce::StringArray ({ "G2" }));

    // Ctrl+D puts the copy 30 units below the cards it copies
    const auto* pasted = canvas().findCard ("G2");
    ASSERT_NE (pasted, nullptr);
    const auto pastedAt = page().getCardPosition ("G2");
    // The unknown id is left out of the bounds, so the height is that of G2 alone.
    const auto pastedHeight = page().getCardsBounds ({ "G2", "no such card" }).getHeight();
    EXPECT_EQ (pastedAt, juce::Point<float> (pasted->x, pasted->y));
    EXPECT_FLOAT_EQ (pastedHeight, LoomworkCardGeometry::cardHeight (*pasted));

    EXPECT_TRUE (bridge().getPageKeys().handleKey (command ('d')));
    EXPECT_TRUE (graph().findNodeByLegacyId ("G3").isValid());
    EXPECT_EQ (canvas().getSelectedCardIds(), juce::StringArray ({ "G3" }));
    // The paste and the duplicate are one step each; copying changes nothing in the rack and adds
    // none.
    EXPECT_EQ (undoSteps(), 2);
    const auto duplicate =
        processor.getRacks().getRackGraph().getChildWithName ("Layout").getChildWithProperty ("id", "G3");
    EXPECT_NEAR ((double) duplicate["x"], pastedAt.x, 1.0);
    // With a card at y 100 and a height of 80, the copy would be expected at 100 + 80 + 30 = 210.
    EXPECT_NEAR ((double) duplicate["y"], pastedAt.y + pastedHeight + 30.0, 1.0);
    // An unknown card is reported by a far-off position, so a caller has to test for this value
    // before placing anything by it.
    EXPECT_EQ (page().getCardPosition ("no such card"), juce::Point<float> (-1000000.0f, -1000000.0f));
    EXPECT_TRUE (page().getCardsBounds ({ "no such card" }).isEmpty());

    // With Shift or Alt the letters are not these commands
    EXPECT_FALSE (bridge().getPageKeys().handleCardKey (command ('v', juce::ModifierKeys::shiftModifier)));
    EXPECT_FALSE (bridge().getPageKeys().handleCardKey (command ('d', juce::ModifierKeys::altModifier)));
    EXPECT_FALSE (bridge().getPageKeys().handleCardKey (juce::KeyPress ('v')));
    // Had one of the three refused keys acted after all, a G4 would exist.
    EXPECT_FALSE (graph().findNodeByLegacyId ("G4").isValid());
}

TEST_F (LoomworkClipboardBridge, CommandGGroupsTheSelectedNodeCardsIntoOneModuleInOneUndoStep)
{
    const auto layer = setUpRack();
    const auto effects = addEffects();
    int statusMs = 0;
    // Replaces the fixture's status callback to keep the display time as well, while still filling
    // the same list.
    services.showStatus = [&] (const juce::String& text, int ms)
    {
        statuses.add (text);
        statusMs = ms;
    };

    struct Case
    {
        const char* what;
        juce::StringArray selection;
        bool groups;
    };

    // The grouping case comes first and ends by undoing its work, so the two refused cases start
    // from an empty history and can expect 0 steps.
    const Case cases[] = {
        { "two free effects", effects, true },
        { "the layer card only", { "L" + juce::String (layer) }, false },
        { "nothing", {}, false },
    };

    for (const auto& c : cases)
    {
        statuses.clear();
        statusMs = 0;
        canvas().selectCards (c.selection);
        // Kept as text because a copy of the tree would share its data and change along with it.
        const auto before = graph().tree.toXmlString();

        // The key counts as handled even when nothing can be grouped, because the page answers
        // with a hint. Ctrl+C with no selection is passed on instead.
        EXPECT_TRUE (bridge().getPageKeys().handleKey (command ('g'))) << c.what;

        if (! c.groups)
        {
            EXPECT_EQ (statuses.joinIntoString ("|"),
                       "Loomwork: select free nodes (mixes, effects, notes nodes, modules) to group")
                << c.what;
            EXPECT_EQ (statusMs, 4000) << c.what;
            EXPECT_EQ (graph().tree.toXmlString(), before) << c.what;
            EXPECT_EQ (undoSteps(), 0) << c.what;
            continue;
        }

        // One module card, selected, holds both effects; the mix stays outside
        EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");
        const auto selected = canvas().getSelectedCardIds();
        ASSERT_EQ (selected.size(), 1) << c.what;
        auto g = graph();
        // The module card only names its definition. The grouped nodes are children of that
        // definition, so it is looked up before they are counted.
        const auto module = g.findNodeByLegacyId (selected[0]);
        ASSERT_EQ (module["type"].toString(), "module") << c.what;
        const auto def = velmora::ui::rack::graph::findDefinition (g, module["def"].toString());
        EXPECT_EQ (def["name"].toString(), "Module");
        int inside = 0;

        for (const auto& child : def)
            inside += child["type"].toString() == "fx" ? 1 : 0;

        EXPECT_EQ (inside, 2);

        // Inside the module the effects can no longer be found under their former card ids.
        for (const auto& effect : effects)
            EXPECT_FALSE (g.findNodeByLegacyId (effect).isValid()) << effect;

        EXPECT_TRUE (g.findNodeByLegacyId ("G1").isValid());
        EXPECT_EQ (undoSteps(), 1);

        // The one undo step brings the effects back and takes the module away
        ASSERT_TRUE (processor.getRacks().undoRackEdit (false));
        // Fetched again so that the checks read the graph as the undo left it.
        g = graph();
        EXPECT_FALSE (g.findNodeByLegacyId (selected[0]).isValid());

        // The effects return under the ids they had before, so anything that refers to those ids
        // still fits.
        for (const auto& effect : effects)
            EXPECT_EQ (g.findNodeByLegacyId (effect)["type"].toString(), "fx") << effect;

        EXPECT_EQ (undoSteps(), 0);
    }
}

} // namespace loomworkclipboardbridgetest
