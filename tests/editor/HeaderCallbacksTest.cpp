/*
 * Drives the editor's header buttons with made-up mouse events and checks that the piano roll
 * follows. The buttons are found by type among the editor's children, and the results are read
 * from the roll and its note store.
 */
#include "EditorTestSupport.h"

#include "editor/HeaderButtons.h"
#include "pianoroll/PianoRollEditor.h"

using namespace editortest;

namespace
{
// Looks at direct children only, so a button nested deeper is not found.
template <typename T>
std::vector<T*> childrenOfType (juce::Component& parent)
{
    std::vector<T*> found;

    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<T*> (child))
            found.push_back (typed);

    return found;
}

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
    // A component without a layout may have no size; at least 20 by 20 keeps the event position
    // (5, 5) inside it, as a click needs.
    button.setSize (std::max (button.getWidth(), 20), std::max (button.getHeight(), 20));
    button.mouseDown (leftMouse (button));
    button.mouseUp (leftMouse (button));
}
} // namespace

TEST_F (EditorFixture, UndoAndRedoButtonsStepTheRollsHistory)
{
    auto& store = *editor->getPianoRoll().getNoteSequence();
    NoteData n;
    n.pitch = 60;
    // The snapshot is taken before the note is added, so undo leads back to the empty store.
    store.pushUndoState();
    store.addNote (n);
    editor->getPianoRoll().syncNotesFromStore();

    const auto buttons = childrenOfType<UndoRedoButton> (*editor);
    ASSERT_EQ (buttons.size(), 2u);
    // Told apart by their flag, so the order of the children does not matter.
    auto& undo = buttons[0]->isRedo ? *buttons[1] : *buttons[0];
    auto& redo = buttons[0]->isRedo ? *buttons[0] : *buttons[1];

    // Each button is clicked once more than there are steps: the second undo stays at 0 notes and
    // the second redo at 1.
    const struct
    {
        UndoRedoButton* button;
        size_t notesAfter;
    } steps[] = { { &undo, 0u }, { &undo, 0u }, { &redo, 1u }, { &redo, 1u } };

    for (const auto& step : steps)
    {
        click (*step.button);
        EXPECT_EQ (store.copyNotes().size(), step.notesAfter);
        EXPECT_EQ (editor->getPianoRoll().notes.size(), step.notesAfter);
    }
}

TEST_F (EditorFixture, RevealButtonFlipsTheRollsRevealMode)
{
    const auto reveal = childrenOfType<RevealButton> (*editor);
    ASSERT_EQ (reveal.size(), 1u);
    auto& roll = editor->getPianoRoll();
    ASSERT_FALSE (roll.revealMode);
    EXPECT_FALSE (reveal[0]->revealOn);

    for (const bool expected : { true, false, true })
    {
        // A press alone flips the mode; no release is sent.
        reveal[0]->mouseDown (leftMouse (*reveal[0]));
        EXPECT_EQ (roll.revealMode, expected);
        EXPECT_EQ (reveal[0]->revealOn, expected);
    }
}
