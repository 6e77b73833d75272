#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "support/DisplayInputLock.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/header/HeaderDisplays.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/document/RollWorkingCopy.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

//==============================================================================
// The window's keys reach the roll from the moment it opens, before anything in it was clicked
namespace
{
struct EditorKeysTest : editortest::EditorFixture
{
    testsupport::DisplayInputLock inputLock; ///< the test takes the display's keyboard focus
    std::unique_ptr<juce::DocumentWindow> window;

    void TearDown() override
    {
        if (window != nullptr)
            window->clearContentComponent();

        window.reset();
        editortest::EditorFixture::TearDown();
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** The editor as the Standalone shows it: the content of a top-level window, which takes the keyboard focus
        itself when it opens. Nothing in it is clicked or focused by the test.
    */
    juce::ComponentPeer* showEditor()
    {
        window = std::make_unique<juce::DocumentWindow> ("Velmora", juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->addToDesktop();
        window->setVisible (true);

        for (int waited = 0; ! window->isShowing() && waited < 3000; waited += 20)
            pump (20);

        auto* peer = window->getPeer();

        if (peer == nullptr)
            return nullptr;

        holdFocus (*peer);
        return peer;
    }

    /** Other tests share the display and their windows may take the server's focus at any moment; the focus comes
        back as it does when the user returns to the window: the window asks the server for it and the component that
        had it gets it back.
    */
    bool holdFocus (juce::ComponentPeer& peer)
    {
        for (int waited = 0; waited < 5000; waited += 20)
        {
            if (peer.isFocused() && editor->hasKeyboardFocus (true))
                return true;

            if (! peer.isFocused())
                peer.grabFocus();

            // The focus callbacks run asynchronously
            pump (20);
        }

        return false;
    }

    /** A key as the window system hands it to the window: to the focused component, else to the window. */
    bool press (juce::ComponentPeer& peer, int code, juce::ModifierKeys mods)
    {
        holdFocus (peer);
        return peer.handleKeyPress (juce::KeyPress (code, mods, 0));
    }
};

const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
const auto ctrlShift = juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
} // namespace

TEST_F (EditorKeysTest, SelectDeleteUndoRedoAndSaveWorkBeforeTheRollIsClicked)
{
    auto& roll = editor->getPianoRoll();
    auto& store = *roll.getWorkingCopy().getStore();
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    NoteEdits::addNoteAt (store, 64, 1.0, 1.0);
    NoteEdits::addNoteAt (store, 67, 2.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    auto* peer = showEditor();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (peer->isFocused()) << "the server gave the window no keyboard focus";
    EXPECT_TRUE (editor->hasKeyboardFocus (false)) << "the window kept the focus it took for itself";
    ASSERT_FALSE (roll.hasKeyboardFocus (true)) << "the roll was given the keys; this test is about the window's";

    const struct
    {
        int code;
        juce::ModifierKeys mods;
        std::size_t notesAfter;
    } steps[] = {
        { 'a', ctrl, 3u }, { juce::KeyPress::deleteKey, {}, 0u }, { 'z', ctrl, 3u }, { 'z', ctrlShift, 0u },
        { 'z', ctrl, 3u },
    };

    for (const auto& step : steps)
    {
        EXPECT_TRUE (press (*peer, step.code, step.mods))
            << juce::KeyPress (step.code, step.mods, 0).getTextDescription();
        EXPECT_EQ (NoteEdits::noteCount (store), (int) step.notesAfter)
            << juce::KeyPress (step.code, step.mods, 0).getTextDescription();
    }

    // Ctrl+S on a Scrivet without a file asks for one (the fixture's chooser answers with none)
    choosers.clear();
    EXPECT_TRUE (press (*peer, 's', ctrl));
    ASSERT_EQ (choosers.size(), 1u);
    EXPECT_EQ (choosers[0].title, "Save Scrivet");
    EXPECT_TRUE (choosers[0].saveMode);
}

TEST_F (EditorKeysTest, TheSoundPageLeavesTheKeysToItsOwnComponents)
{
    auto& store = *editor->getPianoRoll().getWorkingCopy().getStore();
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    editor->getPianoRoll().getWorkingCopy().syncNotesFromStore();
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    auto* peer = showEditor();
    ASSERT_NE (peer, nullptr);
    EXPECT_FALSE (press (*peer, 'a', ctrl));
    EXPECT_FALSE (press (*peer, juce::KeyPress::deleteKey, {}));
    EXPECT_EQ (NoteEdits::noteCount (store), 1);
}

//==============================================================================
// The header's tempo box shows the processor's tempo with no audio running
TEST_F (EditorKeysTest, TheTempoBoxShowsTheProcessorsTempoWithoutAudio)
{
    BpmDisplay* display = nullptr;

    for (auto* c : editor->getHeader().getChildren())
        if (auto* d = dynamic_cast<BpmDisplay*> (c))
            display = d;

    ASSERT_NE (display, nullptr);

    for (const double tempo : { 96.0, 133.5, 120.0, 72.25 })
    {
        processor.getSettings().tempoBpm.store (tempo);
        editor->runTimerTick();
        EXPECT_DOUBLE_EQ (editor->getTransportView().tempo, tempo);
        EXPECT_DOUBLE_EQ (display->getShownBpm(), tempo)
            << "no block ran: the play head still says " << processor.getTransport().getVelmoraPlayHead().bpm.load();
    }
}

//==============================================================================
// A press on a part of the header that takes no focus itself hands the focus to the window, also away from the
// tempo box
TEST_F (EditorKeysTest, APressOnTheHeadersScopeTakesTheFocusFromTheTempoBoxToTheWindow)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    getAppSettings().setBool ("headerScopeShown", true);
    auto* peer = showEditor();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (peer->isFocused()) << "the server gave the window no keyboard focus";

    auto& header = editor->getHeader();
    auto& scope = header.headerScope;
    editor->resized();
    ASSERT_TRUE (scope.isShowing());
    ASSERT_FALSE (scope.getWantsKeyboardFocus());
    ASSERT_TRUE (scope.getMouseClickGrabsKeyboardFocus());

    auto& display = header.bpmDisplay;

    // The tempo box closes when the server's focus leaves the window: a window of another test taking it meanwhile
    // spoils the try (nothing gives the focus back but the test itself), which then runs again
    bool editorFocusedBeforeTheClick = false, windowFocusedAfterTheClick = false;

    for (int attempt = 0; attempt < 10; ++attempt)
    {
        ASSERT_TRUE (holdFocus (*peer)) << "the server gave the window no keyboard focus";
        display.showBpmEditor();
        pump (50);
        editorFocusedBeforeTheClick = display.bpmEditor.hasKeyboardFocus (false);

        // As the window system delivers a left click: down and up at the scope's centre
        const auto at = window->getLocalPoint (&scope, scope.getLocalBounds().getCentre().toFloat());
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(), 0.0f, 0.0f,
                                now + 20);
        pump (50);
        windowFocusedAfterTheClick = editor->hasKeyboardFocus (false);

        // A try counts when the tempo box had the focus before the click and the window kept the server's focus
        if (editorFocusedBeforeTheClick && peer->isFocused())
            break;
    }

