/*
 * Drives the roll's two simplify windows, one for pitch curves and one that reduces expression and
 * CC curves to a point count, from opening to each way of closing. A fixture fills a note store
 * with known curves and keeps a snapshot; the tests open a window through the roll's commands,
 * change settings, and read the result back from the store. Previews write straight to the store
 * without an undo step, so the checks centre on publish counts, on Apply leaving exactly one step
 * and on the other endings restoring the snapshot. The remaining tests use standalone windows or
 * static placement helpers and check layout, texts, keys and mouse handling.
 */
#include "ui/roll/tools/RollSimplify.h"

#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/tools/PitchSimplifyDialog.h"
#include "ui/tools/SimplifyDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace velmora::ui;

namespace rollsimplifytest
{
namespace
{
// Builds a repeatable curve over times 0 to 1: a sine of nearly five periods plus a rise of 0.3,
// so neighbouring points do not lie on one line. The count must be at least 2, because count - 1
// is the divisor. Values stay between base - depth and base + depth + 0.3; the pressure curve with
// depth 0.2 and base 0.5 therefore stays within 0.3 to 1.0.
CurvePointList wobble (int count, double depth, double base = 0.0)
{
    CurvePointList points;

    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / (count - 1);
        points.emplace_back (t, base + depth * std::sin (t * 31.0) + 0.3 * t);
    }

    return points;
}

// The ways a window run can end. The last one is no closing action of its own: the test removes
// the recorded note while the window is open, previews once more and then applies.
enum class Ending
{
    apply,
    cancel,
    escape,
    storeSwitch,
    deletedMeanwhile
};

const char* nameOf (Ending e)
{
    switch (e)
    {
        case Ending::apply:
            return "Apply";
        case Ending::cancel:
            return "Cancel";
        case Ending::escape:
            return "Esc";
        case Ending::storeSwitch:
            return "store switch";
        case Ending::deletedMeanwhile:
            return "note deleted meanwhile";
    }

    // Reached only by a value outside the enum; it gives every path a return value.
    return "";
}

/** A roll with a recorded note (200 pitch points, 40 pressure and slide points), a plain note (2 pitch points) and
    a CC lane of 80 points.
*/
class RollSimplifyTest : public ::testing::Test
{
protected:
    // The framework runs this before each test body, and the table tests call it again for every
    // ending, so it must rebuild everything it touches. The old editor goes first, while the notes
    // and lanes it was built on are still in place.
    void SetUp() override
    {
        // Each run of a table starts over on the same stores
        roll.reset();
        store.setNotes ({});
        store.getCCLanes().setLanes ({});
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        recorded = NoteEdits::addNoteAt (store, 60, 0.0, 2.0);
        plain = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);
        // Notes are edited as a copy and written back by id; changing the copy alone would leave
        // the store as it was.
        auto note = *NoteEdits::findNote (store, recorded);
        note.pitchPoints = wobble (200, 0.4);
        note.pressurePoints = wobble (40, 0.2, 0.5);
        note.slidePoints = wobble (40, 0.2, 0.4);
        // A known starting state for the flags: Apply on the pressure curve has to turn its flag
        // on, and Cancel has to leave it off.
        note.pressureEdited = false;
        note.slideEdited = false;
        store.replaceNoteById (note);
        auto flat = *NoteEdits::findNote (store, plain);
        flat.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.5) };
        store.replaceNoteById (flat);

        lane = store.getCCLanes().addLane (74, "Cutoff");
        // 80 points at times 0 to 7.9 with values between 0.1 and 0.9. The count is chosen above
        // 64, the highest target the count window offers.
        CurvePointList points;
        for (int i = 0; i < 80; ++i)
            points.emplace_back (i * 0.1, 0.5 + 0.4 * std::sin (i * 0.3));
        store.getCCLanes().replaceLanePoints (lane, points);

        // Drops any steps the set-up left behind, so a test can expect 0 steps before Apply and 1
        // after it, and a single undo() takes back Apply alone.
        store.clearUndoHistory();
        // The snapshots are taken after the last set-up edit; every later comparison with the
        // starting state relies on that.
        original = store.copyNotes();
        originalLane = lanePoints();
        // The roll was created while the store had no notes, so its working copy is brought up to
        // date before the two new ids are selected.
        roll->getWorkingCopy().syncNotesFromStore();
        roll->getSelection().setNoteIds ({ recorded, plain });
    }

    CurvePointList lanePoints() const
    {
        CCAutomationLane copy;
        store.getCCLanes().getLane (lane, copy);
        return copy.points;
    }

    // Reads the current state from the store, previews included. The note must exist, since the
    // empty optional of a removed note would be dereferenced.
    NoteData noteNow (int id) const { return *NoteEdits::findNote (store, id); }
    // Looks the note up in the snapshot, so it still answers after the store has changed or the
    // note is gone. An unknown id gives a default note.
    NoteData noteAtStart (int id) const
    {
        for (const auto& n : original)
            if (n.id == id)
                return n;
        return {};
    }

    // These read the owning pointers anew on each call and give null once a window has closed.
    // Tests therefore ask again after an ending instead of keeping a pointer.
    PitchSimplifyDialog* pitchWindow() const { return roll->getToolWindows().pitchSimplifyDialog.get(); }
    SimplifyDialog* countWindow() const { return roll->getToolWindows().simplifyDialog.get(); }
    RollSimplify& simplify() { return roll->getToolLaunchers().getSimplify(); }

    // Both stores are declared before the editor: members are destroyed in reverse order, so the
    // editor goes before whichever store it is showing.
    NoteSequence store, other;
    std::unique_ptr<PianoRollEditor> roll;
    int recorded = -1, plain = -1, lane = -1;
    std::vector<NoteData> original;
    CurvePointList originalLane;
};
} // namespace

