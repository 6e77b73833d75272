// What the rack page makes of the canvas's gestures, through mouse events on its laid-out canvas: double-clicks and
// open buttons, the shift-drag that duplicates, TIDY, and a wire drawn from a port into empty canvas.

#include "ui/rack/LoomworkPage.h"
#include "ui/rack/LoomworkPageSamples.h"
#include "ui/rack/canvas/LoomworkCanvasHitAreas.h"

#include <gtest/gtest.h>

namespace loomworkpageviewtest
{

using Snapshot = LoomworkPageTypes::Snapshot;
using P = juce::Point<float>;

/** Records the host calls the gestures end in, one line each; keeps the last menu and its answer. */
struct ViewHost : LoomworkPageHost
{
    // Handed out as a copy on each getSnapshot(). The host calls below never change it, so a
    // gesture leaves the rack data as show() set it.
    Snapshot next;
    juce::StringArray calls;
    LoomworkMenu menu;
    // Stays callable after the menu call has returned; the next showMenu() replaces it.
    std::function<void (int)> answer;

    Snapshot getSnapshot() override { return next; }
    // Nothing is picked here. The menu and its callback are kept so that a test can first read the
    // items and then answer, or answer 0 for a dismissed menu.
    void showMenu (const LoomworkMenu& m, juce::Rectangle<int>, std::function<void (int)> onPick) override
    {
        menu = m;
        answer = std::move (onPick);
        calls.add ("menu");
    }

    void onShowPianoRoll() override { calls.add ("roll"); }
    void onChooseSynth() override { calls.add ("chooseSynth"); }
    void onOpenLayerWindow (int layer) override { calls.add ("layerWindow " + juce::String (layer)); }
    void onOpenEffectWindow (int t, int s) override
    {
        calls.add ("effectWindow " + juce::String (t) + " " + juce::String (s));
    }
    void onResetCardPositions() override { calls.add ("tidy"); }
    void onCardsMoved (const std::map<juce::String, juce::Point<float>>&) override { calls.add ("moved"); }
    void onLayerOutputMenu (int layer, juce::Rectangle<int>) override
    {
        calls.add ("layerOutput " + juce::String (layer));
    }
    void onAddMenu (juce::Rectangle<int>) override { calls.add ("add"); }
    void onModuleCardMenu (juce::Point<int>, const juce::String& id) override { calls.add ("cardMenu " + id); }
    void onModuleAddMenu (const juce::String& def, juce::Rectangle<int>) override { calls.add ("moduleAdd " + def); }
    void onInputMenu (int l, int a, int b, juce::Rectangle<int>) override
    {
        calls.add ("input " + juce::String (l) + " " + juce::String (a) + " " + juce::String (b));
    }
    void onSetEachCopyOwnOutput (int l, bool on) override
    {
        calls.add ("ownOutputs " + juce::String (l) + " " + juce::String ((int) on));
    }
    void onSetExpressionSplit (int l, bool on) override
    {
        calls.add ("split " + juce::String (l) + " " + juce::String ((int) on));
    }
    void onSetNodeProperty (const juce::String& node, const juce::String& property, const juce::var& value) override
    {
        calls.add ("set " + node + " " + property + " " + value.toString());
    }
    void onConnectNodes (const juce::String& a, const juce::String& ap, const juce::String& b,
                         const juce::String& bp) override
    {
        calls.add ("wire " + a + " " + ap + " " + b + " " + bp);
    }
    void onDisconnectNodes (const juce::String& a, const juce::String& b, const juce::String& port) override
    {
        calls.add ("unwire " + a + " " + b + " " + port);
    }
    // The offset is rounded to whole canvas units so that the call can be compared as text.
    // Returning true tells the page that the host took the duplicate.
    bool onDuplicateCards (const juce::StringArray& ids, juce::Point<float> offset) override
    {
        calls.add ("duplicate " + ids.joinIntoString (",") + " " + juce::String (juce::roundToInt (offset.x)) + " "
                   + juce::String (juce::roundToInt (offset.y)));
        return true;
    }
};

/** Two layers (the first one without a synth when asked), the INPUT card with its lines, and one module. */
Snapshot makeViewRack (bool mainSynth)
{
    auto s = makeSampleRack (2, 2, 0);
    s.layers[0].synthName = mainSynth ? "Synth 1" : "";
    // Just one layer is split, so the badge test meets a mixed rack, where INPUT's badge has to
    // join rather than split.
    s.layers[0].expressionSplit = true;
    Snapshot::Node module;
    module.id = "G9";
    module.type = "module";
    module.moduleDef = "d9";
    s.nodes.push_back (module);
    Snapshot::ModuleDef def;
    def.id = "d9";
    def.name = "Inside";
    // A MIDI device input by channel, one of its channel wires into a note module
    Snapshot::Node device, filter;
    device.id = "G5";
    device.type = "devin";
    device.name = "Keys";
    device.byChannel = true;
    device.outputs = { "notes:notes", "notesch1:notes" };
    filter.id = "G6";
    filter.type = "nfilter";
    filter.inputs = { "notes:notes" };
    filter.outputs = { "notes:notes" };
    s.nodes.push_back (device);
    s.nodes.push_back (filter);
    // The wire leaves from a channel output, not from "notes". Going back to one wire therefore
    // has to move it, which the G5 badge case checks.
    s.edges.push_back ({ "G5", "notesch1", "G6", "notes", 1.0f });
    // The two layers start with opposite values, so the same badge on output 0 must turn the
    // setting on for layer 1 and off for layer 0.
    s.layers[1].eachCopyOwnOutput = false;
    s.layers[0].eachCopyOwnOutput = true;
    Snapshot::Node inner;
    inner.id = "n1";
    inner.type = "mix";
    inner.name = "Blend";
    // Gives the module one card of its own, which the shift-drag inside the module needs.
    def.nodes.push_back (inner);
    s.moduleDefs.push_back (def);
    return s;
}

// Page and recording host for the gesture tests. A test calls show() first, then sends mouse
// events straight to the canvas and compares host.calls, joined with "; ", with the calls it
// expects in order.
struct LoomworkPageView : ::testing::Test
{
    ViewHost host;
    LoomworkPage page;

