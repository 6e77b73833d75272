/*
 * Checks the roll's pitch snapping: the scale lock, chord bass, bend values, grid steps and row
 * edges. Cases change the key, grid or scroll on the fixture's shared parts, and the snapper reads
 * them through the context, so a setting has to come before the call it affects.
 */
#include "support/RollContextFixture.h"

#include "model/notes/types/NoteData.h"
#include "ui/roll/view/RollPitchSnapping.h"

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollpitchsnappingcontexttest
{
class RollPitchSnappingContextTest : public velmora::test::RollContextFixture
{
protected:
    RollPitchSnapping pitches { context };
};

TEST_F (RollPitchSnappingContextTest, OffsetsStayInTheLockedScale)
{
    // Without the lock nothing is snapped
    keyScale.setKeyAndScale (true, 0, 0, false);
    EXPECT_DOUBLE_EQ (pitches.snapPitchOffsetToScale (60, 1.0), 1.0);

    keyScale.setLocked (true);
    snapping.setPitchSnapEnabled (true);
    EXPECT_DOUBLE_EQ (pitches.snapPitchOffsetToScale (64, 0.8), 1.0) << "E + 0.8 lands on F";
    EXPECT_DOUBLE_EQ (pitches.snapPitchOffsetToScale (60, 2.2), 2.0);

    // Free pitch: a bend that leaves the scale's rows stops just inside the nearer one
    snapping.setPitchSnapEnabled (false);
    EXPECT_DOUBLE_EQ (pitches.snapPitchOffsetToScale (60, 0.3), 0.3);
    // 61.2 lies between the rows of C (up to 60.5) and D (from 61.5). D's edge is nearer, and
    // 0.001 inside it is 61.501, an offset of 1.501.
    EXPECT_NEAR (pitches.snapPitchOffsetToScale (60, 1.2), 1.501, 1e-12);
}

TEST_F (RollPitchSnappingContextTest, TheChordBassGoesBelowOrTheRootGoesUp)
{
    keyScale.setKeyAndScale (true, 0, 0, false);
    keyScale.setLocked (true);
    int root = 0, bass = 0;

    pitches.chordBassPitches (61, 3, root, bass);
    EXPECT_EQ (root, 61);
    EXPECT_EQ (bass, -1) << "no bass while the option is off";

    snapping.setChordBassOptions (true, true);
    // 61 - 12 = 49 is outside C major, so the bass drops to 48, while the root stays unsnapped.
    pitches.chordBassPitches (61, 3, root, bass);
    EXPECT_EQ (root, 61);
    EXPECT_EQ (bass, 48) << "an octave below, snapped to the scale";

    snapping.setChordBassOptions (true, false);
    pitches.chordBassPitches (64, 3, root, bass);
    EXPECT_EQ (root, 76);
    EXPECT_EQ (bass, 64);
}

TEST_F (RollPitchSnappingContextTest, BendValuesAndGridStepsFollowTheNote)
{
    NoteData note;
    note.pitch = 60;
    EXPECT_EQ (pitches.pitchBendValueAt (note, 0.5), 8192);

    // 48 semitones of bend range without a processor
    note.micro = 0.5;
    // Half a semitone out of 48 is 0.5 / 48 * 8192 = 85.3, counted from the centre value 8192.
    EXPECT_EQ (pitches.pitchBendValueAt (note, 0.5), 8192 + 85);

    keyScale.setEdoGrid (24, 60.0);
    // One step of 24 to the octave is half a semitone: 60 + 0.5 + 0.5 = 61, with no micro left
    // over.
    const auto [pitch, micro] = pitches.edoTransposedPitch (note, 1);
    EXPECT_EQ (pitch, 61);
    EXPECT_DOUBLE_EQ (micro, 0.0);

    note.id = 5;
    document.notes = { note };
    // The limits come from the pitch alone, 60 + 67 = 127 and 60 - 60 = 0; the micro of 0.5 does
    // not narrow them.
    EXPECT_DOUBLE_EQ (pitches.clampPitchOffsetForNote (5, 80.0), 67.0);
    EXPECT_DOUBLE_EQ (pitches.clampPitchOffsetForNote (5, -80.0), -60.0);
    EXPECT_DOUBLE_EQ (pitches.clampPitchOffsetForNote (6, 80.0), 80.0) << "an unknown note is left alone";
}

TEST_F (RollPitchSnappingContextTest, RowCentresAndTheRowsEdges)
{
    const float h = viewport.getRowHeight();
    ASSERT_GT (h, 0.0f);
    viewport.setScroll (0.0f, 10.0f);

    const float y = viewport.noteNumberToY (100);
    EXPECT_NEAR (pitches.yToRowCentrePitch (y + h * 0.5f), 100.0, 1e-4);
    EXPECT_FALSE (pitches.isOutsideNoteRows (y));
    EXPECT_TRUE (pitches.isOutsideNoteRows (viewport.noteNumberToY (127) - 1.0f));
    // The lower edge of the last row already counts as outside.
    EXPECT_TRUE (pitches.isOutsideNoteRows (viewport.noteNumberToY (0) + h));
}
} // namespace rollpitchsnappingcontexttest
