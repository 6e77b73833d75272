// What the rack page's port menus, port options, effect inserts and kit pads reach through the editor's bridge.

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"

using namespace velmora::ui;

namespace
{
// Both helpers return references into the live editor and processor rather than copies, so a check
// made after a bridge call reads what that call wrote.
struct LoomworkBridgePorts : editortest::EditorFixture
{
    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    velmora::ui::rack::LayerSettings& settings (int layer)
    {
        return processor.getRacks().getRackLayer (layer).settings;
    }
};
} // namespace

TEST_F (LoomworkBridgePorts, OptionsOfALayerReachTheRack)
{
    // Taken by reference from the rack document, so the later checks see each switch as it
    // changes.
    auto& flags = processor.getRacks().getRackDocument().layers[2].flags;
    bridge().onSetTransposeOn (2, true);
    bridge().onSetTranspose (2, 12);
    EXPECT_TRUE (flags.transposer);
    EXPECT_EQ (settings (2).tr.load(), 12);

    bridge().onSetNoteFilterOn (2, true);
    bridge().onSetExpressionSplit (2, true);
    bridge().onSetMixOverride (2, 3, true);
    bridge().onSetEachCopyOwnOutput (2, true);
    bridge().onSetGlideNotes (2, true);
    EXPECT_TRUE (flags.noteFilter);
    EXPECT_TRUE (flags.split);
    // copyUtil holds one bit per copy. Switching on the override of copy 3 gives 1 << 3 = 8, and
    // comparing the whole mask also proves that no other copy's bit was set.
    EXPECT_EQ (flags.copyUtil, 1 << 3);
    EXPECT_EQ (settings (2).out.load(), -1);
    EXPECT_TRUE (settings (2).glide.load());

    // The Add menu's items reach the same switches.
    auto& hooks = bridge().getActions().hooks;
    // Calling an empty std::function throws, so the hooks are checked before they are used.
    ASSERT_TRUE (hooks.setNoteFilterOn && hooks.setTransposeOn && hooks.setMixOverride);
    hooks.setTransposeOn (2, false);
    // Copy -1 stands for the layer itself: the switch lands in flags.util and not in a bit of
    // copyUtil.
    hooks.setMixOverride (2, -1, true);
    // Switching the transposer off also takes its shift away, here from 12 back to 0.
    EXPECT_EQ (settings (2).tr.load(), 0);
    EXPECT_TRUE (flags.util);
}

TEST_F (LoomworkBridgePorts, EffectInsertsAskTheEffectPickerWithTheirTarget)
{
    // The bridge's own effect search answers them (LoomworkEffectBridgeTest); here a stand-in records the asks.
    ASSERT_TRUE (bridge().getActions().hooks.describeEffectSlot);

    juce::StringArray asked;
    // Each ask is kept as "target slot", with a suffix for per-note inserts, so one list
    // comparison covers the arguments, the order and the number of asks.
    bridge().getActions().hooks.describeEffectSlot = [&] (int target, int slot, bool perNote)
    { asked.add (juce::String (target) + " " + juce::String (slot) + (perNote ? " per note" : "")); };

    bridge().onInsertLayerEffect (3, 2, {});
    bridge().onInsertPerNoteEffect (1);
    // An output bus reaches the picker as target 100 + bus, which keeps it apart from layer
    // numbers: bus 16 becomes 116 and bus 0 becomes 100. The slot is passed on as it is, -1
    // included.
    bridge().onInsertOutputEffect (16, -1);
    bridge().onInsertOutputEffect (0, 4);
    bridge().onInsertOutputEffect (17, 0); // no such bus
    // Five calls leave four entries, because the insert on bus 17 is dropped before the picker is
    // asked.
    EXPECT_EQ (asked, juce::StringArray ({ "3 2", "1 -1 per note", "116 -1", "100 4" }));
}

