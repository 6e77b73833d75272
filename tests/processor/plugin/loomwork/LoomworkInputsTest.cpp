// A rack layer's inputs, curves, note filter and channels as the page's menus edit them, on a real processor.

#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/loomwork/LoomworkInputs.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/rack/layers/InputRouteSlots.h"
#include "support/RackTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

namespace loomworkinputstest
{
/** A prepared processor with one recorder layer (layer 1) and the actions, recording the status line. */
struct InputRack
{
    // Members are destroyed from last to first, so the factory outlives the processor that was
    // given it, and the processor outlives the actions.
    racktest::RecorderFactory factory;
    VelmoraAudioProcessor p;
    LoomworkActions actions { p };
    LoomworkInputs& inputs = actions.getInputs();
    juce::StringArray statuses, curves;
    int layer = -1;

    InputRack()
    {
        factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
        p.getRacks().setRackPluginFactory (&factory);
        p.prepareToPlay (48000.0, 256);
        p.getRacks().getRackDocument().rackDrivesSound.store (true);
        actions.hooks.showStatus = [this] (const juce::String& text, int) { statuses.add (text); };
        // Notes which layer and slot a curve editor was asked for, as in "1 3", instead of opening
        // one.
        actions.hooks.editInputCurve = [this] (int l, int s)
        { curves.add (juce::String (l) + " " + juce::String (s)); };

        juce::String message;
        layer = p.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        EXPECT_GE (layer, 1) << message;
        EXPECT_TRUE (p.getRacks().setLayerCopies (layer, 1, message)) << message;
        startHistory();
    }

    /** The rack as it stands is where undo stops. */
    void startHistory()
    {
        // The graph is reset first and the history cleared after it, so that nothing done before
        // this point can be counted or undone by a test.
        p.getRacks().resetRackGraph();
        p.getRacks().getRackUndoManager().clearUndoHistory();
    }

    ~InputRack()
    {
        p.releaseResources();
        p.getRacks().setRackPluginFactory (nullptr);
    }

    // Reads the layer's routes into a set of its own. A set kept in a test is a snapshot: later
    // edits don't show in it, so it can be compared with a fresh call.
    rack::RouteSet routes()
    {
        rack::RouteSet set;
        p.getRacks().getRackLayer (layer).readRouteSet (set);
        return set;
    }

    rack::LayerSettings& settings() { return p.getRacks().getRackLayer (layer).settings; }
    // A bit for each of the layer's own inputs, seen in the tests below: 1 is aftertouch, 2 the
    // slide input, 8 pitch bend, and 15 means all four are on. It is separate from the bits in
    // settings().lines, which say which expression lines reach the layer on their own: 4 for
    // slide, 8 for pan.
    int& defIns() { return p.getRacks().getRackDocument().layers[(size_t) layer].flags.defIns; }

    /** Every added slot in use (CC 20 to 27), with no undo history. */
    void fillSlots()
    {
        auto set = routes();

        // Slot numbers start at 3, so 17 + s gives CC 20 for the first slot and CC 27 for slot 10,
        // the last of the eight.
        for (int s = rack::firstInputSlot; s <= rack::lastInputSlot; ++s)
        {
            set[(size_t) s].dest = rack::Route::controller;
            set[(size_t) s].cc = 17 + s;
        }

        p.getRacks().getRackLayer (layer).storeRouteSet (set);
        // The filled slots become the starting point; otherwise a test that expects no undo steps
        // could count the filling.
        startHistory();
    }

    int undoSteps()
    {
        // The graph is brought up to date before counting, so that the edits just made are part of
        // the count.
        p.getRacks().refreshRackGraph();
        return proctest::countRackUndoSteps (p);
    }
};

// Compares what a route is, where it comes from, its range and its curve. The smoothing times rise
// and fall and the effect index fx are not compared; tests about those read the fields themselves.
bool sameRoutes (const rack::RouteSet& a, const rack::RouteSet& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].dest != b[i].dest || a[i].cc != b[i].cc || a[i].param != b[i].param || a[i].src != b[i].src
            || a[i].useTable != b[i].useTable || a[i].lo != b[i].lo || a[i].hi != b[i].hi || a[i].table != b[i].table)
            return false;

    return true;
}

