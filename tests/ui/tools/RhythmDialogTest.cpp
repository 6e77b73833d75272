// The Rhythm window's pattern rule: the selected rhythm repeated across the span with the gap slider's percent.

#include "ui/tools/RhythmDialog.h"
#include "engine/io/ChopRhythmLibrary.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

TEST (RhythmDialog, BuildPatternRepeatsTheSelectedRhythm)
{
    const auto& rhythms = builtInChopRhythms();
    const int waltz = 6;
    ASSERT_EQ (rhythms[(size_t) waltz].name, "Waltz");

    // Waltz (0, 0.85), (1, 1.6), (2, 2.6) in 3 beats over 4 beats from beat 8, gap 50 %: the second cycle stops at
    // its second piece (3 + 1 >= 4).
    const auto pattern = RhythmDialog::buildPattern (rhythms, waltz, 50.0, 8.0, 4.0);
    const std::vector<ChopRhythm::Piece> expected { { 8.0, 8.425 }, { 9.0, 9.3 }, { 10.0, 10.3 }, { 11.0, 11.425 } };
    ASSERT_EQ (pattern.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (pattern[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR (pattern[i].second, expected[i].second, 1e-9) << i;
    }

    // A piece shortened below 0.01 beats keeps 0.01.
    const auto shortest = RhythmDialog::buildPattern (rhythms, 2, 99.9, 0.0, 4.0);
    ASSERT_EQ (shortest.size(), 4u);
    EXPECT_NEAR (shortest[0].second - shortest[0].first, 0.01, 1e-12);

    // No valid selection, no pattern.
    EXPECT_TRUE (RhythmDialog::buildPattern (rhythms, -1, 0.0, 0.0, 4.0).empty());
    EXPECT_TRUE (RhythmDialog::buildPattern (rhythms, (int) rhythms.size(), 0.0, 0.0, 4.0).empty());
    EXPECT_TRUE (RhythmDialog::buildPattern ({}, 0, 0.0, 0.0, 4.0).empty());
}
