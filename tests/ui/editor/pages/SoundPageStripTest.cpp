// The Sound page's mapping strip and what its buttons, the hosted view's pills and the set-up card ask of the window:
// Learn, clear and the header's "?", the guides (one card at a time, the plug-in's window back after it), the
// extensions menu, the MPE status light, "Reset Size", and the set-up card's output mode and its dismissal.

#include "processor/plugin/shell/HostParameters.h"
#include "support/GuiTestHelpers.h"
#include "support/StubPluginInstance.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/PluginCatalog.h"
#include "processor/plugin/shell/ProcessorParameterMapping.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/devices/SoundSetupCommands.h"
#include "ui/editor/header/OutputModePill.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/pages/SoundPageFaces.h"
#include "ui/editor/pages/SoundPageStripRequests.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/hosting/HostedPluginEditorTitleBar.h"
#include "ui/midi/MpeGuideDialog.h"

#include <cmath>

using namespace velmora::ui;
using namespace editortest;

namespace soundpagestriptest
{
namespace
{
/** An effect with two parameters that never processes (the strip only reads and watches its parameters). */
struct FakeEffect final : testsupport::StubPluginInstance
{
    FakeEffect()
        : StubPluginInstance ("Fake Effect", { { "drive", "Drive", 0.2f }, { "tone", "Tone", 0.5f } })
    {
    }
};

struct SoundPageStrip : EditorFixture
{
    ParamMappingStrip& strip() { return editor->getSoundPage().paramMappingStrip; }
    ParamMappingStripControls& controls() { return strip().controls; }
    velmora::processor::FxChain& fx() { return processor.getSoundSources().getFxChain(); }
    velmora::processor::ProcessorParameterMapping& mapping()
    {
        return processor.getEditorSide().getHostParameters().getParameterMapping();
    }

    void TearDown() override
    {
        if (controls().isLearning())
            controls().finishLearn (false);

        for (int slot = 0; slot < velmora::processor::FxChain::numSlots; ++slot)
            fx().getSlot (slot).instance.reset();

        EditorFixture::TearDown();
    }

