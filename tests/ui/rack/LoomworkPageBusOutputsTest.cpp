/*
 * Checks how describeLayerOutputBuses turns bus names, targets and levels into the outputs shown
 * for a layer. The helper answers its two callbacks from maps, and LoomworkBusActivityTimes
 * carries the time a bus last sounded from one call to the next.
 */
#include "ui/editor/loomwork/LoomworkBusOutputs.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::ui;

namespace
{
struct Buses
{
    std::map<int, int> targets;
    std::map<int, float> levels;
    // The buses whose level was asked for, in the order of the calls.
    std::vector<int> takenFrom;

    std::vector<LoomworkPageTypes::Snapshot::CopyOutput>
        describe (const juce::StringArray& names, LoomworkBusActivityTimes& times, double now, int layer = 2)
    {
        // A bus without an entry answers -2 as its target, and the level map gives 0, silence, for
        // a bus not yet set.
        return describeLayerOutputBuses (
            names, layer, [this] (int b) { return targets.count (b) > 0 ? targets[b] : -2; },
            [this] (int b)
            {
                takenFrom.push_back (b);
                return levels[b];
            },
            times, now);
    }
};
} // namespace

TEST (LoomworkBusOutputs, NamesFollowTheBusNames)
{
    struct Case
    {
        juce::StringArray names, expected;
    };

    // A lone main bus gives no list at all. An empty name becomes "Out" and the bus index. The
    // final L goes when both extra names are numbered that way, but stays beside "Bass" and in "L"
    // and "XL", where no number precedes it.
    const Case cases[] = {
        { { "Main" }, {} },
        { { "Main", "", "Bass" }, { "Main", "Out 1", "Bass" } },
        { { "Main", "Out 3L", "Out 5L" }, { "Main", "Out 3", "Out 5" } },
        { { "Main", "Out 3L", "Bass" }, { "Main", "Out 3L", "Bass" } },
        { { "Main", "L" }, { "Main", "L" } },
        { { "Main", "XL" }, { "Main", "XL" } },
    };

    for (const auto& c : cases)
    {
        LoomworkBusActivityTimes times;
        Buses b;
        juce::StringArray got;

        for (const auto& o : b.describe (c.names, times, 1000.0))
            got.add (o.name);

        EXPECT_EQ (got, c.expected) << c.names.joinIntoString ("|");
    }
}

TEST (LoomworkBusOutputs, AtMostSixteenBusesWithTheirTargets)
{
    juce::StringArray names;

    for (int i = 0; i < 20; ++i)
        names.add ("Bus " + juce::String (i));

    LoomworkBusActivityTimes times;
    Buses b;
    b.targets = { { 1, 3 }, { 15, 0 } };
    const auto outs = b.describe (names, times, 1000.0);
    ASSERT_EQ (outs.size(), 16u);
    // Bus 0 has no entry in the targets, yet reports 0 and not the helper's -2, which bus 2 does
    // pass on.
    EXPECT_EQ (outs[0].bus, 0);
    EXPECT_EQ (outs[1].bus, 3);
    EXPECT_EQ (outs[2].bus, -2);
    EXPECT_EQ (outs[15].bus, 0);
    EXPECT_EQ (b.takenFrom.front(), 1) << "bus 0 keeps no activity";
    EXPECT_EQ (b.takenFrom.back(), 15);
}

TEST (LoomworkBusOutputs, ABusStaysActiveForOneAndAHalfSecondsAfterSound)
{
    struct Step
    {
        double now;
        float level;
        bool active;
    };

    // The last sound is at 1100 ms: at 2599 it is 1499 ms old and the bus still active, at 2600 it
    // is 1500 ms old and the bus is not.
    const Step steps[] = {
        { 1000.0, 0.0f, false }, // never heard
        { 1050.0, 0.0002f, false }, // below the threshold
        { 1100.0, 0.01f, true },    { 1150.0, 0.0f, true }, // silent again: the time is kept
        { 2599.0, 0.0f, true },     { 2600.0, 0.0f, false }, { 2650.0, 0.5f, true },
    };

    LoomworkBusActivityTimes times;
    Buses b;

    for (const auto& s : steps)
    {
        b.levels[1] = s.level;
        const auto outs = b.describe ({ "Main", "Aux" }, times, s.now);
        ASSERT_EQ (outs.size(), 2u);
        EXPECT_FALSE (outs[0].active);
        EXPECT_EQ (outs[1].active, s.active) << "at " << s.now;
    }

    // The steps ran for layer 2, the helper's default, whose bus 1 was heard at this very moment.
    // Layer 8 and bus 16 are refused even at full level.
    EXPECT_FALSE (times.note (3, 1, 0.0f, 2650.0)) << "each layer keeps its own times";
    EXPECT_FALSE (times.note (8, 1, 1.0f, 2650.0));
    EXPECT_FALSE (times.note (0, 16, 1.0f, 2650.0));
}
