// What the rack page makes of knob drags and stepper clicks on its cards: the value each one works out from the
// snapshot and its drag, and the one host call it ends in.

#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/LoomworkPageSamples.h"

#include "support/GuiTestHelpers.h"
#include "ui/rack/page/LoomworkMonitors.h"

#include <gtest/gtest.h>

namespace loomworkpageknobstest
{
using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
/** Records every knob and step call of the page as a line. */
struct KnobHost : LoomworkPageHost
{
    Snapshot next;
    juce::StringArray calls;

    Snapshot getSnapshot() override { return next; }

    void add (const juce::String& name, std::initializer_list<juce::var> values)
    {
        juce::StringArray parts { name };

        for (const auto& v : values)
            parts.add (v.isDouble() ? juce::String ((double) v, 3) : v.toString());

        calls.add (parts.joinIntoString (" "));
    }

    void onSetWireLevel (const juce::String& node, int port, float level) override
    {
        add ("wire", { node, port, (double) level });
    }
    void onSetModuleLevel (const juce::String& path, const juce::String& control, float value) override
    {
        add ("module", { path, control, (double) value });
    }
    void onSetFxSend (int layer, float amount) override { add ("send", { layer, (double) amount }); }
    void onSetLevelDb (int layer, int copy, int setting, float value) override
    {
        add ("level", { layer, copy, setting, (double) value });
    }
    void onSetNodeProperty (const juce::String& node, const juce::String& property, const juce::var& value) override
    {
        add ("node", { node, property, value });
    }
    void onSetInputRouteParam (int layer, int route, int setting, float value) override
    {
        add ("route", { layer, route, setting, (double) value });
    }
    void onSetTranspose (int layer, int semitones) override { add ("transpose", { layer, semitones }); }
    void onSetGlideNotes (int layer, bool on) override { add ("glide", { layer, on ? 1 : 0 }); }
    void onSetBendRange (int layer, int semitones) override { add ("bend", { layer, semitones }); }
    void onRemoveMonitor (int monitor) override { add ("remove", { monitor }); }
    void onSetEffectValue (int target, int slot, int setting, float value) override
    {
        add ("effect", { target, slot, setting, (double) value });
    }
    void onToggleLayerOn (int layer, bool mutedNow) override { add ("power", { layer, mutedNow ? 1 : 0 }); }
    void onStatus (const juce::String& text) override { calls.add (text); }
    void onModuleEdit (const juce::String& definition, const juce::var& command) override
    {
        juce::StringArray parts { "edit", definition };

        for (const auto& p : command.getDynamicObject()->getProperties())
            parts.add (p.name.toString() + "=" + p.value.toString());

        calls.add (parts.joinIntoString (" "));
    }
};

Snapshot::Node makeNode (const juce::String& id, const juce::String& type)
{
    Snapshot::Node n;
    n.id = id;
    n.type = type;
    n.name = id;
    return n;
}

/** Two layers of three copies, both sending to the FX return; a MIX node G1 fed by both layers (and a sidechain);
    a module G2 with a free and a macro-driven control, holding a note transpose, a note filter and a nested module.
*/
Snapshot makeRack()
{
    auto s = makeSampleRack (2, 3, 0);
    s.layers[0].mixOverride = true;

    s.nodes.push_back (makeNode ("G1", "mix"));
    s.edges.push_back ({ "L0", "audio", "G1", "in", 0.5f });
    s.edges.push_back ({ "L1", "audio", "G1", "side", 0.3f });
    s.edges.push_back ({ "L1", "audio", "G1", "in", 0.8f });

    auto module = makeNode ("G2", "module");
    module.moduleDef = "d2";
    module.controls = { { "Drive", "", 0.4f, 0.5f, false }, { "Tone", "", 0.6f, 0.5f, true } };
    s.nodes.push_back (module);

    Snapshot::ModuleDef def;
    def.id = "d2";
    def.name = "Inside";
    auto transpose = makeNode ("N1", "ntranspose");
    transpose.semis = 3;
    auto filter = makeNode ("N2", "nfilter");
    filter.lo = 20;
    filter.hi = 90;
    auto nested = makeNode ("M1", "module");
    nested.moduleDef = "d3";
    nested.controls = { { "Depth", "", 0.1f, 0.0f, false } };
    def.nodes = { makeNode ("IN", "modin"), transpose, filter, nested };
    s.moduleDefs.push_back (def);
    s.moduleInstanceValues["G2.M1"] = { 0.7f };
    return s;
}

struct LoomworkPageKnobs : ::testing::Test
{
    KnobHost host;
    LoomworkPage page;
    int now = 10'000;