//==================================================================================================================
// The menu of a separate expression input

TEST (LoomworkInputs, TheSlideInputKeepsItsOwnControllerAndAnotherOneTakesTheFirstFreeSlot)
{
    InputRack r;
    // Checks the starting point, since the test later shows this bit being cleared.
    ASSERT_EQ (r.settings().lines.load() & 4, 4) << "the slide line reaches the layer on its own";
    const auto before = r.routes();

    // Both ids mean CC 74: the menu numbers controllers from 100 in one list and from 300 in
    // another. CC 74 is what the slide input already is, so picking it must not use up a slot or
    // add an undo step.
    for (const int id : { 174, 374 })
    {
        r.inputs.handleInputMenuResult (r.layer, -1, -1, 1, id);
        EXPECT_TRUE (sameRoutes (r.routes(), before)) << id;
        EXPECT_EQ (r.defIns(), 15) << id;
        EXPECT_EQ (r.undoSteps(), 0) << id;
    }

    // CC 1 is a different controller, so the slide input moves into slot 3, the first free one.
    // Filling the slot, clearing the line's bit and switching off the layer's own slide input have
    // to arrive together as one undo step.
    r.inputs.handleInputMenuResult (r.layer, -1, -1, 1, 101);
    const auto slot = r.routes()[3];
    EXPECT_EQ (slot.dest, rack::Route::controller);
    EXPECT_EQ (slot.cc, 1);
    EXPECT_EQ (slot.src, 1) << "fed by the slide line";
    EXPECT_EQ (r.settings().lines.load() & 4, 0) << "the slide line now goes through the slot";
    EXPECT_EQ (r.defIns() & 2, 0) << "the slide input is off";
    EXPECT_EQ (r.undoSteps(), 1);

    ASSERT_TRUE (r.p.getRacks().undoRackEdit (false));
    EXPECT_EQ (r.routes()[3].dest, rack::Route::off);
}

TEST (LoomworkInputs, DrawingTheCurveOfThePressureInputKeepsTheInputOn)
{
    InputRack r;
    // Id 10 asks for the curve. The pressure input gets slot 3 to hold it, and the editor is
    // opened for that slot. Unlike a change to another controller, this leaves the input's own bit
    // on.
    r.inputs.handleInputMenuResult (r.layer, -1, -1, 0, 10);
    EXPECT_EQ (r.routes()[3].dest, rack::Route::channelPressure);
    EXPECT_EQ (r.defIns() & 1, 1);
    EXPECT_EQ (r.curves, juce::StringArray ("1 3"));
}

TEST (LoomworkInputs, EveryInputGestureWithEightSlotsInUseSaysSoAndChangesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void (InputRack&)> run;
    };

    // Six ways to ask for a ninth slot, through three different entry points. They have to share
    // the same refusal.
    const Case cases[] = {
        { "a new input's CC", [] (InputRack& r) { r.inputs.handleInputMenuResult (r.layer, -1, 3, -1, 101); } },
        { "a new input's aftertouch", [] (InputRack& r) { r.inputs.handleInputMenuResult (r.layer, -1, 0, -1, 2); } },
        { "a new input's search", [] (InputRack& r) { r.inputs.handleInputMenuResult (r.layer, -1, 0, -1, 3); } },
        { "the slide input to CC 1", [] (InputRack& r) { r.inputs.handleInputMenuResult (r.layer, -1, -1, 1, 101); } },
        { "adding CC 75", [] (InputRack& r) { r.inputs.handleAddInputResult (r.layer, 175); } },
        { "wiring velocity into the pan input",
          [] (InputRack& r) { r.inputs.routeExpressionInput (r.layer, 2, 5, -1); } },
    };

    for (const auto& c : cases)
    {
        // A new rack for each case, so a gesture that did change something can't hide behind the
        // next one.
        InputRack r;
        r.fillSlots();
        // The search has to be refused before its picker opens. Otherwise the user would choose a
        // parameter that has no slot to go to.
        bool picked = false;
        r.inputs.openPicker = [&picked] (const juce::String&, const juce::StringArray&, std::function<void (int)>)
        { picked = true; };
        const auto before = r.routes();
        const auto lines = r.settings().lines.load();

        c.run (r);

        // The whole list is compared, so the message must come exactly once.
        EXPECT_EQ (r.statuses,
                   juce::StringArray ("Loomwork: every input slot on that layer is in use - remove one first"))
            << c.what;
        EXPECT_TRUE (sameRoutes (r.routes(), before)) << c.what;
        EXPECT_EQ (r.settings().lines.load(), lines) << c.what;
        EXPECT_EQ (r.defIns(), 15) << c.what;
        EXPECT_FALSE (picked) << c.what;
        EXPECT_EQ (r.undoSteps(), 0) << c.what;
    }
}

