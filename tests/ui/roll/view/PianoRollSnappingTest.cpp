/*
 * Checks how beats and pitches are pulled to the grid, the groove and the scale, and how pixels
 * turn into rows. The tests set options on the snapping, key scale or viewport objects and read
 * the result through the context or the pitch snapping, which shows that the settings reach the
 * code that uses them. Time snapping combines a grid with a groove warp that must be reversible,
 * and pitch snapping combines the semitone grid with the scale lock. Limits at pitch 0 and 127 and
 * at the edges of the rows are covered too.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/types/GrooveSettings.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollPitchSnapping.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

using namespace velmora::ui;

TEST_F (PianoRollFixture, GridDivisionsAndSteps)
{
    struct Case
    {
        int choice;
        bool triplet, dotted;
        int divisions;
        double step;
    };

    // Choice 0 is a whole bar: no divisions and a step of 4 beats. From 1 on, the divisions
    // double. A triplet multiplies them by 3/2, so 2 becomes 3 and 16 becomes 24, but a quarter
    // note stays at 1. Dotted doubles the divisions while the step is 1.5 times the plain one:
    // choice 4 has 0.125, giving 0.1875.
    const Case cases[] = {
        { 0, false, false, 0, 4.0 },    { 1, false, false, 1, 1.0 },      { 1, true, false, 1, 1.0 },
        { 2, false, false, 2, 0.5 },    { 3, false, false, 4, 0.25 },     { 5, false, false, 16, 1.0 / 16 },
        { 2, true, false, 3, 1.0 / 3 }, { 5, true, false, 24, 1.0 / 24 }, { 1, false, true, 2, 1.5 },
        { 2, false, true, 4, 0.75 },    { 4, false, true, 16, 0.1875 },
    };

    for (const auto& c : cases)
    {
        roll.getSnapping().setGridDivision (c.choice, c.triplet, c.dotted);
        SCOPED_TRACE (testing::Message() << c.choice << " t" << c.triplet << " d" << c.dotted);
        EXPECT_EQ (roll.getContext().getGridDivisionsPerBeat(), c.divisions);
        EXPECT_DOUBLE_EQ (roll.getContext().getGridStepBeats(), c.step);
    }
}

TEST_F (PianoRollFixture, SnapToStraightDottedAndBarGrids)
{
    struct Case
    {
        int choice;
        bool triplet, dotted;
        int numerator, denominator;
        double beat, expected;
    };

    // Ties round away from zero, so 0.125 goes to 0.25 and -0.125 to -0.25. A dotted grid starts
    // afresh at each bar: 3.9 is nearer to the bar line at 4.0 than to 3.75, and 4.7 goes to 4 +
    // 0.75, not to 4.5. A 6/8 bar lasts 3 beats, so 4.4 falls back to 3 and 4.6 goes on to 6.
    const Case cases[] = {
        { 3, false, false, 4, 4, 0.125, 0.25 }, { 3, false, false, 4, 4, -0.125, -0.25 },
        { 3, false, false, 4, 4, 0.37, 0.25 },  { 2, true, false, 4, 4, 0.3, 1.0 / 3 },
        { 2, true, false, 4, 4, 0.9, 1.0 },     { 2, false, true, 4, 4, 3.7, 3.75 },
        { 2, false, true, 4, 4, 3.9, 4.0 },     { 2, false, true, 4, 4, 4.7, 4.75 },
        { 0, false, false, 6, 8, 4.4, 3.0 },    { 0, false, false, 6, 8, 4.6, 6.0 },
    };

    for (const auto& c : cases)
    {
        roll.getSnapping().setGridDivision (c.choice, c.triplet, c.dotted);
        roll.getSnapping().setTimeSignature (c.numerator, c.denominator);
        EXPECT_NEAR (roll.getContext().snapBeatToGrid (c.beat), c.expected, 1e-12) << c.choice << " beat " << c.beat;
        // With no groove set and snapping on, the full snap must agree with the plain grid.
        EXPECT_NEAR (roll.getContext().snapBeat (c.beat, false), c.expected, 1e-12);
    }
}

TEST_F (PianoRollFixture, AutomaticGridFollowsPixelsPerBeat)
{
    // Choice -1 picks the grid from the zoom.
    roll.getSnapping().setGridDivision (-1, false, false);
    ASSERT_FLOAT_EQ (roll.getViewport().getPixelsPerBeat(), 31.25f); // between 14 and the first threshold
    EXPECT_EQ (roll.getContext().getGridDivisionsPerBeat(), 1);

    // The 448 px right of the keys show 32 beats, exactly 14 px each. The limit itself still
    // counts as one division per beat.
    roll.setSize (46 + 448, 588); // 14 px per beat
    EXPECT_EQ (roll.getContext().getGridDivisionsPerBeat(), 1);
    // The detail setting scales the pixels per beat before they are compared. This factor brings
    // 14 down to 13.99, just under the limit, without touching the view.
    getAppSettings().setFloat ("gridDetail", 13.99f / 14.0f, false);
    EXPECT_EQ (roll.getContext().getGridDivisionsPerBeat(), 0);
    EXPECT_DOUBLE_EQ (roll.getContext().snapBeat (5.0, false), 4.0); // whole bars

    roll.setSize (1046, 588);
    getAppSettings().setFloat ("gridDetail", 2.0f, false); // 62.5 px: past the first threshold
    EXPECT_EQ (roll.getContext().getGridDivisionsPerBeat(), 2);
    // Triplets need more room: the threshold rises from 56 to 80 px, so 62.5 px, enough for two
    // straight divisions, is not enough here.
    roll.getSnapping().setGridDivision (-1, true, false); // 62.5 < 56 x 10/7
    EXPECT_EQ (roll.getContext().getGridDivisionsPerBeat(), 1);
}

TEST_F (PianoRollFixture, BypassAndSnapSwitchLeaveTheBeat)
{
    // The groove is on so that an untouched 1.13 proves that both the grid and the groove are
    // skipped.
    GrooveSettings groove;
    groove.enabled = true;
    groove.swing = 1.0f;
    roll.getContext().setGrooveSettings (groove);
    roll.getSnapping().setGridDivision (3, false, false);

    EXPECT_DOUBLE_EQ (roll.getContext().snapBeat (1.13, true), 1.13);
    roll.getSnapping().setTimeSnapEnabled (false);
    EXPECT_DOUBLE_EQ (roll.getContext().snapBeat (1.13, false), 1.13);
    roll.getSnapping().setTimeSnapEnabled (true);

    // On the straight grid -0.4 would round to -0.5. The clamped variant must not give a start
    // before beat 0.
    for (const double beat : { -0.4, -0.01, 0.0, 0.07 })
        EXPECT_GE (roll.getContext().snapBeatClamped (beat, false), 0.0) << beat;
}

TEST_F (PianoRollFixture, GrooveWarpHasAnInverse)
{
    GrooveSettings swing;
    swing.enabled = true;
    swing.divisionsPerBeat = 2;
    swing.swing = 1.0f;

    // With two steps per beat, full swing moves the off-beat from 1/2 to 2/3. The way back is held
    // to a wider tolerance, 1e-6 instead of 1e-12.
    EXPECT_NEAR (applyGrooveWarp (0.5, swing), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR (removeGrooveWarp (2.0 / 3.0, swing), 0.5, 1e-6);
    EXPECT_DOUBLE_EQ (applyGrooveWarp (1.0, swing), 1.0); // even steps never move

    GrooveSettings tight = swing;
    tight.tighten = 0.7f;
    tight.amount = 0.6f;

    GrooveSettings offsets;
    offsets.enabled = true;
    // Four offsets over a cycle of one beat make steps of a quarter beat, shifted both ways,
    // unlike swing, which delays.
    offsets.stepOffsets = { 0.0f, 0.2f, -0.1f, 0.3f };
    offsets.cycleBeats = 1.0;

    // The step of 0.173 lands between grid steps, and the range includes negative beats. A warp
    // that let two beats swap or meet would fail here, since it could not be undone.
    for (const auto* groove : { &swing, &tight, &offsets })
        for (double beat = -3.0; beat <= 5.0; beat += 0.173)
            EXPECT_NEAR (removeGrooveWarp (applyGrooveWarp (beat, *groove), *groove), beat, 1e-6) << beat;

    // Inactive grooves leave both directions alone
    GrooveSettings faint = swing;
    // An amount this small counts as no groove, as does an enabled groove with its other values
    // left at their defaults. The comparison is exact, so the beat must not pass through the warp
    // at all.
    faint.amount = 0.00005f;
    GrooveSettings plain;
    plain.enabled = true;

    for (const auto* groove : { &faint, &plain })
    {
        EXPECT_DOUBLE_EQ (applyGrooveWarp (0.5, *groove), 0.5);
        EXPECT_DOUBLE_EQ (removeGrooveWarp (0.6, *groove), 0.6);
    }
}

TEST_F (PianoRollFixture, SnapLandsOnTheSwungGrid)
{
    GrooveSettings groove;
    groove.enabled = true;
    groove.divisionsPerBeat = 2;
    groove.swing = 1.0f;
    roll.getContext().setGrooveSettings (groove);
    roll.getSnapping().setGridDivision (2, false, false); // 1/8

    // The off-beats now lie at 2/3 and 5/3. The straight grid would send 0.6 to 0.5 and 1.7 to
    // 1.5, while 0.9 goes to the beat at 1.0 in both.
    EXPECT_NEAR (roll.getContext().snapBeat (0.6, false), 2.0 / 3.0, 1e-6);
    EXPECT_NEAR (roll.getContext().snapBeat (0.9, false), 1.0, 1e-6);
    EXPECT_NEAR (roll.getContext().snapBeat (1.7, false), 5.0 / 3.0, 1e-6);
}

TEST_F (PianoRollFixture, ScaleLockSnapsToTheNearestScalePitch)
{
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    roll.repaint();
    roll.getKeyScale().setLocked (true);

    struct Case
    {
        int pitch, expected;
    };

    // Ties go to the root, then the fifth, then the third, then down
    for (const auto c : { Case { 61, 60 }, Case { 66, 67 }, Case { 70, 69 }, Case { 62, 62 }, Case { 127, 127 } })
        EXPECT_EQ (roll.getKeyScale().snapPitchToScale (c.pitch), c.expected) << c.pitch;

    // D major lacks pitch class 0; D flat major's top in-scale pitch is 126
    roll.getKeyScale().setKeyAndScale (true, 2, 0, false);
    roll.repaint();
    // The candidates beside 0 are -1 and 1. Going down would leave the pitch range, so 1 is the
    // answer.
    EXPECT_EQ (roll.getKeyScale().snapPitchToScale (0), 1);
    roll.getKeyScale().setKeyAndScale (true, 1, 0, false);
    roll.repaint();
    // Pitch 128 would be the fifth and win the tie, but it is out of range.
    EXPECT_EQ (roll.getKeyScale().snapPitchToScale (127), 126);

    roll.getKeyScale().setKeyAndScale (false, 0, 0, false);
    roll.repaint(); // lock without highlight does nothing
    EXPECT_EQ (roll.getKeyScale().snapPitchToScale (61), 61);
}

TEST_F (PianoRollFixture, ScaleLockKeepsDraggedOffsetsInScale)
{
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    roll.repaint();
    roll.getKeyScale().setLocked (true);

    struct Case
    {
        bool pitchSnap;
        double offset, expected;
    };

    // Without pitch snap an offset may stay between rows as long as it rounds to a scale pitch.
    // 60.7 and 61.3 both round to 61, so they are moved just outside that row's half-semitone
    // limits, to 0.499 and 1.501. With pitch snap the offset is rounded first: 1.3 becomes 61 and
    // ties to the root, 1.6 becomes 62.
    const Case cases[] = {
        { false, 0.2, 0.2 }, { false, 0.7, 0.499 }, { false, 1.3, 1.501 },
        { true, 0.7, 0.0 },  { true, 1.3, 0.0 },    { true, 1.6, 2.0 },
    };

    for (const auto& c : cases)
    {
        roll.getSnapping().setPitchSnapEnabled (c.pitchSnap);
        EXPECT_NEAR (roll.getPitchSnapping().snapPitchOffsetToScale (60, c.offset), c.expected, 1e-9)
            << "snap " << c.pitchSnap << " offset " << c.offset;
    }
}

TEST_F (PianoRollFixture, ChordBassAndNoteOffsets)
{
    roll.getKeyScale().setKeyAndScale (true, 0, 0, false);
    roll.repaint();
    roll.getKeyScale().setLocked (true);
    int root = 0, bass = 0;

    // With the bass option off, the bass is reported as -1.
    roll.getPitchSnapping().chordBassPitches (61, 3, root, bass);
    EXPECT_EQ (bass, -1);

    roll.getSnapping().setChordBassOptions (true, true);
    // The bass is an octave below the given pitch and then goes through the scale lock, while the
    // root keeps 61 although it is not in the scale.
    roll.getPitchSnapping().chordBassPitches (61, 3, root, bass);
    EXPECT_EQ (root, 61);
    EXPECT_EQ (bass, 48); // 49 snaps to the root below

    // With the second option off, the given pitch becomes the bass and the chord's root moves up
    // an octave.
    roll.getSnapping().setChordBassOptions (true, false);
    roll.getPitchSnapping().chordBassPitches (64, 3, root, bass);
    EXPECT_EQ (root, 76);
    EXPECT_EQ (bass, 64);

    const int id = NoteEdits::addNoteAt (store, 120, 0.0, 1.0);
    // The note goes into the store, so the working copy has to be synced before the pitch snapping
    // can find it by id.
    roll.getWorkingCopy().syncNotesFromStore();
    // Offsets are cut so that the sounding pitch stays in 0..127: 120 + 7 and 120 - 120. For an id
    // that no note has, the offset comes back unchanged.
    EXPECT_DOUBLE_EQ (roll.getPitchSnapping().clampPitchOffsetForNote (id, 12.0), 7.0);
    EXPECT_DOUBLE_EQ (roll.getPitchSnapping().clampPitchOffsetForNote (id, -200.0), -120.0);
    EXPECT_DOUBLE_EQ (roll.getPitchSnapping().clampPitchOffsetForNote (id + 99, 12.0), 12.0);
}

TEST_F (PianoRollFixture, PitchBendValues)
{
    EXPECT_DOUBLE_EQ (roll.getContext().getBendUnitsPerSemitone(), 8192.0 / 48.0);

    NoteData note;
    struct Case
    {
        double micro;
        int expected;
    };

    // The bend range is 48 semitones each way around 8192. Two semitones add 341.33 and give 8533;
    // 60 semitones would pass the 14-bit range and are held at 16383 or 0.
    for (const auto c : { Case { 0.0, 8192 }, Case { 2.0, 8533 }, Case { 60.0, 16383 }, Case { -60.0, 0 } })
    {
        note.micro = c.micro;
        EXPECT_EQ (roll.getPitchSnapping().pitchBendValueAt (note, 0.5), c.expected) << c.micro;
    }
}

TEST_F (PianoRollFixture, RowCentresAndOutsideRows)
{
    changeView (roll, [&] (RollViewport& view) { view.setScrollRow (0.0f); }); // top row is 127, 20 px rows
    // Ten pixels below the header is the middle of the first 20 px row. The header's own bottom
    // edge already belongs to the rows.
    EXPECT_DOUBLE_EQ (roll.getPitchSnapping().yToRowCentrePitch ((float) roll.getViewport().getHeaderHeight() + 10.0f),
                      127.0);
    EXPECT_TRUE (roll.getPitchSnapping().isOutsideNoteRows ((float) roll.getViewport().getHeaderHeight() - 1.0f));
    EXPECT_FALSE (roll.getPitchSnapping().isOutsideNoteRows ((float) roll.getViewport().getHeaderHeight()));

    // Folding leaves just the listed rows, so 30 px down is the middle of the second one, pitch
    // 71, and the area ends after the last listed row instead of at pitch 0. The lower edge is
    // excluded: 299 is inside, 300 is not.
    changeView (roll, [&] (RollViewport& view) { view.setFoldedRows (cMajorRows()); });
    EXPECT_DOUBLE_EQ (roll.getPitchSnapping().yToRowCentrePitch ((float) roll.getViewport().getHeaderHeight() + 30.0f),
                      71.0);
    EXPECT_FALSE (roll.getPitchSnapping().isOutsideNoteRows ((float) roll.getViewport().getHeaderHeight() + 299.0f));
    EXPECT_TRUE (roll.getPitchSnapping().isOutsideNoteRows ((float) roll.getViewport().getHeaderHeight()
                                                            + 300.0f)); // 15 rows of 20 px
}
