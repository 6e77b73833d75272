// Duplicate, copy and paste of the rack page's cards on a real processor and rack: graph nodes, layers and the
// effects of a chain, what each says, and one undo step per action.

#include "processor/plugin/shell/ProcessorRackCommandRack.h"
#include "support/SoundFontSynthTestSupport.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/rack/page/RackCardIds.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace loomworkclipboardtest
{
namespace
{
/** The command rack (layer 2 plays a recorder) with the page's actions, their statuses, and effects A, B and C on
    layer 2's chain (made at once). */
struct ClipboardRack : proctest::CommandRack
{
    // Uses the processor of the base, so it's constructed after it and destroyed before it.
    LoomworkActions actions { p };
    LoomworkClipboard& clipboard = actions.getClipboard();
    // Collects the status lines in order. Tests compare the last one, or clear the list first when
    // silence is what they expect.
    juce::StringArray statuses;

    // Sets the hook and the way effects are posted before the first effect goes in. In the other
    // order the inserts would still use the usual way of posting.
    ClipboardRack()
    {
        actions.hooks.showStatus = [this] (const juce::String& text, int) { statuses.add (text); };
        auto& effects = p.getRacks().getRackEffects();
        // Runs the posted work on the spot, so the chain is complete when the loop ends and no
        // message loop has to run.
        effects.post = [] (std::function<void()> f) { f(); };

        // Position -1 appends, so the order of the names is the order of the chain: A is slot 0, B
        // slot 1 and C slot 2.
        for (const auto* name : { "A", "B", "C" })
            effects.insertEffect (2, -1, proctest::effectDescription (name), {}, false, 1.0f, {}, -1, false);

        // Starts the undo count afresh; the tables below expect 0 steps when nothing was
        // duplicated.
        p.getRacks().resetRackGraph();
    }

    // Layer 2's effects in chain order, as one text such as "A B C", so that a test checks the
    // order and the number of effects at once.
    juce::String chainNames()
    {
        juce::StringArray names;

        for (const auto& slot : p.getRacks().getRackDocument().layers[2].effects)
            names.add (slot.description.name);

        return names.joinIntoString (" ");
    }

    // Leaves out layer 0, the main layer. A new rack gives 1, for the recorder on layer 2.
    int layersInUse()
    {
        int n = 0;

        for (int i = 1; i < LoomworkActions::numLayers; ++i)
            n += actions.isLayerActive (i) ? 1 : 0;

        return n;
    }

    // Where a card was put, or (-1, -1) if no position is stored. No test expects that point, so a
    // missing position shows up as a failure.
    juce::Point<float> storedPosition (const juce::String& id)
    {
        const auto positions = actions.getCardPositions();
        const auto it = positions.find (id);
        return it != positions.end() ? it->second : juce::Point<float> (-1.0f, -1.0f);
    }

    // Empty when nothing was said, so that a table row can expect silence with "".
    juce::String lastStatus() { return statuses.isEmpty() ? juce::String() : statuses[statuses.size() - 1]; }

    // What the page would pass along: where the cards are and how high the selection is. A card
    // that isn't listed has no position in the view.
    static LoomworkClipboard::PageView pageView (std::initializer_list<std::pair<const char*, juce::Point<float>>> at,
                                                 float height = 0.0f)
    {
        LoomworkClipboard::PageView v;

        for (const auto& [id, p] : at)
            v.positions[id] = p;

        v.selectionHeight = height;
        return v;
    }
};

// The ending shared by the duplicate and the copy messages, so a change of the wording is made in
// one place here.
const juce::String oneOfAKind = "  (the scrivet, outputs, notes cards and input cards stay one of a kind)";
} // namespace

TEST (LoomworkClipboard, DuplicatesEachKindOfCardAsOneUndoStepAndSaysWhatWasLeftOut)
{
    const struct
    {
        juce::StringArray ids;
        // A new card gets the next free id: with G1 and G2 in the rack a duplicated G1 becomes G3,
        // and a duplicated layer 2 takes layer 1.
        const char* made; ///< the new ids, space-separated
        // A copy goes right behind its source. For slots 0 and 2 of A B C, A's copy lands in slot
        // 1 and pushes C to slot 3, so C's copy is slot 4 and the new ids are X2_1 and X2_4.
        const char* chain; ///< layer 2's effects after it
        int newLayers, steps;
        juce::String status;
    } cases[] = {
        { { "X2_0", "X2_2" }, "X2_1 X2_4", "A A B C C", 0, 1, "" },
        { { "X2_1" }, "X2_2", "A B B C", 0, 1, "" },
        { { "in" }, "", "A B C", 0, 0, "Loomwork: that card can't be duplicated" + oneOfAKind },
        { { "in", "L2" }, "L1", "A B C", 1, 1, "Loomwork: duplicated 1  (1 can't be duplicated - left out)" },
        { { "L5", "X2_9", "out" }, "", "A B C", 0, 0, "Loomwork: that card can't be duplicated" + oneOfAKind },
        { { "G1", "T2" }, "G3", "A B C", 0, 1, "Loomwork: duplicated 1  (1 can't be duplicated - left out)" },
        { { "G7" }, "", "A B C", 0, 0, "Loomwork: nothing to duplicate" },
    };

    for (const auto& c : cases)
    {
        // A new rack per case, so that ids, layers and undo steps start from the same state.
        ClipboardRack r;
        juce::String message;
        ASSERT_TRUE (r.addTwoWiredMixes (message)) << message;
        // Forgets the steps that added the two mixes; steps then counts the duplicating alone.
        r.p.getRacks().resetRackGraph();
        juce::StringArray made;

        // True means that the request was dealt with, even if it ended in a message and made
        // nothing. A later test shows that an empty list gives false.
        EXPECT_TRUE (r.clipboard.duplicateCards (c.ids, { 30.0f, 0.0f }, false, r.pageView ({}), made));
        // Sorted, so the expected text doesn't depend on the order in which the kinds of cards are
        // duplicated.
        made.sort (false);
        EXPECT_EQ (made.joinIntoString (" "), c.made) << c.ids.joinIntoString (" ");
        EXPECT_EQ (r.chainNames(), c.chain) << c.ids.joinIntoString (" ");
        // The 1 is layer 2, which is there from the start.
        EXPECT_EQ (r.layersInUse(), 1 + c.newLayers) << c.ids.joinIntoString (" ");
        EXPECT_EQ (r.lastStatus(), c.status) << c.ids.joinIntoString (" ");
        // One step however many cards were made, and none when nothing was.
        EXPECT_EQ (r.undoSteps(), c.steps) << c.ids.joinIntoString (" ");
    }
}

TEST (LoomworkClipboard, AnInputOnAnEffectAfterADuplicatedOneKeepsPlayingThatEffect)
{
    ClipboardRack r;
    auto& layer = r.p.getRacks().getRackLayer (2);
    rack::RouteSet routes;
    layer.readRouteSet (routes);
    // Turns input 3 into one that plays a parameter of an effect in the chain. The effect is
    // stored by its slot number, which is why a shift of the chain matters.
    routes[3].dest = rack::Route::parameter;
    routes[3].param = 0;
    routes[3].fx = 2; // C
    // A second input on the duplicated effect itself. It covers the other side: what sits at or
    // before the source must not move.
    routes[4] = routes[3];
    routes[4].fx = 0; // A
    // The edits above were made to a local copy, so they have to be stored before the chain
    // changes.
    layer.storeRouteSet (routes);

    juce::StringArray made;
    ASSERT_TRUE (r.clipboard.duplicateCards ({ "X2_0" }, {}, false, r.pageView ({}), made));
    ASSERT_EQ (r.chainNames(), "A A B C");
    layer.readRouteSet (routes);
    // C moved from slot 2 to slot 3 and its input has to follow; left at 2 it would play B.
    EXPECT_EQ (routes[3].fx, 3);
    // A stays in slot 0 and its copy comes behind it, so the input stays on the original.
    EXPECT_EQ (routes[4].fx, 0);
}

TEST (LoomworkClipboard, ADuplicatedLayerKeepsItsSettingsAndLandsBelowTheCardsWithPlaceBelow)
{
    ClipboardRack r;
    // A value to recognise the layer's settings by on the copy.
    r.p.getRacks().getRackLayer (2).settings.tr.store (7);
    juce::StringArray made;

    // The offset of 500 is there to be ignored: with placeBelow true the position comes from the
    // selection instead.
    ASSERT_TRUE (r.clipboard.duplicateCards ({ "L2" }, { 500.0f, 500.0f }, true,
                                             r.pageView ({ { "L2", { 100.0f, 50.0f } } }, 80.0f), made));
    ASSERT_EQ (made, juce::StringArray ({ "L1" }));
    // The x is the source's own; the y is 50 + 80 + 30 = 160.
    EXPECT_EQ (r.storedPosition ("L1"), juce::Point<float> (100.0f, 160.0f)); // 30 under the 80-high selection
    EXPECT_EQ (r.p.getRacks().getRackLayer (1).settings.tr.load(), 7); // with its mappings
    EXPECT_EQ (r.p.getRacks().getRackDocument().layers[1].description.name, "Recorder");

    // An empty list does nothing; inside a module nothing is duplicated
    EXPECT_FALSE (r.clipboard.duplicateCards ({}, {}, false, r.pageView ({}), made));
    auto inside = r.pageView ({});
    inside.insideModule = true;
    // Refused, but still true, since the user got an answer.
    EXPECT_TRUE (r.clipboard.duplicateCards ({ "L2" }, {}, false, inside, made));
    // The list held L1 from the first call, so it has to be emptied even when a call is refused.
    EXPECT_TRUE (made.isEmpty());
    EXPECT_EQ (r.lastStatus(), "Loomwork: duplicate works on the rack itself - not inside a module yet");
    // Layer 2 and its one copy: neither the empty list nor the refused call added a layer.
    EXPECT_EQ (r.layersInUse(), 2);
}

TEST (LoomworkClipboard, ADuplicatedLayerPlaysIntoTheCardsItsSourcePlaysInto)
{
    ClipboardRack r;
    juce::String message;
    ASSERT_TRUE (r.addTwoWiredMixes (message)) << message;
    // The source gets its wire before it's duplicated, as this wire is what the copy has to take
    // over.
    ASSERT_TRUE (r.commands.wireRackCards ("L2", "audio", "G1", "in", message)) << message;
    r.p.getRacks().resetRackGraph();

    juce::StringArray made;
    ASSERT_TRUE (r.clipboard.duplicateCards ({ "L2" }, {}, false, r.pageView ({}), made));
    ASSERT_EQ (made, juce::StringArray ({ "L1" }));
    const auto g = r.view();
    // One wire from the source and one from the copy. Wires are looked up by a node's uid, not by
    // its card id.
    EXPECT_EQ (g.edgesInto (r.node ("G1")["uid"].toString(), "in").size(), 2u);
    // Exactly one, so the copy plays into the mix and nowhere else.
    EXPECT_EQ (g.edgesFrom (r.node ("L1")["uid"].toString(), "audio").size(), 1u);
    // The new layer and its wire belong to the same step, so one undo removes both.
    EXPECT_EQ (r.undoSteps(), 1);
}

TEST (LoomworkClipboard, CopySaysHowManyCardsItTookAndKeepsTheOldClipboardWhenItTookNone)
{
    const struct
    {
        juce::StringArray ids;
        // False just for the empty list; a card that can't be copied still gives true along with
        // its message.
        bool result;
        juce::String status;
    } cases[] = {
        { { "G1", "L2" }, true, "Loomwork: copied 2 cards  -  Ctrl+V pastes" },
        { { "X2_1" }, true, "Loomwork: copied 1 card  -  Ctrl+V pastes" },
        { { "in", "G1", "out" }, true, "Loomwork: copied 1 card  (2 can't be copied - left out)  -  Ctrl+V pastes" },
        { { "in" }, true, "Loomwork: that card can't be copied" + oneOfAKind },
        { {}, false, "" },
    };

    for (const auto& c : cases)
    {
        ClipboardRack r;
        juce::String message;
        ASSERT_TRUE (r.addTwoWiredMixes (message)) << message;
        // Fills the clipboard first, so that the rows that take nothing have something to keep.
        ASSERT_TRUE (r.clipboard.copyCards ({ "G2" }, r.pageView ({}))); // what was copied before
        // Drops the message of that first copy, or the row that expects silence would find it.
        r.statuses.clear();

        EXPECT_EQ (r.clipboard.copyCards (c.ids, r.pageView ({ { "G1", { 10.0f, 10.0f } } })), c.result);
        EXPECT_EQ (r.lastStatus(), c.status) << c.ids.joinIntoString (" ");
        // Holds for every row: the clipboard has either the new cards or still the old one.
        EXPECT_FALSE (r.clipboard.isEmpty());
    }

    // Inside a module copy and paste refuse
    ClipboardRack r;
    auto inside = r.pageView ({});
    inside.insideModule = true;
    juce::StringArray made;
    EXPECT_TRUE (r.clipboard.copyCards ({ "L2" }, inside));
    // This rack has copied nothing before, so a clipboard that isn't empty would mean the refused
    // copy took the layer after all.
    EXPECT_TRUE (r.clipboard.isEmpty());
    EXPECT_TRUE (r.clipboard.pasteCards ({}, true, made));
    // Compares the whole list, so two refusals have to give exactly two messages.
    EXPECT_EQ (r.statuses, juce::StringArray ({ "Loomwork: copy / paste works on the rack itself - not inside a "
                                                "module yet",
                                                "Loomwork: copy / paste works on the rack itself - not inside a "
                                                "module yet" }));
}

TEST (LoomworkClipboard, PastesCascadeBy24AtTheMouseAnd40OffTheCanvasOneUndoStepEach)
{
    ClipboardRack r;
    juce::String message;
    ASSERT_TRUE (r.addTwoWiredMixes (message)) << message;
    juce::StringArray made;

    // Pasting from an empty clipboard is also answered with true and a hint instead of a paste.
    EXPECT_TRUE (r.clipboard.pasteCards ({}, false, made));
    EXPECT_EQ (r.lastStatus(), "Loomwork: nothing copied yet  (click a card, Ctrl+C)");

    ASSERT_TRUE (r.clipboard.copyCards ({ "L2" }, r.pageView ({ { "L2", { 100.0f, 100.0f } } })));

    const struct
    {
        // Empty when the mouse is off the canvas; the paste then counts from where the card was
        // copied.
        std::optional<juce::Point<float>> mouse;
        // The cascade is added to the mouse's present place: the third paste lands at 302 + 2 x 24
        // = 350. The move to 320 begins a new row, so the paste after it is the second in a row
        // and lands at 100 + 2 x 40 = 180.
        juce::Point<float> lands;
    } pastes[] = {
        { juce::Point<float> (300.0f, 200.0f), { 300.0f, 200.0f } },
        { juce::Point<float> (300.0f, 200.0f), { 324.0f, 224.0f } },
        { juce::Point<float> (302.0f, 202.0f), { 350.0f, 250.0f } }, // within 4 units of the first: the same spot
        { juce::Point<float> (320.0f, 200.0f), { 320.0f, 200.0f } }, // moved: starts again at the mouse
        { std::nullopt, { 180.0f, 180.0f } }, // off the canvas: 40 per paste in a row
    };

    // The starting count, as the history isn't cleared in this test and already holds the steps of
    // the mixes.
    auto steps = r.undoSteps();

    for (const auto& paste : pastes)
    {
        ASSERT_TRUE (r.clipboard.pasteCards (paste.mouse, false, made));
        ASSERT_EQ (made.size(), 1) << r.lastStatus();
        EXPECT_EQ (r.storedPosition (made[0]), paste.lands) << made[0];
        // Raised by one before comparing, so a paste that made no step or two steps fails at once.
        EXPECT_EQ (r.undoSteps(), ++steps);
    }

    // The copied layer and the five pasted ones.
    EXPECT_EQ (r.layersInUse(), 6);

    // A copy starts the cascade again; off the canvas the first paste lands 40 units off, the second 80
    ASSERT_TRUE (r.clipboard.copyCards ({ "G1" }, r.pageView ({ { "G1", { 10.0f, 20.0f } } })));
    ASSERT_TRUE (r.clipboard.pasteCards ({}, false, made));
    ASSERT_TRUE (r.clipboard.pasteCards ({}, false, made));
    // The list has the ids of the last paste alone; the paste before it made G3.
    ASSERT_EQ (made, juce::StringArray ({ "G4" }));
    // The position of a graph node is read from the graph's Layout tree, by card id.
    auto layout = r.p.getRacks().getRackGraph().getChildWithName ("Layout");
    // One paste in a row: 10 + 40 = 50. The next has y at 20 + 2 x 40 = 100.
    EXPECT_EQ ((double) layout.getChildWithProperty ("id", "G3")["x"], 50.0);
    EXPECT_EQ ((double) layout.getChildWithProperty ("id", "G4")["y"], 100.0);
}

TEST (LoomworkClipboard, ACopiedEffectPastesAsAFreeEffectCardWithItsSettings)
{
    ClipboardRack r;
    // Slot 1 is B. Value 0 is its mix and value 1 its bypass, as the checks on the pasted node
    // show.
    r.actions.setEffectValue (2, 1, 0, 0.25f);
    r.actions.setEffectValue (2, 1, 1, 1.0f);
    ASSERT_TRUE (r.clipboard.copyCards ({ "X2_1" }, r.pageView ({ { "X2_1", { 5.0f, 5.0f } } })));
    juce::StringArray made;
    ASSERT_TRUE (r.clipboard.pasteCards (juce::Point<float> (50.0f, 60.0f), false, made));
    // An effect copied from a chain comes back as a graph node with a G id, not as another X2
    // card.
    ASSERT_EQ (made, juce::StringArray ({ "G1" })) << r.lastStatus();

    const auto node = r.node ("G1");
    EXPECT_EQ (node["type"].toString(), "fx");
    EXPECT_EQ ((int) node["free"], 1);
    EXPECT_EQ ((double) node["mix"], 0.25);
    EXPECT_EQ ((int) node["bypass"], 1);
    EXPECT_EQ (node.getChildWithName ("PLUGIN")["name"].toString(), "B");
    // The chain is neither longer nor reordered by the paste.
    EXPECT_EQ (r.chainNames(), "A B C");
}

TEST (LoomworkClipboard, CardsCopiedBeforeAPresetLoadAreFromAnotherRack)
{
    ClipboardRack r;
    ASSERT_TRUE (proctest::loadSoundFontSynth (r.p));
    ASSERT_TRUE (r.clipboard.copyCards ({ "L2" }, r.pageView ({ { "L2", { 0.0f, 0.0f } } })));

    juce::String error, synthPath;
    // JUCE deletes the file when this object goes out of scope, so it has to live until the preset
    // has been loaded.
    const juce::TemporaryFile temp (".loomwork");
    ASSERT_TRUE (r.p.getRacks().getRackPresets().saveRackPreset (temp.getFile(), error)) << error;
    // The rack loads the very preset it has just saved. What it holds matches, yet the cards
    // copied before the load no longer count as its own.
    ASSERT_EQ (r.p.getRacks().getRackPresets().loadRackPreset (temp.getFile(), synthPath, error),
               rack::RackPresets::LoadResult::applied)
        << error;
    // Lets messages still waiting after the load be delivered before the rack is looked at.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    juce::StringArray made;
    // Counted after the load, so that it's compared with the rack the paste works on.
    const auto layers = r.layersInUse();
    EXPECT_TRUE (r.clipboard.pasteCards ({}, false, made));
    EXPECT_EQ (r.lastStatus(), "Loomwork: the copied cards were from another rack  -  copy them again here");
    // The first refusal also emptied the clipboard, so the same call now gets the message for an
    // empty one.
    EXPECT_TRUE (r.clipboard.pasteCards ({}, false, made));
    EXPECT_EQ (r.lastStatus(), "Loomwork: nothing copied yet  (click a card, Ctrl+C)");
    EXPECT_EQ (r.layersInUse(), layers);
}

TEST (LoomworkClipboard, ACopiedLayerThatIsGoneIsNotPastedAndNamedByItsShownNumber)
{
    ClipboardRack r;
    juce::String message;
    ASSERT_TRUE (r.addTwoWiredMixes (message)) << message;
    ASSERT_TRUE (r.clipboard.copyCards ({ "G1", "L2" }, r.pageView ({})));
    // The clipboard still names layer 2, so the paste has to notice by itself that the layer is
    // gone.
    r.p.getRacks().removeLayer (2);
    ASSERT_EQ (r.layersInUse(), 0);

    // The graph node is pasted, the layer is not
    juce::StringArray made;
    ASSERT_TRUE (r.clipboard.pasteCards ({}, false, made));
    // A card that can't be pasted doesn't hold up the rest: the copy of G1 still arrives.
    EXPECT_EQ (made, juce::StringArray ({ "G3" }));
    // Layer 2 is called layer 3, as the number shown is one higher than the index.
    EXPECT_EQ (r.lastStatus(), "Loomwork: layer 3 has another synth now (or is gone)  -  copy it again");
    EXPECT_EQ (r.layersInUse(), 0);

    // Only the layer: nothing is pasted
    ASSERT_TRUE (r.clipboard.copyCards ({ "in" }, r.pageView ({}))); // takes nothing: the clipboard stays
    ASSERT_TRUE (r.clipboard.pasteCards ({}, false, made));
    // The clipboard still holds G1 and the missing layer, so this paste makes another mix,
    // numbered after G3.
    EXPECT_EQ (made, juce::StringArray ({ "G4" }));
}

} // namespace loomworkclipboardtest