//==================================================================================================================
// Adding inputs

TEST (LoomworkInputs, TheLayersOwnInputsComeFirstThenSlotsInOrder)
{
    InputRack r;
    // All of the layer's own inputs are switched off, so that the first request for each finds its
    // own input free. The history starts after this direct write.
    r.defIns() = 0;
    r.startHistory();

    struct Step
    {
        int id, defIns, slot, dest, cc;
    };

    // The steps build on one another. Aftertouch, CC 74 and pitch bend first switch on the layer's
    // own input, taking defIns from 0 to 1, 3 and 11. When aftertouch is asked for again its own
    // input is taken, so it goes to slot 3. CC 75 and CC 7 have no input of their own and take
    // slots 4 and 5.
    const Step steps[] = {
        { 3, 1, -1, 0, 0 }, // aftertouch: the layer's own input
        { 3, 1, 3, rack::Route::channelPressure, 1 }, // again: a slot
        { 174, 3, -1, 0, 0 }, // CC 74: the slide input
        { 175, 3, 4, rack::Route::controller, 75 }, // CC 75 always takes a slot
        { 4, 11, -1, 0, 0 }, // pitch bend: its own input
        { 307, 11, 5, rack::Route::controller, 7 }, // another CC
    };

    int undo = 0;

    for (const auto& s : steps)
    {
        r.inputs.handleAddInputResult (r.layer, s.id);
        EXPECT_EQ (r.defIns(), s.defIns) << s.id;
        // Raised before the comparison: each request must add exactly one undo step, whether it
        // switched on an input or filled a slot.
        EXPECT_EQ (r.undoSteps(), ++undo) << s.id;

        if (s.slot >= 0)
        {
            EXPECT_EQ (r.routes()[(size_t) s.slot].dest, s.dest) << s.id;
            EXPECT_EQ (r.routes()[(size_t) s.slot].cc, s.cc) << s.id;
            // -1 is no source yet: the new input waits for a line to be dragged into it.
            EXPECT_EQ (r.routes()[(size_t) s.slot].src, -1) << s.id;
        }
    }
}

