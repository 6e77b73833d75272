// The mixer panel's callbacks over the whole processor with the test delay effect in its slots: the slot and mix
// menus, the MIDI toggles, the notices, the pickers' choosers and the docked and floating editors.

#include "support/GuiTestHelpers.h"
#include "support/SynthHostTestSupport.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/FxChain.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/MappableParameter.h"
#include "processor/plugin/shell/ProcessorParameterMapping.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/hosting/FxEditorWindows.h"
#include "ui/hosting/GenericParameterView.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace testsupport;

namespace fxmixerpanelhostingtest
{
namespace
{
/** A plain editor of a fixed size that says when it is deleted. */
struct Fixed : juce::Component
{
    // The counter belongs to the caller and may be null, in which case the deletion goes
    // uncounted. It is only written in the destructor, so it has to stay valid for as long as the
    // editor does.
    Fixed (int w, int h, int* deletions)
        : deleted (deletions)
    {
        setSize (w, h);
    }
    ~Fixed() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    int* deleted;
};

struct FxMixerPanelTest : ::testing::Test
{
    VelmoraAudioProcessor processor;
    juce::Component dockHost; ///< where the docked frames go, as the editor's content
    // Initialised through makePanel(), which uses processor and dockHost, so both are declared
    // above it. Members are destroyed in reverse order, so the panel also goes before the
    // component that hosts its frames and before the processor it was made from.
    std::unique_ptr<FxMixerPanel> panel = makePanel();
    int deletions = 0;
    // Read before a test body runs, so that the destructor can put back the scale a test has
    // changed in the app settings.
    const int keptScale = getAppSettings().scale().getUiScalePercent();

    // Also called by tests that have reset the panel and need a second one over the same processor
    // and dock host.
    std::unique_ptr<FxMixerPanel> makePanel()
    {
        dockHost.setBounds (0, 0, 1200, 800);
        dockHost.setVisible (true);
        auto made = std::make_unique<FxMixerPanel> (processor.getEditorSide());
        made->editorHost = &dockHost;
        return made;
    }

    ~FxMixerPanelTest() override { getAppSettings().scale().setUiScalePercent (keptScale); }

    FxChain& chain() { return processor.getSoundSources().getFxChain(); }
    static juce::String delayPath() { return testPlugin ("Velmora Test Delay 64").getFullPathName(); }

    // Loading finishes later on the message loop, so this pumps until the slot holds an instance.
    // The assertion leaves only this helper when it fails: the failure is recorded, but the
    // calling test carries on.
    void load (int slot)
    {
        panel->loadEffect (slot, delayPath());
        ASSERT_TRUE (pumpUntil ([&] { return chain().getSlot (slot).instance != nullptr; }, 20000)) << slot;
    }

    // Ownership passes to the returned pointer. Each editor made here adds one to deletions when
    // it is destroyed, which lets a test tell an editor that was moved from one that was deleted
    // and made again.
    FxMixerPanel::EditorPtr editor (int w = 180, int h = 400)
    {
        return FxMixerPanel::EditorPtr (new Fixed (w, h, &deletions));
    }

    /** Runs the posted steps. */
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (50); }

    /** A press on a button of a frame's header or a floating window's toolbar, then the posted steps. */
    template <typename Bar, typename Button>
    static void press (Bar& bar, Button button)
    {
        // The handler is called directly with a point in the middle of the button, so no real
        // mouse or visible window is needed. No mouse-up follows: the press alone has to trigger
        // the button.
        bar.mouseDown (mouseEventAt (bar, bar.getButtonBounds (button).getCentre()));
        pump();
    }

    // Flattens a menu into one comparable line: a separator (id 0) becomes "-", an enabled item
    // "6:Move Down" and a disabled one "5:off:Move Up".
    static juce::String texts (const std::vector<FxMixerPanel::MenuItem>& items)
    {
        juce::StringArray out;
        for (const auto& item : items)
            out.add (item.id == 0 ? "-" : juce::String (item.id) + (item.enabled ? ":" : ":off:") + item.text);
        return out.joinIntoString ("|");
    }
};
} // namespace

