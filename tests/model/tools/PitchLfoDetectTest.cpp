/*
 * Feeds made-up pitch curves to detectPitchLfos and checks three results: the LFO written into the
 * note, the pitch points left behind and the optional statistics. The detector changes the note in
 * place, so tests that compare against the input keep a copy first. Early tests use tolerances
 * around the known rate and depth of a cosine, while the last one pins the output for five fixed
 * takes. LFO spans and point times are fractions of the note from 0 to 1, so a rate is cycles
 * divided by t1 - t0.
 */
#include "model/notes/curves/PitchLfoDetect.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/ShapePresets.h"
#include "model/notes/types/NoteData.h"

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
        // Dividing by count - 1 puts the last point at exactly t 1, so count must be at least 2.
        // With 513 points the step is 1/512, which gives 8 cycles 64 points each.
        const double t = (double) i / (count - 1);
        // The minus sign starts the curve at centre - depth. A negative depth therefore starts it
        // at a peak, which a later test relies on.
        n.pitchPoints.emplace_back (t, centre - depth * std::cos (twoPi * cycles * t));
    }
    return n;
}
} // namespace

TEST (PitchLfoDetect, FindsASyntheticVibratoAtItsRateAndDepth)
{
    // The last case swings around 2.0, from 1.0 to 3.0, so a depth measured from 0 instead of from
    // the centre would fail.
    const struct
    {
        double cycles, depth, centre;
    } cases[] = { { 8, 0.6, 0.0 }, { 12, 0.3, 0.0 }, { 6, 1.0, 2.0 } };

    for (const auto& c : cases)
    {
        auto note = vibratoNote (c.cycles, c.depth, 513, c.centre);
        // Detection thins note.pitchPoints, so the size check and the error sum below both need
        // this earlier copy.
        const auto input = note.pitchPoints;
        LfoDetectStats stats;
        ASSERT_EQ (detectPitchLfos (note, LfoDetectParams::gentle(), &stats), 1) << c.cycles;
        ASSERT_EQ (note.lfos.size(), 1u);
        const auto& lfo = note.lfos[0];

        // The rate: cycles per unit of t over the LFO's span.
        EXPECT_NEAR (lfo.cycles / (lfo.t1 - lfo.t0), c.cycles, 0.05 * c.cycles) << c.cycles;
        EXPECT_NEAR (lfo.depth, c.depth, 0.02 * c.depth + 0.01) << c.cycles;
        EXPECT_TRUE (lfo.speedEnv.empty());
        // Integer division makes the limit 513 / 4 = 128, so at most 127 points may remain.
        EXPECT_LT (note.pitchPoints.size(), input.size() / 4);
        EXPECT_EQ (stats.captured, 1);
        EXPECT_LE (stats.bestFitError, stats.allowedFitError);

        // The LFO plays the wobble again within its tolerance.
        double sum = 0;
        int count = 0;
        for (const auto& p : input)
            if (p.t >= lfo.t0 && p.t <= lfo.t1)
            {
                // The rendered curve is compared with the raw pitch, so it must carry the centre
                // too. In the case centred on 2.0, a curve swinging around 0 would be off by about
                // 2 against a limit of 0.55.
                const double e = evalPitchCurve (lfo.renderedPoints, p.t) - p.value;
                sum += e * e;
                ++count;
            }
        // A cosine has an RMS of about 0.71 times its depth, so a flat line at the centre would
        // not pass 0.55. If no point fell inside the span, 0 / 0 gives NaN and the check fails as
        // well.
        EXPECT_LT (std::sqrt (sum / count), 0.55 * c.depth) << c.cycles;
    }
}