    /** Learn as a click leaves it: the button toggled itself, then its callback ran. */
    void clickLearn()
    {
        controls().learnButton.setToggleState (! controls().learnButton.getToggleState(), juce::dontSendNotification);
        controls().learnButton.onClick();
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    static bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
    {
        for (int waited = 0; ! done() && waited < timeoutMs; waited += 20)
            pump (20);

        return done();
    }

    MpeGuideDialog* guide() { return dynamic_cast<MpeGuideDialog*> (editor->getDialogs().mpeGuideCard.get()); }
};
} // namespace

// Learn with nothing loaded never stays on and says so for 60 ticks; with only an effect loaded it watches the
// effect, and the effect's first moved parameter binds to the first free slot
TEST_F (SoundPageStrip, LearnNeedsASynthOrAnEffectAndBindsTheFirstMove)
{
    auto& learn = controls().learnButton;

    struct Row
    {
        const char* name;
        bool effectLoaded;
        bool learning;
        const char* text;
        int countdown;
    };

    const Row rows[] = {
        { "nothing loaded", false, false, "Load a synth first", ParamMappingStripControls::noticeTicks },
        { "only an effect loaded", true, true, "Move a knob", 0 },
    };

    for (const auto& row : rows)
    {
        if (row.effectLoaded)
            fx().getSlot (0).instance.reset (new FakeEffect());

        clickLearn();
        EXPECT_EQ (controls().isLearning(), row.learning) << row.name;
        EXPECT_EQ (learn.getToggleState(), row.learning) << row.name;
        EXPECT_EQ (learn.getButtonText(), juce::String (row.text)) << row.name;
        EXPECT_EQ (controls().getNoticeCountdown(), row.countdown) << row.name;
        EXPECT_EQ (fx().learning, row.learning) << row.name;
        EXPECT_EQ (fx().learnListenedPlugins[0] != nullptr, row.effectLoaded) << row.name;
    }

    EXPECT_EQ (fx().learnSnapshots[0].size(), 2);
    EXPECT_FLOAT_EQ (fx().learnSnapshots[0][0], 0.2f);

    // The selector starts on the first slot; with no slot chosen the effect's "Tone" moves and binds to the first
    // slot that maps nothing (some have default mappings)
    EXPECT_EQ (controls().getSelectedSlot(), 0);
    controls().slotSelector.setSelectedId (0, juce::dontSendNotification);
    int firstFree = 0;

    while (mapping().mappedParameterName (firstFree).isNotEmpty())
        ++firstFree;

    ASSERT_LT (firstFree, ParamMappingStripControls::numSlots);
    // A move binds once the first looks have marked what moves by itself
    ASSERT_TRUE (
        pumpUntil ([this] { return fx().learnPollCount >= velmora::processor::FxChain::learnWarmUpPolls; }, 3000));
    auto* tone = fx().getSlot (0).instance->getParameters()[1];
    tone->setValue (0.9f);
    ASSERT_TRUE (pumpUntil ([this] { return ! controls().isLearning(); }, 3000));
    EXPECT_EQ (mapping().mappedParameterName (firstFree), "FX1: Tone");
    EXPECT_EQ (controls().getSelectedSlot(), firstFree);
    EXPECT_EQ (controls().slotSelector.getItemText (firstFree), "FX1: Tone");
    EXPECT_EQ (learn.getButtonText(), "Bound: FX1: Tone");
    EXPECT_FALSE (fx().learning);
    EXPECT_EQ (fx().learnListenedPlugins[0], nullptr);

    // The bound notice returns to "Learn" after its 60 ticks
    ASSERT_TRUE (pumpUntil ([&learn] { return learn.getButtonText() == "Learn"; }, 4000));
    EXPECT_EQ (controls().getNoticeCountdown(), 0);
}

// Learn with nothing loaded: the notice stays for about two seconds, then the button reads "Learn" again
TEST_F (SoundPageStrip, TheLoadASynthNoticeReturnsToLearn)
{
    auto& learn = controls().learnButton;
    clickLearn();
    pump (1000);
    EXPECT_EQ (learn.getButtonText(), "Load a synth first");
    EXPECT_GT (controls().getNoticeCountdown(), 0);
    ASSERT_TRUE (pumpUntil ([&learn] { return learn.getButtonText() == "Learn"; }, 3000));
    EXPECT_FALSE (learn.getToggleState());
}

// Switching Learn off ends the watch and binds nothing that did not move
TEST_F (SoundPageStrip, LearnSwitchedOffEndsTheWatch)
{
    const auto names = [this]
    {
        juce::StringArray all;

        for (int slot = 0; slot < ParamMappingStripControls::numSlots; ++slot)
            all.add (mapping().mappedParameterName (slot));

        return all;
    };

    const auto before = names();
    fx().getSlot (0).instance.reset (new FakeEffect());
    clickLearn();
    ASSERT_TRUE (controls().isLearning());
    clickLearn();
    EXPECT_FALSE (controls().isLearning());
    EXPECT_FALSE (fx().learning);
    EXPECT_EQ (fx().learnListenedPlugins[0], nullptr);
    EXPECT_EQ (controls().learnButton.getButtonText(), "Learn");
    EXPECT_EQ (names(), before);
}

// "×" clears only a selected slot
TEST_F (SoundPageStrip, ClearUnmapsTheSelectedSlotOnly)
{
    mapping().mapParameter (3, 1, "Tone", 0);
    controls().refreshMappedParamNames();
    ASSERT_EQ (controls().slotSelector.getItemText (3), "Tone");

    struct Row
    {
        int selectedId;
        bool stillMapped;
    };

    for (const auto& row : { Row { 0, true }, Row { 3, true }, Row { 4, false } })
    {
        controls().slotSelector.setSelectedId (row.selectedId, juce::dontSendNotification);
        controls().clearButton.onClick();
        EXPECT_EQ (mapping().mappedParameterName (3).isNotEmpty(), row.stillMapped) << row.selectedId;
    }

    EXPECT_EQ (controls().slotSelector.getItemText (3), "Param 4");
}

// The header's "?" sends the strip's name and its note, or the general tips when the note is empty
TEST_F (SoundPageStrip, TheHeaderGuideFallsBackOnTheGeneralTips)
{
    juce::StringArray shown;
    strip().onShowSynthGuide = [&shown] (const juce::String& title, const juce::String& text)
    { shown.add (title + "|" + text); };

    strip().setPluginHeader ("Some Synth", "", 3);
    controls().headerHelpButton.onClick();
    strip().setPluginHeader ("Other Synth", "Turn MPE on", 0);
    controls().headerHelpButton.onClick();

    EXPECT_EQ (shown, (juce::StringArray { "Some Synth|" + ParamMappingStripControls::generalTips,
                                           "Other Synth|Turn MPE on" }));
}

// Two guides leave one card; while it shows the plug-in's window is hidden, and its close brings the window back
TEST_F (SoundPageStrip, OneGuideAtATimeAndThePluginWindowBackAfterIt)
{
    getAppSettings().setInt ("pluginHostingMode", 1, false); // docked as a child, not a window of its own
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    auto& view = editor->getSoundPage().hostedPluginEditor;
    view.setPluginEditor (std::make_unique<juce::Component>(), "Fake Synth");

    strip().onShowMappingHelp();
    auto* first = guide();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getSteps().size(), 7);
    EXPECT_EQ (first->getSteps()[0], "Pick a Param slot -- or let Learn take the first free one");
    EXPECT_TRUE (view.isPluginEditorHidden());

