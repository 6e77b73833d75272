#include "model/notes/PitchLfoDetect.h"
#include "model/notes/CurveEval.h"
#include "model/notes/NoteData.h"
#include "model/notes/ShapePresets.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;

namespace
{
constexpr double twoPi = 6.283185307179586;

/** A note whose pitch curve is a vibrato of the given cycles and depth from a trough, sampled at count points. */
NoteData vibratoNote (double cycles, double depth, int count = 513, double centre = 0.0)
{
    NoteData n;
    n.length = 4.0;
    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / (count - 1);
        n.pitchPoints.emplace_back (t, centre - depth * std::cos (twoPi * cycles * t));
    }
    return n;
}
} // namespace

TEST (PitchLfoDetect, FindsASyntheticVibratoAtItsRateAndDepth)
{
    const struct
    {
        double cycles, depth, centre;
    } cases[] = { { 8, 0.6, 0.0 }, { 12, 0.3, 0.0 }, { 6, 1.0, 2.0 } };

    for (const auto& c : cases)
    {
        auto note = vibratoNote (c.cycles, c.depth, 513, c.centre);
        const auto input = note.pitchPoints;
        LfoDetectStats stats;
        ASSERT_EQ (detectPitchLfos (note, LfoDetectParams::gentle(), &stats), 1) << c.cycles;
        ASSERT_EQ (note.lfos.size(), 1u);
        const auto& lfo = note.lfos[0];

        // The rate: cycles per unit of t over the LFO's span.
        EXPECT_NEAR (lfo.cycles / (lfo.t1 - lfo.t0), c.cycles, 0.05 * c.cycles) << c.cycles;
        EXPECT_NEAR (lfo.depth, c.depth, 0.02 * c.depth + 0.01) << c.cycles;
        EXPECT_TRUE (lfo.speedEnv.empty());
        EXPECT_LT (note.pitchPoints.size(), input.size() / 4);
        EXPECT_EQ (stats.captured, 1);
        EXPECT_LE (stats.bestFitError, stats.allowedFitError);

        // The LFO plays the wobble again within its tolerance.
        double sum = 0;
        int count = 0;
        for (const auto& p : input)
            if (p.t >= lfo.t0 && p.t <= lfo.t1)
            {
                const double e = evalPitchCurve (lfo.renderedPoints, p.t) - p.value;
                sum += e * e;
                ++count;
            }
        EXPECT_LT (std::sqrt (sum / count), 0.55 * c.depth) << c.cycles;
    }
}

TEST (PitchLfoDetect, LeavesNotesWithoutSteadyVibratoAlone)
{
    const struct
    {
        const char* name;
        NoteData note;
        bool statsTouched;
    } cases[] = {
        { "15 points", vibratoNote (3, 1.0, 15), false },
        { "a flat curve", vibratoNote (8, 0.0), true },
        { "swings under half of minSwing", vibratoNote (8, 0.025), true },
        { "two cycles only", vibratoNote (2, 1.0), true },
    };

    for (const auto& c : cases)
    {
        auto note = c.note;
        LfoDetectStats stats;
        EXPECT_EQ (detectPitchLfos (note, LfoDetectParams::gentle(), &stats), 0) << c.name;
        EXPECT_EQ (note, c.note) << c.name;
        EXPECT_EQ (stats.bestFitError, -1.0) << c.name;
        if (! c.statsTouched)
            EXPECT_EQ (stats.swings, 0u) << c.name;
    }

    auto withLfo = vibratoNote (8, 0.6);
    withLfo.lfos.push_back (NoteLfo());
    EXPECT_EQ (detectPitchLfos (withLfo, LfoDetectParams::gentle()), 0);
}

TEST (PitchLfoDetect, SpeedingVibratoGetsASpeedEnvelope)
{
    NoteData note;
    note.length = 4.0;
    for (int i = 0; i < 1025; ++i)
    {
        const double t = i / 1024.0;
        note.pitchPoints.emplace_back (t, 0.5 * std::sin (twoPi * (6.0 * t + 3.0 * t * t)));
    }
    ASSERT_EQ (detectPitchLfos (note, LfoDetectParams::gentle()), 1);
    ASSERT_EQ (note.lfos[0].speedEnv.size(), 2u);
    EXPECT_GT (note.lfos[0].speedEnv[1].value, note.lfos[0].speedEnv[0].value);
}

TEST (PitchLfoDetect, TriangleShapeHasItsFourPoints)
{
    const auto shape = makeTriangleShapePoints();
    ASSERT_EQ (shape.size(), 4u);
    EXPECT_EQ (shape[1], CurvePoint (0.25, 1.0));
    EXPECT_EQ (shape[2], CurvePoint (0.75, -1.0));
    EXPECT_FALSE (shape[3].hasHandles());
}
