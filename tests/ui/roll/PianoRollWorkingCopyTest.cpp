/*
 * Checks the piano roll's own copy of the notes in a NoteSequence: when it is refreshed, what it
 * derives from the notes and how its version moves. Edits normally go to the store, and
 * syncNotesFromStore brings them over once a publish has moved the store's version, so the cases
 * edit, sync and then read. The fixture's cases reach the copy through the roll's document, while
 * the last two build one directly over stores of their own. Only commit needs no sync after it.
 */
#include "support/PianoRollTestSupport.h"

#include "model/notes/NoteEdits.h"
#include "ui/roll/RollWorkingCopy.h"

using namespace velmora::ui;

namespace
{
using PianoRollWorkingCopyTest = PianoRollFixture;

// Asks for every MIDI pitch from 0 to 127 in rising order, so the result is sorted and can be
// compared with a plain list.
std::vector<int> usedRows (PianoRollEditor& roll)
{
    std::vector<int> rows;
    for (int n = 0; n < 128; ++n)
        if (roll.getDocument().isPitchRowUsed (n))
            rows.push_back (n);
    return rows;
}

TEST_F (PianoRollWorkingCopyTest, RefreshesOnlyWhenTheStoreVersionMoves)
{
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.getDocument().syncNotesFromStore();
    ASSERT_EQ (roll.getDocument().notes.size(), 1u);
    EXPECT_EQ (roll.getDocument().getVersion(), (std::int64_t) store.getVersion());

    // No publish: a change to the working copy survives the next call
    roll.getDocument().notes.front().pitch = 30;
    // The store still holds 60, so reading back 30 proves that this call copied nothing.
    roll.getDocument().syncNotesFromStore();
    EXPECT_EQ (roll.getDocument().notes.front().pitch, 30);

    // A publish moves the version and the copy follows the store
    NoteEdits::addNoteAt (store, 64, 1.0, 1.0);
    roll.getDocument().syncNotesFromStore();
    ASSERT_EQ (roll.getDocument().notes.size(), 2u);
    EXPECT_EQ (roll.getDocument().notes.front().id, id);
    EXPECT_EQ (roll.getDocument().notes.front().pitch, 60);

    // Forcing: -1 copies whatever the store holds
    roll.getDocument().notes.clear();
    // Needed because clearing the copy does not move the store's version: a plain sync would see
    // nothing new and leave the notes empty.
    roll.getDocument().invalidate();
    roll.getDocument().syncNotesFromStore();
    EXPECT_EQ (roll.getDocument().notes.size(), 2u);
}

TEST_F (PianoRollWorkingCopyTest, BatchDefersTheRefreshUntilItPublishes)
{
    // Brings the copy up to date first, so that the sync inside the batch has no older change to
    // fetch.
    roll.getDocument().syncNotesFromStore();
    {
        // The batch publishes when it is destroyed, so the inner block decides the moment.
        NoteSequence::ScopedBatch batch (store);
        NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
        NoteEdits::addNoteAt (store, 62, 0.0, 1.0);
        // The store has two new notes by now, but its version has not moved, so the copy stays
        // empty.
        roll.getDocument().syncNotesFromStore();
        EXPECT_TRUE (roll.getDocument().notes.empty());
    }
    roll.getDocument().syncNotesFromStore();
    EXPECT_EQ (roll.getDocument().notes.size(), 2u);
}

TEST_F (PianoRollWorkingCopyTest, EmptyStoreLeavesNothingBehind)
{
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    store.getCCLanes().addLane (74, "Slide");
    roll.getDocument().syncNotesFromStore();
    EXPECT_FALSE (usedRows (roll).empty());

    // Replaces the notes only. The lane stays in the store, so the copy must drop the notes and
    // their rows but keep its lanes in step.
    store.setNotes ({});
    roll.getDocument().syncNotesFromStore();
    EXPECT_TRUE (roll.getDocument().notes.empty());
    EXPECT_TRUE (usedRows (roll).empty());
    EXPECT_EQ (roll.getDocument().ccLanes.size(), store.getCCLanes().copyLanes().size());
}

TEST_F (PianoRollWorkingCopyTest, UsedRowsCoverPitchMicroAndBends)
{
    struct Case
    {
        int pitch;
        double micro;
        std::vector<double> bends;
        std::vector<int> expected;
    };

    // The note's own row is used, and so is the rounded row of pitch + micro and of each bend
    // added to it. 60.5 rounds to 61, while 127.5 adds no row above 127. A bend of -40 from 10
    // lands at -30 and is held at row 0. Bends of 12.4 and 12.5 from 60 give 72 and 73.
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
            // Spreads the points in rising order below 1: three bends sit at 0, 0.25 and 0.5.
            p.t = (double) i / (double) (c.bends.size() + 1);
            p.value = c.bends[i];
            note.pitchPoints.push_back (p);
        }

