// The rack page's snapshot names each layer input by what it drives, and a wire the rack refuses says why.

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/rack/layers/InputRouteSlots.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkpageinputnamestest
{
namespace
{
/** An editor on a prepared processor whose rack plays recorders. */
struct LoomworkPageInputNames : editortest::RackEditorFixture
{
    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }

    int addLayer()
    {
        juce::String message;
        const auto layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        EXPECT_GE (layer, 1) << message;
        return layer;
    }
};

velmora::ui::rack::Route routeTo (int dest, int cc, int param, int source)
{
    velmora::ui::rack::Route r;
    r.dest = dest;
    r.cc = cc;
    r.param = param;
    r.src = source;
    return r;
}
} // namespace

TEST_F (LoomworkPageInputNames, TheSnapshotNamesEachInputByWhatItDrivesAndByItsLine)
{
    // The layer's synth names its parameters "Level" and a name longer than a layer synth's names are cut to
    const auto longName = juce::String::repeatedString ("Filter ", 10);
    factory.extraParameters["Recorder"] = { longName };
    const auto layer = addLayer();
    velmora::ui::rack::RouteSet routes;
    processor.getRacks().getRackLayer (layer).readRouteSet (routes);
    routes[3] = routeTo (velmora::ui::rack::Route::parameter, 1, 0, 0);
    routes[4] = routeTo (velmora::ui::rack::Route::channelPressure, 1, -1, 1);
    routes[5] = routeTo (velmora::ui::rack::Route::controller, 74, -1, 2);
    routes[6] = routeTo (velmora::ui::rack::Route::controller, 10, -1, 3);
    routes[7] = routeTo (velmora::ui::rack::Route::pitchBend, 1, -1, 4);
    routes[8] = routeTo (velmora::ui::rack::Route::controller, 20, -1, 5);
    routes[9] = routeTo (velmora::ui::rack::Route::parameter, 1, 40, 0);
    routes[10] = routeTo (velmora::ui::rack::Route::parameter, 1, 1, 0);
    processor.getRacks().getRackLayer (layer).storeRouteSet (routes);

    const auto s = bridge().getSnapshot();
    const auto found =
        std::find_if (s.layers.begin(), s.layers.end(), [layer] (const auto& l) { return l.index == layer; });
    ASSERT_NE (found, s.layers.end());
    ASSERT_EQ (found->routes.size(), 8u);

    // A parameter the synth does not have is named by its index as stored
    const struct
    {
        juce::String name;
        int routeType;
    } expected[] = { { "Level", -1 },        { "Aftertouch", 0 },
                     { "CC 74", 1 },         { "CC 10", 2 },
                     { "Pitch bend", 3 },    { "CC 20", -1 },
                     { "Parameter 40", -1 }, { longName.substring (0, 64), -1 } };

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& route = found->routes[i];
        EXPECT_EQ (route.slot, (int) i + 3);
        EXPECT_EQ (route.name, expected[i].name) << "slot " << route.slot;
        EXPECT_EQ (route.routeType, expected[i].routeType) << "slot " << route.slot;
    }
}

TEST_F (LoomworkPageInputNames, AWireTheRackRefusesSaysWhyForTwoAndAHalfSecondsAndChangesNothing)
{
    const auto layer = addLayer();
    std::vector<std::pair<juce::String, int>> shown;
    services.showStatus = [&shown] (const juce::String& text, int ms) { shown.emplace_back (text, ms); };
    processor.getRacks().resetRackGraph();
    const auto before = processor.getRacks().computeRackStateSignature();

    bridge().onConnectNodes ("L" + juce::String (layer), "audio", "Nowhere9", "audio");

    ASSERT_EQ (shown.size(), 1u);
    EXPECT_TRUE (shown[0].first.startsWith ("Loomwork: ")) << shown[0].first;
    EXPECT_GT (shown[0].first.length(), juce::String ("Loomwork: ").length());
    EXPECT_EQ (shown[0].second, 2500);
    processor.getRacks().refreshRackGraph();
    EXPECT_EQ (processor.getRacks().computeRackStateSignature(), before);
    EXPECT_EQ (proctest::countRackUndoSteps (processor), 0);
}
} // namespace loomworkpageinputnamestest