TEST_F (LoomworkBridgePorts, ALayerWithoutASynthHasNoOutputsMenu)
{
    int menus = 0;
    // Counts the menus instead of showing them and never answers, so the count is all that can
    // change.
    bridge().launchMenu = [&] (const LoomworkMenu&, juce::Rectangle<int>, std::function<void (int)>) { ++menus; };
    bridge().onOutputPortsMenu (5, {});
    EXPECT_EQ (menus, 0);
}

TEST_F (LoomworkBridgePorts, TheInputMenuOfANewInputTakesItsExpression)
{
    juce::StringArray headers;
    // Keeps the text of the first item only, which is enough to tell the menus apart. front()
    // needs a menu with at least one item.
    bridge().launchMenu = [&] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)>)
    { headers.add (menu.items.front().text); };
    // Input -1 asks for a new input, and the third argument picks the expression named in the
    // header: 3 gives Velocity here, and 1 gives Slide through the hook below.
    bridge().onInputMenu (2, -1, 3, {});
    bridge().getActions().hooks.showInputMenu (2, 1); // the layer menu's expression items
    bridge().onInputMenu (2, 4, 1, {}); // an input that is there already
    EXPECT_EQ (headers, juce::StringArray ({ "Velocity goes into a new input...", "Slide goes into a new input...",
                                             "Input: Output  (what it is)" }));
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet"));
}

TEST_F (LoomworkBridgePorts, KitPadsTakeTheirOutputAndDroppedFiles)
{
    juce::String message;
    const auto layer = processor.getRacks().addLayer (builtin::Format::kitIdentifier, message);
    ASSERT_GE (layer, 1) << message;
    auto* plugin = dynamic_cast<builtin::Plugin*> (processor.getRacks().getLayerPlugin (layer));
    ASSERT_NE (plugin, nullptr);
    auto* kit = plugin->getKitPlayer();
    ASSERT_NE (kit, nullptr);

    const struct
    {
        // Output -1 asks for the next unused output, so pads 3 and 4 get 1 and 2 in turn. 40 is
        // held to 15, the highest output, and 0 stays 0. An expected value of -1 means that no pad
        // is read back, which is used for pad 16.
        int pad, output, expected;
    } cases[] = { { 3, -1, 1 }, { 4, -1, 2 }, { 5, 40, 15 }, { 6, 0, 0 }, { 16, 3, -1 } };

    // The starting point has to be "sent nowhere" (-2), or the check for 0 after the loop would
    // prove nothing.
    ASSERT_EQ (processor.getRacks().getRackLayer (layer).getBusDest (1), -2);

    for (const auto& c : cases)
    {
        bridge().onKitPad (layer, 1, c.pad, c.output);

        if (c.expected >= 0)
            EXPECT_EQ (kit->getPad (c.pad).output, c.expected) << c.pad;
    }

    // An output the layer sent nowhere now plays where the layer plays.
    EXPECT_EQ (processor.getRacks().getRackLayer (layer).getBusDest (1), 0);
    // Output 15 was reached only through the clamped request for 40, and it is routed in the same
    // way.
    EXPECT_EQ (processor.getRacks().getRackLayer (layer).getBusDest (15), 0);

    bridge().onKitPad (0, 1, 3, 7); // the main layer plays no kit
    // Pad 3 still has the output from the first case, so the 7 sent to layer 0 did not reach this
    // layer's kit.
    EXPECT_EQ (kit->getPad (3).output, 1);

    testsupport::TemporaryFolder folder;
    const auto notAudio = folder.folder.getChildFile ("notes.txt");
    ASSERT_TRUE (notAudio.replaceWithText ("not a sound"));
    // Cleared so that the comparison below covers only what the drop itself reports.
    statuses.clear();
    bridge().onKitPadFilesDropped (layer, 0, { notAudio.getFullPathName() });
    EXPECT_EQ (statuses.joinIntoString ("|"), "Loomwork: 1 file is not audio this kit can load");
}