TEST_F (FxMixerPanelTest, TheSlotMenuFollowsTheSlotsAroundIt)
{
    // With only slots 0 and 1 filled, each has one neighbour to change places with. Slot 0 has
    // nothing above it and slot 1 has an empty slot below it, so "Move Up" is off in the first and
    // "Move Down" in the second.
    load (0);
    load (1);

    struct Row
    {
        int slot;
        bool bypassed;
        const char* expected;
    };
    const Row rows[] = {
        { 0, false, "1:Open Editor|2:Bypass|-|5:off:Move Up|6:Move Down|7:Replace...|-|8:Remove" },
        { 1, false, "1:Open Editor|2:Bypass|-|5:Move Up|6:off:Move Down|7:Replace...|-|8:Remove" },
        { 1, true, "1:Open Editor|2:Enable|-|5:Move Up|6:off:Move Down|7:Replace...|-|8:Remove" },
    };

    for (const auto& row : rows)
    {
        // The flag is written straight to the chain, without the menu, so the rows show that the
        // text is derived from the slot's state. Between the last two rows only item 2 changes,
        // from "Bypass" to "Enable", and its id stays the same.
        chain().getSlot (row.slot).bypass = row.bypassed;
        EXPECT_EQ (texts (panel->getSlotMenuItems (row.slot)), row.expected) << row.slot;
    }

    EXPECT_EQ (texts (FxMixerPanel::getMixMenuItems()), "1:Automate Mix in Expression Lane");
}

TEST_F (FxMixerPanelTest, SlotMenuResultsChangeTheChainAndMoveTheEditorsWithTheirEffects)
{
    load (1);
    load (2);
    // Two different mixes, so that after the move each value shows which slot it came from.
    chain().getSlot (1).mix = 0.25f;
    chain().getSlot (2).mix = 0.75f;
    auto* const first = chain().getSlot (1).instance.get();

    // Bypass flips and flips back
    for (const bool expected : { true, false })
    {
        panel->slotMenuResult (2, 1);
        EXPECT_EQ (chain().getSlot (1).bypass.load(), expected);
    }

    // Dismissed, an empty slot, an index outside the chain: nothing
    const auto revision = chain().version.load();
    // In order: id 0 is a dismissed menu on a loaded slot, then "Remove" on the empty slot 0,
    // "Remove" on index 4, just past the last slot, and "Move Up" on -1.
    for (const auto [id, slot] : { std::pair { 0, 1 }, std::pair { 8, 0 }, std::pair { 8, 4 }, std::pair { 5, -1 } })
        panel->slotMenuResult (id, slot);
    // An unchanged version shows that none of the four calls altered the chain, which looking at
    // single slots could miss.
    EXPECT_EQ (chain().version.load(), revision);
    EXPECT_NE (chain().getSlot (1).instance, nullptr);

    // "Move Down" on slot 1: the effects, their settings and their editors change places
    panel->dockEditor (1, editor());
    // Only the address is kept, as the editor's identity. The later comparisons show that this
    // very component went from frame 1 to frame 2 and then into the window.
    auto* const docked = panel->getDockedFrame (1)->getEditor();
    panel->slotMenuResult (6, 1);
    EXPECT_EQ (chain().getSlot (2).instance.get(), first);
    EXPECT_FLOAT_EQ (chain().getSlot (2).mix.load(), 0.25f);
    EXPECT_FLOAT_EQ (chain().getSlot (1).mix.load(), 0.75f);
    EXPECT_EQ (panel->getDockedFrame (1), nullptr);
    ASSERT_NE (panel->getDockedFrame (2), nullptr);
    EXPECT_EQ (panel->getDockedFrame (2)->getEditor(), docked);

    // The moved frame's float button floats it from its new slot
    press (*panel->getDockedFrame (2), FxMixerPanel::FxEditorFrame::floatButton);
    pump();
    ASSERT_NE (panel->getFloatWindow (2), nullptr);
    EXPECT_EQ (panel->getFloatWindow (2)->getEditor(), docked);

    // "Replace..." opens the slot's picker; "Remove" empties the slot and closes its editor
    panel->slotMenuResult (7, 2);
    EXPECT_EQ (panel->getCurrentPicker().slot, 2);
    EXPECT_EQ (panel->getCurrentPicker().title, "Effects");
    panel->slotMenuResult (8, 2);
    EXPECT_EQ (chain().getSlot (2).instance, nullptr);
    EXPECT_EQ (panel->getFloatWindow (2), nullptr);
    // One editor was made, and it survived the move and the floating, so the removal accounts for
    // the only deletion.
    EXPECT_EQ (deletions, 1);
}

