// What the rack page makes of the canvas's card controls: effect cards dropped on one another, kit pads and the
// menus of a layer card's ports.

#include "ui/rack/LoomworkPage.h"
#include "ui/rack/LoomworkPageSamples.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
/** Records every host call as a line; keeps the last menu shown and its answer. */
struct RecordingHost : LoomworkPageHost
{
    // What the page receives at its next pollSnapshot; it has to be filled before that call.
    Snapshot next;
    juce::StringArray calls;
    LoomworkMenu menu;
    // Kept after the menu call returns, so that a test can pick later, even once the page that
    // asked is gone.
    std::function<void (int)> answer;

    Snapshot getSnapshot() override { return next; }

    void showMenu (const LoomworkMenu& m, juce::Rectangle<int>, std::function<void (int)> onPick) override
    {
        // Nothing is picked here: the menu counts as open until the test calls the answer itself.
        menu = m;
        answer = std::move (onPick);
        calls.add ("menu");
    }

    // The name and its numbers are joined by spaces, so log ("move", { 0, 1, 2 }) gives "move 0 1
    // 2". The expected strings in the tables rely on this form.
    void log (const juce::String& name, std::initializer_list<int> values)
    {
        juce::StringArray parts { name };

        for (auto v : values)
            parts.add (juce::String (v));

        calls.add (parts.joinIntoString (" "));
    }

    void onMoveEffect (int t, int a, int b) override { log ("move", { t, a, b }); }
    void onKitPad (int l, int action, int pad, int out) override { log ("pad", { l, action, pad, out }); }
    void onKitPadMenu (int l, int pad, juce::Point<int>) override { log ("padMenu", { l, pad }); }
    void onKitPadFilesDropped (int l, int pad, const juce::StringArray& files) override
    {
        log ("padFiles", { l, pad, files.size() });
    }
    void onOutputPortsMenu (int l, juce::Rectangle<int>) override { log ("outputPorts", { l }); }
    void onLayerOutputMenu (int l, juce::Rectangle<int>) override { log ("layerOutput", { l }); }
    void onLayerChannelsMenu (int l, juce::Rectangle<int>) override { log ("channels", { l }); }
    void onAddInputMenu (int l, juce::Rectangle<int>) override { log ("addInput", { l }); }
    void onInputRouteMenu (int l, int slot, int route, juce::Rectangle<int>) override
    {
        log ("inputRoute", { l, slot, route });
    }
    void onInputMenu (int l, int a, int b, juce::Rectangle<int>) override { log ("input", { l, a, b }); }
    void onSetExtraOutputRoute (int l, int out, int route) override { log ("extraRoute", { l, out, route }); }
    void onSetCopyOutput (int l, int copy, int out) override { log ("copyOutput", { l, copy, out }); }
    void onSetLayerInput (int l, int input, bool on) override { log ("layerInput", { l, input, on ? 1 : 0 }); }
    void onSetExpressionSplit (int l, bool on) override { log ("split", { l, on ? 1 : 0 }); }
};

/** Two layers: layer 0 plays each copy on its own output, with two mix effects behind its per-note one; layer 1
    holds a kit with one extra output shown and one hidden, its expression split into lines; Main has two effects;
    one module.
*/
Snapshot makeRack()
{
    auto s = makeSampleRack (2, 3, 0);
    auto& l0 = s.layers[0];
    l0.eachCopyOwnOutput = true;
    // Bits 0 and 2 are the lines that the EXPRESSION menu ticks as Bend and Slide.
    l0.expressionMask = 0b0101;
    // Copying the last effect gives slots 1 and 2 the same kind, which a swap between them
    // requires.
    l0.effects.push_back (l0.effects.back());
    s.busEffects[0].push_back (s.busEffects[0].front());

    auto& l1 = s.layers[1];
    l1.isKit = true;
    l1.pads.resize (16);
    l1.expressionSplit = true;
    // Each output has a name, a target and whether it is shown. Kick is output 1 on target 2,
    // which its menu ticks as "Out 5-6".
    l1.outputs = { { "Main", 0, true }, { "Kick", 2, true }, { "Snare", -2, false } };

    // The node refers to its definition through moduleDef, and the test that opens the module
    // passes both ids.
    Snapshot::Node module;
    module.id = "G9";
    module.type = "module";
    module.moduleDef = "d9";
    s.nodes.push_back (module);
    Snapshot::ModuleDef def;
    def.id = "d9";
    def.name = "Inside";
    s.moduleDefs.push_back (def);
    return s;
}

