/*
 * Drives the piano roll's tuning commands and panels, then reads back the note store, the status
 * line and the painted keys to check the outcome. A typical test selects and loads a tuning with
 * choose(), writes notes straight into the store with add(), runs one command and reads the result
 * through flat() or findNote(). Undo counts and store versions are sampled after the notes are in
 * place, so only the command itself is measured. The point and key painting tests also sync the
 * roll's working copy from the store before they act. Pitch offsets are in semitones throughout,
 * so 0.01 is one cent.
 */
#include "ui/roll/tools/RollTuningSnap.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewMoves.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/tuning/TuningLibrary.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollPianoKeys.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

using namespace velmora::ui;

namespace
{
constexpr double majorThird = -0.136863;

// Looks tunings up by name so that the tests do not depend on the order of the built-in list. The
// second list is passed empty, which leaves only built-in names to match.
int tuningIndex (const juce::String& name) { return findTuningIndexByName (builtInTunings(), {}, name); }

// Gives each test an empty tunings folder of its own and keeps any MTS-ESP library installed on
// the machine out of the results.
class RollTuningSnapTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because snap() goes through the fixture's roll.
        // TearDown runs in the reverse order.
        PianoRollFixture::SetUp();
        // createTempFile only picks an unused path and creates nothing, so the folder is made in a
        // separate step.
        tunings = juce::File::createTempFile ("tunings");
        tunings.createDirectory();
        snap().setUserTuningsFolder (tunings);
        // Nothing ever puts a libMTS.so in the new folder, so the one candidate cannot be found
        // and following MTS-ESP has no master to connect to.
        snap().setMtsEspLibraryCandidates ({ tunings.getChildFile ("libMTS.so").getFullPathName() });
    }

    void TearDown() override
    {
        tunings.deleteRecursively();
        PianoRollFixture::TearDown();
    }

    RollTuningSnap& snap() { return roll.getTuningSnap(); }

    // The index must be set before loadActiveTuning(), which loads whatever index is active. With
    // on = false the tuning is still loaded but snapping stays off, which the key painting test
    // relies on.
    void choose (const juce::String& name, bool on = true)
    {
        snap().setActiveTuningIndex (tuningIndex (name));
        snap().setOn (on);
        roll.getTuningSnap().loadActiveTuning();
    }

    // Spreads the values evenly over t from 0 to 1: four values land on 0, 1/3, 2/3 and 1. A
    // single value goes to t = 0, since dividing by size - 1 would be a division by zero. With no
    // values the note has no pitch points at all. The return value is the new note's id.
    int add (int pitch, double start, double length, std::vector<double> values = {})
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        for (size_t i = 0; i < values.size(); ++i)
            n.pitchPoints.push_back (point (values.size() == 1 ? 0.0 : (double) i / (values.size() - 1), values[i]));
        return store.addNote (n);
    }

    // Reads the first pitch point only, so it stands for the whole note just when the curve is
    // level. A note without points counts as 0, meaning on the grid. The id must belong to a note
    // in the store, as the result is dereferenced unchecked.
    double flat (int id) const
    {
        const auto n = NoteEdits::findNote (store, id);
        return n->pitchPoints.empty() ? 0.0 : n->pitchPoints.front().value;
    }

    /** Runs a command and checks it made exactly one undo step and one publish. */
    template <typename Command>
    void expectOneStep (Command&& command, const char* what)
    {
        // Both counters are read right before the command, so notes added earlier do not count. A
        // command that wrote each note separately would raise the version once per note and fail
        // here.
        const int undo = store.getNumUndoStates();
        const auto version = store.getVersion();
        command();
        EXPECT_EQ (store.getNumUndoStates() - undo, 1) << what;
        EXPECT_EQ (store.getVersion() - version, 1u) << what;
    }

    juce::File tunings;
};
} // namespace

TEST_F (RollTuningSnapTest, StateDefaultsAndRootModes)
{
    EXPECT_FALSE (snap().isOn());
    EXPECT_EQ (snap().getActiveTuningIndex(), 0);
    EXPECT_EQ (snap().getRootMode(), RollTuningSnap::rootFromBass);

    // Key 2 is D, which lets the override below be told apart from C (0) and from "no override"
    // (-1).
    roll.getKeyScale().setKeyAndScale (true, 2, 0, false);

    struct Case
    {
        int mode, stored, override;
    };

    // The order matters: mode 7 comes after mode 1, so reading back 0 shows that an unknown mode
    // falls back to 0 and does not just leave the previous mode in place.
    for (auto c : { Case { 0, 0, -1 }, Case { 1, 1, 2 }, Case { 7, 0, -1 } })
    {
        snap().setRootMode (c.mode);
        EXPECT_EQ (snap().getRootMode(), c.stored) << c.mode;
        EXPECT_EQ (snap().tuningRootPitchClass(), c.override) << c.mode;
    }
}

