#include "model/tuning/ScaleTypeKeys.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
std::array<int, 12> countOf (std::initializer_list<int> pitches)
{
    std::array<int, 12> bins {};

    for (const int pitch : pitches)
        ++bins[(size_t) (((pitch % 12) + 12) % 12)];

    return bins;
}
} // namespace

TEST (KeyDetection, RelativeKeysAreTornByTheRootThenMajorWins)
{
    const auto white = detectKeys (countOf ({ 60, 62, 64, 65, 67, 69, 71 }), 1);
    ASSERT_EQ (white.size(), 1u);
    EXPECT_EQ (white[0].root, 0);
    EXPECT_FALSE (white[0].minor);
    EXPECT_FLOAT_EQ (white[0].confidence, 100.0f);

    const auto moreA = detectKeys (countOf ({ 60, 62, 64, 65, 67, 69, 69, 71 }), 1);
    ASSERT_EQ (moreA.size(), 1u);
    EXPECT_EQ (moreA[0].root, 9);
    EXPECT_TRUE (moreA[0].minor);
    EXPECT_FLOAT_EQ (moreA[0].confidence, 100.0f);

    EXPECT_TRUE (detectKeys ({}, 1).empty());
    EXPECT_EQ (detectKeys (countOf ({ 62, 66, 69 }), 30).size(), 24u);
}

TEST (KeyDetection, CandidatesComeBestFirst)
{
    const auto keys = detectKeys (countOf ({ 62, 64, 66, 67, 69, 71, 73, 62 }), 24);

    for (size_t i = 1; i < keys.size(); ++i)
        EXPECT_GE (keys[i - 1].confidence + 0.01f, keys[i].confidence);

    EXPECT_EQ (keys[0].root, 2);
    EXPECT_FALSE (keys[0].minor);
}
