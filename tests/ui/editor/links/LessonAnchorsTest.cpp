// What the window answers the lesson overlay, on an editor laid out at 1400 x 850 in a window on the desktop: the area
// of every target outside the roll against the control it names, the steps the window already counts as done, when
// the overlay steps aside, the MIDI Settings dialog's bend rows and its close during the bend-range step, the engine
// strip's first tile, and File > Help > "Help...".

#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"

#include "ui/editor/devices/MidiSettingsCommands.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/OutputModePill.h"
#include "ui/editor/links/LessonAnchors.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/hosting/HostedPluginEditor.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/midi/RoutingDialog.h"
#include "ui/playlist/PlaylistView.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/panels/RollLessonHooks.h"
#include "ui/roll/panels/RollQuickStartCard.h"

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/shell/PanelWindows.h"

namespace
{
using Rect = juce::Rectangle<int>;

//==============================================================================
TEST (LessonAnchorGeometry, ThePlaylistTargetsFollowTheListWidthAndScroll)
{
    struct Row
    {
        int width, list;
        Rect expected;
        const char* what;
    };

    const Row rows[] = {
        { 1400, 168, { 192, 26, 220, 40 }, "a wide playlist: 220 across" },
        { 400, 168, { 192, 26, 192, 40 }, "narrower: the room left of 40 from the edge" },
        { 229, 168, { 192, 26, 21, 40 }, "21 across: still a target" },
        { 228, 168, {}, "the list plus 60: no target" },
        { 100, 168, {}, "narrower than the list" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (LessonAnchors::placeClipArea (row.width, row.list), row.expected) << row.what;

    EXPECT_EQ (LessonAnchors::placeClipSourceArea (168, 0, true), Rect (0, 26, 167, 24));
    EXPECT_EQ (LessonAnchors::placeClipSourceArea (168, 30, true), Rect (0, -4, 167, 24)) << "scrolled";
    EXPECT_TRUE (LessonAnchors::placeClipSourceArea (168, 0, false).isEmpty()) << "no row to drag";
}

//==============================================================================
struct LessonAnchorsTest : editortest::EditorFixture
{
    std::unique_ptr<juce::DocumentWindow> window;

    void SetUp() override
    {
        editortest::EditorFixture::SetUp();
        editor->setSize (1400, 850);
        window = std::make_unique<juce::DocumentWindow> ("Velmora", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (60, 60);
        window->addToDesktop();
        window->setVisible (true);

        for (int waited = 0; ! window->isShowing() && waited < 3000; waited += 20)
            pump (20);

        ASSERT_TRUE (editor->isShowing());
        ASSERT_EQ (editor->getLocalBounds(), Rect (0, 0, 1400, 850));
        editor->runTimerTick();
    }

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editortest::EditorFixture::TearDown();
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** The component's whole area in the editor's coordinates. */
    Rect onEditor (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); }
    Rect onEditor (juce::Component& c, juce::Rectangle<float> r) { return editor->getLocalArea (&c, r).toNearestInt(); }

    PlaylistView& view() { return editor->getPlaylistPage().playlistView; }
    PianoRollEditor& roll() { return editor->getPianoRoll(); }

    /** Runs the lesson that holds the step and makes the step current. */
    TutorialOverlay& goToLessonStep (const juce::String& id)
    {
        roll().getCommands().getLessonOverlay().ensureTutorialOverlay();
        auto& overlay = *roll().getCommands().getLessonOverlay().getTutorialOverlay();
        overlay.buildSteps();

        for (size_t i = 0; i < overlay.steps.size(); ++i)
        {
            if (overlay.steps[i].id == id)
            {
                overlay.startLesson (overlay.steps[i].lesson);
                overlay.goToStep ((int) i);
                break;
            }
        }

        EXPECT_EQ (roll().getServices().getCurrentTutorialStepId(), id);
        return overlay;
    }

    /** Opens MIDI Settings on a tab and paints it once, so that it records where its rows are. */
    RoutingDialog& openMidiSettings (int tab)
    {
        editor->getMidiSettings().showMidiSettings (tab);
        auto* dialog = editor->getDialogs().routingDialog.get();
        EXPECT_NE (dialog, nullptr);
        paintDialog (*dialog);
        return *dialog;
    }

    static void paintDialog (RoutingDialog& dialog)
    {
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, false);
    }
};

// Each key against the control it names, on the Piano Roll page with the playlist docked open
TEST_F (LessonAnchorsTest, EveryTargetOfTheRollPageIsTheControlItNames)
{
    editor->getPanelWindows().setPlaylistOpen (true);
    editor->runTimerTick();
    ASSERT_TRUE (view().isShowing());
    ASSERT_NE (view().getSource(), nullptr);
    ASSERT_GT (view().getSource()->getNumTracks(), 0);
    ASSERT_GT (view().getSource()->getNumPatterns(), 0);

    auto& header = editor->getHeader();
    const int list = view().getViewport().getListWidth();
    const auto placeClip = onEditor (view(), LessonAnchors::placeClipArea (view().getWidth(), list).toFloat());
    const auto placeFrom = onEditor (view(), juce::Rectangle<float> (0.0f, 26.0f, (float) list - 1.0f, 24.0f));

    struct Row
    {
        const char* key;
        Rect expected;
    };

    const Row rows[] = {
        { "sound", onEditor (header.synthTabButton) },
        { "back", onEditor (header.synthTabButton) },
        { "mpe", onEditor (*editor->getOutputModePill()) },
        { "placeclip", placeClip },
        { "placeclip.to", placeFrom },
        { "playlist", onEditor (header.playlistNavButton) },
        { "closelist", onEditor (header.playlistNavButton) },
        { "bendrange", {} },
        { "instrument", {} },
        { "trigger", {} },
        { "Sound", {} },
        { "", {} },
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (editor->getLessonAnchors().lessonAnchorArea (row.key), row.expected) << row.key;

        if (! row.expected.isEmpty())
            EXPECT_TRUE (editor->getLocalBounds().contains (row.expected)) << row.key;
    }

    EXPECT_EQ (placeClip.getWidth(), 220);
    EXPECT_EQ (placeClip.getHeight(), 40);

    // The roll hands the keys it does not know to the window, unchanged
    roll().getCommands().getLessonOverlay().ensureTutorialOverlay();
    auto& overlay = *roll().getCommands().getLessonOverlay().getTutorialOverlay();
    ASSERT_EQ (overlay.getParentComponent(), editor.get());
    EXPECT_EQ (overlay.getControlBounds ("mpe").toNearestInt(), onEditor (*editor->getOutputModePill()));
    EXPECT_EQ (overlay.getControlBounds ("placeclip").toNearestInt(), placeClip);
}

// In its own window the playlist is out of the overlay's reach; a docked one with no track has no row to drag
TEST_F (LessonAnchorsTest, APoppedOutPlaylistGivesNoPlaylistTarget)
{
    editor->getPanelWindows().setPlaylistOpen (true);
    editor->runTimerTick();
    ASSERT_FALSE (editor->getLessonAnchors().lessonAnchorArea ("placeclip").isEmpty());
    ASSERT_FALSE (editor->getLessonAnchors().lessonAnchorArea ("placeclip.to").isEmpty());

    ASSERT_TRUE (view().getCallbacks().onDockToggle != nullptr);
    view().getCallbacks().onDockToggle ({});
    ASSERT_TRUE (view().isInPopOutWindow());
    ASSERT_TRUE (view().isShowing());

    EXPECT_TRUE (editor->getLessonAnchors().lessonAnchorArea ("placeclip").isEmpty());
    EXPECT_TRUE (editor->getLessonAnchors().lessonAnchorArea ("placeclip.to").isEmpty());
    EXPECT_FALSE (editor->getLessonAnchors().lessonAnchorArea ("playlist").isEmpty())
        << "the header's button still shows";

    // Docked again, then closed: nothing shows to point at
    view().getCallbacks().onDockToggle ({});
    ASSERT_FALSE (view().isInPopOutWindow());
    EXPECT_FALSE (editor->getLessonAnchors().lessonAnchorArea ("placeclip").isEmpty());
    editor->getPanelWindows().setPlaylistOpen (false);
    editor->runTimerTick();
    EXPECT_TRUE (editor->getLessonAnchors().lessonAnchorArea ("placeclip").isEmpty());
    EXPECT_TRUE (editor->getLessonAnchors().lessonAnchorArea ("placeclip.to").isEmpty());
}

// The steps the window already counts as done
TEST_F (LessonAnchorsTest, ThePageThePlaylistAndTheTriggerStepsReadTheWindow)
{
    using Page = VelmoraAudioProcessorEditor::Page;
    auto& settings = getAppSettings();
    const auto setPlOpen = [this] (int open)
    {
        auto viewState = processor.getDocument().getPlaylistViewState();
        viewState.open = open;
        processor.getDocument().setPlaylistViewState (viewState);
    };

    struct Row
    {
        Page page;
        int plOpen;
        bool playlistSetting, trigger;
        bool sound, back, playlist, closelist, triggerDone;
        const char* what;
    };

    const Row rows[] = {
        { Page::pianoRoll, -1, false, false, false, true, false, true, false, "roll page, never chosen, setting off" },
        { Page::pianoRoll, -1, true, false, false, true, true, false, false, "never chosen: the setting decides" },
        { Page::sound, 1, false, false, true, false, true, false, false, "the Scrivet's choice wins" },
        { Page::sound, 0, true, true, true, false, false, true, true, "closed in the Scrivet, trigger on" },
    };

    for (const auto& row : rows)
    {
        editor->setEditorView (row.page);
        setPlOpen (row.plOpen);
        settings.setBool ("playlistOpen", row.playlistSetting);
        processor.getSettings().triggerEnabled.store (row.trigger);

        EXPECT_EQ (editor->getLessonAnchors().isLessonConditionMet ("sound"), row.sound) << row.what;
        EXPECT_EQ (editor->getLessonAnchors().isLessonConditionMet ("back"), row.back) << row.what;
        EXPECT_EQ (editor->getLessonAnchors().isLessonConditionMet ("playlist"), row.playlist) << row.what;
        EXPECT_EQ (editor->getLessonAnchors().isLessonConditionMet ("closelist"), row.closelist) << row.what;
        EXPECT_EQ (editor->getLessonAnchors().isLessonConditionMet ("trigger"), row.triggerDone) << row.what;

        for (const auto* other : { "mpe", "bendrange", "instrument", "placeclip", "" })
            EXPECT_FALSE (editor->getLessonAnchors().isLessonConditionMet (other)) << other << ": " << row.what;
    }

    processor.getSettings().triggerEnabled.store (false);
}

// MIDI Settings: its bend rows are the target while it shows on its first page; it is in the way of any other step
TEST_F (LessonAnchorsTest, TheBendRangeTargetIsTheDialogsRowsOnItsFirstPage)
{
    EXPECT_TRUE (editor->getLessonAnchors().isBendRangeDialogNeeded ("bendrange"));
    EXPECT_FALSE (editor->getLessonAnchors().isBendRangeDialogNeeded ("mpe"));
    EXPECT_FALSE (editor->getLessonAnchors().shouldLessonStandAside());

    auto& dialog = openMidiSettings (0);
    ASSERT_TRUE (dialog.isShowing());
    const auto rows = onEditor (dialog, dialog.getBendRangeArea());
    ASSERT_FALSE (rows.isEmpty());
    EXPECT_TRUE (onEditor (dialog, dialog.getPanelArea()).contains (rows));

    EXPECT_EQ (editor->getLessonAnchors().lessonAnchorArea ("bendrange"), rows);
    EXPECT_EQ (editor->getLessonAnchors().bendRangeDialogArea(), rows);
    EXPECT_FALSE (editor->getLessonAnchors().isBendRangeDialogNeeded ("bendrange"));
    EXPECT_TRUE (editor->getLessonAnchors().shouldLessonStandAside()) << "no lesson runs: the dialog is in the way";

    // The Pitch Wheel mode's row is the other set of chips
    dialog.midiOutputMode = 1;
    paintDialog (dialog);
    const auto wheelRows = onEditor (dialog, dialog.getBendRangeArea());
    EXPECT_FALSE (wheelRows.isEmpty());
    EXPECT_EQ (editor->getLessonAnchors().lessonAnchorArea ("bendrange"), wheelRows);

    // On another lesson step the overlay steps aside; on its own step it stays
    auto& overlay = goToLessonStep ("mpe");
    EXPECT_TRUE (editor->getLessonAnchors().shouldLessonStandAside());
    EXPECT_TRUE (overlay.isBlocked());
    goToLessonStep ("bendrange");
    EXPECT_FALSE (editor->getLessonAnchors().shouldLessonStandAside());
    EXPECT_FALSE (overlay.isBlocked());

    // The second page (MIDI IN) has no bend rows
    openMidiSettings (1);
    EXPECT_TRUE (editor->getLessonAnchors().lessonAnchorArea ("bendrange").isEmpty());
    EXPECT_TRUE (editor->getLessonAnchors().bendRangeDialogArea().isEmpty());
    EXPECT_FALSE (editor->getLessonAnchors().isBendRangeDialogNeeded ("bendrange"))
        << "the dialog shows, on another page";
}

// Opening MIDI Settings finishes the step "mpe"; Done there during the bend-range step finishes that one, once. A
// close on another step does not count.
TEST_F (LessonAnchorsTest, ClosingMidiSettingsDuringTheBendRangeStepCompletesIt)
{
    auto& overlay = goToLessonStep ("back");
    openMidiSettings (0).onClose();
    pump (50);
    EXPECT_EQ (editor->getDialogs().routingDialog, nullptr);
    EXPECT_FALSE (editor->getLessonAnchors().takeBendRangeDone()) << "closed on the step back";

    goToLessonStep ("bendrange");
    overlay.timerCallback();
    EXPECT_EQ (roll().getServices().getCurrentTutorialStepId(), "bendrange")
        << "the dialog was never closed on this step";

    goToLessonStep ("mpe");
    auto& dialog = openMidiSettings (0);
    EXPECT_EQ (roll().getServices().getCurrentTutorialStepId(), "bendrange")
        << "MIDI Settings opened: the step mpe is done";
    EXPECT_FALSE (overlay.isBlocked());
    overlay.timerCallback();
    EXPECT_EQ (roll().getServices().getCurrentTutorialStepId(), "bendrange") << "still open";

    dialog.onClose();
    pump (50);
    overlay.timerCallback();
    EXPECT_NE (roll().getServices().getCurrentTutorialStepId(), "bendrange") << "Done went on";
    EXPECT_FALSE (editor->getLessonAnchors().takeBendRangeDone()) << "taken once";
}

// The page switch finishes the steps "sound" and "back"
TEST_F (LessonAnchorsTest, ThePageSwitchFinishesTheSoundAndBackSteps)
{
    goToLessonStep ("sound");
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    EXPECT_EQ (roll().getServices().getCurrentTutorialStepId(), "instrument");
    goToLessonStep ("back");
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_NE (roll().getServices().getCurrentTutorialStepId(), "back");
}

// The engine strip's first tile, while no set-up card covers the Sound page
TEST_F (LessonAnchorsTest, TheInstrumentTargetIsTheFirstEngineTileWithoutTheSetUpCard)
{
    processor.getSettings().soundSetupSeen.store (false);
    getAppSettings().setBool ("showSynthQuickStart", true);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->runTimerTick();

    auto& strip = editor->getSoundPage().hostedPluginEditor.getBrowser().engineStrip;
    ASSERT_TRUE (strip.isShowing());

    if (auto* card = editor->getDialogs().soundSetupCard.get(); card != nullptr && card->isVisible())
    {
        EXPECT_TRUE (editor->getLessonAnchors().lessonAnchorArea ("instrument").isEmpty()) << "the card is open";
        EXPECT_TRUE (editor->getLessonAnchors().shouldLessonStandAside()) << "the card is in the way";
        editor->getDialogs().soundSetupCard->setVisible (false);
    }

    ASSERT_FALSE (editor->getLessonAnchors().shouldLessonStandAside());

    // The first of five cells: 0, 18 down, (width - 32) / 5 across, the rest of the height (at the strip's own scale)
    const float s = strip.scale;
    const juce::Rectangle<float> cell (0.0f, 18.0f * s, ((float) strip.getWidth() - 32.0f * s) / 5.0f,
                                       (float) strip.getHeight() - 18.0f * s);
    EXPECT_EQ (strip.getTileBounds (0), cell);
    const auto tile = editor->getLessonAnchors().lessonAnchorArea ("instrument");
    EXPECT_EQ (tile, onEditor (strip, cell));
    EXPECT_GT (tile.getWidth(), 0);
    EXPECT_TRUE (strip.getTileBounds (5).isEmpty());

    // Back on the roll page the strip does not show
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_TRUE (editor->getLessonAnchors().lessonAnchorArea ("instrument").isEmpty());
    EXPECT_TRUE (editor->getLessonAnchors().lessonAnchorArea ("placeclip").isEmpty()) << "the playlist is closed";
}

// The reduced lesson over a hosted plug-in's own editor: only on the Sound page, while the view holds one
TEST_F (LessonAnchorsTest, AHostedEditorShowsOnlyOnTheSoundPage)
{
    auto& view = editor->getSoundPage().hostedPluginEditor;
    EXPECT_FALSE (editor->getLessonAnchors().isHostedEditorShowing());
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    EXPECT_FALSE (editor->getLessonAnchors().isHostedEditorShowing()) << "the browser, no plug-in";

    auto plugin = std::make_unique<juce::Component>();
    plugin->setSize (400, 300);
    view.setPluginEditor (std::move (plugin), "Test Synth");
    EXPECT_TRUE (editor->getLessonAnchors().isHostedEditorShowing());
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_FALSE (editor->getLessonAnchors().isHostedEditorShowing());
    view.clearPluginEditor();
}

// The cards over the window and the rack page make the overlay step aside; it comes back when they go
TEST_F (LessonAnchorsTest, CardsAndTheRackPageMakeTheLessonStepAside)
{
    auto& overlay = goToLessonStep ("sound");
    EXPECT_FALSE (editor->getLessonAnchors().shouldLessonStandAside());
    EXPECT_FALSE (overlay.isBlocked());

    editor->showInWindowAlert ("Title", "Message");
    EXPECT_TRUE (editor->getLessonAnchors().shouldLessonStandAside()) << "an in-window alert";
    EXPECT_TRUE (overlay.isBlocked());
    editor->getDialogs().inWindowAlert.reset();
    EXPECT_FALSE (editor->getLessonAnchors().shouldLessonStandAside());

    auto& rack = *editor->getPages().rack;
    rack.setVisible (true);
    EXPECT_TRUE (editor->getLessonAnchors().shouldLessonStandAside()) << "the rack page";
    rack.setVisible (false);
    EXPECT_FALSE (editor->getLessonAnchors().shouldLessonStandAside());
}

// File > Help > "Help..." opens the roll's Quick Start card, from either page
TEST_F (LessonAnchorsTest, HelpOpensTheRollsQuickStartCard)
{
    const auto menu = editor->getMenus().buildFileMenu();
    bool found = false;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        if (it.getItem().itemID == 14)
        {
            found = true;
            EXPECT_EQ (it.getItem().text, "Help...");
            EXPECT_TRUE (it.getItem().isEnabled);
        }
    }

    EXPECT_TRUE (found);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    ASSERT_FALSE (roll().getPanels().getQuickStartCard().isVisible());
    editor->getMenus().handleFileMenuResult (14);
    EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_TRUE (roll().getPanels().getQuickStartCard().isVisible());
    EXPECT_TRUE (roll().isShowing());
}

// The window report tells each target's area on the window and the overlay's step-aside
TEST_F (LessonAnchorsTest, TheWindowReportTellsTheTargets)
{
    const auto lines = writeLessonAnchorReportLines (*editor, *editor);
    const auto mpe = editor->getLessonAnchors().lessonAnchorArea ("mpe");
    EXPECT_TRUE (lines.contains ("\nlesson_anchor mpe " + juce::String (mpe.getX()) + "," + juce::String (mpe.getY())
                                 + " " + juce::String (mpe.getWidth()) + "x" + juce::String (mpe.getHeight())
                                 + " done=0"))
        << lines;
    EXPECT_TRUE (lines.contains ("\nlesson_anchor back ")) << lines;
    EXPECT_TRUE (lines.contains ("\nlesson_anchor bendrange 0,0 0x0 done=0")) << lines;
    EXPECT_TRUE (lines.contains ("\nlesson_editor stand_aside=0 bendrange_needed=1 hosted_editor=0")) << lines;
    EXPECT_TRUE (writeWindowReport (*editor).contains ("\nlesson_anchor sound "));
}
} // namespace
