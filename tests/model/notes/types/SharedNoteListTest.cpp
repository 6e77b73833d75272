/*
 * Checks two levels of sharing in note lists: copies share a whole table of pointers until one
 * changes, and after that they still share each note that wasn't touched. The same pointers are
 * followed from a live sequence into its published snapshots, and through SavedNoteList and back.
 * Replaced notes go to a recycler, which may reuse their storage once no list holds them. Most
 * checks compare addresses, since equal contents would not show whether something was copied.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velmora::model;

namespace
{
// Ids start at 1 while places start at 0, so the note with id 150 is at index 149. Velocity keeps
// its default, which the tests expect to be 100.
notestore::NoteList makeNotes (int count)
{
    notestore::NoteList notes;

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 40 + i % 40;
        note.start = i * 0.5;
        notes.push_back (note);
    }

    return notes;
}

/** How many notes two lists hold at the same place by the same pointer. */
int sharedInPlace (const notestore::SharedNoteList& a, const notestore::SharedNoteList& b)
{
    // Counts by place, so a note that was moved along by an insert or erase doesn't count even if
    // both lists hold it.
    int shared = 0;

    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        shared += a.pointerAt (i) == b.pointerAt (i) ? 1 : 0;

    return shared;
}
} // namespace

TEST (SharedNoteList, AnEditCopiesOnlyTheNoteAnotherListShares)
{
    notestore::SharedNoteList live (makeNotes (10));
    const auto held = live;

    // Replaces one pointer of ten in the live list; the held list keeps the old note, and the
    // other nine stay common to both.
    live.edit (3).velocity = 7;
    EXPECT_EQ (held[3].velocity, 100);
    EXPECT_EQ (live[3].velocity, 7);
    EXPECT_EQ (sharedInPlace (live, held), 9);

    // Nothing else holds the copy now: a second edit changes it in place.
    const auto* copy = &live[3];
    live.edit (3).velocity = 8;
    EXPECT_EQ (&live[3], copy);
}

TEST (SharedNoteList, CopiesShareOneTableUntilOneOfThemChanges)
{
    // Each change of a copy, made on a list that shares the table with the original
    const std::pair<const char*, std::function<void (notestore::SharedNoteList&)>> changes[] = {
        { "edit", [] (auto& l) { l.edit (2).velocity = 7; } },
        { "set", [] (auto& l) { l.set (2, NoteData {}); } },
        { "push_back", [] (auto& l) { l.push_back (NoteData {}); } },
        { "insert", [] (auto& l) { l.insert (0, NoteData {}); } },
        { "erase", [] (auto& l) { l.erase (2); } },
        { "eraseIf", [] (auto& l) { l.eraseIf ([] (const NoteData& n) { return n.id == 3; }); } },
        { "clear", [] (auto& l) { l.clear(); } },
    };

    for (const auto& [name, change] : changes)
    {
        const notestore::SharedNoteList original (makeNotes (6));
        auto copy = original;
        // The change has to start from a shared table, or the check after it would prove nothing.
        ASSERT_TRUE (copy.sharesPointersWith (original)) << name;

        change (copy);

        EXPECT_FALSE (copy.sharesPointersWith (original)) << name;
        ASSERT_EQ (original.size(), 6u) << name;

        // Ids 1 to 6 in order rule out an insert or erase that leaked into the original, and the
        // velocity rules out a leaked edit.
        for (size_t i = 0; i < original.size(); ++i)
        {
            EXPECT_EQ (original[i].id, (int) i + 1) << name;
            EXPECT_EQ (original[i].velocity, 100) << name;
        }
    }

    // A removal that finds nothing to remove leaves the table shared.
    const notestore::SharedNoteList original (makeNotes (6));
    auto copy = original;
    // The count comes back as 0 and the table isn't split, so looking for matches must not itself
    // make a copy.
    EXPECT_EQ (copy.eraseIf ([] (const NoteData& n) { return n.id > 100; }), 0u);
    EXPECT_TRUE (copy.sharesPointersWith (original));
    // Removes ids 2, 4 and 6; the rest close up in order as 1, 3, 5, which puts id 5 at index 2.
    EXPECT_EQ (copy.eraseIf ([] (const NoteData& n) { return n.id % 2 == 0; }), 3u);
    EXPECT_EQ (copy.size(), 3u);
    EXPECT_EQ (copy[2].id, 5);
    EXPECT_EQ (original.size(), 6u);
}

TEST (SharedNoteList, ASnapshotSharesTheLiveTableUntilTheNextEdit)
{
    NoteSequence sequence;
    sequence.setNotes (makeNotes (300));

    {
        const auto published = NoteSequence::acquirePublishedNotes (sequence);
        // The live list may be looked at only with the sequence's mutex held. The enclosing block
        // gives back the lock and the snapshot before the edit that follows.
        NoteSequence::ScopedLock lock (sequence.getMutex());
        EXPECT_TRUE (published->notes.sharesPointersWith (sequence.liveNotesLocked()));
    }

    ASSERT_TRUE (NoteEdits::setNoteVelocity (sequence, 150, 9));
    // A snapshot acquired after the edit must show it, so the table shared before can't simply be
    // handed out again.
    const auto published = NoteSequence::acquirePublishedNotes (sequence);
    EXPECT_EQ (published->notes[149].velocity, 9);
}

