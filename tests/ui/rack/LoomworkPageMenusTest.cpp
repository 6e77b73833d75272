// The rack page's wire menu: which items a wire offers, and what each pick asks of the host.

#include "ui/rack/LoomworkPage.h"
#include "ui/rack/LoomworkPageSamples.h"
#include "ui/rack/page/LoomworkCardParts.h"

#include <gtest/gtest.h>

namespace loomworkpagemenustest
{
using namespace velmora::ui;

using Snapshot = LoomworkPageTypes::Snapshot;
using Link = LoomworkCanvas::Link;

/** Records every host call as a line; keeps the last menu shown and its answer. */
struct RecordingHost : LoomworkPageHost
{
    // The rack the page will read at its next pollSnapshot(); a test edits it in place and polls
    // again to make the change known.
    Snapshot next;
    juce::StringArray calls;
    LoomworkMenu menu;
    juce::Rectangle<int> menuArea;
    // Kept rather than called at once, so a test can change the rack, or destroy the page, between
    // the menu opening and the pick.
    std::function<void (int)> answer;

    Snapshot getSnapshot() override { return next; }

    // Shows nothing and picks nothing. It logs just the word "menu", so a test that compares calls
    // does not depend on the items or the area, which are kept in their own fields.
    void showMenu (const LoomworkMenu& m, juce::Rectangle<int> area, std::function<void (int)> onPick) override
    {
        menu = m;
        menuArea = area;
        answer = std::move (onPick);
        calls.add ("menu");
    }

    // Builds one line from the name, the text if there is one, and the numbers, parted by single
    // blanks: log ("monitor", { 402 }, "L0") gives "monitor L0 402". Flags arrive as 0 or 1. The
    // expected strings in the tests rely on exactly this order.
    void log (const juce::String& name, std::initializer_list<int> values, const juce::String& text = {})
    {
        juce::StringArray parts { name };

        // An empty text is skipped, as joining it would leave two blanks between name and numbers.
        if (text.isNotEmpty())
            parts.add (text);

        for (auto v : values)
            parts.add (juce::String (v));

        calls.add (parts.joinIntoString (" "));
    }