TEST_F (FxMixerPanelTest, AutomateMixTakesOneHostParameterPerSlot)
{
    load (3);
    load (0);
    // Without a name the label falls back to the slot's number counted from one, so index 3 gives
    // "FX 4 Mix". Slot 0 keeps its name and shows the other form.
    chain().getSlot (3).name = {};
    auto& mapping = processor.getHostParameters().getParameterMapping();
    for (int i = 0; i < HostParameters::numMappableParameters; ++i)
        mapping.unmapParameter (i);
    // All parameters are cleared first and then number 0 is occupied, so the first free one is
    // known to be 1.
    mapping.mapParameter (0, 5, "Taken", -1);

    std::vector<std::pair<int, juce::String>> calls;
    panel->getCallbacks().onAutomateParameter = [&] (int index, const juce::String& label)
    { calls.emplace_back (index, label); };

    // What the host hears: parameter info changed, and nothing else
    struct HostEar : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
        {
            infoChanges += d.parameterInfoChanged ? 1 : 0;
            // The conditional operator binds more loosely than ||, so a call adds at most one
            // here, however many of the three flags are set.
            others += d.latencyChanged || d.programChanged || d.nonParameterStateChanged ? 1 : 0;
        }
        int infoChanges = 0, others = 0;
    } host;
    processor.addListener (&host);

    struct Row
    {
        int id, slot;
        int parameter; ///< -1: no call
        const char* label;
        int infoChanges; ///< so far
    };
    // The rows build on each other. Slot 3 takes parameter 1, its repeat finds that mapping again
    // and leaves the count at 1, and slot 0 takes parameter 2 and raises it to 2. The dismissed
    // menu and the index past the chain leave it there.
    const Row rows[] = {
        { 1, 3, 1, "FX 4 Mix", 1 },
        { 1, 3, 1, "FX 4 Mix", 1 }, // reused, not a second one
        { 1, 0, 2, "Velmora Test Delay 64 Mix", 2 },
        { 0, 3, -1, "", 2 },
        { 1, 4, -1, "", 2 },
    };

    for (const auto& row : rows)
    {
        calls.clear();
        panel->automateMixResult (row.id, row.slot);
        EXPECT_EQ (host.infoChanges, row.infoChanges) << row.slot;
        EXPECT_EQ (host.others, 0);

        if (row.parameter < 0)
        {
            EXPECT_TRUE (calls.empty()) << row.slot;
            continue;
        }

        ASSERT_EQ (calls.size(), 1u) << row.slot;
        EXPECT_EQ (calls[0].first, row.parameter);
        EXPECT_EQ (calls[0].second, row.label);
        auto* parameter = processor.getHostParameters().getMappableParameter (row.parameter);
        EXPECT_EQ (parameter->getMappedIndex(), MappableParameter::effectMix);
        EXPECT_EQ (parameter->getFxSlot(), row.slot);
        EXPECT_EQ (parameter->getName (100), row.label);
    }

    // Parameter 0 was occupied and 1 and 2 were handed out. A repeat that took a new parameter
    // would have pushed the mappings on to number 3.
    EXPECT_FALSE (processor.getHostParameters().getMappableParameter (3)->isMapped());

    // Every host parameter taken: nothing is mapped and no lane is asked for
    for (int i = 0; i < HostParameters::numMappableParameters; ++i)
        mapping.mapParameter (i, 1, "Full", -1);
    calls.clear();
    // The loop has also written over parameter 1, which held slot 3's mix, so there is neither a
    // free parameter nor an earlier mapping to reuse.
    panel->automateMixResult (1, 3);
    EXPECT_TRUE (calls.empty());
    // The listener is a local of this test while the processor belongs to the fixture and outlives
    // it, so it must be unregistered before it goes out of scope.
    processor.removeListener (&host);
}

