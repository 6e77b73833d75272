/*
 * Checks the path from a raw brush stroke to notes and to lane curves. A stroke is a list of
 * position and height pairs, built here by hand or in short loops. The first tests take the stages
 * one at a time: splitting at turns, choosing the points to keep, fitting one cubic segment, then
 * fitting a whole run. shapeBrushStroke is then run on entire strokes, and the lane tests follow a
 * stroke from raster to fitted curve to the merge into an existing curve. The tests share no
 * state, so their order does not matter.
 */
#include "model/tools/BrushEngine.h"
#include "model/notes/curves/CurveEval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace velmora::model;
using brush::Stroke;

namespace
{
// Gives every point the same pitch, so that only the beats can influence where a stroke is split.
Stroke beats (const std::vector<double>& bs, double pitch = 60.0)
{
    Stroke s;

    for (double b : bs)
        s.emplace_back (b, pitch);

    return s;
}

// Drops the pitches and keeps the nesting, so a whole list of runs can be compared with a braced
// table in one EXPECT_EQ.
std::vector<std::vector<double>> runBeats (const std::vector<Stroke>& runs)
{
    std::vector<std::vector<double>> out;

    for (const auto& r : runs)
    {
        out.emplace_back();

        for (const auto& p : r)
            out.back().push_back (p.first);
    }

    return out;
}
} // namespace

//==============================================================================
TEST (BrushStrokeRuns, CasesGiveTheExpectedRuns)
{
    struct Case
    {
        std::string name;
        std::vector<double> stroke;
        double x;
        std::vector<std::vector<double>> runs;
    };

    // A turn splits only when the retreat is greater than x: going back from 5 to 4 with x at 1
    // leaves one run. Length alone does not decide what is dropped. The start hook from 0 to -2 is
    // 2 beats long and goes, while the middle run from 10 to 8.5 is 1.5 beats long and stays, so a
    // first run is judged differently from a middle one.
    const std::vector<Case> cases {
        { "empty", {}, 1.0, {} },
        { "one point", { 3.0 }, 1.0, { { 3.0 } } },
        { "right then left share the turning point",
          { 0, 1, 2, 3, 4, 5, 4, 3, 2 },
          1.0,
          { { 0, 1, 2, 3, 4, 5 }, { 5, 4, 3, 2 } } },
        { "a retreat of exactly x does not split",
          { 0, 1, 2, 3, 4, 5, 4, 5, 6 },
          1.0,
          { { 0, 1, 2, 3, 4, 5, 4, 5, 6 } } },
        { "wiggles within x stay one run",
          { 0, 0.5, 0.2, 0.9, 0.4, 1.0, 0.3 },
          1.0,
          { { 0, 0.5, 0.2, 0.9, 0.4, 1.0, 0.3 } } },
        { "a short start hook is dropped",
          { 0, -1, -2, -1, 0, 2, 4, 6, 8, 10 },
          1.0,
          { { -2, -1, 0, 2, 4, 6, 8, 10 } } },
        { "a middle run of at least x stays",
          { 0, 5, 10, 9, 8.5, 9.5, 10, 15, 20 },
          1.0,
          { { 0, 5, 10 }, { 10, 9, 8.5 }, { 8.5, 9.5, 10, 15, 20 } } },
        { "all runs short keep the first", { 0, 1.2, 0 }, 1.0, { { 0, 1.2 } } },
    };

    // The doubles are compared exactly, which holds only while the runs carry the stroke's own
    // points and not recomputed ones.
    for (const auto& c : cases)
        EXPECT_EQ (runBeats (splitStrokeIntoRuns (beats (c.stroke), c.x)), c.runs) << c.name;
}

TEST (BrushStrokeRuns, PitchIsCarriedWithTheTurningPoint)
{
    // The retreat from 4 to 2 exceeds 0.5, so the stroke splits at (4, 62). That point must end
    // the first run and start the second with its pitch intact, or the two runs would not join.
    Stroke s { { 0, 60 }, { 2, 61 }, { 4, 62 }, { 2, 63 }, { 0, 64 } };
    const auto runs = splitStrokeIntoRuns (s, 0.5);
    ASSERT_EQ (runs.size(), 2u);
    EXPECT_EQ (runs[0].back(), (brush::StrokePoint { 4, 62 }));
    EXPECT_EQ (runs[1].front(), (brush::StrokePoint { 4, 62 }));
}