    // The rectangles handed to the menu calls are left unnamed and out of the log, so the expected
    // lines say nothing about where a follow-up menu opens.
    void onInputMenu (int l, int a, int b, juce::Rectangle<int>) override { log ("input", { l, a, b }); }
    void onInputRouteMenu (int l, int slot, int route, juce::Rectangle<int>) override
    {
        log ("inputRoute", { l, slot, route });
    }
    void onSetExpressionSplit (int l, bool on) override { log ("split", { l, on }); }
    void onWireInputRoute (int l, int route, int slot, int math, bool insert) override
    {
        log ("wireRoute", { l, route, slot, math, insert });
    }
    void onLayerOutputMenu (int l, juce::Rectangle<int>) override { log ("layerOutput", { l }); }
    void onSetExtraOutputRoute (int l, int out, int route) override { log ("extraRoute", { l, out, route }); }
    void onSetMixOverride (int l, int copy, bool on) override { log ("mix", { l, copy, on }); }
    void onInsertLayerEffect (int l, int position, juce::Rectangle<int>) override
    {
        log ("layerEffect", { l, position });
    }
    void onInsertPerNoteEffect (int l) override { log ("perNote", { l }); }
    void onInsertOutputEffect (int pair, int position) override { log ("outputEffect", { pair, position }); }
    void onZoneEdit (int z, int op, int a, int b, int c) override { log ("zone", { z, op, a, b, c }); }
    void onSetTransposeOn (int l, bool on) override { log ("transpose", { l, on }); }
    void onAddMonitor (const juce::String& node, int key) override { log ("monitor", { key }, node); }
    void onAddMidiLog (const juce::String& node, int key) override { log ("midiLog", { key }, node); }
    void onNoteFilterMenu (int l, juce::Rectangle<int>) override { log ("noteFilterMenu", { l }); }
    void onSetNoteFilterOn (int l, bool on) override { log ("noteFilter", { l, on }); }
};

/** Two layers of three copies: layer 1 with its expression split into lines and one extra output shown. */
Snapshot makeRack()
{
    auto s = makeSampleRack (2, 3, 0);
    // A reference, so the edits below land in the rack that is returned. Layer 0 keeps the
    // sample's settings and serves as the plain case beside it.
    auto& l1 = s.layers[1];
    l1.expressionSplit = true;
    // Kick stands at index 1 and has route 2, which is why its wire in wires() ends at "out_p2"
    // and why hiding it is expected as "extraRoute 1 1 -2": layer 1, output 1.
    l1.outputs = { { "Main", 0, true }, { "Kick", 2, true } };
    return s;
}

/** The menu's items as texts, "-" for a separator. */
juce::String itemsOf (const LoomworkMenu& menu)
{
    // Walks the top level alone: a submenu adds its own text but not its children. The order is
    // kept, so a moved item or a doubled separator fails the comparison too.
    juce::StringArray texts;

    for (const auto& item : menu.items)
        texts.add (item.kind == LoomworkMenu::Item::Kind::separator ? juce::String ("-") : item.text);

    return texts.joinIntoString ("|");
}

// Written out in full, double blanks included, because the comparison is by exact text: a reworded
// menu item has to be changed here as well.
const juce::String disconnect = "Disconnect", inputItem = "The input  (what it is / curve)...",
                   split = "Split into separate lines",
                   insertCurve = "Insert a CURVE  (shape the line: draw how it responds)",
                   insertMath = "Insert MATH  (combine it with another line)", removeCurve = "Remove the CURVE",
                   removeMath = "Remove the MATH", output = "Output...", hide = "Hide this output  (back into AUDIO)",
                   utility = "Insert an audio utility  (gain / pan / mute)",
                   mixEffect = "Insert an effect  (on the layer's mix)...",
                   perNote = "Insert a per-note effect  (one per copy - each note its own)...",
                   outputEffect = "Insert an effect on this output  (after every layer on it)...",
                   noteFilter = "Insert a note filter  (keys / velocities)",
                   transposer = "Insert a transposer  (octaves / semitones)",
                   watch = "Monitor this wire  (see what goes through it)",
                   midiLog = "MIDI log of this wire  (every message)", keys = "Keys / velocities...",
                   removeFilter = "Remove the note filter  (every note again)";

// Uses the same "|" as itemsOf(), so the expected and the built menu can be compared as two plain
// strings.
juce::String join (std::initializer_list<juce::String> texts)
{
    juce::StringArray a;

    for (const auto& t : texts)
        a.add (t);

    return a.joinIntoString ("|");
}

struct LoomworkPageWireMenu : ::testing::Test
{
    // Declared before the page, and so destroyed after it: the page is given a pointer to this
    // host and must not outlive it.
    RecordingHost host;
    LoomworkPage page;

    void SetUp() override
    {
        host.next = makeRack();
        page.setHost (&host);
        // The page learns of the rack here. The port lookups in wires() depend on it, so the poll
        // has to come after next is filled and the host is set.
        page.pollSnapshot();
    }

    // Asks the page at each use instead of keeping a copy, so lookups made after another poll go
    // by the page's present tables.
    const LoomworkPortTables& tables() { return page.getPortTables(); }

    // Gives the index of the first input port of that kind on the card, or -1 if it has none.
    // Looking ports up by kind keeps the tests free of fixed port numbers, which shift with what a
    // layer shows.
    int inputOfKind (const juce::String& card, int kind)
    {
        const auto& roles = tables().inputPortRoles.at (card);

        for (size_t i = 0; i < roles.size(); ++i)
            if (roles[i].kind == kind)
                return (int) i;

        return -1;
    }

    /** The INPUT card's EXPRESSION port. */
    int inputsExpressionPort()
    {
        // The position in the list is the port number; the pair's first value is what is matched.
        for (size_t i = 0; i < tables().inputsCardPorts.size(); ++i)
            if (tables().inputsCardPorts[i].first == 1)
                return (int) i;

        return -1;
    }

    // The shared-voices mark is set after makeCardLink() has built the link, as it is not among
    // that function's arguments here.
    static Link link (const juce::String& from, int fromPort, const juce::String& to, int toPort, int kind,
                      bool sharedVoices = false)
    {
        auto l = makeCardLink (from, fromPort, to, toPort, kind);
        l.sharedVoices = sharedVoices;
        return l;
    }

    // One wire for each situation the menu tells apart. wires() fills the fields by position, so a
    // new field must be put at the same place in both, and also in the list that walks every menu.
    struct Wires
    {
        Link expression, splitInput, routeLine, extraOutput, midiOut, audioEach, notes, sharedVoices, noteFilter,
            effect, curve;
    };

