/*
 * Checks how captured pitch and lane curves are thinned out: Musical mode keeps holds and turning
 * points, and Geometric mode uses Douglas-Peucker. Curves are generated from formulas, reduced,
 * then judged by their point count and by how far the result strays from the input. The Geometric
 * results are also compared, index by index, with those of a separate Python script. Strength sets
 * the pitch tolerance that both the direct calls and the note's own entry point depend on.
 */
#include "model/notes/curves/PitchCurveSimplify.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace velmora::model;

namespace
{
// The raw capture flag has to be set, since simplifyPitchCurve leaves the pitch points of other
// notes as they are.
NoteData capturedNote (CurvePointList pitch, double length = 1.0)
{
    NoteData n;
    n.length = length;
    n.pitchPoints = std::move (pitch);
    n.rawCapture = true;
    return n;
}

// Samples f evenly from t 0 to 1 with both ends included. The count must be at least 2, because
// the step divides by count - 1. A plain function pointer is taken, so only lambdas without
// captures can be passed.
CurvePointList sampled (int count, double (*f) (double))
{
    CurvePointList points;
    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / (count - 1);
        points.emplace_back (t, f (t));
    }
    return points;
}

MusicalSimplifyParams params (double gridStep = 0.0, double length = 1.0)
{
    return pitchSimplifyParams (1.0, false, gridStep, 0.0, length);
}
} // namespace

TEST (PitchCurveSimplify, ToleranceFollowsStrength)
{
    EXPECT_NEAR (pitchToleranceFromStrength (0.0), 0.008, 1e-15);
    EXPECT_NEAR (pitchToleranceFromStrength (1.0), 0.08, 1e-15);
    EXPECT_NEAR (pitchToleranceFromStrength (7.0), 0.08, 1e-15);
    // The scale is geometric: each step in strength multiplies the tolerance, with a factor of 10
    // from 0 to 1. Halfway gives 0.008 times the root of 10, about 0.025, not the average of the
    // ends. Strengths above 1 are held at 1, as the line before shows.
    EXPECT_NEAR (pitchToleranceFromStrength (0.5), 0.008 * std::sqrt (10.0), 1e-15);
}

TEST (PitchCurveSimplify, EntryPointHonoursItsFlagAndMode)
{
    const auto wobble = sampled (40, [] (double t) { return std::sin (t * 20.0); });

    // Mode 0 is Musical, 1 is Geometric and 2 is off.
    const struct
    {
        const char* name;
        bool raw;
        int mode;
        CurvePointList pitch;
        bool unchanged;
    } cases[] = {
        { "not a raw capture", false, 0, wobble, true },
        { "mode off", true, 2, wobble, true },
        { "two points never change", true, 0, { CurvePoint (0, 0), CurvePoint (1, 3) }, true },
        { "musical reduces", true, 0, wobble, false },
        { "geometric reduces", true, 1, wobble, false },
    };

    for (const auto& c : cases)
    {
        auto note = capturedNote (c.pitch);
        note.rawCapture = c.raw;
        note.simplifyPitchCurve (false, c.mode, 0.25, 1.0, 0.75, false);
        // The flag ends up cleared in every case, even when the mode is off, so a second call
        // would find nothing to reduce.
        EXPECT_FALSE (note.rawCapture) << c.name;
        EXPECT_EQ (note.pitchPoints == c.pitch, c.unchanged) << c.name;
        EXPECT_LE (note.pitchPoints.size(), c.pitch.size()) << c.name;
    }

    // Three points in Musical mode go through Douglas-Peucker at the pitch tolerance.
    auto three = capturedNote ({ CurvePoint (0, 0), CurvePoint (0.5, 0.05), CurvePoint (1, 0) });
    three.simplifyPitchCurve (false, 0, 0.25, 1.0, 0.75, false);
    // The middle point is only 0.05 semitone off the line between its neighbours, under the 0.08
    // tolerance at strength 1, so it goes.
    EXPECT_EQ (three.pitchPoints.size(), 2u);

    // keepLfoSpans in Geometric mode leaves the pitch curve, but the lanes are still reduced.
    auto kept = capturedNote (wobble);
    // The lane rises by just 0.001 over the note, so its two end points are enough to describe it.
    kept.pressurePoints = sampled (30, [] (double t) { return 0.5 + 0.001 * t; });
    kept.simplifyPitchCurve (false, 1, 0.25, 1.0, 0.75, true);
    EXPECT_EQ (kept.pitchPoints, wobble);
    EXPECT_EQ (kept.pressurePoints.size(), 2u);
}