//==============================================================================
TEST (BrushKeepPoints, Table)
{
    struct Case
    {
        std::string name;
        Stroke points;
        double tolerance;
        std::vector<int> kept;
    };

    // Distance is measured at right angles to the chord, not straight up. In the tie case, once
    // index 1 is kept, the point at 0.75 lies 0.667 above the chord from (0.25, 1) to (1, 0) but
    // only 0.4 away from it, so a tolerance of 0.5 drops it. A chord whose ends coincide has no
    // direction, hence the distance from the first point: about 0.94 for (0.5, 0.8).
    const std::vector<Case> cases {
        { "empty", {}, 0.3, {} },
        { "one", { { 0, 0 } }, 0.3, { 0 } },
        { "straight line", { { 0, 0 }, { 0.25, 0.25 }, { 0.5, 0.5 }, { 1, 1 } }, 0.01, { 0, 3 } },
        { "peak above tolerance", { { 0, 0 }, { 0.25, 0.4 }, { 0.5, 1 }, { 0.75, 0.4 }, { 1, 0 } }, 0.3, { 0, 2, 4 } },
        { "peak within tolerance", { { 0, 0 }, { 0.5, 0.2 }, { 1, 0 } }, 0.3, { 0, 2 } },
        { "tie: the first farthest point is kept first",
          { { 0, 0 }, { 0.25, 1 }, { 0.5, 0.9 }, { 0.75, 1 }, { 1, 0 } },
          0.5,
          { 0, 1, 4 } },
        { "coinciding ends measure from the first", { { 0, 0 }, { 0.5, 0.8 }, { 0, 0 } }, 0.5, { 0, 1, 2 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (keepBrushPoints (c.points, c.tolerance), c.kept) << c.name;
}

//==============================================================================
TEST (BrushSegmentFit, Table)
{
    // Both strokes have 21 points over t 0 to 1, so index 10 is the exact middle, where the half
    // sine peaks at 1.
    Stroke line, arc;

    for (int i = 0; i <= 20; ++i)
    {
        const double t = i / 20.0;
        line.emplace_back (t, 2.0 * t);
        arc.emplace_back (t, std::sin (t * 3.14159265358979));
    }

    // Too few points or no span: no handles, no error
    const auto two = fitBrushSegment (line, 3, 4, 0.1);
    // -1 means that no point was measured: indices 3 and 4 are neighbours with nothing between
    // them.
    EXPECT_EQ (two.worstIndex, -1);
    EXPECT_EQ (two.error, 0.0);
    EXPECT_EQ (two.outX, 0.0);
    // Three points, but all at 0.5, so the segment has no width to place handles in.
    const auto flat = fitBrushSegment (Stroke { { 0.5, 0 }, { 0.5, 1 }, { 0.5, 2 } }, 0, 2, 0.1);
    EXPECT_EQ (flat.worstIndex, -1);

    // A straight run stays straight
    const auto straight = fitBrushSegment (line, 0, 20, 0.1);
    EXPECT_NEAR (straight.error, 0.0, 1e-9);
    EXPECT_EQ (straight.outX, 0.0);
    EXPECT_EQ (straight.inX, 0.0);

    // An arc gets handles that follow it better than the chord; their heights stay inside the points' range
    const auto chord = measureBrushSegment (arc, 0, 20, 0, 0, 0, 0);
    // Four zero handles describe the straight chord. It runs along height 0, so the largest miss
    // is the peak of 1 at index 10.
    EXPECT_NEAR (chord.first, 1.0, 1e-9);
    EXPECT_EQ (chord.second, 10);
    const auto curved = fitBrushSegment (arc, 0, 20, 0.1);
    EXPECT_LT (curved.error, chord.first);
    // Both handle heights stop at 1, the highest point of the arc. A cubic from 0 back to 0 with
    // such handles peaks at 0.75, so the fit still misses the top, though by far less than the
    // chord does.
    EXPECT_NEAR (curved.outY, 1.0, 1e-9);
    EXPECT_NEAR (curved.inY, 1.0, 1e-9);
    // Handles are offsets from their own end point, so inX is negative and the difference is their
    // combined width. Keeping it within the span of 1 stops the handles from crossing in time.
    EXPECT_LE (curved.outX - curved.inX, 1.0 + 1e-12);

    // A parabola is a cubic: its least-squares handles are exact
    Stroke parabola;

    for (int i = 0; i <= 20; ++i)
        parabola.emplace_back (i / 20.0, (i / 20.0) * (i / 20.0));

    // The square of t as a cubic has the control points (0, 0), (1/3, 0), (2/3, 1/3) and (1, 1).
    // Measured from (1, 1), the third gives the in handle (-1/3, -2/3).
    const auto exact = fitBrushSegment (parabola, 0, 20, 0.01);
    EXPECT_LT (exact.error, 1e-6);
    EXPECT_NEAR (exact.outX, 1.0 / 3.0, 1e-9);
    EXPECT_NEAR (exact.outY, 0.0, 1e-9);
    EXPECT_NEAR (exact.inX, -1.0 / 3.0, 1e-9);
    EXPECT_NEAR (exact.inY, -2.0 / 3.0, 1e-9);
}

TEST (BrushRunCurve, ArcBecomesAFewHandledPointsThatFollowIt)
{
    Stroke arc;

    for (int i = 0; i <= 100; ++i)
        arc.emplace_back (i / 100.0, std::sin (i / 100.0 * 3.14159265358979));

    const auto curve = fitBrushRunCurve (arc, 0.3);
    ASSERT_GE (curve.size(), 2u);
    EXPECT_LE (curve.size(), 4u);
    EXPECT_EQ (curve.front().t, 0.0);
    EXPECT_EQ (curve.back().t, 1.0);

    // The curve may stray by 0.12, which is 0.4 of the tolerance passed in, at each of the 101
    // input points and not just at the kept ones.
    for (const auto& [t, v] : arc)
        EXPECT_NEAR (evalPitchCurve (curve, t), v, 0.3 * 0.4 + 1e-6) << t;
}

//==============================================================================
TEST (BrushShapeStroke, NotesOfAStroke)
{
    // One sweep over two beats at 100 px per beat
    Stroke one;

    // 41 points from beat 1 to beat 3. Pitch 62.2 splits into the note's pitch 62 and a bend of
    // 0.2, and a level bend needs only its two end points.
    for (int i = 0; i <= 40; ++i)
        one.emplace_back (1.0 + i * 0.05, 62.2);

    auto notes = shapeBrushStroke (one, 100.0, 0.3, {});
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].pitch, 62);
    EXPECT_DOUBLE_EQ (notes[0].start, 1.0);
    EXPECT_NEAR (notes[0].length, 2.0, 1e-9);
    ASSERT_EQ (notes[0].pitchPoints.size(), 2u);
    EXPECT_NEAR (notes[0].pitchPoints[0].value, 0.2, 1e-9);

    // A single short sweep is a quarter beat long; a click is no note
    notes = shapeBrushStroke (Stroke { { 1.0, 60 }, { 1.05, 60 } }, 100.0, 0.3, {});
    // The sweep covers 0.05 beats and is lengthened to the minimum of 0.25.
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_DOUBLE_EQ (notes[0].length, 0.25);
    EXPECT_TRUE (shapeBrushStroke (Stroke { { 1.0, 60 } }, 100.0, 0.3, {}).empty());

    // Right, left by more than 10 px, right again: three notes; only the first start is snapped
    Stroke zig;

    // The later loops begin at 1 so that the turning points at 1.53 and 1.33 are not entered
    // twice.
    for (int i = 0; i <= 10; ++i)
        zig.emplace_back (1.03 + i * 0.05, 60);
    for (int i = 1; i <= 4; ++i)
        zig.emplace_back (1.53 - i * 0.05, 64);
    for (int i = 1; i <= 12; ++i)
        zig.emplace_back (1.33 + i * 0.05, 67);

    // Snapping to quarter beats moves 1.03 to 1.0. The second note is drawn leftwards from 1.53,
    // so it starts at its left end, 1.33, where the third one starts too. Snapping those as well
    // would give 1.25.
    notes = shapeBrushStroke (zig, 100.0, 0.3, [] (double b) { return std::round (b * 4.0) / 4.0; });
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_DOUBLE_EQ (notes[0].start, 1.0);
    EXPECT_NEAR (notes[1].start, 1.33, 1e-9);
    EXPECT_NEAR (notes[2].start, 1.33, 1e-9);
}

//==============================================================================
TEST (BrushLaneStroke, RasterFitAndMerge)
{
    // Four pixels between two points give five interpolated keys
    const auto raster = rasteriseLaneStroke (Stroke { { 0.0, 0.0 }, { 4.0, 1.0 } }, 1.0);
    ASSERT_EQ (raster.size(), 5u);
    EXPECT_DOUBLE_EQ (raster[2].first, 2.0);
    EXPECT_DOUBLE_EQ (raster[2].second, 0.5);

    // A later write of a key replaces the earlier one; values clamp to 0..1
    const auto back = rasteriseLaneStroke (Stroke { { 0.0, 0.2 }, { 2.0, 0.2 }, { 0.0, 3.0 } }, 1.0);
    // The stroke goes to 2 and back, so it touches just the keys 0, 1 and 2. Key 0 holds 0.2 until
    // the return writes 3.0, clamped to 1.
    ASSERT_EQ (back.size(), 3u);
    EXPECT_DOUBLE_EQ (back[0].second, 1.0);

    // A range without width, and one that the raster from 0 to 4 never reaches, both give no
    // points.
    EXPECT_TRUE (fitStrokeToLaneCurve (raster, 1.0, 1.0, 0.03).empty());
    EXPECT_TRUE (fitStrokeToLaneCurve (raster, 10.0, 20.0, 0.03).empty());

    brush::Stroke ramp;

    for (int k = 0; k <= 400; ++k)
        ramp.emplace_back (k * 0.01, k / 400.0);

    const auto fitted = fitStrokeToLaneCurve (ramp, 0.0, 4.0, laneStrokeTolerance (0.3));
    ASSERT_GE (fitted.size(), 2u);
    EXPECT_NEAR (fitted.front().t, 0.0, 1e-6);
    EXPECT_NEAR (fitted.back().t, 4.0, 1e-6);

    // A step of 0.25 is exact in binary, so the loop does reach 4.0 and tests the end of the
    // curve.
    for (double b = 0.0; b <= 4.0; b += 0.25)
        EXPECT_NEAR (evalLaneCurve (fitted, b), b / 4.0, 0.05) << b;

    // CC lane: points under the stroke are replaced, those outside stay
    const CurvePointList lane { { 0.0, 0.1 }, { 2.0, 0.9 }, { 6.0, 0.3 } };
    const auto merged = mergeStrokeIntoLane (lane, { { 1.0, 0.5 }, { 3.0, 0.5 } }, 1.0, 3.0, 0.005);
    ASSERT_EQ (merged.size(), 4u);
    EXPECT_EQ (merged[0].t, 0.0);
    EXPECT_EQ (merged[1].t, 1.0);
    EXPECT_EQ (merged[2].t, 3.0);
    EXPECT_EQ (merged[3].t, 6.0);

    // Note curve: the middle is rewritten, the values at t 0 and 1 stay
    const CurvePointList pressure { { 0.0, 1.0 }, { 0.5, 0.2 }, { 1.0, 0.8 } };
    // Beats become shares of the note: with start 4 and length 4, beat 5 is (5 - 4) / 4 = 0.25 and
    // beat 7 is 0.75.
    const auto curve =
        mergeStrokeIntoNoteCurve (pressure, { { 5.0, 0.5 }, { 7.0, 0.5 } }, 4.0, 4.0, 5.0, 7.0, 0.005, 1.0);
    ASSERT_EQ (curve.size(), 4u);
    EXPECT_EQ (curve[0].t, 0.0);
    EXPECT_EQ (curve[0].value, 1.0);
    EXPECT_DOUBLE_EQ (curve[1].t, 0.25);
    EXPECT_DOUBLE_EQ (curve[2].t, 0.75);
    EXPECT_EQ (curve[3].value, 0.8);

    // An empty curve's ends take the empty value; ends close to 0 and 1 move there
    const auto fresh = mergeStrokeIntoNoteCurve ({}, { { 4.001, 0.3 }, { 5.0, 0.3 } }, 4.0, 4.0, 4.0, 5.0, 0.01, 0.5);
    // Beat 4.001 maps to t 0.00025 and is moved to 0, where the stroke's 0.3 wins over the empty
    // value. The end at t 1 was not painted, so it takes 0.5.
    ASSERT_EQ (fresh.size(), 3u);
    EXPECT_EQ (fresh[0].t, 0.0);
    EXPECT_EQ (fresh[0].value, 0.3);
    EXPECT_EQ (fresh[2].value, 0.5);
}

TEST (BrushLaneStroke, LaneMapping)
{
    // With the top at 100 and a height of 110, the value falls from 1 at y 100 to 0 at y 200 and
    // stays 0 down to the bottom at 210. So y 155 gives (200 - 155) / 100 = 0.45.
    EXPECT_DOUBLE_EQ (brushLaneValue (100.0, 100.0, 110.0), 1.0);
    EXPECT_DOUBLE_EQ (brushLaneValue (210.0, 100.0, 110.0), 0.0);
    EXPECT_DOUBLE_EQ (brushLaneValue (200.0, 100.0, 110.0), 0.0);
    EXPECT_NEAR (brushLaneValue (155.0, 100.0, 110.0), 0.45, 1e-12);
    // A lane without height yields 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ (brushLaneValue (500.0, 100.0, 0.0), 0.0);
    // The way back from value to height: 0.45 sits at y 155, which is 55 of 110 and so half the
    // lane.
    EXPECT_NEAR (brushLaneHeightShare (0.45), 0.5, 1e-12);
}
