/*
 * Checks how quantizeNotes pulls note starts and ends onto a beat grid, along with the functions
 * for inferring a division, finding the nearest line, locating a scoop's arrival, seeding and
 * warping note times. The fixedGrid helper switches off automatic divisions and scoop anchoring so
 * that each target can be worked out by hand, and the tests then turn on the option they need.
 * Starts and lengths are in beats. Results come back sorted by start, so an index into them need
 * not match the input order.
 */
#include "model/tools/QuantizeEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
// Notes built without an id all share id 0. The humanize test passes ids of its own, 1 to 16.
NoteData note (double start, double length = 0.25, int id = 0)
{
    NoteData n;
    n.id = id;
    n.start = start;
    n.length = length;
    return n;
}

// Divisions count lines per beat, so 4 puts them 0.25 apart. The strength applies to starts alone:
// endStrength keeps its default, and tests that snap ends set it themselves.
QuantizeSettings fixedGrid (int divisions, float strength = 1.0f)
{
    QuantizeSettings s;
    s.startAuto = s.endAuto = false;
    s.startDivisions = s.endDivisions = divisions;
    s.startStrength = strength;
    s.anchorScoops = false;
    return s;
}
} // namespace

TEST (QuantizeEngine, InfersTheCoarsestDivisionThatExplainsThePositions)
{
    // Expected values are lines per beat: 1 for quarters, 2 for eighths, 8 for thirty-seconds. A
    // result coarser than 4 takes more than a fit: 0, 1, 2 has too few notes, and 0 to 1.5 spans
    // too little, so both give 4, while five eighths spanning 2.5 beats give 2.
    const struct
    {
        const char* name;
        std::vector<double> starts;
        int expected;
    } cases[] = {
        { "quarters over 4 beats", { 0, 1, 2, 3 }, 1 },
        { "quarters, only 3 notes: never below 4", { 0, 1, 2 }, 4 },
        { "quarters spanning under 2 beats", { 0, 0.5, 1, 1.5 }, 4 },
        { "eighths", { 0, 0.5, 1, 1.5, 2.5 }, 2 },
        { "thirty-seconds", { 0, 0.125, 0.375, 0.625, 0.875 }, 8 },
        { "nothing fits: 4", { 0.03, 0.41, 0.77, 1.19, 2.6 }, 4 },
        { "no notes", {}, 4 },
    };

    QuantizeSettings settings;
    for (const auto& c : cases)
    {
        std::vector<NoteData> notes;
        for (double s : c.starts)
            notes.push_back (note (s));
        EXPECT_EQ (inferDivision (notes, settings, false), c.expected) << c.name;
    }
}

