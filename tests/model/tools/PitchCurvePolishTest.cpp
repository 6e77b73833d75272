/*
 * Checks the clean-up of pitch and lane curves, which snaps values to levels, moves points onto
 * the beat grid and refits runs of points with fewer. The curves are edited in place, and the
 * return value tells whether anything changed. Point times run from 0 to 1 over the note, so the
 * note length is needed to turn them into beats.
 */
#include "model/notes/curves/PitchCurvePolish.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteData.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
NoteData bentNote (CurvePointList pitch, double length = 1.0)
{
    NoteData n;
    n.length = length;
    n.pitchPoints = std::move (pitch);
    return n;
}
} // namespace

TEST (PitchCurvePolish, FlatCurvesEmptyOnlyWithoutLfos)
{
    auto flat = bentNote ({ CurvePoint (0, 0.01), CurvePoint (0.5, -0.02), CurvePoint (1, 0) });
    // Deviations of up to 0.02 semitone still count as flat, so the whole curve is removed rather
    // than reduced to points at 0.
    EXPECT_TRUE (polishPitchCurve (flat, 0.25, {}));
    EXPECT_TRUE (flat.pitchPoints.empty());

    auto withLfo = bentNote ({ CurvePoint (0, 0), CurvePoint (0.5, 0), CurvePoint (1, 0) });
    withLfo.lfos.push_back (NoteLfo());
    // Even a curve of exact zeros is kept while the note has an LFO.
    EXPECT_FALSE (withLfo.clearFlatPitchCurve());
    EXPECT_EQ (withLfo.pitchPoints.size(), 3u);

    auto two = bentNote ({ CurvePoint (0, 0.5), CurvePoint (1, 0.7) });
    EXPECT_FALSE (polishPitchCurve (two, 0.25, {}));
    EXPECT_EQ (two.pitchPoints.size(), 2u);
}

TEST (PitchCurvePolish, SnapsValuesNearThePitchGrid)
{
    // The tolerance is a distance to the nearest whole step: -1.1 is 0.1 away from -1 and snaps,
    // while a tolerance of 0 switches snapping off.
    const struct
    {
        double value;
        double snapTolerance;
        double expected;
    } cases[] = {
        { 2.34, 0.35, 2.0 }, // 0.34 step away: snaps
        { 2.36, 0.35, 2.36 }, // 0.36 away: stays
        { 2.2, 0.0, 2.2 }, // snapping off
        { -1.1, 0.35, -1.0 },
    };

    for (const auto& c : cases)
    {
        // A peak that stays a landmark, so the refit keeps it.
        auto note = bentNote ({ CurvePoint (0, 5), CurvePoint (0.5, c.value), CurvePoint (1, 5) });
        PolishSettings settings;
        settings.snapTolerance = c.snapTolerance;
        polishPitchCurve (note, 0.0, settings);
        ASSERT_EQ (note.pitchPoints.size(), 3u) << c.value;
        EXPECT_NEAR (note.pitchPoints[1].value, c.expected, 1e-12) << c.value;
    }
}

TEST (PitchCurvePolish, LfoSpansAndNeighboursAreProtected)
{
    auto note = bentNote ({ CurvePoint (0, 0), CurvePoint (0.27, 1.3), CurvePoint (0.5, 3), CurvePoint (1, 0) }, 1.0);
    NoteLfo lfo;
    lfo.t0 = 0.2;
    lfo.t1 = 0.6;
    note.lfos.push_back (lfo);
    // Copied first, because polishing rewrites the list in place. The point at 0.27 is 0.02 beat
    // from the grid line at 0.25, a distance that moves a point in the beat grid test below, so
    // only the LFO span holds it.
    const auto inside = note.pitchPoints[1];
    polishPitchCurve (note, 0.25, {});
    ASSERT_GE (note.pitchPoints.size(), 3u);
    EXPECT_EQ (note.pitchPoints[1].t, inside.t);
    EXPECT_EQ (note.pitchPoints[1].value, inside.value);
}

TEST (PitchCurvePolish, MovesInteriorPointsOntoTheBeatGrid)
{
    // An interior peak 0.02 beat from beat 0.5 moves onto it; one that would land within 1e-4 of a
    // neighbour stays.
    auto note = bentNote ({ CurvePoint (0, 0), CurvePoint (0.52, 3), CurvePoint (1, 0) });
    EXPECT_TRUE (polishPitchCurve (note, 0.25, {}));
    EXPECT_NEAR (note.pitchPoints[1].t, 0.5, 1e-12);

    auto crowded =
        bentNote ({ CurvePoint (0, 0), CurvePoint (0.50005, 3), CurvePoint (0.5001, -3), CurvePoint (1, 0) });
    PolishSettings settings;
    // Snapping is off here, so only the time move is under test. The neighbour at 0.5001 is 1e-4
    // from beat 0.5, which leaves no room for the point to land there.
    settings.snapTolerance = 0.0;
    polishPitchCurve (crowded, 0.25, settings);
    EXPECT_NE (crowded.pitchPoints[1].t, 0.5);
}

TEST (PitchCurvePolish, RefitsRampsIntoSingleSpans)
{
    CurvePointList ramp;
    // A rise of 0.1 in total with a 0.004 zigzag on every odd point, small enough for one span to
    // cover all 21 points.
    for (int i = 0; i <= 20; ++i)
        ramp.emplace_back (i / 20.0, 0.1 * (i / 20.0) + 0.004 * (i % 2));
    auto note = bentNote (ramp, 4.0);
    PolishSettings settings;
    settings.snapTolerance = 0.0;
    EXPECT_TRUE (polishPitchCurve (note, 0.0, settings));
    EXPECT_EQ (note.pitchPoints.size(), 2u);
}

TEST (PitchCurvePolish, LaneRunsBecomeLevelsAndSpansStayShortForControllerTakes)
{
    CurvePointList lane;
    // The first half alternates between 0.97 and 0.98, the second stays between 0.30 and 0.32, so
    // each half should settle into one level.
    for (int i = 0; i <= 40; ++i)
        lane.emplace_back (i / 40.0, i < 20 ? 0.97 + 0.01 * (i % 2) : 0.3 + 0.01 * (i % 3));
    LanePolishParams params;
    params.noteLength = 4.0;
    EXPECT_TRUE (polishLaneCurve (lane, params));
    EXPECT_DOUBLE_EQ (lane.front().value, 1.0); // snapped to the top edge
    EXPECT_LT (lane.size(), 8u);

    CurvePointList take;
    for (int i = 0; i <= 80; ++i)
        take.emplace_back (i / 80.0, 0.5 + 0.3 * std::sin (i / 8.0));
    LanePolishParams controller;
    controller.noteLength = 8.0;
    // Over 8 beats, 0.75 beat is 0.09375 in t. The samples are 0.1 beat apart, so a span can cover
    // at most seven steps between them.
    controller.maxSpanBeats = 0.75;
    polishLaneCurve (take, controller);
    for (size_t i = 1; i < take.size(); ++i)
        EXPECT_LE ((take[i].t - take[i - 1].t) * 8.0, 0.75 + 1e-9) << i;
}
