/*
 * Checks the two ways of thinning a curve: simplifyNotePitchPoints, which works on a note with
 * settings and optional statistics, and reduceCurveToPointCount, which aims at a number of points.
 * The note tests follow the result through point removal, quantizing and the return of points that
 * an LFO or chop is anchored to. The count tests cover the limits by hand and then compare many
 * generated curves with a Python script that solves the same task.
 */
#include "model/notes/curves/NoteCurveSimplify.h"
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/NoteData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace velmora::model;

namespace
{
NoteData noteWith (CurvePointList pitch, double start = 0.0, double length = 2.0)
{
    NoteData n;
    n.start = start;
    n.length = length;
    n.pitch = 60;
    n.pitchPoints = std::move (pitch);
    return n;
}

/** A wobbly recorded curve: count points of a vibrato over a slow rise. */
CurvePointList recordedCurve (int count, double depth = 0.4)
{
    CurvePointList points;

    for (int i = 0; i < count; ++i)
    {
        // Dividing by count - 1 puts the last point exactly on 1.0. The count must be at least 2,
        // as a single point would give 0 / 0.
        const double t = (double) i / (count - 1);
        // Forty radians over the note make a little over six waves, enough detail for a simplifier
        // to have something to remove.
        points.emplace_back (t, 0.8 * t + depth * std::sin (t * 40.0));
    }

    return points;
}

void expectHandlesWithinSegments (const CurvePointList& points)
{
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto& a = points[i];
        const auto& b = points[i + 1];
        EXPECT_GE (a.outX(), 0.0) << i;
        EXPECT_LE (b.inX(), 0.0) << i;
        // The two handles inside a segment may together be no longer than the segment. If they
        // overlapped, the curve could turn back in time.
        EXPECT_LE (a.outX() - b.inX(), b.t - a.t + 1e-12) << i;
    }
}
} // namespace

TEST (NoteCurveSimplify, ShortCurvesComeBackAsTheyWere)
{
    // Lists of zero, one and two points have no interior point that could be removed. The pair
    // carries handles, so a result rebuilt without them would not compare equal.
    for (const auto& curve : { CurvePointList {}, CurvePointList { CurvePoint (0.3, 1.0) },
                               CurvePointList { CurvePoint (0.0, 0.2, 0, 0, 0.1, 0.3), CurvePoint (1.0, 0.5) } })
    {
        PitchSimplifyStats stats;
        // A marker: it can only still be 7.0 afterwards if the call did not write the field.
        stats.maxErrorCents = 7.0;
        const auto result = simplifyNotePitchPoints (noteWith (curve), {}, &stats);
        EXPECT_EQ (result, curve);
        EXPECT_EQ (stats.pointsBefore, (int) curve.size());
        EXPECT_EQ (stats.pointsAfter, (int) curve.size());
        EXPECT_EQ (stats.maxErrorCents, 7.0); // the error fields are left alone
    }
}

