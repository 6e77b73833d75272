// The rack page's value edits of effects and layer inputs through the editor's bridge, on a real processor and
// rack: each call changes the rack as one undo step that undo takes back; a call that changes nothing records none.

#include "processor/rack/layers/InputRouteSlots.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"

using namespace velmora::ui;

namespace loomworkinputslotbridgetest
{
namespace
{
namespace rk = velmora::processor::rack;

/** An editor on a prepared processor whose rack plays recorders, with one layer that has one effect and one
    input slot (slot 4: CC 20 from pressure, through MATH operation 2). */
struct LoomworkInputSlotBridge : editortest::RackEditorFixture
{
    int layer = -1;
    std::vector<std::pair<int, int>> curveEditors;

    void SetUp() override
    {
        RackEditorFixture::SetUp();

        juce::String message;
        layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        ASSERT_GE (layer, 1) << message;

        auto& effects = processor.getRacks().getRackEffects();
        effects.post = [] (std::function<void()> f) { f(); };
        auto description = racktest::describe ("Delay");
        description.isInstrument = false;
        effects.insertEffect (layer, -1, description, {}, false, 1.0f, {}, -1, false);

        auto routes = readRoutes();
        routes[4].dest = rk::Route::controller;
        routes[4].cc = 20;
        routes[4].src = 0;
        routes[4].op = 2;
        processor.getRacks().getRackLayer (layer).storeRouteSet (routes);
        bridge().getActions().hooks.editInputCurve = [this] (int l, int r) { curveEditors.push_back ({ l, r }); };
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }

    rk::RouteSet readRoutes()
    {
        rk::RouteSet routes;
        processor.getRacks().getRackLayer (layer).readRouteSet (routes);
        return routes;
    }

    rk::Route route (int slot) { return readRoutes()[(size_t) slot]; }

    rk::EffectSettings& effect()
    {
        return *processor.getRacks().getRackDocument().layers[(size_t) layer].effects.front().settings;
    }

    int lines() { return processor.getRacks().getRackLayer (layer).settings.lines.load(); }

    void startHistory()
    {
        processor.getRacks().resetRackGraph();
        processor.getRacks().getRackUndoManager().clearUndoHistory();
    }

