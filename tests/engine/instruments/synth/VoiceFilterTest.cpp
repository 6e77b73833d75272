/*
 * Drives VoiceFilter with sines, noise and broken samples to check its gain per type, its setting
 * limits, its stability and the agreement of its three processing calls. The gain tests go through
 * gainAt(), which uses a new filter for each measurement, so no ringing carries over from one to
 * the next. The other tests set up their filters directly, normally with prepare() first and the
 * settings after it. State is kept per channel inside the filter, so samples must reach a channel
 * in order.
 */
#include "engine/instruments/InstrumentTestHelpers.h"

#include "engine/instruments/synth/VoiceFilter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::engine;

using namespace instrumenttests;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace voicefiltertest
{
namespace
{
constexpr double rate = 48000.0;

/** Steady-state peak gain of the filter for a sine of the given frequency. */
double gainAt (int type, double cutoff, double resonance, double hz, double drive = 0.0)
{
    VoiceFilter filter;
    filter.prepare (rate);
    filter.type = type;
    filter.setCutoff (cutoff);
    filter.setResonance (resonance);
    filter.setDrive (drive);

    // One second of a quiet sine, fed to channel 0 alone.
    const auto input = makeSine (hz, rate, 48000, 0.01);
    float peak = 0.0f;

    for (size_t i = 0; i < input.size(); ++i)
    {
        const float y = filter.processSample (input[i], 0);

        // The first half second is skipped so that the filter has settled. Even at resonance 1 and
        // a cutoff of 1000 Hz the ringing fades with a time constant of about 10 ms.
        if (i >= input.size() / 2)
            peak = std::max (peak, std::abs (y));
    }

    // Dividing by the input's amplitude turns the peak into a gain: an output peak of 0.005 is
    // 0.5, or -6 dB.
    return peak / 0.01;
}

//==============================================================================
struct ResponseCase
{
    const char* name;
    int type;
    double hz;
    // Linear gains, not dB. A minGain of 0 leaves only the upper limit in force.
    double minGain, maxGain;
};

class FilterResponse : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P (FilterResponse, PassesAndStopsWhereItsTypeSays)
{
    const auto& c = GetParam();
    // Cutoff and resonance are the same for each case, so the limits in the table below hold only
    // for 1000 Hz and resonance 0.
    const double gain = gainAt (c.type, 1000.0, 0.0, c.hz);
    EXPECT_GE (gain, c.minGain) << c.name << " at " << c.hz << " Hz";
    EXPECT_LE (gain, c.maxGain) << c.name << " at " << c.hz << " Hz";
}

// GoogleTest does not accept spaces or signs in test names, so the tests are called case0, case1
// and so on, and the readable name appears only in failure messages. A case inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P (
    CutoffAt1kHz, FilterResponse,
    ::testing::Values (ResponseCase { "LP 12 passes below", toIndex (FilterType::lowPass12), 100.0, 0.97, 1.01 },
                       ResponseCase { "LP 12 stops above", toIndex (FilterType::lowPass12), 8000.0, 0.0, 0.02 },
                       ResponseCase { "LP 12 is -6 dB at cutoff", toIndex (FilterType::lowPass12), 1000.0, 0.47, 0.53 },
                       ResponseCase { "LP 24 stops harder", toIndex (FilterType::lowPass24), 8000.0, 0.0, 0.0005 },
                       ResponseCase { "HP 12 stops below", toIndex (FilterType::highPass12), 100.0, 0.0, 0.02 },
                       ResponseCase { "HP 12 passes above", toIndex (FilterType::highPass12), 10000.0, 0.97, 1.01 },
                       ResponseCase { "HP 24 stops below", toIndex (FilterType::highPass24), 100.0, 0.0, 0.0005 },
                       ResponseCase { "BP 12 passes the centre", toIndex (FilterType::bandPass12), 1000.0, 0.97, 1.03 },
                       ResponseCase { "BP 12 stops far away", toIndex (FilterType::bandPass12), 12000.0, 0.0, 0.2 },
                       ResponseCase { "BP 24 stops far away", toIndex (FilterType::bandPass24), 12000.0, 0.0, 0.03 },
                       ResponseCase { "Notch removes the centre", toIndex (FilterType::notch), 1000.0, 0.0, 0.02 },
                       ResponseCase { "Notch passes elsewhere", toIndex (FilterType::notch), 100.0, 0.97, 1.01 },
                       ResponseCase { "Peak boosts the centre", toIndex (FilterType::peak), 1000.0, 3.9, 4.1 },
                       ResponseCase { "Peak leaves the rest", toIndex (FilterType::peak), 20.0, 0.95, 1.1 }),
    [] (const auto& info) { return "case" + std::to_string (info.index); });

TEST (FilterResonance, OnlyTheSecondStageOfTheFourPoleTypesPeaks)
{
    // Resonance 1 gives k of about 0.0317: a peak of about 1/k at the cutoff for one resonant stage.
    const double lp12 = gainAt (toIndex (FilterType::lowPass12), 1000.0, 1.0, 1000.0);
    // The two stages multiply: 0.5 from the flat one times 1 / 0.0317 = 31.5 from the resonant one
    // gives about 15.8. If both resonated, the gain would be near 1000.
    const double lp24 = gainAt (toIndex (FilterType::lowPass24), 1000.0, 1.0, 1000.0);
    const double hp24 = gainAt (toIndex (FilterType::highPass24), 1000.0, 1.0, 1000.0);

    EXPECT_NEAR (lp12, 1.0 / 0.0317, 2.0);
    EXPECT_NEAR (lp24, 0.5 / 0.0317, 1.0) << "the flat first stage is -6 dB at the cutoff";
    EXPECT_NEAR (hp24, 0.5 / 0.0317, 1.0);
    EXPECT_NEAR (gainAt (toIndex (FilterType::lowPass12), 1000.0, 0.0, 1000.0), 0.5, 0.02) << "resonance 0: no peak";
}

TEST (FilterComb, ResonatesAtMultiplesOfTheCutoffWithTheSignOfItsFeedback)
{
    // Comb + peaks at multiples of the cutoff; Comb - at the odd multiples of half of it.
    EXPECT_GT (gainAt (toIndex (FilterType::combPlus), 1000.0, 1.0, 1000.0), 0.9);
    // At 1000 Hz the comb's period is 48 samples. A 500 Hz sine has moved on by half a period in
    // that time, so the positive feedback works against it.
    EXPECT_LT (gainAt (toIndex (FilterType::combPlus), 1000.0, 1.0, 500.0), 0.1);
    // Negative feedback turns the picture round: 500 Hz comes back inverted twice and adds up,
    // while 1000 Hz comes back inverted once and cancels.
    EXPECT_GT (gainAt (toIndex (FilterType::combMinus), 1000.0, 1.0, 500.0), 0.9);
    EXPECT_LT (gainAt (toIndex (FilterType::combMinus), 1000.0, 1.0, 1000.0), 0.1);
}

TEST (FilterComb, BeforePrepareCombTypesPassTheDrivenInput)
{
    VoiceFilter filter;
    // prepare() is left out on purpose: a comb type must still give a defined output then, which
    // without drive is the input bit for bit.
    filter.type = toIndex (FilterType::combPlus);
    EXPECT_EQ (filter.processSample (0.3f, 0), 0.3f);

    filter.setDrive (1.0);
    // Full drive multiplies the input by 5 before the tanh, 0.3 * 5 = 1.5, and dividing by tanh
    // (5) keeps an input of 1 at 1. The result is about 0.905.
    EXPECT_NEAR (filter.processSample (0.3f, 1), (float) (std::tanh (1.5) / std::tanh (5.0)), 1e-6f);
}

TEST (FilterSettings, CutoffIsClampedAndDisabledFilterPassesThrough)
{
    VoiceFilter filter;
    filter.prepare (rate);

    filter.setCutoff (5.0);
    EXPECT_EQ (filter.getCutoff(), 20.0);
    // At 48 kHz the fixed limit of 20000 Hz applies, as 0.49 of the rate is higher, 23520 Hz.
    filter.setCutoff (96000.0);
    EXPECT_EQ (filter.getCutoff(), 20000.0);
    filter.setCutoff (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (filter.getCutoff(), 20000.0) << "NaN is ignored";

    filter.setResonance (3.0);
    EXPECT_EQ (filter.getResonance(), 1.0);
    // Unlike the cutoff, which keeps its last value, a NaN resonance becomes 0.
    filter.setResonance (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (filter.getResonance(), 0.0);

    filter.enabled = false;
    EXPECT_EQ (filter.processSample (0.77f, 0), 0.77f);
    EXPECT_EQ (getFilterTypeLabel (toIndex (FilterType::combMinus)), "Comb -");
    EXPECT_TRUE (getFilterTypeLabel (10).isEmpty());
}

//==============================================================================
struct Extreme
{
    // Values as handed to the setters, which may lie beyond the limits: a cutoff of 23900 is taken
    // as 20000.
    double cutoff, resonance, drive;
};

class FilterStability : public ::testing::TestWithParam<std::tuple<int, Extreme>>
{
};

TEST_P (FilterStability, StaysFiniteAndBoundedAtExtremeSettings)
{
    const int type = std::get<0> (GetParam());
    const auto extreme = std::get<1> (GetParam());

    VoiceFilter filter;
    filter.prepare (rate);
    filter.type = type;
    filter.setCutoff (extreme.cutoff);
    filter.setResonance (extreme.resonance);
    filter.setDrive (extreme.drive);

    // The seed is fixed per type, 69 for type 2, so a failure repeats with the same noise.
    juce::Random random (type * 31 + 7);
    float peak = 0.0f;
    bool finite = true;

    for (int i = 0; i < 96000; ++i)
    {
        // Full-scale noise with a loud step in the middle, and a sweep of the cutoff.
        const float x = (random.nextFloat() * 2.0f - 1.0f) + (i > 48000 ? 1.0f : 0.0f);

        // Ten times a second the cutoff jumps, without a reset, to between half and one and a half
        // times its setting. At i = 4800 the sine is about -1, so 1000 Hz becomes about 502 Hz.
        // Values past the limits are clamped by the setter.
        if (i % 4800 == 0)
            filter.setCutoff (extreme.cutoff * (1.0 + 0.5 * std::sin (i * 0.001)));

        for (int channel = 0; channel < 2; ++channel)
        {
            const float y = filter.processSample (x, channel);
            // Finiteness needs a flag of its own: std::max (peak, NaN) returns peak, so a NaN
            // would not show in the peak.
            finite = finite && std::isfinite (y);
            peak = std::max (peak, std::abs (y));
        }
    }

    EXPECT_TRUE (finite) << getFilterTypeLabel (type);
    // Resonance alone can raise a sine about 31 times, so a loud output is expected here. The
    // limit is there to catch growth without end.
    EXPECT_LT (peak, 500.0f) << getFilterTypeLabel (type);
}

// Combine pairs each type with each of the six settings. The cast gives Range two ints, since both
// its ends must have the same type.
INSTANTIATE_TEST_SUITE_P (
    AllTypes, FilterStability,
    ::testing::Combine (::testing::Range (0, (int) numFilterTypes),
                        ::testing::Values (Extreme { 20.0, 1.0, 0.0 }, Extreme { 20000.0, 1.0, 0.0 },
                                           Extreme { 20000.0, 1.0, 1.0 }, Extreme { 20.0, 0.0, 1.0 },
                                           Extreme { 23900.0, 1.0, 0.5 }, Extreme { 1000.0, 1.0, 1.0 })));

TEST (FilterStability, NonFiniteInputNeverPoisonsTheState)
{
    for (int type = 0; type < numFilterTypes; ++type)
    {
        VoiceFilter filter;
        filter.prepare (rate);
        filter.type = type;
        filter.setResonance (0.9);

        // Both bad samples enter the same channel that the loop below goes on using, so whatever
        // they leave in its state would be heard there.
        EXPECT_TRUE (std::isfinite (filter.processSample (std::numeric_limits<float>::quiet_NaN(), 0)));
        EXPECT_TRUE (std::isfinite (filter.processSample (std::numeric_limits<float>::infinity(), 0)));

        float y = 0.0f;

        // A NaN in a feedback path feeds itself and does not fade, so checking the last of the
        // 1000 outputs is enough.
        for (int i = 0; i < 1000; ++i)
            y = filter.processSample (0.5f, 0);

        EXPECT_TRUE (std::isfinite (y)) << getFilterTypeLabel (type);
    }
}
} // namespace

namespace
{
/** A block through processBlock() gives what processStereo() gives sample by sample, and that is what
    processSample() gives on each channel, for every type, with and without drive, including non-finite
    inputs and a cutoff change between blocks.
*/
TEST (VoiceFilterBlock, MatchesTheSampleBySampleFilter)
{
    for (int type = 0; type < numFilterTypes; ++type)
    {
        for (double drive : { 0.0, 0.6 })
        {
            // Three filters with equal settings, one for each way of processing. Each keeps its
            // own state over the eight blocks, so a difference left behind by one block can show
            // in the next.
            VoiceFilter bySample, byBlock, byChannel;

            for (auto* f : { &bySample, &byBlock, &byChannel })
            {
                f->prepare (rate);
                f->type = type;
                f->setResonance (0.7);
                f->setDrive (drive);
            }

            // Created inside the drive loop, so both drive values get the same noise.
            juce::Random random (type * 13 + 1);

            for (int block = 0; block < 8; ++block)
            {
                // The cutoff goes from 200 to 17700 Hz in steps of 2500, below the clamp, so each
                // block really has a new one. The three filters must change at the same sample.
                for (auto* f : { &bySample, &byBlock, &byChannel })
                    f->setCutoff (200.0 + 2500.0 * block);

                std::vector<float> left (100), right (100);

                for (size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = random.nextFloat() * 2.0f - 1.0f;
                    right[i] = random.nextFloat() * 2.0f - 1.0f;
                }

                // One bad sample per channel, at different places, so that handling it in one
                // channel must leave the other as it is.
                left[17] = std::numeric_limits<float>::quiet_NaN();
                right[40] = std::numeric_limits<float>::infinity();

                // processStereo() works in place, so it gets copies. left and right must keep the
                // input until processBlock() has read it.
                auto expectedLeft = left, expectedRight = right;

                for (size_t i = 0; i < left.size(); ++i)
                {
                    const float channelLeft = byChannel.processSample (left[i], 0);
                    const float channelRight = byChannel.processSample (right[i], 1);
                    bySample.processStereo (expectedLeft[i], expectedRight[i]);
                    // Equality is exact, with no tolerance, and NaN never equals NaN, so this also
                    // fails if a bad input reaches the output as NaN.
                    ASSERT_EQ (channelLeft, expectedLeft[i]) << getFilterTypeLabel (type) << " drive " << drive;
                    ASSERT_EQ (channelRight, expectedRight[i]) << getFilterTypeLabel (type) << " drive " << drive;
                }

                byBlock.processBlock (left.data(), right.data(), (int) left.size());

                for (size_t i = 0; i < left.size(); ++i)
                {
                    // ASSERT stops at the first difference, because later samples depend on the
                    // state and would differ as a result.
                    ASSERT_EQ (left[i], expectedLeft[i]) << getFilterTypeLabel (type) << " drive " << drive << " " << i;
                    ASSERT_EQ (right[i], expectedRight[i])
                        << getFilterTypeLabel (type) << " drive " << drive << " " << i;
                }
            }
        }
    }
}
} // namespace
} // namespace voicefiltertest
