#include "model/notes/NoteEdits.h"
#include "support/PianoRollTestSupport.h"

namespace
{
using PianoRollWorkingCopyTest = PianoRollFixture;

std::vector<int> usedRows (const PianoRollEditor& roll)
{
    std::vector<int> rows;
    for (int n = 0; n < 128; ++n)
        if (roll.isPitchRowUsed (n))
            rows.push_back (n);
    return rows;
}

TEST_F (PianoRollWorkingCopyTest, RefreshesOnlyWhenTheStoreVersionMoves)
{
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.syncNotesFromStore();
    ASSERT_EQ (roll.notes.size(), 1u);
    EXPECT_EQ (roll.notesVersion, (std::int64_t) store.getVersion());

    // No publish: a change to the working copy survives the next call
    roll.notes.front().pitch = 30;
    roll.syncNotesFromStore();
    EXPECT_EQ (roll.notes.front().pitch, 30);

    // A publish moves the version and the copy follows the store
    NoteEdits::addNoteAt (store, 64, 1.0, 1.0);
    roll.syncNotesFromStore();
    ASSERT_EQ (roll.notes.size(), 2u);
    EXPECT_EQ (roll.notes.front().id, id);
    EXPECT_EQ (roll.notes.front().pitch, 60);

    // Forcing: -1 copies whatever the store holds
    roll.notes.clear();
    roll.notesVersion = -1;
    roll.syncNotesFromStore();
    EXPECT_EQ (roll.notes.size(), 2u);
}

TEST_F (PianoRollWorkingCopyTest, BatchDefersTheRefreshUntilItPublishes)
{
    roll.syncNotesFromStore();
    {
        NoteSequence::ScopedBatch batch (store);
        NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
        NoteEdits::addNoteAt (store, 62, 0.0, 1.0);
        roll.syncNotesFromStore();
        EXPECT_TRUE (roll.notes.empty());
    }
    roll.syncNotesFromStore();
    EXPECT_EQ (roll.notes.size(), 2u);
}

TEST_F (PianoRollWorkingCopyTest, EmptyStoreLeavesNothingBehind)
{
    NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    store.getCCLanes().addLane (74, "Slide");
    roll.syncNotesFromStore();
    EXPECT_FALSE (usedRows (roll).empty());

    store.setNotes ({});
    roll.syncNotesFromStore();
    EXPECT_TRUE (roll.notes.empty());
    EXPECT_TRUE (usedRows (roll).empty());
    EXPECT_EQ (roll.ccLanes.size(), store.getCCLanes().copyLanes().size());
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
            p.t = (double) i / (double) (c.bends.size() + 1);
            p.value = c.bends[i];
            note.pitchPoints.push_back (p);
        }

        store.setNotes ({ note });
        roll.syncNotesFromStore();
        ASSERT_EQ (roll.notes.size(), 1u);
        EXPECT_EQ (usedRows (roll), c.expected) << "pitch " << c.pitch << " micro " << c.micro;
    }
}

TEST_F (PianoRollWorkingCopyTest, DesignSourceFollowsItsNoteInThisStoreOnly)
{
    const int id = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    roll.syncNotesFromStore();

    roll.designSourceNoteId = id;
    roll.designSourceStore = &store;
    roll.designSourceNoteValid = false;

    // Nothing published: no refresh, not even of the design source
    roll.syncNotesFromStore();
    EXPECT_FALSE (roll.designSourceNoteValid);

    NoteEdits::setNoteMicro (store, id, 0.25);
    roll.syncNotesFromStore();
    EXPECT_TRUE (roll.designSourceNoteValid);
    EXPECT_DOUBLE_EQ (roll.designSourceNote.micro, 0.25);

    // Deleted: the old copy and flag stay
    store.removeNoteById (id);
    roll.syncNotesFromStore();
    EXPECT_TRUE (roll.designSourceNoteValid);
    EXPECT_DOUBLE_EQ (roll.designSourceNote.micro, 0.25);

    // A source of another store is never refreshed
    NoteSequence other;
    const int otherId = NoteEdits::addNoteAt (store, 61, 0.0, 1.0);
    roll.designSourceNoteId = otherId;
    roll.designSourceStore = &other;
    roll.designSourceNoteValid = false;
    roll.syncNotesFromStore();
    EXPECT_FALSE (roll.designSourceNoteValid);
}
} // namespace