    int undoSteps()
    {
        processor.getRacks().refreshRackGraph();
        return proctest::countRackUndoSteps (processor);
    }
};
} // namespace

TEST_F (LoomworkInputSlotBridge, EachEditIsOneUndoStepThatUndoTakesBack)
{
    auto& b = bridge();
    const auto l = layer;

    const struct
    {
        const char* name;
        std::function<void()> run;
        std::function<bool()> holds, before;
    } cases[] = {
        { "mix", [&] { b.onSetEffectValue (l, 0, 0, 0.25f); }, [&] { return effect().mix.load() == 0.25f; },
          [&] { return effect().mix.load() == 1.0f; } },
        { "mix dragged",
          [&]
          {
              for (const float v : { 0.8f, 0.6f, 0.25f })
                  b.onSetEffectValue (l, 0, 0, v);
          },
          [&] { return effect().mix.load() == 0.25f; }, [&] { return effect().mix.load() == 1.0f; } },
        { "mix below 0", [&] { b.onSetEffectValue (l, 0, 0, -2.0f); }, [&] { return effect().mix.load() == 0.0f; },
          [&] { return effect().mix.load() == 1.0f; } },
        { "bypass", [&] { b.onSetEffectValue (l, 0, 1, 1.0f); }, [&] { return effect().bypass.load(); },
          [&] { return ! effect().bypass.load(); } },
        { "takes notes", [&] { b.onSetEffectValue (l, 0, 2, 1.0f); }, [&] { return effect().midi.load(); },
          [&] { return ! effect().midi.load(); } },
        { "notes channel", [&] { b.onSetEffectValue (l, 0, 3, -7.0f); },
          [&] { return effect().noteChannel.load() == -2; }, [&] { return effect().noteChannel.load() == -1; } },
        { "notes channel 15", [&] { b.onSetEffectValue (l, 0, 3, 40.0f); },
          [&] { return effect().noteChannel.load() == 15; }, [&] { return effect().noteChannel.load() == -1; } },
        { "MATH operation", [&] { b.onSetInputRouteParam (l, 4, 0, 9.4f); }, [&] { return route (4).op == 7; },
          [&] { return route (4).op == 2; } },
        { "MATH B source", [&] { b.onSetInputRouteParam (l, 4, 1, 4.6f); }, [&] { return route (4).src2 == 5; },
          [&] { return route (4).src2 == -1; } },
        { "MATH B amount", [&] { b.onSetInputRouteParam (l, 4, 2, 2.0f); }, [&] { return route (4).amount == 1.0f; },
          [&] { return route (4).amount == 0.5f; } },
        { "source as a setting", [&] { b.onSetInputRouteParam (l, 4, 3, 2.0f); }, [&] { return route (4).src == 2; },
          [&] { return route (4).src == 0; } },
        { "source", [&] { b.onSetInputRouteSource (l, 4, -1); }, [&] { return route (4).src == -1; },
          [&] { return route (4).src == 0; } },
        // A fixed expression line becomes the first free input slot, fed by its own line, which it takes over
        { "MATH on the pressure line", [&] { b.onWireInputRoute (l, -1, 0, 1, true); },
          [&]
          {
              const auto r = route (3);
              return r.dest == rk::Route::channelPressure && r.src == 0 && r.op == 1 && lines() == 13
                     && rk::routeTypeOfSlot (r) == 0;
          },
          [&] { return route (3).dest == rk::Route::off && lines() == 15; } },
        { "CURVE on the bend line", [&] { b.onWireInputRoute (l, -1, 3, 0, true); },
          [&]
          {
              const auto r = route (3);
              return r.dest == rk::Route::pitchBend && r.src == 5 && r.useTable && r.op == -1 && lines() == 14
                     && r.table[128] == 1.0f;
          },
          [&] { return route (3).dest == rk::Route::off && lines() == 15; } },
        { "MATH on the slide line", [&] { b.onWireInputRoute (l, 2, 1, 1, true); },
          [&]
          {
              const auto r = route (3);
              return r.dest == rk::Route::controller && r.cc == 74 && r.src == 1 && r.op == 1 && lines() == 11;
          },
          [&] { return route (3).dest == rk::Route::off && lines() == 15; } },
    };

    for (const auto& c : cases)
    {
        startHistory();
        ASSERT_TRUE (c.before()) << c.name;
        c.run();
        EXPECT_TRUE (c.holds()) << c.name;
        EXPECT_EQ (undoSteps(), 1) << c.name;
        ASSERT_TRUE (processor.getRacks().undoRackEdit (false)) << c.name;
        EXPECT_TRUE (c.before()) << c.name;
    }

    // Only the new bend curve opens the curve editor; the separate inputs stay where they are
    EXPECT_EQ (curveEditors, (std::vector<std::pair<int, int>> { { layer, 3 } }));
    EXPECT_EQ (processor.getRacks().getRackDocument().layers[(size_t) layer].flags.defIns, 15);
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet")) << statuses.joinIntoString ("|");
}

TEST_F (LoomworkInputSlotBridge, AnEditThatChangesNothingRecordsNoStep)
{
    auto& b = bridge();
    const auto l = layer;
    startHistory();

    b.onSetEffectValue (l, 0, 0, 3.0f); // the mix is 1 already
    b.onSetEffectValue (l, 0, 1, 0.2f); // not bypassed already
    b.onSetEffectValue (l, 5, 0, 0.5f); // no such slot
    b.onSetEffectValue (99, 0, 0, 0.5f); // no such chain
    b.onSetInputRouteParam (l, 6, 0, 1.0f); // a slot not in use
    b.onSetInputRouteParam (l, 4, 9, 1.0f); // no such setting
    b.onSetInputRouteSource (l, 4, 0); // the same source
    b.onWireInputRoute (l, -1, -1, 1, true); // no expression to take in
    b.onWireInputRoute (l, -1, 0, 1, false); // a removal from a fixed line
    b.onWireInputRoute (l, 6, -1, 0, true); // a slot not in use
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (route (3).dest, rk::Route::off);

    // With every slot in use a fixed line cannot take a step: the status line says so
    auto routes = readRoutes();

    for (int s = 3; s <= 10; ++s)
        routes[(size_t) s].dest = rk::Route::controller;

    processor.getRacks().getRackLayer (layer).storeRouteSet (routes);
    startHistory();
    b.onWireInputRoute (l, -1, 0, 1, true);
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (lines(), 15);
    EXPECT_TRUE (statuses.joinIntoString ("|").contains ("every input slot on that layer is in use"))
        << statuses.joinIntoString ("|");
}

TEST_F (LoomworkInputSlotBridge, APickedSourceTurnsOnItsSeparateInputOrTakesTheFirstFreeSlot)
{
    using Dest = LoomworkPageTypes::PendingDest;
    auto& b = bridge();
    auto& defIns = processor.getRacks().getRackDocument().layers[(size_t) layer].flags.defIns;
    defIns = 15 & ~(1 << 3); // the separate pitch-bend input is off

    startHistory();
    b.onPendingDest (layer, Dest { 3, -1, 1, "Pitch bend" });
    EXPECT_EQ (defIns, 15) << "the separate pitch-bend input comes back on";
    EXPECT_EQ (route (3).dest, rk::Route::off);

    // Aftertouch's own input is on already: the source takes the first free slot (slot 4 is in use)
    b.onPendingDest (layer, Dest { 2, -1, 1, "Aftertouch" });
    EXPECT_EQ (route (3).dest, rk::Route::channelPressure);

    b.onPendingDest (layer, Dest { 0, 2, 1, "Drive" });
    EXPECT_EQ (route (5).dest, rk::Route::parameter);
    EXPECT_EQ (route (5).param, 2);

    b.onPendingDest (layer, Dest { 1, -1, 21, "CC 21" });
    EXPECT_EQ (route (6).dest, rk::Route::controller);
    EXPECT_EQ (route (6).cc, 21);
    EXPECT_EQ (undoSteps(), 4) << "one step per pick";

    // A learned parameter becomes the page's pending source and lands the same way
    bridge().getActions().hooks.learnedPendingSource (layer, 1, "Cutoff");
    EXPECT_EQ (route (7).dest, rk::Route::parameter);
    EXPECT_EQ (route (7).param, 1);

    // No such layer, or every slot in use: nothing changes, and the status line tells the full table
    const auto before = readRoutes();
    startHistory();
    b.onPendingDest (9, Dest { 0, 1, 1, "Cutoff" });
    auto routes = readRoutes();

    for (int s = 3; s <= 10; ++s)
        routes[(size_t) s].dest = rk::Route::controller;

    processor.getRacks().getRackLayer (layer).storeRouteSet (routes);
    EXPECT_EQ (before[8].dest, rk::Route::off);
    startHistory();
    statuses.clear();
    b.onPendingDest (layer, Dest { 0, 1, 1, "Cutoff" });
    EXPECT_EQ (undoSteps(), 0);
    EXPECT_EQ (statuses,
               juce::StringArray ({ "Loomwork: every input slot on that layer is in use - remove one first" }));
}

TEST (LoomworkInputSlots, SlotsOfTheSeparateExpressionInputs)
{
    for (int type = 0; type < 4; ++type)
        EXPECT_EQ (rk::routeTypeOfSlot (rk::makeRouteSlot (type)), type) << type;

    rk::Route other;
    other.dest = rk::Route::controller;
    other.cc = 20;
    EXPECT_EQ (rk::routeTypeOfSlot (other), -1);
    EXPECT_EQ (rk::routeTypeOfSlot (rk::Route {}), -1);

    rk::RouteSet routes {};
    routes[0].dest = routes[3].dest = routes[4].dest = rk::Route::parameter;
    EXPECT_EQ (rk::firstFreeInputSlot (routes), 5);

    for (int s = 5; s <= 10; ++s)
        routes[(size_t) s].dest = rk::Route::pitchBend;

    EXPECT_EQ (rk::firstFreeInputSlot (routes), -1);
}
} // namespace loomworkinputslotbridgetest
