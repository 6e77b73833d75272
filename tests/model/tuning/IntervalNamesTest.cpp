/*
 * Checks the ratio names given to pitches, from plain cents up to whole tunings. The lower
 * functions turn cents into a ratio and a ratio into cents; the label functions measure a pitch
 * from a root, look for the tuning's degree there and name it. An empty string means that there is
 * no name.
 */
#include "model/tuning/IntervalNames.h"
#include "model/tuning/TuningLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::model;
using namespace velmora::model::intervalnames;

namespace
{
// An unknown name fails the test but does not stop it: the caller goes on with a default preset,
// so further failures may follow from the first.
TuningPreset intervalNamesBuiltIn (const juce::String& name)
{
    for (auto& preset : builtInTunings())
        if (preset.name == name)
            return preset;

    ADD_FAILURE() << name;
    return {};
}
} // namespace

// Cents are folded into one octave before the lookup. -498.045 becomes 701.955 and so 3/2, and
// 1199.995 is close enough to the octave to read 1/1.
TEST (IntervalNames, NamesCentsOnlyWithinAHundredthOfAListedRatio)
{
    struct Case
    {
        double cents;
        const char* name;
    };

    const Case cases[] = {
        { 701.955, "3/2" },  { 702.5, "" },      { 1199.995, "1/1" }, { -498.045, "3/2" },
        { 386.3137, "5/4" }, { 968.826, "7/4" }, { 0.0, "1/1" },      { 350.0, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (justNameForCents (c.cents), juce::String (c.name)) << c.cents;

    // The nearest name reaches 3 cents; the exact name only a hundredth
    EXPECT_EQ (nearestJustName (702.5), "3/2");
    EXPECT_EQ (nearestJustName (705.5), "");
}

TEST (IntervalNames, RatioTextAndCents)
{
    EXPECT_EQ (ratioText (7, 4), "7/4");
    EXPECT_NEAR (ratioToCents ("3/2"), 701.955, 0.001);
    // A ratio of zero has no logarithm, so 0 cents stands in for it. A bare number such as 2 is
    // read as 2/1.
    EXPECT_DOUBLE_EQ (ratioToCents ("0/2"), 0.0);
    EXPECT_NEAR (ratioToCents ("2"), 1200.0, 1e-9);

    NoteData note;
    note.ratioNum = 5;
    note.ratioDen = 4;
    EXPECT_EQ (noteRatioLabel (note), "5/4");
}

// 1190 is 10 cents below the root's octave but 490 above 700, so the answer is 1200, beyond the
// listed degrees. An empty list gives 0.
TEST (IntervalNames, NearestDegreeLooksAnOctaveEitherSide)
{
    EXPECT_DOUBLE_EQ (nearestDegree ({ 0.0, 700.0 }, 1190.0), 1200.0);
    EXPECT_DOUBLE_EQ (nearestDegree ({ 0.0, 700.0 }, 650.0), 700.0);
    EXPECT_DOUBLE_EQ (nearestDegree ({}, 650.0), 0.0);
}

TEST (IntervalNames, WhichTuningsHaveNames)
{
    EXPECT_FALSE (hasIntervalNames (TuningPreset {})); // plain 12-TET
    EXPECT_FALSE (hasIntervalNames (
        makeCentsPreset ("flat", "Custom", { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100 }, {})));
    EXPECT_TRUE (hasIntervalNames (intervalNamesBuiltIn ("5-Limit Major")));
    EXPECT_TRUE (hasIntervalNames (makeTuningFromScaleCents ("just fifth", "Custom", { 0.0, 701.955 }, 1200.0, true)));
    // The degrees are those of the line above; the octave of 1210 cents is what takes the names
    // away.
    EXPECT_FALSE (hasIntervalNames (makeTuningFromScaleCents ("stretched", "Custom", { 0.0, 701.955 }, 1210.0, true)));
}

TEST (IntervalNames, LabelsPitchesOfAJustTuningAgainstTheRoot)
{
    const auto just = intervalNamesBuiltIn ("5-Limit Major");

    // G above a C root, tuned a just fifth: 67 - 0.01955 semitones
    EXPECT_EQ (tunedPitchLabel (just, 67.0 + 1.955 / 100.0, 0, 440.0, 0.01), "3/2");
    EXPECT_EQ (tunedPitchLabel (just, 60.0, 0, 440.0, 0.01), "1/1");
    // The same pitch against a D root is no degree of the tuning
    EXPECT_EQ (tunedPitchLabel (just, 67.0 + 1.955 / 100.0, 2, 440.0, 0.01), "");
    // A 12-TET fifth is two cents off the just one
    EXPECT_EQ (tunedPitchLabel (just, 67.0, 0, 440.0, 0.01), "");

    // Three degrees per octave are enough: 5/4 is also found an octave up, at 72 + 3.86314.
    const auto scale = makeTuningFromScaleCents ("fifths", "Custom", { 0.0, 386.314, 701.955 }, 1200.0, false);
    EXPECT_EQ (tunedPitchLabel (scale, 60.0 + 7.01955, 0, 440.0, 0.01), "3/2");
    EXPECT_EQ (tunedPitchLabel (scale, 72.0 + 3.86314, 0, 440.0, 0.01), "5/4");
}

// The tuning must have as many degrees as the grid has divisions. On twelve, 64 - 0.13686 is
// 386.314 cents above C and reads 5/4, while 67.3 is 730 cents and near no degree.
TEST (IntervalNames, LabelsEdoDegreesOnlyWhenTheTuningDescribesTheGrid)
{
    const auto just = intervalNamesBuiltIn ("5-Limit Major");
    tuningsnap::Grid twelve;
    ASSERT_EQ ((int) Tuning::degreeTable (just, 12).size(), 12);
    EXPECT_EQ (edoDegreeLabel (just, twelve, 67.0 + 1.955 / 100.0, 0, 440.0, 0.01), "3/2");
    EXPECT_EQ (edoDegreeLabel (just, twelve, 64.0 - 13.686 / 100.0, 0, 440.0, 0.01), "5/4");
    EXPECT_EQ (edoDegreeLabel (just, twelve, 67.3, 0, 440.0, 0.01), "");

    tuningsnap::Grid edo31;
    edo31.divisions = 31;
    EXPECT_EQ (edoDegreeLabel (just, edo31, 67.0 + 1.955 / 100.0, 0, 440.0, 0.01), ""); // 12 degrees are not 31
}