TEST (LoomworkInputs, TheSearchedParameterBecomesTheInputAndTheMenuSaysWhatItOffers)
{
    InputRack r;
    juce::String title;
    juce::StringArray names;
    std::function<void (int)> pick;
    // Stands in for the search window. It keeps the callback, so the test can look at the rack
    // between opening the search and choosing a row.
    r.inputs.openPicker = [&] (const juce::String& t, const juce::StringArray& n, std::function<void (int)> p)
    {
        title = t;
        names = n;
        pick = std::move (p);
    };

    const auto menu = r.inputs.buildAddInputMenu (r.layer);
    ASSERT_NE (menu.findTitled ("Add an input to layer 2 (then drag a line into it)"), nullptr);
    EXPECT_EQ (menu.find (1)->text, "Synth parameter...  (search)");
    EXPECT_TRUE (menu.find (1)->enabled);
    EXPECT_EQ (menu.find (174)->text, "CC 74  Brightness");
    EXPECT_EQ (menu.find (427)->text, "CC 127");
    // A layer that exists but has no synth still gets a menu, with the parameter search disabled.
    // Index 8 is no layer at all and gives an empty menu.
    EXPECT_FALSE (r.inputs.buildAddInputMenu (5).find (1)->enabled) << "no synth on layer 6";
    EXPECT_TRUE (r.inputs.buildAddInputMenu (8).isEmpty());

    r.inputs.handleAddInputResult (r.layer, 1);
    EXPECT_TRUE (title.startsWith ("A new input: a parameter of ")) << title;
    ASSERT_GE (names.size(), 1);
    ASSERT_TRUE (pick != nullptr);
    pick (0);
    EXPECT_EQ (r.routes()[3].dest, rack::Route::parameter);
    EXPECT_EQ (r.routes()[3].param, 0);
    EXPECT_EQ (r.undoSteps(), 1);

    // A new input fed by velocity, then its menu
    r.inputs.handleInputMenuResult (r.layer, -1, 3, -1, 3);
    EXPECT_TRUE (title.startsWith ("The input becomes a parameter of ")) << title;
    EXPECT_EQ (r.routes()[4].dest, rack::Route::off) << "the slot waits for the pick";
    pick (0);
    EXPECT_EQ (r.routes()[4].src, 3);
    EXPECT_EQ (r.routes()[4].dest, rack::Route::parameter);

    // Slot -1 is an input that doesn't exist yet, so the menu has no item 20, the one that removes
    // an input.
    const auto fresh = r.inputs.buildInputMenu (r.layer, -1, 3, -1);
    EXPECT_NE (fresh.findTitled ("Velocity goes into a new input..."), nullptr);
    EXPECT_EQ (fresh.find (20), nullptr);

    // With neither a source nor an expression input given, the route gets source 0. It goes into
    // slot 5, since 3 and 4 are taken by now.
    r.inputs.handleInputMenuResult (r.layer, -1, -1, -1, 101);
    EXPECT_EQ (r.routes()[5].src, 0) << "no source reads as pressure";
    const auto cc = r.inputs.buildInputMenu (r.layer, 5, -1, -1);
    EXPECT_NE (cc.findTitled ("Input: CC 1  (what it is)"), nullptr);
    EXPECT_TRUE (cc.find (101)->ticked);
    EXPECT_FALSE (cc.findTitled ("Smoothing")->enabled) << "smoothing is for parameters";
    EXPECT_TRUE (r.inputs.buildInputMenu (r.layer, 4, -1, -1).findTitled ("Smoothing")->enabled);
}

TEST (LoomworkInputs, SmoothingCurvesAndRemovingEditOneSlotEach)
{
    InputRack r;
    // Fills slot 3, which the rest of the test edits. The count taken next is the baseline,
    // because this call may add undo steps of its own.
    r.inputs.addInput (r.layer, 0, 2, 1);
    const auto steps = r.undoSteps();

    // Preset 503 sets a rise of 80 and a fall of 300, and the menu then ticks it. A second pick
    // finds the same values and must not add another step.
    r.inputs.handleInputMenuResult (r.layer, 3, -1, -1, 503);
    EXPECT_EQ (r.routes()[3].rise, 80.0f);
    EXPECT_EQ (r.routes()[3].fall, 300.0f);
    EXPECT_TRUE (r.inputs.buildInputMenu (r.layer, 3, -1, -1).find (503)->ticked);
    r.inputs.handleInputMenuResult (r.layer, 3, -1, -1, 503);
    EXPECT_EQ (r.undoSteps(), steps + 1) << "the same preset again changes nothing";

    // Both the curve and its range go out of bounds on purpose. The point at x = 1 has the height
    // 1.5, which ends up as 1 in table[128], the table's entry for x = 1. The range from -0.5 to 2
    // is cut to 0 to 1.
    r.inputs.applyCurve (r.layer, 3, { { { 0.0, 0.0, 0, 0, 0, 0 }, false }, { { 1.0, 1.5, 0, 0, 0, 0 }, false } }, -0.5,
                         2.0);
    const auto curved = r.routes()[3];
    EXPECT_TRUE (curved.useTable);
    EXPECT_EQ (curved.table[128], 1.0f) << "clipped to 1";
    EXPECT_EQ (curved.lo, 0.0f);
    EXPECT_EQ (curved.hi, 1.0f);
    EXPECT_NE (r.inputs.buildInputMenu (r.layer, 3, -1, -1).find (11), nullptr);

    // Item 11, which the menu offers once there is a curve, takes it away again. The table's flag
    // and the drawn points kept in the document both have to go, or the two would disagree about
    // the input.
    r.inputs.handleInputMenuResult (r.layer, 3, -1, -1, 11);
    EXPECT_FALSE (r.routes()[3].useTable);
    EXPECT_TRUE (r.p.getRacks().getRackDocument().layers[(size_t) r.layer].routePoints[3].empty());

    r.inputs.handleInputMenuResult (r.layer, 3, -1, -1, 20);
    EXPECT_EQ (r.routes()[3].dest, rack::Route::off);
    EXPECT_GE (r.undoSteps(), steps + 3);
}

