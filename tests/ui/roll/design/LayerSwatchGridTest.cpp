#include "ui/roll/design/LayerSwatchGrid.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::ui;
using testsupport::mouseEventAt;

// The ghost patterns' colour grid: which place picks what, and what a release hands on.

TEST (LayerSwatchGrid, PlacesPickSwatchesTheAutoRowOrNothing)
{
    LayerSwatchGrid grid;
    ASSERT_EQ (grid.getWidth(), 150);
    ASSERT_EQ (grid.getHeight(), 74);

    const struct
    {
        int x, y, index;
    } cases[] = {
        { 0, 0, 0 },     { 19, 19, 0 },   { 20, 5, -1 },  { 25, 5, -1 }, // the 6 px gap after swatch 0
        { 26, 0, 1 },    { 130, 19, 5 },  { 5, 26, 6 },   { 149, 45, 11 },
        { 135, 45, 11 }, { 5, 21, -1 },   { 0, 52, 12 },  { 149, 73, 12 }, // the Auto row across the width
        { 75, 60, 12 },  { 150, 60, -1 }, { 75, 74, -1 }, { -1, 0, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (grid.indexAt ({ c.x, c.y }), c.index) << c.x << ", " << c.y;
}

TEST (LayerSwatchGrid, AReleaseHandsOnTheColourOrZeroForAuto)
{
    LayerSwatchGrid grid;
    std::vector<std::uint32_t> picks;
    grid.onPick = [&] (std::uint32_t colour) { picks.push_back (colour); };

    grid.mouseUp (mouseEventAt (grid, { 23.0f, 5.0f })); // a gap
    grid.mouseUp (mouseEventAt (grid, { 5.0f, 30.0f })); // swatch 6
    grid.mouseUp (mouseEventAt (grid, { 140.0f, 70.0f })); // Auto
    EXPECT_EQ (picks, (std::vector<std::uint32_t> { 0xFFFB923C, 0u }));

    // Hovering lights what the pointer is over and repaints only on a change
    grid.mouseMove (mouseEventAt (grid, { 30.0f, 5.0f }));
    EXPECT_EQ (grid.getHoverIndex(), 1);
    grid.mouseExit (mouseEventAt (grid, { 30.0f, 5.0f }));
    EXPECT_EQ (grid.getHoverIndex(), -1);

    // No callback: a pick is harmless
    grid.onPick = nullptr;
    grid.mouseUp (mouseEventAt (grid, { 5.0f, 5.0f }));
    EXPECT_EQ (picks.size(), 2u);
}
