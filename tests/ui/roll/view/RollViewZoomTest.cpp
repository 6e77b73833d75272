/*
 * Zooms the roll about a pointer position, first across and then down, and checks that the beat or
 * pitch under the pointer stays within 0.001.
 */
#include "support/RollContextFixture.h"

#include "ui/roll/view/RollViewZoom.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
using RollViewZoomTest = RollContextFixture;
} // namespace

TEST_F (RollViewZoomTest, ZoomKeepsTheBeatAndTheRowUnderThePointer)
{
    const float x = xOf (8.0);
    zoomHorizontalAt (viewport, 1040, 32.0, x, 2.0f);
    EXPECT_FLOAT_EQ (viewport.getZoomX(), 2.0f);
    EXPECT_NEAR (viewport.xToBeat (x), 8.0, 1.0e-3);

    // With no header, y 300 is the middle of the 600 pixel height passed below.
    viewport.setHeaderHeight (0);
    const double rowBefore = viewport.yToPitch (300.0f);
    zoomVerticalAt (viewport, 600, 300.0f, 1.5f);
    EXPECT_NEAR (viewport.yToPitch (300.0f), rowBefore, 1.0e-3);

    // A factor that is not positive changes nothing
    const float zoomBefore = viewport.getZoomY();
    zoomVerticalAt (viewport, 600, 300.0f, 0.0f);
    EXPECT_FLOAT_EQ (viewport.getZoomY(), zoomBefore);
}
