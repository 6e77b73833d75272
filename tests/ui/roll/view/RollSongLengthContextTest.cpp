#include "support/RollContextFixture.h"

#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollSongLength.h"

using namespace velmora::ui;

namespace
{
class RollSongLengthContextTest : public velmora::test::RollContextFixture
{
};

NoteData noteAt (double start, double length)
{
    NoteData note;
    note.start = start;
    note.length = length;
    note.pitch = 60;
    return note;
}
} // namespace

// Without a loop end set by hand the song is the working notes in whole bars of the metre (4 bars while empty); a
// hand-set end above 0 wins. The timeline (and the mini-maps' extent) is the notes plus 8 bars in whole bars, at least 64 beats,
// whatever song length is set
TEST_F (RollSongLengthContextTest, SongLengthComesFromTheHandSetLoopEndOrTheNotesInWholeBars)
{
    RollSongLength song { context };
    EXPECT_DOUBLE_EQ (song.getSongLengthBeats(), 16.0);
    EXPECT_EQ (song.computeContentEndBeat(), 64); // at least 64 beats

    document.notes = { noteAt (2.0, 1.0), noteAt (8.0, 1.5) };
    EXPECT_DOUBLE_EQ (song.getSongLengthBeats(), 12.0);
    EXPECT_EQ (song.computeContentEndBeat(), 64);

    snapping.setTimeSignature (3, 4);
    EXPECT_DOUBLE_EQ (song.getSongLengthBeats(), 12.0);
    snapping.setTimeSignature (7, 8);
    EXPECT_DOUBLE_EQ (song.getSongLengthBeats(), 10.5);
    snapping.setTimeSignature (4, 4);

    RollPatternLoop loop;
    loop.endSetByHand = true;
    loop.handSetEnd = 0.0; // not taken
    playback.setPatternLoop (loop);
    EXPECT_DOUBLE_EQ (song.getSongLengthBeats(), 12.0);
    EXPECT_TRUE (song.isSongEndExplicit());

    loop.handSetEnd = 30.0;
    playback.setPatternLoop (loop);
    EXPECT_DOUBLE_EQ (song.getSongLengthBeats(), 30.0);
    EXPECT_DOUBLE_EQ (song.getSongEndBeat(), 30.0);
    EXPECT_EQ (song.computeContentEndBeat(), 64);

    loop.endSetByHand = false;
    playback.setPatternLoop (loop);
    EXPECT_DOUBLE_EQ (song.getSongLengthBeats(), 12.0);
    EXPECT_EQ (song.computeContentEndBeat(), 64);

    document.notes = { noteAt (2.0, 1.0), noteAt (100.0, 1.0) };
    document.markWorkingCopyEdited(); // changed in place: what is kept per version is made again
    EXPECT_EQ (song.computeContentEndBeat(), 136); // 101 + 32, raised to a whole bar
}