TEST (LoomworkInputs, TheChangesOfOneCurveDragAreOneUndoStep)
{
    InputRack r;
    r.inputs.addInput (r.layer, 1, -1, 30);
    r.startHistory();

    // Three positions of one drag, with the graph refreshed after each as it would be between
    // mouse moves. The refresh must not split the drag into several steps: the last height, 0.5,
    // stays, and a single undo goes back to the time before the first change.
    for (const double top : { 0.9, 0.7, 0.5 })
    {
        r.inputs.applyCurve (r.layer, 3, { { { 0.0, 0.0, 0, 0, 0, 0 }, false }, { { 1.0, top, 0, 0, 0, 0 }, false } },
                             0.0, 1.0);
        r.p.getRacks().refreshRackGraph();
    }

    EXPECT_NEAR (r.routes()[3].table[128], 0.5f, 1.0e-5f);
    EXPECT_EQ (r.undoSteps(), 1);
    ASSERT_TRUE (r.p.getRacks().undoRackEdit (false));
    EXPECT_FALSE (r.routes()[3].useTable);
}

TEST (LoomworkInputs, CancellingACurveBringsBackTheWholeSetOfItsStart)
{
    InputRack r;
    r.inputs.addInput (r.layer, 1, -1, 30);
    // The returned start carries the routes as they are now, and cancelling needs it. Take it
    // before the first change of the curve.
    const auto start = r.inputs.beginCurveEdit (r.layer, 3);
    EXPECT_EQ (start.title, "Input");

    r.inputs.applyCurve (r.layer, 3, { { { 0.0, 1.0, 0, 0, 0, 0 }, false } }, 0.2, 0.8);
    r.inputs.addInput (r.layer, 1, -1, 31); // another slot changed meanwhile
    r.inputs.applyCurve (r.layer, 3, { { { 0.0, 0.5, 0, 0, 0, 0 }, false } }, 0.1, 0.9);
    // Cancelling restores the whole set, not just slot 3: the input with CC 31 that was added in
    // between disappears too, and the points drawn for the curve are emptied.
    r.inputs.cancelCurveEdit (start);

    EXPECT_TRUE (sameRoutes (r.routes(), start.routes));
    EXPECT_TRUE (r.p.getRacks().getRackDocument().layers[(size_t) r.layer].routePoints[3].empty());
}

TEST (LoomworkInputs, WiringAnExpressionLineIntoItsInput)
{
    InputRack r;
    // Velocity into the pan input: a slot fed by velocity; the pan line no longer reaches it on its own
    r.inputs.routeExpressionInput (r.layer, 2, 5, -1);
    EXPECT_EQ (r.routes()[3].dest, rack::Route::controller);
    EXPECT_EQ (r.routes()[3].cc, 10);
    EXPECT_EQ (r.routes()[3].src, 3);
    EXPECT_EQ (r.settings().lines.load() & 8, 0);
    EXPECT_EQ (r.undoSteps(), 1);

    // Number 0 only removes
    r.inputs.routeExpressionInput (r.layer, 2, 0, 3);
    EXPECT_EQ (r.routes()[3].dest, rack::Route::off);
    EXPECT_EQ (r.settings().lines.load() & 8, 0);

    // Its own line again
    r.inputs.routeExpressionInput (r.layer, 2, 4, -1);
    EXPECT_EQ (r.settings().lines.load() & 8, 8);
    EXPECT_EQ (r.routes()[3].dest, rack::Route::off);
    EXPECT_EQ (r.undoSteps(), 3);
}

