// Where the playlist and the mixer panel live: the placement rules of the playlist's pop-out window and of the
// mixer panel, the pop-out and back with its saved bounds, the docked playlist per page, and the mixer panel
// leaving the window over a docked plug-in editor and coming back.

#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "engine/notes/InstanceSettings.h"
#include "model/arrangement/ArrangementClipOperations.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorWindowFrame.h"
#include "ui/editor/shell/PanelWindows.h"
#include "ui/playlist/PlaylistWindow.h"
#include "ui/roll/expression/RollExpressionPanel.h"

namespace
{
using Rect = juce::Rectangle<int>;

//==============================================================================
TEST (PanelWindowsPlacement, ASavedWindowIsKeptWhileItsTitleStripCanBeGrabbed)
{
    struct Row
    {
        Rect saved;
        juce::Array<Rect> areas;
        Rect strip;
        bool reachable;
        const char* what;
    };

    const Rect screen { 0, 0, 1920, 1040 };
    const Row rows[] = {
        { { 100, 100, 900, 340 }, { screen }, { 140, 100, 820, 28 }, true, "on the display" },
        { { 100, 100, 100, 340 }, { screen }, { 125, 100, 50, 28 }, true, "100 wide: a strip 50 wide" },
        { { 2000, 100, 900, 340 }, { screen }, { 2040, 100, 820, 28 }, false, "on a display that was removed" },
        { { 2000, 100, 900, 340 },
          { screen, { 1920, 0, 1280, 1024 } },
          { 2040, 100, 820, 28 },
          true,
          "on the second display" },
        { { -821, 100, 900, 340 }, { screen }, { -781, 100, 820, 28 }, false, "39 pixels of the strip on the left" },
        { { -820, 100, 900, 340 }, { screen }, { -780, 100, 820, 28 }, true, "40 pixels of the strip on the left" },
        { { 100, 1041, 900, 340 }, { screen }, { 140, 1041, 820, 28 }, false, "below the display" },
        { { 100, 100, 0, 340 }, { screen }, { 100, 100, 0, 28 }, false, "never saved" },
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (PanelWindows::savedTitleStrip (row.saved), row.strip) << row.what;
        EXPECT_EQ (PanelWindows::isSavedPlaceReachable (row.saved, row.areas), row.reachable) << row.what;
    }
}

TEST (PanelWindowsPlacement, APlaylistWindowWithoutAReachablePlaceOpensBelowTheEditor)
{
    struct Row
    {
        Rect saved, editor, area, expected;
        const char* what;
    };

    const Rect screen { 0, 0, 1920, 1040 };
    const Row rows[] = {
        { { 400, 300, 700, 400 }, { 100, 100, 1400, 850 }, screen, { 400, 300, 700, 400 }, "the saved place" },
        { {}, { 100, 100, 1400, 850 }, screen, { 100, 140, 1400, 340 }, "under the editor, its width" },
        { {}, { 100, 100, 500, 400 }, screen, { 100, 140, 640, 340 }, "at least 640 wide" },
        { {}, { 1700, 900, 1400, 850 }, screen, { 520, 700, 1400, 340 }, "kept inside the display" },
        { {}, { -50, -300, 900, 600 }, screen, { 0, 0, 900, 340 }, "above and left of the display" },
        { {}, { 10, 10, 1400, 850 }, { 0, 0, 1000, 300 }, { 0, 0, 1000, 300 }, "a display smaller than the window" },
        { { 3000, 100, 700, 400 },
          { 100, 100, 1400, 850 },
          screen,
          { 100, 140, 1400, 340 },
          "a saved place on a removed display" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (PanelWindows::placePlaylistWindow (row.saved, { screen }, row.editor, row.area), row.expected)
            << row.what;
}

TEST (PanelWindowsPlacement, TheMixerPanelStaysInsideTheWindow)
{
    struct Row
    {
        juce::Point<int> window;
        int storedX, storedY;
        Rect expected;
        const char* what;
    };

    const juce::Point<int> panel { 330, 321 };
    const Row rows[] = {
        { { 1400, 850 }, -1, -1, { 1014, 100, 330, 321 }, "never placed: 56 in from the right, 100 down" },
        { { 1400, 850 }, 200, -1, { 1014, 100, 330, 321 }, "one coordinate unset counts as never placed" },
        { { 300, 850 }, -1, -1, { 0, 100, 330, 321 }, "narrower than the panel: at the left" },
        { { 1400, 850 }, 5000, 300, { 1070, 300, 330, 321 }, "beyond the right edge: pulled back" },
        { { 1400, 850 }, 40, 900, { 40, 529, 330, 321 }, "below the bottom: pulled up" },
        { { 1400, 200 }, 40, 500, { 40, 160, 330, 321 }, "lower than the panel: its top 40 above the bottom" },
        { { 1400, 30 }, 40, 500, { 40, 0, 330, 321 }, "a window 30 high: at the top" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (PanelWindows::placeMixerPanel (panel, row.window, row.storedX, row.storedY), row.expected)
            << row.what;
}

//==============================================================================
struct PanelWindowsEditorTest : editortest::EditorFixture
{
    std::unique_ptr<juce::DocumentWindow> window;

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editortest::EditorFixture::TearDown();
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** The editor as the Standalone shows it: the content of a window on the desktop. */
    void showEditor()
    {
        window = std::make_unique<juce::DocumentWindow> ("Velmora", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (100, 100);
        window->addToDesktop();
        window->setVisible (true);

        for (int waited = 0; ! window->isShowing() && waited < 3000; waited += 20)
            pump (20);
    }

    PlaylistView& view() { return editor->getPlaylistPage().playlistView; }
    PanelWindows& panels() { return editor->getPanelWindows(); }
    juce::Component& mixer() { return *editor->getPages().mixer; }
    const PlaylistViewState& viewState() { return processor.getDocument().getPlaylistViewState(); }
};

// The header's Playlist button opens and closes the docked playlist; the Scrivet remembers it ("plOpen"), and the
// button's light follows the setting while the Scrivet never chose.
TEST_F (PanelWindowsEditorTest, ThePlaylistButtonOpensTheDockedPlaylistAndTheScrivetRemembersIt)
{
    auto& button = editor->getHeader().playlistNavButton;
    ASSERT_EQ (viewState().open, -1);

    getAppSettings().setBool ("playlistOpen", true);
    EXPECT_TRUE (button.isActive());
    getAppSettings().setBool ("playlistOpen", false);
    EXPECT_FALSE (button.isActive());

    button.onClick();
    EXPECT_EQ (viewState().open, 1);
    EXPECT_TRUE (getAppSettings().getBool ("playlistOpen"));
    EXPECT_TRUE (editor->getPlaylistPage().isVisible());
    EXPECT_TRUE (view().isVisible());
    EXPECT_GT (editor->getPlaylistPage().getHeight(), 0);
    EXPECT_TRUE (button.isActive());

    // The Scrivet's choice wins over the setting
    getAppSettings().setBool ("playlistOpen", false);
    EXPECT_TRUE (button.isActive());

    button.onClick();
    EXPECT_EQ (viewState().open, 0);
    EXPECT_FALSE (editor->getPlaylistPage().isVisible());
    EXPECT_FALSE (button.isActive());
}

// On the Sound page without the rack an open docked playlist stays hidden; the Piano Roll page shows it on the
// next tick.
TEST_F (PanelWindowsEditorTest, TheDockedPlaylistWaitsForThePianoRollPage)
{
    editor->getPanelWindows().setPlaylistOpen (true);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->runTimerTick();
    EXPECT_FALSE (editor->getPanelWindows().canShowDockedPlaylist());
    EXPECT_FALSE (editor->getPlaylistPage().isVisible());
    EXPECT_TRUE (editor->getPanelWindows().isPlaylistOpen());

    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    editor->runTimerTick();
    EXPECT_TRUE (editor->getPlaylistPage().isVisible());
    EXPECT_TRUE (view().isVisible());
}

// In TRIGGER mode the cues play, not the playlist: the header's Playlist button goes, and comes back with the
// automatic mode.
TEST_F (PanelWindowsEditorTest, TheTriggerModeHidesThePlaylistButton)
{
    auto& button = editor->getHeader().playlistNavButton;
    ASSERT_TRUE (button.isVisible());

    for (const auto& [mode, shown] : { std::pair { 1, false }, std::pair { 0, true }, std::pair { 1, false } })
    {
        processor.getSettings().playbackMode.store (mode);
        editor->runTimerTick();
        EXPECT_EQ (button.isVisible(), shown) << mode;
    }
}

// The view's pop-out button moves the playlist into "Velmora - Playlist" below the editor, on top, and the window's
// moves are kept as "plWin"; the close button docks it back, still open, and the next pop-out finds the place again.
TEST_F (PanelWindowsEditorTest, ThePlaylistPopsOutAndComesBackWhereItWas)
{
    showEditor();
    editor->getPanelWindows().setPlaylistOpen (true);
    ASSERT_TRUE (view().getCallbacks().onDockToggle != nullptr);
    view().getCallbacks().onDockToggle ({});

    auto* popOut = panels().getPlaylistWindow();
    ASSERT_NE (popOut, nullptr);
    EXPECT_EQ (popOut->getName(), "Velmora - Playlist");
    EXPECT_TRUE (viewState().undocked);
    EXPECT_TRUE (popOut->isVisible());
    EXPECT_TRUE (popOut->isOnDesktop());
    EXPECT_TRUE (popOut->isAlwaysOnTop());
    EXPECT_EQ (getAppSettings().getInt ("playlistOnTop"), 1);
    EXPECT_EQ (popOut->getContentComponent(), &view());
    EXPECT_TRUE (view().isInPopOutWindow());
    EXPECT_TRUE (view().isVisible());
    EXPECT_FALSE (editor->getPlaylistPage().isVisible());

    // Below the editor, the editor's width (at least 640), 340 high
    const auto editorBounds = editor->getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorBounds);
    ASSERT_NE (display, nullptr);
    const auto expected =
        PanelWindows::placePlaylistWindow ({}, { display->userArea }, editorBounds, display->userArea);
    EXPECT_EQ (popOut->getBounds(), expected);
    EXPECT_EQ (processor.getDocument().getPlaylistWindowBounds(), expected);

    // A timer tick leaves the shown window alone
    editor->runTimerTick();
    EXPECT_EQ (panels().getPlaylistWindow(), popOut);

    // The user moves it: the Scrivet keeps the place
    const Rect moved { 260, 380, 720, 300 };
    popOut->setBounds (moved);
    EXPECT_EQ (processor.getDocument().getPlaylistWindowBounds(), moved);
    EXPECT_EQ (viewState().windowX, 260);
    EXPECT_EQ (viewState().windowHeight, 300);

    // The pin button lets it go behind other windows, and back
    view().getCallbacks().onPinToggle ({});
    EXPECT_FALSE (popOut->isAlwaysOnTop());
    EXPECT_EQ (getAppSettings().getInt ("playlistOnTop"), 0);
    view().getCallbacks().onPinToggle ({});
    EXPECT_TRUE (popOut->isAlwaysOnTop());

    // The close button docks it back one message later: open, above the roll
    popOut->closeButtonPressed();
    EXPECT_EQ (panels().getPlaylistWindow(), popOut);

    for (int waited = 0; panels().getPlaylistWindow() != nullptr && waited < 2000; waited += 10)
        pump (10);

    EXPECT_EQ (panels().getPlaylistWindow(), nullptr);
    EXPECT_FALSE (viewState().undocked);
    EXPECT_TRUE (editor->getPanelWindows().isPlaylistOpen());
    EXPECT_EQ (view().getParentComponent(), &editor->getPlaylistPage());
    EXPECT_FALSE (view().isInPopOutWindow());
    EXPECT_TRUE (editor->getPlaylistPage().isVisible());
    EXPECT_TRUE (view().isVisible());

    // Out again: where the user left it
    view().getCallbacks().onDockToggle ({});
    ASSERT_NE (panels().getPlaylistWindow(), nullptr);
    EXPECT_EQ (panels().getPlaylistWindow()->getBounds(), moved);

    // Closing the playlist hides the window; opening it shows it again
    editor->getPanelWindows().setPlaylistOpen (false);
    ASSERT_NE (panels().getPlaylistWindow(), nullptr);
    EXPECT_FALSE (panels().getPlaylistWindow()->isVisible());
    editor->runTimerTick();
    EXPECT_FALSE (panels().getPlaylistWindow()->isVisible());
    editor->getPanelWindows().setPlaylistOpen (true);
    EXPECT_TRUE (panels().getPlaylistWindow()->isVisible());

    // The dock button brings it back at once
    view().getCallbacks().onDockToggle ({});
    EXPECT_EQ (panels().getPlaylistWindow(), nullptr);
    EXPECT_EQ (view().getParentComponent(), &editor->getPlaylistPage());
}

// The saved bounds go out with the Scrivet and come back with it; a popped-out playlist reopens in its window at
// that place.
TEST_F (PanelWindowsEditorTest, APoppedOutPlaylistReopensWithTheScrivetAtItsPlace)
{
    showEditor();
    editor->getPanelWindows().setPlaylistOpen (true);
    view().getCallbacks().onDockToggle ({});
    ASSERT_NE (panels().getPlaylistWindow(), nullptr);
    const Rect moved { 300, 420, 700, 280 };
    panels().getPlaylistWindow()->setBounds (moved);
    const auto block = state();

    window->clearContentComponent();
    window.reset();
    editor.reset();

    VelmoraAudioProcessor reloaded;
    reloaded.setStateInformation (block.getData(), (int) block.getSize());
    pump (50);
    EXPECT_EQ (reloaded.getDocument().getPlaylistWindowBounds(), moved);
    EXPECT_TRUE (reloaded.getDocument().getPlaylistViewState().undocked);
    EXPECT_EQ (reloaded.getDocument().getPlaylistViewState().open, 1);

    auto second = std::make_unique<VelmoraAudioProcessorEditor> (reloaded);
    second->runTimerTick();
    auto* popOut = second->getPanelWindows().getPlaylistWindow();
    ASSERT_NE (popOut, nullptr);
    EXPECT_TRUE (popOut->isVisible());
    EXPECT_EQ (popOut->getBounds(), moved);
    second.reset();
}

// At another UI scale the popped-out view is drawn at the editor's scale and fills the window; docked again it
// takes the editor's own scale.
TEST_F (PanelWindowsEditorTest, ThePoppedOutPlaylistIsDrawnAtTheEditorsScale)
{
    getAppSettings().scale().setUiScalePercent (150);
    editor->runTimerTick();
    const float scale = editor->getWindowFrame().getContentScale();
    ASSERT_NEAR (scale, 1.5f, 0.001f);

    editor->getPanelWindows().setPlaylistOpen (true);
    view().getCallbacks().onDockToggle ({});
    auto* popOut = panels().getPlaylistWindow();
    ASSERT_NE (popOut, nullptr);
    EXPECT_NEAR (popOut->getContentScale(), 1.5f, 0.001f);
    EXPECT_TRUE (view().getTransform() == juce::AffineTransform::scale (1.5f));
    const auto drawn = popOut->getLocalArea (&view(), view().getLocalBounds());
    EXPECT_NEAR (drawn.getWidth(), popOut->getWidth(), 2);
    EXPECT_NEAR (drawn.getHeight(), popOut->getHeight(), 2);

    // The scale changes while it is out: the window follows
    getAppSettings().scale().setUiScalePercent (100);
    editor->runTimerTick();
    EXPECT_NEAR (popOut->getContentScale(), editor->getWindowFrame().getContentScale(), 0.001f);

    view().getCallbacks().onDockToggle ({});
    EXPECT_TRUE (view().getTransform().isIdentity());
}

// A close that arrives after the editor went does nothing.
TEST_F (PanelWindowsEditorTest, AClosePostedAfterTheEditorWentDoesNothing)
{
    editor->getPanelWindows().setPlaylistOpen (true);
    view().getCallbacks().onDockToggle ({});
    ASSERT_NE (panels().getPlaylistWindow(), nullptr);
    panels().getPlaylistWindow()->closeButtonPressed();
    editor.reset();
    pump (50);
    EXPECT_TRUE (processor.getDocument().getPlaylistViewState().undocked);
}

// The mixer panel opens at its place in the window; over a docked plug-in editor on the Sound page it moves into
// an always-on-top window of its own at the same screen place, and the Piano Roll page brings it back.
TEST_F (PanelWindowsEditorTest, TheMixerFloatsAboveADockedPluginEditorAndComesBack)
{
    showEditor();
    auto& button = editor->getHeader().mixerNavButton;
    button.onClick();
    EXPECT_TRUE (getAppSettings().getBool ("mixerPanelOpen"));
    EXPECT_TRUE (mixer().isVisible());
    EXPECT_EQ (mixer().getParentComponent(), editor.get());
    // 321 high with nothing loaded, and the 2 of the rack rows' gap: the window always gives it their provider
    EXPECT_EQ (mixer().getBounds(),
               PanelWindows::placeMixerPanel ({ 330, 323 }, { editor->getWidth(), editor->getHeight() }, -1, -1));
    EXPECT_FALSE (editor->getPanelWindows().shouldFloatMixerPanel());

    // A plug-in editor docked on the Sound page: the panel leaves the window for its own at the same place
    const auto inWindow = mixer().getScreenBounds();
    auto& hosted = editor->getSoundPage().hostedPluginEditor;
    auto plugin = std::make_unique<juce::Component>();
    plugin->setSize (600, 400);
    hosted.setPluginEditor (std::move (plugin), "Test Synth");
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    hosted.setVisible (true);

    EXPECT_TRUE (editor->getPanelWindows().shouldFloatMixerPanel());
    editor->getPanelWindows().updateMixerPanelPlacement();
    EXPECT_TRUE (mixer().isOnDesktop());
    EXPECT_TRUE (mixer().isAlwaysOnTop());
    EXPECT_TRUE (mixer().isVisible());
    EXPECT_EQ (mixer().getParentComponent(), nullptr);
    EXPECT_EQ (mixer().getScreenBounds(), inWindow);
    EXPECT_TRUE (panels().isMixerPanelFloating());

    // A tick leaves it where it is
    editor->runTimerTick();
    EXPECT_TRUE (mixer().isOnDesktop());

    // The Piano Roll page brings it back into the window
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_FALSE (mixer().isOnDesktop());
    EXPECT_EQ (mixer().getParentComponent(), editor.get());
    EXPECT_TRUE (mixer().isVisible());
    EXPECT_EQ (mixer().getWidth(), 330);

    // Closed while floating: back in the window, hidden, remembered
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    hosted.setVisible (true);
    editor->getPanelWindows().updateMixerPanelPlacement();
    ASSERT_TRUE (mixer().isOnDesktop());
    panels().closeMixerPanel();
    EXPECT_FALSE (mixer().isOnDesktop());
    EXPECT_EQ (mixer().getParentComponent(), editor.get());
    EXPECT_FALSE (mixer().isVisible());
    EXPECT_FALSE (getAppSettings().getBool ("mixerPanelOpen"));
    EXPECT_FALSE (button.isActive());
}

// At another UI scale the floating mixer keeps the size and place it had inside the editor, and follows the scale
// while it floats.
TEST_F (PanelWindowsEditorTest, TheFloatingMixerIsDrawnAtTheEditorsScale)
{
    getAppSettings().scale().setUiScalePercent (150);
    editor->runTimerTick();
    ASSERT_NEAR (editor->getWindowFrame().getContentScale(), 1.5f, 0.001f);
    showEditor();
    editor->getHeader().mixerNavButton.onClick();
    const auto inWindow = mixer().getScreenBounds();
    ASSERT_NEAR (inWindow.getWidth(), 1.5 * 330, 2);

    auto& hosted = editor->getSoundPage().hostedPluginEditor;
    auto plugin = std::make_unique<juce::Component>();
    plugin->setSize (600, 400);
    hosted.setPluginEditor (std::move (plugin), "Test Synth");
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    hosted.setVisible (true);
    editor->getPanelWindows().updateMixerPanelPlacement();
    ASSERT_TRUE (mixer().isOnDesktop());

    const auto floating = mixer().getScreenBounds();
    EXPECT_NEAR (floating.getX(), inWindow.getX(), 2);
    EXPECT_NEAR (floating.getY(), inWindow.getY(), 2);
    EXPECT_NEAR (floating.getWidth(), inWindow.getWidth(), 2);
    EXPECT_NEAR (floating.getHeight(), inWindow.getHeight(), 2);
    EXPECT_EQ (mixer().getWidth(), 330);
    EXPECT_NEAR (mixer().getDesktopScaleFactor(), 1.5f * juce::Desktop::getInstance().getGlobalScaleFactor(), 0.001f);

    // The scale changes while it floats: same place, drawn at the new scale
    getAppSettings().scale().setUiScalePercent (100);
    editor->runTimerTick();
    ASSERT_TRUE (mixer().isOnDesktop());
    const auto rescaled = mixer().getScreenBounds();
    EXPECT_NEAR (rescaled.getX(), floating.getX(), 2);
    EXPECT_NEAR (rescaled.getY(), floating.getY(), 2);
    EXPECT_NEAR (rescaled.getWidth(), 330, 1);
    EXPECT_EQ (mixer().getWidth(), 330);

    // Back in the window it is the editor's child again, at the editor's own scale
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_FALSE (mixer().isOnDesktop());
    EXPECT_EQ (mixer().getParentComponent(), editor.get());
}

// "Automate Mix in Expression Lane" shows the slot's automation lane of the main pattern in the roll's opened lane
// area, made once: an unnamed slot takes its mapped parameter's name, an unmapped slot 100 "Param 101" on controller
// -1100; a lane that exists is only selected.
TEST_F (PanelWindowsEditorTest, AutomatingAMixerParameterShowsItsLaneOnce)
{
    auto& lanes = processor.getDocument().getMainSequence().getCCLanes();
    auto& panel = editor->getPianoRoll().getExpressionPanel();
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    editor->getPianoRoll().setExpressionPanelOpen (false);
    const auto before = lanes.copyLanes().size();

    struct Row
    {
        int slot;
        const char* name;
        int controller;
        const char* laneName;
        size_t lanesAfter;
    };

    // An unnamed slot mapped to a synth parameter takes that parameter's name, an unmapped one its number
    auto& mapping = processor.getHostParameters().getParameterMapping();
    mapping.mapParameter (5, 12, "Resonance", -1);
    mapping.unmapParameter (100);

    for (const auto& row :
         { Row { 100, "", -1100, "Param 101", before + 1 }, Row { 127, "Cutoff", -1127, "Cutoff", before + 2 },
           Row { 100, "Other", -1100, "Param 101", before + 2 }, Row { 5, "", -1005, "Resonance", before + 3 } })
    {
        const int laneId = panels().automateMixerParameter (row.slot, row.name);
        ASSERT_GE (laneId, 0) << row.slot;
        const auto now = lanes.copyLanes();
        EXPECT_EQ (now.size(), row.lanesAfter) << row.slot;
        const auto lane = std::find_if (now.begin(), now.end(), [laneId] (const auto& l) { return l.id == laneId; });
        ASSERT_NE (lane, now.end());
        EXPECT_EQ (lane->cc, row.controller);
        EXPECT_EQ (lane->name, juce::String (row.laneName)) << row.slot;
        EXPECT_EQ (editor->getCurrentPage(), VelmoraAudioProcessorEditor::Page::pianoRoll);
        EXPECT_TRUE (panel.isOpen());
        EXPECT_EQ (panel.getTab(), (int) RollExpressionPanel::ccTab);
        EXPECT_EQ (panel.getSelectedLaneId(), laneId);
    }

    EXPECT_EQ (panels().automateMixerParameter (128, "Out of range"), -1);
    EXPECT_EQ (panels().automateMixerParameter (-1, "Out of range"), -1);
    EXPECT_EQ (lanes.copyLanes().size(), before + 3);
    mapping.unmapParameter (5);
}

// A move of the mixer panel changes its place at once; the settings file is written when the move ends.
TEST_F (PanelWindowsEditorTest, AMixerMoveIsWrittenWhenItEnds)
{
    const auto file = getAppSettings().getSettingsFile();
    getAppSettings().save();
    const auto before = file.loadFileAsString();

    panels().storeMixerPanelPosition ({ 120, 200 }, false);
    EXPECT_EQ (getAppSettings().getInt ("mixerPanelX"), 120);
    EXPECT_EQ (getAppSettings().getInt ("mixerPanelY"), 200);
    EXPECT_EQ (file.loadFileAsString(), before);

    panels().storeMixerPanelPosition ({ 140, 210 }, true);
    const auto written = juce::JSON::parse (file);
    EXPECT_EQ ((int) written.getProperty ("mixerPanelX", -1), 140);
    EXPECT_EQ ((int) written.getProperty ("mixerPanelY", -1), 210);

    editor->getPanelWindows().setMixerPanelOpen (true);
    EXPECT_EQ (mixer().getPosition(), juce::Point<int> (140, 210));
}

// While the playlist shows, docked or in its window, the editor's own key presses reach its edit keys first: Delete
// removes the clip selected there as one undo step. With the playlist closed the key is the roll's and the clip
// stays.
TEST_F (PanelWindowsEditorTest, TheEditorsKeysReachThePlaylistFirstWhileItShows)
{
    showEditor();
    auto& arrangement = processor.getDocument().getArrangement();

    if (arrangement.tracks.empty())
        arrangement.addTrack ("MAIN");

    struct Row
    {
        const char* what;
        bool open, poppedOut, removed;
    };

    const Row rows[] = {
        { "closed: the roll's key", false, false, false },
        { "docked above the roll", true, false, true },
        { "in its own window", true, true, true },
    };

    for (const auto& row : rows)
    {
        editor->getPanelWindows().setPlaylistOpen (row.open);

        if (row.poppedOut != (panels().getPlaylistWindow() != nullptr))
            view().getCallbacks().onDockToggle ({});

        editor->runTimerTick();
        ASSERT_EQ (panels().getPlaylistWindow() != nullptr, row.poppedOut) << row.what;

        const int id = arrangement.addClip (arrangement.tracks.front(), 1, 32.0, 4.0).id;
        view().getSelection().selectAll ({ id });
        const auto steps = arrangement.undoStack.size();

        editor->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));

        EXPECT_EQ (clipops::findClip (arrangement, id) == nullptr, row.removed) << row.what;
        EXPECT_EQ (arrangement.undoStack.size(), steps + (row.removed ? 1u : 0u)) << row.what;
    }

    view().getCallbacks().onDockToggle ({});
    EXPECT_EQ (panels().getPlaylistWindow(), nullptr);
}
} // namespace
