// Card menus and the layer settings hooks through the editor's bridge, on a real processor and rack: a right-click
// on the canvas opens the menu of the card's kind, its pick changes the rack as one undo step, and the page's
// layer settings reach the rack clamped to their ranges.

#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "support/RackUndoTestSupport.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"
#include "ui/rack/LoomworkPage.h"

using namespace velmora::ui;

namespace loomworkcardmenusbridgetest
{
namespace
{
/** An editor on a prepared processor whose rack plays recorders, with its menus answered by the test. */
struct LoomworkCardMenusBridge : editortest::RackEditorFixture
{
    // The menus launched so far, oldest first.
    std::vector<LoomworkMenu> menus;
    // The item id that answers the next menu; 0 dismisses it without a pick.
    int nextPick = 0;

    void SetUp() override
    {
        RackEditorFixture::SetUp();
        // The answer is given inside the launch call, so a pick has already been carried out when
        // the right-click returns. No message loop has to run in between.
        bridge().launchMenu = [this] (const LoomworkMenu& menu, juce::Rectangle<int>, std::function<void (int)> answer)
        {
            menus.push_back (menu);
            answer (nextPick);
        };
        // Drops the undo steps left by the set-up, so a test starts counting from zero.
        newSteps();
    }

    void TearDown() override
    {
        // The editor's tear-down runs while the processor is still prepared, and the plugin
        // factory is taken from the racks last.
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }

    LoomworkPageBridge& bridge() { return editor->getLoomworkBridge(); }
    // The same bridge object seen through the page's host interface, so a test calls it the way
    // the page does.
    LoomworkPageHost& host() { return bridge(); }
    LoomworkPage& page() { return editor->getLoomworkPage(); }
    velmora::processor::LoomworkActions& actions() { return bridge().getActions(); }
    velmora::processor::rack::LayerSettings& settings (int layer)
    {
        return processor.getRacks().getRackLayer (layer).settings;
    }

    // Counts the undo steps since the last call and then clears the history. The graph is
    // refreshed first so that edits still waiting to be recorded are counted. Calling it and
    // ignoring the result is how the tests discard their preparation steps.
    int newSteps()
    {
        processor.getRacks().refreshRackGraph();
        const auto n = proctest::countRackUndoSteps (processor);
        processor.getRacks().getRackUndoManager().clearUndoHistory();
        return n;
    }

    /** Right-clicks a card on the canvas with the given pick waiting; the menu shown, or empty when none was. */
    LoomworkMenu rightClick (const juce::String& card, int pick)
    {
        // The size before the click tells a new menu from an old one; without it, a click that
        // launches nothing would return the menu of the click before.
        const auto shown = menus.size();
        nextPick = pick;
        // Calls the canvas callback directly, so the card is named by its id and its place on the
        // canvas does not matter.
        page().getCanvas().getCallbacks().onContextMenu ({ 10, 10 }, card);
        return menus.size() > shown ? menus.back() : LoomworkMenu();
    }