    strip().controls.headerHelpButton.onClick();
    auto* second = guide();
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);
    pump (50);

    int guidesShown = 0;

    for (auto* child : editor->getChildren())
        guidesShown += dynamic_cast<MpeGuideDialog*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (guidesShown, 1);
    EXPECT_TRUE (view.isPluginEditorHidden());

    second->onClose();
    EXPECT_EQ (guide(), nullptr);
    EXPECT_FALSE (view.isPluginEditorHidden());
    pump (50);
    view.clearPluginEditor();
}

// The MPE status light: 0 green, 1 amber, 2 red, anything else grey; the strip's header sets the view's
TEST_F (SoundPageStrip, TheMpeStatusLight)
{
    const std::pair<int, juce::uint32> rows[] = { { 0, 0xff22c55e }, { 1, 0xfff59e0b }, { 2, 0xffef4444 },
                                                  { 3, 0xff64748b }, { 7, 0xff64748b }, { -1, 0xff64748b } };

    for (const auto& [status, colour] : rows)
        EXPECT_EQ (hostedview::tierColour (status), colour) << status;

    strip().setPluginHeader ("Some Synth", "", 7);
    EXPECT_EQ (editor->getSoundPage().hostedPluginEditor.getTitleBar().synthTier, 7);
}

// With no extension turned on the menu holds its header and the disabled "None turned on"; ids 1..n otherwise
TEST_F (SoundPageStrip, TheSynthExtensionsMenu)
{
    const auto read = [] (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.add (juce::String (item.itemID) + ":" + item.text + (item.isSectionHeader ? ":header" : "")
                       + (item.isEnabled ? "" : ":off"));
        }

        return items;
    };

    EXPECT_EQ (read (SoundPageStripRequests::buildSynthExtensionsMenu ({})),
               (juce::StringArray { "0:Extensions for the synth:header", "-1:None turned on:off" }));
    EXPECT_EQ (read (SoundPageStripRequests::buildSynthExtensionsMenu ({ "A", "B" })),
               (juce::StringArray { "0:Extensions for the synth:header", "1:A", "2:B" }));

    // Choices outside 1..n run nothing and stay on the page
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    for (const int result : { -1, 0, 3 })
    {
        SoundPageStripRequests::runSynthExtension (*editor, { { 0, 0 }, { 0, 1 } }, result);
        EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::sound) << result;
    }
}

// "Reset Size" with nothing docked returns the window to 1400 x 850
TEST_F (SoundPageStrip, ResetSizeWithNothingLoaded)
{
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->getWindowFrame().setBoundsGuarded (1000, 700);
    ASSERT_EQ (editor->getWidth(), 1000);
    strip().onResetSize();
    EXPECT_EQ (editor->getWidth(), 1400);
    EXPECT_EQ (editor->getHeight(), 850);
}

