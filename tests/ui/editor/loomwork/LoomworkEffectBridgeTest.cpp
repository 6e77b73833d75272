// The rack page's effects through the editor's bridge: the effect search in the page's picker, the effect menu as
// the page would show it, and the effects' own windows.

#include "model/plugins/PluginListEntry.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/SoundSources.h"
#include "support/ParameterViews.h"
#include "support/StubAudioProcessor.h"
#include "ui/editor/loomwork/LoomworkEffectWindows.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkLayerWindow.h"
#include "ui/rack/LoomworkPage.h"

using namespace velmora::ui;

namespace loomworkeffectbridgetest
{
/** An effect with an editor of its own (a plain 240 x 120 panel). */
class WindowedEffect final : public StubAudioProcessor
{
public:
    WindowedEffect()
        : StubAudioProcessor (BusesProperties()
                                  .withInput ("In", juce::AudioChannelSet::stereo())
                                  .withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override { return "Windowed"; }
    bool hasEditor() const override { return true; }

    // The caller owns the returned panel, as JUCE expects of createEditor. Its fixed height of 120
    // is what the window test adds to the header height, so a change here must be made there too.
    juce::AudioProcessorEditor* createEditor() override
    {
        struct Panel final : juce::AudioProcessorEditor
        {
            explicit Panel (juce::AudioProcessor& p)
                : juce::AudioProcessorEditor (p)
            {
                setSize (240, 120);
            }
        };

        return new Panel (*this);
    }
};

// Describes a plug-in file as an effect. The path is built from the name in the same form as the
// keys of typesByFile and the paths of entry(), so "Echo" gives /plugins/Echo.vst3 in all three
// places.
juce::PluginDescription effectType (const juce::String& name, int id)
{
    auto d = racktest::describe (name, "/plugins/" + name + ".vst3");
    d.isInstrument = false;
    d.uniqueId = id;
    return d;
}

velmora::model::PluginListEntry entry (const juce::String& name, int tier)
{
    velmora::model::PluginListEntry e;
    e.name = name;
    e.tier = tier;
    e.path = juce::File ("/plugins/" + name + ".vst3");
    return e;
}

struct LoomworkEffectBridge : editortest::RackEditorFixture
{
    int layer = -1;
    std::vector<LoomworkMenu> menus;
    // The item id that the replaced launchMenu hands back for the next menu; set it before the
    // call that opens the menu.
    int answer = 0;

