// The live input chain takes whatever a host or a damaged file hands it: infinities and NaNs never lead the
// level curve outside its table, and the shown level comes back from them.

#include "engine/voice/InputChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace velmora::engine;

TEST (InputChain, InfiniteAndNanSamplesNeitherLeaveTheCurveNorStickInTheLevel)
{
    InputChain chain;
    std::vector<float> curve (65);

    for (size_t k = 0; k < curve.size(); ++k)
        curve[k] = (float) k / 64.0f;

    chain.publishCurve (curve.data(), (int) curve.size());
    const InputChain::Settings settings { 0.0f, 0.0f, 20000.0f, true, false };

    for (const float bad : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN() })
    {
        std::vector<float> block (256, bad);
        chain.process (block.data(), (int) block.size(), 48000.0, settings);

        std::vector<float> quiet (4096, 0.25f);
        chain.process (quiet.data(), (int) quiet.size(), 48000.0, settings);
        EXPECT_TRUE (std::isfinite (chain.getInputLevel()));
    }
}

TEST (InputChain, FiltersAndAutoGainComeBackAfterABlockOfInfinitiesOrNans)
{
    // high-pass and low-pass on, auto gain on or off
    for (const bool autoGain : { false, true })
        for (const float bad : { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        {
            InputChain chain, fresh;
            const InputChain::Settings settings { 0.0f, 80.0f, 8000.0f, false, autoGain };

            // the fresh chain hears the same block with silence in place of the damaged sample
            std::vector<float> damaged (256, 0.1f), clean (256, 0.1f);
            damaged[100] = bad;
            clean[100] = 0.0f;
            chain.process (damaged.data(), (int) damaged.size(), 48000.0, settings);
            fresh.process (clean.data(), (int) clean.size(), 48000.0, settings);

            for (const auto x : damaged)
                EXPECT_TRUE (std::isfinite (x)) << "autoGain " << autoGain;

            std::vector<float> sine (48000), sineFresh;

            for (size_t i = 0; i < sine.size(); ++i)
                sine[i] = 0.3f * (float) std::sin (2.0 * 3.14159265 * 440.0 * (double) i / 48000.0);

            sineFresh = sine;
            chain.process (sine.data(), (int) sine.size(), 48000.0, settings);
            fresh.process (sineFresh.data(), (int) sineFresh.size(), 48000.0, settings);

            // a second later the chain sounds as the fresh one does
            float peak = 0.0f, freshPeak = 0.0f;

            for (size_t i = 40000; i < sine.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (sine[i])) << "autoGain " << autoGain << " sample " << i;
                peak = std::max (peak, std::abs (sine[i]));
                freshPeak = std::max (freshPeak, std::abs (sineFresh[i]));
            }

            EXPECT_NEAR (peak, freshPeak, 0.05f * freshPeak) << "autoGain " << autoGain;
        }
}