struct LoomworkPageCardControls : ::testing::Test
{
    // Declared before the page, so it is destroyed after it: the page holds a plain pointer to
    // this host.
    RecordingHost host;
    LoomworkPage page;

    void SetUp() override
    {
        // The order matters: the snapshot must be ready and the host set before the poll, because
        // the poll is what fetches the rack that the cards and port tables are built from.
        host.next = makeRack();
        page.setHost (&host);
        page.pollSnapshot();
    }

    LoomworkCanvas& canvas() { return page.getCanvas(); }

    // Finds a port by what it does, since its position depends on the outputs the card shows. The
    // roles used here are -1 for audio, -2 for MIDI, -1001 for the Kick output, -999 for the port
    // that leads to more outputs, and 1 for the second copy's own output.
    int outputWithRole (const juce::String& card, int role)
    {
        return page.getPortTables().outputPortForRole (card, role);
    }

    int inputOfKind (const juce::String& card, int kind)
    {
        // An unknown card throws here, while a known card without an input of that kind gives -1.
        // With several of one kind the first is taken.
        const auto& roles = page.getPortTables().inputPortRoles.at (card);

        for (size_t i = 0; i < roles.size(); ++i)
            if (roles[i].kind == kind)
                return (int) i;

        return -1;
    }
};
} // namespace

TEST_F (LoomworkPageCardControls, AnEffectCardSwapsOnlyWithAnEffectOfItsChainAndKind)
{
    // X0_1 is slot 1 of layer 0's effects, and B0_1 is slot 1 on output 0. The host hears a chain
    // number first, then the dragged slot and the target slot: layer 0 is chain 0, output 0 is
    // chain 100.
    const struct
    {
        const char *dragged, *target;
        const char* call; ///< empty: refused
    } cases[] = {
        { "X0_1", "X0_2", "move 0 1 2" },
        { "X0_2", "X0_1", "move 0 2 1" },
        { "B0_1", "B0_0", "move 100 1 0" },
        { "X0_0", "X0_1", "" }, // a per-note effect and a mix effect
        { "X0_1", "X1_1", "" }, // another layer's
        { "X0_1", "X0_1", "" },
        { "X0_1", "X0_7", "" }, // no such slot
        { "X0_1", "B0_1", "" },
        { "B0_0", "B1_0", "" }, // another output's (with no effects)
        { "L0", "X0_1", "" },
        { "X0_1", "L0", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dragged) + " on " + c.target);
        host.calls.clear();
        const bool expected = juce::String (c.call).isNotEmpty();
        // Calling an unset std::function would throw, so both callbacks are checked first.
        ASSERT_TRUE (canvas().getCallbacks().canDropCardOnto && canvas().getCallbacks().onCardDroppedOnto);
        EXPECT_EQ (canvas().getCallbacks().canDropCardOnto (c.dragged, c.target), expected);

        // The drop is delivered even where canDropCardOnto said no, so the handler has to refuse
        // by itself and leave the host uncalled.
        canvas().getCallbacks().onCardDroppedOnto (c.dragged, c.target);
        EXPECT_EQ (host.calls.joinIntoString ("|"), c.call);
    }

    // Inside a module the cards are graph nodes: nothing swaps there
    page.setViewValue ("G9", "d9");
    // The rack accepted this same pair in the first case, so the refusal below comes from the open
    // module.
    ASSERT_EQ (page.getModulePath().size(), 1u);
    EXPECT_FALSE (canvas().getCallbacks().canDropCardOnto ("X0_1", "X0_2"));
}

