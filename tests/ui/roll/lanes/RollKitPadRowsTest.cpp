/*
 * Checks how a drum kit's pads name and colour the roll's rows, and how notes take the colours of
 * their pads. setKitPadRows writes rows into a map the caller owns and remembers which are the
 * kit's, so that a later kit can take away its own rows without touching the user's.
 * colourNotesByPad changes the store in one undo step and returns the number of notes it changed.
 * In both, the last pad on a note wins and a pad outside 0 to 127 is ignored.
 */
#include "ui/roll/lanes/RollKitPadRows.h"

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
TEST (RollKitPadRows, KitRowsFollowThePadsAndKeepTheRowsTheUserRenamed)
{
    RollKitPadRows kit;
    std::map<int, RowSetting> rows;
    // The user's own row, on a note that no pad of either kit plays.
    rows[40] = RowSetting { "My row", false, 0xff000000 };

    kit.setKitPadRows (rows, { { 36, "Kick", 0xffff0000 }, { 38, "Snare", 0xff00ff00 }, { 42, "Hat", 0xff0000ff } });
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[36], (RowSetting { "Kick", true, 0xffff0000 }));
    // Counts the three pads only; the user's row on 40 isn't a kit label.
    EXPECT_EQ (kit.getKitPadLabels().size(), 3u);

    // The user renames the snare's row; the next kit drops the snare and the hat
    rows[38].customName = "Rim";
    kit.setKitPadRows (rows, { { 36, "Kick", 0xffff0000 } });

    const struct
    {
        int note;
        bool kept;
        const char* name;
    } cases[] = {
        { 36, true, "Kick" }, // still a pad
        { 38, true, "Rim" }, // renamed by the user: kept
        { 42, false, "" }, // the kit's own entry goes
        { 40, true, "My row" }, // never the kit's
    };

    for (const auto& c : cases)
    {
        // Asks with count first, because rows[c.note] would create a missing row and make it look
        // kept.
        EXPECT_EQ (rows.count (c.note) != 0, c.kept) << c.note;

        if (c.kept)
            EXPECT_EQ (rows[c.note].customName, c.name) << c.note;
    }
}

TEST (RollKitPadRows, TheLaterPadOnANoteWins)
{
    RollKitPadRows kit;
    std::map<int, RowSetting> rows;
    kit.setKitPadRows (rows, { { 36, "Kick", 0xffff0000 }, { 36, "Kick 2", 0xff00ff00 }, { 200, "Out", 0xff0000ff } });
    // Three pads leave one row: two share note 36, and 200 is out of range.
    ASSERT_EQ (rows.size(), 1u) << "a note outside 0..127 names no row";
    EXPECT_EQ (rows[36], (RowSetting { "Kick 2", true, 0xff00ff00 }));
    EXPECT_EQ (kit.getKitPadLabels().at (36), "Kick 2");

    // An empty list (the setting turned off) removes the kit's rows
    kit.setKitPadRows (rows, {});
    EXPECT_TRUE (rows.empty());
    EXPECT_TRUE (kit.getKitPadLabels().empty());
}

TEST (RollKitPadRows, ColouringNotesByPadIsOneUndoStepAndChangesNothingTheSecondTime)
{
    NoteSequence store;
    const int kick = NoteEdits::addNoteAt (store, 36, 0.0, 0.5);
    const int snare = NoteEdits::addNoteAt (store, 38, 1.0, 0.5);
    const int other = NoteEdits::addNoteAt (store, 40, 2.0, 0.5);
    const int outside = NoteEdits::addNoteAt (store, 37, 3.0, 0.5);
    // Gives the note colours of its own before the pads are applied.
    NoteEdits::setNoteColours (store, outside, 0xff123456, 0xff654321);
    // Drops the steps of the setup, so that the undo checks below see the colouring alone.
    store.clearUndoHistory();
    const auto before = store.copyNotes();

    const std::vector<KitPadRow> pads { { 36, "Kick", 0xffff0000 },
                                        { 38, "Snare", 0xff0000ff },
                                        { 36, "Kick 2", 0xff00ff00 },
                                        { 300, "Out of range", 0xffffffff } };
    // Kick and snare change. The note on 40 has no pad, and neither has the one on 37, which keeps
    // its colours.
    EXPECT_EQ (colourNotesByPad (store, pads), 2);

    const struct
    {
        int id;
        bool custom;
        std::uint32_t colour;
    } cases[] = {
        { kick, true, 0xff00ff00 }, // the later pad on the note wins
        { snare, true, 0xff0000ff },
        { other, false, 0 }, // no pad plays 40
        { outside, true, 0xff123456 }, // its own colour stays
    };

    for (const auto& c : cases)
    {
        const auto note = NoteEdits::findNote (store, c.id);
        // Ends the test if the note is gone, since reading an empty optional below would be
        // undefined.
        ASSERT_TRUE (note.has_value()) << c.id;
        EXPECT_EQ (note->customColours, c.custom) << c.id;

        if (c.custom)
        {
            EXPECT_EQ (note->colourTop, c.colour) << c.id;
            EXPECT_FALSE (note->designDefault) << c.id;
        }
    }

    // One undo step puts every colour back
    ASSERT_TRUE (store.canUndo());
    store.undo();
    EXPECT_FALSE (store.canUndo()) << "the colouring was one step";
    const auto undone = store.copyNotes();
    ASSERT_EQ (undone.size(), before.size());

    for (size_t i = 0; i < undone.size(); ++i)
    {
        EXPECT_EQ (undone[i].customColours, before[i].customColours) << i;
        EXPECT_EQ (undone[i].colourTop, before[i].colourTop) << i;
    }

    // Notes that wear their pads' colours already: no step
    store.redo();
    // The redo put the pad colours back and left a step to undo; with the history cleared, canUndo
    // answers for the next calls only.
    store.clearUndoHistory();
    EXPECT_EQ (colourNotesByPad (store, pads), 0);
    EXPECT_FALSE (store.canUndo());
    // Without pads there is nothing to colour, so this must leave no step either.
    EXPECT_EQ (colourNotesByPad (store, {}), 0);
    EXPECT_FALSE (store.canUndo());
}
} // namespace