TEST_F (RollTuningSnapTest, LoadingTheChosenTuning)
{
    choose ("5-Limit Major");
    EXPECT_TRUE (snap().isTuningLoaded());
    EXPECT_EQ (snap().getLoadedTuning().name, "5-Limit Major");
    EXPECT_EQ (snap().getActiveTuningName(), "5-Limit Major");

    // An index past the list leaves nothing loaded; the snaps then do nothing
    snap().setActiveTuningIndex (numBuiltInTunings + 5);
    roll.getTuningSnap().loadActiveTuning();
    EXPECT_FALSE (snap().isTuningLoaded());

    // Following MTS-ESP without a master: not loaded, named "MTS-ESP", fingerprint 0
    snap().setActiveTuningIndex (followMtsEspTuningIndex);
    roll.getTuningSnap().loadActiveTuning();
    EXPECT_FALSE (snap().isTuningLoaded());
    EXPECT_EQ (snap().getLoadedTuning().name, "MTS-ESP");
    EXPECT_EQ (snap().getMtsFingerprint(), 0.0);
    EXPECT_FALSE (snap().pollMtsEspTuning());

    // A stored name wins over its index
    snap().restoreStoredTuning (0, "5-Limit Minor");
    EXPECT_EQ (snap().getActiveTuningIndex(), tuningIndex ("5-Limit Minor"));
}

TEST_F (RollTuningSnapTest, GridMatch)
{
    choose ("5-Limit Major");
    struct Case
    {
        int divisions;
        bool matches;
    };

    // A grid of 1 division counts as the plain semitone grid, just like 12, and so fits the
    // tuning; 19 rows per octave do not.
    for (auto c : { Case { 12, true }, Case { 1, true }, Case { 19, false } })
    {
        roll.getKeyScale().setEdoGrid (c.divisions, 60.0);
        EXPECT_EQ (roll.getTuningSnap().edoGridMatchesTuning(), c.matches) << c.divisions;
    }

    choose ("19-EDO");
    // The check runs only if a built-in tuning of that name loads with 19 intervals; otherwise
    // this part is passed over.
    if (snap().isTuningLoaded() && snap().getLoadedTuning().numIntervals == 19)
    {
        roll.getKeyScale().setEdoGrid (19, 60.0);
        EXPECT_TRUE (roll.getTuningSnap().edoGridMatchesTuning());
    }
}

TEST_F (RollTuningSnapTest, RetuneIsOneStepAndOnePublish)
{
    choose ("5-Limit Major");
    const int c = add (60, 0.0, 4.0);
    const int e = add (64, 0.0, 4.0);
    const int g = add (67, 0.0, 4.0);

    // With the bass as root, C at 60 is the root of the chord. C stays at 0, E moves to 5/4
    // (386.31 - 400 = -13.69 cents) and G to 3/2 (701.96 - 700 = +1.96 cents).
    expectOneStep ([&] { roll.getPanels().getTuningPanels().resetNotesToGrid(); }, "RETUNE");
    EXPECT_EQ (roll.getStatusLine().read(), "Retuned 3 notes to 5-Limit Major");
    EXPECT_DOUBLE_EQ (flat (c), 0.0);
    EXPECT_NEAR (flat (e), majorThird, 1e-5);
    EXPECT_NEAR (flat (g), 0.01955, 1e-5);
    EXPECT_EQ (snap().getStaleCount(), 0);

    // One undo must take back the whole chord, which holds because the command made a single step.
    store.undo();
    EXPECT_DOUBLE_EQ (flat (e), 0.0);
}