TEST_F (FxMixerPanelTest, TheMidiTogglesReachOnlyLoadedSlots)
{
    load (1);

    struct Row
    {
        int slot;
        bool set, expected;
    };
    for (const auto& row : { Row { 1, true, true }, Row { 1, false, false }, Row { 2, true, false },
                             Row { 4, true, false }, Row { -1, true, false } })
    {
        panel->setSlotReceivesMidi (row.slot, row.set);
        EXPECT_EQ (panel->slotReceivesMidi (row.slot), row.expected) << row.slot;
    }

    // Reads the flag itself: slotReceivesMidi() returning false for an empty slot would not show
    // whether the value had been stored underneath.
    EXPECT_FALSE (chain().getSlot (2).recvMidi.load());

    panel->dockEditor (1, editor());
    auto& frame = *panel->getDockedFrame (1);
    // The second row above left the flag off, so one press has to turn it on, both in the chain
    // and in the frame's own display.
    press (frame, FxMixerPanel::FxEditorFrame::midiButton);
    EXPECT_TRUE (chain().getSlot (1).recvMidi.load());
    EXPECT_TRUE (frame.isMidiEnabled());
}

TEST_F (FxMixerPanelTest, NoticesNameTheMissingSlotAndLastTwelveSeconds)
{
    struct Row
    {
        int slot;
        const char* name;
        const char* expected;
    };
    for (const auto& row : { Row { 1, "", "Slot 2: effect not found - kept, will re-save" },
                             Row { 0, "Echo", "Slot 1: Echo not found - kept, will re-save" },
                             Row { 3, "Verb", "Slot 4: Verb not found - kept, will re-save" } })
        EXPECT_EQ (FxMixerPanel::missingSlotNotice (row.slot, row.name), row.expected);

    // Two missing slots of a restore: the later notice stays
    juce::XmlElement state ("FxChain");
    // The names cover both wordings and the file does not exist, so both slots are reported
    // missing during the restore. Index 2 comes last, which is why "Slot 3" is the text that
    // remains.
    for (const auto& [index, name] : { std::pair { 1, "" }, std::pair { 2, "Gone" } })
    {
        auto* slot = state.createNewChildElement ("Slot");
        slot->setAttribute ("index", index);
        slot->setAttribute ("file", "/nowhere/Missing.vst3");
        slot->setAttribute ("name", name);
    }
    chain().restoreState (state, processor.getSoundSources().getSynthHost().getFormatManager(), {});
    EXPECT_TRUE (panel->getNotice().getText().isEmpty()); // posted, not yet shown
    pump();
    EXPECT_EQ (panel->getNotice().getText(), "Slot 3: Gone not found - kept, will re-save");

    const auto at = panel->getNotice().getTime();
    // The time is passed in, so the limit is checked without waiting. It is exclusive: the notice
    // still shows 11999 ms after it was set and no longer at 12000.
    EXPECT_TRUE (panel->getNotice().isShowing (at + 11999));
    EXPECT_FALSE (panel->getNotice().isShowing (at + 12000));
}

TEST_F (FxMixerPanelTest, ANoticeQueuedForAPanelThatWentIsDropped)
{
    // Calls the callback the panel has installed on the chain, which queues a notice without a
    // real restore.
    chain().onPluginMissing (1, "");
    panel.reset();
    // The panel takes its callback off the chain when it is destroyed, so the chain cannot call
    // into a deleted panel.
    EXPECT_EQ (chain().onPluginMissing, nullptr);

    // The queued notice finds no panel, and never reaches the next one
    panel = makePanel();
    // The loop runs only after the second panel exists. The queued step therefore meets a live
    // panel, but not the one it was posted for.
    pump();
    EXPECT_TRUE (panel->getNotice().getText().isEmpty());
}