TEST (PitchCurveSimplify, MusicalKeepsHoldsTurnsAndFitsBetween)
{
    // A hold at 0 for a third of the note, a rise to 2, a hold at 2.
    CurvePointList step;
    for (int i = 0; i <= 60; ++i)
    {
        const double t = i / 60.0;
        // The holds alternate between two values 0.01 apart. The rise covers a third of the note
        // at slope 6, which is exactly 2 semitones, so the three parts meet without a jump.
        const double v = t < 1.0 / 3 ? 0.01 * (i % 2) : (t < 2.0 / 3 ? (t - 1.0 / 3) * 6.0 : 2.0 + 0.01 * (i % 2));
        step.emplace_back (t, v);
    }

    const auto reduced = simplifyCurveMusical (step, params (0.0, 2.0));
    ASSERT_GE (reduced.size(), 4u);
    EXPECT_LT (reduced.size(), 12u);
    EXPECT_NEAR (reduced.front().value, 0.005, 0.006); // the hold's mean level
    // Without handles the segment after the first point is not bent by it, so the hold stays
    // level.
    EXPECT_FALSE (reduced.front().hasHandles());
    EXPECT_NEAR (reduced.back().value, 2.0, 0.01);

    for (int i = 0; i <= 20; ++i)
    {
        const double t = i / 20.0;
        EXPECT_NEAR (evalPitchCurve (reduced, t), evalPitchCurve (step, t), 0.25) << t;
    }

    // A turning point of exactly the prominence survives; one just below it goes (the tolerance is wide
    // enough that nothing else keeps it).
    auto p = params();
    p.tolerance = 0.5;
    for (const double height : { p.turnProminence, p.turnProminence - 0.01 })
    {
        const CurvePointList peak { CurvePoint (0, 0), CurvePoint (0.5, height), CurvePoint (1, 0) };
        EXPECT_EQ (simplifyCurveMusical (peak, p).size(), height >= p.turnProminence ? 3u : 2u) << height;
    }
}

TEST (PitchCurveSimplify, ShortFlatInsideARampIsNoHold)
{
    // A steady rise with a short flat step in its middle: no flat hold level appears there.
    CurvePointList ramp;
    for (int i = 0; i <= 40; ++i)
    {
        const double t = i / 40.0;
        // The slope is 4, so the rise reaches 1.8 at t 0.45, rests there until 0.55 and goes on
        // from the same value.
        const double v = t < 0.45 ? t * 4 : (t < 0.55 ? 1.8 : 1.8 + (t - 0.55) * 4);
        ramp.emplace_back (t, v);
    }

    // With a length of 0.5 beat, the flat step lasts a tenth of that, 0.05 beat.
    auto p = params (0.0, 0.5);
    const auto reduced = simplifyCurveMusical (ramp, p);
    for (int i = 0; i <= 40; ++i)
        EXPECT_NEAR (evalPitchCurve (reduced, i / 40.0), ramp[(size_t) i].value, 0.2) << i;
}