TEST (PitchLfoDetect, LeavesNotesWithoutSteadyVibratoAlone)
{
    const struct
    {
        const char* name;
        NoteData note;
        // False marks the row that must be turned away before any swing is counted.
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
        // Comparing the whole note also catches a detector that thins the pitch points and then
        // gives up.
        EXPECT_EQ (note, c.note) << c.name;
        EXPECT_EQ (stats.bestFitError, -1.0) << c.name;
        if (! c.statsTouched)
            EXPECT_EQ (stats.swings, 0u) << c.name;
    }

    // The same vibrato is detected in the first test, so the LFO already in the note is what makes
    // the result 0 here.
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
        // The phase 6t + 3t² has the rate 6 + 6t, which climbs from 6 cycles per unit of t to 12
        // and makes 9 cycles in total.
        note.pitchPoints.emplace_back (t, 0.5 * std::sin (twoPi * (6.0 * t + 3.0 * t * t)));
    }
    ASSERT_EQ (detectPitchLfos (note, LfoDetectParams::gentle()), 1);
    ASSERT_EQ (note.lfos[0].speedEnv.size(), 2u);
    EXPECT_GT (note.lfos[0].speedEnv[1].value, note.lfos[0].speedEnv[0].value);
}

TEST (PitchLfoDetect, AVibratoFromAPeakStartsAtTheFallingCrossingWithItsShapeInverted)
{
    // The same wobble from a trough and from a peak: the peak's LFO starts a quarter cycle in, before the first
    // trough, and plays its shape upside down.
    const double cycles = 8.0;
    auto fromTrough = vibratoNote (cycles, 0.6);
    auto fromPeak = vibratoNote (cycles, -0.6);
    ASSERT_EQ (detectPitchLfos (fromTrough, LfoDetectParams::gentle()), 1);
    ASSERT_EQ (detectPitchLfos (fromPeak, LfoDetectParams::gentle()), 1);
    const auto& up = fromTrough.lfos[0];
    const auto& down = fromPeak.lfos[0];

    // With 8 cycles the falling crossing is at 1/32 = 0.03125 and the first trough at 1/16 =
    // 0.0625.
    EXPECT_NEAR (down.t0, 1.0 / (4.0 * cycles), 0.01);
    EXPECT_LT (down.t0, 1.0 / (2.0 * cycles)); // before the first trough
    // The loop below indexes both shapes by the size of one, so a mismatch has to end the test
    // here.
    ASSERT_EQ (down.shape.size(), up.shape.size());

    for (size_t i = 0; i < up.shape.size(); ++i)
        EXPECT_NEAR (down.shape[i].value, -up.shape[i].value, 1e-12) << i;

    // The half cycle before the first trough counts: cycles per unit of t stay those of the wobble
    EXPECT_NEAR (down.cycles / (down.t1 - down.t0), cycles, 0.05 * cycles);
}

TEST (PitchLfoDetect, TriangleShapeHasItsFourPoints)
{
    const auto shape = makeTriangleShapePoints();
    ASSERT_EQ (shape.size(), 4u);
    EXPECT_EQ (shape[1], CurvePoint (0.25, 1.0));
    EXPECT_EQ (shape[2], CurvePoint (0.75, -1.0));
    EXPECT_FALSE (shape[3].hasHandles());
}

namespace
{
/** Recorded takes of 400 points: a steady vibrato, a speeding one, a fading one over a rising line, one in the
    middle of a held pitch, and a square trill. */
NoteData recordedPitchTake (int kind)
{
    NoteData n;
    n.pitch = 60;
    n.length = 4.0;

    for (int k = 0; k < 400; ++k)
    {
        // The rounded 6.2832 in the formulas below is part of the pinned input. Using twoPi
        // instead would shift the samples and with them the expected sums.
        const double t = k / 399.0;
        double v = 0.0;

        // Kind 1 has the rate 6 + 12t, from 6 to 18 cycles per unit of t. Kind 2 fades from 0.5 to
        // 0.15 while its centre rises by 0.2. Kind 3 wobbles for 0.55 of the note, about 7.7
        // cycles, and breaks off in mid swing. Any other kind gives the square trill.
        if (kind == 0)
            v = 0.4 * std::sin (t * 6.2832 * 12.0);
        else if (kind == 1)
            v = 0.3 * std::sin (6.2832 * (6.0 * t + 6.0 * t * t));
        else if (kind == 2)
            v = (0.5 - 0.35 * t) * std::sin (t * 6.2832 * 9.0) + 0.2 * t;
        else if (kind == 3)
            v = t > 0.25 && t < 0.8 ? 0.3 * std::sin ((t - 0.25) * 6.2832 * 14.0) : 0.0;
        else
            v = 0.25 * (std::fmod (t * 8.0, 1.0) < 0.5 ? 1.0 : -1.0);

        n.pitchPoints.emplace_back (t, v);
    }

    return n;
}
} // namespace

