/*
 * Checks the strum engine from both ends: strumMoves, which turns notes, a set of ids and options
 * into new starts and lengths, and the helpers that group starts into chords and place a note
 * within the spread. The local builders make the notes, the selection and the options, and
 * movesById turns a result into a map so that a check can name a note by its id. Expected times
 * are worked out by hand, except in the random test, which compares runs with each other.
 */
#include "model/tools/StrumEngine.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::model;

namespace strumenginetest
{
namespace
{
// Sets just the four fields these tests vary; the rest keep the defaults of NoteData. Ids must
// differ within one test, since both the selection and the lookup of moves go by id.
NoteData strumNote (int id, int pitch, double start, double length)
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    return n;
}

// Builds the selection that strumMoves takes as its second argument, here with the whole list
// chosen.
std::set<int> allIds (const std::vector<NoteData>& notes)
{
    std::set<int> ids;
    for (const auto& n : notes)
        ids.insert (n.id);
    return ids;
}

// Keying by id frees the checks from the order in which the moves come back. If an id came twice
// the later move would win and the map would be smaller than the list.
std::map<int, StrumMove> movesById (const std::vector<StrumMove>& moves)
{
    std::map<int, StrumMove> byId;
    for (const auto& m : moves)
        byId[m.id] = m;
    return byId;
}

// Leaves seed and shape at their defaults; the tests that need them set them on the returned
// options.
StrumOptions strumOptions (double amount, StrumDirection direction, bool maintainEnds)
{
    StrumOptions o;
    o.amount = amount;
    o.direction = direction;
    o.maintainEnds = maintainEnds;
    return o;
}
} // namespace

// Three notes over an amount of 0.25 get shares 0, 0.5 and 1, so offsets 0, 0.125 and 0.25 from
// beat 2. With ends kept, the last note shrinks from 1.0 to 0.75. The middle note is 0.1 long and
// would end before its new start at 2.125, so it gets the least length, 0.03125, instead of a
// negative one. With ends moved, lengths stay as they were.
TEST (StrumEngine, ChordNotesEnterLowToHighOrHighToLowWithTheirEndsKeptOrMoved)
{
    // A chord given high to low, the middle note shorter than its offset
    const std::vector<NoteData> chord { strumNote (1, 67, 2.0, 1.0), strumNote (2, 64, 2.0, 0.1),
                                        strumNote (3, 60, 2.0, 1.0) };
    const struct
    {
        StrumDirection direction;
        bool maintain;
        std::map<int, std::pair<double, double>> expected; // id -> start, length
    } cases[] = {
        { StrumDirection::up, true, { { 3, { 2.0, 1.0 } }, { 2, { 2.125, 0.03125 } }, { 1, { 2.25, 0.75 } } } },
        { StrumDirection::up, false, { { 3, { 2.0, 1.0 } }, { 2, { 2.125, 0.1 } }, { 1, { 2.25, 1.0 } } } },
        { StrumDirection::down, true, { { 1, { 2.0, 1.0 } }, { 2, { 2.125, 0.03125 } }, { 3, { 2.25, 0.75 } } } },
    };

    for (const auto& c : cases)
    {
        // Packs both options into one number for the failure text: the direction in the tens,
        // maintain in the units.
        SCOPED_TRACE ((int) c.direction * 10 + (int) c.maintain);
        const auto moves = movesById (strumMoves (chord, allIds (chord), strumOptions (0.25, c.direction, c.maintain)));
        // Must stop the test on a mismatch, because at() below throws for an id that has no move.
        ASSERT_EQ (moves.size(), 3u);

        for (const auto& [id, timing] : c.expected)
        {
            EXPECT_DOUBLE_EQ (moves.at (id).start, timing.first) << id;
            EXPECT_DOUBLE_EQ (moves.at (id).length, timing.second) << id;
        }
    }
}

TEST (StrumEngine, TheChordThresholdFollowsTheMedianGap)
{
    const struct
    {
        std::vector<double> starts;
        double threshold;
        std::size_t chords;
    } cases[] = {
        { { 0.0, 0.0, 0.0, 1.0, 1.0, 1.0 }, 0.18, 2 }, // two block chords: median gap 0
        { { 0.0, 0.04, 0.08 }, 0.14, 1 }, // already spread: median 0.04
        { { 0.0, 0.001, 0.002 }, 0.02, 1 }, // the floor
        { { 0.0, 0.1, 0.2, 0.3 }, 0.18, 1 }, // 3.5 x 0.1 is past the cap
        { { 0.0, 0.5, 1.0 }, 0.18, 3 },
    };

    for (const auto& c : cases)
    {
        std::vector<StrumEntry> entries;
        for (std::size_t i = 0; i < c.starts.size(); ++i)
            entries.push_back ({ (int) i + 1, 60 + (int) i, c.starts[i], 0.5 });

        EXPECT_NEAR (strumChordThreshold (entries), c.threshold, 1.0e-12) << c.starts.size();
        EXPECT_EQ (findStrumChords (entries).size(), c.chords) << c.starts.size();
    }
}

