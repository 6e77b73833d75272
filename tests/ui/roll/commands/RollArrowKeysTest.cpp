/*
 * Drives the roll's arrow keys and its zoom-to-fit key through the roll's own key handling, then
 * reads the outcome from the note store, the selection or the viewport. What a key does depends on
 * what is selected: selected pitch points move in place of notes, and with nothing selected the
 * key moves every note, scrolls or is passed on. Notes are written straight to the store, so the
 * working copy has to be synced before the next key. The result of a press tells whether it was
 * consumed.
 */
#include "ui/roll/commands/RollArrowKeys.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

using namespace velmora::ui;

namespace
{
constexpr int arrowShift = juce::ModifierKeys::shiftModifier, arrowCtrl = juce::ModifierKeys::ctrlModifier,
              arrowAlt = juce::ModifierKeys::altModifier;

juce::KeyPress arrowPress (int code, int mods = 0) { return juce::KeyPress (code, juce::ModifierKeys (mods), 0); }

const int arrowUpKey = juce::KeyPress::upKey, arrowDownKey = juce::KeyPress::downKey,
          arrowLeftKey = juce::KeyPress::leftKey, arrowRightKey = juce::KeyPress::rightKey;

/** The store's notes as (pitch, start) pairs, in start and pitch order. */
std::vector<std::pair<int, double>> pitchesAndStarts (const NoteSequence& store)
{
    std::vector<std::pair<int, double>> result;

    for (const auto& n : store.copyNotes())
        result.push_back ({ n.pitch, n.start });

    // Start is compared first although the pair holds the pitch first; the default order of pairs
    // would sort by pitch and mix the beats.
    std::sort (result.begin(), result.end(),
               [] (const auto& a, const auto& b)
               { return std::tie (a.second, a.first) < std::tie (b.second, b.first); });
    return result;
}
} // namespace

// Sets up two notes, pitch 60 on beats 1 to 2 and pitch 64 on beats 2 to 4, which the expected
// numbers below build on.
class RollArrowKeysFixture : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        getKeyBindingMap().resetToDefaults();
        // Following starts switched off, so a transposition does not scroll the view unless a test
        // asks for it.
        getAppSettings().setInt ("transposeFollow", 0, false);
        a = NoteEdits::addNoteAt (store, 60, 1.0, 1.0);
        b = NoteEdits::addNoteAt (store, 64, 2.0, 2.0);
        roll.getWorkingCopy().syncNotesFromStore();
        // The arrow keys take the time from this callback, so a test advances clockMs instead of
        // waiting.
        roll.getCommands().getKeys().getArrowKeys().clock = [this] { return clockMs; };
    }

    void TearDown() override
    {
        getAppSettings().setInt ("transposeFollow", 1, false);
        getKeyBindingMap().resetToDefaults();
        PianoRollFixture::TearDown();
    }

    void select (std::set<int> ids)
    {
        // Selected pitch points take the arrow keys, so points left from an earlier step could
        // change what the next press moves. The set is ordered, so the primary note is the lowest
        // id, or -1 for an empty selection.
        roll.getSelection().clearCurveParts();
        roll.getSelection().setNoteIds (ids);
        roll.getSelection().setPrimaryId (ids.empty() ? -1 : *ids.begin());
    }

    // Goes through the Component base, as JUCE itself delivers keys; false means the key is passed
    // on.
    bool send (const juce::KeyPress& k) { return static_cast<juce::Component&> (roll).keyPressed (k); }

    int pitchOf (int id) const { return NoteEdits::findNote (store, id)->pitch; }

    juce::uint32 clockMs = 100000;
    int a = 0, b = 0;
};