TEST (PitchLfoDetect, RecordedTakesKeepTheirDetectedLfosExactly)
{
    struct Case
    {
        int kind, captured;
        size_t pitchPoints, renderedPoints;
        // The sums fold whole point lists into one number each, while cycles and depth belong to
        // the first LFO.
        double renderedValueSum, renderedTimeSum, pitchSum, cycles, depth;
        size_t speedEnv, depthEnv;
    };

    // What the detection gives these takes, pinned so that a faster detection is proven to give the same
    const Case cases[] = {
        { 0, 1, 5, 579, 2.9182978414513139, 1168.4836164618255, 1.2372121203497453, 12.003812893021012,
          0.39995875067244785, 0, 4 },
        { 1, 1, 31, 529, 0.016839131348796443, 1159.8329412346593, 23.831669795187267, 11.004143051218545,
          0.30108667925463967, 2, 4 },
        { 2, 1, 51, 385, 2.6236543525645342, 687.61889572757366, 52.629698153078316, 7.9952290262862871,
          0.53143664693140658, 2, 4 },
        { 3, 1, 202, 337, 1.5175614201815932, 721.55398166956365, 95.750311228201383, 7, 0.29966395459049472, 0, 0 },
        { 4, 1, 27, 376, -2.8138505416667274, 799.19757727652438, 8.0632832080200476, 7.4899999999999993, 0.25, 0, 0 },
    };

    for (const auto& c : cases)
    {
        auto n = recordedPitchTake (c.kind);
        ASSERT_EQ (detectPitchLfos (n, LfoDetectParams::gentle()), c.captured) << c.kind;
        // The front() calls below need an LFO to exist. Every row expects one, so this stops the
        // test before an empty list is read.
        ASSERT_EQ (n.lfos.size(), (size_t) c.captured) << c.kind;

        double valueSum = 0.0, timeSum = 0.0, pitchSum = 0.0;
        size_t rendered = 0;

        for (const auto& lfo : n.lfos)
        {
            rendered += lfo.renderedPoints.size();

            for (size_t i = 0; i < lfo.renderedPoints.size(); ++i)
            {
                valueSum += lfo.renderedPoints[i].value;
                // The weights run from 1 to 7 by index, so two neighbouring points that swapped
                // their times change the sum, which a plain sum would miss.
                timeSum += lfo.renderedPoints[i].t * (double) (i % 7 + 1);
            }
        }

        // The vertical handle parts are added in, so a changed curve between unchanged points
        // shows up too.
        for (const auto& p : n.pitchPoints)
            pitchSum += p.value + p.t + p.outY() + p.inY();

        EXPECT_EQ (n.pitchPoints.size(), c.pitchPoints) << c.kind;
        EXPECT_EQ (rendered, c.renderedPoints) << c.kind;
        // The comparison allows a difference of just a few units in the last place, so even the
        // order of the additions above matters.
        EXPECT_DOUBLE_EQ (valueSum, c.renderedValueSum) << c.kind;
        EXPECT_DOUBLE_EQ (timeSum, c.renderedTimeSum) << c.kind;
        EXPECT_DOUBLE_EQ (pitchSum, c.pitchSum) << c.kind;
        EXPECT_DOUBLE_EQ (n.lfos.front().cycles, c.cycles) << c.kind;
        EXPECT_DOUBLE_EQ (n.lfos.front().depth, c.depth) << c.kind;
        EXPECT_EQ (n.lfos.front().speedEnv.size(), c.speedEnv) << c.kind;
        EXPECT_EQ (n.lfos.front().depthEnv.size(), c.depthEnv) << c.kind;
    }
}