TEST_F (FxMixerPanelTest, PickersLoadWhatTheirChoosersChoose)
{
    struct Request
    {
        juce::String title, pattern;
    };
    std::vector<Request> requests;
    juce::File answer;
    // Replaces the file dialog with one that notes its title and pattern and answers at once.
    // While answer is still a default juce::File it plays the part of a dismissed chooser.
    panel->getCallbacks().launchChooser =
        [&] (const juce::String& title, const juce::String& pattern, std::function<void (const juce::File&)> onResult)
    {
        requests.push_back ({ title, pattern });
        onResult (answer);
    };

    // Dismissed: nothing loads
    auto effects = panel->makeEffectPickerActions (2);
    effects.browse();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Load Effect");
    EXPECT_EQ (requests[0].pattern, "*.vst3");
    // A load would finish only on the message loop, so the loop runs before the slot is checked.
    // Without this the slot would be empty even if a load had been started.
    pump();
    EXPECT_EQ (chain().getSlot (2).instance, nullptr);

    answer = juce::File (delayPath());
    effects.browse();
    EXPECT_TRUE (pumpUntil ([&] { return chain().getSlot (2).instance != nullptr; }, 20000));
    EXPECT_EQ (chain().getSlot (2).file, delayPath());

    // The generator's picker: a file that holds no generator leaves the failure notice
    auto generators = panel->makeGeneratorPickerActions();
    EXPECT_EQ (generators.title, "MIDI generators");
    answer = juce::File ("/nowhere/NoGenerator.vst3");
    generators.browse();
    EXPECT_EQ (requests.back().title, "Load MIDI Generator");
    // The failure is reported later, not from within browse(), so the test waits for the notice to
    // get a text.
    EXPECT_TRUE (pumpUntil ([&] { return panel->getNotice().getText().isNotEmpty(); }, 5000));
    EXPECT_EQ (panel->getNotice().getText(), "MIDI GEN: could not load that plugin");
}

TEST_F (FxMixerPanelTest, FloatHostSizesFollowTheUiScale)
{
    struct Row
    {
        int w, h, scale, hostW, hostH;
    };
    // The rows fit a width of at least 220 and a height with 30 added, both scaled and rounded
    // down, while the editor's own size is not scaled. For 180x400 at 125 percent, 220 * 1.25 =
    // 275 is wider than 180, and 400 + 37 (from 37.5) gives 437. The 600 wide editor keeps its
    // width.
    for (const auto& r :
         { Row { 180, 400, 125, 275, 437 }, Row { 600, 400, 125, 600, 437 }, Row { 100, 50, 75, 165, 72 },
           Row { 300, 200, 200, 440, 260 }, Row { 219, 10, 101, 222, 40 } })
        EXPECT_EQ (FxMixerPanel::FxFloatHost::sizeFor ({ r.w, r.h }, r.scale), juce::Point<int> (r.hostW, r.hostH))
            << r.w << "x" << r.h << " at " << r.scale;
}