        // Replaces the previous case's note, so a row left over from it would show up as an extra
        // one.
        store.setNotes ({ note });
        roll.getDocument().syncNotesFromStore();
        ASSERT_EQ (roll.getDocument().notes.size(), 1u);
        EXPECT_EQ (usedRows (roll), c.expected) << "pitch " << c.pitch << " micro " << c.micro;
    }
}

TEST_F (PianoRollWorkingCopyTest, DesignSourceFollowsItsNoteInThisStoreOnly)
{
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.getDocument().syncNotesFromStore();

    // The flag is cleared by hand as a marker: it turns true only if a sync refreshes the source.
    roll.getDocument().getDesignSource().noteId = id;
    roll.getDocument().getDesignSource().store = &store;
    roll.getDocument().getDesignSource().valid = false;

    // Nothing published: no refresh, not even of the design source
    roll.getDocument().syncNotesFromStore();
    EXPECT_FALSE (roll.getDocument().getDesignSource().valid);

    NoteEdits::setNoteMicro (store, id, 0.25);
    roll.getDocument().syncNotesFromStore();
    EXPECT_TRUE (roll.getDocument().getDesignSource().valid);
    EXPECT_DOUBLE_EQ (roll.getDocument().getDesignSource().note.micro, 0.25);

    // Deleted: the old copy and flag stay
    store.removeNoteById (id);
    roll.getDocument().syncNotesFromStore();
    EXPECT_TRUE (roll.getDocument().getDesignSource().valid);
    EXPECT_DOUBLE_EQ (roll.getDocument().getDesignSource().note.micro, 0.25);

    // A source of another store is never refreshed
    NoteSequence other;
    // The note is in the synced store but the source names the other one, so the id alone would
    // match. Only the store pointer keeps the source from being refreshed.
    const int otherId = NoteEdits::addNoteAt (store, 61, 0.0, 1.0);
    roll.getDocument().getDesignSource().noteId = otherId;
    roll.getDocument().getDesignSource().store = &other;
    roll.getDocument().getDesignSource().valid = false;
    roll.getDocument().syncNotesFromStore();
    EXPECT_FALSE (roll.getDocument().getDesignSource().valid);
}
// The document on its own, without a canvas
TEST (RollWorkingCopy, CommitIsOneUndoStepThatPublishesOnceAndRefreshesTheCopy)
{
    NoteSequence store;
    RollWorkingCopy document (store);
    document.syncNotesFromStore();
    // Taken before the commit, to show that two edits raise it by one and not two.
    const auto version = store.getVersion();

    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 0.0, 1.0);
            NoteEdits::addNoteAt (s, 64, 1.0, 1.0);
        });

    EXPECT_EQ (store.getVersion(), version + 1) << "the two edits publish once";
    // No sync is called here: commit has already refreshed the copy.
    ASSERT_EQ (document.notes.size(), 2u);
    EXPECT_TRUE (document.isPitchRowUsed (64));
    ASSERT_NE (document.findWorkingNote (document.notes.back().id), nullptr);
    EXPECT_EQ (document.findWorkingNote (document.notes.back().id)->pitch, 64);

    // One undo takes both notes away
    ASSERT_TRUE (store.canUndo());
    store.undo();
    // The undo goes to the store directly, so the copy must be synced by hand.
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

    // Each store has one publish behind it, so comparing version numbers alone would take the copy
    // for current and keep pitch 60.
    document.setStore (second);
    EXPECT_EQ (document.getStore(), &second);
    document.syncNotesFromStore();
    ASSERT_EQ (document.notes.size(), 1u);
    EXPECT_EQ (document.notes.front().pitch, 70);
    // The document's version must change with the store, or anything cached under the old number
    // would go on showing the first store's notes.
    EXPECT_NE (document.getVersion(), firstVersion);

    // An edit in place is seen by what caches per version
    const auto before = document.getVersion();
    // To be called after changing the copy in place, as the store's version does not move for such
    // an edit.
    document.markWorkingCopyEdited();
    EXPECT_NE (document.getVersion(), before);
}
} // namespace