    // Looks the ports up anew at each call. A wire built before a poll keeps its old port numbers,
    // so a test that changes the rack calls this again if it needs current ones.
    Wires wires()
    {
        // Output ports are found by role, a negative number here: -1 and -2 on layer 0 for its
        // audio and MIDI, -1001 on layer 1 for the extra output.
        const int audio = tables().outputPortForRole ("L0", -1), midi = tables().outputPortForRole ("L0", -2),
                  kick = tables().outputPortForRole ("L1", -1001);
        // In the order of the fields of Wires: the first entry is expression, the fourth, from
        // L1's kick port to "out_p2", is extraOutput, and the last is curve.
        return {
            link ("in", inputsExpressionPort(), "L0", inputOfKind ("L0", 2), LoomworkCanvas::expressionKind),
            link ("in", 1, "L1", inputOfKind ("L1", 3), LoomworkCanvas::expressionKind),
            link ("in", 1, "L1", inputOfKind ("L1", 4), LoomworkCanvas::expressionKind),
            link ("L1", kick, "out_p2", 0, LoomworkCanvas::audioKind),
            link ("L0", midi, "out_midi1", 0, LoomworkCanvas::notesKind),
            link ("L0", audio, "out_each", 0, LoomworkCanvas::audioKind),
            link ("in", 0, "L0", inputOfKind ("L0", 1), LoomworkCanvas::notesKind),
            link ("L1", 0, "L0", 0, LoomworkCanvas::notesKind, true),
            link ("F0", 0, "L0", inputOfKind ("L0", 1), LoomworkCanvas::notesKind),
            link ("X0_1", 0, "out", 0, LoomworkCanvas::audioKind),
            link ("in", 1, "K0_3", 0, LoomworkCanvas::expressionKind),
        };
    }
};

TEST_F (LoomworkPageWireMenu, AWireOffersWhatCanBeDoneOnIt)
{
    const auto w = wires();
    // A failed lookup gives -1. Stopping here names the missing port, where the table below would
    // just show a menu with the wrong items.
    ASSERT_GE (w.expression.toPort, 0);
    ASSERT_GE (w.splitInput.toPort, 0);
    ASSERT_GE (w.routeLine.toPort, 0);
    // Role -1 is the one wires() looks up as a layer's plain audio, so this makes sure the kick
    // wire really leaves by another port.
    ASSERT_NE (tables().outputPortRole ("L1", w.extraOutput.fromPort), -1) << "layer 1 shows its extra output";

    // Compares whole menus, so an item too many fails as surely as one too few. The shared-voices
    // line shows the edge case: it offers "Disconnect" alone, with no separator after it.
    const struct
    {
        const char* name;
        Link wire;
        juce::String items;
    } cases[] = {
        { "EXPRESSION into EXPRESSION", w.expression, join ({ disconnect, split, "-", watch, midiLog }) },
        { "a line into a per-expression input without a route", w.splitInput,
          join ({ disconnect, inputItem, "-", insertCurve, insertMath, "-", watch, midiLog }) },
        { "a route line with MATH", w.routeLine,
          join ({ "Remove this input", inputItem, "-", insertCurve, removeMath, "-", watch, midiLog }) },
        { "into a CURVE card", w.curve, join ({ disconnect, "-", insertMath, removeCurve, "-", watch, midiLog }) },
        { "an extra output into pair 2", w.extraOutput,
          join ({ disconnect, hide, "-", utility, outputEffect, "-", watch, midiLog }) },
        { "MIDI into a MIDI OUT node", w.midiOut, join ({ disconnect, "-", watch, midiLog }) },
        { "AUDIO into out_each", w.audioEach,
          join ({ disconnect, output, "-", utility, "-", mixEffect, perNote, "-", watch, midiLog }) },
        { "NOTES into NOTES", w.notes,
          join ({ disconnect, "-", noteFilter, transposer, "-", watch, midiLog, "-", keys }) },
        { "a shared-voices line", w.sharedVoices, disconnect },
        { "out of a note filter", w.noteFilter,
          join ({ disconnect, "-", noteFilter, transposer, "-", watch, midiLog, "-", keys, removeFilter }) },
        { "out of a layer effect into Main", w.effect,
          join ({ disconnect, "-", mixEffect, outputEffect, "-", watch, midiLog }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The point is an arbitrary one, chosen to be found again in the area: { 5, 6 } must
        // become a rectangle of 1 by 1 at that place.
        const auto menu = page.getMenus().buildWireMenu (c.wire, { 5, 6 });
        EXPECT_EQ (itemsOf (menu.menu), c.items);
        EXPECT_EQ (menu.area, juce::Rectangle<int> (5, 6, 1, 1));
    }

    // A layer that shows its TRANSPOSE card is offered no second one
    host.next.layers[0].transposeOn = true;
    // The edit above is in the host's copy alone until the page polls; without this the menu would
    // still be built from the old rack.
    page.pollSnapshot();
    EXPECT_FALSE (itemsOf (page.getMenus().buildWireMenu (wires().notes, {}).menu).contains (transposer));
}

TEST_F (LoomworkPageWireMenu, EachPickReachesItsHostCall)
{
    const auto w = wires();
    // The slot is read from the port's role instead of being written down, as the expected calls
    // must name the same slot the page finds for this port.
    const int slot = tables().inputPortRole ("L1", w.splitInput.toPort).a;
    const auto s = juce::String (slot);

    // In "wireRoute" the numbers are layer, route, slot, math and insert. A line without a route
    // gives route -1 and its slot, one with a route gives slot -1: inserting MATH on splitInput is
    // "wireRoute 1 -1 <slot> 1 1", removing it from routeLine "wireRoute 1 3 -1 1 0". Item 7
    // likewise reaches onInputRouteMenu() for the first and onInputMenu() for the second. Behind
    // the effect card X0_1 a new effect goes to position 2. Id 0, a menu closed without a pick,
    // must call nothing.
    const struct
    {
        Link wire;
        int id;
        juce::String call;
    } cases[] = {
        { w.expression, 8, "split 0 1" },
        { w.splitInput, 7, "inputRoute 1 " + s + " -1" },
        { w.splitInput, 20, "wireRoute 1 -1 " + s + " 0 1" },
        { w.splitInput, 21, "wireRoute 1 -1 " + s + " 1 1" },
        { w.routeLine, 7, "input 1 3 0" },
        { w.routeLine, 20, "wireRoute 1 3 -1 0 1" },
        { w.routeLine, 23, "wireRoute 1 3 -1 1 0" },
        { w.curve, 22, "wireRoute 0 3 -1 0 0" },
        { w.extraOutput, 17, "extraRoute 1 1 -2" },
        { w.extraOutput, 16, "outputEffect 2 -1" },
        { w.audioEach, 3, "layerOutput 0" },
        { w.audioEach, 9, "mix 0 -1 1" },
        { w.audioEach, 14, "layerEffect 0 0" },
        { w.audioEach, 15, "perNote 0" },
        { w.audioEach, 11, "monitor L0 402" },
        { w.audioEach, 13, "midiLog L0 402" },
        { w.effect, 14, "layerEffect 0 2" },
        { w.notes, 4, "zone -1 5 -1 0 0" },
        { w.notes, 12, "transpose 0 1" },
        { w.notes, 5, "noteFilterMenu 0" },
        { w.noteFilter, 5, "noteFilterMenu 0" },
        { w.noteFilter, 6, "noteFilter 0 0" },
        { w.notes, 0, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wire.fromCard + " to " + c.wire.toCard + ", item " + juce::String (c.id));
        host.calls.clear();
        // Hands the pick straight to the handler, without showing the menu, so no "menu" line gets
        // into the log. The handler receives the built menu, which carries what it was built for,
        // and not the wire.
        page.getMenus().handleWireMenuResult (page.getMenus().buildWireMenu (c.wire, {}), c.id);
        // The whole log is compared, so a pick that made a second call would fail as well.
        EXPECT_EQ (host.calls.joinIntoString ("|"), c.call);
    }
}

// Gathers the items a user could pick, at any depth. A disabled submenu is skipped before its
// children are looked at. The pointers lead into the given items, so the menu must stay alive and
// unchanged while they are used.
void collectEnabledWireItems (const std::vector<LoomworkMenu::Item>& items, std::vector<const LoomworkMenu::Item*>& out)
{
    for (const auto& item : items)
    {
        if (! item.enabled)
            continue;

        if (item.kind == LoomworkMenu::Item::Kind::submenu)
            collectEnabledWireItems (item.items, out);
        else if (item.kind == LoomworkMenu::Item::Kind::item && ! item.ticked)
            out.push_back (&item);
    }
}

// Every enabled item of every wire's menu asks the host for something or disconnects the wire: none is ignored.
// A ticked item (the choice in force) is left out.
TEST_F (LoomworkPageWireMenu, EveryEnabledItemOfEveryWireMenuAnswers)
{
    const auto w = wires();
    int disconnects = 0;
    // Takes the place of the page's own handler, so a disconnect is counted here and does not show
    // up as a host call.
    page.getCanvas().getCallbacks().onDisconnect = [&disconnects] (const Link&) { ++disconnects; };
    int walked = 0;

    // The list is written by hand, so a wire added to Wires is not walked until it is named here
    // too.
    for (const auto& wire : { w.expression, w.splitInput, w.routeLine, w.extraOutput, w.midiOut, w.audioEach, w.notes,
                              w.sharedVoices, w.noteFilter, w.effect, w.curve })
    {
        // Held for the whole round, as the collected pointers lead into its items.
        const auto built = page.getMenus().buildWireMenu (wire, {});
        std::vector<const LoomworkMenu::Item*> items;
        collectEnabledWireItems (built.menu.items, items);
        EXPECT_FALSE (items.empty());

        for (const auto* item : items)
        {
            host.calls.clear();
            // Both records are cleared before each pick; otherwise the answer of one item would
            // hide the silence of the next.
            disconnects = 0;
            page.getMenus().handleWireMenuResult (built, item->id);
            EXPECT_TRUE (! host.calls.isEmpty() || disconnects == 1)
                << wire.fromCard << " to " << wire.toCard << ": item " << item->id << " \"" << item->text
                << "\" did nothing";
            ++walked;
        }
    }

    ::testing::Test::RecordProperty ("walked", walked);
    // A lower bound, so that the test cannot pass merely because the menus have lost most of their
    // items and there was little left to walk.
    EXPECT_GE (walked, 40);
}

TEST_F (LoomworkPageWireMenu, TheCanvasOpensItThroughTheHostAndAPickKeepsWhatItWasBuiltFor)
{
    auto& canvas = page.getCanvas();
    // Calling an empty std::function throws, so the test stops here if the page has not installed
    // its handler.
    ASSERT_TRUE (canvas.getCallbacks().onWireMenu != nullptr);
    const auto w = wires();

    // Takes the path of a real click on a wire: the canvas's callback, the page's menu, then the
    // host's showMenu().
    canvas.getCallbacks().onWireMenu (w.extraOutput, { 40, 50 });
    ASSERT_EQ (host.calls, juce::StringArray ({ "menu" }));
    EXPECT_EQ (itemsOf (host.menu), join ({ disconnect, hide, "-", utility, outputEffect, "-", watch, midiLog }));
    EXPECT_EQ (host.menuArea, juce::Rectangle<int> (40, 50, 1, 1));

    // The layer loses its extra output while the menu shows: the pick still hides the output it was opened on
    host.next.layers[1].outputs.pop_back();
    // From here on the page's rack has no Kick output, so a pick that looked the output up again
    // would not find it.
    page.pollSnapshot();
    host.calls.clear();
    // Id 17 is "Hide this output". The expected line still names layer 1 and output 1, as they
    // were when the menu was opened.
    host.answer (17);
    EXPECT_EQ (host.calls, juce::StringArray ({ "extraRoute 1 1 -2" }));

    // "Disconnect" goes to the canvas's disconnect, with the wire's copy
    juce::StringArray removed;
    // Set while the menu is already open, and the pick still has to reach it: the callback must be
    // looked up at the pick, not stored when the menu is built.
    canvas.getCallbacks().onDisconnect = [&removed] (const Link& l)
    { removed.add (l.fromCard + ":" + juce::String (l.fromPort) + ">" + l.toCard + ":" + juce::String (l.toPort)); };
    host.answer (1);
    EXPECT_EQ (removed, juce::StringArray ({ "L1:" + juce::String (w.extraOutput.fromPort) + ">out_p2:0" }));
}

// The host outlives the page and still holds the menu's answer, as happens when a window closes
// under an open menu. The answer must notice that its page is gone.
TEST (LoomworkPageMenusLifetime, APickAfterThePageWentDoesNothing)
{
    RecordingHost host;
    host.next = makeRack();
    auto page = std::make_unique<LoomworkPage>();
    page->setHost (&host);
    page->pollSnapshot();
    page->showWireMenu (makeCardLink ("L0", 0, "out_each", 0, LoomworkCanvas::audioKind), {});
    ASSERT_TRUE (host.answer != nullptr);

    page.reset();
    host.calls.clear();
    // Id 15 on an "out_each" wire asks a living page for a per-note effect and logs "perNote 0",
    // so an empty log does show that the pick was dropped.
    host.answer (15);
    EXPECT_TRUE (host.calls.isEmpty());
}
} // namespace loomworkpagemenustest