    void SetUp() override
    {
        host.next = makeRack();
        page.setHost (&host);
        page.getKnobs().clock = [this] { return now; };
        page.pollSnapshot();
    }

    /** A knob move at a time; the last call it made, or empty. */
    juce::String drag (int at, const juce::String& card, int index, float amount, bool fine = false)
    {
        now = at;
        host.calls.clear();
        page.dragCardKnob (card, index, amount, fine);
        return host.calls.joinIntoString ("|");
    }

    juce::String step (const juce::String& card, int which, int by)
    {
        host.calls.clear();
        page.stepCardValue (card, which, by);
        return host.calls.joinIntoString ("|");
    }

    void change (const std::function<void (Snapshot&)>& edit)
    {
        edit (host.next);
        page.pollSnapshot();
    }
};
} // namespace

TEST_F (LoomworkPageKnobs, MovesWithin400MsGoOnFromTheDragAndLaterOnesFromTheSnapshot)
{
    // Each knob gets moves 300 ms apart, then one 500 ms later; the snapshot never catches up.
    const struct
    {
        const char* card;
        int index;
        const char *first, *second, *afterPause;
    } cases[] = {
        { "G1", 0, "wire G1 0 0.550", "wire G1 0 0.600", "wire G1 0 0.550" },
        { "G1", 1, "wire G1 1 0.850", "wire G1 1 0.900", "wire G1 1 0.850" }, // the sidechain is not a knob
        { "G2", 0, "module G2 Drive 0.450", "module G2 Drive 0.500", "module G2 Drive 0.450" },
        { "ret", 1, "send 1 0.300", "send 1 0.350", "send 1 0.300" },
        { "U0", 0, "level 0 -1 0 2.500", "level 0 -1 0 5.000", "level 0 -1 0 2.500" },
        { "U0", 1, "level 0 -1 1 0.100", "level 0 -1 1 0.200", "level 0 -1 1 0.100" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.card) + " " + juce::String (c.index));
        now += 10'000;
        const int start = now;
        EXPECT_EQ (drag (start, c.card, c.index, 10.0f), c.first);
        EXPECT_EQ (drag (start + 300, c.card, c.index, 10.0f), c.second);
        EXPECT_EQ (drag (start + 800, c.card, c.index, 10.0f), c.afterPause);
    }

    // Another knob of the same card starts afresh, however soon.
    EXPECT_EQ (drag (100'000, "G1", 0, 40.0f), "wire G1 0 0.700");
    EXPECT_EQ (drag (100'100, "G1", 1, 10.0f), "wire G1 1 0.850");

    // A send drag keeps its layer while it runs, whatever index the move names.
    EXPECT_EQ (drag (110'000, "ret", 0, 10.0f), "send 0 0.300");
    EXPECT_EQ (drag (110'200, "ret", 1, 10.0f), "send 0 0.350");
}

TEST_F (LoomworkPageKnobs, KnobsKeepToTheirRangesAndFineMovesAreAFifth)
{
    change (
        [] (Snapshot& s)
        {
            s.layers[0].gainDb = -60.0f;
            s.layers[0].pan = 1.0f;
            s.layers[0].copyGainsDb[1] = 12.0f;
        });

    EXPECT_EQ (drag (20'000, "U0", 0, -10.0f), "level 0 -1 0 -60.000");
    EXPECT_EQ (drag (30'000, "U0", 1, 10.0f), "level 0 -1 1 1.000");
    EXPECT_EQ (drag (40'000, "U0_1", 0, 10.0f), "level 0 1 0 12.000");
    EXPECT_EQ (drag (50'000, "U0", 0, 10.0f, true), "level 0 -1 0 -59.500");
    EXPECT_EQ (drag (60'000, "U0", 1, -10.0f, true), "level 0 -1 1 0.980");
    EXPECT_EQ (drag (70'000, "G1", 0, 10.0f, true), "wire G1 0 0.510");
    EXPECT_EQ (drag (80'000, "G1", 0, 1000.0f), "wire G1 0 1.000");

    // Knobs that are not there, and a control a macro drives, do not move.
    for (const auto& [card, index] :
         { std::pair<const char*, int> { "G2", 1 }, { "G2", 2 }, { "G1", 2 }, { "U0", 2 }, { "ret", 5 }, { "L0", 0 } })
        EXPECT_EQ (drag (90'000, card, index, 10.0f), "") << card << " " << index;
}

TEST_F (LoomworkPageKnobs, FineMovesEachTooSmallToCountShowOnceTheyAddUp)
{
    const auto panShown = [this]
    {
        const auto* card = page.getCanvas().findCard ("U0");
        return card != nullptr && card->rows.size() > 1 ? card->rows[1].value : juce::String ("-");
    };
    change ([] (Snapshot& s) { s.monitors.clear(); }); // a watch card refreshes the cards on every snapshot
    ASSERT_EQ (panShown(), "C");

    // A fine drag of 4 px at a time turns the pan by 0.008 between two snapshots
    for (int step = 1; step <= 5; ++step)
        change ([step] (Snapshot& s) { s.layers[0].pan = 0.008f * (float) step; });

    EXPECT_EQ (panShown(), "R 4");
}

TEST_F (LoomworkPageKnobs, StepsOfLayerRouteAndNodeCards)
{
    const struct
    {
        const char* card;
        int which, step;
        std::function<void (Snapshot&)> setUp;
        const char* call; ///< empty: nothing is called
    } cases[] = {
        { "L0", 1, 1, [] (Snapshot& s) { s.layers[0].bendRange = 10; }, "bend 0 12" },
        { "L0", 1, -1, [] (Snapshot& s) { s.layers[0].bendRange = 10; }, "bend 0 5" },
        { "L0", 1, -1, [] (Snapshot& s) { s.layers[0].bendRange = 0; }, "bend 0 0" },
        { "L0", 1, 3, [] (Snapshot& s) { s.layers[0].bendRange = 48; }, "bend 0 48" },
        { "L0", 1, 1, [] (Snapshot& s) { s.layers[0].glideNotes = true; }, "" },
        { "L0", 0, 1, [] (Snapshot& s) { s.layers[0].glideNotes = true; }, "glide 0 0" },
        { "L1", 0, -1, [] (Snapshot&) {}, "glide 1 1" },
        { "Q0_3", 0, 1, [] (Snapshot& s) { s.layers[0].routes[0].mathOp = 7; }, "route 0 3 0 0.000" },
        { "Q0_3", 0, -1, [] (Snapshot& s) { s.layers[0].routes[0].mathOp = 0; }, "route 0 3 0 7.000" },
        { "Q0_3", 0, 1, [] (Snapshot& s) { s.layers[0].routes[0].mathOp = -1; }, "route 0 3 0 1.000" },
        { "Q0_3", 1, 2, [] (Snapshot& s) { s.layers[0].routes[0].bAmount = 0.5f; }, "route 0 3 2 0.600" },
        { "Q0_3", 1, 30, [] (Snapshot&) {}, "route 0 3 2 1.000" },
        { "Q0_4", 0, 1, [] (Snapshot&) {}, "" }, // no such route
        { "T1", 0, 1, [] (Snapshot& s) { s.layers[1].transpose = 40; }, "transpose 1 48" },
        { "T1", 1, -2, [] (Snapshot& s) { s.layers[1].transpose = 40; }, "transpose 1 38" },
        { "T5", 1, 1, [] (Snapshot&) {}, "" }, // no such layer
        { "G7", 0, 5,
          [] (Snapshot& s)
          {
              s.nodes.push_back (makeNode ("G7", "ccin"));
              s.nodes.back().number = 125;
          },
          "node G7 cc 127" },
        { "G7", 2, -1, [] (Snapshot& s) { s.nodes.push_back (makeNode ("G7", "nfilter")); }, "node G7 keys 2" },
        { "G7", 3, 2, [] (Snapshot& s) { s.nodes.push_back (makeNode ("G7", "ntranspose")); }, "node G7 semis 2" },
        { "G7", 1, 5,
          [] (Snapshot& s)
          {
              s.nodes.push_back (makeNode ("G7", "nvelocity"));
              s.nodes.back().olo = 3;
          },
          "node G7 olo 8" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.card) + " " + juce::String (c.which) + " " + juce::String (c.step));
        host.next = makeRack();
        change (c.setUp);
        EXPECT_EQ (step (c.card, c.which, c.step), c.call);
    }
}

TEST_F (LoomworkPageKnobs, SwitchesMixSlidersAndResetsOfTheCardsEndInOneHostCall)
{
    // What the canvas reports of a card's controls, as it reports it (card, control), and the call it ends in.
    auto& canvas = page.getCanvas();
    change ([] (Snapshot& s) { s.layers[1].effects[1].bypassed = true; });
    const auto reverb0 = velmora::ui::rack::layerEffectCardId (0, 1);
    const auto reverb1 = velmora::ui::rack::layerEffectCardId (1, 1);

    const auto run = [this] (const std::function<void()>& gesture)
    {
        host.calls.clear();
        gesture();
        return host.calls.joinIntoString ("|");
    };

    const struct
    {
        std::function<void()> gesture;
        const char* expected;
    } cases[] = {
        { [&] { canvas.getCallbacks().onRowClicked (reverb0, 1); }, "effect 0 1 1 1.000" }, // BYPASS on
        { [&] { canvas.getCallbacks().onRowClicked (reverb1, 1); }, "effect 1 1 1 0.000" }, // and off again
        { [&] { canvas.getCallbacks().onRowClicked (reverb0, 0); }, "" }, // the mix row is no switch
        { [&] { canvas.getCallbacks().onRowClicked ("G1", 0); }, "node G1 bypass 1" },
        { [&] { canvas.getCallbacks().onRowClicked ("U0", 2); }, "level 0 -1 2 1.000" },
        { [&] { canvas.getCallbacks().onRowClicked ("L1", 0); }, "power 1 0" },
        { [&] { canvas.getCallbacks().onRowValueSet (reverb1, 0, 0.25f); }, "effect 1 1 0 0.250" },
        { [&] { canvas.getCallbacks().onRowValueSet ("G1", 0, 0.25f); }, "" },
        { [&] { canvas.getCallbacks().onRowReset (reverb0, 0); }, "effect 0 1 0 1.000" },
        { [&] { canvas.getCallbacks().onRowReset ("G2", 0); }, "module G2 Drive 0.500" },
        { [&] { canvas.getCallbacks().onRowReset ("G2", 1); }, "" }, // a macro drives it
        { [&] { canvas.getCallbacks().onRowReset ("ret", 1); }, "send 1 0.500" },
        { [&] { canvas.getCallbacks().onRowReset ("U0_1", 1); }, "level 0 1 1 0.000" },
        { [&] { canvas.getCallbacks().onRowDragged ("G2", 0, 10.0f, false); }, "module G2 Drive 0.450" },
        { [&] { canvas.getCallbacks().onStepperStep ("L0", 1, 2); }, "bend 0 2" },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (run (cases[i].gesture), juce::String (cases[i].expected));
    }
}

TEST_F (LoomworkPageKnobs, InsideAModuleStepsAreSetCommandsAndKnobsMoveTheModulesInstances)
{
    page.setViewValue ("G2", "d2");
    ASSERT_EQ (page.getModulePath().size(), 1u);

    EXPECT_EQ (step ("d2/N1", 4, 2), "edit d2 op=set node=N1 prop=semis value=5");
    EXPECT_EQ (step ("d2/N2", 1, -200), "edit d2 op=set node=N2 prop=hi value=20");
    EXPECT_EQ (step ("d2/N2", 5, -1), "edit d2 op=set node=N2 prop=keys value=2");
    EXPECT_EQ (step ("d2/N9", 0, 1), "");

    // The IN card's knobs are the viewed module's; a nested module reads its instance's own values.
    EXPECT_EQ (drag (20'000, "d2/IN", 0, 10.0f), "module G2 Drive 0.450");
    EXPECT_EQ (drag (30'000, "d2/M1", 0, -10.0f), "module G2.M1 Depth 0.650");
    EXPECT_EQ (drag (40'000, "d2/N1", 0, 10.0f), "");
}

/** The MIDI log card's menu ends in the page like the steppers: its picks change the page's own log record. */
using LoomworkPageMenuCommands = LoomworkPageKnobs;

TEST_F (LoomworkPageMenuCommands, AMidiLogPickChangesTheLogAndRemovingItRemovesItsCard)
{
    auto& log = page.getMonitors().logState (5);
    log.lines.resize (3);
    log.startTime = 480;

    page.runMidiLogChoice (5, "MIDI log", 0);
    page.runMidiLogChoice (5, "MIDI log", 3);
    EXPECT_EQ (host.calls.joinIntoString ("|"), "MIDI log copied (3 messages)");

    page.runMidiLogChoice (5, "MIDI log", 2);
    ASSERT_NE (page.getMonitors().findLog (5), nullptr);
    EXPECT_TRUE (page.getMonitors().findLog (5)->lines.empty());
    EXPECT_EQ (page.getMonitors().findLog (5)->startTime, -1);

    host.calls.clear();
    page.runMidiLogChoice (5, "MIDI log", 9);
    EXPECT_EQ (page.getMonitors().findLog (5), nullptr);
    EXPECT_EQ (host.calls.joinIntoString ("|"), "remove 5");
}

// The MIDI log menu, item by item, on an empty log, on a paused log of three messages, and on one that hides two
// kinds: each enabled, unticked pick, made on the log in that state, changes the log, copies it (and says so) or
// removes its card
TEST_F (LoomworkPageMenuCommands, EveryEnabledItemOfTheMidiLogMenuAnswers)
{
    struct Start
    {
        int lines;
        bool paused;
        int filterMask;
    };

    const auto trace = [this]
    {
        const auto* log = page.getMonitors().findLog (5);
        const auto clip = juce::String (juce::SystemClipboard::getTextFromClipboard().hashCode64());

        if (log == nullptr)
            return "none|" + host.calls.joinIntoString (",") + "|" + clip;

        return juce::StringArray { juce::String ((int) log->lines.size()), juce::String (log->startTime),
                                   log->paused ? "paused" : "-",           juce::String (log->filterMask),
                                   host.calls.joinIntoString (","),        clip }
            .joinIntoString ("|");
    };

    int walked = 0;
    juce::StringArray silent;

    for (const auto& start : { Start { 0, false, 31 }, Start { 3, true, 31 }, Start { 3, false, 31 & ~1 & ~8 } })
    {
        const auto reset = [this, &start]
        {
            auto& log = page.getMonitors().logState (5);
            log.lines.resize ((size_t) start.lines);
            log.startTime = start.lines > 0 ? 480 : -1;
            log.paused = start.paused;
            log.filterMask = start.filterMask;
            host.calls.clear();
            juce::SystemClipboard::copyTextToClipboard ("-");
        };

        reset();
        const auto items = testsupport::walkableMenuItems (
            LoomworkMonitors::buildMidiLogMenu ("MIDI log", page.getMonitors().logState (5)));

        for (const auto& [id, text] : items)
        {
            reset();
            const auto before = trace();
            page.runMidiLogChoice (5, "MIDI log", id);

            if (trace() == before)
                silent.add (juce::String (start.lines) + " lines: " + juce::String (id) + " " + text);

            ++walked;
        }
    }

    ::testing::Test::RecordProperty ("walked", walked);
    EXPECT_EQ (walked, 2 + 4 + 7) << "pause, remove; and clear, copy; and two kinds, show everything";
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

} // namespace loomworkpageknobstest
