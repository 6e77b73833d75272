// The live input chain takes whatever a host or a damaged file hands it: infinities and NaNs never lead the
// level curve outside its table, and the shown level comes back from them.

#include "voice/InputChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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
