/*
 * Drives the editor header's buttons and the File menu with synthetic mouse events and direct
 * calls, then reads the result back from the roll, the settings, the pages and the windows. The
 * small helpers find a button by its type among a component's direct children and send it a press,
 * or a press and release, without moving the real pointer. The tests run on the editor and
 * processor held by EditorFixture, so steps inside a test build on the state the previous step
 * left. Table rows are ordered for the same reason: a row's expected value holds only after the
 * rows above it have run.
 */
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include "processor/plugin/shell/ProcessorTransport.h"
#include "ui/editor/header/HeaderButtons.h"
#include "ui/editor/pages/MixerPage.h"
#include "ui/editor/pages/PlaylistPage.h"
#include "ui/editor/pages/SoundPage.h"
#include "ui/editor/shell/EditorMenus.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/playlist/PlaylistView.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/view/RollModePills.h"

#include "support/RollComponentTree.h"
#include <algorithm>

using namespace velmora::ui;

using namespace editortest;

namespace
{
// Looks at direct children only, in child order, and never descends into grandchildren. The result
// is empty when nothing matches, and its pointers are borrowed: they stay valid only while the
// parent keeps those children.
template <typename T>
std::vector<T*> childrenOfType (juce::Component& parent)
{
    std::vector<T*> found;

    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<T*> (child))
            found.push_back (typed);

    return found;
}

