// The rack page's input, curve, note filter and channels menus through the editor's bridge: each menu the page asks
// for shows the actions' menu, and its pick reaches the rack.

#include "engine/tuning/NoteNames.h"
#include "processor/rack/layers/InputRouteSlots.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "ui/editor/loomwork/LoomworkInputCurve.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/tools/shapes/ModCurveEditor.h"

using namespace velmora::ui;

namespace loomworkinputmenusbridgetest
{
namespace
{
namespace rk = velmora::processor::rack;

/** An editor on a prepared processor whose rack plays recorders, with one recorder layer; menus are answered by
    the test's next pick. */
struct LoomworkInputMenusBridge : editortest::RackEditorFixture
{
    int layer = -1;
    int nextPick = 0;
    std::vector<LoomworkMenu> shown;

    void SetUp() override
    {
        RackEditorFixture::SetUp();

        juce::String message;
        layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        ASSERT_GE (layer, 1) << message;
        ASSERT_TRUE (processor.getRacks().setLayerCopies (layer, 1, message)) << message;

        // The menu is recorded before the pick is answered, so header() and the menu count are
        // right as soon as the opening call returns.
        bridge().launchMenu = [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> pick)
        {
            shown.push_back (menu);
            pick (nextPick);
        };
    }

    // The editor goes first, while the processor is still prepared; then the processor releases
    // its resources, and the plug-in factory is detached last.
    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }

    // Returns a snapshot. Editing it changes nothing in the rack until it is handed back through
    // storeRouteSet, and a later edit needs a fresh read to be seen.
    rk::RouteSet readRoutes()
    {
        rk::RouteSet routes;
        processor.getRacks().getRackLayer (layer).readRouteSet (routes);
        return routes;
    }

    rk::LayerSettings& settings() { return processor.getRacks().getRackLayer (layer).settings; }

    // The first item of the latest menu serves as its heading; with no menu or no items the result
    // is an empty string rather than a failure.
    juce::String header() const
    {
        return shown.empty() || shown.back().items.empty() ? juce::String() : shown.back().items.front().text;
    }
};
} // namespace

// The cases run in order on one layer, and each new input takes the next free slot: slot 3 from
// the first case, then 4, 5 and 6. Moving or removing a case shifts the slots that later ones
// read.
TEST_F (LoomworkInputMenusBridge, EachMenuOfThePageShowsItsActionsMenuAndItsPickReachesTheRack)
{
    auto& b = bridge();
    const struct
    {
        std::function<void()> open;
        // Several ids carry their value as an offset: 175 is 100 + CC 75, 160 is 100 + key 60, and
        // 1004 is 1000 + channel 4. Channel 4 is bit 3 of the mask, hence the 8; picking it again
        // brings back all sixteen channels, 0xffff.
        int pick;
        const char* header;
        std::function<bool()> reached;
    } cases[] = {
        { [&] { b.onAddInputMenu (layer, {}); }, 175, "Add an input to layer 2 (then drag a line into it)",
          [&] { return readRoutes()[3].dest == rk::Route::controller && readRoutes()[3].cc == 75; } },
        { [&] { b.onInputMenu (layer, 3, -1, {}); }, 503, "Input: CC 75  (what it is)",
          [&] { return readRoutes()[3].rise == 80.0f; } },
        { [&] { b.onInputMenu (layer, -1, 3, {}); }, 2, "Velocity goes into a new input...",
          [&] { return readRoutes()[4].dest == rk::Route::channelPressure && readRoutes()[4].src == 3; } },
        { [&] { b.onInputRouteMenu (layer, 1, -1, {}); }, 101, "Input: CC 74  (what it is)",
          [&] { return readRoutes()[5].cc == 1 && readRoutes()[5].src == 1; } },
        { [&] { b.onAddInputRoute (layer, 2, 5, -1); }, 0, "", // a line wired in: no menu
          [&] { return readRoutes()[6].cc == 10 && readRoutes()[6].src == 3; } },
        { [&] { b.onNoteFilterMenu (layer, {}); }, 160, "Which notes reach layer 2",
          [&] { return settings().zlo.load() == 60; } },
        { [&] { b.onLayerChannelsMenu (layer, {}); }, 1004, "Which channels layer 2 plays",
          [&] { return settings().chans.load() == 8u; } },
        { [&] { b.onLayerChannelsMenu (layer, {}); }, 1004, "Which channels layer 2 plays",
          [&] { return settings().chans.load() == 0xffffu; } },
    };

    for (const auto& c : cases)
    {
        nextPick = c.pick;
        const auto menus = shown.size();
        c.open();
        // A case without a heading expects no menu at all, so the count must then stay as it was.
        EXPECT_EQ (shown.size(), menus + (*c.header != 0 ? 1u : 0u)) << c.header;

        if (*c.header != 0)
            EXPECT_EQ (header(), c.header);

        EXPECT_TRUE (c.reached()) << c.header;
    }

    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet")) << statuses.joinIntoString ("|");
}