TEST_F (RollTuningSnapTest, ResetWhileOffIsOneStepAndLeavesRatioTiedNotes)
{
    // Two equal values make a level curve, which counts as tuning and may be reset. A curve whose
    // values differ counts as a drawn bend and is kept, as RetuneMessages shows.
    const int a = add (60, 0.0, 1.0, { 0.3, 0.3 });
    const int b = add (62, 1.0, 1.0, { 0.3, 0.3 });
    auto tied = *NoteEdits::findNote (store, add (64, 2.0, 1.0, { 0.3, 0.3 }));
    // A note with ratioFrom set takes its pitch from another note, so both the stale count and the
    // reset pass it by: 2 notes are counted, not 3, and this one keeps its 0.3.
    tied.ratioFrom = 99;
    store.replaceNoteById (tied);

    EXPECT_EQ (snap().countStaleTunedNotes (store), 2);
    expectOneStep ([&] { roll.getPanels().getTuningPanels().resetNotesToGrid(); }, "RESET");
    EXPECT_EQ (roll.getStatusLine().read(), "Reset 2 notes to 12-TET");
    // No tuning has been chosen here, so the index is still 0 and the button resets to 12-TET
    // without turning the snap on. With a tuning chosen the same button turns it on, see
    // RetuneMessages.
    EXPECT_FALSE (snap().isOn());
    EXPECT_DOUBLE_EQ (flat (a), 0.0);
    EXPECT_DOUBLE_EQ (flat (b), 0.0);
    EXPECT_DOUBLE_EQ (flat (tied.id), 0.3);
}

TEST_F (RollTuningSnapTest, RetuneMessages)
{
    struct Case
    {
        const char* what;
        std::function<void()> setUp;
        juce::String message;
        bool turnsOn;
    };

    const Case cases[] = {
        { "empty pattern", [] {}, "No notes to retune", true },
        { "only a bent note",
          [this] {
              add (60, 0.0, 1.0, { 0.0, 1.0 });
          },
          "Only bent notes here - their drawn curves are kept", true },
        { "a 19-division grid",
          [this]
          {
              add (60, 0.0, 1.0);
              roll.getKeyScale().setEdoGrid (19, 60.0);
              snap().setOn (true);
          },
          "19-EDO grid: load a 19-note scale to tune its rows", true },
    };

    for (const auto& c : cases)
    {
        NoteEdits::clearNotes (store);
        // Puts back everything a case may have changed, the grid included, so that the cases do
        // not depend on their order.
        roll.getKeyScale().setEdoGrid (12, 60.0);
        snap().setActiveTuningIndex (tuningIndex ("5-Limit Major"));
        snap().setOn (false);
        c.setUp();
        // Taken after setUp(), because the notes a case adds may make undo steps of their own. The
        // command itself must add none when there is nothing it can retune.
        const int undo = store.getNumUndoStates();
        roll.getPanels().getTuningPanels().resetNotesToGrid();
        EXPECT_EQ (roll.getStatusLine().read(), c.message) << c.what;
        EXPECT_EQ (snap().isOn(), c.turnsOn) << c.what;
        EXPECT_EQ (store.getNumUndoStates(), undo) << c.what;
    }
}

TEST_F (RollTuningSnapTest, SnappingOneNoteRetunesItsNeighboursOnlyWithTheBassAsRoot)
{
    choose ("5-Limit Major");
    const int e = add (64, 0.0, 2.0);
    // E was the lowest note until now. Adding C below it changes the bass, and with it the root,
    // so E's correct offset changes although E itself was not touched.
    const int c = add (60, 0.0, 2.0); // drawn later, below E

    roll.getCommands().getTuningCommands().snapNoteAndNeighboursToTuning (c);
    EXPECT_NEAR (flat (e), majorThird, 1e-5);

    // With the key as root, neighbours are left alone
    NoteEdits::setPitchPoints (store, e, {});
    snap().setRootMode (RollTuningSnap::rootFromKey);
    roll.getKeyScale().setKeyAndScale (true, 2, 0, false);
    roll.getCommands().getTuningCommands().snapNoteAndNeighboursToTuning (c);
    EXPECT_DOUBLE_EQ (flat (e), 0.0);
}

TEST_F (RollTuningSnapTest, StaleWarning)
{
    choose ("5-Limit Major");
    // C is the root and its 0 is already right, while E at 0 should be at -0.136863. That makes
    // exactly one stale note.
    add (60, 0.0, 2.0, { 0.0, 0.0 });
    add (64, 0.0, 2.0, { 0.0, 0.0 });

    roll.getCommands().getTuningCommands().warnStaleTuning();
    EXPECT_EQ (snap().getStaleCount(), 1);
    EXPECT_EQ (roll.getStatusLine().read(), "1 note follows the old tuning - open Tuning Snap to update");

    snap().setPanelOpen (true);
    // Blanks the line first, so an empty read afterwards proves that no new warning was shown. The
    // count is still refreshed while the panel is open; only the message is held back.
    roll.getServices().showStatusMessage ({}, 0);
    roll.getCommands().getTuningCommands().warnStaleTuning();
    EXPECT_EQ (snap().getStaleCount(), 1);
    EXPECT_EQ (roll.getStatusLine().read(), "");
}