//==================================================================================================================
// Note filter and channels

TEST (LoomworkNoteFilter, KeyAndVelocityItemsKeepTheRangeInOrder)
{
    struct Case
    {
        int lo, hi, id, wantLo, wantHi;
    };

    // Ids 100 + key set the low key and 300 + key the high one; 30, 31 and 32 choose all keys,
    // those below C4 and those from C4 up. A pick that would cross the other end stops there: 160
    // asks for 60 with the high key at 59 and gives 59, and 347 asks for 47 with the low key at 60
    // and gives 60.
    const Case cases[] = {
        { 0, 59, 160, 59, 59 }, // From C4 with the high key at 59
        { 0, 59, 148, 48, 59 }, // From C3
        { 60, 127, 347, 60, 60 }, // Up to B2 with the low key at 60
        { 10, 20, 30, 0, 127 },   { 10, 100, 31, 0, 59 },  { 10, 100, 32, 60, 127 },
        { 0, 127, 100, 0, 127 },  { 0, 127, 419, 0, 119 },
    };

    for (const auto& c : cases)
    {
        InputRack r;
        r.p.getRacks().getRackLayer (r.layer).setKeyZone (c.lo, c.hi);
        r.startHistory();
        r.inputs.handleNoteFilterResult (r.layer, c.id);
        EXPECT_EQ (r.settings().zlo.load(), c.wantLo) << c.id;
        EXPECT_EQ (r.settings().zhi.load(), c.wantHi) << c.id;
        // At most one, because the case with id 100 sets the low key to the 0 it already has and
        // need not add a step.
        EXPECT_LE (r.undoSteps(), 1) << c.id;
    }

    InputRack r;
    r.inputs.handleNoteFilterResult (r.layer, 802);
    EXPECT_EQ (r.settings().vlo.load(), 64);
    EXPECT_EQ (r.settings().vhi.load(), 127);
    EXPECT_EQ (r.undoSteps(), 1);

    const auto menu = r.inputs.buildNoteFilterMenu (r.layer);
    EXPECT_NE (menu.findTitled ("Which notes reach layer 2"), nullptr);
    EXPECT_NE (menu.findTitled ("Velocities  (64-127)"), nullptr);
    EXPECT_NE (menu.findTitled ("Channels"), nullptr);
    EXPECT_EQ (menu.find (160)->text, "From C4");
    EXPECT_EQ (menu.find (100)->text, "From C-1");
    EXPECT_EQ (menu.find (347)->text, "Up to B2");
    EXPECT_TRUE (menu.find (802)->ticked);
    EXPECT_EQ (menu.find (900)->text, "Remove the note filter  (every note again)");
}

TEST (LoomworkNoteFilter, OneChannelAloneThenAgainIsEveryChannel)
{
    InputRack r;
    r.inputs.handleChannelsResult (r.layer, 1004);
    // The channels are a bit mask, and id 1004 leaves bit 3 alone in it.
    EXPECT_EQ (r.settings().chans.load(), 1u << 3);
    const auto menu = r.inputs.buildChannelsMenu (r.layer);
    EXPECT_NE (menu.findTitled ("Which channels layer 2 plays"), nullptr);
    EXPECT_TRUE (menu.find (1004)->ticked);
    EXPECT_FALSE (menu.find (1000)->ticked);
    EXPECT_EQ (menu.find (1016)->text, "Channel 15");
    EXPECT_EQ (menu.find (1017), nullptr);

    // The note filter's menu accepts the channel ids as well. Picking the channel that is already
    // alone opens all 16 bits again, so the same item switches both ways.
    r.inputs.handleNoteFilterResult (r.layer, 1004);
    EXPECT_EQ (r.settings().chans.load(), 0xffffu);
    EXPECT_EQ (r.undoSteps(), 2);

    const auto every = r.inputs.buildChannelsMenu (r.layer);
    EXPECT_TRUE (every.find (1000)->ticked);
    // With all channels open, the item for every channel is ticked and the single ones are not,
    // although their bits are set.
    EXPECT_FALSE (every.find (1001)->ticked);
    EXPECT_FALSE (every.find (1004)->ticked);

    r.inputs.handleChannelsResult (r.layer, 1000);
    EXPECT_EQ (r.undoSteps(), 2) << "every channel again changes nothing";
}