TEST_F (FxMixerPanelTest, ReDockKeepsTheEditorAndClosingDestroysIt)
{
    // Fixes the scale so that the 180x400 editor gives a host of 275x437 further down, whatever
    // the settings held before. The fixture restores the old value.
    getAppSettings().scale().setUiScalePercent (125);
    load (3);

    // Nothing floats without a frame, outside the chain or from an empty slot; an empty slot's editor is deleted
    panel->floatSlotEditor (3);
    panel->floatSlotEditor (4);
    panel->dockEditor (1, editor());
    EXPECT_EQ (panel->getDockedFrame (1), nullptr);
    EXPECT_EQ (deletions, 1);
    panel->floatSlotEditor (1);
    EXPECT_EQ (panel->getFloatWindow (1), nullptr);
    EXPECT_EQ (panel->getFloatWindow (3), nullptr);
    // Forgets the editor that the empty slot refused, so the counts from here on concern slot 3
    // alone.
    deletions = 0;

    panel->dockEditor (3, editor());
    auto* const shown = panel->getDockedFrame (3)->getEditor();
    panel->getDockedFrame (3)->onFloat();
    EXPECT_NE (panel->getDockedFrame (3), nullptr); // posted: the frame's own click has returned first
    pump();

    auto* window = panel->getFloatWindow (3);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (panel->getDockedFrame (3), nullptr);
    EXPECT_EQ (window->getEditor(), shown);
    EXPECT_EQ (window->getName(), "Velmora Test Delay 64");
    EXPECT_EQ (window->getHost()->getBounds().getWidth(), 275);
    EXPECT_EQ (window->getHost()->getBounds().getHeight(), 437);
    // The component was given a new parent, not copied or rebuilt, so whatever state it holds goes
    // along with it.
    EXPECT_EQ (shown->getParentComponent(), window->getHost());
    EXPECT_TRUE (window->isAlwaysOnTop());

    // The pin toggle
    press (*window->getHost(), FxMixerPanel::FxFloatHost::pinButton);
    EXPECT_FALSE (window->isAlwaysOnTop());
    EXPECT_FALSE (window->getHost()->isPinned());
    EXPECT_EQ (window->getHost()->getHint(), "Normal stacking");

    // "RE-DOCK": the same editor in a new frame
    window->getHost()->onReDock();
    pump();
    EXPECT_EQ (panel->getFloatWindow (3), nullptr);
    ASSERT_NE (panel->getDockedFrame (3), nullptr);
    EXPECT_EQ (panel->getDockedFrame (3)->getEditor(), shown);
    // Still no deletion after going from frame to window and back to a frame.
    EXPECT_EQ (deletions, 0);

    // The window's close button: the editor goes with the window
    panel->floatSlotEditor (3);
    ASSERT_NE (panel->getFloatWindow (3), nullptr);
    panel->getFloatWindow (3)->closeButtonPressed();
    EXPECT_EQ (panel->getFloatWindow (3), nullptr);
    // Closing the window is not the same as docking again: no frame comes back, and the editor is
    // deleted.
    EXPECT_EQ (panel->getDockedFrame (3), nullptr);
    EXPECT_EQ (deletions, 1);

    // A docked frame's close button (posted) deletes it with its editor
    panel->dockEditor (3, editor());
    press (*panel->getDockedFrame (3), FxMixerPanel::FxEditorFrame::closeButton);
    pump();
    EXPECT_EQ (panel->getDockedFrame (3), nullptr);
    EXPECT_EQ (deletions, 2);

    // A step posted for a panel that went does nothing
    panel->dockEditor (3, editor());
    panel->getDockedFrame (3)->onFloat();
    panel.reset();
    // The panel's destruction deletes the frame and its editor straight away. The float step is
    // still queued at this point, and the pump after it has to run it without touching either.
    EXPECT_EQ (deletions, 3);
    pump();
}

TEST_F (FxMixerPanelTest, TheGeneratorWindowIsTitledAndItsClosePostsTheDeletion)
{
    // The expected title goes through fromUTF8 because the plain juce::String constructor expects
    // ASCII characters.
    EXPECT_EQ (GenFloatWindow::titleFor ("Arp"), juce::String::fromUTF8 ("Arp \xe2\x80\x94 MIDI GEN"));

    auto window = GenFloatWindow::create ("Arp", *panel);
    EXPECT_EQ (window->getName(), GenFloatWindow::titleFor ("Arp"));
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_FALSE (window->getWantsKeyboardFocus());

    // Closed while the panel goes: the posted deletion finds no panel
    window->closeButtonPressed();
    panel.reset();
    pump();

    // Without a loaded generator there is no window to show, and a failed load says so
    panel = makePanel();
    panel->showGeneratorWindow();
    EXPECT_EQ (panel->getGeneratorWindow(), nullptr);
    // An empty result stands for a failed load, so the notice is checked without loading a file.
    panel->generatorLoaded ({});
    EXPECT_EQ (panel->getNotice().getText(), "MIDI GEN: could not load that plugin");
    panel->showGeneratorPicker();
    EXPECT_EQ (panel->getCurrentPicker().title, "MIDI generators");
    // The generator does not sit in the effect chain, so its picker carries -1 where an effect
    // picker carries a slot index.
    EXPECT_EQ (panel->getCurrentPicker().slot, -1);
}