TEST_F (LoomworkPageCardControls, KitPadsOfALayerCardReachTheKit)
{
    // The four ports are looked up once and checked, so that a missing port stops the test here
    // and is not passed on as a negative index.
    const int audio = outputWithRole ("L1", -1), kick = outputWithRole ("L1", -1001),
              more = outputWithRole ("L1", -999), midi = outputWithRole ("L1", -2);
    ASSERT_TRUE (audio >= 0 && kick >= 0 && more >= 0 && midi >= 0);

    canvas().getCallbacks().onPadPressed ("L1", 3);
    canvas().getCallbacks().onPadToOutput ("L1", 4, audio);
    canvas().getCallbacks().onPadToOutput ("L1", 5, kick);
    canvas().getCallbacks().onPadToOutput ("L1", 6, more);
    canvas().getCallbacks().onPadToOutput ("L1", 7, midi); // a MIDI port takes no pad
    canvas().getCallbacks().onPadMenu ("L1", 8, { 10, 20 });
    canvas().getCallbacks().onFilesDroppedOnPad ("L1", 9, { "/a.wav", "/b.wav" });
    // The numbers after "pad" are layer, action, pad and output. Action 0 is a press, and action 1
    // sends the pad to an output: 0 for the main audio, 1 for Kick, -1 for the port that leads to
    // more. The drop on the MIDI port leaves no line.
    EXPECT_EQ (host.calls, juce::StringArray ({ "pad 1 0 3 0", "pad 1 1 4 0", "pad 1 1 5 1", "pad 1 1 6 -1",
                                                "padMenu 1 8", "padFiles 1 9 2" }));

    // Only layer cards have pads
    host.calls.clear();
    // An effect card, the input card and an id that is not a layer's: none of them may reach the
    // host.
    canvas().getCallbacks().onPadPressed ("X1_0", 3);
    canvas().getCallbacks().onPadMenu ("in", 0, {});
    canvas().getCallbacks().onFilesDroppedOnPad ("Z1", 0, { "/a.wav" });
    EXPECT_TRUE (host.calls.isEmpty());

    // Folding the pads is the page's own: the card is built again without them, and with them once unfolded
    const int rebuilds = page.getRebuildCount();
    canvas().getCallbacks().onPadsExpandToggled ("L1", false);
    // The card is looked up again after each toggle, because the page builds its cards anew and a
    // pointer kept from before could dangle.
    ASSERT_NE (canvas().findCard ("L1"), nullptr);
    EXPECT_FALSE (canvas().findCard ("L1")->padsExpanded);
    canvas().getCallbacks().onPadsExpandToggled ("L1", true);
    EXPECT_TRUE (canvas().findCard ("L1")->padsExpanded);
    // Each toggle costs exactly one rebuild.
    EXPECT_EQ (page.getRebuildCount(), rebuilds + 2);
}

TEST_F (LoomworkPageCardControls, PortsOfALayerCardOpenTheirMenus)
{
    // Input ports are found by kind: 1 opens the channels menu, 3 the route of a split expression
    // line, 4 an input's own menu and 5 the menu that adds one. Audio and MIDI outputs share the
    // layer's output menu. The ports of effect cards and of the input card open nothing.
    const struct
    {
        juce::String card;
        int port;
        bool isOutput;
        const char* call;
    } cases[] = {
        { "L1", outputWithRole ("L1", -999), true, "outputPorts 1" },
        { "L1", outputWithRole ("L1", -1), true, "layerOutput 1" },
        { "L1", outputWithRole ("L1", -2), true, "layerOutput 1" },
        { "L0", inputOfKind ("L0", 1), false, "channels 0" },
        { "L0", inputOfKind ("L0", 4), false, "input 0 3 0" },
        { "L0", inputOfKind ("L0", 5), false, "addInput 0" },
        { "L1", inputOfKind ("L1", 3), false, "inputRoute 1 0 -1" },
        { "X0_1", 0, true, "" },
        { "in", 0, true, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.card + " " + juce::String (c.port) + (c.isOutput ? " out" : " in"));
        host.calls.clear();
        canvas().getCallbacks().onPortMenu (c.card, c.port, c.isOutput, { 1, 2, 3, 4 });
        EXPECT_EQ (host.calls.joinIntoString ("|"), c.call);
    }
}