    // The order matters: the snapshot is ready before the host is attached and polled, the view is
    // set once the cards exist, and the calls are cleared last so that set-up leaves no trace in
    // them. At zoom 0.5 one screen pixel is two canvas units.
    void show (bool mainSynth = true)
    {
        host.next = makeViewRack (mainSynth);
        page.setHost (&host);
        page.setBounds (0, 0, 1800, 1200);
        page.pollSnapshot();
        canvas().setView (0.5f, { 20.0f, 20.0f });
        host.calls.clear();
    }

    LoomworkCanvas& canvas() { return page.getCanvas(); }

    // An unknown id fails the test but still yields the first card, so the caller can go on
    // without a null pointer. This needs at least one card on the canvas.
    const LoomworkCanvas::Card& card (const juce::String& id)
    {
        const auto* c = canvas().findCard (id);
        EXPECT_NE (c, nullptr) << id;
        return c != nullptr ? *c : canvas().getCards().front();
    }

    /** A point of a card's title line, clear of its ports and buttons (screen). */
    P titleOf (const juce::String& id)
    {
        const auto& c = card (id);
        return canvas().toScreen ({ c.x + c.width * 0.5f, c.y + 14.0f });
    }

    /** A screen point over no card and above the bottom bar. */
    P emptyPoint()
    {
        // Tries a grid of points 20 pixels apart, row by row, and takes the first clear one. The
        // 60 and 80 pixel margins keep it away from the top edge and the bottom bar.
        for (float y = 60.0f; y < (float) canvas().getHeight() - 80.0f; y += 20.0f)
            for (float x = 20.0f; x < (float) canvas().getWidth(); x += 20.0f)
            {
                const auto p = canvas().toCanvas ({ x, y });
                bool clear = true;

                // The margin of 40 is in canvas units, because the point was converted first: 20
                // pixels on screen at zoom 0.5, 40 at full size. It keeps the point clear of
                // anything drawn just outside a card.
                for (const auto& c : canvas().getCards())
                    clear = clear && ! LoomworkCardGeometry::getCardRect (c).expanded (40.0f).contains (p);

                if (clear)
                    return { x, y };
            }

        ADD_FAILURE() << "no empty canvas";
        return {};
    }