// The strip's "Mixer" opens and closes the mixer page, as the header's button does
TEST_F (SoundPageStrip, MixerOpensAndClosesTheMixerPage)
{
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    auto& page = *editor->getPages().mixer;
    ASSERT_FALSE (getAppSettings().getBool ("mixerPanelOpen"));

    controls().mixerButton.onClick();
    EXPECT_TRUE (getAppSettings().getBool ("mixerPanelOpen"));
    EXPECT_TRUE (page.isVisible());

    controls().mixerButton.onClick();
    EXPECT_FALSE (getAppSettings().getBool ("mixerPanelOpen"));
    EXPECT_FALSE (page.isVisible());
}

// The detach button reads "Re-dock" while the plug-in editor floats
TEST_F (SoundPageStrip, TheDetachedLabelFollowsTheView)
{
    auto& view = editor->getSoundPage().hostedPluginEditor;

    for (const bool detached : { true, false })
    {
        view.getCallbacks().onDetachedChanged (detached);
        EXPECT_EQ (strip().editorDetached, detached);
        EXPECT_EQ (controls().detachButton.getButtonText(), detached ? "Re-dock" : "Detach");
    }
}

// With the built-in shell showing, Detach floats the shell in its own window and docks it again
TEST_F (SoundPageStrip, DetachMovesTheBuiltInShellWhenItShows)
{
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    auto& page = editor->getSoundPage();
    page.builtInSynthShell.setVisible (true);
    page.hostedPluginEditor.setVisible (false);

    for (const bool detached : { true, false })
    {
        strip().onToggleDetach();
        EXPECT_EQ (page.isBuiltInShellDetached(), detached);
        EXPECT_FALSE (page.hostedPluginEditor.isFloating());
    }
}

// The space lock is stored and names what the spacebar drives
TEST_F (SoundPageStrip, TheSpaceLockToggle)
{
    auto& toggle = controls().spaceLockButton;

    for (const bool on : { true, false })
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        toggle.onClick();
        EXPECT_EQ (getAppSettings().getBool ("synthSpaceLock"), on);
        EXPECT_EQ (toggle.getButtonText(), on ? "Space: Roll" : "Space: Synth");
    }

    // Flipped from the view's pill: the strip's toggle follows
    for (const bool on : { true, false })
    {
        getAppSettings().setBool ("synthSpaceLock", on);
        editor->getSoundPage().hostedPluginEditor.getCallbacks().onSpaceLockChanged();
        EXPECT_EQ (toggle.getToggleState(), on);
        EXPECT_EQ (toggle.getButtonText(), on ? "Space: Roll" : "Space: Synth");
    }
}

// The set-up card: the pitch-wheel choice flips the header's pill at once and its hint reads the pitch-wheel range;
// NOT NOW closes it for this instance and the quick start for good
TEST_F (SoundPageStrip, TheSoundSetupCardsCallbacks)
{
    auto& settings = processor.getEditorSide().getSettings();
    settings.monoBendRange.store (12);
    settings.mpePitchBendRange.store (48);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    auto& card = SoundSetupCommands::showSoundSetupCard (*editor);
    ASSERT_EQ (editor->getDialogs().soundSetupCard.get(), &card);
    EXPECT_EQ (card.getParentComponent(), editor.get());
    EXPECT_EQ (card.isPitchWheel(), 0);
    EXPECT_EQ (card.bendRange(), 48);

    for (const int mode : { 1, 0, 1 })
    {
        card.setMode (mode);
        EXPECT_EQ (settings.midiOutputMode.load(), mode);
        EXPECT_EQ (card.isPitchWheel(), mode);
        EXPECT_EQ (card.bendRange(), mode == 1 ? 12 : 48);
        ASSERT_NE (editor->getOutputModePill(), nullptr);
        EXPECT_EQ (editor->getOutputModePill()->usePitchWheel, mode == 1);
    }

    EXPECT_TRUE (settings.soundSetupSeen.load());

    // CHOOSE AN INSTRUMENT: the built-in shell closes and the synth browser shows
    auto& page = editor->getSoundPage();
    page.builtInSynthShell.setVisible (true);
    page.hostedPluginEditor.setVisible (false);
    card.onChooseInstrument();
    EXPECT_FALSE (page.builtInSynthShell.isVisible());
    EXPECT_TRUE (page.hostedPluginEditor.isVisible());

    // MIDI FX opens the edition's page and DAW GUIDES the guides page, and nothing else
    juce::StringArray opened;
    auto saved = SoundSetupCommands::browserLauncher();
    SoundSetupCommands::browserLauncher() = [&opened] (const juce::URL& url)
    {
        opened.add (url.toString (false));
        return true;
    };
    card.onMidiFx();
    card.onDawGuides();
    SoundSetupCommands::browserLauncher() = saved;
    EXPECT_EQ (opened,
               (juce::StringArray { SoundSetupCommands::midiFxEditionAddress, SoundSetupCommands::dawGuidesAddress }));
    EXPECT_NE (editor->getDialogs().soundSetupCard, nullptr) << "the guides leave the card open";

    settings.soundSetupSeen.store (false);
    getAppSettings().setBool ("showSynthQuickStart", true);
    card.onDone (false);
    EXPECT_TRUE (settings.soundSetupSeen.load());
    EXPECT_FALSE (getAppSettings().getBool ("showSynthQuickStart"));
    EXPECT_NE (editor->getDialogs().soundSetupCard, nullptr); // removed after this message
    pump (50);
    EXPECT_EQ (editor->getDialogs().soundSetupCard, nullptr);

    for (const auto page : { VelmoraAudioProcessorEditor::Page::pianoRoll, VelmoraAudioProcessorEditor::Page::sound })
    {
        editor->setEditorView (page);
        EXPECT_EQ (editor->getDialogs().soundSetupCard, nullptr);
    }
}

