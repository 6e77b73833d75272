/*
 * Checks the calls a roll posts to the message loop for later: a repaint, taking the keyboard
 * focus and dropping the note settings card. A posted call has no effect until the loop runs, so
 * the cases post first, look at the unchanged state where that matters, then run the loop and look
 * again.
 */
#include "support/DisplayInputLock.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/design/CustomNoteSettingsDialog.h"
#include "ui/roll/tools/RollToolWindows.h"

using namespace velmora::ui;

namespace pianorolleditorpostedtest
{

// Runs the message loop for 30 ms, long enough to deliver what was posted before the call.
void runPostedCalls() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

/** A modal stand-in for a menu or a question that is up while the posted focus call runs. */
struct ModalStandIn : juce::Component
{
    // The false leaves the keyboard focus where it is, so a roll without focus afterwards is due
    // to the modal state alone. The destructor ends that state with the enclosing scope.
    ModalStandIn() { enterModalState (false); }
    ~ModalStandIn() override { exitModalState (0); }
};

} // namespace pianorolleditorpostedtest

using PianoRollEditorPostedTest = KnownViewFixture;

TEST_F (PianoRollEditorPostedTest, PostedCallsDoNothingOnceTheRollIsGone)
{
    // This case destroys its roll with calls still queued, so it builds one of its own instead of
    // using the fixture's.
    NoteSequence otherStore;
    auto gone = std::make_unique<PianoRollEditor> (otherStore);
    gone->getCommands().getPostedCalls().repaintLater();
    gone->getCommands().getPostedCalls().focusLater();
    gone->getCommands().getPostedCalls().dropCustomNoteSettingsLater();
    gone.reset();
    pianorolleditorpostedtest::runPostedCalls();
    SUCCEED() << "the three posted calls found no roll and did nothing";
}

TEST_F (PianoRollEditorPostedTest, TheNoteSettingsCardGoesOnceTheCallThatAskedHasReturned)
{
    // Without a card the posted drop only repaints
    roll.getCommands().getPostedCalls().dropCustomNoteSettingsLater();
    pianorolleditorpostedtest::runPostedCalls();
    EXPECT_EQ (roll.getToolWindows().customNoteSettingsDialog, nullptr);

    auto& slot = roll.getToolWindows().customNoteSettingsDialog;
    slot = std::make_unique<CustomNoteSettingsDialog> (64, "E4", "Snare", false, 0xffef4444u);
    roll.addAndMakeVisible (*slot);
    // Kept for comparing addresses. After the drop it points to a deleted card, and
    // getIndexOfChildComponent merely looks the address up, so it must not be dereferenced there.
    auto* card = slot.get();

    roll.getCommands().getPostedCalls().dropCustomNoteSettingsLater();
    EXPECT_EQ (slot.get(), card) << "the card stays until the posted call runs";
    EXPECT_GE (roll.getIndexOfChildComponent (card), 0);
    pianorolleditorpostedtest::runPostedCalls();
    EXPECT_EQ (slot, nullptr);
    EXPECT_LT (roll.getIndexOfChildComponent (card), 0) << "no longer the roll's child";
}

TEST_F (PianoRollEditorPostedTest, FocusLaterTakesTheKeysOnlyWhileShowingWithNoModalComponentUp)
{
    testsupport::DisplayInputLock displayLock;
    ASSERT_TRUE (displayLock.isHeld());

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    // Hidden: the posted call leaves the focus alone
    roll.getCommands().getPostedCalls().focusLater();
    pianorolleditorpostedtest::runPostedCalls();
    EXPECT_FALSE (roll.hasKeyboardFocus (false));

    // JUCE gives the keyboard focus to showing components, so the roll needs a desktop window
    // before the remaining checks mean anything.
    roll.addToDesktop (0);
    roll.setVisible (true);
    pianorolleditorpostedtest::runPostedCalls();

    // A menu or a question up when the call runs keeps the focus
    {
        pianorolleditorpostedtest::ModalStandIn modal;
        roll.getCommands().getPostedCalls().focusLater();
        pianorolleditorpostedtest::runPostedCalls();
        EXPECT_FALSE (roll.hasKeyboardFocus (false));
    }

    roll.getCommands().getPostedCalls().focusLater();
    EXPECT_FALSE (roll.hasKeyboardFocus (false)) << "the focus comes from the posted call, not at once";
    pianorolleditorpostedtest::runPostedCalls();
    EXPECT_TRUE (roll.hasKeyboardFocus (false));

    roll.getCommands().getPostedCalls().repaintLater();
    pianorolleditorpostedtest::runPostedCalls();
    roll.removeFromDesktop();
}