    // The canvas is both the event's component and its originator, so p and down are read in the
    // canvas's own coordinates. down stays at the press point during a drag, which lets the canvas
    // measure the distance from there.
    juce::MouseEvent event (P p, P down, juce::ModifierKeys mods, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &canvas(), &canvas(), now, down, now, clicks, false);
    }

    // Sends a press, a move to the midpoint, a move to the end and a release. The left button is
    // added to mods, so a caller passes just the extra keys, such as shift.
    void drag (P from, P to, int mods = 0)
    {
        const juce::ModifierKeys m (mods | juce::ModifierKeys::leftButtonModifier);
        canvas().mouseDown (event (from, from, m));
        canvas().mouseDrag (event ((from + to) / 2.0f, from, m));
        canvas().mouseDrag (event (to, from, m));
        canvas().mouseUp (event (to, from, m));
    }

    void click (P at)
    {
        const juce::ModifierKeys m (juce::ModifierKeys::leftButtonModifier);
        canvas().mouseDown (event (at, at, m));
        canvas().mouseUp (event (at, at, m));
    }

    void rightClick (P at)
    {
        const juce::ModifierKeys m (juce::ModifierKeys::rightButtonModifier);
        canvas().mouseDown (event (at, at, m));
        canvas().mouseUp (event (at, at, m));
    }

