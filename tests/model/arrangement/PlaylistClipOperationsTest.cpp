/*
 * Checks the clip gestures of the playlist: cutting at a beat, erasing, moving with or without
 * duplication, and copy and paste within and between arrangements. A fixture supplies one
 * arrangement with a track and a 4-beat pattern. Cuts are judged both by the shape of the
 * resulting clips and by sampling what plays before and after. Gestures run between the begin and
 * commit of an edit step, whereas a paste records its own step, and undo then has to bring the
 * earlier state back.
 */
#include "model/arrangement/ArrangementClipOperations.h"
#include "support/ArrangementTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace velmora::model;

using arrangementtest::addNote;

namespace
{
/** A clip as (start, length, pattern offset, loop count). */
using ClipShape = std::tuple<double, double, double, int>;

// Rows and ids are left out, so filling in automatic rows does not alter the result. The shapes
// keep the order of the track's clip list.
std::vector<ClipShape> shapesOf (const PlaylistTrack& track)
{
    std::vector<ClipShape> shapes;

    for (const auto& c : track.clips)
        shapes.emplace_back (c.start, c.length, c.patternOffset, c.loopCount);

    return shapes;
}

/** The pattern beat that sounds at each eighth of a beat over 16 beats, -1 where nothing plays. */
std::vector<double> soundOf (Arrangement& arrangement)
{
    std::vector<double> beats;

    // Samples the middle of each eighth, 128 in all, so no sample falls on a whole-beat edge. The
    // times are multiples of 1/16 and exact as doubles, which lets two results be compared with
    // ==.
    for (double t = 0.0625; t < 16.0; t += 0.125)
    {
        double sounding = -1.0;

        // A pass is read as start in the arrangement, start in the pattern, and length. With a
        // pass at 4 that starts from pattern beat 2, time 4.5625 sounds beat 2.5625. Where clips
        // overlap, the later one in the list wins, and a clip without a pattern is silent.
        for (const auto& clip : arrangement.tracks.front().clips)
            if (auto* pattern = arrangement.findPattern (clip.patternId))
                for (const auto& pass : arrangementtest::passesOf (*pattern, clip))
                    if (pass[0] <= t && t < pass[0] + pass[2])
                        sounding = pass[1] + (t - pass[0]);

        beats.push_back (sounding);
    }

    return beats;
}

// The two pointers lead into the arrangement, so a test that clears it or adds a track has to
// fetch them again before further use.
struct ClipOperations : ::testing::Test
{
    ClipOperations()
    {
        arrangement.clear (4.0);
        pattern = arrangement.findPattern (1);
        track = &arrangement.tracks.front();
    }

    // Row -1 leaves the row automatic, and loop count 0 repeats the pattern to the clip's end. The
    // id is returned because a reference may not outlast the next change to the track's clips.
    int addClip (double start, double length, int row = -1, int loopCount = 1, int patternId = 1)
    {
        auto& clip = arrangement.addClip (*track, patternId, start, length);
        clip.row = row;
        clip.loopCount = loopCount;
        return clip.id;
    }

    Arrangement arrangement;
    Pattern* pattern = nullptr;
    PlaylistTrack* track = nullptr;
};
} // namespace