    void SetUp() override
    {
        // The factory's types and the post hook are in place before the base set-up runs, so
        // whatever that set-up starts already finds them.
        factory.typesByFile["/plugins/Echo.vst3"] = { effectType ("Echo", 11) };
        factory.typesByFile["/plugins/Delay.vst3"] = { effectType ("Delay", 12) };
        factory.known.addArray ({ "/plugins/Echo.vst3", "/plugins/Delay.vst3" });
        // Posted work runs at once instead of waiting for the message loop, which lets the tests
        // read the chain straight after a pick.
        processor.getRacks().getRackEffects().post = [] (std::function<void()> f) { f(); };
        editortest::RackEditorFixture::SetUp();
        processor.getSoundSources().getPluginCatalog().deliverEntries ({ entry ("Echo", 2), entry ("Delay", 2) });

        juce::String message;
        layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
        // Layers count from zero here and from one in the texts, so index 1 is the "layer 2" of
        // the titles and menus below.
        ASSERT_EQ (layer, 1) << message;

        // Stands in for the popup: it records the menu and answers within the same call. A test
        // can therefore check both the menu and the effect of its item as soon as the call
        // returns.
        bridge().launchMenu = [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> done)
        {
            menus.push_back (menu);
            done (answer);
        };
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    LoomworkParamPicker& picker() { return editor->getLoomworkPage().getParamPicker(); }

    // Lists a chain in its playing order as text, with a star after each per-note effect: a mix
    // Echo followed by a per-note Delay reads { "Echo", "Delay*" }. Comparing these lists checks
    // order, place and kind together.
    juce::StringArray names (int target)
    {
        juce::StringArray out;

        for (const auto& slot : processor.getRacks().getInsertEffects (target))
            out.add (slot.description.name + (slot.perNote ? "*" : ""));

        return out;
    }

    /** Picks the row of the open search that shows this text. */
    void pick (const juce::String& row)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks after a pick still run.
        ASSERT_TRUE (picker().isVisible());
        ASSERT_TRUE (picker().onPick);
        // The catalogue classifies the test's files itself: their rows may carry "maybe".
        const auto rows = bridge().getActions().getEffectActions().listEffects().rows;
        // The picker is answered with a row's position, not its text. The first row wins that
        // equals the name or has it followed by three spaces, so a suffix is accepted but a longer
        // name that merely starts the same is not.
        int index = -1;

        for (int i = 0; i < rows.size() && index < 0; ++i)
            if (rows[i] == row || rows[i].startsWith (row + "   "))
                index = i;

        ASSERT_GE (index, 0) << row << ": " << rows.joinIntoString ("|");
        picker().onPick (index);
    }
};

// The cases share one rack and build on each other, so their order matters. Echo is appended,
// Delay* goes after it, and a second Delay at index 0 moves in front of both; the two output cases
// then leave the layer's chain alone.
TEST_F (LoomworkEffectBridge, TheSearchIsTitledByItsSlotAndItsPickLandsThere)
{
    const struct
    {
        std::function<void()> ask;
        const char* title;
        const char* row;
        // The chains expected after the pick: the layer's own, and that of the FX return.
        juce::StringArray layerChain, busChain;
    } cases[] = {
        { [&] { bridge().onInsertLayerEffect (layer, -1, {}); }, "An effect on layer 2's mix", "Echo", { "Echo" }, {} },
        { [&] { bridge().onInsertPerNoteEffect (layer); },
          "A per-note effect on layer 2 (one per copy)",
          "Delay",
          { "Echo", "Delay*" },
          {} },
        { [&] { bridge().onInsertLayerEffect (layer, 0, {}); },
          "An effect on layer 2's mix",
          "Delay",
          { "Delay", "Echo", "Delay*" },
          {} },
        { [&] { bridge().onInsertOutputEffect (8, -1); },
          "An effect on Out 17-18",
          "Echo",
          { "Delay", "Echo", "Delay*" },
          {} },
        { [&] { bridge().onInsertOutputEffect (16, -1); },
          "An effect on the FX return",
          "Echo",
          { "Delay", "Echo", "Delay*" },
          { "Echo" } },
    };

    for (const auto& c : cases)
    {
        // Hiding the picker first makes the visibility check in pick() prove that this request
        // opened it, not an earlier one.
        picker().setVisible (false);
        c.ask();
        EXPECT_EQ (picker().getTitle(), c.title);
        EXPECT_EQ (picker().getSearchBox().getTextToShowWhenEmpty(), "Search your effects (EQ, reverb, delay...)");
        pick (c.row);
        EXPECT_EQ (names (layer), c.layerChain) << c.title;
        // Output chains are addressed as 100 plus the output's index: the FX return, index 16, is
        // target 116, and index 8 is target 108. Index 8 is titled Out 17-18 because each output
        // is a stereo pair.
        EXPECT_EQ (names (116), c.busChain) << c.title;
    }

    EXPECT_EQ (names (108), juce::StringArray ({ "Echo" }));

    // A layer not in use opens no search.
    picker().setVisible (false);
    bridge().onInsertPerNoteEffect (5);
    EXPECT_FALSE (picker().isVisible());
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");
}

// Each step works on the chain the previous one left, starting from Echo, Delay, so the slot
// indexes passed to the menu shift along the way.
TEST_F (LoomworkEffectBridge, TheEffectMenuReachesTheActions)
{
    bridge().getEffectMenus().describeEffectSlot (layer, -1, false);
    pick ("Echo");
    bridge().getEffectMenus().describeEffectSlot (layer, -1, false);
    pick ("Delay");

    answer = 2; // Bypass
    bridge().getEffectMenus().showEffectMenu (layer, 0, {});
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].items[0].text, "Echo  -  layer 2, effect 1");
    EXPECT_TRUE (processor.getRacks().getInsertEffects (layer)[0].settings->bypass.load());

    answer = 5; // Move later
    bridge().getEffectMenus().showEffectMenu (layer, 0, {});
    // Echo has gone from slot 0 to slot 1, which is why the next menu is opened on slot 1.
    EXPECT_EQ (names (layer), juce::StringArray ({ "Delay", "Echo" }));

    answer = 7; // Make it per note
    bridge().getEffectMenus().showEffectMenu (layer, 1, {});
    EXPECT_EQ (names (layer), juce::StringArray ({ "Delay", "Echo*" }));
    // The bypass switched on in the first step is still set, so the settings followed the effect
    // through both the move and the change to per note.
    EXPECT_TRUE (processor.getRacks().getInsertEffects (layer)[1].settings->bypass.load());

    answer = 6; // Insert an effect after it...
    picker().setVisible (false);
    bridge().getEffectMenus().showEffectMenu (layer, 0, {});
    EXPECT_EQ (picker().getTitle(), "An effect on layer 2's mix");
    pick ("Echo");
    // The new Echo lands at index 1, right after the Delay the menu was opened on. The star tells
    // it from the older per-note Echo, which is now at index 2 and is the one removed next.
    EXPECT_EQ (names (layer), juce::StringArray ({ "Delay", "Echo", "Echo*" }));

    answer = 9; // Remove
    bridge().getEffectMenus().showEffectMenu (layer, 2, {});
    EXPECT_EQ (names (layer), juce::StringArray ({ "Delay", "Echo" }));