TEST_F (RollArrowKeysFixture, ShiftAndCtrlUpTransposeTheSelectionOrEveryNoteAndRefuseLeavingTheRange)
{
    // nothing selected: every note moves, one undo step
    const int depth = store.undoDepth();
    EXPECT_TRUE (send (arrowPress (arrowUpKey, arrowShift)));
    EXPECT_EQ (pitchOf (a), 61);
    EXPECT_EQ (pitchOf (b), 65);
    EXPECT_EQ (store.undoDepth(), depth + 1);

    // Ctrl+Shift with nothing selected and no audition: an octave, every note
    EXPECT_TRUE (send (arrowPress (arrowUpKey, arrowShift | arrowCtrl)));
    EXPECT_EQ (pitchOf (a), 73);
    EXPECT_EQ (pitchOf (b), 77);

    // the selection alone, down an octave
    select ({ b });
    EXPECT_TRUE (send (arrowPress (arrowDownKey, arrowCtrl)));
    EXPECT_EQ (pitchOf (a), 73);
    EXPECT_EQ (pitchOf (b), 65);

    // a note at 127: nothing moves and no undo step is taken, the key is still consumed
    const int top = NoteEdits::addNoteAt (store, 127, 8.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    select ({ top, a });
    const int before = store.undoDepth();
    EXPECT_TRUE (send (arrowPress (arrowUpKey, arrowShift)));
    EXPECT_EQ (pitchOf (top), 127);
    EXPECT_EQ (pitchOf (a), 73);
    EXPECT_EQ (store.undoDepth(), before);
}

TEST_F (RollArrowKeysFixture, ScaleLockStepsToTheNextPitchOfTheScale)
{
    auto& scale = roll.getKeyScale();
    int major = -1;

    // Finds the major mode by the pitches it contains, so the steps below do not hang on its
    // number. The bound of 40 ends the search if none fits, and the assertion after it reports
    // that.
    for (int mode = 0; mode < 40 && major < 0; ++mode)
    {
        scale.setKeyAndScale (true, 0, mode, false);
        const bool isMajor = scale.isPitchInScale (60) && scale.isPitchInScale (62) && scale.isPitchInScale (64)
                             && scale.isPitchInScale (65) && scale.isPitchInScale (67) && scale.isPitchInScale (69)
                             && scale.isPitchInScale (71) && ! scale.isPitchInScale (61) && ! scale.isPitchInScale (66);

        if (isMajor)
            major = mode;
    }

    ASSERT_GE (major, 0);
    scale.setKeyAndScale (true, 0, major, false);
    scale.setLocked (true);

    struct Case
    {
        int from, to;
    };

    // The step is as wide as the scale makes it: E to F is one semitone, F to G is two because F
    // sharp is skipped, and B to C crosses the octave.
    for (const auto& c : { Case { 64, 65 }, Case { 65, 67 }, Case { 71, 72 } })
    {
        NoteEdits::clearNotes (store);
        const int id = NoteEdits::addNoteAt (store, c.from, 0.0, 1.0);
        roll.getWorkingCopy().syncNotesFromStore();
        select ({ id });
        EXPECT_TRUE (send (arrowPress (arrowUpKey, arrowShift)));
        EXPECT_EQ (pitchOf (id), c.to) << c.from;
    }

    scale.setLocked (false);
    scale.setKeyAndScale (false, 0, 0, false);
}

TEST_F (RollArrowKeysFixture, CtrlShiftDownDuplicatesOnceAndMovesTheCopiesOnWithinOneAndAHalfSeconds)
{
    select ({ a, b });

    // three presses within 1.5 s each: one set of copies three semitones below
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (send (arrowPress (arrowDownKey, arrowShift | arrowCtrl)));
        // The limit runs from the press before, not from the first one: the third press comes 2800
        // ms after the first and still moves the same copies. They end at 60 - 3 = 57 and 64 - 3 =
        // 61 while the originals stay.
        clockMs += 1400;
    }

    const std::vector<std::pair<int, double>> oneSet { { 57, 1.0 }, { 60, 1.0 }, { 61, 2.0 }, { 64, 2.0 } };
    EXPECT_EQ (pitchesAndStarts (store), oneSet);
    EXPECT_EQ (roll.getSelection().getNoteIds(), roll.getCommands().getKeys().getArrowKeys().getLastDuplicateIds());
    EXPECT_EQ (roll.getSelection().getNoteIds().count (a), 0u);

    // after a 2 s wait the next press copies the copies
    clockMs += 2000;
    // Now 57 and 61 are the notes copied: they stay, and new ones appear at 56 and 60. That makes
    // six notes, two of them at pitch 60.
    EXPECT_TRUE (send (arrowPress (arrowDownKey, arrowShift | arrowCtrl)));
    EXPECT_EQ (pitchesAndStarts (store).size(), 6u);
    const auto notes = pitchesAndStarts (store);
    EXPECT_EQ (std::count (notes.begin(), notes.end(), std::make_pair (56, 1.0)), 1);
    EXPECT_EQ (std::count (notes.begin(), notes.end(), std::make_pair (57, 1.0)), 1);
}

TEST_F (RollArrowKeysFixture, AltUpMovesSelectedPitchPointsByATenthAndIsPassedOnWithoutThem)
{
    {
        auto edit = store.edit();
        NoteEdits::addPitchStartPoint (edit, a);
        edit.commit();
    }
    roll.getWorkingCopy().syncNotesFromStore();
    select ({});
    EXPECT_FALSE (send (arrowPress (arrowUpKey, arrowAlt))) << "no points selected";

    roll.getSelection().selectPoint (a, 0);
    const double before = NoteEdits::findNote (store, a)->pitchPoints[0].value;
    EXPECT_TRUE (send (arrowPress (arrowUpKey, arrowAlt)));
    EXPECT_NEAR (NoteEdits::findNote (store, a)->pitchPoints[0].value, before + 0.1, 1e-9);
    EXPECT_EQ (pitchOf (a), 60);

    // Shift moves them a semitone, the note's pitch stays
    EXPECT_TRUE (send (arrowPress (arrowUpKey, arrowShift)));
    EXPECT_NEAR (NoteEdits::findNote (store, a)->pitchPoints[0].value, before + 1.1, 1e-9);
    EXPECT_EQ (pitchOf (a), 60);
}

