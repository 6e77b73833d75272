#include "model/notes/sequence/NoteEdits.h"
#include "support/DisplayInputLock.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollFlipTools.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

//==============================================================================
// A prompt opened from one of the roll's menus takes the keys typed next, although the menu's closing hands the focus
// back to the roll a moment after the prompt showed.
namespace
{
struct RollPromptFocusTest : editortest::EditorFixture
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

    /** The editor in a top-level window as the Standalone shows it, the roll holding the keyboard focus. */
    juce::ComponentPeer* showEditorWithTheRollFocused()
    {
        if (window == nullptr)
        {
            window = std::make_unique<juce::DocumentWindow> ("Velmora", juce::Colours::black, 0);
            window->setUsingNativeTitleBar (true);
            window->setContentNonOwned (editor.get(), true);
            window->addToDesktop();
            window->setVisible (true);
        }

        for (int waited = 0; ! window->isShowing() && waited < 3000; waited += 20)
            pump (20);

        auto* peer = window->getPeer();

        if (peer == nullptr)
            return nullptr;

        auto& roll = editor->getPianoRoll();

        for (int waited = 0; waited < 5000 && ! (peer->isFocused() && roll.hasKeyboardFocus (true)); waited += 20)
        {
            if (! peer->isFocused())
                peer->grabFocus();
            else
                roll.grabKeyboardFocus();

            pump (20);
        }

        return peer;
    }
};

/** How a case opens its prompt, and the field that should take the keys. */
struct PromptCase
{
    const char* name;
    std::function<juce::Component*(PianoRollEditor&)> open;
    std::function<juce::TextEditor*(juce::Component& prompt)> field;
};

juce::TextEditor* firstEditorIn (juce::Component& prompt)
{
    return dynamic_cast<juce::TextEditor*> (&CardFocus::focusTargetOf (prompt));
}

const PromptCase promptCases[] = {
    { "roll card (Set Pitch)",
      [] (PianoRollEditor& roll) -> juce::Component*
      {
          // As the roll's prompts open it, through the canvas services
          roll.getServices().showConfirmDialog ("Set Pitch", "Target pitch", "Set", "C4", "Note + cents",
                                                [] (const juce::String&) {});
          return roll.getPanels().getConfirmDialog();
      },
      firstEditorIn },
    { "Time-Stretch prompt window",
      [] (PianoRollEditor& roll) -> juce::Component*
      {
          auto& tools = roll.getToolLaunchers().getFlipTools();
          tools.showTimeStretchDialog();
          return tools.getTimeStretchPrompt();
      },
      [] (juce::Component& prompt) -> juce::TextEditor*
      {
          auto* window = dynamic_cast<juce::AlertWindow*> (&prompt);
          return window != nullptr ? window->getTextEditor ("src") : nullptr;
      } },
};
} // namespace

TEST_F (RollPromptFocusTest, APromptOpenedFromAMenuTakesTheTypedKeysAfterTheMenuGaveTheFocusBack)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X display";

    ASSERT_TRUE (inputLock.isHeld());
    auto& roll = editor->getPianoRoll();
    auto& store = *roll.getWorkingCopy().getStore();
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();

    for (const auto& prompt : promptCases)
    {
        SCOPED_TRACE (prompt.name);
        auto* peer = showEditorWithTheRollFocused();
        ASSERT_NE (peer, nullptr);
        ASSERT_TRUE (peer->isFocused()) << "the server gave the window no keyboard focus";
        ASSERT_TRUE (roll.hasKeyboardFocus (true));

        // Ctrl+A: with a note selected, "U" is the roll's Unison key
        ASSERT_TRUE (peer->handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)));
        ASSERT_EQ (roll.getToolLaunchers().firstOpenToolName(), juce::String());

        // The menu takes the window's focus while it is open; its answer opens the prompt; then the window gets the
        // focus back and gives it to the component that had it, the roll
        peer->handleFocusLoss();
        auto* shown = prompt.open (roll);
        ASSERT_NE (shown, nullptr);
        juce::Component::SafePointer<juce::Component> card (shown);
        pump (30);
        peer->grabFocus();
        peer->handleFocusGain();

        // A prompt drawn inside the editor's window that took the keyboard keeps it when the window's focus comes
        // back; one in a window of its own loses it to the roll until its window gets the focus
        if (card->getPeer() == peer)
            EXPECT_TRUE (card->hasKeyboardFocus (true)) << "the roll took the focus from the prompt";
        else
            EXPECT_FALSE (card->hasKeyboardFocus (true)) << "the roll did not take the focus back";

        // The window server hands a prompt window the focus in its own time, and on a busy display its events may
        // overtake the hand-back above: while the field has no focus, the window gets the focus back again (as
        // when the menu's closing reaches the server late), and the prompt must end up holding it
        pump (300);
        ASSERT_NE (card.getComponent(), nullptr);
        auto* field = prompt.field (*card);
        ASSERT_NE (field, nullptr);
        const auto fieldFocused = [field]
        { return field->hasKeyboardFocus (false) && field->getPeer() != nullptr && field->getPeer()->isFocused(); };

        for (int waited = 0; waited < 10000 && card != nullptr && ! fieldFocused(); waited += 50)
        {
            // (when the field already holds the focus inside the window, the window hands it back to the field)
            if (waited > 0 && waited % 1000 == 0)
            {
                peer->grabFocus();
                peer->handleFocusGain();
            }

            pump (50);
        }

        ASSERT_NE (card.getComponent(), nullptr);
        EXPECT_TRUE (field->hasKeyboardFocus (false)) << "the prompt's first field did not get the focus back";

        // A key as the window system hands it to the focused window: it edits the field (its text was selected)
        auto* focusedPeer = field->getPeer();
        ASSERT_NE (focusedPeer, nullptr);
        ASSERT_TRUE (focusedPeer->isFocused());
        EXPECT_TRUE (focusedPeer->handleKeyPress (juce::KeyPress ('u', {}, 'u')));
        EXPECT_EQ (field->getText(), "u");
        EXPECT_EQ (roll.getToolLaunchers().firstOpenToolName(), juce::String()) << "the key reached the roll";

        // The prompt closes without an answer
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (card.getComponent()))
            alert->exitModalState (0);
        else
            EXPECT_TRUE (focusedPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));

        pump (100);
        EXPECT_TRUE (card == nullptr || ! card->isShowing());
    }
}
