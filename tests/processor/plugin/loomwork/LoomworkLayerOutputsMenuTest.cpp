// The outputs menu of a layer whose synth has outputs of its own (the built-in kit's sixteen): which outputs get a
// port of their own, and where they play.

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackUndoTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworklayeroutputsmenutest
{
namespace
{
/** A prepared processor with its rack on and a kit layer. */
struct KitLayer
{
    VelmoraAudioProcessor p;
    LoomworkActions actions { p };
    int layer = -1;

    KitLayer()
    {
        p.prepareToPlay (48000.0, 256);
        p.getRacks().getRackDocument().rackDrivesSound.store (true);
        juce::String message;
        layer = p.getRacks().addLayer (builtin::Format::kitIdentifier, message);
        EXPECT_GE (layer, 1) << message;
    }

    ~KitLayer() { p.releaseResources(); }

    rack::Rack& rack() { return p.getRacks().getRackLayer (layer); }

    std::vector<int> targets()
    {
        std::vector<int> t;

        for (int bus = 1; bus <= 15; ++bus)
            t.push_back (rack().getBusDest (bus));

        return t;
    }
};
} // namespace

TEST (LoomworkLayerOutputsMenu, ListsEveryOutputPastMainTickedWhenItHasAPort)
{
    KitLayer k;
    ASSERT_GE (k.layer, 1);

    for (int bus = 1; bus <= 15; ++bus)
        k.rack().setBusDest (bus, -2);

    k.rack().setBusDest (4, 0);
    const auto menu = k.actions.buildOutputsMenu (k.layer);
    ASSERT_EQ (menu.items.size(), 19u) << "the header, fifteen outputs, a separator and the two all items";
    EXPECT_EQ (menu.items[0].text, "Give an output its own port");

    for (int i = 1; i <= 15; ++i)
    {
        const auto& item = menu.items[(size_t) i];
        EXPECT_EQ (item.id, i);
        EXPECT_EQ (item.text, "Out " + juce::String (2 * i + 1) + "-" + juce::String (2 * i + 2));
        EXPECT_EQ (item.ticked, i == 4) << i;
    }

    EXPECT_EQ (menu.items[17].id, 100);
    EXPECT_EQ (menu.items[18].id, 101);
}

TEST (LoomworkLayerOutputsMenu, ShowAllHideAllAndOneOutputFollowWhereTheLayerPlays)
{
    KitLayer k;
    ASSERT_GE (k.layer, 1);
    const std::vector<int> hidden (15, -2);

    for (int bus = 1; bus <= 15; ++bus)
        k.rack().setBusDest (bus, -2);

    k.rack().setOutput (2); // the layer plays on Out 5-6
    k.actions.setChannelTarget (k.layer, 3, 7);

    k.actions.handleOutputsResult (k.layer, 100);
    auto expected = std::vector<int> (15, 2);
    expected[2] = 7; // an output with a port keeps it
    EXPECT_EQ (k.targets(), expected);

    k.actions.handleOutputsResult (k.layer, 101);
    EXPECT_EQ (k.targets(), hidden);

    const struct
    {
        int layerOut, pick, bus, target;
    } picks[] = {
        { 2, 5, 5, 2 }, // a hidden output gets the layer's own
        { 2, 5, 5, -2 }, // picked again it goes back into AUDIO
        { -1, 6, 6, 0 }, // a layer with each copy on its own output gives Main
        { 0, 0, 6, 0 }, // a dismissed menu changes nothing
        { 0, 16, 6, 0 }, // nor does an id past the outputs
    };

    for (const auto& c : picks)
    {
        k.rack().setOutput (c.layerOut);
        k.actions.handleOutputsResult (k.layer, c.pick);
        EXPECT_EQ (k.rack().getBusDest (c.bus), c.target) << "pick " << c.pick << " with the layer on " << c.layerOut;
    }

    // Each change of the menu is one step of the rack's undo history; a pick that changes nothing is none.
    k.p.getRacks().resetRackGraph();
    k.actions.handleOutputsResult (k.layer, 100);
    k.p.getRacks().refreshRackGraph();
    EXPECT_EQ (proctest::countRackUndoSteps (k.p), 1);
    k.actions.handleOutputsResult (k.layer, 16);
    k.p.getRacks().refreshRackGraph();
    EXPECT_EQ (proctest::countRackUndoSteps (k.p), 1);
}
} // namespace loomworklayeroutputsmenutest