    ASSERT_TRUE (editorFocusedBeforeTheClick);
    EXPECT_TRUE (windowFocusedAfterTheClick) << "the window takes the focus, as for any press on its header";
    EXPECT_FALSE (display.bpmEditor.isVisible()) << "the tempo box closed when it lost the focus";
}

//==============================================================================
// The roll's computer keyboard plays from the window on every page, and its notes end on the window's key release
TEST_F (EditorKeysTest, TheComputerKeyboardPlaysOnEveryPageAndTheWindowsKeyReleaseEndsItsNotes)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    auto& keyboard = editor->getPianoRoll().getTools().getComputerKeyboard();
    const juce::KeyPress z ('Z', {}, 'z');
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    // Off: the window neither takes the letter nor its release
    EXPECT_FALSE (editor->keyPressed (z));
    EXPECT_FALSE (editor->keyStateChanged (false));

    keyboard.setKeyboardMidiOn (true);

    for (const auto page : { VelmoraAudioProcessorEditor::Page::sound, VelmoraAudioProcessorEditor::Page::pianoRoll })
    {
        editor->setEditorView (page);
        EXPECT_TRUE (editor->keyPressed (z));
        EXPECT_EQ (keyboard.heldKeyNotes.size(), 1u);

        // No key is down on the display: the release the window gets silences the note
        EXPECT_TRUE (editor->keyStateChanged (false));
        EXPECT_TRUE (keyboard.heldKeyNotes.empty());
    }

    // Ctrl keys are never its notes
    EXPECT_FALSE (keyboard.routeKey (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    keyboard.setKeyboardMidiOn (false);
}

TEST_F (EditorKeysTest, GoingBackToTheRollEndsTheNotesHeldOnTheSoundPage)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    auto& keyboard = editor->getPianoRoll().getTools().getComputerKeyboard();
    keyboard.setKeyboardMidiOn (true);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('Z', {}, 'z')));
    ASSERT_EQ (keyboard.heldKeyNotes.size(), 1u);

    // Staying on the page keeps the note; the page switch ends it
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    EXPECT_EQ (keyboard.heldKeyNotes.size(), 1u);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    EXPECT_TRUE (keyboard.heldKeyNotes.empty());
    keyboard.setKeyboardMidiOn (false);
}