TEST (LoomworkNoteFilter, RemovingTheFilterOpensItAgain)
{
    InputRack r;
    r.actions.setNoteFilterOn (r.layer, true);
    // The low key and the channels are both narrowed first, so that item 900 has something to undo
    // in each. It must open the ranges and also clear the layer's noteFilter flag.
    r.inputs.handleNoteFilterResult (r.layer, 148);
    r.inputs.handleNoteFilterResult (r.layer, 1004);
    r.inputs.handleNoteFilterResult (r.layer, 900);
    EXPECT_EQ (r.settings().zlo.load(), 0);
    EXPECT_EQ (r.settings().zhi.load(), 127);
    EXPECT_EQ (r.settings().chans.load(), 0xffffu);
    EXPECT_FALSE (r.p.getRacks().getRackDocument().layers[(size_t) r.layer].flags.noteFilter);
}
} // namespace loomworkinputstest

namespace loomworkinputstest
{
TEST (LoomworkInputs, APerNoteEffectsParameterBecomesAnInputOfThatEffect)
{
    InputRack r;
    auto& effects = r.p.getRacks().getRackEffects();
    // Posted work runs at once, so the effect is in the chain before the menu is built.
    effects.post = [] (std::function<void()> f) { f(); };
    auto description = racktest::describe ("Delay");
    description.isInstrument = false;
    // The final true makes it a per-note effect; -1 puts it at the end of the chain, here as the
    // first effect, index 0.
    effects.insertEffect (r.layer, -1, description, {}, false, 1.0f, {}, -1, true);
    r.startHistory();

    const auto menu = r.inputs.buildAddInputMenu (r.layer);
    const auto* perNote = menu.findTitled ("Per-note effect parameter...");
    ASSERT_NE (perNote, nullptr);
    // Ids from 700 up stand for the effects of the chain: 700 is index 0, shown as "effect 1". 701
    // would be a second effect, so further down it must not open a search.
    ASSERT_NE (menu.find (700), nullptr);
    EXPECT_TRUE (menu.find (700)->text.endsWith ("  (effect 1)")) << menu.find (700)->text;

    juce::String title;
    std::function<void (int)> pick;
    r.inputs.openPicker = [&] (const juce::String& t, const juce::StringArray&, std::function<void (int)> p)
    {
        title = t;
        pick = std::move (p);
    };
    r.inputs.handleAddInputResult (r.layer, 701); // no second effect
    EXPECT_TRUE (title.isEmpty());
    r.inputs.handleAddInputResult (r.layer, 700);
    EXPECT_TRUE (title.endsWith (" (per note)")) << title;
    ASSERT_TRUE (pick != nullptr);
    pick (0);

    const auto slot = r.routes()[3];
    EXPECT_EQ (slot.dest, rack::Route::parameter);
    // The route keeps the effect's index in fx beside the parameter's number, since param 0 alone
    // would not say that it belongs to the effect.
    EXPECT_EQ (slot.fx, 0);
    EXPECT_EQ (slot.param, 0);
    EXPECT_EQ (slot.src, -1);
    EXPECT_TRUE (r.inputs.describeInputSlot (r.layer, slot).contains (": "))
        << r.inputs.describeInputSlot (r.layer, slot);
    EXPECT_EQ (r.undoSteps(), 1);
}
} // namespace loomworkinputstest