TEST_F (RollSimplifyTest, PitchWindowRunEndings)
{
    // Each pass starts from a fresh SetUp, opens the window, previews once and closes it in one
    // way. The trace names the ending, so a failure inside the loop can be told apart.
    for (const auto ending :
         { Ending::apply, Ending::cancel, Ending::escape, Ending::storeSwitch, Ending::deletedMeanwhile })
    {
        SCOPED_TRACE (nameOf (ending));
        SetUp();
        roll->getCommands().getSimplifyCommands().simplifySelection();
        ASSERT_NE (pitchWindow(), nullptr);
        EXPECT_EQ (store.getNumUndoStates(), 0) << "opening takes no undo step";
        EXPECT_EQ (simplify().getPitchBackup().size(), 2u) << "both notes with pitch points are kept";
        EXPECT_EQ (pitchWindow()->statNotes, 2);
        // 200 points of the recorded note plus 2 of the plain one.
        EXPECT_EQ (pitchWindow()->statPointsBefore, 202);
        EXPECT_LT (noteNow (recorded).pitchPoints.size(), 200u) << "the first preview shows at once";

        // The removal comes before the version is read, so the publish of the removal itself is
        // not counted as part of the preview step.
        if (ending == Ending::deletedMeanwhile)
            store.removeNoteById (recorded);

        // One publish per preview step
        const auto version = store.getVersion();
        pitchWindow()->settings.strength = 0.95;
        pitchWindow()->notifyChanged();
        // Still one publish after the removal, since the plain note remains in the run; with both
        // notes present it is also one, not one per note.
        EXPECT_EQ (store.getVersion(), version + 1);
        // Apply has to keep exactly what the last preview showed, so that curve is saved here. The
        // removed note has no curve to read, and noteNow must not be called for it.
        const auto previewed =
            ending == Ending::deletedMeanwhile ? CurvePointList {} : noteNow (recorded).pitchPoints.list();

        switch (ending)
        {
            case Ending::apply:
                pitchWindow()->onApply();
                EXPECT_EQ (noteNow (recorded).pitchPoints, previewed);
                // A curve of 2 points passes through the whole run unchanged, although the note is
                // counted in the statistics.
                EXPECT_EQ (noteNow (plain).pitchPoints, noteAtStart (plain).pitchPoints);
                EXPECT_EQ (store.getNumUndoStates(), 1);
                store.undo();
                EXPECT_EQ (noteNow (recorded).pitchPoints, noteAtStart (recorded).pitchPoints);
                break;
            case Ending::cancel:
                pitchWindow()->onCancel();
                break;
            case Ending::escape:
                EXPECT_TRUE (pitchWindow()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
                break;
            case Ending::storeSwitch:
                // Moves the editor to another store while a preview is showing. The checks below
                // read the store it left, so they prove that the preview was taken back there.
                roll->getPatternSwitch().setSequence (other, 0.0);
                break;
            case Ending::deletedMeanwhile:
                pitchWindow()->onApply();
                EXPECT_FALSE (NoteEdits::findNote (store, recorded).has_value());
                EXPECT_EQ (noteNow (plain).pitchPoints, noteAtStart (plain).pitchPoints);
                EXPECT_EQ (store.getNumUndoStates(), 0) << "nothing changed: no undo step";
                break;
        }

        EXPECT_EQ (pitchWindow(), nullptr);

        // The two endings that apply are left out: one has already checked its own undo, and in
        // the other the store has one note fewer than the snapshot.
        if (ending != Ending::apply && ending != Ending::deletedMeanwhile)
        {
            EXPECT_EQ (store.copyNotes(), original);
            EXPECT_EQ (store.getNumUndoStates(), 0) << "Cancel leaves no step";
        }
    }
}

TEST_F (RollSimplifyTest, PreviewsStartFromTheKeptCurvesAndSettingsAreRemembered)
{
    roll->getCommands().getSimplifyCommands().simplifySelection();
    ASSERT_NE (pitchWindow(), nullptr);
    // Full strength first, then weak. If the second preview worked on the already thinned curve,
    // the points lost at 1.0 could not come back at 0.1.
    pitchWindow()->settings.strength = 1.0;
    pitchWindow()->notifyChanged();
    pitchWindow()->settings.strength = 0.1;
    pitchWindow()->notifyChanged();
    const auto afterTwo = noteNow (recorded).pitchPoints;
    pitchWindow()->onCancel();

    roll->getCommands().getSimplifyCommands().simplifySelection();
    ASSERT_NE (pitchWindow(), nullptr);
    EXPECT_DOUBLE_EQ (pitchWindow()->settings.strength, 0.1) << "a new window starts from the last settings";
    // This window went straight to 0.1 from the restored curve. Matching the earlier result shows
    // that the detour through 1.0 left no mark.
    EXPECT_EQ (noteNow (recorded).pitchPoints, afterTwo) << "the result depends on the last settings only";
    pitchWindow()->onCancel();
}

// Checks the form of the pitch window that works on selected points. Selected indices 2, 4 and 6
// span the stretch 2 to 6; points 0, 1 and 7 to 9 lie outside it and must survive at any strength.
TEST_F (RollSimplifyTest, StretchFormLeavesThePointsOutsideAlone)
{
    auto note = noteNow (recorded);
    // A wobble this small is sure to lose points at full strength, which the test needs to see the
    // later points shift.
    note.pitchPoints = wobble (10, 0.02);
    store.replaceNoteById (note);
    const auto before = note.pitchPoints;
    roll->getSelection().setPoints ({ { recorded, 2 }, { recorded, 4 }, { recorded, 6 } });
    roll->getCommands().getSimplifyCommands().showPitchSimplifyDialog (
        recorded, { { recorded, 2 }, { recorded, 4 }, { recorded, 6 } });
    ASSERT_NE (pitchWindow(), nullptr);
    pitchWindow()->settings.strength = 1.0;
    pitchWindow()->notifyChanged();
    EXPECT_EQ (pitchWindow()->statNotes, 1);
    const auto after = noteNow (recorded).pitchPoints;
    // The five points outside the stretch are the least that can remain. Stopping here when there
    // are fewer keeps the index arithmetic below in range.
    ASSERT_GE (after.size(), 5u);
    const auto removed = before.size() - after.size();
    EXPECT_GT (removed, 0u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ (after[i], before[i]) << i;
    // Points behind the stretch move down by the number removed. With 3 points gone, old point 7
    // is read at index 4.
    for (size_t i = 7; i < 10; ++i)
        EXPECT_EQ (after[i - removed], before[i]) << i;

    pitchWindow()->onApply();
    EXPECT_FALSE (roll->getSelection().hasPoints()) << "Apply clears the point selection";
}

TEST_F (RollSimplifyTest, FallsBackToExpressionAndSaysWhenNothingIsToSimplify)
{
    // Runs through the choice the command makes: no notes selected gives only a message, a pitch
    // curve that is already short leads to the expression window, and a lane without a curve opens
    // nothing. Only the start of each message is compared, so its tail may vary.
    roll->getSelection().setNoteIds ({});
    roll->getCommands().getSimplifyCommands().simplifySelection();
    EXPECT_TRUE (
        roll->getStatusLine().read().startsWith ("Nothing to simplify: selection has fewer than 3 pitch points"));

    auto note = noteNow (recorded);
    // Two points are below the 3 that pitch simplifying needs, so the command turns to the slide
    // lane shown next, which still has its 40 points.
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };
    store.replaceNoteById (note);
    roll->getSelection().setNoteIds ({ recorded });
    roll->getExpressionPanel().showNoteLane (2);
    roll->getCommands().getSimplifyCommands().simplifySelection();
    EXPECT_TRUE (roll->getStatusLine().read().startsWith ("Pitch is already simple - opening Expression Simplify"));
    ASSERT_NE (countWindow(), nullptr);
    countWindow()->onCancel();

    roll->getExpressionPanel().showNoteLane (0);
    roll->getCommands().getSimplifyCommands().simplifySelection();
    EXPECT_EQ (countWindow(), nullptr) << "the velocity lane has no curve";
}

TEST_F (RollSimplifyTest, CountWindowOnNotesRunEndings)
{
    for (const auto ending :
         { Ending::apply, Ending::cancel, Ending::escape, Ending::storeSwitch, Ending::deletedMeanwhile })
    {
        SCOPED_TRACE (nameOf (ending));
        SetUp();
        // Lane 1 is pressure. Only the recorded note was given a pressure curve, so its 40 points
        // set the slider's upper end.
        roll->getExpressionPanel().showNoteLane (1);
        roll->getCommands().getSimplifyCommands().showExpressionSimplifyDialog();
        ASSERT_NE (countWindow(), nullptr);
        EXPECT_EQ (countWindow()->maxTarget, 40);
        // 40 * 3 / 4 = 30. An earlier pass ended at 5, so this also shows that the remembered
        // target stays with its editor and does not reach the new one made by SetUp.
        EXPECT_EQ (countWindow()->target, 30) << "three quarters of the largest count";
        EXPECT_EQ (store.getNumUndoStates(), 0);
        EXPECT_EQ (noteNow (recorded).pressurePoints.size(), 30u);

        if (ending == Ending::deletedMeanwhile)
            store.removeNoteById (recorded);

        const auto version = store.getVersion();
        countWindow()->onChange (5);
        // With the only note of the run removed there is nothing to write, and a step must not
        // publish an unchanged store.
        EXPECT_EQ (store.getVersion(), ending == Ending::deletedMeanwhile ? version : version + 1);

        switch (ending)
        {
            case Ending::apply:
                countWindow()->onApply();
                // The expected curve is reduced from the 40 starting points, not from the 30 of
                // the first preview; reducing in two stages could keep other points.
                EXPECT_EQ (noteNow (recorded).pressurePoints,
                           reduceCurveToPointCount (noteAtStart (recorded).pressurePoints, 5));
                EXPECT_TRUE (noteNow (recorded).pressureEdited);
                EXPECT_EQ (store.getNumUndoStates(), 1);
                store.undo();
                EXPECT_EQ (store.copyNotes(), original);
                break;
            case Ending::cancel:
                countWindow()->onCancel();
                break;
            case Ending::escape:
                EXPECT_TRUE (countWindow()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
                break;
            case Ending::storeSwitch:
                roll->getPatternSwitch().setSequence (other, 0.0);
                break;
            case Ending::deletedMeanwhile:
                countWindow()->onApply();
                EXPECT_EQ (store.getNumUndoStates(), 0);
                break;
        }

        EXPECT_EQ (countWindow(), nullptr);

        if (ending != Ending::apply && ending != Ending::deletedMeanwhile)
        {
            EXPECT_EQ (store.copyNotes(), original) << "points and the pressure flag as before";
            EXPECT_FALSE (noteNow (recorded).pressureEdited);
            EXPECT_EQ (store.getNumUndoStates(), 0);
        }
    }
}

// The same run on a CC lane, which has its own points and its own version counter beside those of
// the notes. An ending by note removal does not apply here.
TEST_F (RollSimplifyTest, CountWindowOnACcLaneRunEndings)
{
    for (const auto ending : { Ending::apply, Ending::cancel, Ending::escape, Ending::storeSwitch })
    {
        SCOPED_TRACE (nameOf (ending));
        SetUp();
        // The note selection is emptied so that the general command has only the shown CC lane to
        // work on.
        roll->getSelection().setNoteIds ({});
        roll->getExpressionPanel().showCCLane (lane);
        roll->getCommands().getSimplifyCommands().runSimplifyCommand();
        ASSERT_NE (countWindow(), nullptr);
        EXPECT_EQ (countWindow()->maxTarget, 64) << "a lane of 80 points offers 64";
        // A lane counts as a single curve in the field that otherwise counts notes.
        EXPECT_EQ (countWindow()->noteCount, 1);
        EXPECT_EQ (simplify().getLaneId(), lane);

        // Both counters are read after opening, so the first preview is not part of the
        // difference.
        const auto laneVersion = store.getCCLanes().getLaneVersion();
        const auto notesVersion = store.getVersion();
        countWindow()->onChange (10);
        EXPECT_EQ (lanePoints().size(), 10u);
        EXPECT_EQ (store.getCCLanes().getLaneVersion(), laneVersion + 1) << "one lane publish per step";
        EXPECT_EQ (store.getVersion(), notesVersion) << "the notes are not published";

        switch (ending)
        {
            case Ending::apply:
                countWindow()->onApply();
                EXPECT_EQ (lanePoints(), reduceCurveToPointCount (originalLane, 10));
                EXPECT_EQ (store.getNumUndoStates(), 1);
                store.undo();
                EXPECT_EQ (lanePoints(), originalLane);
                break;
            case Ending::cancel:
                countWindow()->onCancel();
                break;
            case Ending::escape:
                countWindow()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                break;
            case Ending::storeSwitch:
                roll->getPatternSwitch().setSequence (other, 0.0);
                break;
            // Not in this loop's list; the case only keeps the switch complete over the enum.
            case Ending::deletedMeanwhile:
                break;
        }

        EXPECT_EQ (countWindow(), nullptr);

        if (ending != Ending::apply)
        {
            EXPECT_EQ (lanePoints(), originalLane);
            EXPECT_EQ (store.getNumUndoStates(), 0);
        }
    }
}

TEST_F (RollSimplifyTest, TheTogglesShowHowEveryReductionStandsTakeNoPressAndSayWhy)
{
    roll->getExpressionPanel().showNoteLane (2);
    roll->getCommands().getSimplifyCommands().showExpressionSimplifyDialog();
    ASSERT_NE (countWindow(), nullptr);

    // The window as it is painted: the slider pressed at 6 points, then both toggles, then Apply. The toggles show
    // how every reduction of this window stands (no handles kept, nothing in semitones): a press on them changes
    // nothing, and resting on them says why
    testsupport::paintComponent (*countWindow());
    // A copy of the rectangles in layout units, independent of the window's later state. Mouse
    // events need pixels, hence the multiplication by the scale in the helpers.
    const auto hits = countWindow()->getHitRects();
    const auto pressAt = [this, scale = countWindow()->getUiScale()] (juce::Point<float> units)
    {
        auto* window = countWindow();
        window->mouseDown (testsupport::mouseEventAt (*window, units * scale));
        window->mouseUp (testsupport::mouseEventAt (*window, units * scale));
    };
    const auto press = [&pressAt] (juce::Rectangle<float> unitsArea) { pressAt (unitsArea.getCentre()); };
    const float width = (float) countWindow()->getWidth() / countWindow()->getUiScale();
    // The track starts 20 units in and ends 20 units before the right edge, with target 2 at its
    // left end. Target 6 is 4 steps along: for a width of 340 and a maximum of 40, x = 20 + 300 *
    // 4 / 38, about 51.6.
    const float six = 20.0f + (width - 40.0f) * 4.0f / (float) (countWindow()->maxTarget - 2);
    pressAt ({ six, hits.slider.getCentreY() });
    ASSERT_EQ (countWindow()->target, 6);
    const auto plainResult = noteNow (recorded).slidePoints;
    const auto undoSteps = store.getNumUndoStates();

    int changes = 0;
    // Counts the calls but still passes them to the handler that was there before, so the window
    // keeps previewing as usual. The old handler is copied into the capture before the assignment
    // replaces it.
    countWindow()->onChange = [&changes, previous = countWindow()->onChange] (int t)
    {
        ++changes;
        previous (t);
    };
    const auto before = testsupport::paintComponent (*countWindow());
    press (hits.removeBeziers);
    press (hits.roundToSemitone);
    EXPECT_EQ (changes, 0) << "a press on a toggle runs no preview";
    EXPECT_EQ (noteNow (recorded).slidePoints, plainResult);
    EXPECT_EQ (store.getNumUndoStates(), undoSteps);
    const auto after = testsupport::paintComponent (*countWindow());
    // Differing sizes skip the pixel loops, so both images are read only within their bounds; the
    // first differing pixel ends both loops.
    bool same = before.getBounds() == after.getBounds();

    for (int y = 0; same && y < before.getHeight(); ++y)
        for (int x = 0; same && x < before.getWidth(); ++x)
            same = before.getPixelAt (x, y) == after.getPixelAt (x, y);

    EXPECT_TRUE (same) << "the toggles look as they did";

    const auto scale = countWindow()->getUiScale();
    const auto tooltipOver = [this, scale] (juce::Rectangle<float> unitsArea)
    {
        auto* window = countWindow();
        // The move comes in pixels and the tooltip query in layout units. The move also sets the
        // cursor, so the cursor check further down speaks for the last control visited.
        window->mouseMove (testsupport::mouseEventAt (*window, unitsArea.getCentre() * scale));
        return window->tooltipAt (unitsArea.getCentre());
    };
    EXPECT_EQ (tooltipOver (hits.removeBeziers),
               "Always on: the simplified curve keeps only its points, with no Bezier handles");
    EXPECT_EQ (tooltipOver (hits.roundToSemitone),
               "Not for these curves: pressure, slide, pan and CC values run from 0 to 1, not in semitones");
    EXPECT_EQ (countWindow()->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor))
        << "no pointing hand over a control that takes no press";

    press (hits.apply);
    EXPECT_EQ (countWindow(), nullptr) << "Apply closes the window";
    EXPECT_EQ (noteNow (recorded).slidePoints, plainResult);
    EXPECT_EQ (simplify().getSavedTarget(), 6);
}

TEST_F (RollSimplifyTest, TheAdvancedControlsPressedOnThePitchWindowReachTheNotes)
{
    // The open state is static and shared by all pitch windows, so it is set at the start and put
    // back at the end; otherwise later tests would begin with the taller layout.
    PitchSimplifyDialog::advancedOpen = false;
    roll->getCommands().getSimplifyCommands().simplifySelection();
    ASSERT_NE (pitchWindow(), nullptr);
    auto& window = *pitchWindow();
    // Takes the rectangle by reference: it is read after the window lays itself out for its current state
    const auto press = [&window] (const juce::Rectangle<float>& units)
    {
        window.layOut();
        const auto at = units.getCentre() * window.getUiScale();
        window.mouseDown (testsupport::mouseEventAt (window, at));
        window.mouseUp (testsupport::mouseEventAt (window, at));
    };
    const auto& hits = window.getHitRects();
    const auto values = [this]
    {
        std::vector<double> out;
        for (const auto& p : noteNow (recorded).pitchPoints)
            out.push_back (p.value);
        return out;
    };

    press (hits.advanced);
    ASSERT_TRUE (PitchSimplifyDialog::advancedOpen);
    press (hits.mode[1]);
    EXPECT_EQ (window.settings.method, 1);

    // SEMI puts every kept point of the recorded note on a whole semitone; the 2-point note is left as it was
    press (hits.quantize[3]);
    EXPECT_DOUBLE_EQ (window.settings.quantizeStep, 1.0);
    // Compared exactly, not within a tolerance: whole semitones are representable in a double.
    for (const double v : values())
        EXPECT_EQ (v, std::round (v));
    EXPECT_EQ (noteNow (plain).pitchPoints, noteAtStart (plain).pitchPoints);

    // LEVELS ONLY without a curve fit quantizes nothing: the notes read as with the quantize off
    press (hits.levelsOnly);
    EXPECT_TRUE (window.settings.levelsOnly);
    const auto levelsOnly = values();
    press (hits.quantize[0]);
    EXPECT_EQ (window.settings.quantizeStep, 0.0);
    EXPECT_EQ (values(), levelsOnly);
    // Guards the match above: the curve may not be one flat level at the rounded first value,
    // where equal results would say little.
    EXPECT_NE (values(), (std::vector<double> (levelsOnly.size(), std::round (levelsOnly.front()))));

    // TIME SNAP 1/8 at the middle reach, then the reach dragged past its right end: half a grid step
    press (hits.timeSnap[3]);
    EXPECT_DOUBLE_EQ (window.settings.timeSnapGrid, 0.5);
    EXPECT_DOUBLE_EQ (window.settings.timeSnapReach, 0.125);
    const auto from = hits.reachTrack.getCentre() * window.getUiScale();
    // One full track width from the centre lands half a width beyond the right end, so the reach
    // has to be clamped. The third argument of the events is where the press began.
    const auto past = from.translated (hits.reachTrack.getWidth() * window.getUiScale(), 0.0f);
    window.mouseDown (testsupport::mouseEventAt (window, from));
    window.mouseDrag (testsupport::mouseEventAt (window, past, from));
    window.mouseUp (testsupport::mouseEventAt (window, past, from));
    EXPECT_EQ (window.reachText(), "up to 0.250 beats");

    press (hits.apply);
    EXPECT_EQ (pitchWindow(), nullptr);
    // All the presses before Apply were previews; together they make one step, and one undo
    // restores both notes.
    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    EXPECT_EQ (store.copyNotes(), original);
    PitchSimplifyDialog::advancedOpen = false;
}

TEST_F (RollSimplifyTest, OnAnEqualDivisionGridTheQuantizeFollowsItsStepsAndItsReference)
{
    // A quarter-tone step chosen on the twelve-tone grid is remembered
    roll->getCommands().getSimplifyCommands().simplifySelection();
    ASSERT_NE (pitchWindow(), nullptr);
    pitchWindow()->settings.quantizeStep = 0.25;
    pitchWindow()->notifyChanged();
    pitchWindow()->onCancel();

    // On 19 divisions that step is not offered: the next window quantizes by one step of 12/19 semitone, with the
    // grid lines on the reference pitch half a semitone above the note
    roll->getKeyScale().setEdoGrid (19, 60.5);
    roll->getCommands().getSimplifyCommands().simplifySelection();
    ASSERT_NE (pitchWindow(), nullptr);
    EXPECT_TRUE (pitchWindow()->edoMode);
    EXPECT_DOUBLE_EQ (pitchWindow()->settings.quantizeStep, 12.0 / 19.0);
    EXPECT_EQ (pitchWindow()->quantizeLabel (pitchWindow()->quantizeIndex()), "1 STEP");

    const double step = 12.0 / 19.0;
    for (const auto& p : noteNow (recorded).pitchPoints)
    {
        // Takes off the reference offset and counts in grid steps; a point on a line gives a whole
        // number up to rounding error.
        const double steps = (p.value - 0.5) / step;
        EXPECT_NEAR (steps, std::round (steps), 1e-9) << p.value;
    }

    pitchWindow()->onCancel();
    EXPECT_EQ (store.copyNotes(), original);
}

TEST (RollSimplifyPlacing, WindowBoundsAndFirstTargets)
{
    // Centred across, (1000 - 340) / 2 = 330, with the bottom edge at 334 + 196 = 530, which is 70
    // above the end of the area. In the small area the centred x would be -70, so the position
    // stops at 0.
    EXPECT_EQ (RollSimplify::simplifyWindowBounds (1000, 600, 100), juce::Rectangle<int> (330, 334, 340, 196));
    EXPECT_EQ (RollSimplify::simplifyWindowBounds (200, 100, 100).getPosition(), juce::Point<int> (0, 0));
    // Kept to the right: 540 + 440 = 980 leaves 20. When the area is smaller than the window, the
    // position stops at 10, 30 so that the title stays reachable.
    EXPECT_EQ (RollSimplify::pitchSimplifyWindowBounds (1000, 600, 100, 216),
               juce::Rectangle<int> (540, 314, 440, 216));
    EXPECT_EQ (RollSimplify::pitchSimplifyWindowBounds (300, 200, 100, 216).getPosition(), juce::Point<int> (10, 30));
    // Arguments are the largest point count and the remembered target, -1 for none. The count is
    // capped at 64 first: 80 gives 64 * 3 / 4 = 48, not 60. A remembered 70 is cut to 64, and 3
    // points give 2.25, taken down to 2.
    EXPECT_EQ (RollSimplify::initialSimplifyTarget (80, -1), 48);
    EXPECT_EQ (RollSimplify::initialSimplifyTarget (80, 70), 64);
    EXPECT_EQ (RollSimplify::initialSimplifyTarget (3, -1), 2);
    EXPECT_EQ (RollSimplify::initialSimplifyTarget (10, 5), 5);
}

//==============================================================================
TEST (PitchSimplifyDialogWindow, FreshWindowControlsAndTexts)
{
    PitchSimplifyDialog::advancedOpen = false;
    PitchSimplifyDialog window;
    window.setUiScale (1.0f);
    window.setSize (440, PitchSimplifyDialog::preferredHeight (1.0f));
    EXPECT_EQ (window.getHeight(), 216);
    EXPECT_EQ (window.settings.method, 0);
    EXPECT_TRUE (window.settings.curveFit);
    EXPECT_EQ (window.presetIndex(), 1);
    // The text holds a character outside ASCII, so it has to go through fromUTF8. The space after
    // the escape also ends it; a hex digit there would be read as part of the escape.
    EXPECT_EQ (window.toleranceText(), juce::String::fromUTF8 ("2.5\xc2\xa2 tolerance"));
    EXPECT_EQ (window.advancedSummary(), juce::String::fromUTF8 ("Quantize off\xc2\xb7 Time snap off"));

    int changes = 0;
    window.onChange = [&changes] { ++changes; };
    // Written directly to the settings, so no callback runs; the count of changes starts with the
    // first press below. A strength that matches no preset gives index -1.
    window.settings.strength = 0.3;
    EXPECT_EQ (window.presetIndex(), -1);

    window.layOut();
    const auto& hits = window.getHitRects();
    // The buttons end 18 from the right edge, 310 + 112 = 422 of 440, with a gap of 8 between
    // them, and 14 below them to the height of 216.
    EXPECT_EQ (hits.apply, juce::Rectangle<float> (310.0f, 176.0f, 112.0f, 26.0f));
    EXPECT_EQ (hits.cancel, juce::Rectangle<float> (190.0f, 176.0f, 112.0f, 26.0f));
    EXPECT_TRUE (hits.quantize[0].isEmpty()) << "closed ADVANCED has no quantize segments";

    // The controls act on the press itself; no mouseUp is sent. Preset, mode and curve fit each
    // report once, which makes the 3 changes checked below.
    window.mouseDown (testsupport::mouseEventAt (window, hits.preset[0].getCentre()));
    EXPECT_DOUBLE_EQ (window.settings.strength, 0.85);
    EXPECT_EQ (changes, 1);

    window.mouseDown (testsupport::mouseEventAt (window, hits.mode[1].getCentre()));
    EXPECT_EQ (window.settings.method, 1);
    window.mouseDown (testsupport::mouseEventAt (window, hits.curveFit.getCentre()));
    EXPECT_FALSE (window.settings.curveFit) << "CURVE FIT flips in GEOMETRIC too";
    EXPECT_EQ (changes, 3);

    // Close enough to the top that one arrow step would pass 1.0; the value has to stop there.
    window.settings.strength = 0.98;
    EXPECT_TRUE (window.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_DOUBLE_EQ (window.settings.strength, 1.0);
    // Return and Escape with a modifier are not consumed, so they remain free for whoever handles
    // the key next.
    EXPECT_FALSE (window.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));

    // The limit belongs to the lower side: exactly 25.0 keeps the first colour, and only a value
    // above it switches.
    window.statMaxCents = 25.0;
    EXPECT_EQ (window.deviationColour(), juce::Colour (0xff94a3b8));
    window.statMaxCents = 25.1;
    EXPECT_EQ (window.deviationColour(), juce::Colour (0xfffbbf24));
}

TEST (PitchSimplifyDialogWindow, AdvancedGridsAndTimeSnap)
{
    juce::Component parent;
    parent.setSize (1000, 400);
    PitchSimplifyDialog::advancedOpen = false;
    PitchSimplifyDialog window;
    window.setUiScale (1.0f);
    parent.addAndMakeVisible (window);
    // Opened at y = 150, the window would end at 150 + 308 = 458 in a parent 400 high. It has to
    // move up to 82, so that it ends at 390.
    window.setBounds (100, 150, 440, 216);
    window.layOut();
    window.mouseDown (testsupport::mouseEventAt (window, window.getHitRects().advanced.getCentre()));
    EXPECT_TRUE (PitchSimplifyDialog::advancedOpen);
    EXPECT_EQ (window.getHeight(), 308);
    EXPECT_EQ (window.getY(), 400 - 308 - 10) << "moved up to stay 10 px above the bottom";

    window.edoMode = true;
    window.edoStep = 12.0 / 19.0;
    EXPECT_EQ (window.numQuantizeChoices(), 3);
    EXPECT_EQ (window.quantizeLabel (2), "2 STEPS");
    EXPECT_DOUBLE_EQ (window.quantizeChoiceStep (2), 24.0 / 19.0);
    // A step that is none of the three choices gives index -1, and the summary then reads as off.
    window.settings.quantizeStep = 0.3;
    EXPECT_EQ (window.quantizeIndex(), -1);
    EXPECT_TRUE (window.advancedSummary().startsWith ("Quantize off"));

    window.timeSnapIndex = 3;
    // The reach is a fraction of half a grid step: 0.5 * 0.25 = 0.125 beats. At fraction 1.0 it is
    // 0.25, as far as a point can lie from its nearest line on a 0.5 grid.
    window.reachFraction = 0.5;
    window.applyTimeSnapChoice();
    EXPECT_DOUBLE_EQ (window.settings.timeSnapGrid, 0.5);
    EXPECT_DOUBLE_EQ (window.settings.timeSnapReach, 0.125);
    EXPECT_EQ (window.reachText(), "up to 0.125 beats");
    window.reachFraction = 1.0;
    window.applyTimeSnapChoice();
    EXPECT_DOUBLE_EQ (window.settings.timeSnapReach, 0.25);

    // Painted: the stat labels and the segments' rectangles
    window.statNotes = 2;
    window.statPointsBefore = 202;
    window.statPointsAfter = 40;
    window.statMaxCents = 12.34;
    window.statRmsCents = 4.56;
    EXPECT_EQ (window.pointsBeforeText(), "202 points on 2 notes");
    EXPECT_EQ (window.deviationText(), juce::String::fromUTF8 ("max 12.3\xc2\xa2   rms 4.6\xc2\xa2"));
    const auto image = testsupport::paintComponent (window);
    const auto& hits = window.getHitRects();
    EXPECT_EQ (hits.timeSnap[5].getRight(), 440.0f - 18.0f);
    EXPECT_EQ (hits.reachTrack, juce::Rectangle<float> (96.0f, 242.0f, 216.0f, 14.0f));
    EXPECT_EQ (hits.apply.getY(), 268.0f);
    // Sampled 40 to the left of the centre, which is still inside the button: it extends 56 to
    // either side.
    const auto applyPixel = image.getPixelAt ((int) hits.apply.getCentreX() - 40, (int) hits.apply.getCentreY());
    const auto bodyPixel = image.getPixelAt (60, 300);
    EXPECT_NE (applyPixel, bodyPixel) << "APPLY is painted in its rectangle";
    EXPECT_GT (applyPixel.getAlpha(), 200);

    window.mouseDown (testsupport::mouseEventAt (window, window.getHitRects().advanced.getCentre()));
    EXPECT_FALSE (PitchSimplifyDialog::advancedOpen);
    EXPECT_EQ (window.getHeight(), 216);
    EXPECT_EQ (window.getY(), 82) << "closing does not move it back down";
}

TEST (SimplifyDialogWindow, SliderTogglesAndTexts)
{
    SimplifyDialog window;
    window.setUiScale (1.0f);
    window.setSize (340, 196);
    std::vector<int> targets;
    window.onChange = [&targets] (int t) { targets.push_back (t); };

    // Targets 2 to 64 are spread over x = 20 to 320. At 170 the target is 2 + 62 * 150 / 300 = 33;
    // at 170.5 it comes to about 33.1 and rounds to the same value, so no change is reported.
    window.setTargetFromX (20.0f);
    EXPECT_EQ (window.target, 2);
    window.setTargetFromX (320.0f);
    EXPECT_EQ (window.target, 64);
    window.setTargetFromX (170.0f);
    EXPECT_EQ (window.target, 33);
    window.setTargetFromX (170.5f);
    EXPECT_EQ (targets, (std::vector<int> { 2, 64, 33 })) << "no call within one step";

    window.layOut();
    window.mouseDown (testsupport::mouseEventAt (window, window.getHitRects().removeBeziers.getCentre()));
    EXPECT_EQ (targets.back(), 33) << "a toggle takes no press";
    EXPECT_EQ (targets.size(), 3u);

    // A slider whose ends are both 2 has a single value; a press far to the right must neither
    // leave it nor report a change.
    window.maxTarget = 2;
    window.target = 2;
    targets.clear();
    window.setTargetFromX (300.0f);
    EXPECT_TRUE (targets.empty());

    window.noteCount = 1;
    window.totalPoints = 80;
    EXPECT_EQ (window.subtitleText(), "80 points on 1 note");
    window.noteCount = 3;
    EXPECT_EQ (window.subtitleText(), "80 points across 3 notes");

    EXPECT_FALSE (window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (window.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));

    const auto image = testsupport::paintComponent (window);
    const auto& hits = window.getHitRects();
    EXPECT_EQ (hits.cancel, juce::Rectangle<float> (76.0f, 132.0f, 90.0f, 28.0f));
    EXPECT_EQ (hits.apply, juce::Rectangle<float> (174.0f, 132.0f, 90.0f, 28.0f));
    // Taken 3 px in from the left edge, so that the button's fill is sampled and not its centred
    // label.
    const auto apply = image.getPixelAt ((int) hits.apply.getX() + 3, (int) hits.apply.getCentreY());
    EXPECT_GT (apply.getGreen(), apply.getRed()) << "Apply is drawn green";
}

TEST (SimplifyDialogWindow, TheTitleZoneMovesTheWindowInsideItsParentAndItsCrossCloses)
{
    juce::Component parent;
    parent.setSize (500, 300);
    SimplifyDialog window;
    window.setUiScale (1.0f);
    parent.addAndMakeVisible (window);
    window.setBounds (80, 50, 340, 196);
    window.layOut();
    int cancels = 0;
    window.onCancel = [&cancels] { ++cancels; };

    // The cross lies in the 42-unit title zone: a press there closes and starts no move
    const auto cross = window.getHitRects().close.getCentre();
    ASSERT_LT (cross.y, 42.0f);
    window.mouseDown (testsupport::mouseEventAt (window, cross));
    EXPECT_EQ (cancels, 1);
    // The handler here only counts, so the window is still there to receive a drag. Its position
    // must not change, since the press on the cross was used up by closing.
    window.mouseDrag (testsupport::mouseEventAt (window, cross + juce::Point<float> (-50.0f, 30.0f), cross));
    EXPECT_EQ (window.getPosition(), juce::Point<int> (80, 50));
    window.mouseUp (testsupport::mouseEventAt (window, cross));

    // A drag distance and the position expected after it. In a parent of 500 by 300 a window of
    // 340 by 196 can go no further than 500 - 340 = 160 and 300 - 196 = 104, nor below 0.
    struct Case
    {
        juce::Point<float> by;
        juce::Point<int> lands;
    };

    for (const auto& c : { Case { { 30.0f, 20.0f }, { 110, 70 } }, Case { { 1000.0f, 1000.0f }, { 160, 104 } },
                           Case { { -1000.0f, -1000.0f }, { 0, 0 } } })
    {
        window.setTopLeftPosition (80, 50);
        // Inside the title zone, at y = 20 of 42, and clear of the cross, so the press starts a
        // move.
        const juce::Point<float> grip (120.0f, 20.0f);
        window.mouseDown (testsupport::mouseEventAt (window, grip));
        window.mouseDrag (testsupport::mouseEventAt (window, grip + c.by, grip));
        window.mouseUp (testsupport::mouseEventAt (window, grip + c.by, grip));
        EXPECT_EQ (window.getPosition(), c.lands) << c.by.toString();
    }

    // Still the one call from the cross: moving the window by its title never closes it.
    EXPECT_EQ (cancels, 1);
}

} // namespace rollsimplifytest
