/*
 * Checks how several notes become one: the joined note takes the pitch and start of the earliest
 * note, and later pitches turn into bend points measured from that pitch. Small builders make the
 * source notes, settings and expression layers, and the expected curves are worked out by hand in
 * normalized time, where 0 is the start of the joined span and 1 its end. The later cases cover
 * expression layers, which either merge into one layer or are baked into the lanes, and connecting
 * two notes at a chosen point. A caller-owned flag passed by reference reports the baking.
 */
#include "model/tools/JoinEngine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace velmora::model;

namespace
{
// Leaves every other field at its default, so a source note has no pitch points, lanes or layers
// unless a test adds them.
NoteData joinSource (int id, int pitch, double start, double length)
{
    NoteData n;
    n.id = id;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    return n;
}

// Turns Smart voices off, so all the notes given are folded into one joined note. The transition
// is a length in beats, not a fraction of the span.
JoinSettings plainJoin (double transition = 0.5)
{
    JoinSettings s;
    s.transitionLength = transition;
    s.smartVoices = false;
    return s;
}

// Keeps only time and value, so handles and flags on the points play no part in the comparisons.
std::vector<std::pair<double, double>> joinCurveOf (const NoteData& n)
{
    std::vector<std::pair<double, double>> points;

    for (const auto& p : n.pitchPoints)
        points.emplace_back (p.t, p.value);

    return points;
}

// A differing point count stops this helper before the loop can index past the end of the shorter
// list. The ASSERT returns from the helper alone, so the calling test goes on with its remaining
// checks.
void expectJoinCurve (const NoteData& n, const std::vector<std::pair<double, double>>& expected)
{
    const auto actual = joinCurveOf (n);
    ASSERT_EQ (actual.size(), expected.size());

    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].first, expected[i].first, 1e-9) << "point " << i;
        EXPECT_NEAR (actual[i].second, expected[i].second, 1e-9) << "point " << i;
    }
}

// The shape and the rendered curve differ on purpose: 0.2 to 0.8 against 0.3 to 0.6. A test can
// then tell from the resulting lane values which of the two was used. The rendered length of 1
// beat matches the one-beat notes these layers are put on.
ExprLayer joinPressureLayer (int group, double from, double to)
{
    ExprLayer layer;
    layer.group = group;
    layer.target = 0;
    layer.combine = 2; // replace
    layer.from = from;
    layer.to = to;
    layer.shape = { CurvePoint (0.0, 0.2), CurvePoint (1.0, 0.8) };
    layer.renderedCurve = { CurvePoint (0.0, 0.3), CurvePoint (1.0, 0.6) };
    layer.renderedLength = 1.0;
    return layer;
}
} // namespace

