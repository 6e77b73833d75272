// The rack page's wire menu through the editor's bridge, on a real processor and rack: a pick changes the rack,
// and the page's next snapshot shows it.

#include "support/RackTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"

using namespace velmora::ui;

namespace loomworkwiremenubridgetest
{
namespace
{
/** An editor on a prepared processor whose rack plays recorders, with its menus answered by the test. */
struct LoomworkWireMenuBridge : editortest::RackEditorFixture
{
    std::vector<LoomworkMenu> menus;
    int nextPick = 0;

    void SetUp() override
    {
        RackEditorFixture::SetUp();
        bridge().launchMenu = [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> answer)
        {
            menus.push_back (menu);
            answer (nextPick);
        };
    }

    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkPage& page() { return editor->getLoomworkPage(); }

    /** The page's wire between two cards, after a fresh snapshot; null when there is none. */
    const LoomworkCanvas::Link* wire (const juce::String& from, const juce::String& to)
    {
        page().pollSnapshot();

        for (const auto& l : page().getCanvas().getLinks())
            if (l.fromCard == from && l.toCard == to)
                return &l;

        return nullptr;
    }

    bool graphHasEdge (const juce::String& from, const juce::String& to)
    {
        page().pollSnapshot();

        for (const auto& e : page().getSnapshot().edges)
            if (e.from == from && e.to == to)
                return true;

        return false;
    }

    /** Right-clicks the wire and picks the item with that text; false when the menu has no such item. */
    bool pick (const LoomworkCanvas::Link& link, const juce::String& text)
    {
        nextPick = 0;
        const auto copy = link;
        page().getCanvas().getCallbacks().onWireMenu (copy, { 10, 10 });

        if (menus.empty())
            return false;

        for (const auto& item : menus.back().items)
            if (item.kind == LoomworkMenu::Item::Kind::item && item.text == text)
            {
                nextPick = item.id;
                page().getCanvas().getCallbacks().onWireMenu (copy, { 10, 10 });
                return true;
            }

        return false;
    }
};
} // namespace

TEST_F (LoomworkWireMenuBridge, PicksOnAWireReachTheRack)
{
    juce::String message;
    const auto layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
    ASSERT_GE (layer, 1) << message;
    const auto card = "L" + juce::String (layer);
    ASSERT_EQ (processor.getRacks().getRackCommands().addRackNode ("mix", {}, message), "G1") << message;

    page().pollSnapshot();
    page().connectPorts (card, 0, "G1", 0);
    ASSERT_TRUE (graphHasEdge (card, "G1")) << statuses.joinIntoString ("|");
    const auto* link = wire (card, "G1");
    ASSERT_NE (link, nullptr);

    // A watch and a log of the wire's source port
    auto& doc = processor.getRacks().getRackDocument();
    const auto before = doc.monitors.size();
    ASSERT_TRUE (pick (*link, "Monitor this wire  (see what goes through it)"));
    ASSERT_TRUE (pick (*wire (card, "G1"), "MIDI log of this wire  (every message)"));
    ASSERT_EQ (doc.monitors.size(), before + 2);
    EXPECT_EQ (doc.monitors[before].type, 0);
    EXPECT_EQ (doc.monitors[before + 1].type, 1);
    EXPECT_EQ (doc.monitors[before + 1].from, card);
    EXPECT_EQ (doc.monitors[before].port, page().getPortTables().portKey (card, 0));

    // "Disconnect" takes the edge out of the rack's graph
    ASSERT_TRUE (pick (*wire (card, "G1"), "Disconnect"));
    EXPECT_FALSE (graphHasEdge (card, "G1")) << statuses.joinIntoString ("|");
    EXPECT_EQ (wire (card, "G1"), nullptr);

    // A transposer inserted on the layer's NOTES wire
    page().connectPorts ("in", 0, card, 0);
    const auto* notes = wire ("in", card);
    ASSERT_NE (notes, nullptr) << statuses.joinIntoString ("|");
    ASSERT_TRUE (pick (*notes, "Insert a transposer  (octaves / semitones)"));
    EXPECT_TRUE (doc.layers[(size_t) layer].flags.transposer);
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet"));
}
TEST_F (LoomworkWireMenuBridge, CurveAndMathStepsOnAnInputChangeItsSlotOneUndoStepEach)
{
    juce::String message;
    const auto layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
    ASSERT_GE (layer, 1) << message;
    auto& rackLayer = processor.getRacks().getRackLayer (layer);
    velmora::processor::rack::RouteSet routes;
    rackLayer.readRouteSet (routes);
    routes[4].dest = velmora::processor::rack::Route::controller;
    routes[4].cc = 20;
    routes[4].src = 0;
    routes[4].src2 = 3;
    rackLayer.storeRouteSet (routes);
    const auto slot = [&rackLayer] (int index)
    {
        velmora::processor::rack::RouteSet now;
        rackLayer.readRouteSet (now);
        return now[(size_t) index];
    };

    std::vector<std::pair<int, int>> curveEditors;
    bridge().getActions().hooks.editInputCurve = [&] (int l, int r) { curveEditors.push_back ({ l, r }); };
    auto& b = bridge();

    b.onWireInputRoute (layer, 4, -1, 1, true);
    EXPECT_EQ (slot (4).op, 1);
    b.onWireInputRoute (layer, 4, -1, 0, true);
    EXPECT_TRUE (slot (4).useTable);
    EXPECT_FLOAT_EQ (slot (4).table[64], 0.5f);
    EXPECT_FLOAT_EQ (slot (4).table[128], 1.0f);
    b.onWireInputRoute (layer, 4, -1, 0, true); // a curve is there already: the editor opens once
    EXPECT_EQ (curveEditors, (std::vector<std::pair<int, int>> { { layer, 4 } }));

    b.onWireInputRoute (layer, 4, -1, 1, false);
    EXPECT_EQ (slot (4).op, -1);
    EXPECT_EQ (slot (4).src2, -1);
    b.onWireInputRoute (layer, 4, -1, 0, false);
    EXPECT_FALSE (slot (4).useTable);
    EXPECT_FLOAT_EQ (slot (4).table[128], 0.0f);

    // Taking the curve off is one step back
    ASSERT_TRUE (processor.getRacks().undoRackEdit (false));
    EXPECT_TRUE (slot (4).useTable);
    EXPECT_EQ (slot (4).op, -1);

    // A slot not in use takes no step
    b.onWireInputRoute (layer, 6, -1, 1, true);
    EXPECT_EQ (slot (6).op, -1);
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet")) << statuses.joinIntoString ("|");
}
} // namespace loomworkwiremenubridgetest
