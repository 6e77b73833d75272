// The selection menu's "Set Pitch...", picked as the user picks it: a right-click on one of several selected notes
// opens the selection's menu, the keyboard chooses the item, and the prompt over the canvas asks for the pitch every
// selected note is to sound. Its answer moves them in one undo step; an answer that is not a pitch changes nothing.

#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/RollMenuKeys.h"
#include "support/ScopedMiddleC.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/ConfirmDialog.h"

using namespace velmora::ui;

namespace rollselectionsetpitchtest
{
namespace
{
juce::MouseEvent rightButtonAt (juce::Component& c, juce::Point<float> pos)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, pos, now, 1, false);
}

/** Two selected notes: a flat one at 64 + 0.25 from beat 2 and a bent one at 60 from beat 8, on tall rows. */
class SelectionSetPitch : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        juce::PopupMenu::dismissAllActiveMenus();

        // Rows of 60 px, pitch 63's at the top: a right-click near a row's edge lies clear of the bent curve
        changeView (roll,
                    [] (RollViewport& view)
                    {
                        view.setZoomY (15.36f);
                        view.setScroll (0.0f, 64.0f);
                    });

        NoteData flat;
        flat.pitch = 64;
        flat.micro = 0.25;
        flat.start = 2.0;
        flat.length = 4.0;
        flatId = store.addNote (flat);

        NoteData bent;
        bent.pitch = 60;
        bent.start = 8.0;
        bent.length = 4.0;
        bent.pitchPoints = { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, -0.5 } };
        bentId = store.addNote (bent);

        store.clearUndoHistory();
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds ({ flatId, bentId });
        roll.getSelection().setPrimaryId (bentId);
    }

    /** Right-clicks the bent note and picks "Set Pitch..." from the selection's menu; the prompt it opened. */
    ConfirmDialog* openPrompt()
    {
        const auto& view = roll.getViewport();
        const juce::Point<float> onNote (view.beatToX (10.5), view.pitchToY (60.0) + 25.0f);
        roll.handlePress (rightButtonAt (roll, onNote));
        testsupport::treeMouseUp (roll, rightButtonAt (roll, onNote));
        testsupport::pickFromOpenRollMenu ("Set Pitch...");
        testsupport::runMessagesUntil ([this] { return roll.getPanels().getConfirmDialog() != nullptr; });
        return roll.getPanels().getConfirmDialog();
    }

    NoteData note (int id) { return NoteEdits::findNote (store, id).value_or (NoteData()); }

    int flatId = -1, bentId = -1;
};
} // namespace

TEST_F (SelectionSetPitch, ThePromptSetsEverySelectedNoteAndAnUnreadableAnswerChangesNothing)
{
    const testsupport::ScopedMiddleC middleC (4, 5);

    auto* prompt = openPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_FALSE (roll.getPanels().getSetPitchPanel().isOpen()) << "a prompt, not the Set Pitch panel";
    EXPECT_EQ (prompt->getTitle(), "Set Pitch");
    EXPECT_EQ (prompt->getMessage(), "Target pitch for all points in 2 notes (e.g. G#5, C4 +40, Eb3 -20).");
    ASSERT_NE (prompt->getConfirmButton(), nullptr);
    EXPECT_EQ (prompt->getConfirmButton()->getButtonText(), "Set");
    EXPECT_EQ (prompt->getText(), juce::String::fromUTF8 ("E4 +25\xc2\xa2")) << "the first note's curve start";

    // Not a pitch: the prompt goes and nothing changes
    prompt->addTextField ("soon", "Note + cents");
    prompt->answer (true);
    EXPECT_EQ (roll.getPanels().getConfirmDialog(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_EQ (note (flatId).pitch, 64);

    // C4 +40: the flat note takes pitch and micro, the bent one keeps its points, all at 60.4
    prompt = openPrompt();
    ASSERT_NE (prompt, nullptr);
    prompt->addTextField ("C4 +40", "Note + cents");
    prompt->answer (true);
    EXPECT_EQ (store.getNumUndoStates(), 1) << "one step for both notes";
    EXPECT_EQ (note (flatId).pitch, 60);
    EXPECT_NEAR (note (flatId).micro, 0.4, 1e-9);
    ASSERT_EQ (note (bentId).pitchPoints.size(), 3u);

    for (const auto& p : note (bentId).pitchPoints)
        EXPECT_NEAR (note (bentId).exactPitch() + p.value, 60.4, 1e-9);

    // Cancel changes nothing; confirming the same pitch again leaves no step
    prompt = openPrompt();
    ASSERT_NE (prompt, nullptr);
    prompt->answer (false);
    prompt = openPrompt();
    ASSERT_NE (prompt, nullptr);
    prompt->addTextField ("C4 +40", "Note + cents");
    prompt->answer (true);
    EXPECT_EQ (store.getNumUndoStates(), 1);
}

TEST_F (SelectionSetPitch, OnAnEqualDivisionGridThePromptNamesTheGridsSteps)
{
    const testsupport::ScopedMiddleC middleC (4, 5);
    roll.getCommands().getTuningCommands().setEdoDivisions (24);

    auto* prompt = openPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_TRUE (prompt->getMessage().startsWith ("Target pitch for all points in 2 notes (this grid's names, e.g. "))
        << prompt->getMessage();
    EXPECT_TRUE (prompt->getMessage().endsWith (", or C4 +40).")) << prompt->getMessage();
    prompt->answer (false);
    roll.getCommands().getTuningCommands().setEdoDivisions (12);
}

} // namespace rollselectionsetpitchtest
