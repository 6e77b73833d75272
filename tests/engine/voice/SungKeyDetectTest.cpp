/*
 * Checks how rankSungKeys turns twelve pitch-class weights into a list of major and minor keys,
 * best score first. Some bins are counted from notes by notesOf, others are filled by hand to get
 * flat, faint or unusable input. The optional first and last pitch classes add fixed bonuses, so
 * their effect is tested on a flat histogram, where nothing else counts, and on a melody whose two
 * best keys lie close together.
 */
#include "engine/voice/SungKeyDetect.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velmora::engine;

namespace
{
/** Counts of sung notes by pitch class. */
std::array<double, 12> notesOf (std::initializer_list<int> notes)
{
    std::array<double, 12> bins {};

    // Octaves fold together: 60 and 72 both land in bin 0, and 63 lands in bin 3. Notes must not
    // be negative, because % keeps the sign and the cast would make a huge index.
    for (const int n : notes)
        bins[(size_t) (n % 12)] += 1.0;

    return bins;
}
} // namespace

TEST (SungKeys, MelodiesAreNamedByTheirKey)
{
    struct Case
    {
        const char* name;
        std::array<double, 12> bins;
        int root;
        bool minor;
    };

    const Case cases[] {
        { "C major scale with a tonic ending", notesOf ({ 60, 62, 64, 65, 67, 69, 71, 72, 67, 64, 60 }), 0, false },
        { "A minor arpeggio and scale", notesOf ({ 57, 60, 64, 69, 71, 72, 74, 76, 69, 57, 64 }), 9, true },
        { "G major tune", notesOf ({ 67, 71, 74, 78, 79, 74, 71, 67, 66, 67 }), 7, false },
        { "E flat major triad", notesOf ({ 63, 67, 70, 63, 67, 70, 75 }), 3, false },
    };

    for (const auto& c : cases)
    {
        const auto keys = rankSungKeys (c.bins, 3);
        // A fatal check, since the lines below index up to keys[2].
        ASSERT_EQ (keys.size(), 3u) << c.name;
        EXPECT_EQ (keys[0].tonic, c.root) << c.name;
        EXPECT_EQ (keys[0].isMinor(), c.minor) << c.name;
        EXPECT_GE (keys[0].score, keys[1].score) << c.name;
        EXPECT_GE (keys[1].score, keys[2].score) << c.name;
    }
}

TEST (SungKeys, AFlatHistogramIsRankedByTheFirstAndLastNotesThenMajorCToBThenMinor)
{
    std::array<double, 12> even {};
    // Equal bins favour no key, so each score is 0 plus its bonuses and ties show the fixed order.
    even.fill (2.0);

    struct Case
    {
        int first, last;
        std::vector<std::pair<int, bool>> best; // root, minor
        std::vector<double> scores;
    };

    // -1 matches no root. With 7, 7 both G keys get 0.06 + 0.09 = 0.15, and C major follows at 0.
    // With 2, 9 both A keys get 0.09, ahead of D major at 0.06.
    const Case cases[] {
        { -1, -1, { { 0, false }, { 1, false }, { 2, false } }, { 0.0, 0.0, 0.0 } },
        { 7, 7, { { 7, false }, { 7, true }, { 0, false } }, { 0.15, 0.15, 0.0 } },
        { 2, 9, { { 9, false }, { 9, true }, { 2, false } }, { 0.09, 0.09, 0.06 } },
    };

    for (const auto& c : cases)
    {
        const auto keys = rankSungKeys (even, 3, c.first, c.last);
        ASSERT_EQ (keys.size(), 3u) << c.first << " " << c.last;

        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (keys[i].tonic, c.best[i].first) << c.first << " " << c.last << " #" << i;
            EXPECT_EQ (keys[i].isMinor(), c.best[i].second) << c.first << " " << c.last << " #" << i;
            EXPECT_NEAR (keys[i].score, c.scores[i], 1e-9) << c.first << " " << c.last << " #" << i;
        }
    }

    // Without bonuses the last of the 24 is B minor
    const auto all = rankSungKeys (even, 24);
    ASSERT_EQ (all.size(), 24u);
    // Tied majors fill places 0 to 11, so a tied minor key sits at 12 plus its tonic.
    EXPECT_EQ (all[12].tonic, 0);
    EXPECT_TRUE (all[12].isMinor());
    EXPECT_EQ (all[23].tonic, 11);
    EXPECT_TRUE (all[23].isMinor());
}