TEST_F (FxMixerPanelTest, ALoadedGeneratorShowsItsWindowAndTakesItAlongWhenItGoes)
{
    auto& generator = processor.getSoundSources().getMidiGenerator();
    panel->loadMidiGenerator (testPlugin ("Velmora Test Riffer").getFullPathName());
    // Nothing here asks for the window: it opens when the load succeeds, so its appearance also
    // marks the end of the load.
    ASSERT_TRUE (pumpUntil ([&] { return panel->getGeneratorWindow() != nullptr; }, 20000));

    auto* window = panel->getGeneratorWindow();
    EXPECT_EQ (window->getName(), GenFloatWindow::titleFor ("Velmora Test Riffer"));
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_GE (window->getWidth(), 220);

    // Shown again: the same window; its close button deletes it (posted), and it can be shown anew
    panel->showGeneratorWindow();
    EXPECT_EQ (panel->getGeneratorWindow(), window);
    window->closeButtonPressed();
    // The click only posts the deletion, so the window must still exist here. It goes when the
    // loop runs next.
    EXPECT_EQ (panel->getGeneratorWindow(), window);
    pump();
    EXPECT_EQ (panel->getGeneratorWindow(), nullptr);
    panel->showGeneratorWindow();
    ASSERT_NE (panel->getGeneratorWindow(), nullptr);

    // Unloaded, the generator takes its window with it
    const auto windows = juce::Desktop::getInstance().getNumComponents();
    generator.unload();
    EXPECT_EQ (panel->getGeneratorWindow(), nullptr);
    // The loop is not run after the unload, so the window must leave the desktop within that call.
    // The count shows that the window itself has gone, not just the panel's pointer to it.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows - 1);
    panel->showGeneratorWindow();
    EXPECT_EQ (panel->getGeneratorWindow(), nullptr);
}

TEST_F (FxMixerPanelTest, LoadsBypassAndRemovalReportTheChainsLatency)
{
    processor.prepareToPlay (48000.0, 256); // the hosted delay tells its latency once prepared
    load (0); // the load's end reports the delay's 64 samples
    EXPECT_EQ (processor.getLatencySamples(), 64);

    struct Row
    {
        int id, slot, latency;
    };
    // Each row starts from the state the last one left: item 2 bypasses the delay (0), item 2
    // again enables it (64), and item 8 removes it (0).
    for (const auto& row : { Row { 2, 0, 0 }, Row { 2, 0, 64 }, Row { 8, 0, 0 } })
    {
        panel->slotMenuResult (row.id, row.slot);
        EXPECT_EQ (processor.getLatencySamples(), row.latency) << row.id;
    }

    // A load that fails only reports and opens nothing
    panel->loadEffect (1, "/nowhere/Nothing.vst3");
    pump();
    EXPECT_EQ (chain().getSlot (1).instance, nullptr);
    EXPECT_EQ (panel->getDockedFrame (1), nullptr);
    processor.releaseResources();
}

TEST_F (FxMixerPanelTest, TheFloatingWindowsMidiToggleSetsTheSlotsFlag)
{
    load (2);
    panel->dockEditor (2, editor());
    // The host's toolbar has its own MIDI button, so this covers the same flag from a floating
    // window that the docked frame's header covers elsewhere.
    panel->floatSlotEditor (2);
    auto* host = panel->getFloatWindow (2)->getHost();
    EXPECT_FALSE (host->isMidiEnabled());

    for (const bool expected : { true, false })
    {
        press (*host, FxMixerPanel::FxFloatHost::midiButton);
        EXPECT_EQ (chain().getSlot (2).recvMidi.load(), expected);
        EXPECT_EQ (host->isMidiEnabled(), expected);
    }
}

