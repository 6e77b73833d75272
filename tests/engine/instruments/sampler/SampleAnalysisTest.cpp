/*
 * Runs findNearestZeroCrossing and detectRootNote on signals built in memory. The crossing cases
 * wrap a list of floats in a mono SampleData and compare the returned index with the expected one;
 * getting the start position back means that no crossing was accepted. The root-note cases
 * generate a sine, confirm its frequency through a spectrum first, and only then compare the
 * detected MIDI note. The last test holds the inputs that must give -1.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/sampler/SampleAnalysis.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::engine;

using namespace instrumenttests;

namespace
{
SampleData sampleOf (const std::vector<float>& values)
{
    auto buffer = std::make_shared<juce::AudioBuffer<float>> (1, (int) values.size());

    for (size_t i = 0; i < values.size(); ++i)
        buffer->setSample (0, (int) i, values[i]);

    SampleData sample;
    sample.setBuffer (buffer);
    return sample;
}

//==============================================================================
struct CrossingCase
{
    const char* name;
    std::vector<float> values;
    // The expected index is that of the first sample after the sign change, or the position itself
    // when nothing qualifies.
    int position, radius, expected;
};

class ZeroCrossing : public ::testing::TestWithParam<CrossingCase>
{
};

TEST_P (ZeroCrossing, FindsTheNearestSignChangeBeyondTheDeadZone)
{
    const auto& c = GetParam();
    EXPECT_EQ (findNearestZeroCrossing (sampleOf (c.values), c.position, c.radius), c.expected) << c.name;
}

// Crossings of the signal below lie just after indices 2 (at 3) and 8 (at 9); position 6 is 3 from both.
const std::vector<float> twoCrossings = {
    0.5f, 0.5f, 0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f
};

// From position 6 the crossings at 3 and 9 are both three away, and 3 is expected. With radius 2
// neither is in reach, so 6 comes back, as it does for a negative radius. Samples at 0 or 1e-7 are
// too small to count as having a sign, so 0.5, 0, -0.5 holds no crossing although the signal
// changes sides.
INSTANTIATE_TEST_SUITE_P (
    Cases, ZeroCrossing,
    ::testing::Values (
        CrossingCase { "equal distance prefers the lower index", twoCrossings, 6, 10, 3 },
        CrossingCase { "nearest wins", twoCrossings, 8, 10, 9 },
        CrossingCase { "outside the radius", twoCrossings, 6, 2, 6 },
        CrossingCase { "touching zero is no crossing", { 0.5f, 0.0f, 0.5f, 1e-7f, -1e-7f, 0.5f }, 2, 10, 2 },
        CrossingCase { "through exact zero is no crossing", { 0.5f, 0.0f, -0.5f, -0.5f }, 1, 10, 1 },
        CrossingCase { "too short", { 0.5f }, 0, 10, 0 }, CrossingCase { "negative radius", twoCrossings, 6, -5, 6 }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

//==============================================================================
struct RootCase
{
    double hz, rate;
    int expected;
};

class RootNoteOfASine : public ::testing::TestWithParam<RootCase>
{
};

TEST_P (RootNoteOfASine, IsTheMidiNoteOfItsPeriod)
{
    const auto c = GetParam();
    const auto sine = makeSine (c.hz, c.rate, 20000);

    // The test signal is what it claims to be: its spectrum peaks at the tone.
    const auto spectrum = harmonicAmplitudes (sine.data() + 4096);
    // The search starts at bin 1, so a constant offset in bin 0 could not pass for the tone.
    int peakBin = 1;

    for (int k = 1; k < 1024; ++k)
        if (spectrum[(size_t) k] > spectrum[(size_t) peakBin])
            peakBin = k;

    // The peak may lie up to one bin from the tone. At 44.1 kHz a bin is about 21.5 Hz wide, so
    // 441 Hz falls at bin 20.48 and both 20 and 21 pass.
    EXPECT_NEAR (peakBin * c.rate / 2048.0, c.hz, c.rate / 2048.0);

    EXPECT_EQ (detectRootNote (sine.data(), (int) sine.size(), c.rate), c.expected);
}

// The expected note is the nearest one: 480 Hz lies at 69 + 12 * log2 (480 / 440) = 70.51 and so
// rounds up to 71, while 1000 Hz lies at 83.21 and gives 83.
INSTANTIATE_TEST_SUITE_P (Cases, RootNoteOfASine,
                          ::testing::Values (RootCase { 441.0, 44100.0, 69 }, RootCase { 220.5, 44100.0, 57 },
                                             RootCase { 882.0, 44100.0, 81 }, RootCase { 480.0, 48000.0, 71 },
                                             // A period of 44.1 samples: ten periods (lag 441) correlate a little
                                             // better than one, but the tone is still 1 kHz, not 100 Hz.
                                             RootCase { 1000.0, 44100.0, 83 }));

TEST (RootNote, NoClearPitchGivesMinusOne)
{
    const std::vector<float> silence (10000, 0.0f);
    EXPECT_EQ (detectRootNote (silence.data(), (int) silence.size(), 44100.0), -1);

    // A period of this tone is 100 samples, so 20 samples hold only a fifth of one.
    const auto shortSine = makeSine (441.0, 44100.0, 20);
    EXPECT_EQ (detectRootNote (shortSine.data(), (int) shortSine.size(), 44100.0), -1) << "no lag fits";

    std::vector<float> noise (10000);
    // The fixed seed makes the noise the same on each run, so the result cannot vary.
    juce::Random random (3);

    for (auto& v : noise)
        v = random.nextFloat() * 2.0f - 1.0f;

    EXPECT_EQ (detectRootNote (noise.data(), (int) noise.size(), 44100.0), -1);

    auto broken = makeSine (441.0, 44100.0, 10000);
    // One NaN among 10000 good samples has to end in -1, not in a note worked out from spoiled
    // sums.
    broken[5000] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (detectRootNote (broken.data(), (int) broken.size(), 44100.0), -1);

    EXPECT_EQ (detectRootNote (nullptr, 100, 44100.0), -1);
    EXPECT_EQ (detectRootNote (silence.data(), 100, 0.0), -1);
}
} // namespace
