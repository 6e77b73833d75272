// The lines between a zone card's leaves: finding, moving, splitting, merging, unlinking and linking again.

#include "processor/rack/zones/ZoneLayout.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

using rack::LeafEdge;
using rack::ZoneLayout;
using rack::ZoneLeaf;

namespace
{
// Takes the lists unchecked. leafZone[i] names the zone of leaves[i], so both lists need the same
// length, and each entry must be an index into zones.
ZoneLayout layoutOf (std::vector<ZoneLeaf> leaves, std::vector<int> leafZone, std::vector<std::vector<int>> zones)
{
    ZoneLayout layout;
    layout.leaves = std::move (leaves);
    layout.leafZone = std::move (leafZone);
    layout.zones = std::move (zones);
    return layout;
}

/** Two leaves side by side in key: {0, 59} in zone 0 and {60, 127} in zone 1. */
ZoneLayout splitAt60()
{
    auto layout = rack::makeDefaultZoneLayout();
    EXPECT_TRUE (layout.splitZone (0, false, 60));
    return layout;
}
} // namespace

// Edges are numbered in the order of a ZoneLeaf's values: 0 low key, 1 high key, 2 low velocity, 3
// high velocity. A line's position is the first value above it, so position 100 leaves a high key
// of 99.
TEST (ZoneLines, TheDefaultLeafHasOuterEdgesOnlyAndMovesWithinTheKeyRange)
{
    auto layout = rack::makeDefaultZoneLayout();

    for (int edge = 0; edge < 4; ++edge)
        EXPECT_EQ (layout.lineState ({ 0, edge }), 0) << edge;

    EXPECT_EQ (layout.collectLine ({ 0, 1 }), std::vector<LeafEdge> ({ { 0, 1 } }));
    EXPECT_EQ (layout.moveLine (0, 1, 100), 100);
    EXPECT_EQ (layout.leaves[0].hi, 99);
    // Position 0 would put the high key at -1, below the low key. The move stops at 1, which
    // leaves the leaf the single key 0.
    EXPECT_EQ (layout.moveLine (0, 1, 0), 1);
    EXPECT_EQ (layout.leaves[0].hi, 0);
    EXPECT_EQ (layout.moveLine (5, 1, 40), 40); // no such leaf: nothing
}

TEST (ZoneLines, SplittingGivesTheUpperPartANewZoneAndLinkedLinesMoveTogether)
{
    auto layout = splitAt60();
    EXPECT_EQ (layout.leaves[0], (ZoneLeaf { 0, 59, 1, 127 }));
    EXPECT_EQ (layout.leaves[1], (ZoneLeaf { 60, 127, 1, 127 }));
    EXPECT_EQ (layout.leafZone, std::vector<int> ({ 0, 1 }));
    EXPECT_EQ (layout.zoneCount(), 2);

    auto copy = rack::makeDefaultZoneLayout();
    // A cut at 0 would leave the lower part without keys, and one at 128 the upper part. 127 is
    // the last cut that works: 0 to 126 below, 127 alone above.
    EXPECT_FALSE (copy.splitZone (0, false, 0));
    EXPECT_FALSE (copy.splitZone (0, false, 128));
    EXPECT_TRUE (copy.splitZone (0, false, 127));
    EXPECT_EQ (copy.leaves[1].lo, 127);

    // Each side of a linked line keeps at least one key: 200 stops at 127, -5 at 1.
    EXPECT_EQ (layout.moveLine (0, 1, 200), 127);
    EXPECT_EQ (layout.leaves[1].lo, 127);
    EXPECT_EQ (layout.moveLine (0, 1, -5), 1);
    EXPECT_EQ (layout.leaves[0].hi, 0);
}

TEST (ZoneLines, AKeyLineRunsOnThroughLeavesStackedInVelocity)
{
    auto layout = layoutOf ({ { 0, 59, 1, 63 }, { 0, 59, 64, 127 }, { 60, 127, 1, 127 } }, { 0, 0, 1 }, { {}, {} });
    // Leaf 2 spans all velocities, so the line crosses from leaf 0 to leaf 2's low edge and from
    // there back to leaf 1. The order counts, as vectors are compared: the starting edge comes
    // first.
    EXPECT_EQ (layout.collectLine ({ 0, 1 }), std::vector<LeafEdge> ({ { 0, 1 }, { 2, 0 }, { 1, 1 } }));
    EXPECT_EQ (layout.moveLine (0, 1, 70), 70);
    EXPECT_EQ (layout.leaves[0].hi, 69);
    EXPECT_EQ (layout.leaves[1].hi, 69);
    EXPECT_EQ (layout.leaves[2].lo, 70);
}