    // Mouse events are called directly here, so nothing counts clicks: the double-click call has
    // to be sent by hand, after an ordinary press and release, with a click count of 2.
    void doubleClick (P at)
    {
        click (at);
        canvas().mouseDoubleClick (event (at, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
    }

    /** Draws a new wire from a card's output into empty canvas, the card near the top left at full size (the
        sockets of a split group lie 18 units apart). */
    void wireIntoSpace (const juce::String& id, int output)
    {
        // Brings the card's corner to (60, 60) on screen. A card at (300, 200) gets the offset
        // (-240, -140), and at zoom 1 its corner lands at 300 - 240 = 60 and 200 - 140 = 60.
        canvas().setView (1.0f, P (60.0f, 60.0f) - P (card (id).x, card (id).y));
        // Both ends are worked out after the view has changed, since the anchor's screen position
        // and the empty point depend on it.
        drag (canvas().toScreen (LoomworkCardGeometry::portAnchor (card (id), output, true)), emptyPoint());
    }
};

// One table covers both ways to open a card. Entering a module is the page's own doing, so that
// case expects no host call and a module path of length 1.
TEST_F (LoomworkPageView, DoubleClicksAndOpenButtonsReachWhatTheCardStandsFor)
{
    struct Case
    {
        const char* name;
        bool mainSynth;
        juce::String card;
        bool button; // the card's open button, else a double-click on its title
        juce::String expected; // the host call; "" none
        size_t modulesEntered;
    };

    const Case cases[] = {
        { "INPUT shows the piano roll", true, "in", false, "roll", 0 },
        { "a module card enters the module", true, "G9", false, "", 1 },
        { "a layer card does nothing", true, "L1", false, "", 0 },
        { "main layer without a synth asks for one", false, "L0", true, "chooseSynth", 0 },
        { "a layer with a synth opens its window", true, "L1", true, "layerWindow 1", 0 },
        { "an effect card opens its window", true, "X0_1", true, "effectWindow 0 1", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        show (c.mainSynth);
        // The page is shared by the cases, and the module case leaves it inside G9. Each case
        // therefore starts by going back to the top, then clears the calls again so that just its
        // own gesture is recorded.
        page.leaveModule();
        host.calls.clear();
        const auto& shown = card (c.card);

        if (c.button)
        {
            // Empty bounds mean that the card shows no open button; the test stops here instead of
            // clicking a meaningless point.
            ASSERT_FALSE (LoomworkCardGeometry::actionButtonBounds (shown).isEmpty());
            click (canvas().toScreen (LoomworkCardGeometry::actionButtonBounds (shown).getCentre()));
        }
        else
        {
            doubleClick (titleOf (c.card));
        }

        EXPECT_EQ (host.calls.joinIntoString ("; "), c.expected);
        EXPECT_EQ (page.getModulePath().size(), c.modulesEntered);
    }
}

// Runs as one sequence on one page: duplicate, TIDY, the right-click menus, then the same gestures
// inside a module. The calls are cleared between the stages, so each comparison covers its own
// stage.
TEST_F (LoomworkPageView, AShiftDragDuplicatesAtTheTopOnlyAndTidyRebuilds)
{
    show();
    const auto from = titleOf ("L1");
    const auto before = P (card ("L1").x, card ("L1").y);
    drag (from, from + P (60.0f, 40.0f), juce::ModifierKeys::shiftModifier);
    // The drag is 60 by 40 pixels on screen; divided by the zoom of 0.5 that makes 120 by 80.
    EXPECT_EQ (host.calls.joinIntoString ("; "), "duplicate L1 120 80") << "the drag's distance in canvas units";
    EXPECT_EQ (P (card ("L1").x, card ("L1").y), before) << "the card itself stays";

    // The host merely records "tidy" and its snapshot stays the same, so a higher count shows that
    // the page rebuilds without waiting for changed data.
    const int rebuilds = page.getRebuildCount();
    host.calls.clear();
    click (canvas().getHitAreas().toolbarItemBounds (5).getCentre());
    EXPECT_EQ (host.calls.joinIntoString ("; "), "tidy");
    EXPECT_GT (page.getRebuildCount(), rebuilds);

    // A right-click asks for the card's menu, or on empty canvas for the Add menu
    host.calls.clear();
    rightClick (titleOf ("L1"));
    rightClick (emptyPoint());
    EXPECT_EQ (host.calls.joinIntoString ("; "), "cardMenu L1; add");

    // Inside a module a shift-drag duplicates nothing, and empty canvas asks for the module's Add menu
    page.setViewValue ("G9", "d9");
    host.calls.clear();
    ASSERT_FALSE (canvas().getCards().empty());
    // The id is copied, so it stays valid whatever the gestures do to the card list.
    const auto inner = canvas().getCards().front().id;
    drag (titleOf (inner), titleOf (inner) + P (60.0f, 40.0f), juce::ModifierKeys::shiftModifier);
    // Toolbar items are addressed by index: 5 was TIDY above, and 4 asks for the Add menu.
    click (canvas().getHitAreas().toolbarItemBounds (4).getCentre());
    rightClick (emptyPoint());
    // The first line comes from the toolbar and the second from the right-click. The shift-drag
    // before them adds no "duplicate" line.
    EXPECT_EQ (host.calls.joinIntoString ("; "), "moduleAdd d9; moduleAdd d9");
}

TEST_F (LoomworkPageView, AWireDrawnIntoEmptyCanvasAsksWhereItShouldGo)
{
    show();
    const auto& ports = page.getPortTables().inputsCardPorts;
    // Turns a table entry into its output number on the INPUT card. An entry that is not in the
    // table gives ports.size(), so the port number is checked against the card's outputs before it
    // is used.
    const auto portOf = [&ports] (std::pair<int, int> entry)
    { return (int) (std::find (ports.begin(), ports.end(), entry) - ports.begin()); };

    // A pickedLayer of -1 marks a wire that opens no map menu; the case then ends after the first
    // host call. Otherwise picked is the call that must follow the answer.
    struct Case
    {
        const char* name;
        juce::String card;
        int port;
        juce::String expected, header;
        int pickedLayer;
        juce::String picked;
    };

    // The last number of a picked call is not the port's own number: entry (2, 2) maps as 0, (2,
    // 1) as 5 and (2, 6) as 4. EXPRESSION as a whole gives -1 there, and its menu says "a line"
    // instead of a name.
    const Case cases[] = {
        { "a layer's output", "L1", 0, "layerOutput 1", "", -1, "" },
        { "INPUT's notes", "in", portOf ({ 0, -1 }), "add", "", -1, "" },
        { "INPUT's EXPRESSION", "in", portOf ({ 1, 0 }), "menu", "Map a line on...", 1, "input 1 -1 -1" },
        { "INPUT's PRESSURE", "in", portOf ({ 2, 2 }), "menu", "Map PRESSURE on...", 0, "input 0 -1 0" },
        { "INPUT's BEND", "in", portOf ({ 2, 1 }), "menu", "Map BEND on...", 1, "input 1 -1 5" },
        { "INPUT's KEY", "in", portOf ({ 2, 6 }), "menu", "Map KEY on...", 0, "input 0 -1 4" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_LT (c.port, (int) card (c.card).outputs.size());
        host.calls.clear();
        wireIntoSpace (c.card, c.port);
        EXPECT_EQ (host.calls.joinIntoString ("; "), c.expected);

        if (c.pickedLayer < 0)
            continue;

        // Item 0 is the header and the layers follow it, so layer n sits at n + 1. Picking layer 1
        // takes item 2, "Layer 2", and must lead to a call that begins "input 1".
        ASSERT_GE (host.menu.items.size(), 3u);
        EXPECT_EQ (host.menu.items[0].text, c.header);
        EXPECT_EQ (host.menu.items[1].text, "Layer 1");
        EXPECT_EQ (host.menu.items[2].text, "Layer 2");
        host.calls.clear();
        // The answer is the item's id, as a menu would give it, not its place in the list.
        host.answer (host.menu.items[(size_t) c.pickedLayer + 1].id);
        EXPECT_EQ (host.calls.joinIntoString ("; "), c.picked);
    }

    // A dismissed map menu does nothing
    host.calls.clear();
    // 0 is what a JUCE popup menu returns when it is closed without a choice. The callback is
    // still the one from the last case, KEY.
    host.answer (0);
    EXPECT_TRUE (host.calls.isEmpty());
}

// A click on an output's badge turns one port into several or brings several back to one. The
// starting states come from makeViewRack(), so changing that rack changes the calls expected here.
TEST_F (LoomworkPageView, PortBadgesSplitAndJoinWhatTheyStandFor)
{
    show();
    const auto& ports = page.getPortTables().inputsCardPorts;
    const auto expression = (int) (std::find (ports.begin(), ports.end(), std::pair<int, int> (1, 0)) - ports.begin());

    struct Case
    {
        const char* name;
        juce::String card;
        int port;
        juce::String expected;
    };

    // INPUT's badge sends one call per layer, including layer 1, which is not split. For the
    // device the old wire goes first, a new one from "notes" replaces it, and then the property is
    // cleared.
    const Case cases[] = {
        { "a copy's own output joins the copies", "L0", 0, "ownOutputs 0 0" },
        { "a layer's AUDIO splits into copies", "L1", 0, "ownOutputs 1 1" },
        { "INPUT's lines join for every layer (one is split)", "in", expression, "split 0 0; split 1 0" },
        { "a device by channel goes back to one wire", "G5", 0,
          "unwire G5 G6 notes; wire G5 notes G6 notes; set G5 bychan 0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& shown = card (c.card);
        // Each card is shown at full size with its corner at (60, 60), so its badge is looked up
        // and clicked under the same conditions.
        canvas().setView (1.0f, P (60.0f, 60.0f) - P (shown.x, shown.y));
        const auto badge = LoomworkCardGeometry::portBadgeBounds (shown, c.port, true);
        // Empty bounds mean that this port has no badge to click.
        ASSERT_FALSE (badge.isEmpty());
        host.calls.clear();
        click (canvas().toScreen (badge.getCentre()));
        EXPECT_EQ (host.calls.joinIntoString ("; "), c.expected);
    }

    // INPUT's notes badge splits the notes by channel on the page itself
    const bool split = page.getPortTables().notesSplitByChannel;
    const auto& input = card ("in");
    // The view still stands where the last case left it. toScreen() allows for that, and the
    // direct mouse calls reach the canvas wherever the point falls.
    click (canvas().toScreen (LoomworkCardGeometry::portBadgeBounds (input, 0, true).getCentre()));
    EXPECT_NE (page.getPortTables().notesSplitByChannel, split);
}

} // namespace loomworkpageviewtest