TEST_F (RollArrowKeysFixture, LeftAndRightNudgeByTheGridAndScrollOrPassOnWithNothingSelected)
{
    const double grid = roll.getContext().getGridStepBeats();
    ASSERT_GT (grid, 0.0);

    // the first and last pitch points selected: the whole note moves by one grid step
    {
        auto edit = store.edit();
        NoteEdits::addPitchStartPoint (edit, b);
        edit.commit();
    }
    roll.getWorkingCopy().syncNotesFromStore();
    const auto curve = NoteEdits::findNote (store, b)->pitchPoints;
    ASSERT_GE (curve.size(), 2u);
    select ({});
    // With both ends of the curve selected the note is shifted: its start moves and its length of
    // 2 stays. One end alone would resize it, as the last test shows.
    roll.getSelection().selectPoint (b, 0);
    roll.getSelection().selectPoint (b, (int) curve.size() - 1);
    EXPECT_TRUE (send (arrowPress (arrowRightKey)));
    EXPECT_NEAR (NoteEdits::findNote (store, b)->start, 2.0 + grid, 1e-9);
    EXPECT_NEAR (NoteEdits::findNote (store, b)->length, 2.0, 1e-9);

    // notes: Shift moves a beat, Ctrl a quarter of the grid step
    select ({ a });
    EXPECT_TRUE (send (arrowPress (arrowRightKey, arrowShift)));
    EXPECT_NEAR (NoteEdits::findNote (store, a)->start, 2.0, 1e-9);
    EXPECT_TRUE (send (arrowPress (arrowLeftKey, arrowCtrl)));
    EXPECT_NEAR (NoteEdits::findNote (store, a)->start, 2.0 - grid * 0.25, 1e-9);

    // a note at 0: Left is consumed and changes nothing, no undo step
    const int zero = NoteEdits::addNoteAt (store, 50, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    select ({ zero, a });
    const int depth = store.undoDepth();
    EXPECT_TRUE (send (arrowPress (arrowLeftKey)));
    EXPECT_NEAR (NoteEdits::findNote (store, zero)->start, 0.0, 1e-9);
    EXPECT_EQ (store.undoDepth(), depth);

    // nothing selected: Right scrolls a beat unit, Shift+Right a bar; Ctrl+Left is passed on; Alt never handled
    select ({});
    auto& view = roll.getViewport();
    view.setScrollBeat (8.0f);
    EXPECT_TRUE (send (arrowPress (arrowRightKey)));
    EXPECT_NEAR (view.getScrollBeat(), 8.0f + (float) roll.getSnapping().getBeatUnitLength(), 1e-4);
    EXPECT_TRUE (send (arrowPress (arrowLeftKey, arrowShift)));
    // 9.0 is the 8.0 set above plus the beat scrolled by the press before, so a beat unit of 1 is
    // assumed. The bar is then subtracted from there.
    EXPECT_NEAR (view.getScrollBeat(), 9.0f - (float) roll.getSnapping().getBeatsPerBar(), 1e-4);
    EXPECT_FALSE (send (arrowPress (arrowLeftKey, arrowCtrl)));
    EXPECT_FALSE (send (arrowPress (arrowRightKey, arrowAlt)));
}

TEST_F (RollArrowKeysFixture, ZoomToFitFramesOneFourBeatNoteInSixBeatsAndFiveRows)
{
    NoteEdits::clearNotes (store);
    NoteEdits::addNoteAt (store, 60, 3.0, 4.0);
    roll.getWorkingCopy().syncNotesFromStore();
    select ({});

    EXPECT_TRUE (send (juce::KeyPress ('z', {}, 'z')));
    const auto& view = roll.getViewport();
    // The note covers beats 3 to 7 and gets one beat on either side, hence 4 + 2 = 6 beats
    // starting at 2. Rows count down from pitch 127, so pitch 60 is row 67; two rows on either
    // side give 5 rows starting at 65, before clamping.
    EXPECT_NEAR (view.getVisibleBeatCount(), 6.0f, 1e-3);
    EXPECT_NEAR (view.getVisibleRowCount(), 5.0f, 1e-3);
    EXPECT_NEAR (view.getScrollBeat(), 2.0f, 1e-4);
    EXPECT_NEAR (view.getScrollRow(), view.clampVerticalScroll (127.0f - 60.0f - 2.0f), 1e-4);

    // an empty roll keeps its view
    NoteEdits::clearNotes (store);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getViewport().setZoomX (3.0f);
    EXPECT_TRUE (send (juce::KeyPress ('z', {}, 'z')));
    EXPECT_FLOAT_EQ (view.getZoomX(), 3.0f);
}

TEST_F (RollArrowKeysFixture, TheViewFollowsATranspositionByTheSetting)
{
    auto& view = roll.getViewport();
    select ({ a });

    struct Case
    {
        int follow;
        float startRow;
        bool scrolls;
    };

    // the note (60) stays in view from row 55 and leaves it downwards from a view whose bottom row is 60
    const float rows = view.getVisibleRowCount();
    // With 10 rows in view this gives 67 - 10 + 1 = 58, so rows 58 to 67 are shown and pitch 60 is
    // the last of them. One semitone down is row 68, out of view. Rounding up counts a partly
    // shown row.
    const float bottomAt60 = 127.0f - 60.0f - std::ceil (rows) + 1.0f;

    // Setting 0 leaves the view alone even when the note goes out of it, 1 scrolls just when it
    // does, and 2 scrolls from row 40.
    for (const auto& c : { Case { 0, bottomAt60, false }, Case { 2, 40.0f, true }, Case { 1, 55.0f, false },
                           Case { 1, bottomAt60, true } })
    {
        getAppSettings().setInt ("transposeFollow", c.follow, false);
        view.setScrollRow (c.startRow);
        const int pitch = pitchOf (a);
        ASSERT_TRUE (send (arrowPress (arrowDownKey, arrowShift)));
        ASSERT_EQ (pitchOf (a), pitch - 1);
        EXPECT_EQ (view.getScrollRow() != c.startRow, c.scrolls) << c.follow << " " << c.startRow;
        // Brings the note back to 60 for the next case, on which bottomAt60 relies; any scrolling
        // it causes is overwritten by the next start row.
        send (arrowPress (arrowUpKey, arrowShift));
    }
}

TEST_F (RollArrowKeysFixture, NudgingOneEndPointMovesThatEndOfTheNoteAndKeepsTheOther)
{
    const double grid = roll.getContext().getGridStepBeats();
    ASSERT_GT (grid, 0.0);
    // The note is 2 beats long, so a step of 2 or more would push its start to its end or beyond.
    ASSERT_LT (grid, 2.0);

    {
        auto edit = store.edit();
        NoteEdits::addPitchStartPoint (edit, b);
        edit.commit();
    }
    roll.getWorkingCopy().syncNotesFromStore();
    const int last = (int) NoteEdits::findNote (store, b)->pitchPoints.size() - 1;
    ASSERT_GE (last, 1);

    // the first point: the start moves right, the end stays at beat 4
    select ({});
    roll.getSelection().selectPoint (b, 0);
    EXPECT_TRUE (send (arrowPress (arrowRightKey)));
    auto note = *NoteEdits::findNote (store, b);
    EXPECT_NEAR (note.start, 2.0 + grid, 1e-9);
    EXPECT_NEAR (note.start + note.length, 4.0, 1e-9);
    // Point times are fractions of the note's length, so the ends stay at 0 and 1 whatever the
    // length becomes.
    EXPECT_NEAR (note.pitchPoints.front().t, 0.0, 1e-9);
    EXPECT_NEAR (note.pitchPoints.back().t, 1.0, 1e-9);

    // the last point: the end moves left by a quarter step (Ctrl), the start stays; past the start it stops 1/64
    // beat after it
    select ({});
    roll.getSelection().selectPoint (b, last);
    EXPECT_TRUE (send (arrowPress (arrowLeftKey, arrowCtrl)));
    note = *NoteEdits::findNote (store, b);
    EXPECT_NEAR (note.start, 2.0 + grid, 1e-9);
    EXPECT_NEAR (note.start + note.length, 4.0 - grid * 0.25, 1e-9);
    EXPECT_NEAR (note.pitchPoints.back().t, 1.0, 1e-9);

    // Eight presses of one beat are more than the note has left, so the end runs into its lower
    // limit, 1/64 beat after the start, and stays there on further presses.
    for (int i = 0; i < 8; ++i)
        send (arrowPress (arrowLeftKey, arrowShift));

    note = *NoteEdits::findNote (store, b);
    EXPECT_NEAR (note.start, 2.0 + grid, 1e-9);
    EXPECT_NEAR (note.length, 1.0 / 64.0, 1e-9);
    EXPECT_NEAR (note.pitchPoints.back().t, 1.0, 1e-9);
}
