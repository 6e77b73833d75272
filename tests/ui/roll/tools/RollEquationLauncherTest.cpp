#include "ui/roll/tools/RollEquationLauncher.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "support/ScopedMiddleC.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/tools/EquationDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace velmora::ui;

namespace rollequationlaunchertest
{
namespace
{
/** A roll on its own store holding one note of its own, at UI scale 1. */
class RollEquationLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        getAppSettings().scale().setUiScalePercent (100);
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        ownNote = NoteEdits::addNoteAt (store, 40, 30.0, 1.0);
        store.clearUndoHistory();
        roll->getWorkingCopy().syncNotesFromStore();
    }

    RollEquationLauncher& launcher() { return roll->getTools().getEquationLauncher(); }
    EquationDialog* window() { return roll->getToolWindows().equationDialog.get(); }

    /** Types an equation into the open window as the user does. */
    void typeEquation (const juce::String& text)
    {
        ASSERT_NE (window(), nullptr);
        typeInto (window()->getEquationEditor(), text);
    }

    /** Types into a field of the open window: the text replaced, the window told (the editor tells it later, from
        the message loop).
    */
    void typeInto (juce::TextEditor& field, const juce::String& text)
    {
        field.setText (text, juce::dontSendNotification);
        window()->textEditorTextChanged (field);
    }

    NoteSequence store;
    std::unique_ptr<PianoRollEditor> roll;
    int ownNote = -1;
};
} // namespace

TEST_F (RollEquationLauncherTest, PlacingAddsThePreviewAsOneUndoStepAndSelectsIt)
{
    ASSERT_TRUE (launcher().showEquationDialog());
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getParentComponent(), roll.get());
    EXPECT_EQ (window()->getWidth(), 460);

    // Four bars from the playhead at beat 0, over the stretch x = -2 pi .. 2 pi: floor(x) makes stairs
    window()->settings.xFrom = -4.0;
    window()->settings.xTo = 4.0;
    typeEquation ("floor(x)");
    const auto preview = launcher().getPreviewNotes();
    ASSERT_EQ (preview.size(), 8u) << launcher().getEquationError();
    EXPECT_EQ (window()->previewNotes.size(), 8u);
    EXPECT_EQ (store.copyNotes().size(), 1u); // the preview is not in the store

    const int undoStatesBefore = store.getNumUndoStates();
    const auto ids = launcher().placeEquationNotes();
    ASSERT_EQ (ids.size(), 8u);
    EXPECT_EQ (store.getNumUndoStates(), undoStatesBefore + 1);
    EXPECT_EQ (store.copyNotes().size(), 9u);
    EXPECT_EQ (roll->getSelection().getNoteIds(), std::set<int> (ids.begin(), ids.end()));
    EXPECT_EQ (roll->getSelection().getPrimaryId(), ids.front());
    EXPECT_EQ (roll->getStatusLine().read(), "Placed 8 notes from y = floor(x)");
    EXPECT_EQ (window(), nullptr);
    EXPECT_TRUE (launcher().getPreviewNotes().empty());

    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const auto placed = NoteEdits::findNote (store, ids[i]);
        ASSERT_TRUE (placed.has_value());
        EXPECT_DOUBLE_EQ (placed->start, preview[i].start);
        EXPECT_EQ (placed->pitch, preview[i].pitch);
    }

    // One undo takes every placed note away and leaves the roll's own
    store.undo();
    ASSERT_EQ (store.copyNotes().size(), 1u);
    EXPECT_EQ (store.copyNotes().front().id, ownNote);
}

TEST_F (RollEquationLauncherTest, NothingToPlaceSaysWhyAndKeepsTheWindowAndTheStore)
{
    launcher().showEquationDialog();
    typeEquation ("");
    EXPECT_TRUE (launcher().getPreviewNotes().empty());
    EXPECT_EQ (window()->previewError, "type an equation, for example y = sin(x)");

    const int undoStatesBefore = store.getNumUndoStates();
    EXPECT_TRUE (launcher().placeEquationNotes().empty());
    EXPECT_EQ (roll->getStatusLine().read(), "type an equation, for example y = sin(x)");
    EXPECT_NE (window(), nullptr);
    EXPECT_EQ (store.getNumUndoStates(), undoStatesBefore);
    EXPECT_EQ (store.copyNotes().size(), 1u);

    // Too long a stretch is refused in plain words
    typeEquation ("sin(x)");
    typeInto (window()->getLengthField(), "1025");
    EXPECT_EQ (launcher().getEquationError(), "too long (4096 beats at most)");
    EXPECT_TRUE (launcher().placeEquationNotes().empty());
    EXPECT_EQ (store.copyNotes().size(), 1u);
}