TEST_F (LoomworkInputMenusBridge, TheSearchOpensThePickerAndItsPickBecomesTheInput)
{
    // Item 1 opens the search instead of adding an input directly, so the route appears only once
    // the picker answers.
    nextPick = 1;
    bridge().onAddInputMenu (layer, {});
    auto& picker = editor->getLoomworkPage().getParamPicker();
    EXPECT_TRUE (picker.getTitle().startsWith ("A new input: a parameter of ")) << picker.getTitle();
    ASSERT_TRUE (picker.onPick != nullptr);
    // Row 0 is the plug-in's first parameter, which becomes param 0 of the first free slot, 3.
    picker.onPick (0);
    EXPECT_EQ (readRoutes()[3].dest, rk::Route::parameter);
    EXPECT_EQ (readRoutes()[3].param, 0);
}

TEST_F (LoomworkInputMenusBridge, TheCurveEditorAppliesLiveAndCancelBringsTheInputBack)
{
    // Slot 3 is set up by hand as CC 20 fed by source 3, the one the panel names Velocity. It has
    // no curve yet, which is the state Cancel must bring back.
    auto routes = readRoutes();
    routes[3].dest = rk::Route::controller;
    routes[3].cc = 20;
    routes[3].src = 3;
    processor.getRacks().getRackLayer (layer).storeRouteSet (routes);

    nextPick = 10;
    bridge().onInputMenu (layer, 3, 3, {});
    auto* curve = bridge().getInputMenus().getInputCurve();
    ASSERT_NE (curve, nullptr);
    auto* panel = curve->getEditor();
    ASSERT_NE (panel, nullptr) << "Draw its curve opens the editor";
    EXPECT_EQ (panel->inputName, "Velocity");
    EXPECT_EQ (panel->getParentComponent(), editor.get());

    // The preset alone must reach the rack, with no confirming step: the playing route gets its
    // table, and the rack document gets the drawn points. An inverted curve starts at 1, hence the
    // check on the table's first entry.
    panel->applyPreset (ModCurveEditor::Preset::invert);
    EXPECT_TRUE (readRoutes()[3].useTable);
    EXPECT_NEAR (readRoutes()[3].table[0], 1.0f, 1.0e-4f);
    EXPECT_FALSE (processor.getRacks().getRackDocument().layers[(size_t) layer].routePoints[3].empty());

    // Cancel has to undo both halves, the route's table and the document's points.
    panel->onCancel();
    EXPECT_FALSE (readRoutes()[3].useTable);
    EXPECT_TRUE (processor.getRacks().getRackDocument().layers[(size_t) layer].routePoints[3].empty());
    EXPECT_NE (curve->getEditor(), nullptr) << "closed later, not inside its own callback";
    // The panel is destroyed during this loop, so from here on only getEditor() may be asked about
    // it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (curve->getEditor(), nullptr);
}
TEST_F (LoomworkInputMenusBridge, TheLayerMenusKeysReachTheNoteFilter)
{
    auto& actions = bridge().getActions();
    const auto menu = actions.buildLayerMenu (layer, false);
    ASSERT_NE (menu.find (160), nullptr);
    EXPECT_EQ (menu.find (160)->text, "From C4");
    EXPECT_EQ (menu.find (100)->text, "Key (keytracking) sends to...") << "the layer menu's own item keeps its id";

    // Highest-key items are 300 plus the key, so 347 sets key 47.
    actions.handleLayerMenuResult (layer, 347);
    EXPECT_EQ (settings().zhi.load(), 47);
    // Item 160 asks for a lowest key of 60, but the highest is 47 by now, so the lowest stops at
    // 47.
    actions.handleLayerMenuResult (layer, 160);
    EXPECT_EQ (settings().zlo.load(), 47) << "never above the highest key";
}

TEST_F (LoomworkInputMenusBridge, TheNoteFilterMenusSplitItemsNameMiddleCAsTheUserCountsOctaves)
{
    const auto setting = velmora::engine::middleCSetting.load();
    velmora::engine::middleCSetting.store (3);

    // Item 31 keeps what lies below middle C. Key 60 itself belongs to the upper half, so the
    // highest key becomes 59.
    nextPick = 31;
    bridge().onNoteFilterMenu (layer, {});
    ASSERT_EQ (header(), "Which notes reach layer 2");
    // These pointers refer to items inside the recorded menu, so no further menu may be opened
    // while they are in use.
    const auto* below = shown.back().find (31);
    const auto* above = shown.back().find (32);
    ASSERT_NE (below, nullptr);
    ASSERT_NE (above, nullptr);
    EXPECT_EQ (below->text, "Below C3 only");
    EXPECT_EQ (above->text, "C3 and up only");
    EXPECT_EQ (shown.back().find (160)->text, "From C4") << "the From items keep C4 at key 60";
    EXPECT_EQ (settings().zhi.load(), 59) << "the split stays at key 60";

    velmora::engine::middleCSetting.store (setting);
}
} // namespace loomworkinputmenusbridgetest
