/*
 * Checks that a bent note's key can move while its sound stays: whatever is added to the key is
 * taken off the curve points. The same shift is driven three ways, by transposeBy on a lone note,
 * by setBendMode on a stored note, and by applyGlobalBaseNoteRule on a whole sequence. Refused
 * shifts must leave the note as it was. The global rule lives in defaultBaseNoteRule, outside the
 * sequence, so the last test sets it back when done.
 */
#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/BaseNoteRule.h"
#include "model/notes/types/ModelHelpers.h"
#include "model/notes/types/NoteData.h"

#include <gtest/gtest.h>

#include <climits>

using namespace velmora::model;

namespace
{
// Leaves the id, bend mode and stack group at their defaults, so a test sets just the field that
// makes its note special.
NoteData bentNote (int pitch, std::vector<CurvePoint> points)
{
    NoteData n;
    n.pitch = pitch;
    n.pitchPoints = std::move (points);
    return n;
}
} // namespace

TEST (NoteRebase, TransposeRefusesShiftsLeavingTheKeyRange)
{
    // Key 60 may go up by 67 to 127 or down by 60 to 0, and one step more is refused. The INT_MIN
    // and INT_MAX rows need a range check that doesn't overflow: 1 + INT_MAX doesn't fit an int,
    // nor does INT_MIN negated.
    struct Case
    {
        int pitch, shift;
        bool moves;
    };

    const Case cases[] = {
        { 60, 67, true },      { 60, 68, false },       { 60, -60, true },     { 60, -61, false },
        { 0, INT_MIN, false }, { 127, INT_MAX, false }, { 1, INT_MAX, false }, { 126, INT_MIN, false },
    };

    for (const auto& c : cases)
    {
        auto n = bentNote (c.pitch, { CurvePoint (0, 1), CurvePoint (1, 2) });
        const auto before = n;
        EXPECT_EQ (n.transposeBy (c.shift), c.moves) << c.pitch << " by " << c.shift;

        // A refusal has to come before the first write, since the whole note is compared, points
        // included.
        if (! c.moves)
            EXPECT_EQ (n, before);
        else
            EXPECT_DOUBLE_EQ (n.exactPitch() + n.pitchPoints[0].value, before.exactPitch() + 1.0);
    }
}

TEST (NoteRebase, LastPointRuleMovesTheKeyAndKeepsTheSound)
{
    NoteSequence store;
    const int id = store.addNote (bentNote (60, { CurvePoint (0, 0), CurvePoint (1, 7) }));

    // The last point is 7 above key 60, so the key becomes 67 and the points 0 and 7 become -7 and
    // 0. Both ends sound at 60 and 67 as before.
    ASSERT_TRUE (NoteEdits::setBendMode (store, id, toInt (BendMode::last), -1));
    const auto n = *NoteEdits::findNote (store, id);
    EXPECT_EQ (n.pitch, 67);
    EXPECT_DOUBLE_EQ (n.pitchPoints[0].value, -7.0);
    EXPECT_DOUBLE_EQ (n.pitchPoints[1].value, 0.0);
    EXPECT_EQ (n.bendMode, toInt (BendMode::last));
}

TEST (NoteRebase, RuleValuesAreStoredInRangeAndLinkedNotesAreLeftAlone)
{
    NoteSequence store;
    const int id = store.addNote (bentNote (60, { CurvePoint (0, 2), CurvePoint (1, 2) }));

    // Rule 9 is above the range and is stored as manual, the rule that takes its key from the last
    // argument, here 64.
    ASSERT_TRUE (NoteEdits::setBendMode (store, id, 9, 64));
    EXPECT_EQ (NoteEdits::findNote (store, id)->bendMode, toInt (BendMode::manual));
    EXPECT_EQ (NoteEdits::findNote (store, id)->pitch, 64);

    // Below the range the value ends at global, the other end.
    ASSERT_TRUE (NoteEdits::setBendMode (store, id, -5, -1));
    EXPECT_EQ (NoteEdits::findNote (store, id)->bendMode, toInt (BendMode::global));

    // A stackGroup is what makes the note linked. Its first point would call for key 55, so an
    // unchanged 50 shows that the refusal came before any move.
    auto linked = bentNote (50, { CurvePoint (0, 5), CurvePoint (1, 5) });
    linked.stackGroup = 3;
    const int linkedId = store.addNote (linked);
    EXPECT_FALSE (NoteEdits::setBendMode (store, linkedId, toInt (BendMode::first), -1));
    EXPECT_EQ (NoteEdits::findNote (store, linkedId)->pitch, 50);
    // An id that isn't in the store is answered with false as well.
    EXPECT_FALSE (NoteEdits::setBendMode (store, 9999, toInt (BendMode::first), -1));
}