// Builds a left-button event at (5, 5) in the component's own coordinates. Press position and
// current position are equal, the click count is 1 and the dragged flag is false, so a handler
// sees a plain single click.
juce::MouseEvent leftMouse (juce::Component& c)
{
    const juce::Point<float> pos (5.0f, 5.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

/** A full click: press, then release inside. */
void click (juce::Component& button)
{
    // The release has to land inside the component to count as a click, so a component smaller
    // than 20 pixels is enlarged first. One of 0 x 0 becomes 20 x 20 and then contains (5, 5); one
    // of 32 x 16 becomes 32 x 20.
    button.setSize (std::max (button.getWidth(), 20), std::max (button.getHeight(), 20));
    button.mouseDown (leftMouse (button));
    button.mouseUp (leftMouse (button));
}
} // namespace

TEST_F (EditorFixture, UndoAndRedoButtonsStepTheRollsHistory)
{
    auto& store = *editor->getPianoRoll().getWorkingCopy().getStore();
    NoteData n;
    n.pitch = 60;
    // The snapshot is taken before the note is added, so undo returns to an empty store. Taken
    // afterwards, it would already contain the note and the counts below would not hold.
    store.pushUndoState();
    store.addNote (n);
    // The note went straight into the store, so the roll's working copy has to be brought level by
    // hand before the buttons are tried.
    editor->getPianoRoll().getWorkingCopy().syncNotesFromStore();

    const auto buttons = childrenOfType<UndoRedoButton> (editor->getHeader());
    ASSERT_EQ (buttons.size(), 2u);
    // Both buttons share one class, so isRedo tells them apart and the test does not depend on
    // their order in the header.
    auto& undo = buttons[0]->isRedo ? *buttons[1] : *buttons[0];
    auto& redo = buttons[0]->isRedo ? *buttons[0] : *buttons[1];

    // Each direction is clicked once more than there is history. The note count runs 0, 0, 1, 1:
    // the second undo and the second redo find nothing further and must leave the notes alone.
    const struct
    {
        UndoRedoButton* button;
        size_t notesAfter;
    } steps[] = { { &undo, 0u }, { &undo, 0u }, { &redo, 1u }, { &redo, 1u } };

    for (const auto& step : steps)
    {
        click (*step.button);
        EXPECT_EQ (store.copyNotes().size(), step.notesAfter);
        // Notes are held in two places, the store and the working copy. Checking both catches a
        // step that changes the store without refreshing the roll.
        EXPECT_EQ (editor->getPianoRoll().getWorkingCopy().notes.size(), step.notesAfter);
    }
}

TEST_F (EditorFixture, RevealButtonFlipsTheRollsRevealMode)
{
    const auto reveal = childrenOfType<RevealButton> (editor->getHeader());
    ASSERT_EQ (reveal.size(), 1u);
    auto& roll = editor->getPianoRoll();
    ASSERT_FALSE (roll.getPainters().getNoteLayerView().isRevealMode());
    EXPECT_FALSE (reveal[0]->revealOn);

    // Three presses prove a toggle. A handler that could only switch the mode on would pass the
    // first round and fail the second.
    for (const bool expected : { true, false, true })
    {
        // The press alone flips the mode, so no release is sent here.
        reveal[0]->mouseDown (leftMouse (*reveal[0]));
        EXPECT_EQ (roll.getPainters().getNoteLayerView().isRevealMode(), expected);
        EXPECT_EQ (reveal[0]->revealOn, expected);
    }
}

namespace
{
// Returns a reference to the single direct child of type T. The count is checked with EXPECT
// because GoogleTest's fatal assertions return void and cannot be used in a function that returns
// a value. With two matches the test is marked as failed but goes on with the first; the parent
// must hold at least one.
template <typename T>
T& onlyChild (juce::Component& parent)
{
    const auto found = childrenOfType<T> (parent);
    EXPECT_EQ (found.size(), 1u);
    return *found.front();
}
} // namespace

TEST_F (EditorFixture, FollowButtonTurnsTheRollsFollowModeOnAndOff)
{
    auto& follow = onlyChild<FollowButton> (editor->getHeader());
    auto& roll = editor->getPianoRoll();

    // followScope, then per click: the button's state and the roll's mode after it
    const struct
    {
        int scope;
        int buttonAfter, rollAfter;
    } clicks[] = { { 0, 1, 1 }, { 0, 0, 0 }, { 2, 1, 0 }, { 2, 0, 0 } };

    for (const auto& c : clicks)
    {
        // The scope is stored before the press because the outcome of the press depends on it.
        getAppSettings().setInt ("followScope", c.scope, false);
        follow.mouseDown (leftMouse (follow));
        EXPECT_EQ (follow.followMode, c.buttonAfter) << c.scope;
        EXPECT_EQ (roll.getFollow().getMode(), c.rollAfter) << c.scope;
    }
}

TEST_F (EditorFixture, MixerAndPlaylistButtonsOpenAndCloseTheirPanels)
{
    auto& mixerButton = onlyChild<MixerNavButton> (editor->getHeader());
    auto& playlistButton = onlyChild<PlaylistNavButton> (editor->getHeader());
    auto& mixer = onlyChild<FxMixerPanel> (editor->getPages().getMixerPage());
    auto& playlist = onlyChild<PlaylistView> (editor->getPages().getPlaylistPage());

    // Each row ties a button to the three places its state can be read: the panel's visibility,
    // the stored setting and the button's own isActive callable, which is copied into the row.
    const struct
    {
        juce::Component* button;
        juce::Component* panel;
        const char* setting;
        std::function<bool()> isActive;
    } pairs[] = { { &mixerButton, &mixer, "mixerPanelOpen", mixerButton.isActive },
                  { &playlistButton, &playlist, "playlistOpen", playlistButton.isActive } };

    for (const auto& p : pairs)
    {
        // Both panels must start closed, since the first click is expected to open and the second
        // to close. The mixer is closed again before the playlist's turn.
        for (const bool open : { true, false })
        {
            click (*p.button);
            EXPECT_EQ (getAppSettings().getBool (p.setting), open) << p.setting;
            EXPECT_EQ (p.panel->isVisible(), open) << p.setting;
            EXPECT_EQ (p.isActive(), open) << p.setting;
        }
    }
}

TEST_F (EditorFixture, FullscreenButtonSwitchesTheWindowAroundTheEditor)
{
    auto& button = onlyChild<FullscreenButton> (editor->getHeader());
    click (button);
    EXPECT_FALSE (button.isFullscreen()) << "no window around the editor: nothing happens";

    // Inside a host the host owns the window: the button changes nothing
    {
        juce::DocumentWindow window ("Velmora", juce::Colours::black, 0);
        // The window only borrows the editor, which the fixture still owns. The content is cleared
        // at the end of the block so that the window does not keep a component it has no claim to.
        window.setContentNonOwned (editor.get(), true);
        const auto before = window.getBounds();
        click (button);
        EXPECT_FALSE (button.isFullscreen());
        EXPECT_EQ (window.getBounds(), before);
        window.clearContentComponent();
    }

    // The standalone program's window fills its display and comes back
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    // JUCE gives a new processor the wrapper type that was set last, so this one must be
    // constructed between the two calls. Resetting the type afterwards keeps later processors in
    // the same run from being created as standalone.
    VelmoraAudioProcessor standaloneProcessor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto standalone = std::make_unique<VelmoraAudioProcessorEditor> (standaloneProcessor);
    auto& standaloneButton = onlyChild<FullscreenButton> (standalone->getHeader());

    // Declared after the standalone editor, so it is destroyed before it; the content is cleared
    // explicitly at the end as well.
    juce::DocumentWindow window ("Velmora", juce::Colours::black, 0);
    window.setContentNonOwned (standalone.get(), true);
    const auto before = window.getBounds();
    // The display is looked up while the window still has its normal bounds, and that same display
    // is the reference for both clicks.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds());
    ASSERT_NE (display, nullptr);

    for (const bool expected : { true, false })
    {
        click (standaloneButton);
        EXPECT_EQ (standaloneButton.isFullscreen(), expected);
        // Fullscreen reaches one pixel past the display on every side: a display of 1920 x 1080 at
        // (0, 0) gives bounds of 1922 x 1082 at (-1, -1). On the second pass the comparison must
        // come out false.
        EXPECT_EQ (window.getBounds() == display->totalArea.expanded (1), expected);
    }

    // Only the size is compared after leaving fullscreen; the window's position is not part of the
    // check.
    EXPECT_EQ (window.getBounds().getWidth(), before.getWidth());
    EXPECT_EQ (window.getBounds().getHeight(), before.getHeight());
    window.clearContentComponent();
}

TEST_F (EditorFixture, FileMenuListsTheDocumentCommandsAndRunsThem)
{
    // Kept.vl is really saved, while Gone.vl is only entered in the recent list and never written.
    // Gone is added last and so comes first, which gives it id 1000 and Kept id 1001.
    const auto kept = documents.getChildFile ("Kept.vl");
    saveAs (kept);
    getAppSettings().paths().addRecentScrivet (documents.getChildFile ("Gone.vl").getFullPathName());

    std::vector<std::pair<int, juce::String>> items;
    const auto menu = editor->getMenus().buildFileMenu();
    // The second argument makes the iterator enter sub-menus, so the whole tree is flattened into
    // one list with a sub-menu's items right after its title. Titles and separators carry id 0,
    // and separators have empty text.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        items.emplace_back (it.getItem().itemID, it.getItem().text);

    std::vector<std::pair<int, juce::String>> extensionItems;
    // The extension entries are taken from the roll's own menu instead of being written out here,
    // so a change in what is installed does not break the expected list.
    const auto extensionsMenu =
        editor->getPianoRoll().getInstalledExtensions().buildExtensionsMenu (false).toPopupMenu();
    for (juce::PopupMenu::MenuItemIterator it (extensionsMenu, true); it.next();)
        extensionItems.emplace_back (it.getItem().itemID, it.getItem().text);

    // An empty list would make the later comparison pass without showing that extensions reach the
    // File menu.
    ASSERT_FALSE (extensionItems.empty());

    // Order matters as much as content, because the two vectors are compared item by item.
    std::vector<std::pair<int, juce::String>> expected {
        { 16, "New Workspace" },
        { 20, "Open Scrivet..." },
        { 0, "Open Recent" },
        { 1000, "Gone   " + juce::String::fromUTF8 ("\xc2\xb7") + "  Docs" },
        { 1001, "Kept   " + juce::String::fromUTF8 ("\xc2\xb7") + "  Docs" },
        { 0, "" },
        { 999, "Clear Recent" },
        { 21, "Save Scrivet  (Ctrl+S)" },
        { 31, "Save Scrivet As..." },
        { 0, "Templates" },
        { 26, "Open Template..." },
        { 27, "Save as Template..." },
        { 47, "Show Velmora Folder" },
        { 0, "Extensions" },
        { 0, "" },
        { 0, "Import" },
        { 1, "MIDI / MPE..." },
        { 13, "Merge MIDI / MPE into the roll..." },
        { 0, "" },
        { 7, "Scan Audio (Spectrogram)..." },
        { 10, "Image..." },
        { 41, "Video..." },
        { 23, "Export..." },
        { 0, "" },
        { 17, "Visualizer  (O)" },
        { 45, "Equation to MIDI...  (Y)" },
        { 48, "Trackpad Layouts..." },
        { 0, "" },
        { 0, "Help" },
        { 14, "Help..." },
        { 0, "Learn" },
        { 8850, "Basics" },
        { 8851, "Sound" },
        { 8852, "Curves & notes" },
        { 8853, "Vibrato" },
        { 8854, "DAW & export" },
        { 28, "What's New" },
        { 29, "Report a Problem..." },
        { 46, "Copy Window Report" },
    };
    // The roll's Extensions sub-menu follows its title
    const auto extensionsTitle =
        std::find (expected.begin(), expected.end(), std::pair<int, juce::String> { 0, "Extensions" });
    // The items go one place behind the title, which is where the flattening iterator reports a
    // sub-menu's content.
    expected.insert (extensionsTitle + 1, extensionItems.begin(), extensionItems.end());
    EXPECT_EQ (items, expected);

    // The commands that run now are enabled
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (const int id = it.getItem().itemID;
            id == 1 || id == 10 || id == 13 || id == 16 || id == 20 || id == 21 || id == 31 || id == 47)
            EXPECT_TRUE (it.getItem().isEnabled) << id;

    // Image... puts the chosen picture over the roll; Clear Image then shows in the menu and takes it off
    juce::Image picture (juce::Image::ARGB, 4, 3, true);
    const auto png = documents.getChildFile ("overlay.png");
    {
        // The inner block closes the stream, so the PNG is completely written before the menu
        // command opens it.
        juce::FileOutputStream out (png);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }

    // The record of choosers is emptied first, so the size check counts only the one this command
    // opens. nextChoice is the file that chooser hands back.
    choosers.clear();
    nextChoice = png;
    editor->getMenus().handleFileMenuResult (10);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers.front().title, "Import Image for Overlay");
    EXPECT_EQ (choosers.front().pattern, "*.png;*.jpg;*.jpeg;*.bmp;*.gif");
    ASSERT_TRUE (editor->getPianoRoll().getCommands().getDropTargets().getImageOverlay().shown);
    // The width of 4 matches the 4 x 3 picture written above, which shows that this file was
    // loaded.
    EXPECT_EQ (editor->getPianoRoll().getCommands().getDropTargets().getImageOverlay().image.getWidth(), 4);

    bool clearOffered = false;
    const auto withImage = editor->getMenus().buildFileMenu();
    // Item 11 is absent from the list expected earlier, as no overlay was loaded then. The flag
    // accumulates over the loop, so the item may stand anywhere in the menu.
    for (juce::PopupMenu::MenuItemIterator it (withImage, true); it.next();)
        clearOffered = clearOffered || (it.getItem().itemID == 11 && it.getItem().text == "Clear Image");

    EXPECT_TRUE (clearOffered);
    editor->getMenus().handleFileMenuResult (11);
    EXPECT_FALSE (editor->getPianoRoll().getCommands().getDropTargets().getImageOverlay().shown);
    EXPECT_FALSE (editor->getPianoRoll().getCommands().getDropTargets().getImageOverlay().image.isValid());

    choosers.clear();
    nextChoice = juce::File(); // the chooser is dismissed
    editor->getMenus().handleFileMenuResult (20);
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_FALSE (choosers.front().saveMode);

    // Id 1000 is still Gone.vl, the first recent entry. Choosing it drops the missing file from
    // the list, leaves Kept.vl in place and reports the removal on the status line.
    editor->getMenus().handleFileMenuResult (1000);
    EXPECT_EQ (getAppSettings().paths().getRecentScrivets(), juce::StringArray (kept.getFullPathName()));
    EXPECT_EQ (editor->getPianoRoll().getStatusLine().read(), "Gone.vl is no longer there - removed from Open Recent");

    editor->getMenus().handleFileMenuResult (999);
    EXPECT_TRUE (getAppSettings().paths().getRecentScrivets().isEmpty());

    // The emptied list offers only its disabled placeholder, and no Clear Recent
    std::vector<std::pair<juce::String, bool>> recentItems;
    bool clearRecentOffered = false;
    const auto emptied = editor->getMenus().buildFileMenu();
    for (juce::PopupMenu::MenuItemIterator it (emptied, true); it.next();)
    {
        const auto& item = it.getItem();
        clearRecentOffered = clearRecentOffered || item.itemID == 999;

        if (item.text == "No recent scrivets")
            recentItems.emplace_back (item.text, item.isEnabled);
    }

    EXPECT_EQ (recentItems, (std::vector<std::pair<juce::String, bool>> { { "No recent scrivets", false } }));
    EXPECT_FALSE (clearRecentOffered);

    // The File button shows the menu
    click (onlyChild<FileButton> (editor->getHeader()));
    // The call returns true only if a menu was open, so it proves that the click showed one and
    // also closes it before the test ends.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (EditorFixture, TimerCopiesPlayingAndTheLoopIntoTheTransportButtons)
{
    auto& play = onlyChild<PlayButton> (editor->getHeader());
    auto& loop = onlyChild<LoopButton> (editor->getHeader());
    // The buttons hold copies of the transport and loop state that are refreshed by the timer, so
    // a tick has to run before their flags are read. This first one fixes the starting point.
    editor->runTimerTick();
    EXPECT_FALSE (play.playing);
    EXPECT_FALSE (loop.loopOn);

    processor.getTransport().setInternalClockRunning (true);
    editor->getPianoRoll().getPlayback().setLoop (true, 0.0, 8.0);
    editor->runTimerTick();
    EXPECT_TRUE (play.playing);
    EXPECT_TRUE (loop.loopOn);
    EXPECT_FALSE (loop.hostLoopInCharge) << "the host is not playing";

    processor.getTransport().setInternalClockRunning (false);
    // The loop is switched off with its range unchanged, so the button's flag is seen to follow
    // the on/off state and not the range.
    editor->getPianoRoll().getPlayback().setLoop (false, 0.0, 8.0);
    editor->runTimerTick();
    EXPECT_FALSE (play.playing);
    EXPECT_FALSE (loop.loopOn);
}

TEST_F (EditorFixture, MeterPillSaysDawWhileTheMeterFollowsTheHost)
{
    auto& roll = editor->getPianoRoll();
    // The pill's bounds are read after a complete paint of the roll, so that they reflect the
    // current setting. The image itself is thrown away.
    const auto meterWidth = [&roll]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        testsupport::paintTree (roll, g);
        return roll.getPaintPass().getCanvasChrome().getModePills().getPillBounds (RollModePills::meter).getWidth();
    };

    // Painting needs an image with a real size, so a roll that was not laid out stops the test
    // here.
    ASSERT_GT (roll.getWidth(), 0);
    processor.getSettings().timeSigFollowHost.store (false);
    const float plain = meterWidth();
    processor.getSettings().timeSigFollowHost.store (true);
    // The margin of 10 pixels asks for visibly more text: a pill of 40 must grow beyond 50, so a
    // rounding difference is not enough.
    EXPECT_GT (meterWidth(), plain + 10.0f);
}