TEST_F (SoundPageStrip, ABrowserRowsQuestionMarkShowsThatSynthsGuide)
{
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    auto& view = editor->getSoundPage().hostedPluginEditor;
    PluginListEntry entry;
    entry.name = "Zorblax";
    entry.path = juce::File ("/nowhere/Zorblax.vst3");
    processor.getSoundSources().getPluginCatalog().deliverEntries ({ entry });
    view.refreshSynthList();

    auto& list = view.getBrowser().unknownColumn.list;
    int row = -1;

    for (int i = 0; i < list.entries.size(); ++i)
        if (list.entries[i].name == "Zorblax")
            row = i;

    ASSERT_GE (row, 0) << "the unknown column lists it";
    juce::Image image (juce::Image::ARGB, juce::jmax (1, list.getWidth()), juce::jmax (1, list.getHeight()), true);
    juce::Graphics g (image);
    list.paint (g);
    const auto dot = list.getInfoDot (row);
    ASSERT_FALSE (dot.isEmpty());
    list.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), dot.getCentre(), {}, 0.0f, 0.0f,
                                    0.0f, 0.0f, 0.0f, &list, &list, juce::Time(), dot.getCentre(), juce::Time(), 1,
                                    false));

    auto* shown = guide();
    ASSERT_NE (shown, nullptr) << "the row's ? opened no guide";
    EXPECT_TRUE (shown->getTitle().contains ("Zorblax")) << shown->getTitle();
    ASSERT_FALSE (shown->getSteps().isEmpty());
    EXPECT_TRUE (shown->getSteps()[0].startsWith ("Zorblax may or may not be MPE compatible."));
}

} // namespace soundpagestriptest