TEST_F (RollEquationLauncherTest, TheStartSettingsComeFromTheViewThenFromTheLastRun)
{
    roll->getPlayback().setPlayheadBeat (6.0);
    const auto first = launcher().getEquationStartSettings();
    EXPECT_DOUBLE_EQ (first.lengthBeats, 16.0);
    EXPECT_GE (first.centre, 12.0);
    EXPECT_LE (first.centre, 115.0);
    EXPECT_GE (first.startBeat, 0.0);

    // Cancel remembers the edited settings: the next opening keeps the length and the centre
    launcher().showEquationDialog();
    typeInto (window()->getLengthField(), "2");
    typeInto (window()->getCentreField(), "72");
    typeEquation ("x^2");
    launcher().closeEquationDialog();
    EXPECT_EQ (window(), nullptr);
    ASSERT_TRUE (launcher().areSettingsRemembered());

    const auto again = launcher().getEquationStartSettings();
    EXPECT_EQ (again.text, "x^2");
    EXPECT_DOUBLE_EQ (again.lengthBeats, 8.0);
    EXPECT_DOUBLE_EQ (again.centre, 72.0);

    // A loop sets the stretch; a loop that does not end after its start is ignored
    roll->getPlayback().setLoop (true, 4.0, 12.0);
    auto looped = launcher().getEquationStartSettings();
    EXPECT_DOUBLE_EQ (looped.startBeat, 4.0);
    EXPECT_DOUBLE_EQ (looped.lengthBeats, 8.0);
    roll->getPlayback().setLoop (true, 4.0, 4.0);
    looped = launcher().getEquationStartSettings();
    EXPECT_DOUBLE_EQ (looped.lengthBeats, 8.0);
    EXPECT_DOUBLE_EQ (looped.startBeat, again.startBeat);
}

TEST_F (RollEquationLauncherTest, ScaleLockSnapsToTheNeighbourOnThePitchsOwnSideFirst)
{
    roll->getKeyScale().setKeyAndScale (true, 0, 0, false); // C major
    roll->getKeyScale().setLocked (true);

    const std::pair<double, double> cases[] = { { 61.4, 62.0 }, { 60.6, 60.0 }, { 64.2, 64.0 }, { 127.9, 127.0 } };

    for (const auto& [pitch, snapped] : cases)
        EXPECT_DOUBLE_EQ (launcher().snapEquationPitch (pitch), snapped) << pitch;

    roll->getKeyScale().setLocked (false);
    EXPECT_DOUBLE_EQ (launcher().snapEquationPitch (61.4), 61.0);
    EXPECT_DOUBLE_EQ (launcher().snapEquationPitch (60.5), 61.0);

    // With 19 equal divisions the grid's steps win over the scale, and the Centre field names the step
    roll->getKeyScale().setEdoGrid (19, 60.0);
    const double step = 12.0 / 19.0;
    EXPECT_NEAR (launcher().snapEquationPitch (60.0 + step * 0.9), 60.0 + step, 1e-9);
    EXPECT_EQ (launcher().formatEquationPitch (60.0 + step), roll->getServices().formatPitchName (60.0 + step));
    EXPECT_NE (launcher().formatEquationPitch (60.0 + step), launcher().formatEquationPitch (60.0));
}

