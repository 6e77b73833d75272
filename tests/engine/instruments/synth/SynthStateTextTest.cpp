/*
 * These tests pin down the text forms used in synth states: curve points as comma-separated fields
 * with semicolons between points, and wavetable samples as a byte count, a dot and encoded 16-bit
 * values. Each form is written and read back, then the readers are given damaged text.
 */
#include "engine/instruments/synth/SynthStateText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

TEST (SynthStateText, PointListsRoundTripAndReadLeniently)
{
    EXPECT_EQ (curvePointsToText ({}), "");
    EXPECT_EQ (curvePointsToText ({ CurvePoint (0.5, 1.0) }), "0.50000,1.00000,0.00000,0.00000,0.00000,0.00000,0");

    const std::vector<CurvePoint> points { { 0.0, -1.0, 0.0, 0.0, 0.1, 0.25, true }, { 1.0, 0.5 } };
    const auto read = curvePointsFromText (curvePointsToText (points));
    ASSERT_EQ (read.size(), 2u);
    EXPECT_TRUE (read[0].isBroken());
    EXPECT_DOUBLE_EQ (read[0].outY(), 0.25);

    // A point needs two fields, and later ones may be missing. Unreadable or non-finite numbers
    // become 0, huge ones stop at 1.0e6, empty items are skipped, and "yes" does not set the flag.
    const struct
    {
        const char* text;
        size_t count;
        double value;
        bool broken;
    } cases[] = {
        { "0.2,0.7", 1, 0.7, false },     { "0.2", 0, 0.0, false },
        { "0.2,x,1,2,3", 1, 0.0, false }, { "0,nan,0,0,0,0,1", 1, 0.0, true },
        { "0,inf", 1, 0.0, false },       { "0,1e300", 1, 1.0e6, false },
        { ";;0.1,0.2;;", 1, 0.2, false }, { "0,1,0,0,0,0,yes", 1, 1.0, false },
    };

    for (const auto& c : cases)
    {
        const auto p = curvePointsFromText (c.text);
        ASSERT_EQ (p.size(), c.count) << c.text;

        if (c.count > 0)
        {
            EXPECT_DOUBLE_EQ (p[0].value, c.value) << c.text;
            EXPECT_EQ (p[0].isBroken(), c.broken) << c.text;
            EXPECT_FALSE (p[0].isAuto());
        }
    }

    // More points than the reader accepts: the surplus is dropped, and the rest is still returned.
    juce::String many;

    for (int i = 0; i < 5000; ++i)
        many << "0,0;";

    EXPECT_EQ ((int) curvePointsFromText (many).size(), maxCurvePointsRead);
}

TEST (SynthStateText, WavetableSamplesUseTheFrameworksText)
{
    std::vector<float> frame (2048, 0.0f);
    frame[0] = 0.5f;
    // Samples beyond full scale are clipped, so -2 returns as -1, and NaN is stored as 0.
    frame[1] = -2.0f;
    frame[2] = std::nanf ("");
    const auto text = encodeSampleArray (frame);
    EXPECT_TRUE (text.startsWith ("4096."));
    EXPECT_EQ (text.length(), 5 + 5462);

    const auto read = decodeSampleArray (text);
    ASSERT_EQ (read.size(), 2048u);
    EXPECT_FLOAT_EQ (read[0], 16384.0f / 32767.0f);
    EXPECT_FLOAT_EQ (read[1], -1.0f);
    EXPECT_EQ (read[2], 0.0f);

    // A count the text can't hold, or above the cap, is refused before anything is allocated.
    for (const char* bad :
         { "", "abc", ".", "12", "999999999999.abc", "4096.short", "-4.abcd", "2000000.", "4096x.abc" })
        EXPECT_TRUE (decodeSampleArray (bad).empty()) << bad;
}
