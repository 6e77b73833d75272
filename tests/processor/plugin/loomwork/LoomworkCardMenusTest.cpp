// The right-click menus of the rack cards on a real processor and rack: which menu each kind of card gets, and
// that each pick reaches the rack as one undo step.

#include "processor/plugin/shell/ProcessorRackCommandRack.h"

#include "model/notes/types/ModelHelpers.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/loomwork/LoomworkCardMenus.h"

#include <gtest/gtest.h>

namespace loomworkcardmenustest
{
using namespace velmora::processor;
using Kind = LoomworkCardMenus::Kind;

/** The command rack (layer 2 plays a recorder) with the rack actions and a record of the hooks they called. */
struct CardRack : proctest::CommandRack
{
    // Built from the base's processor, which exists by then because a base class is constructed
    // before the members.
    LoomworkActions actions { p };
    // A reference into actions, so it has to stay declared after it; hooks set through either name
    // land on the same object.
    LoomworkCardMenus& cards = actions.cardMenus;
    juce::StringArray calls;
    // Stands for the last controller moved; -1 means none yet. The hook reads it at call time, so
    // a test can change it between two menus.
    int lastCc = -1;

    // Routes the hooks into calls as short texts, so a test can compare what was called, with
    // which numbers and in which order. The closing newSteps() drops the history, so a test starts
    // from zero steps.
    CardRack()
    {
        p.getRacks().getRackDocument().rackDrivesSound.store (true);
        actions.hooks.lastControllerNumber = [this] { return lastCc; };
        // The " note" ending appears just for per-note effects, so an expected text without it
        // also checks that the flag was false.
        actions.hooks.describeEffectSlot = [this] (int target, int slot, bool perNote)
        { calls.add ("effect " + juce::String (target) + " " + juce::String (slot) + (perNote ? " note" : "")); };
        actions.hooks.editInputCurve = [this] (int layer, int route)
        { calls.add ("curve " + juce::String (layer) + " " + juce::String (route)); };
        cards.hooks.showOutputsGuide = [this] (const juce::String&) { calls.add ("guide"); };
        cards.hooks.openNodeWindow = [this] (const juce::String& id) { calls.add ("window " + id); };
        newSteps();
    }

    // Adds a node through the wiring command and returns its card id. A failure is reported with
    // EXPECT because ASSERT can't be used in a function that returns a value; the caller then gets
    // the empty id.
    juce::String addNode (const juce::String& type, const juce::NamedValueSet& properties = {})
    {
        juce::String message;
        const auto id = commands.addWiredRackNode (type, properties, {}, {}, {}, message);
        EXPECT_FALSE (id.isEmpty()) << type << ": " << message;
        return id;
    }

    /** Builds a card's menu and picks an item of it. */
    void pick (const juce::String& cardId, int id) { cards.handleCardMenuResult (cards.buildCardMenu (cardId), id); }

    /** The rack undo steps made since the last call (the history is then forgotten). */
    int newSteps()
    {
        // Counted before the history is cleared; the other way round the count would be lost.
        // Tests call this after their setup, so that the next call counts just the pick.
        const auto n = undoSteps();
        p.getRacks().getRackUndoManager().clearUndoHistory();
        return n;
    }