TEST (NoteCurveSimplify, MethodsTable)
{
    struct Case
    {
        const char* name;
        int method;
        bool curveFit;
        double quantize;
        bool levelsOnly;
        double snapReach;
    };

    const Case cases[] = {
        { "musical, fitted", 0, true, 0.0, false, 0.0 },
        { "musical, plain with time snap", 0, false, 0.0, false, 0.1 },
        { "musical, quantized", 0, false, 1.0, false, 0.0 },
        { "musical, levels only", 0, true, 0.5, true, 0.0 },
        { "geometric", 1, true, 0.0, false, 0.2 },
        { "geometric, quantized", 1, false, 0.5, false, 0.0 },
        { "geometric, levels only", 1, false, 0.5, true, 0.0 },
    };

    const auto source = recordedCurve (200);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PitchSimplifySettings settings;
        settings.method = c.method;
        settings.strength = 0.7;
        settings.curveFit = c.curveFit;
        settings.quantizeStep = c.quantize;
        settings.levelsOnly = c.levelsOnly;
        settings.timeSnapReach = c.snapReach;
        const auto note = noteWith (source, 1.0, 2.0);
        // A copy taken before the call, to compare the whole note with afterwards.
        const auto before = note;
        PitchSimplifyStats stats;
        const auto result = simplifyNotePitchPoints (note, settings, &stats);

        EXPECT_EQ (note, before); // the note is only read
        ASSERT_GE (result.size(), 2u);
        EXPECT_LT (result.size(), source.size());
        EXPECT_EQ (stats.pointsBefore, 200);
        EXPECT_EQ (stats.pointsAfter, (int) result.size());
        // Only the end times are compared exactly, since quantizing may move the end values.
        EXPECT_EQ (result.front().t, source.front().t);
        EXPECT_EQ (result.back().t, source.back().t);
        // A root mean square can't exceed the largest single error, so this order holds whatever
        // the curve.
        EXPECT_GE (stats.maxErrorCents, stats.rmsErrorCents);
        EXPECT_GT (stats.maxErrorCents, 0.0);
        expectHandlesWithinSegments (result);

        for (size_t i = 1; i < result.size(); ++i)
            EXPECT_GE (result[i].t, result[i - 1].t);

        // Method 1 only picks points and never fits curves between them, so handles must not
        // appear even in the row that has curveFit on.
        if (c.method == 1)
            for (const auto& p : result)
                EXPECT_FALSE (p.hasHandles());

        // The hard quantize puts every value on the grid; levels only (without a polish) quantizes nothing
        if (c.quantize > 0.0 && ! c.levelsOnly)
            for (const auto& p : result)
                EXPECT_NEAR (p.value / c.quantize, std::round (p.value / c.quantize), 1e-9);

        if (c.levelsOnly && (c.method == 1 || ! c.curveFit))
            EXPECT_EQ (result, simplifyNotePitchPoints (note,
                                                        [s = settings]() mutable
                                                        {
                                                            // The lambda changes its own copy of the settings
                                                            // and is called at once. It gives the same run
                                                            // without a grid, which has to match because levels
                                                            // only leaves the values alone here.
                                                            s.quantizeStep = 0.0;
                                                            return s;
                                                        }()));
    }
}

TEST (NoteCurveSimplify, QuantizeHonoursTheGridOffset)
{
    PitchSimplifySettings settings;
    settings.method = 1;
    // Strength 0 removes no points, so the three results can be matched one to one with the input.
    settings.strength = 0.0;
    settings.quantizeStep = 1.0;
    // The offset moves the grid lines to -0.5, 0.5 and so on: 0.2 goes up to 0.5 and -0.3 down to
    // -0.5. Without it both would become 0.
    settings.pitchOffset = 0.5;
    const auto result = simplifyNotePitchPoints (
        noteWith ({ CurvePoint (0.0, 0.2), CurvePoint (0.5, -0.3), CurvePoint (1.0, 0.2) }), settings);
    ASSERT_EQ (result.size(), 3u);
    EXPECT_DOUBLE_EQ (result[0].value, 0.5);
    EXPECT_DOUBLE_EQ (result[1].value, -0.5);
    EXPECT_DOUBLE_EQ (result[2].value, 0.5);
}

TEST (NoteCurveSimplify, AnUnchangedCurveHasNoError)
{
    PitchSimplifySettings settings;
    settings.method = 1;
    settings.strength = 0.0;
    const CurvePointList curve { CurvePoint (0.0, 0.0), CurvePoint (0.4, 1.0), CurvePoint (1.0, -0.5) };
    PitchSimplifyStats stats;
    EXPECT_EQ (simplifyNotePitchPoints (noteWith (curve), settings, &stats), curve);
    // An exact comparison works because the same curve comes back, so every difference is 0 and
    // nothing is rounded.
    EXPECT_EQ (stats.maxErrorCents, 0.0);
    EXPECT_EQ (stats.rmsErrorCents, 0.0);
}