//==============================================================================
TEST (JoinEngine, TwoEqualPitchesJoinIntoOneFlatCurveFromStartToEnd)
{
    bool baked = false;
    const auto joined =
        buildJoinedNote ({ joinSource (1, 60, 0.0, 1.0), joinSource (2, 60, 1.0, 1.0) }, plainJoin(), 42, baked);

    ASSERT_TRUE (joined.has_value());
    EXPECT_EQ (joined->pitch, 60);
    EXPECT_DOUBLE_EQ (joined->start, 0.0);
    EXPECT_DOUBLE_EQ (joined->length, 2.0);
    // Both notes have the same pitch, so no glide is made at the joint and only the two outer
    // points remain.
    expectJoinCurve (*joined, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    EXPECT_FALSE (baked);
}

TEST (JoinEngine, AHigherNoteStartingInsideALowerOneBendsUpByTheTransitionAndBackAtItsEnd)
{
    bool baked = false;
    // The span is 4 beats, so a beat position divided by 4 gives t. Values are semitones from the
    // lower note's pitch: 64 - 60 gives 4. The curve returns to 0 at beat 2 because the lower note
    // is still sounding when the higher one ends.
    const auto joined =
        buildJoinedNote ({ joinSource (1, 60, 0.0, 4.0), joinSource (2, 64, 1.0, 1.0) }, plainJoin (0.5), 42, baked);

    ASSERT_TRUE (joined.has_value());
    // Up from 0.5 to 1 beat (t 0.125 to 0.25), back down from 1.5 to 2 beats (t 0.375 to 0.5), held to the end
    expectJoinCurve (*joined,
                     { { 0.0, 0.0 }, { 0.125, 0.0 }, { 0.25, 4.0 }, { 0.375, 4.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
}

TEST (JoinEngine, ATransitionNeverStartsBeforeTheLastOnesEndNorBeforeTheSpan)
{
    // A 3-beat transition on 2-beat notes: the first glide would start before the span, the second before the
    // first arrived; each starts 0.001 beats after the later of the two instead, and the made point it crowds out
    // gives way
    bool baked = false;
    const auto joined =
        buildJoinedNote ({ joinSource (1, 60, 0.0, 2.0), joinSource (2, 62, 2.0, 2.0), joinSource (3, 64, 4.0, 4.0) },
                         plainJoin (3.0), 42, baked);

    ASSERT_TRUE (joined.has_value());
    // The span is 8 beats. The first glide would start at 2 - 3 = -1 and the second at 4 - 3 = 1,
    // so they start at 0.001 and 2.001 instead. The start point at 0.001 gives way to the one at
    // 0, and the arrival at beat 2 to the one at 2.001, which leaves four points.
    expectJoinCurve (*joined, { { 0.0, 0.0 }, { 2.001 / 8.0, 2.0 }, { 0.5, 4.0 }, { 1.0, 4.0 } });
}

TEST (JoinEngine, RandomTransitionsRepeatForOneSeedAndDifferForAnother)
{
    auto settings = plainJoin();
    settings.randomize = true;
    settings.randomMin = 0.01;
    settings.randomMax = 1.0;

    const std::vector<NoteData> notes { joinSource (1, 60, 0.0, 2.0), joinSource (2, 67, 2.0, 2.0),
                                        joinSource (3, 62, 4.0, 2.0), joinSource (4, 65, 6.0, 2.0) };
    bool baked = false;
    // The third argument is the seed. Runs a and b share everything, while c changes the seed
    // alone, so a difference in its curve can come from nothing else.
    const auto a = buildJoinedNote (notes, settings, 7, baked);
    const auto b = buildJoinedNote (notes, settings, 7, baked);
    const auto c = buildJoinedNote (notes, settings, 8, baked);

    // All three results are dereferenced below, so the test has to stop here if one is empty.
    ASSERT_TRUE (a && b && c);
    EXPECT_EQ (joinCurveOf (*a), joinCurveOf (*b));
    EXPECT_NE (joinCurveOf (*a), joinCurveOf (*c));

    for (std::uint32_t i = 0; i < 50; ++i)
    {
        // The length depends on the settings, the index and the seed, with no state carried
        // between calls. That is why the repeated call below can be compared exactly.
        const double d = joinTransitionFor (settings, i, 7);
        EXPECT_GE (d, 0.01);
        EXPECT_LE (d, 1.0);
        EXPECT_EQ (d, joinTransitionFor (settings, i, 7));
    }

    settings.randomize = false;
    // With randomizing off the fixed transition length comes back unchanged, whatever the index
    // and seed.
    EXPECT_EQ (joinTransitionFor (settings, 3, 7), 0.5);
    EXPECT_NE (joinVoiceSeed (0, 42), joinVoiceSeed (1, 42)) << "every Smart voice gets its own seed";
}

TEST (JoinEngine, SmartVoicesLeadTwoChordsLowWithLowAndPlainFoldsThemIntoOne)
{
    const std::vector<NoteData> notes { joinSource (1, 60, 0.0, 1.0), joinSource (2, 64, 0.0, 1.0),
                                        joinSource (3, 67, 0.0, 1.0), joinSource (4, 62, 1.0, 1.0),
                                        joinSource (5, 65, 1.0, 1.0), joinSource (6, 69, 1.0, 1.0) };

    // The sort works in place, so it runs on a copy; the const list is needed again for the two
    // full joins below.
    auto sorted = notes;
    sortNotesForJoin (sorted);
    const auto voices = assignJoinVoices (sorted);
    ASSERT_EQ (voices.size(), 3u);
    // Each row is one voice in time order. The chords 60, 64, 67 and 62, 65, 69 are paired from
    // the bottom up, so no voice crosses another.
    const std::vector<std::vector<int>> expected { { 60, 62 }, { 64, 65 }, { 67, 69 } };

    for (std::size_t v = 0; v < voices.size(); ++v)
    {
        std::vector<int> pitches;

        for (const auto& n : voices[v])
            pitches.push_back (n.pitch);

        EXPECT_EQ (pitches, expected[v]) << "voice " << v;
    }

    JoinSettings smart;
    smart.smartVoices = true;
    bool baked = false;
    const auto smartJoin = joinNotesBySettings (notes, smart, baked);
    ASSERT_EQ (smartJoin.size(), 3u);

    for (std::size_t v = 0; v < 3; ++v)
    {
        EXPECT_TRUE (smartJoin[v].joined);
        EXPECT_EQ (smartJoin[v].note.pitch, expected[v][0]);
        EXPECT_DOUBLE_EQ (smartJoin[v].note.length, 2.0);
        // Calling back() on an empty list is undefined, so this must hold before the last point is
        // read.
        ASSERT_FALSE (smartJoin[v].note.pitchPoints.empty());
        // The last bend value is the distance from the voice's first pitch to its second: 2 for 60
        // to 62, 1 for 64 to 65 and 2 for 67 to 69.
        EXPECT_NEAR (smartJoin[v].note.pitchPoints.back().value, expected[v][1] - expected[v][0], 1e-9);
    }

    // The same six notes without Smart voices give a single result that lists all six as its
    // sources.
    const auto plain = joinNotesBySettings (notes, plainJoin(), baked);
    ASSERT_EQ (plain.size(), 1u);
    EXPECT_EQ (plain[0].sourceIds.size(), 6u);
}

TEST (JoinEngine, FewerThanTwoNotesOrAnEmptySpanJoinNothing)
{
    bool baked = false;
    // With one note or none there is no joined note: buildJoinedNote returns an empty optional,
    // and joinNotesBySettings reports the same case as an empty list.
    EXPECT_FALSE (buildJoinedNote ({ joinSource (1, 60, 0.0, 1.0) }, plainJoin(), 1, baked).has_value());
    EXPECT_FALSE (buildJoinedNote ({}, plainJoin(), 1, baked).has_value());
    EXPECT_TRUE (joinNotesBySettings ({ joinSource (1, 60, 0.0, 1.0) }, plainJoin(), baked).empty());
}

TEST (JoinEngine, ALaneEditedOnOneNoteIsRetimedAndHeldToBothEnds)
{
    auto a = joinSource (1, 60, 0.0, 1.0);
    auto b = joinSource (2, 62, 1.0, 1.0);
    b.pressureEdited = true;
    b.pressurePoints = { CurvePoint (0.0, 0.2), CurvePoint (1.0, 0.9) };
    a.velocity = 90;
    b.releaseVelocity = 20;

    bool baked = false;
    // The later note is passed first. The velocity and release checks below therefore show that
    // start times, not list order, decide which note is the earliest and which the last.
    const auto joined = buildJoinedNote ({ b, a }, plainJoin(), 1, baked);
    ASSERT_TRUE (joined.has_value());
    EXPECT_TRUE (joined->pressureEdited);
    // The second note fills beats 1 to 2 of a 2-beat span, so its lane times 0 and 1 become 0.5
    // and 1. A third point at 0 holds its first value, 0.2, back over the note that had no edited
    // lane.
    ASSERT_EQ (joined->pressurePoints.size(), 3u);
    EXPECT_NEAR (joined->pressurePoints[0].t, 0.0, 1e-12);
    EXPECT_NEAR (joined->pressurePoints[0].value, 0.2, 1e-12);
    EXPECT_NEAR (joined->pressurePoints[1].t, 0.5, 1e-12);
    EXPECT_NEAR (joined->pressurePoints[2].t, 1.0, 1e-12);
    EXPECT_NEAR (joined->pressurePoints[2].value, 0.9, 1e-12);
    // Neither source note had an edited slide lane, so the joined note must not claim one.
    EXPECT_FALSE (joined->slideEdited);
    EXPECT_EQ (joined->velocity, 90) << "the earliest note's velocity";
    EXPECT_EQ (joined->releaseVelocity, 20) << "the last note's release";
}

TEST (JoinEngine, NearestJoinStepKeepsTheLowerStepHalfway)
{
    // 0.375 lies halfway between 0.25 and 0.5, and 3.0 halfway between 2 and 4; both take the
    // lower step. Lengths of zero or less give the first step and 5.0 the last, so the index can
    // be used on the table directly.
    const std::pair<double, int> cases[] = { { 0.3, 3 }, { 0.375, 3 }, { 3.0, 6 },  { 0.0, 0 },   { -1.0, 0 },
                                             { 5.0, 7 }, { 0.2, 3 },   { 0.05, 1 }, { 0.0625, 1 } };

    for (const auto& [length, index] : cases)
        EXPECT_EQ (nearestJoinStep (length), index) << length;

    EXPECT_DOUBLE_EQ (joinLengthStops[(std::size_t) nearestJoinStep (0.3)].length, 0.25);
    EXPECT_DOUBLE_EQ (joinLengthStops[(std::size_t) nearestJoinStep (3.0)].length, 2.0);
    EXPECT_STREQ (lengthStopLabel (0), "Inst");
    EXPECT_STREQ (lengthStopLabel (1), "1/16");
    EXPECT_STREQ (lengthStopLabel (7), "4");
    // An index just outside either end of the steps gives a placeholder label instead of reading
    // past the table.
    EXPECT_STREQ (lengthStopLabel (-1), "?");
    EXPECT_STREQ (lengthStopLabel (8), "?");
}

//==============================================================================
TEST (JoinedExprLayers, OneGroupOnEveryNoteMergesIntoOneLayerOverTheJoinedSpan)
{
    auto a = joinSource (1, 60, 0.0, 1.0);
    auto b = joinSource (2, 60, 1.0, 1.0);
    a.exprLayers = { joinPressureLayer (3, 0.0, 0.5) };
    b.exprLayers = { joinPressureLayer (3, 0.5, 1.0) };
    // A source layer that starts partway in must not pass that on: the merged layer is expected to
    // begin at 0 again.
    b.exprLayers[0].partFrom = 0.25;

    std::vector<NoteData> notes { a, b };
    bool baked = false;
    // The second argument is the joined span in beats. It becomes the merged layer's rendered
    // length, 2 instead of the 1 each source layer had. The notes are passed by reference because
    // baking would change them.
    const auto layers = mergeJoinedExprLayers (notes, 2.0, baked);

    ASSERT_EQ (layers.size(), 1u);
    EXPECT_FALSE (baked);
    EXPECT_EQ (layers[0].group, 3);
    EXPECT_DOUBLE_EQ (layers[0].from, 0.0);
    EXPECT_DOUBLE_EQ (layers[0].to, 1.0);
    EXPECT_DOUBLE_EQ (layers[0].homeFrom, 0.0);
    EXPECT_DOUBLE_EQ (layers[0].homeTo, 1.0);
    EXPECT_DOUBLE_EQ (layers[0].partFrom, 0.0);
    EXPECT_DOUBLE_EQ (layers[0].renderedLength, 2.0);
    EXPECT_GE (layers[0].renderedCurve.size(), 2u);
    EXPECT_FALSE (notes[0].pressureEdited) << "nothing was baked into the notes";
}

TEST (JoinedExprLayers, DifferentGroupsOrGroupZeroAreBakedIntoTheLanes)
{
    // Two equal group numbers are not enough to merge when they are 0: group 0 is treated as
    // belonging to no group, so the second pair is baked just like the pair 3 and 4.
    for (const auto& groups : { std::pair { 3, 4 }, std::pair { 0, 0 } })
    {
        auto a = joinSource (1, 60, 0.0, 1.0);
        auto b = joinSource (2, 60, 1.0, 1.0);
        a.exprLayers = { joinPressureLayer (groups.first, 0.0, 0.5) };
        b.exprLayers = { joinPressureLayer (groups.second, 0.5, 1.0) };

        std::vector<NoteData> notes { a, b };
        bool baked = false;
        const auto layers = mergeJoinedExprLayers (notes, 2.0, baked);

        EXPECT_TRUE (layers.empty());
        EXPECT_TRUE (baked);

        for (const auto& n : notes)
        {
            EXPECT_TRUE (n.exprLayers.empty());
            EXPECT_TRUE (n.pressureEdited);
            ASSERT_GE (n.pressurePoints.size(), 2u);
            // The values 0.3 and 0.6 come from the rendered curve; baking the shape would give 0.2
            // and 0.8.
            EXPECT_NEAR (n.pressurePoints.front().value, 0.3, 0.01) << "the replace layer's values";
            EXPECT_NEAR (n.pressurePoints.back().value, 0.6, 0.01);
        }
    }
}

TEST (JoinedExprLayers, ANoteWithoutTheLayerGetsTheDefaultLaneAndNoLayersLeaveNotesAlone)
{
    auto a = joinSource (1, 60, 0.0, 1.0);
    auto b = joinSource (2, 60, 1.0, 1.0);
    a.exprLayers = { joinPressureLayer (3, 0.0, 1.0) };
    a.exprLayers[0].target = 1; // slide

    std::vector<NoteData> notes { a, b };
    bool baked = false;
    // Only the first note carries the layer, so it cannot merge across both and is baked. The
    // second note then receives a flat slide lane at 0.5 from t 0 to 1, marked as edited.
    EXPECT_TRUE (mergeJoinedExprLayers (notes, 2.0, baked).empty());
    EXPECT_TRUE (baked);
    EXPECT_TRUE (notes[0].slideEdited);
    EXPECT_TRUE (notes[1].slideEdited);
    ASSERT_EQ (notes[1].slidePoints.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[1].slidePoints[0].value, 0.5);
    EXPECT_DOUBLE_EQ (notes[1].slidePoints[1].t, 1.0);

    std::vector<NoteData> plain { joinSource (1, 60, 0.0, 1.0), joinSource (2, 62, 1.0, 1.0) };
    const auto before = plain;
    // Starts as true to show that a call with nothing to bake leaves the flag alone instead of
    // clearing it. One flag can thus collect the outcome of several calls.
    bool keeps = true;
    EXPECT_TRUE (mergeJoinedExprLayers (plain, 2.0, keeps).empty());
    EXPECT_TRUE (keeps) << "the flag keeps its value";
    EXPECT_TRUE (plain[0] == before[0] && plain[1] == before[1]);
}

TEST (JoinEngine, AnEndPointAndTheNextNotesFirstPointConnectAtTheirMean)
{
    auto e = joinSource (1, 60, 0.0, 1.0);
    auto f = joinSource (2, 62, 1.0, 1.0);
    e.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };
    f.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };
    f.releaseVelocity = 11;

    NoteLfo lfo;
    // These anchors are indexes into the second note's own pitch points, so they have to shift
    // when that note's points are placed behind the first note's.
    lfo.ai0 = 0;
    lfo.ai1 = 1;
    f.lfos = { lfo };

    bool baked = false;
    const auto joined = connectJoinedNotes (e, f, joinLastPointIndex (e), baked);
    ASSERT_TRUE (joined.has_value());
    EXPECT_DOUBLE_EQ (joined->note.length, 2.0);
    EXPECT_DOUBLE_EQ (joined->jointT, 0.5);
    // The first note ends at 60 and the second begins at 62, so the shared point sits at 61, which
    // is 1 above the joined pitch. The two meeting points become one, and the second note's end
    // lands at 62 - 60 = 2.
    expectJoinCurve (joined->note, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 2.0 } });
    EXPECT_EQ (joined->note.releaseVelocity, 11);
    ASSERT_EQ (joined->note.lfos.size(), 1u);
    EXPECT_EQ (joined->note.lfos[0].ai0, 1) << "f's anchors move up by j";
    EXPECT_EQ (joined->note.lfos[0].ai1, 2);
    EXPECT_DOUBLE_EQ (joined->note.lfos[0].t0, 0.5);

    // An auto point at the end is not the end point; a span of nothing connects nothing
    e.pitchPoints.back().setAuto (true);
    EXPECT_EQ (joinLastPointIndex (e), 0);
    // The second note now ends at -1 + 1 = 0, exactly where the first one starts, so there is no
    // length left to span.
    f.start = -1.0;
    f.length = 1.0;
    EXPECT_FALSE (connectJoinedNotes (e, f, 0, baked).has_value());
}