TEST_F (RollEquationLauncherTest, TheCentreFieldReadsAndShowsTheGridsStepNames)
{
    const testsupport::ScopedMiddleC middleC (4, 5);
    roll->getKeyScale().setEdoGrid (19, 60.0);
    const double step = 12.0 / 19.0;

    struct Case
    {
        const char* text;
        double pitch; ///< -1: refused
    } cases[] = {
        { "E#4", 60.0 + 7 * step }, // a step of nineteen, not the F4 of twelve
        { "c#4", 60.0 + step },
        { " Db4 ", 60.0 + 2 * step },
        { "D4 +25", 60.0 + 3 * step + 0.25 },
        { "C4 +40", 60.4 },
        { "^C4", -1.0 }, // no step of nineteen carries an arrow
        { "H4", -1.0 },
    };

    for (const auto& c : cases)
    {
        const double read = launcher().parseEquationPitch (c.text);

        if (c.pitch < 0.0)
            EXPECT_LT (read, 0.0) << c.text;
        else
            EXPECT_NEAR (read, c.pitch, 1e-9) << c.text;
    }

    // The open window's Centre field takes the step typed and shows the step's name, cents included
    ASSERT_TRUE (launcher().showEquationDialog());
    auto& centre = window()->getCentreField();
    typeInto (centre, "E#4");
    EXPECT_NEAR (window()->settings.centre, 60.0 + 7 * step, 1e-9);
    window()->textEditorReturnKeyPressed (centre);
    EXPECT_EQ (centre.getText(), "E#4");
    EXPECT_EQ (launcher().formatEquationPitch (60.0 + 7 * step), "E#4");
    EXPECT_EQ (launcher().formatEquationPitch (60.0 + 7 * step + 0.12), "E#4 +12");
    EXPECT_NEAR (launcher().parseEquationPitch (launcher().formatEquationPitch (61.0)), 61.0, 0.005);

    // Back on twelve notes the same text is F4 again
    roll->getKeyScale().setEdoGrid (12, 60.0);
    EXPECT_NEAR (launcher().parseEquationPitch ("E#4"), 65.0, 1e-9);
}

TEST_F (RollEquationLauncherTest, TheWindowKeepsInsideTheRollAndANarrowRollGivesItTheWholeWidth)
{
    launcher().showEquationDialog();
    const auto b = window()->getBounds();
    EXPECT_GE (b.getX(), 0);
    EXPECT_LE (b.getRight(), roll->getWidth());
    EXPECT_LE (b.getBottom(), roll->getHeight());

    const float content = window()->equationBoxHeight() + window()->presetsAreaHeight() + 316.0f
                          + 22.0f * (float) window()->shownSliderCount();
    EXPECT_EQ (b.getHeight(), juce::jmin (roll->getHeight(), (int) std::ceil (content)));

    roll->setSize (400, 588);
    launcher().layoutEquationDialog();
    EXPECT_EQ (window()->getX(), 0);
    EXPECT_EQ (window()->getWidth(), 400);

    // Escape in the window closes it without placing, and so does the roll's Escape
    window()->textEditorEscapeKeyPressed (window()->getEquationEditor());
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.copyNotes().size(), 1u);

    launcher().showEquationDialog();
    ASSERT_NE (window(), nullptr);
    EXPECT_TRUE (static_cast<juce::Component&> (*roll).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (window(), nullptr);
    EXPECT_EQ (store.copyNotes().size(), 1u);
}

TEST_F (RollEquationLauncherTest, UnderTheEditorsScaleTheWindowIsScaledOnce)
{
    // The editor holds the user's UI scale as a transform: a window inside it lays out in logical units.
    getAppSettings().scale().setUiScalePercent (150);
    juce::Component editor;
    editor.setTransform (juce::AffineTransform::scale (1.5f));
    editor.setSize (1046, 588);
    editor.addAndMakeVisible (*roll);
    roll->setTopLeftPosition (0, 0);

    ASSERT_TRUE (launcher().showEquationDialog());
    auto& w = *window();
    EXPECT_EQ (w.getWidth(), 460);
    EXPECT_EQ (w.getLayout().titleBar.getY(), 10.0f);
    EXPECT_EQ (w.getEquationEditor().getFont().getHeight(), 14.0f);

    // On screen it is 1.5 times its logical size, as every other part of the editor
    const auto shown = juce::Point<float> ((float) w.getWidth(), 0.0f).transformedBy (editor.getTransform());
    EXPECT_FLOAT_EQ (shown.x, 690.0f);

    // Painted, its equation box starts where its logical layout puts it, not half as far again
    const auto image = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
    const auto box = w.getEquationEditor().getBounds();
    EXPECT_LT (box.getRight(), 460);
    EXPECT_NE (image.getPixelAt (box.getX() + 4, box.getY() + 4), image.getPixelAt (box.getX() + 4, box.getY() - 4));

    editor.removeChildComponent (roll.get());
    getAppSettings().scale().setUiScalePercent (100);
}

} // namespace rollequationlaunchertest