TEST (NoteCurveSimplify, AnchoredPointsStay)
{
    // The wobble is only 0.02 deep, so at full strength the anchored points have little shape of
    // their own to keep them in.
    auto note = noteWith (recordedCurve (60, 0.02));
    NoteLfo lfo;
    lfo.ai0 = 5;
    lfo.t0 = note.pitchPoints[5].t;
    // With no index the end is looked up by time, which point 40 matches.
    lfo.ai1 = -1;
    lfo.t1 = note.pitchPoints[40].t; // found by its time
    note.lfos.push_back (lfo);
    note.hasChop = true;
    note.chop->ra0 = 99; // out of range and no point at that time: not kept
    // Points lie 1/59 apart, so none falls on this time: the nearest are at about 0.119 and 0.136.
    note.chop->rangeStart = 0.123456;
    note.chop->ra1 = -1;
    note.chop->rangeEnd = 1.0;

    for (const int method : { 0, 1 })
    {
        PitchSimplifySettings settings;
        settings.method = method;
        settings.strength = 1.0;
        settings.quantizeStep = 0.5;
        const auto result = simplifyNotePitchPoints (note, settings);

        for (const int anchored : { 5, 40 })
        {
            const auto& a = note.pitchPoints[(size_t) anchored];
            // Searched by time and not by value, because a point that survived the simplifying is
            // quantized and may have moved up or down.
            const auto found = std::find_if (result.begin(), result.end(),
                                             [&a] (const CurvePoint& p) { return std::abs (p.t - a.t) <= 1e-6; });
            ASSERT_NE (found, result.end()) << method << " " << anchored;
        }

        EXPECT_TRUE (std::none_of (result.begin(), result.end(),
                                   [] (const CurvePoint& p) { return std::abs (p.t - 0.123456) <= 1e-6; }));
        expectHandlesWithinSegments (result);
    }
}

TEST (NoteCurveSimplify, ADroppedAnchorReturnsWithItsExactValueAfterTheQuantize)
{
    // A flat line keeps only its ends; the LFO hangs on the middle point and the chop on the first one
    auto note = noteWith ({ CurvePoint (0.0, 0.3), CurvePoint (0.25, 0.3), CurvePoint (0.5, 0.3, -0.1, 0.2, 0.1, 0.2),
                            CurvePoint (0.75, 0.3), CurvePoint (1.0, 0.3) });
    NoteLfo lfo;
    // Index 2 is the middle point, the one that lies on the line and would be dropped if nothing
    // hung on it.
    lfo.ai0 = 2;
    lfo.t0 = 0.5;
    lfo.ai1 = 4;
    lfo.t1 = 1.0;
    note.lfos.push_back (lfo);
    note.hasChop = true;
    note.chop->ra0 = 0;
    note.chop->rangeStart = 0.0;
    note.chop->ra1 = -1;
    note.chop->rangeEnd = 1.0;

    PitchSimplifySettings settings;
    settings.method = 1;
    // On whole steps 0.3 becomes 0.0. The middle point is put back after this step, which is why
    // it can still hold 0.3; restored earlier it would be rounded like the ends.
    settings.quantizeStep = 1.0;
    const auto result = simplifyNotePitchPoints (note, settings);

    // The kept ends are quantized like the rest; the restored middle keeps 0.3 and loses its handles
    ASSERT_EQ (result.size(), 3u);
    EXPECT_EQ (result[0].value, 0.0);
    EXPECT_EQ (result[1].t, 0.5);
    EXPECT_EQ (result[1].value, 0.3);
    EXPECT_FALSE (result[1].hasHandles());
    EXPECT_EQ (result[2].value, 0.0);
}

//==============================================================================
TEST (ReduceCurveToPointCount, EdgeCases)
{
    // The handles and flags are there to show whether a result is the untouched input or a rebuilt
    // list.
    const CurvePointList curved { CurvePoint (0.0, 0.0, 0, 0, 0.1, 0.2, true, false),
                                  CurvePoint (0.5, 1.0, -0.1, 0, 0.1, 0, false, true),
                                  CurvePoint (1.0, 0.0, -0.2, 0.1, 0, 0) };

    // At or above the count: the curve as it was, handles and flags included
    EXPECT_EQ (reduceCurveToPointCount (curved, 3), curved);
    EXPECT_EQ (reduceCurveToPointCount (curved, 64), curved);

    // Below it: points lose handles and flags
    const auto two = reduceCurveToPointCount (curved, 2);
    ASSERT_EQ (two.size(), 2u);
    for (const auto& p : two)
    {
        EXPECT_FALSE (p.hasHandles());
        EXPECT_FALSE (p.isBroken());
        EXPECT_FALSE (p.isAuto());
    }

    // Target 2 with every interior point within 0.5 of the line keeps only the ends
    CurvePointList flat;
    // Even points lie at 0.3 and odd ones at 0.5. Both ends are even, so the line between them
    // runs at 0.3 and no point strays more than 0.2 from it.
    for (int i = 0; i <= 20; ++i)
        flat.emplace_back (i / 20.0, 0.3 + 0.4 * ((i % 2) ? 1.0 : 0.0) * 0.5);
    const auto ends = reduceCurveToPointCount (flat, 2);
    ASSERT_EQ (ends.size(), 2u);
    EXPECT_EQ (ends.front().t, 0.0);
    EXPECT_EQ (ends.back().t, 1.0);

    // Targets below 2 still keep the ends; an empty curve stays empty
    EXPECT_EQ (reduceCurveToPointCount (flat, -5).size(), 2u);
    EXPECT_TRUE (reduceCurveToPointCount ({}, -1).empty());
}