TEST_F (EditorFixture, ARightClickOnTheMicOpensTheVoiceSettingsAndOneOnThePageTabNeverSwitchesThePage)
{
    // The same event as leftMouse builds, but with the right button held.
    const auto rightMouse = [] (juce::Component& c)
    {
        const juce::Point<float> pos (5.0f, 5.0f);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                                 juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, now, pos, now, 1, false);
    };
    editor->setSize (1400, 850);

    // The page tab: with no hosted plug-in there is nothing to unload, so a right click shows no menu, and its
    // release never switches the page
    auto& tab = onlyChild<SynthTabButton> (editor->getHeader());
    juce::PopupMenu::dismissAllActiveMenus(); // none left open from before
    // Gives the message loop 20 ms to finish closing any dismissed menu, so that it cannot be
    // mistaken for one opened by the click below.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    const bool soundPageBefore = editor->getSoundPage().isVisible();
    tab.mouseDown (rightMouse (tab));
    tab.mouseUp (rightMouse (tab));
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "no unload menu without a plug-in";
    // A page switch posted as a message would arrive only now, so the loop runs once more before
    // visibility is compared.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (editor->getSoundPage().isVisible(), soundPageBefore);

    // The mic: a right click opens the voice settings window and leaves voice input as it was
    auto& mic = onlyChild<MicButton> (editor->getHeader());
    auto& voice = editor->getVoice();
    // The window must not exist beforehand, otherwise finding it afterwards would say nothing
    // about the click.
    ASSERT_EQ (voice.voicePanelState.voiceSettingsWindow, nullptr);
    const bool voiceBefore = mic.voiceOn;
    mic.mouseDown (rightMouse (mic));
    mic.mouseUp (rightMouse (mic));
    ASSERT_NE (voice.voicePanelState.voiceSettingsWindow, nullptr);
    EXPECT_TRUE (voice.voicePanelState.voiceSettingsWindow->isVisible());
    EXPECT_EQ (mic.voiceOn, voiceBefore);
    // Closes the settings window here, while the editor it was opened from is still alive.
    voice.voicePanelState.voiceSettingsWindow.reset();
}