// The middle slot's menu, item by item, with an effect in each of the first three slots: every enabled pick, made
// through the panel's own result, changes the chain, opens the effect's editor or opens the slot's picker
TEST_F (FxMixerPanelTest, EveryEnabledItemOfTheSlotMenuAnswers)
{
    // The middle slot needs a loaded neighbour on both sides, or one of its two move items would
    // be disabled and skipped.
    for (const int slot : { 0, 1, 2 })
        load (slot);

    // Puts everything a menu item may change into one string: the chain's version, each slot's
    // instance, bypass and editor, the open picker, and the notice. Two equal strings mean that
    // nothing visible happened.
    const auto trace = [this]
    {
        juce::StringArray t;
        t.add (juce::String ((juce::int64) chain().version.load()));

        for (int s = 0; s < 3; ++s)
            t.add (juce::String::toHexString ((juce::pointer_sized_int) chain().getSlot (s).instance.get())
                   + (chain().getSlot (s).bypass.load() ? " bypassed" : "")
                   + (panel->getDockedFrame (s) != nullptr ? " docked" : "")
                   + (panel->getFloatWindow (s) != nullptr ? " floating" : ""));

        t.add (juce::String (panel->getCurrentPicker().slot) + " " + panel->getCurrentPicker().title);
        // The time is included so that a notice repeating the same text would still count as an
        // answer.
        t.add (panel->getNotice().getText() + " " + juce::String ((juce::int64) panel->getNotice().getTime()));
        return t.joinIntoString ("|");
    };

    int walked = 0;
    juce::StringArray silent;

    // The items are fetched once and the chain changes while they are walked. After "Move Up" slot
    // 1 holds the neighbour's effect, so "Move Down" still has something to move, and "Remove"
    // comes last because it empties the slot.
    for (const auto& item : panel->getSlotMenuItems (1))
    {
        if (item.id == 0 || ! item.enabled)
            continue;

        const auto before = trace();
        panel->slotMenuResult (item.id, 1);
        // Some answers are posted, so the loop runs before the second trace is taken.
        pump();

        if (trace() == before)
            silent.add (juce::String (item.id) + " " + item.text);

        ++walked;
    }

    // The six are ids 1, 2, 5, 6, 7 and 8. The count keeps the test from passing on a menu that is
    // empty or has disabled items.
    EXPECT_EQ (walked, 6);
    EXPECT_TRUE (silent.isEmpty()) << "items that did nothing: " << silent.joinIntoString ("; ");
}

TEST_F (FxMixerPanelTest, OpenEditorOnAnEffectWithoutAWindowShowsItsParameters)
{
    load (0);
    // The test depends on an effect that has no editor of its own. With one, "Open Editor" would
    // not need the parameter list, so the test stops here if that no longer holds.
    ASSERT_FALSE (velmora::processor::pluginguard::hasEditor (*chain().getSlot (0).instance));
    EXPECT_TRUE (panel->getNotice().getText().isEmpty()) << "loading it opens no window and says nothing";
    panel->slotMenuResult (1, 0);
    EXPECT_TRUE (panel->getNotice().getText().isEmpty()) << panel->getNotice().getText();
    ASSERT_NE (panel->getDockedFrame (0), nullptr);
    auto* view = dynamic_cast<velmora::ui::GenericParameterView*> (panel->getDockedFrame (0)->getEditor());
    ASSERT_NE (view, nullptr);
    // One row for each parameter of the hosted instance, so the view neither leaves out nor adds
    // any.
    EXPECT_EQ (view->getNumRows(), chain().getSlot (0).instance->getParameters().size());
    EXPECT_EQ (panel->getFloatWindow (0), nullptr);
}

} // namespace fxmixerpanelhostingtest