// Each chord is spread on its own. Notes 11 to 13 start at 1.0, so their lowest stays there and
// their highest goes to 1.25, just as note 3 goes from 0 to 0.25.
TEST (StrumEngine, TwoBlockChordsAreStrummedApartAndASpreadChordFromItsEarliestStart)
{
    std::vector<NoteData> notes;
    for (int i = 0; i < 3; ++i)
    {
        notes.push_back (strumNote (i + 1, 60 + 4 * i, 0.0, 1.0));
        // The two chords are added in turns, so the input is not sorted by start and the engine
        // has to do the grouping itself.
        notes.push_back (strumNote (i + 11, 60 + 4 * i, 1.0, 1.0));
    }

    auto moves = movesById (strumMoves (notes, allIds (notes), strumOptions (0.25, StrumDirection::up, true)));
    EXPECT_DOUBLE_EQ (moves.at (3).start, 0.25);
    EXPECT_DOUBLE_EQ (moves.at (11).start, 1.0);
    EXPECT_DOUBLE_EQ (moves.at (13).start, 1.25);

    // 0.04 apart, the highest first: one chord, re-strummed Up from 0
    const std::vector<NoteData> spread { strumNote (1, 72, 0.0, 1.0), strumNote (2, 67, 0.04, 1.0),
                                         strumNote (3, 60, 0.08, 1.0) };
    // An offset is added to the note's own start. Note 3 is the lowest and has share 0, so it
    // stays at 0.08; note 2 has share 0.5 and goes to 0.04 + 0.25; note 1 has share 1 and goes to
    // 0.5.
    moves = movesById (strumMoves (spread, allIds (spread), strumOptions (0.5, StrumDirection::up, false)));
    EXPECT_DOUBLE_EQ (moves.at (3).start, 0.08);
    EXPECT_DOUBLE_EQ (moves.at (2).start, 0.04 + 0.25);
    EXPECT_DOUBLE_EQ (moves.at (1).start, 0.0 + 0.5);
}

// Four equal pitches at 0 and at 2.0 differ only in start time, so any difference between the two
// chords' offsets has to come from that start.
TEST (StrumEngine, RandomRepeatsWithOneSeedAndDiffersWithTheChordsStart)
{
    std::vector<NoteData> notes;
    for (int i = 0; i < 4; ++i)
    {
        notes.push_back (strumNote (i + 1, 60 + i, 0.0, 1.0));
        notes.push_back (strumNote (i + 11, 60 + i, 2.0, 1.0));
    }

    auto options = strumOptions (0.5, StrumDirection::random, false);
    options.seed = 7;
    const auto first = strumMoves (notes, allIds (notes), options);
    const auto again = strumMoves (notes, allIds (notes), options);
    ASSERT_EQ (first.size(), 8u);

    for (std::size_t i = 0; i < first.size(); ++i)
    {
        // Comparing by index also requires that both runs return their moves in the same order.
        EXPECT_EQ (first[i].id, again[i].id);
        EXPECT_EQ (first[i].start, again[i].start);
        // Ids above 10 belong to the chord at 2.0, so taking off that start leaves the bare
        // offset, which must lie in 0 to 0.5 with the upper end excluded.
        EXPECT_GE (first[i].start - (first[i].id > 10 ? 2.0 : 0.0), 0.0);
        EXPECT_LT (first[i].start - (first[i].id > 10 ? 2.0 : 0.0), 0.5);
    }

    const auto byId = movesById (first);
    bool differs = false;
    // The margin of 1.0e-9 keeps the rounding of the subtraction from 2.0 from passing as a real
    // difference.
    for (int i = 0; i < 4; ++i)
        differs = differs || std::abs ((byId.at (i + 11).start - 2.0) - byId.at (i + 1).start) > 1.0e-9;
    EXPECT_TRUE (differs) << "equal chords at different times strum differently";

    options.seed = 8;
    const auto reseeded = strumMoves (notes, allIds (notes), options);
    bool anyOther = false;
    for (std::size_t i = 0; i < first.size(); ++i)
        anyOther = anyOther || reseeded[i].start != first[i].start;
    EXPECT_TRUE (anyOther) << "another seed, other offsets";
}

// A shape value v gives the share v + 1, held within 0 and 1: -1 gives 0, and 0.5 is cut back to
// 1.
TEST (StrumEngine, TheShapeBendsTheSpreadAndNothingMovesWithoutAChordOrAmount)
{
    const std::vector<NoteData> chord { strumNote (1, 60, 0.0, 1.0), strumNote (2, 64, 0.0, 1.0),
                                        strumNote (3, 67, 0.0, 1.0) };
    auto options = strumOptions (1.0, StrumDirection::up, false);

    options.shape = { CurvePoint (0.0, -1.0), CurvePoint (1.0, -1.0) }; // at or below -1: no delay
    for (const auto& m : strumMoves (chord, allIds (chord), options))
        EXPECT_DOUBLE_EQ (m.start, 0.0);

    options.shape = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) }; // above 0: the whole amount
    for (const auto& m : strumMoves (chord, allIds (chord), options))
        EXPECT_DOUBLE_EQ (m.start, 1.0);

    // Note 1 of 3 sits halfway. With no shape the share is that position; with a line from -1 to 0
    // the curve reads -0.5 there, which again gives 0.5.
    EXPECT_DOUBLE_EQ (strumShare (1, 3, {}), 0.5);
    EXPECT_DOUBLE_EQ (strumShare (1, 3, { CurvePoint (0.0, -1.0), CurvePoint (1.0, 0.0) }), 0.5);

    // The options still hold an amount of 1.0 and a shape that delays in full, so the empty
    // results here come from the selection alone.
    EXPECT_TRUE (strumMoves (chord, {}, options).empty());
    EXPECT_TRUE (strumMoves (chord, { 2 }, options).empty()) << "one selected note";
    // An amount this small yields no moves at all, not moves that repeat the old times.
    EXPECT_TRUE (strumMoves (chord, allIds (chord), strumOptions (0.0005, StrumDirection::up, true)).empty());
}

} // namespace strumenginetest
