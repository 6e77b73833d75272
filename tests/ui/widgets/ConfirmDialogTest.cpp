/*
 * Checks how a confirm dialog reports its answer, handles its optional text field, lays out its
 * card and colours its confirm button. Answers are triggered by calling keyPressed or a button's
 * onClick directly, so the result arrives through onResult before the call returns and no message
 * loop has to run. The central rule is that the first answer counts and later ones add nothing,
 * even where the handler deletes the dialog while that answer is being given.
 */
#include "ui/widgets/FontsTestSupport.h"

#include <engine/settings/ThemeManager.h>
#include <ui/widgets/ConfirmDialog.h>

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;

using namespace widgetstest;

namespace
{
/** Records every answer a dialog gives. */
struct ResultLog
{
    // Kept in order of arrival, so a comparison with an expected vector checks both the values and
    // how many there were.
    std::vector<bool> answers;

    // Replaces any handler set before. The handler keeps a pointer to this log, so no answer may
    // arrive once the log is gone.
    void attach (ConfirmDialog& dialog)
    {
        dialog.onResult = [this] (bool confirmed) { answers.push_back (confirmed); };
    }
};

// Looks at direct children and returns the first editor, or null if there is none. A field nested
// deeper in the dialog would not be found.
juce::TextEditor* findTextField (juce::Component& dialog)
{
    for (auto* child : dialog.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field;

    return nullptr;
}

const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

// GoogleTest builds a new fixture for each test, so the settings object is created before the test
// body runs and destroyed after it.
struct ConfirmDialogTest : public ::testing::Test
{
    ScopedTestSettings settings;
};
} // namespace

//==============================================================================
TEST_F (ConfirmDialogTest, EveryWayOfAnsweringGivesExactlyOneResult)
{
    struct Case
    {
        const char* name;
        std::function<void (ConfirmDialog&)> act;
        // The full list of answers: empty means the dialog stays unanswered, and one answer too
        // many makes the comparison fail.
        std::vector<bool> expected;
    };

    const std::vector<Case> cases = {
        { "return", [] (ConfirmDialog& d) { d.keyPressed (returnKey); }, { true } },
        { "escape", [] (ConfirmDialog& d) { d.keyPressed (escapeKey); }, { false } },
        { "return twice",
          [] (ConfirmDialog& d)
          {
              d.keyPressed (returnKey);
              d.keyPressed (returnKey);
          },
          { true } },
        { "return then escape",
          [] (ConfirmDialog& d)
          {
              d.keyPressed (returnKey);
              d.keyPressed (escapeKey);
          },
          { true } },
        { "confirm button double press",
          [] (ConfirmDialog& d)
          {
              // Runs the click handler itself, without mouse events. The second call must be
              // ignored just like a second key press.
              d.getConfirmButton()->onClick();
              d.getConfirmButton()->onClick();
          },
          { true } },
        { "cancel then confirm button",
          [] (ConfirmDialog& d)
          {
              d.getCancelButton()->onClick();
              d.getConfirmButton()->onClick();
          },
          { false } },
        { "other keys answer nothing", [] (ConfirmDialog& d) { d.keyPressed (juce::KeyPress ('a')); }, {} },
    };

    for (const auto& c : cases)
    {
        // Nothing deletes the dialog when it answers here, so a second key or click reaches a live
        // object and really tests that the first answer stands.
        ConfirmDialog dialog ("Switch Synth?", "Your current synth settings will be lost.", "Switch", false, "Cancel");
        ResultLog log;
        log.attach (dialog);

        c.act (dialog);
        EXPECT_EQ (log.answers, c.expected) << c.name;
        EXPECT_EQ (dialog.hasAnswered(), ! c.expected.empty()) << c.name;
    }
}

TEST_F (ConfirmDialogTest, KeysAreModalAndAnAnswerWithoutCallbackIsSafe)
{
    ConfirmDialog dialog ("Deep Scan?", "Searches every VST3 directory.", "Scan", false, "Cancel");
    // Returning true tells JUCE that the key was used, so Delete does not travel on to a parent
    // component, where it could act on what lies behind the dialog.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    // onResult was never set. Calling an empty std::function throws, so the dialog has to check
    // for a handler, and it must still record that it was answered.
    EXPECT_TRUE (dialog.keyPressed (escapeKey));
    EXPECT_TRUE (dialog.hasAnswered());
}

TEST_F (ConfirmDialogTest, TheTextFieldAnswersWithReturnAndEscapeOnce)
{
    // Runs both orders: Return then Escape must give true, Escape then Return must give false.
    for (const bool confirm : { true, false })
    {
        ConfirmDialog dialog ("Rename Pattern", "The name shown on the pill.", "Rename", false, "Cancel");
        dialog.addTextField ("Pattern 1", "Name");

        std::vector<std::pair<bool, juce::String>> answers;
        dialog.onResult = [&] (bool confirmed) { answers.emplace_back (confirmed, dialog.getText()); };

        auto* field = findTextField (dialog);
        ASSERT_NE (field, nullptr);
        // False means no change notification is sent, so the dialog must take its text from the
        // field itself when asked.
        field->setText ("Chorus", false);

        // The key goes to the editor, not to the dialog, as it would while the user types. The
        // editor has to pass Return and Escape on as an answer.
        EXPECT_TRUE (field->keyPressed (confirm ? returnKey : escapeKey));
        // The opposite key comes second. It is still consumed but must not add an answer.
        EXPECT_TRUE (field->keyPressed (confirm ? escapeKey : returnKey));

        // An ASSERT rather than an EXPECT, because the next lines index the first element and must
        // not run on an empty vector.
        ASSERT_EQ (answers.size(), 1u);
        EXPECT_EQ (answers[0].first, confirm);
        EXPECT_EQ (answers[0].second, "Chorus"); // the text is read while the card still exists
    }
}

TEST_F (ConfirmDialogTest, TheOwnerMayDeleteTheDialogFromTheResult)
{
    struct Case
    {
        const char* name;
        bool withField;
        std::function<void (ConfirmDialog&)> act;
        bool expected;
    };

    const std::vector<Case> cases = {
        { "return", false, [] (ConfirmDialog& d) { d.keyPressed (returnKey); }, true },
        { "escape", false, [] (ConfirmDialog& d) { d.keyPressed (escapeKey); }, false },
        { "confirm button", false, [] (ConfirmDialog& d) { d.getConfirmButton()->onClick(); }, true },
        { "cancel button", false, [] (ConfirmDialog& d) { d.getCancelButton()->onClick(); }, false },
        { "field return", true, [] (ConfirmDialog& d) { findTextField (d)->keyPressed (returnKey); }, true },
        { "field escape", true, [] (ConfirmDialog& d) { findTextField (d)->keyPressed (escapeKey); }, false },
    };

    for (const auto& c : cases)
    {
        juce::Component owner;
        owner.setSize (600, 400);

        auto dialog =
            std::make_unique<ConfirmDialog> ("New Workspace?", "Clears all notes.", "New Workspace", true, "Cancel");

        // With a field, the key enters through the editor, a child of the dialog. Deleting the
        // dialog then also destroys the component whose keyPressed is still running.
        if (c.withField)
            dialog->addTextField ({}, "Name");

        owner.addAndMakeVisible (*dialog);
        // Becomes null when the dialog is deleted, so it can still be asked about the dialog after
        // the owning pointer has been reset.
        juce::Component::SafePointer<ConfirmDialog> watcher (dialog.get());

        std::vector<bool> answers;
        bool wasShowingDuringResult = false;
        dialog->onResult = [&] (bool confirmed)
        {
            // Must be read before the reset below. It shows that the dialog has not left its
            // parent by the time it reports the result.
            wasShowingDuringResult = dialog != nullptr && dialog->getParentComponent() == &owner;
            answers.push_back (confirmed);
            // Stays the last statement: the reset may destroy this very handler along with its
            // captures, so nothing after it could rely on them.
            dialog.reset();
        };

        // The dialog is deleted inside this call, so its code must not touch its own members once
        // the handler has returned.
        c.act (*watcher);

        EXPECT_EQ (watcher.getComponent(), nullptr) << c.name;
        EXPECT_TRUE (wasShowingDuringResult) << c.name;
        EXPECT_EQ (answers, std::vector<bool> { c.expected }) << c.name;
        // A component takes itself out of its parent when it is destroyed, so the owner ends up
        // with no children.
        EXPECT_EQ (owner.getNumChildComponents(), 0) << c.name;
    }
}

TEST_F (ConfirmDialogTest, AnEmptyCancelLabelLeavesOneButton)
{
    ConfirmDialog alert ("Export failed", "The file could not be written.", "OK", false, {});
    ResultLog log;
    log.attach (alert);

    EXPECT_NE (alert.getConfirmButton(), nullptr);
    // An empty cancel label means no second button, and the getter returns null, so callers have
    // to check it.
    EXPECT_EQ (alert.getCancelButton(), nullptr);

    // Escape still answers false, although there is no cancel button to stand for it.
    alert.keyPressed (escapeKey);
    EXPECT_EQ (log.answers, std::vector<bool> { false });

    ConfirmDialog twoButtons ("Clear sound", "Remove the sound?", "Clear", false, "Cancel");
    // The size gives the dialog a layout; without it the button positions compared below would
    // mean nothing.
    twoButtons.setSize (600, 400);
    ASSERT_NE (twoButtons.getCancelButton(), nullptr);
    EXPECT_LT (twoButtons.getCancelButton()->getRight(), twoButtons.getConfirmButton()->getX());
}

TEST_F (ConfirmDialogTest, TheTextFieldHoldsItsInitialTextAndStaysSingle)
{
    ConfirmDialog dialog ("Add Tag", "A word to find this stamp by in the browser.", "Add", false, "Cancel");
    EXPECT_FALSE (dialog.hasTextField());
    // Without a field the text is simply empty, so it can be asked for at any time.
    EXPECT_EQ (dialog.getText(), juce::String());

    dialog.addTextField ("My preset", "Name");
    // The second call takes the place of the first: its text and its placeholder are the ones that
    // remain.
    dialog.addTextField ("Second", "Tag");

    int fields = 0;

    // Counts children whether visible or not, so an old editor that was merely hidden would be
    // found too.
    for (auto* child : dialog.getChildren())
        if (dynamic_cast<juce::TextEditor*> (child) != nullptr)
            ++fields;

    EXPECT_EQ (fields, 1);
    EXPECT_EQ (dialog.getText(), "Second");
    EXPECT_EQ (findTextField (dialog)->getTextToShowWhenEmpty(), "Tag");
}

TEST_F (ConfirmDialogTest, CoversItsParentAndKeepsTheCardInside)
{
    juce::Component parent;
    parent.setSize (700, 500);

    ConfirmDialog dialog (
        "Use 4 copies?",
        "Each copy is a whole instance of the synth, so 4 copies use about 4x the CPU of one. Fine on a "
        "fast machine - drop back with the - button if playback stutters.",
        "Use 4", false, "Cancel");
    dialog.addTextField ("4", "Copies");
    // The test never sizes the dialog. It has to take the parent's full area when added and follow
    // the later resize from 700 x 500 to 900 x 640.
    parent.addAndMakeVisible (dialog);
    EXPECT_EQ (dialog.getBounds(), parent.getLocalBounds());

    parent.setSize (900, 640);
    EXPECT_EQ (dialog.getBounds(), parent.getLocalBounds());

    // Read after the resize, so the checks below cover the new layout. The long message and the
    // field make the card fuller, and the field must still end above the buttons.
    const auto card = dialog.getCardBounds();
    EXPECT_TRUE (dialog.getLocalBounds().contains (card));
    EXPECT_TRUE (card.contains (dialog.getConfirmButton()->getBounds()));
    EXPECT_TRUE (card.contains (dialog.getCancelButton()->getBounds()));
    EXPECT_TRUE (card.contains (findTextField (dialog)->getBounds()));
    EXPECT_LT (findTextField (dialog)->getBottom(), dialog.getConfirmButton()->getY());
}

TEST_F (ConfirmDialogTest, ConfirmButtonIsRedWhenDestructiveElseTheAccent)
{
    // Fixes the theme before the accent is read, so the expected colour does not depend on which
    // theme was current.
    getThemeManager().setCurrentThemeIndex (ThemeManager::defaultDarkThemeIndex);
    const auto accent = juce::Colour (getThemeManager().getAccentColour());

    for (const bool destructive : { true, false })
    {
        ConfirmDialog dialog ("Exit Loomwork?", "The synth goes back to playing as itself.", "Exit", destructive,
                              "Cancel");
        dialog.setSize (600, 400);

        const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), false);
        const auto button = dialog.getConfirmButton()->getBounds();

        // Sample the fill just left of the label, half-way down.
        const auto fill = image.getPixelAt (button.getX() + 6, button.getCentreY());
        const auto expected = destructive ? juce::Colour (ConfirmDialog::destructiveColour) : accent;

        // Hue runs in a circle from 0 to 1, and red lies at the seam. A fill of 0.99 against 0.01
        // differs by 0.98, but the shorter way round is 1 - 0.98 = 0.02, which passes.
        const auto hueDistance = std::abs (fill.getHue() - expected.getHue());
        EXPECT_LT (juce::jmin (hueDistance, 1.0f - hueDistance), 0.03f) << "destructive " << destructive;
        // Brightness is not compared, so the fill may be shaded lighter or darker than the plain
        // colour.
        EXPECT_NEAR (fill.getSaturation(), expected.getSaturation(), 0.15f) << "destructive " << destructive;
        EXPECT_EQ (dialog.isDestructive(), destructive);
    }
}