TEST (QuantizeEngine, GridTargetsFollowSwingAndTuplets)
{
    // Swing works on pairs of lines. With 4 divisions a pair is 0.5 long, so swing 1 moves its
    // second line from 0.25 to 1/3, which is nearest to 0.30. Tuplet mode 2 chooses for each
    // position: 0.17 is 0.003 from 1/6 but 0.08 from 0.25, whereas 0.23 is 0.02 from 0.25 and 0.06
    // from 1/6.
    const struct
    {
        double x;
        int divisions;
        double swing;
        int tupletMode;
        double target;
    } cases[] = {
        { 0.30, 4, 0.0, 0, 0.25 },      { 0.30, 4, 1.0, 0, 1.0 / 3.0 }, // swing +1: offbeat at two thirds of the pair
        { 0.20, 4, 0.0, 1, 1.0 / 6.0 }, // triplets on 4 divisions: multiples of 1/6
        { 0.36, 4, 0.0, 1, 1.0 / 3.0 }, { 0.49, 4, 0.0, 0, 0.5 },
        { 0.17, 4, 0.0, 2, 1.0 / 6.0 }, // per note: the triplet is much nearer
        { 0.23, 4, 0.0, 2, 0.25 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (nearestGridTarget (c.x, c.divisions, c.swing, c.tupletMode).target, c.target, 1e-12)
            << c.x << " swing " << c.swing << " mode " << c.tupletMode;
}

TEST (QuantizeEngine, MovesStartsWithinTheCaptureWindow)
{
    const struct
    {
        double start;
        // Strength is the share of the way travelled, so 0.30 at 0.5 stops halfway to 0.25, at
        // 0.275. Capture is not a distance in beats: 0.31 is just 0.06 from its line and still
        // stays put with a capture of 0.1.
        float strength, capture;
        double expected;
    } cases[] = {
        { 0.30, 1.0f, 1.0f, 0.25 },
        { 0.30, 0.5f, 1.0f, 0.275 },
        { 0.31, 1.0f, 0.1f, 0.31 }, // farther than the window: stays
        { 1.06, 1.0f, 1.0f, 1.0 },
    };

    for (const auto& c : cases)
    {
        auto settings = fixedGrid (4, c.strength);
        settings.captureWindow = c.capture;
        const auto result = quantizeNotes ({ note (c.start) }, settings, 120.0, 1);
        ASSERT_EQ (result.notes.size(), 1u);
        EXPECT_NEAR (result.notes[0].start, c.expected, 1e-12) << c.start;
        // A shift is the new start minus the old one, so moving from 0.30 to 0.25 reports -0.05.
        EXPECT_NEAR (result.startShifts[0], c.expected - c.start, 1e-12);
    }
}

TEST (QuantizeEngine, ChordsMoveByTheirSmallestShift)
{
    auto settings = fixedGrid (4);
    // Taken one by one, the first three notes would shift by -0.08, 0 and -0.04 and all land on
    // 1.0. As a chord they share the smallest shift, which keeps their spread. The note at 1.20
    // moves by its own +0.05.
    const auto result = quantizeNotes ({ note (1.08), note (1.00), note (1.04), note (1.20) }, settings, 120.0, 1);
    ASSERT_EQ (result.notes.size(), 4u);
    EXPECT_NEAR (result.notes[0].start, 1.00, 1e-12); // sorted by start; the run of three takes shift 0
    EXPECT_NEAR (result.notes[1].start, 1.04, 1e-12);
    EXPECT_NEAR (result.notes[2].start, 1.08, 1e-12);
    EXPECT_NEAR (result.notes[3].start, 1.25, 1e-12); // a new run

    settings.keepChordsTogether = false;
    const auto apart = quantizeNotes ({ note (1.08), note (1.00), note (1.04) }, settings, 120.0, 1);
    EXPECT_NEAR (apart.notes[2].start, 1.0, 1e-12);
}

TEST (QuantizeEngine, EndsFollowTheStartUnlessAnchored)
{
    auto settings = fixedGrid (4);
    // The start goes from 0.3 to 0.25 and the length stays, so the end moves along from 1.3 to
    // 1.25.
    EXPECT_NEAR (quantizeNotes ({ note (0.3, 1.0) }, settings, 120, 1).notes[0].length, 1.0, 1e-12);

    // Holding the end at 1.3 while the start moves to 0.25 stretches the length to 1.05.
    settings.anchorEnd = true;
    const auto anchored = quantizeNotes ({ note (0.3, 1.0) }, settings, 120, 1).notes[0];
    EXPECT_NEAR (anchored.start + anchored.length, 1.3, 1e-12);

    settings.endStrength = 1.0f;
    const auto snapped = quantizeNotes ({ note (0.3, 1.0) }, settings, 120, 1).notes[0];
    EXPECT_NEAR (snapped.start + snapped.length, 1.25, 1e-12);

    // The middle anchor warps the curves so that the old middle keeps its beat.
    settings = fixedGrid (4);
    settings.anchorMiddle = true;
    auto bent = note (0.3, 1.0);
    // The middle of the old note lies at beat 0.8. With the start at 0.25 and a length of 1.0, the
    // point at t 0.5 would sound at 0.75, so the warp has to move it to t 0.55.
    bent.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 0.0) };
    const auto warped = quantizeNotes ({ bent }, settings, 120, 1).notes[0];
    EXPECT_NEAR (warped.start, 0.25, 1e-12);
    EXPECT_NEAR (warped.start + warped.pitchPoints[1].t * warped.length, 0.8, 1e-12);
}

TEST (QuantizeEngine, MeasuresScoopsFromTheirArrival)
{
    // One beat at 120 BPM, rising a semitone over its first tenth, then holding.
    auto scoop = note (0.05, 1.0);
    scoop.pitchPoints = { CurvePoint (0.0, -1.0), CurvePoint (0.1, 0.0), CurvePoint (1.0, 0.0) };
    // The second argument is a time in beats: 0.16 seconds at 120 BPM is 0.32. The note is one
    // beat long, so the arrival reads the same as a t and as beats.
    const double arrival = scoopArrival (scoop, 120.0 * 0.16 / 60.0);
    EXPECT_NEAR (arrival, 0.1, 0.026);

    auto settings = fixedGrid (4);
    settings.anchorScoops = true;
    // The onset is measured where the pitch arrives (0.15), whose nearest line is 0.25.
    const auto result = quantizeNotes ({ scoop }, settings, 120.0, 1);
    // Without the anchor the start 0.05 would snap back to 0. The expected value uses the measured
    // arrival, not the ideal 0.1, so this check can be much tighter than the one on the arrival
    // itself.
    EXPECT_NEAR (result.notes[0].start, 0.05 + (0.25 - (0.05 + arrival)), 1e-9);

    EXPECT_DOUBLE_EQ (scoopArrival (note (0.0, 1.0), 0.32), 0.0);
}