TEST (SharedNoteList, PublishedSnapshotsShareTheNotesAnEditLeftAlone)
{
    NoteSequence sequence;
    sequence.setNotes (makeNotes (300));
    // Copies the list out of the snapshot, which keeps the old notes held after the snapshot
    // itself is let go.
    const auto before = NoteSequence::acquirePublishedNotes (sequence)->notes;

    ASSERT_TRUE (NoteEdits::setNoteVelocity (sequence, 150, 9));
    const auto after = NoteSequence::acquirePublishedNotes (sequence)->notes;

    // One edit among 300 notes costs one new note: 300 - 1 = 299 pointers stay the same.
    EXPECT_EQ (sharedInPlace (before, after), 299);
    EXPECT_EQ (before[149].velocity, 100);
    EXPECT_EQ (after[149].velocity, 9);
}

TEST (SharedNoteList, SavedNotesComeBackTheSameAndShared)
{
    const notestore::SharedNoteList original (makeNotes (1000));
    // The first save has no earlier one to build on; the saves in the loop are given this one.
    const auto first = notestore::SavedNoteList::save (original, nullptr);

    // Covers no change, one changed note, shifts from near the front and from the very front, a
    // shorter and a longer end, and an empty list, since a save built on an earlier one has to
    // cope with places that no longer line up.
    const std::function<void (notestore::SharedNoteList&)> edits[] = {
        [] (notestore::SharedNoteList&) {},
        [] (notestore::SharedNoteList& l) { l.edit (500).pitch = 1; },
        [] (notestore::SharedNoteList& l) { l.insert (10, NoteData()); },
        [] (notestore::SharedNoteList& l) { l.erase (999); },
        [] (notestore::SharedNoteList& l) { l.erase (0); },
        [] (notestore::SharedNoteList& l) { l.push_back (NoteData()); },
        [] (notestore::SharedNoteList& l) { l.clear(); },
    };

    for (size_t e = 0; e < std::size (edits); ++e)
    {
        SCOPED_TRACE (e);
        // Each edit starts from the first save again, so the edits don't add up.
        auto changed = first.restore();
        edits[e](changed);

        const auto saved = notestore::SavedNoteList::save (changed, &first);
        const auto back = saved.restore();

        ASSERT_EQ (back.size(), changed.size());
        // The restored list must hold the very same note objects, not equal copies, in each place.
        EXPECT_EQ (sharedInPlace (back, changed), (int) changed.size());
    }
}

TEST (SharedNoteList, ReplacedNotesLendTheirStorageOnlyOnceNothingElseHoldsThem)
{
    auto notes = makeNotes (2);
    notestore::SharedNoteList list (notes);
    notestore::NoteRecycler recycler;
    // The address of the note to be replaced, compared later to see whether its storage was used
    // again. A bare pointer adds no holder.
    const auto* first = &list[0];

    // A snapshot still shows the old note: the replacement is a new note and the old one stays as it was
    auto snapshot = list;
    auto changed = notes[0];
    changed.velocity = 17;
    // The replaced note goes to the recycler, which is why its size is 1 below.
    list.set (0, changed, recycler);
    EXPECT_NE (&list[0], first);
    EXPECT_EQ (snapshot[0], notes[0]);
    EXPECT_EQ (list[0], changed);
    EXPECT_EQ (recycler.size(), 1u);

    // The next replacement would take the kept note, but the snapshot still holds it
    changed.velocity = 18;
    // Writing into the kept note now would change what the snapshot shows at place 0, so other
    // storage has to be used.
    list.set (1, changed, recycler);
    EXPECT_NE (&list[1], first);
    EXPECT_EQ (snapshot[0], notes[0]);

    // Once the snapshot is gone, the oldest kept note's storage is used again, with the new contents
    snapshot = {};
    changed.velocity = 19;
    // The snapshot was the last list holding the first note, so its storage comes back with
    // velocity 19 in it.
    list.set (0, changed, recycler);
    EXPECT_EQ (&list[0], first);
    EXPECT_EQ (list[0], changed);
}

TEST (SharedNoteList, TheRecyclerKeepsABoundedNumberOfNotes)
{
    notestore::NoteRecycler recycler;

    // Offers ten notes more than the limit; the surplus must be dropped, or a long run of
    // replacements would hold on to ever more memory.
    for (std::size_t i = 0; i < notestore::NoteRecycler::maxSpare + 10; ++i)
        recycler.keep (std::make_shared<const NoteData>());

    EXPECT_EQ (recycler.size(), notestore::NoteRecycler::maxSpare);
}
