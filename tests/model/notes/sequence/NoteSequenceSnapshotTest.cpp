/*
 * Checks the snapshots a NoteSequence hands to its readers. Most tests edit a store on the test's
 * own thread, take a guard with acquirePublishedNotes and compare the snapshot behind it with the
 * edits, often through the version number, which counts publishes. Outside a batch each note edit
 * publishes by itself, while a ScopedBatch holds this back until its outermost level closes.
 * Controller lanes have snapshots and a version of their own, and the later tests cover note ids,
 * state tags and the start index.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace velmora::model;

namespace
{
// Sets pitch, start and length and leaves the rest at NoteData's defaults. The held-snapshot test
// relies on those defaults: it expects velocity 100 and two pressure points from a fresh note.
NoteData makeSnapshotNote (int pitch, double start, double length = 1.0)
{
    NoteData note;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    return note;
}

// Gives -1 when nothing is published, so that a test can tell this from a published snapshot
// without notes, which gives 0. The guard ends with the call and holds no snapshot afterwards.
int publishedCount (NoteSequence& sequence)
{
    auto guard = NoteSequence::acquirePublishedNotes (sequence);
    return guard ? (int) guard->notes.size() : -1;
}
} // namespace

TEST (NoteSequenceSnapshot, NewStoreHasNothingPublished)
{
    NoteSequence sequence;
    EXPECT_EQ (sequence.getVersion(), 0u);
    EXPECT_EQ (sequence.getPublishedNotes(), nullptr);
    // With nothing published the guard tests as false, so callers have to check it before they
    // reach through it.
    EXPECT_FALSE (NoteSequence::acquirePublishedNotes (sequence));
    EXPECT_EQ (sequence.getNamedStates().list, nullptr);
    EXPECT_EQ (sequence.getNamedStates().pendingId, 0);
}

TEST (NoteSequenceSnapshot, EveryPublishGivesOneVersionAndASnapshotOfTheLiveNotes)
{
    NoteSequence sequence;
    const int id = sequence.addNote (makeSnapshotNote (60, 0.0));
    EXPECT_EQ (sequence.getVersion(), 1u);

    NoteEdits::setNoteVelocity (sequence, id, 90);
    EXPECT_EQ (sequence.getVersion(), 2u);

    auto guard = NoteSequence::acquirePublishedNotes (sequence);
    ASSERT_TRUE (guard);
    EXPECT_EQ (guard->version, 2u);
    ASSERT_EQ (guard->notes.size(), 1u);
    EXPECT_EQ (guard->notes[0].velocity, 90);
    // The guard points at the published object itself, not at a copy of it.
    EXPECT_EQ (guard.get(), sequence.getPublishedNotes());
}

// Notes handed in with their facts publish as those facts say; a change of the notes that asks for a publish
// before it (inside the same batch) publishes what the notes hold by then.
TEST (NoteSequenceSnapshot, NotesHandedInWithTheirFactsPublishAsTheNotesAreAtThePublish)
{
    for (const bool moveInTheBatch : { false, true })
    {
        auto late = makeSnapshotNote (60, 2.0), early = makeSnapshotNote (61, 1.0);
        late.id = 4;
        early.id = 9;
        early.stackGroup = 3;

        NoteSequence::NoteListFacts facts;
        // Indices into the list in order of start: index 1 starts at 1.0 and index 0 at 2.0, hence
        // { 1, 0 }.
        facts.startOrder = { 1, 0 };
        facts.highestId = 9;
        // The next free group number, one past the 3 that the early note carries.
        facts.stackGroupAfter = 4;
        facts.ratioFollowers = facts.exprLayers = facts.chops = false;

        NoteSequence sequence;
        {
            // The batch keeps the hand-over and the possible move in one publish, made when this
            // scope ends. Without it the facts would be published before the move could make them
            // out of date.
            NoteSequence::ScopedBatch batch (sequence);
            sequence.setRepairedNotes (NoteSequence::SharedNoteList (NoteSequence::NoteList { late, early }),
                                       std::move (facts));

            if (moveInTheBatch)
            {
                // A start of 3.0 puts index 1 behind index 0 at 2.0, so the order handed in no
                // longer holds and { 0, 1 } must be published instead.
                early.start = 3.0;
                EXPECT_TRUE (sequence.replaceNoteById (early));
            }
        }

        auto guard = NoteSequence::acquirePublishedNotes (sequence);
        ASSERT_TRUE (guard);
        EXPECT_EQ (guard->startOrder, moveInTheBatch ? std::vector<int> ({ 0, 1 }) : std::vector<int> ({ 1, 0 }));
        // The add continues from highestId, 9 + 1 = 10, whether or not the note was moved, as a
        // move changes no id.
        EXPECT_EQ (sequence.addNote (makeSnapshotNote (62, 0.0)), 10) << moveInTheBatch;
        EXPECT_EQ (NoteEdits::newStackGroupId (sequence), 4) << moveInTheBatch;
    }
}

TEST (NoteSequenceSnapshot, TheStartIndexOrdersTheNotesByStartWithTiesInStoreOrder)
{
    NoteSequence sequence;
    sequence.replaceAllNotes ({ makeSnapshotNote (60, 2.0), makeSnapshotNote (61, 0.5), makeSnapshotNote (62, 2.0),
                                makeSnapshotNote (63, 0.0), makeSnapshotNote (64, 0.5) });

    auto guard = NoteSequence::acquirePublishedNotes (sequence);
    ASSERT_TRUE (guard);
    ASSERT_EQ (guard->startOrder.size(), guard->notes.size());

    std::vector<int> pitches;

    // The sorted indices are { 3, 1, 4, 0, 2 }: start 0.0 first, then the two at 0.5 and the two
    // at 2.0, each pair in list order.
    for (const int index : guard->startOrder)
        pitches.push_back (guard->notes[(size_t) index].pitch);

    EXPECT_EQ (pitches, (std::vector<int> { 63, 61, 64, 60, 62 }));
}

TEST (NoteSequenceSnapshot, ABatchPublishesOnceWhenItsOutermostLevelCloses)
{
    NoteSequence sequence;
    {
        NoteSequence::ScopedBatch outer (sequence);
        sequence.addNote (makeSnapshotNote (60, 0.0));
        {
            NoteSequence::ScopedBatch inner (sequence);
            sequence.addNote (makeSnapshotNote (62, 1.0));
        }
        EXPECT_EQ (sequence.getVersion(), 0u) << "the inner level must not publish";
        sequence.addNote (makeSnapshotNote (64, 2.0));
        // Three notes are in the store by now, yet a reader still finds no snapshot at all, not an
        // empty one.
        EXPECT_EQ (publishedCount (sequence), -1);
    }

    EXPECT_EQ (sequence.getVersion(), 1u);
    EXPECT_EQ (publishedCount (sequence), 3);
}

TEST (NoteSequenceSnapshot, EndBatchWithoutABatchIsHarmless)
{
    NoteSequence sequence;
    // Closing twice with nothing open has to leave the depth at 0. If it went to -2, the begin and
    // end calls that follow would no longer meet at 0.
    sequence.endBatch();
    sequence.endBatch();
    EXPECT_EQ (sequence.getBatchDepth(), 0);

    sequence.addNote (makeSnapshotNote (60, 0.0));
    EXPECT_EQ (sequence.getVersion(), 1u) << "a stray endBatch must not hold publishing back";

    sequence.beginBatch();
    sequence.endBatch();
    EXPECT_EQ (sequence.getVersion(), 1u) << "an empty batch publishes nothing";
}

TEST (NoteSequenceSnapshot, AHeldSnapshotSurvivesManyPublishAndFreeCycles)
{
    NoteSequence sequence;
    const int id = sequence.addNote (makeSnapshotNote (60, 0.0));

    // Taken right after the first add, so this guard holds version 1 through the whole loop below.
    auto held = NoteSequence::acquirePublishedNotes (sequence);
    ASSERT_TRUE (held);
    const auto* heldSnapshot = held.get();

    for (int i = 0; i < 1000; ++i)
    {
        // The value runs from 1 to 127 and starts again, so it differs from the one before in each
        // round, the first included (100 to 1). Each round is therefore a real change and
        // publishes once.
        NoteEdits::setNoteVelocity (sequence, id, 1 + i % 127);
        // Frees snapshots that newer ones have replaced. The held one has been replaced too, and
        // must be spared for as long as its guard lives.
        sequence.freeRetiredNotes();
    }

    // Still the snapshot as it was published, although 1000 newer ones were published and freed.
    EXPECT_EQ (held.get(), heldSnapshot);
    EXPECT_EQ (held->version, 1u);
    ASSERT_EQ (held->notes.size(), 1u);
    EXPECT_EQ (held->notes[0].velocity, 100);
    EXPECT_EQ (held->notes[0].pressurePoints.size(), 2u);

    auto second = NoteSequence::acquirePublishedNotes (sequence);
    ASSERT_TRUE (second) << "a second reader gets its own slot";
    // One publish from the add and 1000 from the loop.
    EXPECT_EQ (second->version, 1001u);
}

TEST (NoteSequenceSnapshot, ReadersOnAnotherThreadAlwaysSeeWholeSnapshots)
{
    NoteSequence sequence;
    std::vector<int> ids;

    // The notes go in before the reader starts, so each snapshot it can get has at least one note
    // and front() is valid.
    for (int i = 0; i < 8; ++i)
        ids.push_back (sequence.addNote (makeSnapshotNote (60 + i, i)));

    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 }, torn { 0 };

    std::thread reader (
        [&]
        {
            while (! stop.load())
            {
                auto guard = NoteSequence::acquirePublishedNotes (sequence);

                // A try without a snapshot is not counted as a read; the loop looks at the stop
                // flag again and retries.
                if (! guard)
                    continue;

                // Every publish gives all notes one velocity, so a snapshot never mixes two.
                const int velocity = guard->notes.front().velocity;

                for (auto& note : guard->notes)
                    if (note.velocity != velocity || note.pressurePoints.size() != 2)
                        ++torn;

                ++reads;
            }
        });

    for (int round = 0; round < 2000; ++round)
    {
        // Joins the eight velocity edits into one publish. Without the batch each edit would
        // publish alone, and a reader would rightly see old and new velocities mixed.
        NoteSequence::ScopedBatch batch (sequence);

        for (int id : ids)
            NoteEdits::setNoteVelocity (sequence, id, 1 + round % 127);
    }

    // The writer may finish before the reader has done much. Waiting for 100 reads keeps the test
    // from passing with hardly a snapshot looked at.
    while (reads.load() < 100)
        std::this_thread::yield();

    // The thread uses the sequence and the counters by reference, so it has to be joined before
    // they go out of scope.
    stop = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
}

TEST (NoteSequenceSnapshot, AQueuedStateSwitchTagsTheSnapshotWithTheStatesNotes)
{
    NoteSequence sequence;
    sequence.addNote (makeSnapshotNote (60, 0.0));
    const int a = NoteEdits::logState (sequence, {});
    sequence.addNote (makeSnapshotNote (64, 1.0));
    const int b = NoteEdits::logState (sequence, {});
    ASSERT_GT (a, 0);
    ASSERT_GT (b, 0);

    ASSERT_TRUE (NoteEdits::requestStateSwitch (sequence, a));
    const auto states = sequence.getNamedStates().list;
    // State a was logged first and is at index 0. The tag is compared by address, so it must be
    // the state's own note list and not an equal copy.
    const auto* expectedTag = (*states)[0].notes.get();

    {
        auto guard = NoteSequence::acquirePublishedNotes (sequence);
        ASSERT_TRUE (guard);
        EXPECT_EQ (guard->stateTag(), expectedTag);
        // One note, as state a was logged with, although the live store holds two while the switch
        // is still queued.
        ASSERT_EQ (guard->stateTag()->size(), 1u);
    }

    NoteEdits::cancelStateSwitch (sequence);
    // A new guard is taken after the cancel, as the one above ended with its scope.
    auto guard = NoteSequence::acquirePublishedNotes (sequence);
    EXPECT_EQ (guard->stateTag(), nullptr);
    EXPECT_EQ (sequence.getNamedStates().pendingId, 0);
}

TEST (NoteSequenceSnapshot, LaneOutputsLiveOutsideTheLaneSnapshot)
{
    NoteSequence sequence;
    const int lane = sequence.getCCLanes().addLane (7, "Volume");

    auto first = sequence.getCCLanes().acquirePublishedLanes();
    ASSERT_TRUE (first);
    ASSERT_EQ (first->outputs.size(), 1u);
    EXPECT_EQ (first->outputs[0]->lastSent.load(), -1.0);
    // Changes the value from its initial -1.0, so that the check after the next publish can tell a
    // kept output from a new one.
    first->outputs[0]->lastSent.store (0.25);
    auto* output = first->outputs[0];
    first.release();

    // Adding a point publishes a new lane snapshot, which must refer to the same output object.
    sequence.getCCLanes().addLanePoint (lane, 1.0, 0.5);
    auto second = sequence.getCCLanes().acquirePublishedLanes();
    ASSERT_EQ (second->outputs.size(), 1u);
    EXPECT_EQ (second->outputs[0], output) << "a lane keeps its output across publishes";
    EXPECT_EQ (second->outputs[0]->lastSent.load(), 0.25);

    sequence.getCCLanes().resetLaneOutputCache();
    // The guard was taken before the reset and still sees it, because the output is shared and not
    // frozen with the snapshot.
    EXPECT_EQ (second->outputs[0]->lastSent.load(), -1.0);
}

TEST (NoteSequenceSnapshot, EditsThroughFindLaneForEditPublishOnRequest)
{
    NoteSequence sequence;
    const int lane = sequence.getCCLanes().addLane (1, {});
    const auto version = sequence.getCCLanes().getLaneVersion();
    const auto* published = sequence.getCCLanes().getPublishedLanes();

    // The callback changes the lane in place and the result says whether the id was found. The
    // lane version rises at once, but readers keep the old snapshot until publishLanesIfChanged.
    EXPECT_TRUE (sequence.getCCLanes().findLaneForEdit (lane, [] (CCAutomationLane& l) { l.name = "Mod"; }));
    EXPECT_FALSE (sequence.getCCLanes().findLaneForEdit (lane + 100, [] (CCAutomationLane&) {}));
    EXPECT_GT (sequence.getCCLanes().getLaneVersion(), version);
    EXPECT_EQ (sequence.getCCLanes().getPublishedLanes(), published) << "nothing is published before the request";

    EXPECT_TRUE (sequence.getCCLanes().publishLanesIfChanged());
    // The first request has published the rename, so a second one finds nothing new and returns
    // false.
    EXPECT_FALSE (sequence.getCCLanes().publishLanesIfChanged());
    auto guard = sequence.getCCLanes().acquirePublishedLanes();
    EXPECT_EQ (guard->lanes[0].name, "Mod");
    EXPECT_EQ (guard->version, sequence.getCCLanes().getLaneVersion());
}

TEST (NoteSequenceSnapshot, NoteIdsNeverReachThePlayheadBits)
{
    NoteSequence sequence;
    NoteData high = makeSnapshotNote (60, 0.0);
    high.id = NoteSequence::maxNoteId;
    NoteData outside = makeSnapshotNote (62, 1.0);
    // Five past the highest allowed id, so setNotes has to give this note another one within the
    // range.
    outside.id = NoteSequence::maxNoteId + 5;
    sequence.setNotes ({ high, outside });

    for (auto& note : sequence.copyNotes())
    {
        EXPECT_GE (note.id, 1);
        EXPECT_LE (note.id, NoteSequence::maxNoteId);
    }

    // The counter is exhausted: the next add renumbers the notes instead of running into bit 20.
    const int added = sequence.addNote (makeSnapshotNote (64, 2.0));
    ASSERT_GT (added, 0);
    EXPECT_LE (added, NoteSequence::maxNoteId);

    std::set<int> ids;

    for (auto& note : sequence.copyNotes())
    {
        EXPECT_LE (note.id, NoteSequence::maxNoteId);
        ids.insert (note.id);
    }

    // A set drops repeats, so three entries for three notes mean that no two share an id after the
    // renumbering.
    EXPECT_EQ (ids.size(), 3u);
    // The id returned by addNote must be the one the note has after the renumbering, or the caller
    // could not find it.
    EXPECT_EQ (ids.count (added), 1u);
}

TEST (NoteSequenceSnapshot, NotesReadInWithRepeatedIdsGetUniqueOnes)
{
    // Lists from files or tools may repeat ids, or carry none; edits and playback find notes by id.
    for (const bool replace : { false, true })
    {
        NoteSequence sequence;
        NoteSequence::NoteList list;

        // The first 7 is at index 0 and the first 3 at index 3; these two keep their ids. The
        // notes at 1, 4 and 5 repeat an id and the one at 2 has none, so they get new ones.
        for (const int id : { 7, 7, 0, 3, 7, 3 })
        {
            auto note = makeSnapshotNote (60 + (int) list.size(), (double) list.size());
            note.id = id;
            list.push_back (note);
        }

        if (replace)
            sequence.replaceAllNotes (list);
        else
            sequence.setNotes (list);

        std::set<int> ids;
        const auto notes = sequence.copyNotes();

        for (auto& note : notes)
            ids.insert (note.id);

        EXPECT_EQ (ids.size(), notes.size()) << (replace ? "replaceAllNotes" : "setNotes");
        EXPECT_EQ (notes[0].id, 7) << "the first holder of an id keeps it";
        EXPECT_EQ (notes[3].id, 3);
        EXPECT_GT (sequence.addNote (makeSnapshotNote (80, 9.0)), 7) << "new ids come after every id in use";
    }
}

TEST (NoteSequenceSnapshot, TheStartIndexFollowsTheLinkStepAndTheChopPieces)
{
    NoteSequence sequence;
    auto a = makeSnapshotNote (60, 2.0), b = makeSnapshotNote (67, 0.0), c = makeSnapshotNote (64, 1.0, 2.0);
    a.stackGroup = b.stackGroup = 3;
    c.hasChop = true;
    c.chop->slices = 2;
    // Three positions bound the two slices, so this note is published as pieces and the snapshot
    // holds more notes than the three in the store.
    c.chop->slicePositions = { 0.0, 0.5, 1.0 };
    const int idA = sequence.addNote (a);
    const int idB = sequence.addNote (b);
    sequence.addNote (c);

    // An edit of a member queues its group: the link step of this publish gives the mate the new length.
    auto edited = NoteEdits::findNote (sequence, idA).value_or (NoteData());
    edited.length = 3.0;
    ASSERT_TRUE (sequence.replaceNoteById (edited));

    auto guard = NoteSequence::acquirePublishedNotes (sequence);
    ASSERT_TRUE (guard);
    ASSERT_GT (guard->notes.size(), 3u) << "the chopped note plays as its pieces";
    ASSERT_EQ (guard->startOrder.size(), guard->notes.size());

    // Neighbours are compared instead of a fixed order, and equal starts are allowed.
    for (size_t i = 1; i < guard->startOrder.size(); ++i)
        EXPECT_LE (guard->notes[(size_t) guard->startOrder[i - 1]].start,
                   guard->notes[(size_t) guard->startOrder[i]].start);

    bool mateFollowed = false;

    // The mate was added with length 1.0 and never edited itself, so a length of 3.0 under its id
    // can come only from the link step.
    for (const auto& note : guard->notes)
        mateFollowed = mateFollowed || (note.id == idB && note.length == 3.0);

    EXPECT_TRUE (mateFollowed);
}