TEST (PitchCurveSimplify, GeometricModeMatchesTheNumpyOracle)
{
    // The fixed seed gives the same curves on each run with the same standard library. Another
    // library may draw different noise, which does no harm because the script reads the very
    // points generated here.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-0.3, 0.3);

    struct Curve
    {
        double tolerance;
        std::vector<std::pair<double, double>> points;
    };
    std::vector<Curve> curves;

    for (int c = 0; c < 24; ++c)
    {
        Curve curve { 0.004 + 0.01 * c, {} };
        // Sizes run from 5 to 396 points and tolerances from 0.004 to 0.234, so short and long
        // curves are both covered.
        const int count = 5 + c * 17;
        double t = 0;
        for (int i = 0; i < count; ++i)
        {
            // Each step is at least 0.001, so times strictly increase and no two points share one.
            // The index lookup further down relies on that.
            t += 0.001 + (random() % 100) * 1e-4;
            // The factor c % 3 makes every third curve free of noise, and gives the others single
            // or double noise.
            curve.points.emplace_back (t, std::sin (t * (c + 1)) + noise (random) * (c % 3));
        }
        // Dividing by the last time scales the curve so that it ends at exactly 1.
        for (auto& point : curve.points)
            point.first /= t;
        curves.push_back (std::move (curve));
    }

    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-dp-oracle");
    const auto input = folder.getChildFile ("curves.txt");
    // Each curve at its own tolerance, then again at the note path's (strength 1: 0.08 semitone).
    const double notePathTolerance = pitchToleranceFromStrength (1.0);
    juce::String text;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& curve : curves)
        {
            // One line per curve: the tolerance first, then time and value pairs, each written to
            // 17 decimal places so that rounding in the text barely moves a point.
            text << juce::String (pass == 0 ? curve.tolerance : notePathTolerance, 17);
            for (const auto& [t, v] : curve.points)
                text << " " << juce::String (t, 17) << " " << juce::String (v, 17);
            text << "\n";
        }
    ASSERT_TRUE (input.replaceWithText (text));

    juce::ChildProcess python;
    const auto script = testsupport::sourceFolder().getChildFile ("tests/model/tools/data/geometric_oracle.py");
    // Debian's python3 (with python3-numpy), not one that a user's PATH puts first.
    const juce::File systemPython ("/usr/bin/python3");
    const auto python3 = systemPython.existsAsFile() ? systemPython.getFullPathName() : juce::String ("python3");
    ASSERT_TRUE (python.start (juce::StringArray { python3, script.getFullPathName(), input.getFullPathName() }));
    // Reading all the output waits until the script has finished, so the exit code is asked for
    // only afterwards.
    const auto output = python.readAllProcessOutput();
    ASSERT_EQ (python.getExitCode(), 0u) << output;

    const auto lines = juce::StringArray::fromLines (output.trim());
    // The script answers with one line per input line, 48 for 24 curves in two passes. Curve c has
    // its own tolerance at line c and the note path's at line c + 24.
    ASSERT_EQ (lines.size(), 2 * (int) curves.size()) << output;

    for (size_t c = 0; c < curves.size(); ++c)
    {
        std::vector<std::uint8_t> marks;
        // Fills one mark per point, where a nonzero mark means the point is kept. The indexes of
        // the marked points are then compared with the script's as text.
        douglasPeuckerKeep (curves[c].points, marks, curves[c].tolerance);
        juce::StringArray kept;
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks[i] != 0)
                kept.add (juce::String ((int) i));
        EXPECT_EQ (kept.joinIntoString (" "), lines[(int) c]) << "curve " << c;

        // The note's Geometric mode keeps the points the oracle keeps at the note path's tolerance.
        CurvePointList pitch;
        for (const auto& [t, v] : curves[c].points)
            pitch.emplace_back (t, v);
        auto note = capturedNote (pitch);
        note.simplifyPitchCurve (false, 1, 0.0, 1.0, 0.75, false);
        juce::StringArray notePath;
        // The reduced note holds points, not indexes, so each is looked up in the input by
        // equality. A point whose time or value had changed would match nothing, and its index
        // would be missing from the comparison.
        for (const auto& point : note.pitchPoints)
            for (size_t i = 0; i < pitch.size(); ++i)
                if (pitch[i] == point)
                    notePath.add (juce::String ((int) i));
        EXPECT_EQ (notePath.joinIntoString (" "), lines[(int) (c + curves.size())]) << "curve " << c;
    }
    folder.deleteRecursively();
}

TEST (PitchCurveSimplify, LanesKeepTheirShapeWithFewerPoints)
{
    // One full sine wave between 0.1 and 0.9. The reduced curve is checked between its points too,
    // since a low count alone would not show that the shape survived.
    auto lane = sampled (200, [] (double t) { return 0.5 + 0.4 * std::sin (t * 6.28318530718); });
    const auto before = lane;
    simplifyLaneCurve (lane, 0, 0.75, 0.0, 2.0, 0.25, false, false, 1.0, 0.0);
    EXPECT_LT (lane.size(), 40u);
    EXPECT_GE (lane.size(), 2u);
    for (int i = 0; i <= 50; ++i)
        EXPECT_NEAR (evalPitchCurve (lane, i / 50.0), evalPitchCurve (before, i / 50.0), 0.1) << i;

    auto small = CurvePointList { CurvePoint (0, 0.2), CurvePoint (1, 0.4) };
    simplifyLaneCurve (small, 0, 1.0, 0, 1, 0.25, false, false, 1.0, 0);
    EXPECT_EQ (small.size(), 2u);
}
