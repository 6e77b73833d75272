/*
 * Checks when a roll's private copy of a store's notes is refreshed and what is derived from it. A
 * test edits a NoteSequence, calls syncNotesFromStore and then reads the copied notes, the used
 * pitch rows, the lanes or the design source. The store's version links the two sides: while it
 * stands still, a sync leaves the copy alone, even if the copy was changed by hand. The first
 * tests reach the copy through a PianoRollEditor, the last two build a RollWorkingCopy straight on
 * a store.
 */
#include "support/PianoRollTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/document/RollWorkingCopy.h"

using namespace velmora::ui;

namespace
{
using PianoRollWorkingCopyTest = PianoRollFixture;

// Probes the 128 MIDI pitches from low to high, so the result is sorted and free of duplicates and
// can be compared directly with a list written in rising order.
std::vector<int> usedRows (PianoRollEditor& roll)
{
    std::vector<int> rows;
    for (int n = 0; n < 128; ++n)
        if (roll.getWorkingCopy().isPitchRowUsed (n))
            rows.push_back (n);
    return rows;
}

TEST_F (PianoRollWorkingCopyTest, RefreshesOnlyWhenTheStoreVersionMoves)
{
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    ASSERT_EQ (roll.getWorkingCopy().notes.size(), 1u);
    // The copy's version is signed, unlike a plain count, because -1 serves as the mark that
    // forces a copy.
    EXPECT_EQ (roll.getWorkingCopy().getVersion(), (std::int64_t) store.getVersion());

    // No publish: a change to the working copy survives the next call
    roll.getWorkingCopy().notes.front().pitch = 30;
    // The pitch of 30 exists only in the copy, so it would turn back into 60 if this call copied
    // without looking at the version.
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_EQ (roll.getWorkingCopy().notes.front().pitch, 30);

    // A publish moves the version and the copy follows the store
    NoteEdits::addNoteAt (store, 64, 1.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    ASSERT_EQ (roll.getWorkingCopy().notes.size(), 2u);
    // The first note is found again by its id, and its pitch is 60 again: the refresh replaces the
    // local edit and does not merge it.
    EXPECT_EQ (roll.getWorkingCopy().notes.front().id, id);
    EXPECT_EQ (roll.getWorkingCopy().notes.front().pitch, 60);

    // Forcing: -1 copies whatever the store holds
    roll.getWorkingCopy().notes.clear();
    // Clearing the notes does not move the store's version, so without this call the next sync
    // would see nothing new and leave the copy empty.
    roll.getWorkingCopy().invalidate();
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_EQ (roll.getWorkingCopy().notes.size(), 2u);
}

TEST_F (PianoRollWorkingCopyTest, BatchDefersTheRefreshUntilItPublishes)
{
    // Brings the copy up to date first, so that the sync inside the batch has no earlier change to
    // pick up.
    roll.getWorkingCopy().syncNotesFromStore();
    {
        // The batch publishes when it goes out of scope, so the closing brace matters: the last
        // sync has to come after it.
        NoteSequence::ScopedBatch batch (store);
        NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
        NoteEdits::addNoteAt (store, 62, 0.0, 1.0);
        roll.getWorkingCopy().syncNotesFromStore();
        EXPECT_TRUE (roll.getWorkingCopy().notes.empty());
    }
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_EQ (roll.getWorkingCopy().notes.size(), 2u);
}

TEST_F (PianoRollWorkingCopyTest, EmptyStoreLeavesNothingBehind)
{
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    // A lane is added beside the note to show that emptying the notes leaves the lanes in step
    // with the store.
    store.getCCLanes().addLane (74, "Slide");
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_FALSE (usedRows (roll).empty());

    store.setNotes ({});
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_TRUE (roll.getWorkingCopy().notes.empty());
    EXPECT_TRUE (usedRows (roll).empty());
    // Compared with the store's own count and not with a number, so the check holds whatever lanes
    // a store starts with.
    EXPECT_EQ (roll.getWorkingCopy().ccLanes.size(), store.getCCLanes().copyLanes().size());
}

TEST_F (PianoRollWorkingCopyTest, UsedRowsCoverPitchMicroAndBends)
{
    // One note and the rows it should mark. Bends are offsets in semitones from the pitch, and
    // expected must be in rising order, as usedRows returns it.
    struct Case
    {
        int pitch;
        double micro;
        std::vector<double> bends;
        std::vector<int> expected;
    };

    // The note's own pitch is marked along with each bent one. 60 + 12.4 = 72.4 gives row 72, and
    // 60 + 12.5 = 72.5 gives row 73. 10 - 40 = -30 is held at row 0, and 127.5 would round to 128,
    // past the last row, so 127 stands alone.
    const Case cases[] = {
        { 64, 0.0, {}, { 64 } },           { 127, 0.5, {}, { 127 } },
        { 60, 0.5, {}, { 60, 61 } },       { 60, -0.5, {}, { 60 } }, // 59.5 rounds away from zero, to 60
        { 10, 0.0, { -40.0 }, { 0, 10 } }, { 60, 0.0, { 2.0, 12.4, 12.5 }, { 60, 62, 72, 73 } },
    };

    for (const auto& c : cases)
    {
        NoteData note;
        note.pitch = c.pitch;
        note.micro = c.micro;
        note.start = 0.0;
        note.length = 1.0;
        for (size_t i = 0; i < c.bends.size(); ++i)
        {
            CurvePoint p;
            // Spreads the points in rising order and keeps them below 1: three bends get t = 0,
            // 0.25 and 0.5.
            p.t = (double) i / (double) (c.bends.size() + 1);
            p.value = c.bends[i];
            note.pitchPoints.push_back (p);
        }

        // Replaces the note of the previous case, so its rows must be gone as well.
        store.setNotes ({ note });
        roll.getWorkingCopy().syncNotesFromStore();
        ASSERT_EQ (roll.getWorkingCopy().notes.size(), 1u);
        EXPECT_EQ (usedRows (roll), c.expected) << "pitch " << c.pitch << " micro " << c.micro;
    }
}

TEST_F (PianoRollWorkingCopyTest, DesignSourceFollowsItsNoteInThisStoreOnly)
{
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();

    // The source names its note by id and store. The valid flag is cleared by hand so that a
    // refresh shows by setting it again.
    roll.getWorkingCopy().getDesignSource().noteId = id;
    roll.getWorkingCopy().getDesignSource().store = &store;
    roll.getWorkingCopy().getDesignSource().valid = false;

    // Nothing published: no refresh, not even of the design source
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_FALSE (roll.getWorkingCopy().getDesignSource().valid);

    NoteEdits::setNoteMicro (store, id, 0.25);
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_TRUE (roll.getWorkingCopy().getDesignSource().valid);
    EXPECT_DOUBLE_EQ (roll.getWorkingCopy().getDesignSource().note.micro, 0.25);

    // Deleted: the old copy and flag stay
    store.removeNoteById (id);
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_TRUE (roll.getWorkingCopy().getDesignSource().valid);
    EXPECT_DOUBLE_EQ (roll.getWorkingCopy().getDesignSource().note.micro, 0.25);

    // A source of another store is never refreshed
    NoteSequence other;
    // The id belongs to a note that does exist in the synced store, so the differing store pointer
    // alone keeps the source from being refreshed.
    const int otherId = NoteEdits::addNoteAt (store, 61, 0.0, 1.0);
    roll.getWorkingCopy().getDesignSource().noteId = otherId;
    roll.getWorkingCopy().getDesignSource().store = &other;
    roll.getWorkingCopy().getDesignSource().valid = false;
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_FALSE (roll.getWorkingCopy().getDesignSource().valid);
}
// The document on its own, without a canvas
TEST (RollWorkingCopy, CommitIsOneUndoStepThatPublishesOnceAndRefreshesTheCopy)
{
    NoteSequence store;
    RollWorkingCopy document (store);
    document.syncNotesFromStore();
    const auto version = store.getVersion();

    // No sync follows this call: commit itself has to bring the copy up to date.
    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 0.0, 1.0);
            NoteEdits::addNoteAt (s, 64, 1.0, 1.0);
        });

    EXPECT_EQ (store.getVersion(), version + 1) << "the two edits publish once";
    ASSERT_EQ (document.notes.size(), 2u);
    EXPECT_TRUE (document.isPitchRowUsed (64));
    ASSERT_NE (document.findWorkingNote (document.notes.back().id), nullptr);
    EXPECT_EQ (document.findWorkingNote (document.notes.back().id)->pitch, 64);

    // One undo takes both notes away
    ASSERT_TRUE (store.canUndo());
    // This undo goes to the store and not through the document, so the copy needs a sync of its
    // own afterwards.
    store.undo();
    document.syncNotesFromStore();
    EXPECT_TRUE (document.notes.empty());
    EXPECT_FALSE (document.isPitchRowUsed (64));
}

TEST (RollWorkingCopy, AnotherStoreIsCopiedWhateverItsVersion)
{
    NoteSequence first, second;
    NoteEdits::addNoteAt (first, 60, 0.0, 1.0);
    NoteEdits::addNoteAt (second, 70, 0.0, 1.0);

    // Both stores have published once: their own counts are equal, the copies must still differ
    RollWorkingCopy document (first);
    document.syncNotesFromStore();
    ASSERT_EQ (document.notes.size(), 1u);
    const auto firstVersion = document.getVersion();

    // With equal counts in both stores, a comparison of versions alone would keep the note of
    // pitch 60, so changing the store has to force the next copy.
    document.setStore (second);
    EXPECT_EQ (document.getStore(), &second);
    document.syncNotesFromStore();
    ASSERT_EQ (document.notes.size(), 1u);
    EXPECT_EQ (document.notes.front().pitch, 70);
    EXPECT_NE (document.getVersion(), firstVersion);

    // An edit in place is seen by what caches per version
    const auto before = document.getVersion();
    // Moves the document's version without a publish, since the store knows nothing of an edit
    // made in the copy.
    document.markWorkingCopyEdited();
    EXPECT_NE (document.getVersion(), before);
}
} // namespace