    static juce::String firstText (const LoomworkMenu& menu)
    {
        // front() on an empty list is undefined, so an empty menu gives an empty text instead.
        return menu.items.empty() ? juce::String() : menu.items.front().text;
    }
};
} // namespace

TEST_F (LoomworkCardMenusBridge, ARightClickOpensTheMenuOfTheCardsKind)
{
    // Brings the page up to the rack's present state before cards are looked up by id.
    page().pollSnapshot();
    // The expected text comes from the menu's own builder, so rewording that menu does not break
    // this check. The cards compared with a literal text below do depend on the wording.
    EXPECT_EQ (firstText (rightClick ("L0", 0)), firstText (actions().buildLayerMenu (0, true)));
    EXPECT_EQ (firstText (rightClick ("F0", 0)), firstText (actions().getInputs().buildNoteFilterMenu (0)));
    EXPECT_EQ (firstText (rightClick ("T0", 0)), "No shift  (0)");
    EXPECT_EQ (firstText (rightClick ("Z3", 0)), "Notes card");
    EXPECT_EQ (firstText (rightClick ("ret", 0)), "Add an effect to the return...");
    EXPECT_EQ (firstText (rightClick ("out_each", 0)), "Remove this output  (layers on it go back to Main)");
    EXPECT_EQ (firstText (rightClick ("in", 0)), firstText (actions().buildAddMenu (actions().listForAddMenu())));
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet")) << statuses.joinIntoString ("|");

    // An effect card has the effect menu of its slot (dismissed here: nothing changes)
    EXPECT_EQ (firstText (rightClick ("X0_0", 0)), firstText (actions().getEffectActions().buildEffectMenu (0, 0)));
    EXPECT_FALSE (statuses.joinIntoString ("|").contains ("not available yet")) << statuses.joinIntoString ("|");
    // Each click above was answered with 0, so the whole round of menus must leave no undo step.
    EXPECT_EQ (newSteps(), 0);
}

TEST_F (LoomworkCardMenusBridge, AnOutputCardsGuideTellsHowToWireALayerIntoItAndTurnItOnInTheDaw)
{
    const juce::String guide =
        "Loomwork outputs|Wire a layer's AUDIO into an output node so it lands on its own mixer track (turn that "
        "output on in your DAW), or its MIDI into a MIDI OUT node to play a plain synth per channel in your DAW.\n"
        "2. Turn those outputs on in your DAW:\n"
        "   FL Studio: plugin wrapper > Processing > Connections (Auto map outputs).\n"
        "   Bitwig: the device's multi-out button > Add Missing Chains.\n"
        "   Ableton: another track's Audio From > Velmora > Out 3-4 ...\n"
        "   Logic: load Velmora as Multi Output (16x Stereo), then + on the channel strip.\n"
        "   Cubase / Studio One: activate the outputs in the instrument rack.\n"
        "   Reaper: plugin outputs / Pin Connector.\n"
        "\n"
        "An output the DAW has off plays on Main, so nothing is ever lost. Outputs go out dry: add effects on the DAW's "
        "mixer tracks.";

    page().pollSnapshot();

    // An audio output and a MIDI output must both offer the guide under item id 2 and show the
    // same text.
    for (const auto* card : { "out_each", "out_midi3" })
    {
        SCOPED_TRACE (card);
        // Emptied for each card, since the comparison expects exactly one alert.
        alerts.clear();
        const auto menu = rightClick (card, 2);
        // An assertion that stops the test, because the next check dereferences the found item.
        ASSERT_NE (menu.find (2), nullptr);
        EXPECT_EQ (menu.find (2)->text, "How to use outputs in your DAW...");
        EXPECT_EQ (alerts, juce::StringArray (guide));
    }

    EXPECT_EQ (newSteps(), 0);
}

TEST_F (LoomworkCardMenusBridge, PicksReachTheRackAsOneUndoStepAndAMidiLogKeepsThePagesOwnMenu)
{
    // The shift has to differ from 0 first, or the pick would have nothing to reset. The steps
    // made here are dropped by newSteps() before the click.
    actions().setTransposeOn (0, true);
    actions().setTranspose (0, 5);
    newSteps();
    rightClick ("T0", 1);
    EXPECT_EQ (settings (0).tr.load(), 0);
    EXPECT_EQ (newSteps(), 1);

    // Copy -1 is the layer's own mix; the next argument selects the level in dB (0) or the pan
    // (1).
    actions().setMixValue (0, -1, 0, -6.0f);
    actions().setMixValue (0, -1, 1, 0.5f);
    newSteps();
    // One pick resets both values, the level to a gain of 1.0 and the pan to the centre, yet
    // leaves a single undo step.
    rightClick ("U0", 1);
    EXPECT_FLOAT_EQ (settings (0).gain.load(), 1.0f);
    EXPECT_FLOAT_EQ (settings (0).pan.load(), 0.0f);
    EXPECT_EQ (newSteps(), 1);

    auto& monitors = processor.getRacks().getRackDocument().monitors;
    actions().addMonitor ("L0", 0, 0);
    actions().addMonitor ("L0", 0, 1);
    ASSERT_EQ (monitors.size(), 2u);
    // The ids are copied out now because monitors refers to the live list: removing the first
    // entry moves the log to index 0.
    const auto watch = monitors[0].id, log = monitors[1].id;
    newSteps();
    page().pollSnapshot();

    // The MIDI log's card opens the page's own log menu, not the bridge's
    EXPECT_TRUE (rightClick ("M" + juce::String (log), 0).isEmpty());
    // The page's log menu is a real popup that bypasses the launcher above.
    // dismissAllActiveMenus() returns true only if a menu was open, so this proves that it was
    // shown and also closes it before the next click.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Pick 1 on the other monitor's card removes that monitor, and the log is the one left over.
    rightClick ("M" + juce::String (watch), 1);
    ASSERT_EQ (monitors.size(), 1u);
    EXPECT_EQ (monitors[0].id, log);
    EXPECT_EQ (newSteps(), 1);
}

TEST_F (LoomworkCardMenusBridge, LayerSettingsFromThePageAreClampedToTheirRanges)
{
    struct Case
    {
        // The action and its check are separate functions, so the setting is read only after the
        // action has run.
        std::function<void()> call;
        std::function<bool()> check;
        const char* what;
    };

    // Each row moves its setting away from where the row before left it, for example transpose to
    // 48 and then to -48, which suits the check for one undo step per row. Levels are given in dB
    // and stored as gain: -70 dB becomes exactly 0, 0 dB becomes 1, and +20 dB, a gain of 10, is
    // held to 4.
    const Case cases[] = {
        { [&] { host().onSetTranspose (0, 60); }, [&] { return settings (0).tr.load() == 48; }, "transpose 60" },
        { [&] { host().onSetTranspose (0, -100); }, [&] { return settings (0).tr.load() == -48; }, "transpose -100" },
        { [&] { host().onSetBendRange (0, 200); }, [&] { return settings (0).bend.load() == 96; }, "bend 200" },
        { [&] { host().onSetBendRange (0, -5); }, [&] { return settings (0).bend.load() == 0; }, "bend -5" },
        { [&] { host().onSetLevelDb (0, -1, 0, -70.0f); }, [&] { return settings (0).gain.load() == 0.0f; },
          "mix -70 dB" },
        { [&] { host().onSetLevelDb (0, -1, 0, 0.0f); }, [&] { return settings (0).gain.load() == 1.0f; }, "mix 0 dB" },
        { [&] { host().onSetLevelDb (0, -1, 0, 20.0f); }, [&] { return settings (0).gain.load() == 4.0f; },
          "mix +20 dB" },
        { [&] { host().onSetLevelDb (0, 3, 1, 2.0f); }, [&] { return settings (0).copyAudio[3].pan.load() == 1.0f; },
          "copy 3 pan 2.0" },
    };

    for (const auto& c : cases)
    {
        c.call();
        EXPECT_TRUE (c.check()) << c.what;
        EXPECT_EQ (newSteps(), 1) << c.what;
    }

    // Copy 14 is past the last copy: nothing changes and no step is left
    std::vector<float> pans;

    // Records the pan of each copy, not just the last one, to compare after the call.
    for (const auto& copy : settings (0).copyAudio)
        pans.push_back (copy.pan.load());

    host().onSetLevelDb (0, 14, 1, -1.0f);

    // Comparing them all also catches a write that was redirected to another copy instead of being
    // dropped.
    for (size_t i = 0; i < pans.size(); ++i)
        EXPECT_EQ (settings (0).copyAudio[i].pan.load(), pans[i]) << i;

    EXPECT_EQ (newSteps(), 0);
}

TEST_F (LoomworkCardMenusBridge, CardCommandsWithoutACardAddANoteFilterOrATransposerAsOneStep)
{
    auto& flags = processor.getRacks().getRackDocument().layers[0].flags;
    // Both switches must start off, or the commands below could pass without doing anything.
    ASSERT_FALSE (flags.noteFilter);
    ASSERT_FALSE (flags.transposer);

    // With an empty card id the command acts on layer 0: 9000 switches the note filter on, and
    // 9100 below does the same for the transposer.
    host().onCardWheelPick ({}, 9000);
    EXPECT_TRUE (flags.noteFilter);
    EXPECT_EQ (newSteps(), 1);

    host().onCardWheelPick ({}, 9100);
    EXPECT_TRUE (flags.transposer);
    EXPECT_EQ (newSteps(), 1);

    // The transposer card's menu takes it off again, its shift with it
    actions().setTranspose (0, 3);
    // Drops the step of the shift just made, so the count after the pick covers the removal alone.
    newSteps();
    // Pick 2 removes the card, whereas pick 1 of the same menu only resets the shift.
    rightClick ("T0", 2);
    EXPECT_FALSE (flags.transposer);
    EXPECT_EQ (settings (0).tr.load(), 0);
    EXPECT_EQ (newSteps(), 1);
}

} // namespace loomworkcardmenusbridgetest