TEST (NoteRebase, TheGlobalRuleMovesEveryNoteThatFollowsItInOneUndoStep)
{
    struct Case
    {
        const char* what;
        int rule;
        int expectedPitch; ///< of the note bent 0 → 4 → 7 from key 60
    };

    const Case cases[] = {
        { "first point", 0, 60 },
        { "last point", 1, 67 },
        { "middle of the range", 2, 64 }, // (0 + 7) / 2 = 3.5 rounds away from zero
        { "out of range counts as middle", 9, 64 },
    };

    for (const auto& c : cases)
    {
        NoteSequence store;
        // The one note that should move: its bend mode is left at the default, which follows the
        // global rule, and its points reach 7 above the key.
        const int follows =
            store.addNote (bentNote (60, { CurvePoint (0, 0), CurvePoint (0.5, 4), CurvePoint (1, 7) }));
        auto own = bentNote (60, { CurvePoint (0, 0), CurvePoint (1, 7) });
        own.bendMode = toInt (BendMode::first);
        const int ownId = store.addNote (own);
        auto linked = bentNote (60, { CurvePoint (0, 0), CurvePoint (1, 7) });
        linked.stackGroup = 2;
        const int linkedId = store.addNote (linked);
        // Both points sit 7 above key 125, so each rule asks for key 132, past the top key 127.
        auto high = bentNote (125, { CurvePoint (0, 7), CurvePoint (1, 7) });
        const int highId = store.addNote (high);
        const int plain = NoteEdits::addNoteAt (store, 50, 0.0, 1.0);

        // Taken after the notes are added, so the comparison below counts only what the rule did.
        const auto versionBefore = store.getVersion();
        const int moved = applyGlobalBaseNoteRule (store, c.rule);
        const auto n = NoteEdits::findNote (store, follows);
        ASSERT_TRUE (n.has_value());
        EXPECT_EQ (n->pitch, c.expectedPitch) << c.what;
        // With the middle rule the key is 64 and the last point 7 - 4 = 3, which still sounds at
        // 67.
        EXPECT_DOUBLE_EQ (n->pitch + evalPitchCurve (n->pitchPoints, 1.0), 67.0) << c.what; // sounds the same

        // Own rule, linked, out of range (125 + 7) and without points: untouched
        EXPECT_EQ (NoteEdits::findNote (store, ownId)->pitch, 60) << c.what;
        EXPECT_EQ (NoteEdits::findNote (store, linkedId)->pitch, 60) << c.what;
        EXPECT_EQ (NoteEdits::findNote (store, highId)->pitch, 125) << c.what;
        EXPECT_EQ (NoteEdits::findNote (store, plain)->pitch, 50) << c.what;

        // The first point is 0, so that rule asks for no shift, and a note that stays put isn't
        // counted. With nothing moved there must be no undo step and no new version either.
        EXPECT_EQ (moved, c.expectedPitch == 60 ? 0 : 1) << c.what;
        EXPECT_EQ (store.canUndo(), moved > 0) << c.what;
        EXPECT_EQ (store.getVersion(), moved > 0 ? versionBefore + 1 : versionBefore) << c.what;
        EXPECT_EQ (defaultBaseNoteRule.load(), juce::jlimit (0, 2, c.rule));
    }

    // The last case leaves the shared rule at 2; tests that run later in this process would
    // otherwise start from it.
    defaultBaseNoteRule.store (0);
}