TEST (ZoneLines, AVelocityLineMovesOnlyOverItsLeafsKeys)
{
    // A {0, 63, 1, 63} and C {64, 127, 1, 63} below B {0, 127, 64, 127}.
    auto layout = layoutOf ({ { 0, 63, 1, 63 }, { 0, 127, 64, 127 }, { 64, 127, 1, 63 } }, { 0, 1, 2 }, { {}, {}, {} });
    // Leaf 1 lies above both lower leaves, so moving its low velocity would shift the line over
    // keys 64 to 127 too. Isolating cuts it at key 64; the right half goes to the end of the list
    // as leaf 3 and stays in zone 1.
    layout.isolateSegment ({ 0, 3 });
    ASSERT_EQ (layout.leaves.size(), 4u);
    EXPECT_EQ (layout.leaves[1], (ZoneLeaf { 0, 63, 64, 127 }));
    EXPECT_EQ (layout.leaves[3], (ZoneLeaf { 64, 127, 64, 127 }));
    EXPECT_EQ (layout.leafZone[3], 1);

    layout.moveLine (0, 3, 80);
    EXPECT_EQ (layout.leaves[0].vhi, 79);
    EXPECT_EQ (layout.leaves[1].vlo, 80);
    EXPECT_EQ (layout.leaves[2], (ZoneLeaf { 64, 127, 1, 63 }));
    EXPECT_EQ (layout.leaves[3], (ZoneLeaf { 64, 127, 64, 127 }));
}

TEST (ZoneLines, RemovingALineMergesTheRightZoneIntoTheLeftOne)
{
    auto layout = splitAt60();
    // Both zones hold 2, which the merged zone must list once, with the left zone's entries first.
    layout.zones = { { 1, 2 }, { 2, 3 } };
    EXPECT_TRUE (layout.removeLine (0, 1));
    EXPECT_EQ (layout.zones, std::vector<std::vector<int>> ({ { 1, 2, 3 } }));
    ASSERT_EQ (layout.leaves.size(), 1u);
    EXPECT_EQ (layout.leaves[0], (ZoneLeaf { 0, 127, 1, 127 }));
    EXPECT_FALSE (layout.removeLine (0, 1)); // an outer edge
}

TEST (ZoneLines, AnUnlinkedLineMovesOneSideAndLinkingAgainSnapsBothToTheMiddle)
{
    auto layout = splitAt60();
    layout.unlinkLine (0, 1);
    // The states seen in these tests: 0 for an outer edge, 1 for a linked line, 2 for an unlinked
    // one.
    EXPECT_EQ (layout.lineState ({ 0, 1 }), 2);
    EXPECT_EQ (layout.moveLine (0, 1, 50), 50);
    EXPECT_EQ (layout.leaves[0].hi, 49);
    EXPECT_EQ (layout.leaves[1].lo, 60);

    // The two sides now lie at positions 50 and 60, so they meet at 55: high key 54, low key 55.
    EXPECT_TRUE (layout.relinkLine (0, 1));
    EXPECT_EQ (layout.leaves[0].hi, 54);
    EXPECT_EQ (layout.leaves[1].lo, 55);
    EXPECT_EQ (layout.lineState ({ 0, 1 }), 1);
    EXPECT_FALSE (layout.relinkLine (0, 1)); // nothing unlinked any more

    // A partner more than 64 steps back inside the leaf's own side is no partner.
    auto far = layoutOf ({ { 0, 100, 1, 127 }, { 20, 127, 1, 127 } }, { 0, 1 }, { {}, {} });
    // Leaf 0's high line lies at 101 and leaf 1's low line at 20. That is 81 steps back, so
    // marking the pair as unlinked is not enough to join them.
    far.setUnlinked (0, 0, 1, true);
    EXPECT_FALSE (far.relinkLine (0, 1));
}

TEST (ZoneLines, TheSameOperationsKeepTwoEqualLayoutsEqual)
{
    auto a = rack::makeDefaultZoneLayout(), b = rack::makeDefaultZoneLayout();

    for (auto* layout : { &a, &b })
    {
        layout->splitZone (0, false, 40);
        // true cuts in velocity, where false cuts in key.
        layout->splitZone (1, true, 90);
        layout->unlinkLine (0, 1);
        layout->moveSegment (1, 3, 70);
        layout->relinkLine (0, 1);
    }

    // The results are compared only with each other: this holds that equal calls in equal order
    // give equal layouts, not which ranges come out.
    EXPECT_TRUE (a == b);
}

TEST (ZoneLines, CompactingKeepsTouchingLeavesWithDifferentRangesApartAndBoundsCoverAZone)
{
    // Zone 0 holds two leaves that touch in key but not over the same velocities: no fuse.
    auto layout =
        layoutOf ({ { 0, 59, 1, 63 }, { 60, 127, 1, 127 }, { 0, 59, 64, 127 } }, { 0, 0, 1 }, { { 1 }, { 2 } });
    layout.unlinked = { { 0, 1, 0 } };
    rack::compactZones (layout);

    EXPECT_EQ (layout.leaves.size(), 3u);
    EXPECT_EQ (layout.leafZone, (std::vector<int> { 0, 0, 1 }));
    EXPECT_EQ (layout.unlinked, (std::vector<rack::UnlinkedPair> { { 0, 0, 1 } }));
    // Bounds are the outermost values of the zone's leaves, so they may take in space of another
    // zone: here keys 0 to 59 at velocities 64 to 127, which belong to zone 1.
    EXPECT_EQ (layout.zoneBounds (0), (ZoneLeaf { 0, 127, 1, 127 }));
    EXPECT_EQ (layout.zoneBounds (1), (ZoneLeaf { 0, 59, 64, 127 }));
    // An index without a zone, like a zone without leaves, gives an inverted range: low above
    // high, so no key or velocity lies inside.
    EXPECT_EQ (layout.zoneBounds (-1), (ZoneLeaf { 127, 0, 127, 1 }));
    EXPECT_EQ (layoutOf ({}, {}, { {} }).zoneBounds (0), (ZoneLeaf { 127, 0, 127, 1 }));
}