    // Returns the layer's live settings, not a copy, so a reference taken once in a test shows the
    // effect of later picks.
    rack::LayerSettings& settings (int layer) { return p.getRacks().getRackLayer (layer).settings; }
};

juce::String firstText (const LoomworkMenu& menu)
{
    return menu.items.empty() ? juce::String ("(empty)") : menu.items.front().text;
}

//==================================================================================================================
// Menus by card kind

TEST (LoomworkCardMenus, EachKindOfCardGetsItsOwnMenu)
{
    CardRack r;

    // One card id and what its menu has to report. The ids are a minimum: items beyond them don't
    // fail the test.
    struct Case
    {
        const char* card;
        Kind kind;
        // A negative number means "not checked", while index is compared in every row, so -1 there
        // is a real expectation: the card has no index.
        int number, index;
        const char* first; ///< the header or first item
        std::vector<int> ids;
    };

    // The digits after the letter become the number and those after the underscore the index:
    // "Q2_3" gives 2 and 3. "B3_0" gives 103 and 0, its 3 being raised by 100. An output effect
    // takes its number from the end of the id: "out" gives 0 and "out_p3" gives 3.
    const Case cases[] = {
        { "miss3",
          Kind::missingPlugin,
          3,
          -1,
          "Missing plug-in  -  kept in the scrivet, with its sound and settings",
          { 1 } },
        { "Z1", Kind::notesCard, 1, -1, "Notes card", { 1, 2, 3 } },
        { "Q2_3", Kind::mathInput, 2, 3, "A + B", { 10, 13, 17, 2 } },
        { "K2_4", Kind::curveInput, 2, 4, "Edit the curve...", { 1, 2 } },
        { "T2", Kind::transposer, 2, -1, "No shift  (0)", { 1, 2 } },
        { "X2_1", Kind::effectCard, 2, 1, "(empty)", {} },
        { "B3_0", Kind::effectCard, 103, 0, "(empty)", {} },
        { "ret", Kind::fxReturn, -1, -1, "Add an effect to the return...", { 1, 2 } },
        { "out", Kind::outputEffect, 0, -1, "Add an effect to this output  (after every layer on it)...", { 1 } },
        { "out_p3", Kind::outputEffect, 3, -1, "Add an effect to this output  (after every layer on it)...", { 1 } },
        { "M5", Kind::monitor, 5, -1, "Remove this monitor", { 1 } },
        { "U2", Kind::utility, 2, -1, "Reset  (0 dB, centre, on)", { 1, 2 } },
        { "U2_3", Kind::utility, 2, 3, "Reset  (0 dB, centre, on)", { 1, 2 } },
        { "out_each", Kind::outputPort, -1, -1, "Remove this output  (layers on it go back to Main)", { 1, 2 } },
        { "out_midi4", Kind::outputPort, -1, -1, "Remove this output  (layers on it go back to Main)", { 1, 2 } },
        { "in", Kind::addMenu, -1, -1, "(empty)", {} },
        { "G99", Kind::graphMix, -1, -1, "Mix  -  everything wired in, summed", { 2 } },
    };

    for (const auto& c : cases)
    {
        // The menu is built from the id alone. This test adds no cards first, so "G99" shows that
        // a graph id without a node added for it still gets the mix menu.
        const auto menu = r.cards.buildCardMenu (c.card);
        EXPECT_EQ (menu.kind, c.kind) << c.card;
        EXPECT_EQ (menu.cardId, c.card);
        EXPECT_EQ (firstText (menu.menu), c.first) << c.card;

        // Skips rows such as "ret" and "in", whose number is left open.
        if (c.number >= 0)
            EXPECT_EQ (menu.number, c.number) << c.card;

        EXPECT_EQ (menu.index, c.index) << c.card;

        // Runs no check for a row with an empty list; there the "(empty)" text above is what
        // proves that the menu has no items.
        for (const auto id : c.ids)
            EXPECT_NE (menu.menu.find (id), nullptr) << c.card << " " << id;
    }

    // The notes card's hints are not choices; the MATH menu names its eight operations
    const auto notes = r.cards.buildCardMenu ("Z1").menu;
    // find() also returns disabled items, so being present and being a choice are separate checks.
    EXPECT_FALSE (notes.find (1)->enabled);
    EXPECT_FALSE (notes.find (2)->enabled);
    EXPECT_TRUE (notes.find (3)->enabled);
    EXPECT_EQ (r.cards.buildCardMenu ("Q2_3").menu.find (2)->text, "Remove the MATH  (A straight into the input)");
    EXPECT_EQ (r.cards.buildCardMenu ("K2_3").menu.find (2)->text, "Remove the CURVE  (straight again)");
    // Item 17 is the last of the eight operations, 10 to 17. The text holds bytes beyond ASCII, so
    // it needs fromUTF8. The space after the last escape matters as well: without it the B would
    // be read as another hex digit.
    EXPECT_EQ (r.cards.buildCardMenu ("Q2_3").menu.find (17)->text, juce::String::fromUTF8 ("MIX A \xe2\x86\x94 B"));
}

TEST (LoomworkCardMenus, LayerNoteFilterAndModuleCardsGetTheMenusOfTheirOwnParts)
{
    CardRack r;

    const auto layer = r.cards.buildCardMenu ("L2");
    EXPECT_EQ (layer.kind, Kind::layer);
    // Compared by size with the menu the actions build themselves, so the test needs no change
    // when the layer menu gains an item.
    EXPECT_EQ (layer.menu.items.size(), r.actions.buildLayerMenu (2, true).items.size());
    EXPECT_FALSE (layer.menu.isEmpty());

    const auto filter = r.cards.buildCardMenu ("F2");
    EXPECT_EQ (filter.kind, Kind::noteFilter);
    // Two empty menus would also compare equal here, as both give "(empty)"; the isEmpty check
    // that follows rules that out.
    EXPECT_EQ (firstText (filter.menu), firstText (r.actions.getInputs().buildNoteFilterMenu (2)));
    EXPECT_FALSE (filter.menu.isEmpty());

    juce::String message;
    ASSERT_FALSE (r.commands.addRackNode ("mix", {}, message).isEmpty()) << message;
    // The grouping command takes card ids, which a node carries in its "legacy" property. back()
    // is the last mix of the view, and the ASSERT before it makes sure that one was added.
    const auto module =
        r.commands.groupRackNodesIntoModule ({ r.view().nodesOfType ("mix").back()["legacy"] }, "Lead", message);
    ASSERT_FALSE (module.isEmpty()) << message;
    const auto menu = r.cards.buildCardMenu (module);
    EXPECT_EQ (menu.kind, Kind::module);
    // The header carries the name given when grouping, so this also shows that the menu looked up
    // this very module.
    EXPECT_EQ (firstText (menu.menu), "Module  -  Lead  (its linked copies share it)");
}

TEST (LoomworkCardMenus, GraphNodesGetTheMenuOfTheirType)
{
    CardRack r;
    const auto mix = r.addNode ("mix");
    const auto cc = r.addNode ("ccin");
    juce::NamedValueSet laneProperties;
    // The lane number has to come back as the menu's value below, where 4 is expected.
    laneProperties.set ("lane", 4);
    const auto lane = r.addNode ("lane", laneProperties);
    juce::String message;
    const auto fx = r.commands.addRackNode ("fx", "/plugins/Both.vst3", message);
    ASSERT_FALSE (fx.isEmpty()) << message;

    EXPECT_EQ (r.cards.buildCardMenu (mix).kind, Kind::graphMix);
    // A mix has no item 1, but its Remove still has id 2, so the ids of a menu aren't renumbered
    // when an item is absent.
    EXPECT_EQ (r.cards.buildCardMenu (mix).menu.find (1), nullptr);

    const auto effect = r.cards.buildCardMenu (fx);
    EXPECT_EQ (effect.kind, Kind::graphEffect);
    EXPECT_EQ (firstText (effect.menu), "Effect  -  any layer can feed it");
    EXPECT_EQ (effect.menu.find (1)->text, "Open its window");

    const auto laneMenu = r.cards.buildCardMenu (lane);
    EXPECT_EQ (laneMenu.kind, Kind::rollLane);
    EXPECT_EQ (laneMenu.value, 4);
    EXPECT_EQ (firstText (laneMenu.menu), "Lane from the roll  -  wire it into a module's macro");

    // Before any CC has come in the controller item is a hint; after one it names it
    const auto before = r.cards.buildCardMenu (cc);
    EXPECT_EQ (before.kind, Kind::controllerInput);
    EXPECT_FALSE (before.menu.find (1)->enabled);
    EXPECT_EQ (before.menu.find (1)->text, "Use the last CC you moved  (move a knob on your controller first)");
    // Forgets the four nodes added above, which would otherwise count as steps of the pick.
    r.newSteps();
    // Hands over the id of a disabled item directly, which a shown menu wouldn't do. The handler
    // itself has to leave the rack alone while no CC is known.
    r.cards.handleCardMenuResult (before, 1);
    EXPECT_EQ (r.newSteps(), 0);

    r.lastCc = 74;
    // Built anew, because the text and the enabled state are fixed when a menu is built; the one
    // held in before still shows the hint.
    const auto after = r.cards.buildCardMenu (cc);
    EXPECT_TRUE (after.menu.find (1)->enabled);
    EXPECT_EQ (after.menu.find (1)->text, "Use the last CC you moved:  " + velmora::model::ccDisplayName (74));
}

//==================================================================================================================
// Picks reach the rack, one undo step each

TEST (LoomworkCardMenus, PicksChangeTheRackAsOneUndoStepEach)
{
    CardRack r;
    // Both references stay tied to the live rack, so the checks below see each pick without
    // fetching them again.
    auto& s = r.settings (2);
    auto& doc = r.p.getRacks().getRackDocument();

    // Transposer: no shift, then removed
    r.actions.setTransposeOn (2, true);
    // A shift of 7 gives the "No shift" item something to change; from 0 the check for 0 would
    // prove nothing.
    r.actions.setTranspose (2, 7);
    r.newSteps();
    r.pick ("T2", 1);
    EXPECT_EQ (s.tr.load(), 0);
    EXPECT_EQ (r.newSteps(), 1);
    r.pick ("T2", 2);
    // Item 2 takes the transposer off the layer, where item 1 just set its shift to 0 and left the
    // card.
    EXPECT_FALSE (doc.layers[2].flags.transposer);
    EXPECT_EQ (r.newSteps(), 1);

    // Audio utility: the reset of its three values is one step
    r.actions.setMixOverride (2, -1, true);
    // All three values are moved off their defaults first: value 0 is the gain in dB, 1 the pan
    // and 2 the mute. Otherwise a reset that missed one would go unnoticed.
    r.actions.setMixValue (2, -1, 0, -12.0f);
    r.actions.setMixValue (2, -1, 1, -0.5f);
    r.actions.setMixValue (2, -1, 2, 1.0f);
    r.newSteps();
    r.pick ("U2", 1);
    // The stored gain is a factor, not dB: the menu's 0 dB is a factor of 1.
    EXPECT_FLOAT_EQ (s.gain.load(), 1.0f);
    EXPECT_FLOAT_EQ (s.pan.load(), 0.0f);
    EXPECT_FALSE (s.mute.load());
    // Three values went back but one step is expected, so that a single undo restores the whole
    // utility.
    EXPECT_EQ (r.newSteps(), 1);
    r.pick ("U2", 2);
    EXPECT_FALSE (doc.layers[2].flags.util);
    EXPECT_EQ (r.newSteps(), 1);

    // Monitor
    r.actions.addMonitor ("L2", 0, 0);
    // Copied out before the pick, since the monitor it belongs to is gone afterwards.
    const auto monitorId = doc.monitors.back().id;
    r.newSteps();
    r.pick ("M" + juce::String (monitorId), 1);
    EXPECT_TRUE (doc.monitors.empty());
    EXPECT_EQ (r.newSteps(), 1);

    // Notes card: removed, its layers take every note again
    r.actions.applyZoneCommand (0, 5, 0, 2, 0);
    // ASSERT rather than EXPECT, because front() on an empty list is undefined.
    ASSERT_EQ (doc.zoneCards.size(), 1u);
    const auto zoneId = doc.zoneCards.front().id;
    r.newSteps();
    r.pick ("Z" + juce::String (zoneId), 3);
    EXPECT_TRUE (doc.zoneCards.empty());
    EXPECT_EQ (r.newSteps(), 1);

    // An output of its own: taken off the rack's outputs
    r.actions.addOutputPort ("out_each");
    // Makes sure that the output was really there, so that its absence later is the work of the
    // pick.
    ASSERT_TRUE (doc.outNodes.contains ("out_each"));
    r.newSteps();
    r.pick ("out_each", 1);
    EXPECT_FALSE (doc.outNodes.contains ("out_each"));
    EXPECT_EQ (r.newSteps(), 1);

    // A graph node's Remove, and the controller input's CC
    const auto cc = r.addNode ("ccin");
    const auto mix = r.addNode ("mix");
    r.newSteps();
    // Set before the pick, which builds the menu and handles the result in one go and so reads the
    // controller in between.
    r.lastCc = 11;
    r.pick (cc, 1);
    EXPECT_EQ ((int) r.node (cc)["cc"], 11);
    EXPECT_EQ (r.newSteps(), 1);
    r.pick (mix, 2);
    EXPECT_FALSE (r.node (mix).isValid());
    EXPECT_EQ (r.newSteps(), 1);

    // A dismissed menu changes nothing
    for (const auto* card : { "T2", "U2", "out_each", "ret", "Z1", "miss2" })
        r.pick (card, 0);

    // The history was emptied by the last check, so this one count covers all six dismissed menus.
    // Result 0 is what a JUCE popup menu gives when it's closed without a choice.
    EXPECT_EQ (r.newSteps(), 0);
    // Covers the whole test: none of the picks above went to a hook instead of changing the rack.
    EXPECT_TRUE (r.calls.isEmpty());
}

TEST (LoomworkCardMenus, MathOperationIsTickedAndPickedAndEffectPickersGetTheirBus)
{
    CardRack r;
    r.actions.getInputs().addInput (2, 1, 0, 74);
    rack::RouteSet routes;
    r.p.getRacks().getRackLayer (2).readRouteSet (routes);
    int slot = -1;

    // Looks up which of the input slots 3 to 10 the new input took instead of assuming one; the
    // loop ends at the first match.
    for (int i = 3; i <= 10 && slot < 0; ++i)
        if (routes[(size_t) i].dest == rack::Route::controller)
            slot = i;

    // Stops here if no slot was found, as -1 would be used as an array index below.
    ASSERT_GE (slot, 3);
    r.actions.wireInputRoute (2, slot, -1, 1, true);
    const auto card = "Q2_" + juce::String (slot);
    r.newSteps();

    r.pick (card, 15);
    // The set is a copy filled on request, so it has to be read again to show what the pick
    // changed.
    r.p.getRacks().getRackLayer (2).readRouteSet (routes);
    // The menu ids of the operations start at 10, so item 15 is operation 15 - 10 = 5.
    EXPECT_EQ (routes[(size_t) slot].op, 5);
    EXPECT_EQ (r.newSteps(), 1);

    // The tick is set when the menu is built, so a new menu is needed after the pick.
    const auto menu = r.cards.buildCardMenu (card).menu;
    EXPECT_TRUE (menu.find (15)->ticked);
    EXPECT_FALSE (menu.find (10)->ticked);

    // Outside the input slots nothing is ticked
    for (int m = 10; m <= 17; ++m)
        EXPECT_FALSE (r.cards.buildCardMenu ("Q2_1").menu.find (m)->ticked);

    r.pick ("K2_" + juce::String (slot), 1);
    r.pick ("ret", 1);
    r.pick ("out_p3", 1);
    r.pick ("out", 1);
    r.pick ("out_midi2", 2);
    // An output effect's target is 100 plus its number: "out" gives 100 and "out_p3" gives 103;
    // the return has 116. Slot -1 names no existing effect. The order follows the picks, so a call
    // that is swapped, missing or doubled fails too.
    EXPECT_EQ (r.calls.joinIntoString ("|"),
               "curve 2 " + juce::String (slot) + "|effect 116 -1|effect 103 -1|effect 100 -1|guide");
}

TEST (LoomworkCardMenus, ADeviceInputIsRemovedAndARollLaneIsShownInTheRoll)
{
    CardRack r;
    juce::NamedValueSet device;
    device.set ("dev", "Keystation");
    const auto input = r.addNode ("devin", device);
    juce::NamedValueSet laneProperties;
    laneProperties.set ("lane", 2);
    const auto lane = r.addNode ("lane", laneProperties);
    // Capturing r by reference is fine here: the hook is stored inside r and so can't outlive it.
    r.actions.moduleActions.hooks.showLaneInRoll = [&r] (int id) { r.calls.add ("lane " + juce::String (id)); };
    r.cards.hooks.showPianoRoll = [&r] { r.calls.add ("roll"); };
    r.newSteps();

    // The header shows the "dev" property, so the name given to the node has to come through to
    // the menu.
    EXPECT_EQ (firstText (r.cards.buildCardMenu (input).menu), "Input  -  Keystation");
    r.pick (input, 1);
    EXPECT_FALSE (r.node (input).isValid());
    EXPECT_EQ (r.newSteps(), 1);

    // The roll gets the macro lane once; showing it again keeps the one it has
    r.pick (lane, 1);
    r.pick (lane, 1);
    // Two picks with two calls each. ASSERT guards the indexed reads that follow.
    ASSERT_EQ (r.calls.size(), 4);
    // The same text means the same macro lane id both times; a lane added by the second pick would
    // have an id of its own.
    EXPECT_EQ (r.calls[0], r.calls[2]);
    EXPECT_EQ (r.calls[1], "roll");
    EXPECT_TRUE (r.node (lane).isValid());
}

TEST (LoomworkCardMenus, MissingPluginLeavesTheScrivetOnlyForLayersOneToSeven)
{
    CardRack r;
    auto& doc = r.p.getRacks().getRackDocument();
    r.p.getRacks().beginRackEditGroup();
    // Gives layer 3 something kept for a missing plug-in; an empty element is enough, as the test
    // just looks at whether it's still there.
    doc.layers[3].stored = std::make_unique<juce::XmlElement> ("Layer");
    r.p.getRacks().endRackEditGroup();
    // 9 and 0 lie on either side of the range 1 to 7. Neither pick may touch what layer 3 keeps.
    r.pick ("miss9", 1);
    r.pick ("miss0", 1);
    EXPECT_NE (doc.layers[3].stored, nullptr);
    r.newSteps();

    r.pick ("miss3", 1);
    EXPECT_EQ (doc.layers[3].stored, nullptr);
    EXPECT_EQ (r.newSteps(), 1);
}

} // namespace loomworkcardmenustest