TEST (SungKeys, TooLittleOrNothingToTellApartGivesNoKey)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::array<double, 12> faint {};
    faint[0] = 0.5;
    std::array<double, 12> broken {};
    // NaN and negative bins must count as no weight, so this input behaves like silence.
    broken[0] = nan;
    broken[4] = -3.0;

    EXPECT_TRUE (rankSungKeys ({}, 3).empty());
    EXPECT_TRUE (rankSungKeys (faint, 3).empty()) << "less than one note's weight";
    EXPECT_TRUE (rankSungKeys (broken, 3).empty()) << "no usable weight";
    EXPECT_TRUE (rankSungKeys (notesOf ({ 60, 64 }), 0).empty());
    // A single note weighs 1.0, which is just enough for a ranking.
    EXPECT_EQ (rankSungKeys (notesOf ({ 60 }), 30).size(), 24u) << "at most the 24 keys";
}

TEST (SungKeys, ThePhrasesFirstAndLastNotesPullTheTonicTowardThemselves)
{
    // C and E twice, G A B D once: by the notes alone C major fits a little better than E minor
    const auto bins = notesOf ({ 72, 64, 67, 69, 71, 74, 76, 72 });
    // The baseline holds all 24 keys so that each can be compared with its score after bonuses.
    const auto plain = rankSungKeys (bins, 24);
    ASSERT_EQ (plain.size(), 24u);
    EXPECT_EQ (plain[0].tonic, 0);
    EXPECT_FALSE (plain[0].isMinor());

    const auto scoreOf = [] (const std::vector<KeyCandidate>& keys, int root, bool minor)
    {
        for (const auto& k : keys)
            if (k.tonic == root && k.isMinor() == minor)
                return k.score;

        // NaN makes EXPECT_NEAR fail, so a key absent from the list cannot pass unnoticed.
        return std::numeric_limits<double>::quiet_NaN();
    };

    struct Case
    {
        int first, last;
        int root;
        bool minor;
    };

    // For 0, 4 E minor gains 0.09 and C major 0.06, and that net 0.03 is enough to reverse the
    // plain order. For 4, 0 the same 0.03 goes to C major, which stays ahead.
    const Case cases[] {
        { -1, -1, 0, false }, { 0, 0, 0, false }, { 4, 4, 4, true }, { 0, 4, 4, true }, { 4, 0, 0, false },
    };

    for (const auto& c : cases)
    {
        const auto keys = rankSungKeys (bins, 24, c.first, c.last);
        ASSERT_EQ (keys.size(), 24u);
        EXPECT_EQ (keys[0].tonic, c.root) << c.first << " " << c.last;
        EXPECT_EQ (keys[0].isMinor(), c.minor) << c.first << " " << c.last;

        // Each bonus goes to its root in both modes: 0.06 for the first note, 0.09 for the last
        for (int root = 0; root < 12; ++root)
            for (const bool minor : { false, true })
            {
                const double bonus = (root == c.first ? 0.06 : 0.0) + (root == c.last ? 0.09 : 0.0);
                EXPECT_NEAR (scoreOf (keys, root, minor), scoreOf (plain, root, minor) + bonus, 1e-12) << root << minor;
            }
    }

    // Nothing sung: no keys, whatever the first and last notes say
    EXPECT_TRUE (rankSungKeys ({}, 3, 4, 4).empty());
}