TEST (QuantizeEngine, HumanizeRepeatsForTheSameSeed)
{
    QuantizeSettings settings = fixedGrid (4);
    settings.humanize = true;
    settings.humanizeVelocity = 1.0f;

    std::vector<NoteData> notes;
    for (int i = 0; i < 16; ++i)
        notes.push_back (note (i * 0.25, 0.25, i + 1));

    const auto seed = quantizeSeedForNotes (notes);
    EXPECT_EQ (quantizeSeedForNotes ({}), 2166136261u);
    const auto a = quantizeNotes (notes, settings, 120.0, seed);
    const auto b = quantizeNotes (notes, settings, 120.0, seed);
    EXPECT_EQ (a.notes, b.notes);

    // The notes already sit on multiples of 0.25, where snapping shifts nothing, so a move found
    // here comes from humanize.
    bool moved = false;
    for (std::size_t i = 0; i < notes.size(); ++i)
        moved = moved || std::abs (a.notes[i].start - notes[i].start) > 1e-9;
    EXPECT_TRUE (moved);

    // No humanize at 1 BPM or below; no grid means no snapping.
    const auto slow = quantizeNotes (notes, settings, 1.0, seed);
    EXPECT_EQ (slow.notes[3].start, notes[3].start);
    settings.humanize = false;
    settings.gridEnabled = false;
    EXPECT_NEAR (quantizeNotes ({ note (0.3) }, settings, 120, 1).notes[0].start, 0.3, 1e-12);
}

TEST (QuantizeEngine, EmptyInputGivesDivisionsFour)
{
    QuantizeSettings settings;
    settings.startAuto = false;
    // The result still reports 4, so for an empty list even a fixed division is ignored.
    settings.startDivisions = 8;
    const auto result = quantizeNotes ({}, settings, 120, 0);
    EXPECT_TRUE (result.notes.empty());
    EXPECT_EQ (result.startDivisionsUsed, 4);
    EXPECT_EQ (result.endDivisionsUsed, 4);
}

TEST (QuantizeEngine, TheMiddleWarpMovesLfoSpansAndChopPositionsAsNoteTimes)
{
    // One map point (0.5, 0.7): times below the middle stretch by 1.4, times above it squeeze by 0.6
    auto n = note (0.0, 1.0);
    n.pitchPoints = { CurvePoint (0.25, 1.0), CurvePoint (0.75, -1.0) };

    NoteLfo pitchLfo;
    pitchLfo.t0 = 0.25;
    pitchLfo.t1 = 0.75;
    pitchLfo.renderedPoints = { CurvePoint (0.25, 0.0), CurvePoint (0.5, 1.0), CurvePoint (0.75, 0.0) };
    pitchLfo.shape = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.0) };
    n.lfos = std::vector<NoteLfo> { pitchLfo };

    ExprLfo laneLfo;
    laneLfo.t0 = 0.0;
    // This end sits right on the map point, so it must come out as exactly 0.7.
    laneLfo.t1 = 0.5;
    laneLfo.renderedPoints = { CurvePoint (0.25, 0.5) };
    n.exprLfos = std::vector<ExprLfo> { laneLfo };

    ExprLayer layer;
    layer.shape = { CurvePoint (0.25, 0.5), CurvePoint (0.75, 0.5) };
    n.exprLayers = std::vector<ExprLayer> { layer };

    n.hasChop = true;
    // Writing goes through edit(), while the checks below read through the arrow operator.
    auto& chop = n.chop.edit();
    chop.rangeStart = 0.0;
    chop.rangeEnd = 1.0;
    chop.slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
    chop.rhythmRanges = { { 0.25, 0.75 } };

    // Each pair is an old time and its new time, and the ends 0 and 1 stay fixed. So 0.25 becomes
    // 0.25 * 1.4 = 0.35, and 0.75 becomes 0.7 + 0.25 * 0.6 = 0.85.
    warpNoteTimes (n, { { 0.5, 0.7 } });

    EXPECT_NEAR (n.pitchPoints[0].t, 0.35, 1e-12);
    EXPECT_NEAR (n.pitchPoints[1].t, 0.85, 1e-12);
    EXPECT_NEAR (n.lfos[0].t0, 0.35, 1e-12);
    EXPECT_NEAR (n.lfos[0].t1, 0.85, 1e-12);
    EXPECT_NEAR (n.lfos[0].renderedPoints[1].t, 0.7, 1e-12);
    EXPECT_EQ (n.lfos[0].shape, pitchLfo.shape) << "a cycle's own shape is no note time";
    EXPECT_NEAR (n.exprLfos[0].t1, 0.7, 1e-12);
    EXPECT_NEAR (n.exprLfos[0].renderedPoints[0].t, 0.35, 1e-12);
    EXPECT_EQ (n.exprLayers[0].shape, layer.shape) << "expression layers are left as they are";

    const std::vector<double> cuts { 0.0, 0.35, 0.7, 0.85, 1.0 };
    ASSERT_EQ (n.chop->slicePositions.size(), cuts.size());
    for (std::size_t i = 0; i < cuts.size(); ++i)
        EXPECT_NEAR (n.chop->slicePositions[i], cuts[i], 1e-12) << i;
    EXPECT_NEAR (n.chop->rhythmRanges[0].first, 0.35, 1e-12);
    EXPECT_NEAR (n.chop->rhythmRanges[0].second, 0.85, 1e-12);
}
