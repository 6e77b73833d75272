/*
 * Pins down the small free functions that notes and lanes rely on: controller names and lane
 * number codes, lane colours, ratio search, channel filling, the default base note rule and id
 * allocation. Most tests run a table of inputs with expected results, so a new case is one more
 * row. The base note rule is shared global state, which its test has to put back.
 */
#include "model/notes/types/ModelHelpers.h"
#include "model/notes/types/CCAutomationLane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora::model;

namespace
{
//==============================================================================
TEST (ControllerNames, TableNamesAndNumbers)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "Bank Select" },
        { 1, "Modulation Wheel" },
        { 3, "CC3" },
        { 10, "Pan Position" },
        { 19, "Gen Purpose 4" },
        { 51, "GP 4 LSB" },
        { 64, "Sustain Pedal" },
        { 83, "GP 8" },
        { 101, "RPN MSB" },
        { 120, "CC120" },
        { 127, "Reset All Ctrl" },
        { -1, "CC-1" },
        { -1005, "CC-1005" },
        { 128, "CC128" },
    };

    for (const auto& [cc, name] : cases)
        EXPECT_EQ (controllerName (cc), juce::String (name)) << cc;

    // The number goes in front only where the table has a real name. An unnamed controller already
    // reads "CC3", and a prefix would double it.
    EXPECT_EQ (ccDisplayName (1), "CC1 - Modulation Wheel");
    EXPECT_EQ (ccDisplayName (3), "CC3");
    EXPECT_EQ (ccDisplayName (-2), "CC-2");

    CCAutomationLane lane;
    lane.cc = 7;
    EXPECT_EQ (lane.displayName(), "Volume");
    lane.name = "Filter";
    EXPECT_EQ (lane.displayName(), "Filter");
}

TEST (ControllerCodes, KindsAndIndices)
{
    EXPECT_TRUE (lanecc::isMidiCC (0));
    EXPECT_FALSE (lanecc::isMidiCC (lanecc::pitchBend));
    // Two negative blocks count downwards and meet without overlapping: -500 to -999 give index
    // -500 - cc, so 0 to 499, and slots start at -1000 with index -1000 - cc. Each lookup answers
    // -1 for the other's code.
    EXPECT_EQ (lanecc::builtInParameterIndex (-500), 0);
    EXPECT_EQ (lanecc::builtInParameterIndex (-999), 499);
    EXPECT_EQ (lanecc::builtInParameterIndex (-1000), -1);
    EXPECT_EQ (lanecc::mappableSlotIndex (-1000), 0);
    EXPECT_EQ (lanecc::mappableSlotIndex (-1127), 127);
    EXPECT_EQ (lanecc::mappableSlotIndex (-999), -1);
    EXPECT_EQ (lanecc::makeBuiltInParameter (7), -507);
    EXPECT_EQ (lanecc::laneNumberForParameter (3), -1003);
}

TEST (LaneColours, WrapIntoTheEightColours)
{
    EXPECT_EQ (laneColour (0), 0xff22c55eu);
    EXPECT_EQ (laneColour (7), 0xffa3e635u);
    EXPECT_EQ (laneColour (8), laneColour (0));
    EXPECT_EQ (laneColour (-1), laneColour (7));
    // The remainder of a negative number is negative in C++: -9 % 8 is -1, which must still land
    // on colour 7.
    EXPECT_EQ (laneColour (-9), laneColour (7));
}

//==============================================================================
TEST (RatioApproximation, FindsTheSimplestRatioWithinTolerance)
{
    struct Case
    {
        double semitones, tolerance;
        bool found;
        int num, den;
    };

    // 3/2 is about 702 cents, 2 away from 7 semitones; 5/4 is about 386, so 4 semitones needs the
    // wide tolerance of 15. A failed search still gives a usable 1/1.
    const Case cases[] = {
        { 7.0, 5.0, true, 3, 2 }, { 4.0, 15.0, true, 5, 4 }, { 12.0, 1.0, true, 2, 1 },
        { 0.0, 1.0, true, 1, 1 }, { 9.69, 1.0, true, 7, 4 }, { 0.5, 0.01, false, 1, 1 },
    };

    for (const auto& c : cases)
    {
        const auto r = approximateRatioForSemitones (c.semitones, c.tolerance);
        EXPECT_EQ (r.found, c.found) << c.semitones;
        EXPECT_EQ (r.num, c.num) << c.semitones;
        EXPECT_EQ (r.den, c.den) << c.semitones;

        if (r.found)
            EXPECT_LE (std::abs (r.cents), c.tolerance);
        else
            EXPECT_EQ (r.cents, 0.0);
    }
}

TEST (DefaultChannelCopy, AssignsTheChannelOnlyWhereAutomatic)
{
    std::vector<NoteData> notes (3);
    notes[1].channel = 4;

    // Starts longer than the source, to show that the copy replaces the old notes and leaves no
    // leftovers.
    std::vector<NoteData> target (5);
    copyNotesWithDefaultChannel (notes, target, 9);
    ASSERT_EQ (target.size(), 3u);
    EXPECT_EQ (target[0].channel, 9);
    EXPECT_EQ (target[1].channel, 4);

    copyNotesWithDefaultChannel (notes, target);
    EXPECT_EQ (target[0].channel, 0);
}

TEST (BaseNoteRule, NotesWithoutTheirOwnRuleFollowTheDefault)
{
    NoteData n;
    defaultBaseNoteRule = 2;
    EXPECT_EQ (effectiveBendMode (n), 2);
    n.bendMode = 1;
    EXPECT_EQ (effectiveBendMode (n), 1);
    // Tests in one process share this global, so a leftover 2 would change later results.
    defaultBaseNoteRule = 0;
}
} // namespace

TEST (FreeIds, CountersStopAtIntMaxAndThenTakeFreeIds)
{
    constexpr auto intMax = std::numeric_limits<int>::max();

    EXPECT_EQ (idAfter (0), 1);
    EXPECT_EQ (idAfter (-5), -4);
    EXPECT_EQ (idAfter (intMax - 1), intMax);
    EXPECT_EQ (idAfter (intMax), intMax);

    struct Case
    {
        int after;
        std::vector<int> used;
        int expected;
    };

    // The search starts just above the given id, but not below 1: after -3 the free -2 is passed
    // over and 2 is the answer. At the top of the int range it starts again from 1.
    const Case cases[] = {
        { 0, {}, 1 },
        { 0, { 4, 1, 2, 2 }, 3 },
        { -3, { 0, -1, 1 }, 2 },
        { 5, { 6, 7, 1 }, 8 },
        { intMax, { 1, 2 }, 3 },
        { intMax - 1, { intMax, 1 }, 2 },
        { intMax - 2, { intMax - 1, intMax }, 1 },
        { intMax - 2, { intMax - 1, intMax, 1, 2 }, 3 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (nextFreeId (c.after, c.used), c.expected) << c.after;
}
