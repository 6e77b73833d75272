/*
 * Checks the rules of the arrangement model: which names, ids and limits new items get, how a clip
 * is divided into passes over its pattern, and how long removed patterns stay alive. Most checks
 * build a small Arrangement by hand and read its public fields. The passes are gathered by the
 * helper passesOf or by a visitor given to forEachClipPass. The later tests cover copies of
 * patterns, patterns bound to an outside note store and the length of the song.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/ArrangementTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::model;

using namespace arrangementtest;

TEST (ArrangementModel, NewPatternsTracksAndClipsFollowTheirRules)
{
    Arrangement a;
    // Lengths below a quarter beat are raised to 0.25, and a length that is not a number ends up
    // there too.
    auto& p = a.addPattern ({}, 0.1);
    EXPECT_EQ (p.name, "Pattern 1");
    EXPECT_EQ (p.length, 0.25);
    EXPECT_EQ (a.addPattern ("x", std::nan ("")).length, 0.25);
    EXPECT_TRUE (a.changed);

    auto& track = a.addTrack ({});
    EXPECT_EQ (track.name, "Track 1");

    p.isTrigger = true;
    // The start of -3 is raised to 0 and the length of 0.1 to 0.25. The third clip's start of -1
    // is raised as well, which is why the three clips count as equal in start.
    const int first = a.addClip (track, 1, -3.0, 0.1).id;
    const int second = a.addClip (a.tracks[0], 2, 0.0, 8.0).id;
    const int early = a.addClip (a.tracks[0], 7, -1.0, 2.0).id;

    ASSERT_EQ (a.tracks[0].clips.size(), 3u);
    const auto& c = a.tracks[0].clips;
    EXPECT_EQ (c[0].id, first); // equal starts keep their insertion order
    EXPECT_EQ (c[1].id, second);
    EXPECT_EQ (c[2].id, early);
    EXPECT_EQ (c[0].start, 0.0);
    EXPECT_EQ (c[0].length, 0.25);
    EXPECT_EQ (c[0].name, "Pattern 1");
    EXPECT_EQ (c[0].kind, PlaylistClip::triggerClip);
    EXPECT_EQ (c[1].kind, PlaylistClip::noteClip);
    EXPECT_TRUE (c[2].name.isEmpty()); // no pattern 7: its own name, note clip

    Arrangement::removeClips (a.tracks[0], { second });
    ASSERT_EQ (a.tracks[0].clips.size(), 2u);
    EXPECT_EQ (a.tracks[0].clips[1].id, early);
}

TEST (ArrangementModel, ClearLeavesOnePatternAndTheMainTrack)
{
    Arrangement a;
    a.addPattern ("a", 8);
    a.addPattern ("b", 8);
    a.addTrack ("t");
    a.markers.push_back ({});
    // The length asked for is 2, yet the new pattern gets 4 beats. Numbering starts over at 1, so
    // the counters stand just past the one pattern and the one track.
    a.clear (2.0);

    ASSERT_EQ (a.patterns.size(), 1u);
    EXPECT_EQ (a.patterns[0]->name, "Pattern 1");
    EXPECT_EQ (a.patterns[0]->id, 1);
    EXPECT_EQ (a.patterns[0]->length, 4.0);
    ASSERT_EQ (a.tracks.size(), 1u);
    EXPECT_EQ (a.tracks[0].name, "MAIN");
    EXPECT_EQ (a.tracks[0].id, 1);
    EXPECT_TRUE (a.markers.empty());
    EXPECT_EQ (a.nextPatternId, 2);
    EXPECT_EQ (a.nextClipId, 1);
    EXPECT_EQ (a.nextTrackId, 2);
    // The two replaced patterns are set aside, not destroyed.
    EXPECT_EQ (a.retiredPatterns.size(), 2u);
}

TEST (ArrangementModel, CountersNeverGoDown)
{
    Arrangement a;

    for (int i = 0; i < 9; ++i)
        a.addPattern ({}, 4);

    a.raiseCounters (0, 0, 0);
    EXPECT_EQ (a.nextPatternId, 10);
    EXPECT_EQ (a.nextClipId, 1);
    EXPECT_EQ (a.nextTrackId, 1);
    // A counter moves only if the given value is higher: 5 is below 10 and -3 below 1, so only the
    // clip counter changes, from 1 to 7.
    a.raiseCounters (5, 7, -3);
    EXPECT_EQ (a.nextPatternId, 10);
    EXPECT_EQ (a.nextClipId, 7);
    EXPECT_EQ (a.nextTrackId, 1);

    // An id given from outside pushes its counter past it, so that the next pattern cannot get the
    // same id. A track without a name is named after its id.
    a.addPatternWithId (40, "x", 4);
    EXPECT_EQ (a.nextPatternId, 41);
    a.addTrackWithId (12, {});
    EXPECT_EQ (a.tracks.back().name, "Track 12");
    EXPECT_EQ (a.nextTrackId, 13);
}

TEST (ArrangementModel, PassesOfLoopedAndUnloopedClips)
{
    struct Case
    {
        const char* what;
        bool looped;
        double loopStart, loopEnd, noteEnd, clipLength, offset;
        // 0 repeats to the end of the clip and 2 or more is an upper limit. 1 means a single pass
        // without a loop, but with a loop it fills the clip just as 0 does.
        int loopCount;
        // Three numbers for a pass: its start within the clip, the pattern beat it plays from and
        // its length.
        std::vector<std::vector<double>> passes;
    };

    // An offset past the loop end is folded back into the loop. For loop 2..6 and offset 7 that is
    // 2 + (7 - 2) mod 4 = 3, so the first pass plays 3 beats up to 6, the next one all 4 from beat
    // 2, and the last the 3 beats left of 10. Without a loop, a single pass runs on to the end of
    // the last note at 6, while repeats go by the pattern length of 4.
    const Case cases[] = {
        { "loop 2..6, offset 7 wraps to 3", true, 2, 6, 0, 10, 7, 1, { { 0, 3, 3 }, { 3, 2, 4 }, { 7, 2, 3 } } },
        { "loop 2..6, loop count 0 fills too", true, 2, 6, 0, 10, 7, 0, { { 0, 3, 3 }, { 3, 2, 4 }, { 7, 2, 3 } } },
        { "loop 2..6, two passes at most", true, 2, 6, 0, 10, 7, 2, { { 0, 3, 3 }, { 3, 2, 4 } } },
        { "loop 1..3 from 0 plays the lead-in once",
          true,
          1,
          3,
          0,
          7,
          0,
          0,
          { { 0, 0, 3 }, { 3, 1, 2 }, { 5, 1, 2 } } },
        { "loop 1..3, offset 4 folds to 2", true, 1, 3, 0, 3, 4, 0, { { 0, 2, 1 }, { 1, 1, 2 } } },
        { "loop 1..3, offset 5 folds to 1", true, 1, 3, 0, 2, 5, 0, { { 0, 1, 2 } } },
        { "once: the note past the length", false, 0, 0, 6, 16, 0, 1, { { 0, 0, 6 } } },
        { "repeat: the period is the length",
          false,
          0,
          0,
          6,
          16,
          0,
          0,
          { { 0, 0, 4 }, { 4, 0, 4 }, { 8, 0, 4 }, { 12, 0, 4 } } },
        { "repeat, cut at the clip end", false, 0, 0, 0, 10, 0, 0, { { 0, 0, 4 }, { 4, 0, 4 }, { 8, 0, 2 } } },
        { "at most two passes", false, 0, 0, 0, 10, 0, 2, { { 0, 0, 4 }, { 4, 0, 4 } } },
        { "once, cut at the clip end", false, 0, 0, 6, 3, 0, 1, { { 0, 0, 3 } } },
        { "a loop only 1e-7 long is no loop",
          true,
          1,
          1 + 1.0e-7,
          0,
          10,
          0,
          0,
          { { 0, 0, 4 }, { 4, 0, 4 }, { 8, 0, 2 } } },
        { "offset beyond the span: 1/16 passes",
          false,
          0,
          0,
          0,
          0.125,
          9,
          0,
          { { 0, 9, 0.0625 }, { 0.0625, 9, 0.0625 } } },
    };

    for (auto& c : cases)
    {
        Arrangement a;
        auto& p = a.addPattern ({}, 4);

        if (c.noteEnd > 0)
            addNote (p, 1.0, c.noteEnd - 1.0);

        p.loop.present = c.looped;
        p.loop.on = c.looped;
        p.loop.start = c.loopStart;
        p.loop.end = c.loopEnd;
        EXPECT_EQ (passesOf (p, clipOf (1, 0.0, c.clipLength, c.offset, c.loopCount)), c.passes) << c.what;
    }
}

TEST (ArrangementModel, AVisitorThatSaysStopEndsTheWalk)
{
    Arrangement a;
    auto& p = a.addPattern ({}, 1);

    for (const bool looped : { false, true })
    {
        p.loop.present = p.loop.on = looped;
        p.loop.end = 0.5;
        int calls = 0;
        // The counter is never below zero, so the visitor says stop at its first call. The
        // unlooped clip would otherwise give 16 passes.
        p.forEachClipPass (clipOf (1, 0.0, 16.0, 0.0, 0), ClipPass::playbackCap,
                           [&] (const ClipPass&) { return ++calls < 0; });
        EXPECT_EQ (calls, 1) << looped;
    }
}

TEST (ArrangementModel, MadePatternsStartEmptyWithTheirOwnStore)
{
    const auto made = makePattern();
    ASSERT_NE (made, nullptr);
    // Patterns in an arrangement are numbered from 1, so 0 marks one that has not been given an
    // id.
    EXPECT_EQ (made->id, 0);
    EXPECT_TRUE (made->name.isEmpty());
    EXPECT_EQ (made->length, 4.0);
    EXPECT_EQ (made->channel, 0);
    EXPECT_EQ (made->colour, 0);
    EXPECT_FALSE (made->isTrigger);
    EXPECT_TRUE (made->loop == PatternLoop {});
    ASSERT_TRUE (made->ownsSequence());
    EXPECT_EQ (made->sequence, made->ownSequence.get()); // the store it owns is the one it shows
    EXPECT_TRUE (made->sequence->copyNotes().empty());

    // Each pattern gets a store of its own.
    const auto other = makePattern();
    EXPECT_NE (other->sequence, made->sequence);
}

TEST (ArrangementModel, PassCapAndBeatLookup)
{
    Arrangement a;
    auto& p = a.addPattern ({}, 0.25);
    const auto clip = clipOf (1, 0.0, 1000.0, 0.0, 0);
    // 1000 / 0.25 would be 4000 passes, so it is the cap that ends both walks.
    EXPECT_EQ (passesOf (p, clip).size(), 512u);
    EXPECT_EQ (passesOf (p, clip, ClipPass::viewCap).size(), 64u);

    auto& q = a.addPattern ({}, 4);
    // Starting at pattern beat 1, a pass lasts 3 beats and the second begins at song beat 11. Beat
    // 12 is one beat into it, which is pattern beat 2. The clip ends at 18.
    const auto repeat = clipOf (2, 8.0, 10.0, 1.0, 0);
    EXPECT_EQ (q.patternBeatAt (repeat, 8.5), std::optional<double> (1.5));
    EXPECT_EQ (q.patternBeatAt (repeat, 12.0), std::optional<double> (2.0)); // second pass from offset 1
    EXPECT_FALSE (q.patternBeatAt (repeat, 7.0).has_value());
    EXPECT_FALSE (q.patternBeatAt (repeat, 18.5).has_value());
}

TEST (ArrangementModel, DisplayLengthGrowsOnlyForNotesStartingAtTheEnd)
{
    struct Case
    {
        double noteStart, noteLength, grid, expected;
    };

    // A note that starts before the end does not lengthen the view, even if it rings on to 7. The
    // one at 4.5 ends at 5.2, which goes up to 6 on a grid of 1. A grid of 0.1 is treated as 0.25
    // and gives 5.25.
    const Case cases[] = { { 3.0, 4.0, 1.0, 4.0 }, { 4.5, 0.7, 1.0, 6.0 }, { 4.5, 0.7, 0.1, 5.25 }, { 0, 1, 1, 4 } };

    for (auto& c : cases)
    {
        Arrangement a;
        auto& p = a.addPattern ({}, 4);
        addNote (p, c.noteStart, c.noteLength);
        EXPECT_DOUBLE_EQ (p.displayLength (c.grid), c.expected) << c.noteStart << " " << c.grid;
    }

    // The extent follows the store's publishes.
    Arrangement a;
    auto& p = a.addPattern ({}, 4);
    // Asked once before the note is added, so that a length remembered from this call would be
    // found out below.
    EXPECT_EQ (p.displayLength (1), 4.0);
    addNote (p, 7.0, 1.0);
    EXPECT_EQ (p.displayLength (1), 8.0);
}

TEST (ArrangementModel, BinTrimsOnlyPatternsNoSnapshotNames)
{
    for (bool named : { false, true })
    {
        Arrangement a;

        for (int i = 0; i < 65; ++i)
            a.addPattern ({}, 4);

        if (named)
            a.undoStack.push_back (a.captureUndoState());

        while (! a.patterns.empty())
        {
            a.discardPattern (std::move (a.patterns.front()));
            a.patterns.erase (a.patterns.begin());
        }

        // The bin holds 64 patterns and drops the oldest first, so id 1 goes and id 2 leads.
        // Patterns named by an undo state are kept beyond that limit.
        EXPECT_EQ (a.deletedPatterns.size(), named ? 65u : 64u);
        EXPECT_EQ (a.deletedPatterns.front()->id, named ? 1 : 2);
    }
}

TEST (ArrangementModel, RetiredPatternsLiveUntilClearPatterns)
{
    Arrangement a;

    for (int i = 0; i < 100; ++i)
        a.addPattern ({}, 4);

    const auto* shown = a.patterns.front().get();
    a.clearAll();
    // The second call finds no patterns left. It must not drop those set aside by the first, since
    // a pointer such as shown may still be in use.
    a.clearAll();
    ASSERT_EQ (a.retiredPatterns.size(), 100u);
    EXPECT_EQ (a.retiredPatterns.front().get(), shown);
    a.clearPatterns();
    EXPECT_TRUE (a.retiredPatterns.empty());
}

TEST (ArrangementModel, DuplicateCopiesNotesLanesAndStatesButNotTheLoop)
{
    Arrangement a;
    auto& source = a.addPattern ("src", 8);
    source.colour = 0x11223344;
    source.channel = 3;
    source.isTrigger = true;
    source.loop.present = true;
    addNote (source, 0, 1);
    // Logged between the two notes, so the copy has to carry both the saved state and the live
    // notes that differ from it.
    NoteEdits::logState (*source.sequence, "A");
    addNote (source, 2, 1);
    source.sequence->getCCLanes().addLane (7, "vol");

    // An empty name gives the copy a name from its own id, not the source's.
    auto& copy = a.duplicatePattern (source, {});
    EXPECT_EQ (copy.name, "Pattern 2");
    EXPECT_EQ (copy.length, 8.0);
    EXPECT_EQ (copy.colour, 0x11223344);
    EXPECT_EQ (copy.channel, 3);
    EXPECT_TRUE (copy.isTrigger);
    EXPECT_FALSE (copy.loop.present);
    EXPECT_EQ (NoteEdits::noteCount (*copy.sequence), 2);
    EXPECT_EQ (copy.sequence->getCCLanes().copyLanes().size(), 1u);
    EXPECT_EQ (copy.sequence->getNamedStates().list, source.sequence->getNamedStates().list);
    EXPECT_EQ (copy.sequence->getNamedStates().current, source.sequence->getNamedStates().current);
    EXPECT_NE (copy.sequence, source.sequence);
}

TEST (ArrangementModel, BoundPatternAndNotesOfAState)
{
    // Declared before the arrangement and so destroyed after it, which keeps the store alive for
    // as long as a pattern is bound to it.
    NoteSequence main;
    Arrangement a;
    a.addPattern ("own", 4);
    auto& bound = a.addPattern ("main", 4);
    EXPECT_EQ (a.findBoundPattern(), nullptr);
    bound.bindTo (main);
    EXPECT_EQ (a.findBoundPattern(), &bound);
    EXPECT_FALSE (bound.ownsSequence());

    auto& p = *a.patterns.front();
    addNote (p, 0, 1);
    const int first = NoteEdits::logState (*p.sequence, "one");
    addNote (p, 1, 1);
    addNote (p, 2, 1);
    const int second = NoteEdits::logState (*p.sequence, "two");
    ASSERT_EQ (p.sequence->getNamedStates().current, second);

    struct Case
    {
        int state;
        size_t notes;
    };

    // State 0 stands for the live notes, and the unknown state 99 falls back to them, so both give
    // 3. The state "one" was logged when there was a single note.
    for (auto c : { Case { 0, 3 }, Case { first, 1 }, Case { second, 3 }, Case { 99, 3 } })
    {
        auto clip = clipOf (1, 0, 4, 0, 1);
        clip.state = c.state;
        EXPECT_EQ (p.notesOfState (clip).size(), c.notes) << c.state;
    }
}

TEST (ArrangementModel, SongExtentIsAtLeastFourBeats)
{
    Arrangement a;
    EXPECT_EQ (a.songExtent(), 4.0);
    auto& t = a.addTrack ({});
    a.addClip (t, 1, 1.0, 2.0);
    EXPECT_EQ (a.songExtent(), 4.0);
    // A muted clip still counts towards the song's length: 10 + 3 = 13. The first clip ended at 3,
    // below the minimum of 4.
    a.addClip (t, 1, 10.0, 3.0).muted = true;
    EXPECT_EQ (a.songExtent(), 13.0);
}