namespace soundpagestriptest
{
// The learn cycle tick by tick (the timer's ticks called directly): the notice with nothing loaded lasts 60 ticks;
// a learn counts down from "Move a knob  12s" once every 30 ticks and, with no move, ends on its 361st tick with
// "No knob move seen" for 45 ticks and nothing bound
TEST_F (SoundPageStrip, TheLearnCycleTickByTick)
{
    auto& learn = controls().learnButton;
    const auto tick = [this] (int n)
    {
        for (int i = 0; i < n; ++i)
            controls().tick();
    };

    clickLearn();
    EXPECT_FALSE (controls().isLearning());
    tick (59);
    EXPECT_EQ (learn.getButtonText(), "Load a synth first");
    tick (1);
    EXPECT_EQ (learn.getButtonText(), "Learn");
    EXPECT_EQ (controls().getNoticeCountdown(), 0);

    const auto names = [this]
    {
        juce::StringArray all;

        for (int slot = 0; slot < ParamMappingStripControls::numSlots; ++slot)
            all.add (mapping().mappedParameterName (slot));

        return all;
    };

    const auto before = names();
    fx().getSlot (1).instance.reset (new FakeEffect());
    EXPECT_LT (getLearnFlash (*editor), 0.0f) << "no glow before a learn";
    clickLearn();
    ASSERT_TRUE (controls().isLearning());
    EXPECT_FLOAT_EQ (getLearnFlash (*editor), 0.3f);

    struct Row
    {
        int ticksSoFar;
        const char* text;
    };

    int done = 0;

    for (const auto& row :
         { Row { 1, "Move a knob  12s" }, Row { 30, "Move a knob  12s" }, Row { 31, "Move a knob  11s" },
           Row { 331, "Move a knob  1s" }, Row { 360, "Move a knob  1s" } })
    {
        tick (row.ticksSoFar - done);
        done = row.ticksSoFar;
        EXPECT_TRUE (controls().isLearning()) << row.ticksSoFar;
        EXPECT_EQ (learn.getButtonText(), juce::String (row.text)) << row.ticksSoFar;
    }

    // The glow pulses with the ticks: 0.3 + 0.25 sin (0.12 a tick), the phase kept within one turn
    const float phase = std::fmod (360.0f * 0.12f, juce::MathConstants<float>::twoPi);
    EXPECT_NEAR (getLearnFlash (*editor), 0.3f + 0.25f * std::sin (phase), 1.0e-3f);

    tick (1);
    EXPECT_FALSE (controls().isLearning());
    EXPECT_EQ (learn.getButtonText(), "No knob move seen");
    EXPECT_EQ (controls().getNoticeCountdown(), ParamMappingStripControls::noMoveTicks);
    EXPECT_FALSE (learn.getToggleState());
    EXPECT_FALSE (fx().learning);
    EXPECT_EQ (names(), before);
    EXPECT_LT (getLearnFlash (*editor), 0.0f);
    tick (44);
    EXPECT_EQ (learn.getButtonText(), "No knob move seen");
    tick (1);
    EXPECT_EQ (learn.getButtonText(), "Learn");
}

// An effect's gesture names its slot: in slot 3 the bound name is "FX3: " and the parameter's name, in the slot the
// selector chose (which keeps its choice, now with that name); a code naming an empty slot or a parameter past the
// effect's count is ignored and the learn goes on
TEST_F (SoundPageStrip, AnEffectsGestureBindsUnderItsSlotsName)
{
    fx().getSlot (2).instance.reset (new FakeEffect());
    controls().slotSelector.setSelectedId (5, juce::sendNotificationSync);
    clickLearn();
    ASSERT_TRUE (controls().isLearning());

    using velmora::processor::FxChain;

    for (const int bad :
         { 3 * ParamMappingStripControls::effectCodeBase, 2 * ParamMappingStripControls::effectCodeBase + 7,
           9 * ParamMappingStripControls::effectCodeBase })
    {
        fx().learnedCode.store (bad);
        controls().tick();
        EXPECT_TRUE (controls().isLearning()) << bad;
    }

    // "Tone" begins a gesture without moving: the gesture alone binds it
    auto* tone = fx().getSlot (2).instance->getParameters()[1];
    tone->beginChangeGesture();
    tone->endChangeGesture();
    controls().tick();
    EXPECT_FALSE (controls().isLearning());
    EXPECT_EQ (mapping().mappedParameterName (4), "FX3: Tone");
    EXPECT_EQ (controls().slotSelector.getSelectedId(), 5);
    EXPECT_EQ (controls().slotSelector.getItemText (4), "FX3: Tone");
    EXPECT_EQ (controls().learnButton.getButtonText(), "Bound: FX3: Tone");
    EXPECT_EQ (controls().getNoticeCountdown(), ParamMappingStripControls::noticeTicks);
    EXPECT_EQ (fx().learnListenedPlugins[2], nullptr);
}

// The first visit of the Sound page shows "Set up your sound" once for a fresh instance; once answered it stays away
TEST_F (SoundPageStrip, TheFirstVisitShowsTheSetUpCard)
{
    auto& settings = processor.getEditorSide().getSettings();
    ASSERT_FALSE (settings.soundSetupSeen.load());

    // Not offered to a reopened project, to an instance that answered it, or with the quick start off
    struct Row
    {
        const char* name;
        bool restored, seen, quickStart;
    };

    for (const auto& row : { Row { "a state was read", true, false, true }, Row { "answered", false, true, true },
                             Row { "quick start off", false, false, false } })
    {
        settings.stateRestored.store (row.restored);
        settings.soundSetupSeen.store (row.seen);
        getAppSettings().setBool ("showSynthQuickStart", row.quickStart);
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
        EXPECT_EQ (editor->getDialogs().soundSetupCard, nullptr) << row.name;
    }

    settings.stateRestored.store (false);
    settings.soundSetupSeen.store (false);
    getAppSettings().setBool ("showSynthQuickStart", true);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    auto* card = editor->getDialogs().soundSetupCard.get();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (card->isVisible());

    card->onDone (false);
    pump (50);
    EXPECT_EQ (editor->getDialogs().soundSetupCard, nullptr);

    for (const auto page : { VelmoraAudioProcessorEditor::Page::pianoRoll, VelmoraAudioProcessorEditor::Page::sound })
        editor->setEditorView (page);

    EXPECT_EQ (editor->getDialogs().soundSetupCard, nullptr);
}

// Leaving the Sound page while the set-up card is open answers it for this instance: it stays away even when the
// quick start is switched on again
TEST_F (SoundPageStrip, LeavingTheSoundPageDismissesTheSetUpCardForThisInstance)
{
    auto& settings = processor.getEditorSide().getSettings();
    settings.stateRestored.store (false);
    settings.soundSetupSeen.store (false);
    getAppSettings().setBool ("showSynthQuickStart", true);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    ASSERT_NE (editor->getDialogs().soundSetupCard, nullptr);

    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    pump (50);
    EXPECT_EQ (editor->getDialogs().soundSetupCard, nullptr);
    EXPECT_TRUE (settings.soundSetupSeen.load());
    EXPECT_FALSE (getAppSettings().getBool ("showSynthQuickStart"));

    getAppSettings().setBool ("showSynthQuickStart", true);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    EXPECT_EQ (editor->getDialogs().soundSetupCard, nullptr);
}

// The side panel holds the lent controls while it shows; its toggle collapses it to a tab and the page gives the
// width back to the plug-in's view; hidden again, the controls go back to the mixer's mapping row
TEST_F (SoundPageStrip, TheAutomationSidePanelOpensCollapsesAndLendsTheControlsBack)
{
    getAppSettings().setBool ("automationPanelOpen", true);
    getAppSettings().setBool ("showSynthQuickStart", false);
    strip().mpeGuideTitle = "Zorblax";
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    auto& page = editor->getSoundPage();
    auto& panel = page.automationSidePanel;
    auto& learn = controls().learnButton;
    ASSERT_TRUE (panel.isVisible());
    EXPECT_EQ (learn.getParentComponent(), &panel);
    EXPECT_EQ (panel.controlSlots[AutomationSidePanel::learnSlot], &learn);

    struct Row
    {
        bool open;
        int width;
    };

    for (const auto& row : { Row { false, 30 }, Row { true, 196 }, Row { false, 30 } })
    {
        panel.mouseDown (testsupport::mouseEventAt (panel, panel.getToggleArea().getCentre()));
        EXPECT_EQ (AutomationSidePanel::isOpen(), row.open);
        EXPECT_EQ (panel.getWidth(), row.width) << row.open;
        EXPECT_EQ (page.hostedPluginEditor.getX(), panel.getRight()) << row.open;
        EXPECT_EQ (learn.getBounds().isEmpty(), ! row.open) << row.open;
        EXPECT_EQ (learn.getParentComponent(), &panel) << row.open;
    }

    strip().mpeGuideTitle = {};
    page.updateAutomationSidePanel();
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.controlSlots[AutomationSidePanel::learnSlot], nullptr);
    EXPECT_EQ (learn.getParentComponent(), &editor->getPages().mixer->fxMixerPanel);
}
} // namespace soundpagestriptest