TEST_F (RollTuningSnapTest, ConformAndScaleSnapAreOneStepEach)
{
    const int a = add (60, 0.0, 1.0);
    const int b = add (61, 1.0, 1.0);
    // Puts the note at 60.3, off the 12-TET grid, so that conforming has something to move: it
    // goes back to 60 with micro 0.
    NoteEdits::setNoteMicro (store, a, 0.3);

    // Setting the current count shows no dialog; a new count asks
    roll.getCommands().getTuningCommands().setEdoDivisions (12);
    EXPECT_EQ (roll.getPanels().getConfirmDialog(), nullptr);
    roll.getCommands().getTuningCommands().setEdoDivisions (200);
    // Asking for 200 divisions does not change the grid by itself, so the conform step below still
    // works on 12.
    EXPECT_EQ (roll.getKeyScale().getEdoDivisions(), 12);

    expectOneStep ([&] { roll.getCommands().getTuningCommands().conformNotesToNewGrid(); }, "conform");
    EXPECT_DOUBLE_EQ (NoteEdits::findNote (store, a)->micro, 0.0);

    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    expectOneStep ([&] { roll.getCommands().getTuningCommands().snapOutOfScaleNotes (false); }, "scale snap");
    // 61 lies as close to 60 as to 62, both in C major, and goes down here. The other note is
    // already on C, so the message counts one note.
    EXPECT_EQ (NoteEdits::findNote (store, b)->pitch, 60);
    EXPECT_EQ (roll.getStatusLine().read(), "Snapped 1 note to C major");

    // Nothing outside the scale: no step, no message
    const int undo = store.getNumUndoStates();
    roll.getCommands().getTuningCommands().snapOutOfScaleNotes (true);
    EXPECT_EQ (store.getNumUndoStates(), undo);
}

TEST_F (RollTuningSnapTest, RatioEditsAreOneStepAndTiedNotesFollow)
{
    const int c = add (60, 0.0, 2.0);
    const int e = add (64, 0.0, 2.0);

    expectOneStep (
        [&] {
            // Ties E to C at 5/4 above it: 60 + 3.863137 = 63.863137.
            roll.getCommands().getTuningCommands().applyRatioEdits ({ { e, c, 5, 4, 0.0, {} } });
        },
        "ratio edit");
    EXPECT_EQ (roll.getStatusLine().read(), "1 note tuned by ratio");

    // RETUNE leaves the tied note to its root
    choose ("5-Limit Major");
    roll.getPanels().getTuningPanels().resetNotesToGrid();
    // Only C is moved, up two semitones. The tied E must follow to 62 + 3.863137 = 65.863137,
    // which is 66 - 0.136863. Pitch and micro are summed because only the sounding pitch matters,
    // not how it is split between the two.
    NoteEdits::moveNote (store, c, 62, 0.0);
    const auto third = *NoteEdits::findNote (store, e);
    EXPECT_NEAR (third.pitch + third.micro, 66.0 + majorThird, 1e-4);

    // Removing the ratio does not bring back E's old pitch of 64. The note goes to the grid row
    // nearest to where it sounds now, 65.86, hence 66.
    expectOneStep ([&] { roll.getCommands().getTuningCommands().conformNotesToGrid ({ e }, true); },
                   "remove ratio tuning");
    EXPECT_EQ (roll.getStatusLine().read(), "1 note back on the 12-TET grid");
    EXPECT_EQ (NoteEdits::findNote (store, e)->pitch, 66);
}