//==============================================================================
TEST_F (ClipOperations, CutsBySplitModeLoopCountAndPassBoundary)
{
    using clipops::CutMode;

    struct Case
    {
        const char* what;
        double clipLength;
        // 0 repeats without limit; a higher number is how many passes play, after which the rest
        // of the clip is silent.
        int loopCount;
        double beat;
        CutMode mode;
        // When set, the pattern loops from 2 to 6 and the clip starts at offset 7, which lies past
        // the loop end and folds back to beat 3. The first pass therefore lasts 3 beats and later
        // ones 4, so two passes end at beat 7.
        bool loopedPattern;
        std::vector<ClipShape> expected;
    };

    // The pattern is 4 beats long. Cutting a repeating clip at 2 gives three pieces: the left
    // part, 2 to 4 which finishes the broken pass from offset 2, and 4 to 8 which starts a fresh
    // pass. On a boundary no middle piece is needed. With two counted passes the last piece gets
    // the 1 pass that remains, and a cut at or after beat 8 leaves no right part because nothing
    // would play there. A cut 0.005 beats from either end is refused.
    const Case cases[] = {
        { "repeat, inside a pass", 8, 0, 2, CutMode::split, false, { { 0, 2, 0, 0 }, { 2, 2, 2, 1 }, { 4, 4, 0, 0 } } },
        { "repeat, on a pass boundary", 8, 0, 4, CutMode::split, false, { { 0, 4, 0, 0 }, { 4, 4, 0, 0 } } },
        { "once", 8, 1, 3, CutMode::split, false, { { 0, 3, 0, 1 }, { 3, 5, 3, 1 } } },
        { "once, on the pattern's end", 8, 1, 4, CutMode::split, false, { { 0, 4, 0, 1 }, { 4, 4, 4, 1 } } },
        { "two passes, in the first",
          8,
          2,
          2,
          CutMode::split,
          false,
          { { 0, 2, 0, 2 }, { 2, 2, 2, 1 }, { 4, 4, 0, 1 } } },
        { "two passes, on the first boundary", 8, 2, 4, CutMode::split, false, { { 0, 4, 0, 2 }, { 4, 4, 0, 1 } } },
        { "two passes, on the second boundary", 12, 2, 8, CutMode::split, false, { { 0, 8, 0, 2 } } },
        { "two passes, after the second boundary", 12, 2, 10, CutMode::split, false, { { 0, 10, 0, 2 } } },
        { "two passes, in the second", 12, 2, 6, CutMode::split, false, { { 0, 6, 0, 2 }, { 6, 2, 2, 1 } } },
        { "looped pattern", 10, 0, 5, CutMode::split, true, { { 0, 5, 7, 0 }, { 5, 5, 4, 0 } } },
        { "looped pattern, two passes, in the first",
          16,
          2,
          2,
          CutMode::split,
          true,
          { { 0, 2, 7, 2 }, { 2, 14, 5, 2 } } },
        { "looped pattern, two passes, in the second",
          16,
          2,
          5,
          CutMode::split,
          true,
          { { 0, 5, 7, 2 }, { 5, 2, 4, 1 } } },
        { "looped pattern, two passes, after the second", 16, 2, 9, CutMode::split, true, { { 0, 9, 7, 2 } } },
        { "remove the left parts", 8, 0, 2, CutMode::removeLeft, false, { { 2, 2, 2, 1 }, { 4, 4, 0, 0 } } },
        { "remove the right parts", 8, 0, 2, CutMode::removeRight, false, { { 0, 2, 0, 0 } } },
        { "too near the start", 8, 0, 0.005, CutMode::split, false, { { 0, 8, 0, 0 } } },
        { "too near the end", 8, 0, 7.995, CutMode::split, false, { { 0, 8, 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        // Each case needs a fresh arrangement, and the pointers taken from the old contents are
        // replaced with it.
        arrangement.clear (4.0);
        pattern = arrangement.findPattern (1);
        track = &arrangement.tracks.front();

        if (c.loopedPattern)
            pattern->loop = { true, true, 2.0, 6.0 };

        const int id = addClip (0, c.clipLength, 0, c.loopCount);

        // The offset at a cut is folded into the loop: 7 plus 5 beats is 12, which is 4 once whole
        // loop lengths of 4 are taken off. That is the offset expected of the right piece when
        // cutting at 5.
        if (c.loopedPattern)
            track->findClip (id)->patternOffset = 7;

        // Sampled ahead of the cut, since the cut changes the clips in place.
        const auto before = soundOf (arrangement);
        clipops::cutClipsAt (arrangement, c.beat, 0, 0, c.mode);
        EXPECT_EQ (shapesOf (*track), c.expected) << c.what;

        // The two remove modes take away sound on purpose, so only a split has to leave the
        // playback as it was.
        if (c.mode == CutMode::split)
            EXPECT_EQ (soundOf (arrangement), before) << c.what << ": a cut changes nothing that plays";
    }
}

TEST_F (ClipOperations, CutsOnlyTheRowsBetweenTheCutRowsAndKeepsEveryOtherField)
{
    const int top = addClip (0, 8, 0, 0);
    const int middle = addClip (0, 8, 1, 0);
    const int bottom = addClip (0, 8, 2, 0);
    // Used only until the cut. Afterwards clips are looked up by id again, because new pieces have
    // joined the list.
    auto* clip = track->findClip (middle);
    clip->name = "Verse";
    clip->colour = (int) 0xff112233;
    clip->muted = true;
    clip->state = 3;

    // The rows are given as 2 and 1, so the range has to work in either direction.
    EXPECT_EQ (clipops::clipsCrossingBeat (arrangement, 2, 2, 1), (std::vector<int> { middle, bottom }));
    // The result counts the clips that were cut, not the pieces: one clip here, though it becomes
    // three.
    EXPECT_EQ (clipops::cutClipsAt (arrangement, 2, 1, 1, clipops::CutMode::split), 1);
    EXPECT_EQ (track->findClip (top)->length, 8);
    EXPECT_EQ (track->findClip (bottom)->length, 8);
    EXPECT_EQ (track->findClip (middle)->length, 2);

    // The left part keeps the original id and shrinks to length 2. The other two parts are new
    // clips, and each must carry over the fields set above.
    int pieces = 0;

    for (const auto& c : track->clips)
    {
        if (c.id == top || c.id == middle || c.id == bottom)
            continue;

        ++pieces;
        EXPECT_EQ (c.name, "Verse");
        EXPECT_EQ (c.colour, (int) 0xff112233);
        EXPECT_TRUE (c.muted);
        EXPECT_EQ (c.state, 3);
        EXPECT_EQ (c.row, 1);
    }

    EXPECT_EQ (pieces, 2);
}

TEST_F (ClipOperations, ATakeIsNeverCut)
{
    const int id = addClip (0, 8, 0, 0);
    // Without this flag the clip, which spans 0 to 8, would be reported as crossing beat 2.
    track->findClip (id)->isTake = true;
    EXPECT_TRUE (clipops::clipsCrossingBeat (arrangement, 2, 0, 0).empty());
}

//==============================================================================
TEST_F (ClipOperations, EachGestureIsOneUndoStepAndNoneWhenNothingChanged)
{
    struct Case
    {
        const char* what;
        std::function<void (ClipOperations&)> gesture;
        bool records;
    };

    // Each gesture that records is paired with a similar one that does not: beat 20 is past the
    // only clip, id 999 does not exist, and a move of +8 and -8 ends where it began. The last
    // shows that the step compares states and does not note that something was touched.
    const Case cases[] = {
        { "cut", [] (ClipOperations& t) { clipops::cutClipsAt (t.arrangement, 2, 0, 0, clipops::CutMode::split); },
          true },
        { "cut crossing nothing", [] (ClipOperations& t) { clipops::cutClipsAt (t.arrangement, 20, 0, 0, {}); },
          false },
        { "erase", [] (ClipOperations& t) { clipops::eraseClip (t.arrangement, t.track->clips.front().id); }, true },
        { "erase of no clip", [] (ClipOperations& t) { clipops::eraseClip (t.arrangement, 999); }, false },
        { "duplicate and move",
          [] (ClipOperations& t)
          {
              const auto move = clipops::beginClipMove (t.arrangement, {}, t.track->clips.front().id, true);
              clipops::findClip (t.arrangement, move.anchorClipId)->start += 8;
          },
          true },
        { "move back where it was",
          [] (ClipOperations& t)
          {
              const auto move = clipops::beginClipMove (t.arrangement, {}, t.track->clips.front().id, false);
              auto* clip = clipops::findClip (t.arrangement, move.anchorClipId);
              clip->start += 8;
              clip->start -= 8;
          },
          false },
    };

    for (const auto& c : cases)
    {
        arrangement.clear (4.0);
        track = &arrangement.tracks.front();
        addClip (0, 8, -1, 0);
        // Taken before the step begins, as the state that undo has to restore.
        const auto before = shapesOf (*track);

        ArrangementEditStep step;
        step.begin (arrangement);
        c.gesture (*this);
        EXPECT_EQ (step.commit (arrangement), c.records) << c.what;
        EXPECT_EQ (arrangement.undoStack.size(), c.records ? 1u : 0u) << c.what;

        if (c.records)
        {
            ASSERT_TRUE (arrangement.undo()) << c.what;
            // Reads the track from the arrangement again, since undo may have replaced the tracks.
            EXPECT_EQ (shapesOf (arrangement.tracks.front()), before) << c.what;
        }
    }
}

TEST_F (ClipOperations, TheEditStepMakesAutomaticRowsConcreteFirst)
{
    // Beats 0 to 4 and 2 to 6 overlap, so the automatic rows have to come out as 0 and 1.
    const int a = addClip (0, 4);
    const int b = addClip (2, 4);
    ArrangementEditStep step;
    step.begin (arrangement);
    EXPECT_EQ (track->findClip (a)->row, 0);
    EXPECT_EQ (track->findClip (b)->row, 1);
    // The rows were filled in before the state was captured, so they do not count as an edit by
    // themselves.
    EXPECT_FALSE (step.commit (arrangement));
    EXPECT_FALSE (step.commit (arrangement)) << "a step commits once";
}

TEST_F (ClipOperations, DuplicatingMoveStartMovesCopiesOnTheFirstTrack)
{
    const int a = addClip (0, 4);
    const int b = addClip (2, 4);
    auto& second = arrangement.addTrack ("B");
    const int c = arrangement.addClip (second, 1, 8, 4).id;
    // Adding a track may move the existing ones, so the pointer is fetched again.
    track = &arrangement.tracks.front();

    // The anchor is not in the selection but is moved along with it, which makes three clips.
    // Their copies all land on the first track, even that of the clip from the second: 2 clips
    // there plus 3 copies make 5.
    const auto move = clipops::beginClipMove (arrangement, { b, c }, a, true);
    ASSERT_EQ (move.copies.size(), 3u);
    EXPECT_EQ (move.entries.size(), 3u);
    EXPECT_EQ (move.anchorClipId, move.copies.front()) << "the anchor's copy";
    EXPECT_EQ (arrangement.tracks.front().clips.size(), 5u);
    EXPECT_EQ (move.rowLimit, 2);

    // The entries must name the copies, so that the drag leaves the originals where they are.
    for (const auto& entry : move.entries)
        EXPECT_NE (arrangement.tracks.front().findClip (entry.clipId), nullptr);

    // With no selection and no duplication, the grabbed clip moves alone under its own id.
    const auto plain = clipops::beginClipMove (arrangement, {}, b, false);
    ASSERT_EQ (plain.entries.size(), 1u);
    EXPECT_EQ (plain.entries.front().clipId, b);
    EXPECT_EQ (plain.entries.front().row, 1);
    EXPECT_TRUE (plain.copies.empty());
}

//==============================================================================
TEST_F (ClipOperations, CopyAndPasteKeepRelativeStartsAndRows)
{
    const int a = addClip (8, 4, 2);
    const int b = addClip (12, 4, 3);
    addClip (0, 4, 0);

    ClipClipboard clipboard;
    // The operated set joins the selection with the clip acted on, so both are copied and the clip
    // at beat 0 is not.
    clipboard.copy (arrangement, clipops::operatedSet ({ a }, b));
    const auto ids = clipboard.paste (arrangement, 0, 0);
    ASSERT_EQ (ids.size(), 2u);
    EXPECT_EQ (arrangement.undoStack.size(), 1u);

    const auto* first = track->findClip (ids[0]);
    const auto* second = track->findClip (ids[1]);
    // The earliest start, 8, and the lowest row, 2, become the paste position. The second clip was
    // 4 beats later and one row further down, so it lands at 4 on row 1.
    EXPECT_EQ (std::make_tuple (first->start, first->row), std::make_tuple (0.0, 0));
    EXPECT_EQ (std::make_tuple (second->start, second->row), std::make_tuple (4.0, 1));
    EXPECT_LT (ids[0], ids[1]);
    EXPECT_GT (ids[0], b);
}

TEST_F (ClipOperations, PasteOfNothingRecordsNothing)
{
    ClipClipboard clipboard;
    EXPECT_TRUE (clipboard.paste (arrangement, 0, 0).empty());
    // No clip has this id, so the copy finds nothing and the clipboard stays empty.
    clipboard.copy (arrangement, { 42 });
    EXPECT_TRUE (clipboard.isEmpty());
    EXPECT_TRUE (clipboard.paste (arrangement, 0, 0).empty());
    EXPECT_TRUE (arrangement.undoStack.empty());
}

TEST_F (ClipOperations, PasteSkipsClipsOfADeletedPattern)
{
    auto& other = arrangement.addPattern ("Other", 4);
    // The id is kept as a number because the pattern itself is about to leave the arrangement.
    const int otherId = other.id;
    const int a = addClip (0, 4, 0);
    const int b = addClip (4, 4, 0, 1, otherId);

    ClipClipboard clipboard;
    clipboard.copy (arrangement, { a, b });

    auto it = std::find_if (arrangement.patterns.begin(), arrangement.patterns.end(),
                            [&] (const auto& p) { return p->id == otherId; });
    // The pattern is moved out first and its slot erased second. The search must come before both,
    // since it reads every pattern in the list and a moved-from slot is null.
    arrangement.discardPattern (std::move (*it));
    arrangement.patterns.erase (it);

    const auto ids = clipboard.paste (arrangement, 16, 0);
    // Only the clip of pattern 1 is pasted. The clipboard could supply the deleted pattern, but
    // deleting it here was the user's choice.
    ASSERT_EQ (ids.size(), 1u);
    EXPECT_EQ (track->findClip (ids[0])->patternId, 1);
    EXPECT_EQ (arrangement.patterns.size(), 1u) << "no copy comes back into the arrangement it was deleted from";
}

TEST_F (ClipOperations, PasteIntoAnotherInstanceAddsThePatternOnce)
{
    auto& bass = arrangement.addPattern ("Bass", 8);
    bass.channel = 3;
    addNote (bass, 1, 2, 40);
    // Both arrangements number their patterns from 1, so this id also exists in the other one, for
    // a different pattern.
    const int bassId = bass.id;
    const int id = addClip (4, 8, 0, 1, bassId);
    track->findClip (id)->name = "Bass line";

    Arrangement other;
    other.clear (4.0);
    other.addPattern ("Drums", 4); // the same bare id as "Bass" here
    ASSERT_EQ (other.findPattern (bassId)->name, "Drums");

    ClipClipboard::shared().copy (arrangement, { id });
    const auto ids = ClipClipboard::shared().paste (other, 0, 0);
    ASSERT_EQ (ids.size(), 1u);
    const auto* pasted = clipops::findClip (other, ids[0]);
    const auto* copy = other.findPattern (pasted->patternId);
    ASSERT_NE (copy, nullptr);
    // Matching by id alone would attach the pasted clip to "Drums"; it has to get a newly added
    // pattern with the notes, length and channel of "Bass".
    EXPECT_NE (pasted->patternId, bassId);
    EXPECT_EQ (copy->name, "Bass");
    EXPECT_EQ (copy->length, 8);
    EXPECT_EQ (copy->channel, 3);
    ASSERT_EQ (copy->sequence->copyNotes().size(), 1u);
    EXPECT_EQ (copy->sequence->copyNotes()[0].pitch, 40);
    EXPECT_EQ (pasted->name, "Bass line");
    EXPECT_EQ (other.undoStack.size(), 1u);

    // A second paste finds the pattern added by the first, which leaves three: the default one,
    // "Drums" and "Bass".
    const auto again = ClipClipboard::shared().paste (other, 8, 0);
    ASSERT_EQ (again.size(), 1u);
    EXPECT_EQ (clipops::findClip (other, again[0])->patternId, pasted->patternId) << "the copy is added once";
    EXPECT_EQ (other.patterns.size(), 3u);

    // The first undo takes back the later paste; the second takes back the earlier one together
    // with the pattern it added.
    ASSERT_TRUE (other.undo());
    ASSERT_TRUE (other.undo());
    EXPECT_EQ (other.patterns.size(), 2u) << "undo takes the added pattern back out";
    EXPECT_TRUE (other.tracks.front().clips.empty());
}

TEST_F (ClipOperations, PasteAfterAStateLoadUsesTheCopy)
{
    const int id = addClip (0, 4, 0);
    ClipClipboard clipboard;
    clipboard.copy (arrangement, { id });
    arrangement.clear (4.0); // ids start again: pattern 1 is a new pattern now

    const auto ids = clipboard.paste (arrangement, 0, 0);
    ASSERT_EQ (ids.size(), 1u);
    // Pattern 1 exists again after the clear but is not the one that was copied, so the paste adds
    // the clipboard's copy as pattern 2 instead of trusting the id.
    EXPECT_EQ (clipops::findClip (arrangement, ids[0])->patternId, 2);
}