TEST_F (LoomworkPageCardControls, TheMenusOfAPortSayWhereItPlaysAndCarryThePick)
{
    // Reads the menu the host was last given, so it must be called after onPortMenu.
    const auto ticked = [this]
    {
        juce::StringArray t;

        for (const auto& item : host.menu.items)
            if (item.ticked)
                t.add (item.text);

        return t.joinIntoString ("|");
    };

    const struct
    {
        juce::String card;
        int port;
        bool isOutput;
        const char* header;
        const char* ticks;
        int pick;
        const char* call;
    } cases[] = {
        // An extra output on pair 2, and where each pick sends it
        { "L1", outputWithRole ("L1", -1001), true, "Where Kick plays", "Out 5-6", 1, "extraRoute 1 1 0" },
        { "L1", outputWithRole ("L1", -1001), true, "Where Kick plays", "Out 5-6", 16, "extraRoute 1 1 15" },
        { "L1", outputWithRole ("L1", -1001), true, "Where Kick plays", "Out 5-6", 30, "extraRoute 1 1 -3" },
        { "L1", outputWithRole ("L1", -1001), true, "Where Kick plays", "Out 5-6", 31, "extraRoute 1 1 -2" },
        // The second copy's own AUDIO
        { "L0", outputWithRole ("L0", 1), true, "Where copy 2 plays", "", 100, "copyOutput 0 1 -1" },
        { "L0", outputWithRole ("L0", 1), true, "Where copy 2 plays", "", 1, "copyOutput 0 1 0" },
        { "L0", outputWithRole ("L0", 1), true, "Where copy 2 plays", "", 3, "copyOutput 0 1 2" },
        { "L0", outputWithRole ("L0", 1), true, "Where copy 2 plays", "", 200, "copyOutput 0 1 -3" },
        // EXPRESSION with BEND and SLIDE: a pick switches that line the other way
        { "L0", inputOfKind ("L0", 2), false, "Lines it carries (as MPE)", "Bend|Slide", 11, "layerInput 0 1 0" },
        { "L0", inputOfKind ("L0", 2), false, "Lines it carries (as MPE)", "Bend|Slide", 12, "layerInput 0 2 1" },
        { "L0", inputOfKind ("L0", 2), false, "Lines it carries (as MPE)", "Bend|Slide", 20, "split 0 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.header) + " pick " + juce::String (c.pick));
        ASSERT_GE (c.port, 0);
        host.calls.clear();
        // Cleared so that an answer left from the previous case cannot stand in for one this menu
        // failed to give.
        host.answer = nullptr;
        canvas().getCallbacks().onPortMenu (c.card, c.port, c.isOutput, { 1, 2, 3, 4 });
        // Opening the menu must change nothing yet; the call follows from the pick alone.
        ASSERT_EQ (host.calls, juce::StringArray ({ "menu" }));
        ASSERT_FALSE (host.menu.items.empty());
        EXPECT_EQ (host.menu.items.front().text, c.header);
        EXPECT_EQ (ticked(), c.ticks);

        host.answer (c.pick);
        // The pick leads to exactly one host call, after the menu.
        EXPECT_EQ (host.calls, juce::StringArray ({ "menu", c.call }));
    }

    // A pick the menu does not hold changes nothing; one that comes after the page went reaches nothing
    host.calls.clear();
    canvas().getCallbacks().onPortMenu ("L0", outputWithRole ("L0", 1), true, {});
    host.answer (55);
    EXPECT_EQ (host.calls, juce::StringArray ({ "menu" }));

    // A second page on the same host, owned by a pointer so that it can be destroyed while its
    // menu is still open.
    auto gone = std::make_unique<LoomworkPage>();
    gone->setHost (&host);
    gone->pollSnapshot();
    gone->getCanvas().getCallbacks().onPortMenu ("L0", outputWithRole ("L0", 1), true, {});
    gone.reset();
    // Pick 1 on this port would log "copyOutput 0 1 0", as in the table. The answer outlives its
    // page, so it has to notice that the page is gone and must not touch it.
    host.answer (1);
    // The calls were not cleared in between, so the two entries are the two menus opened, with
    // nothing from either pick.
    EXPECT_EQ (host.calls, juce::StringArray ({ "menu", "menu" }));
}