TEST_F (RollTuningSnapTest, PointSnapsTakeTheSelectionOrTheDraggedPointAndPublishOnce)
{
    ASSERT_TRUE (snapToBuiltInTuningOnC (roll, "5-Limit Major"));
    const int e = add (64, 0.0, 2.0, { 0.0, 0.0, 0.0, 0.0 });
    auto& selection = roll.getSelection();
    // The drag step reads the press state through its queries: a state of the test's own stands for a point move
    RollGesture dragState;
    // A reference into dragState: what is set through it below is what RollGestureQueries reads
    // when the drag step runs.
    auto& drag = dragState.noteDrags().pointMove;
    // Turns each point into true if it sits on the pure third, so a case can state its expected
    // result as a plain row of flags.
    const auto values = [&]
    {
        std::vector<bool> tuned;
        const auto note = *NoteEdits::findNote (store, e);
        for (const auto& p : note.pitchPoints)
            tuned.push_back (std::abs (p.value - majorThird) < 1e-5);
        return tuned;
    };
    // Levels all four points at 0 and syncs the working copy. This itself writes to the store, so
    // the version must be sampled after it.
    const auto reset = [&]
    {
        NoteEdits::setPitchPoints (
            store, e, { point (0.0, 0.0), point (1.0 / 3.0, 0.0), point (2.0 / 3.0, 0.0), point (1.0, 0.0) });
        roll.getWorkingCopy().syncNotesFromStore();
    };

    // A selected point and both ends of a selected segment; no undo step, one publish
    reset();
    selection.setPoints ({ { e, 0 } });
    // Segment 1 runs from point 1 to point 2, so together with the selected point 0 the first
    // three points are tuned and the last is left.
    selection.setSegments ({ { e, 1 } });
    const int undo = store.getNumUndoStates();
    auto version = store.getVersion();
    roll.getCommands().getTuningCommands().snapPointSelectionToTuning();
    EXPECT_EQ (values(), std::vector<bool> ({ true, true, true, false }));
    EXPECT_EQ (store.getVersion() - version, 1u);
    EXPECT_EQ (store.getNumUndoStates(), undo);

    // A drag step snaps the dragged point alone, unless a group of selected points moves with the Pencil
    struct Case
    {
        const char* what;
        RollTool tool;
        RollSelection::PointSet points;
        bool groupArmed, timeOnly, handle;
        std::vector<bool> tuned;
    };

    const std::vector<Case> cases {
        { "one point", RollTool::pencil, { { e, 3 } }, false, false, false, { false, false, false, true } },
        { "a group of three",
          RollTool::pencil,
          { { e, 0 }, { e, 1 }, { e, 3 } },
          false,
          false,
          false,
          { true, true, false, true } },
        { "two points, the group armed",
          RollTool::point,
          { { e, 1 }, { e, 3 } },
          true,
          false,
          false,
          { false, true, false, true } },
        { "two points, not armed",
          RollTool::point,
          { { e, 1 }, { e, 3 } },
          false,
          false,
          false,
          { false, false, false, true } },
        { "three points with another tool",
          RollTool::highlight,
          { { e, 0 }, { e, 1 }, { e, 3 } },
          false,
          false,
          false,
          { false, false, false, true } },
        { "time only", RollTool::pencil, { { e, 3 } }, false, true, false, { false, false, false, false } },
        { "a handle drag", RollTool::pencil, { { e, 3 } }, false, false, true, { false, false, false, false } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        reset();
        roll.getToolState().currentTool = c.tool;
        selection.setPrimaryId (e);
        selection.setPoints (c.points);
        selection.clearSegments();
        // The dragged point is the last one in all cases. A case whose group does not move
        // together therefore expects only the fourth flag, whatever else is selected.
        drag.index = 3;
        drag.groupArmed = c.groupArmed;
        drag.timeOnly = c.timeOnly;
        dragState.curveDrags().handleDrag.active = c.handle;
        version = store.getVersion();
        roll.getCommands().getTuningCommands().snapDraggedPitchPoints (RollGestureQueries (dragState));
        EXPECT_EQ (values(), c.tuned);
        // At most one publish, not exactly one, since the time only and handle cases have no point
        // to snap.
        EXPECT_LE (store.getVersion() - version, 1u);
    }

    // The state outlives the loop, and the last case left a handle drag active, so both drags and
    // the selected curve parts are cleared before the next check.
    drag = {};
    dragState.curveDrags().handleDrag = {};
    selection.clearCurveParts();

    // A point just placed: the one nearest its t within 1e-6
    reset();
    version = store.getVersion();
    roll.getCommands().getTuningCommands().snapPitchPointAtT (e, 2.0 / 3.0 + 5.0e-7);
    EXPECT_EQ (values(), std::vector<bool> ({ false, false, true, false }));
    EXPECT_EQ (store.getVersion() - version, 1u);
    // 0.5 is 1/6 away from the points at 1/3 and 2/3, far beyond the tolerance, so nothing may
    // change.
    roll.getCommands().getTuningCommands().snapPitchPointAtT (e, 0.5);
    EXPECT_EQ (values(), std::vector<bool> ({ false, false, true, false }));
}

TEST_F (RollTuningSnapTest, RowLabelsMakeRoomForRatiosWhileARootDependentTuningSnaps)
{
    roll.getViewMoves().setView (0.0f, 40.0f, 4.0f, 20.0f);
    ASSERT_GE (roll.getViewport().getRowHeight(), 13.0f);
    auto& settings = getAppSettings();
    // 0 stands for no width set by the user, which leaves the choice of width to the roll.
    settings.setInt ("pianoKeyUserWidth", 0, false);

    choose ("5-Limit Major");
    roll.getCommands().getTuningCommands().rebuildRowLabels();
    EXPECT_GT (roll.getViewport().getKeyWidth(), 46);

    // The user's own width wins
    settings.setInt ("pianoKeyUserWidth", 80, false);
    roll.getCommands().getTuningCommands().rebuildRowLabels();
    EXPECT_EQ (roll.getViewport().getKeyWidth(), 80);
    // Back to automatic; otherwise the 80 px would win again and hide the checks that follow.
    settings.setInt ("pianoKeyUserWidth", 0, false);

    // Off, or a tuning without a root, needs no room for ratios
    snap().setOn (false);
    roll.getCommands().getTuningCommands().rebuildRowLabels();
    EXPECT_EQ (roll.getViewport().getKeyWidth(), 46);
    choose ("12-EDO");
    roll.getCommands().getTuningCommands().rebuildRowLabels();
    EXPECT_EQ (roll.getViewport().getKeyWidth(), 46);
}

TEST_F (RollTuningSnapTest, TheKeysMarkTheChordRootAndLabelTheRowsWithTheirRatiosInIntervalMode)
{
    // Painting comes before any look at the rows: each check reads the image together with the row
    // list and labels as they stand after that paint.
    const auto paintKeys = [this]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        paintRollLayer (roll, "drawPianoKeys", g);
        return image;
    };
    // The pointer leads into the key painter's own list, so look the row up again after each paint
    // and do not keep it.
    const auto rowOf = [this] (int note) -> const RollPianoKeys::Row*
    {
        for (const auto& row : roll.getPaintPass().getHeaderChrome().getPianoKeys().getRows())
            if (row.note == note)
                return &row;
        return nullptr;
    };
    // The edge strip of a key: amber on the chord root's rows
    const auto amberAt = [] (const juce::Image& image, const RollPianoKeys::Row& row)
    {
        // Samples 2 px inside the key's right edge at mid height. The low limit on blue is what
        // rules out a white key, whose red and green would pass as well.
        const auto c = image.getPixelAt (row.key.getRight() - 2, row.key.getCentreY());
        return c.getRed() > 180 && c.getGreen() > 120 && c.getBlue() < 110;
    };

    roll.getKeyScale().setKeyAndScale (true, 2, 0, false);
    roll.getKeyScale().setKeyChosen (true);
    snap().setRootMode (RollTuningSnap::rootFromKey);

    // Tuning snap off: plain labels, no root mark
    choose ("5-Limit Major", false);
    auto image = paintKeys();
    ASSERT_NE (rowOf (60), nullptr);
    ASSERT_NE (rowOf (62), nullptr);
    EXPECT_FALSE (rowOf (60)->text.contains ("/"));
    EXPECT_FALSE (amberAt (image, *rowOf (62)));

    // On, the root from the key (D): D's rows are marked, C is the minor seventh above D
    choose ("5-Limit Major");
    image = paintKeys();
    EXPECT_TRUE (amberAt (image, *rowOf (62)));
    EXPECT_FALSE (amberAt (image, *rowOf (60)));
    // C is ten semitones above D: (60 - 62) mod 12 = 10, the step labelled 16/9.
    EXPECT_TRUE (rowOf (60)->text.endsWith (" 16/9")) << rowOf (60)->text;

    // The root from the bass: the focused note's own pitch when nothing else sounds at its start
    snap().setRootMode (RollTuningSnap::rootFromBass);
    const int e = add (64, 0.0, 4.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setPrimaryId (e);
    image = paintKeys();
    EXPECT_TRUE (amberAt (image, *rowOf (64)));
    EXPECT_FALSE (amberAt (image, *rowOf (62)));
    // With E as root the same row is eight semitones up, (60 - 64) mod 12 = 8, so its label
    // changes from 16/9 to 8/5 although the row has not moved.
    EXPECT_TRUE (rowOf (60)->text.endsWith (" 8/5")) << rowOf (60)->text;
}