    // The card menu of an effect card is the effect menu.
    answer = 0;
    menus.clear();
    // Both numbers in the card's id count from zero: X1_1 is layer index 1, effect index 1, shown
    // as "layer 2, effect 2".
    bridge().onModuleCardMenu ({ 10, 10 }, "X1_1");
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menus[0].items[0].text, "Echo  -  layer 2, effect 2");

    menus.clear();
    // Slot 5 lies past the end of the two-effect chain and 8 is not a layer in use; neither may
    // open a menu.
    bridge().getEffectMenus().showEffectMenu (layer, 5, {});
    bridge().getEffectMenus().showEffectMenu (8, 0, {});
    EXPECT_TRUE (menus.empty());
}

TEST_F (LoomworkEffectBridge, AnEffectHasOneWindowClosedByItsButtonOrWithTheEffect)
{
    // The slots are put straight into the live chain because these effects need an instance with
    // an editor of its own, which the search would not supply.
    auto& chain = processor.getRacks().getInsertEffects (116);

    for (int i = 0; i < 2; ++i)
    {
        velmora::processor::rack::EffectSlot slot;
        slot.description = effectType (i == 0 ? "Echo" : "Delay", 11 + i);
        slot.instance = std::make_shared<WindowedEffect>();
        chain.push_back (std::move (slot));
    }

    auto& windows = bridge().getEffectMenus().getEffectWindows();
    bridge().onOpenEffectWindow (116, 1);
    bridge().onOpenEffectWindow (116, 1); // raises the same window
    ASSERT_EQ (windows.getNumWindows(), 1);

    // A window is looked up by its chain and the effect's instance, not by slot number.
    auto* window = windows.find (116, chain[1].instance.get());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Delay - Velmora");
    EXPECT_EQ (window->getFrame().headerText, "FX RETURN  -  EFFECT 2");
    EXPECT_EQ (window->getFrame().subtitleText, "After every layer on it");
    EXPECT_EQ (window->getFrame().getHeight(), 120 + LoomworkLayerFrame::headerHeight());
    EXPECT_TRUE (window->isVisible());

    // The menu's first item opens the other effect's window.
    answer = 1;
    bridge().getEffectMenus().showEffectMenu (116, 0, {});
    EXPECT_EQ (windows.getNumWindows(), 2);

    // The close button posts the deletion.
    window->closeButtonPressed();
    EXPECT_EQ (windows.getNumWindows(), 2);
    // The window is deleted while this loop runs, so the window pointer must not be used after it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (windows.getNumWindows(), 1);

    // An effect the rack drops takes its window with it.
    processor.getRacks().getRackEffects().removeEffect (116, 0);
    // Only Echo's window was left, and it goes within the removal itself, without another turn of
    // the message loop.
    EXPECT_EQ (windows.getNumWindows(), 0);

    // A plug-in without an editor shows its parameters.
    bridge().getEffectMenus().describeEffectSlot (layer, -1, false);
    pick ("Echo");
    statuses.clear();
    // Counted beforehand so that the check below sees just the one view this call adds.
    const auto viewsBefore = testsupport::countParameterViewsOnDesktop();
    bridge().onOpenEffectWindow (layer, 0);
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");
    EXPECT_EQ (windows.getNumWindows(), 1);
    EXPECT_EQ (testsupport::countParameterViewsOnDesktop(), viewsBefore + 1);

    statuses.clear();
    // Slot 4 does not exist in the chain, and 9 is not a layer in use. Both requests are dropped
    // without a status message, unlike an unknown card of the graph.
    bridge().onOpenEffectWindow (116, 4);
    bridge().onOpenEffectWindow (9, 0);
    EXPECT_TRUE (statuses.isEmpty());
}
} // namespace loomworkeffectbridgetest

namespace loomworkeffectbridgetest
{
TEST_F (LoomworkEffectBridge, AnEffectCardOfTheGraphOpensItsOwnWindowOrItsParameters)
{
    juce::String message;
    const auto card = processor.getRacks().getRackCommands().addRackNode ("fx", "/plugins/Echo.vst3", message);
    ASSERT_TRUE (card.isNotEmpty()) << message;

    statuses.clear();
    bridge().onOpenNodeWindow (card); // the test effect has no editor: its parameters show
    EXPECT_TRUE (statuses.isEmpty()) << statuses.joinIntoString ("|");
    EXPECT_EQ (bridge().getEffectMenus().getEffectWindows().getNumWindows(), 1);
    // The parameter view also counts as one of the effect windows, so both counts are 1.
    EXPECT_EQ (testsupport::countParameterViewsOnDesktop(), 1);

    statuses.clear();
    bridge().onOpenNodeWindow ("G99");
    EXPECT_EQ (statuses.joinIntoString ("|"), "Loomwork: this card has no window");
}
} // namespace loomworkeffectbridgetest