TEST (ReduceCurveToPointCount, MatchesTheOracle)
{
    // A fixed seed gives the same curves on each run with the same standard library, so a failing
    // case number can be looked up again.
    std::mt19937 random (11);
    std::normal_distribution<double> noise (0.0, 0.05);

    struct Case
    {
        int target;
        CurvePointList points;
    };
    std::vector<Case> cases;

    for (int c = 0; c < 30; ++c)
    {
        // Targets run from 2 to 41 and stay below the case's point count, which runs from 10 to
        // 271, so each case really has to drop points.
        Case k { 2 + (c * 7) % 40, {} };
        const int count = 10 + c * 9;
        const bool laneBeats = c % 2 == 1; // lane points run in beats
        for (int i = 0; i < count; ++i)
        {
            // Odd cases run from 0 to 8 instead of 0 to 1, so a reduction that depends on the time
            // scale would show up.
            const double t = (double) i / (count - 1) * (laneBeats ? 8.0 : 1.0);
            k.points.emplace_back (t, 0.5 + 0.4 * std::sin (t * (1 + c % 5)) + noise (random));
        }
        cases.push_back (std::move (k));
    }

    const auto folder = testsupport::createUniqueTemporaryFolder ("velmora-count-oracle");
    const auto input = folder.getChildFile ("curves.txt");
    juce::String text;

    for (const auto& k : cases)
    {
        // One line per case: the target, then the time and value of each point. Seventeen decimal
        // places keep the script's numbers practically equal to those used here, so close choices
        // between points fall the same way.
        text << k.target;
        for (const auto& p : k.points)
            text << " " << juce::String (p.t, 17) << " " << juce::String (p.value, 17);
        text << "\n";
    }

    ASSERT_TRUE (input.replaceWithText (text));

    const auto script = testsupport::sourceFolder().getChildFile ("tests/model/notes/data/count_reduce_oracle.py");
    // The system's own interpreter is preferred; elsewhere python3 is looked up on the search
    // path.
    const juce::File systemPython ("/usr/bin/python3");
    const auto python3 = systemPython.existsAsFile() ? systemPython.getFullPathName() : juce::String ("python3");
    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray { python3, script.getFullPathName(), input.getFullPathName() }));
    // Reading the output blocks until the script has finished, so the exit code has to be asked
    // for after it.
    const auto output = python.readAllProcessOutput();
    ASSERT_EQ (python.getExitCode(), 0u) << output;
    // Trimming drops the final line break, which could otherwise count as an extra empty line and
    // upset the comparison with the number of cases.
    const auto lines = juce::StringArray::fromLines (output.trim());
    ASSERT_EQ (lines.size(), (int) cases.size()) << output;

    for (size_t c = 0; c < cases.size(); ++c)
    {
        const auto& k = cases[c];
        const auto kept = reduceCurveToPointCount (k.points, k.target);
        EXPECT_LE ((int) kept.size(), std::max (k.target, 2)) << c;
        // The script answers with indexes, so the kept points are turned back into indexes by
        // exact time and value. This works only while the reduction returns source points
        // unchanged; times within a curve differ, so a point matches one index.
        juce::StringArray indices;

        for (const auto& p : kept)
            for (size_t i = 0; i < k.points.size(); ++i)
                if (k.points[i].t == p.t && k.points[i].value == p.value)
                    indices.add (juce::String ((int) i));

        EXPECT_EQ (indices.joinIntoString (" "), lines[(int) c]) << "case " << c;
    }

    folder.deleteRecursively();
}
