/*
 * Runs the slicing page's logic on a kit with sounds made by sox, without painting. Loading a
 * sound sets the kit's slicer source and cuts and fills pads from the slices; the later calls
 * move, add, remove or redraw those cuts. Cuts are the inner borders only, so n slices have n - 1
 * cuts.
 */
#include "ui/instruments/KitSlicePage.h"

#include "KitPageTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct KitSlicePageTest : ::testing::Test
{
    kitpagetests::KitTestFolder temp;
    KitPlayer kit;
    KitSlicePage page;

    /** Four noise hits, half a second apart, in a folder whose name has a dot. */
    juce::File makeDrumLoop()
    {
        auto folder = temp.folder.getChildFile ("loops.v2");
        folder.createDirectory();
        // Each hit is 0.06 s of noise and 0.44 s of silence, and three repeats make four: a hit
        // every 22050 frames at 44.1 kHz.
        return kitpagetests::makeSoxSound (
            folder.getChildFile ("beat.wav"),
            { "synth", "0.06", "pinknoise", "fade", "q", "0", "0.06", "0.05", "pad", "0", "0.44", "repeat", "3" });
    }
};
} // namespace

TEST_F (KitSlicePageTest, ADrumLoopSlicesAtItsHits)
{
    const auto loop = makeDrumLoop();
    EXPECT_EQ (page.loadSliceSound (kit, loop), "4 slices from beat.wav");
    ASSERT_EQ (kit.getSliceCount(), 4);

    const auto& cuts = kit.getSlicerCuts();

    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (cuts[(size_t) i], 22050 * (i + 1), 600) << i;

    EXPECT_EQ (kit.getPad (3).filePath, loop.getFullPathName());
}

TEST_F (KitSlicePageTest, ASineWithoutHitsFallsBackToEvenSlices)
{
    const auto sine =
        kitpagetests::makeSoxSound (temp.folder.getChildFile ("tone.wav"), { "synth", "2", "sine", "220" });
    EXPECT_EQ (page.loadSliceSound (kit, sine), "8 slices from tone.wav");
    EXPECT_EQ (kit.getSlicerCuts(), kit.makeEvenSliceCuts (8));

    // A failed load leaves the earlier source's 8 slices in place.
    EXPECT_EQ (page.loadSliceSound (kit, temp.folder.getChildFile ("none.wav")), "Couldn't read that sound");
    EXPECT_EQ (kit.getSliceCount(), 8);
}

TEST_F (KitSlicePageTest, ADraggedCutStopsBeforeItsNeighbour)
{
    const auto sine =
        kitpagetests::makeSoxSound (temp.folder.getChildFile ("tone.wav"), { "synth", "2", "sine", "220" });
    page.loadSliceSound (kit, sine);
    // A copy, since the drags below change the kit's own cuts.
    const auto before = kit.getSlicerCuts();

    page.beginCutDrag (2);
    // Aims 3 units past the next cut, so only the limit can hold the dragged cut back; x = 0 then
    // tests the other neighbour.
    page.dragCutToX (kit, KitSlicePage::xOfFrame (kit, before[3]) + 3.0f, true);
    EXPECT_EQ (kit.getSlicerCuts()[2], before[3] - KitSlicePage::minCutGap);
    page.dragCutToX (kit, 0.0f, true);
    EXPECT_EQ (kit.getSlicerCuts()[2], before[1] + KitSlicePage::minCutGap);
    page.endCutDrag();

    // A double-click adds a cut, a right-click on a cut removes it again.
    page.addCutAtX (kit, KitSlicePage::xOfFrame (kit, (before[4] + before[5]) / 2));
    EXPECT_EQ (kit.getSliceCount(), 9);
    // The added cut lies between old cuts 4 and 5, so it now has index 5.
    page.removeCut (kit, KitSlicePage::sliceCutAt (kit, KitSlicePage::xOfFrame (kit, kit.getSlicerCuts()[5])));
    EXPECT_EQ (kit.getSliceCount(), 8);

    // The frame just past the end still counts as part of the last slice.
    EXPECT_EQ (KitSlicePage::sliceAtFrame (kit, kit.getSlicerSample()->length), 7);
}

TEST_F (KitSlicePageTest, RandomLayoutsDifferAndClearKeepsOtherSounds)
{
    const auto sine =
        kitpagetests::makeSoxSound (temp.folder.getChildFile ("tone.wav"), { "synth", "2", "sine", "220" });
    page.loadSliceSound (kit, sine);
    page.sliceRandomly (kit);
    const auto first = kit.getSlicerCuts();
    page.sliceRandomly (kit);
    EXPECT_NE (kit.getSlicerCuts(), first);

    // The option is an index into the choices, not a count: 0 stands for 4 slices.
    page.setSliceCountOption (0);
    page.sliceEvenly (kit);
    EXPECT_EQ (kit.getSliceCount(), 4);

    const auto hit = kitpagetests::makeSoxHit (temp.folder.getChildFile ("hit.wav"));
    ASSERT_TRUE (kit.loadPadSampleFile (10, hit.getFullPathName()));
    // Pad 10 plays a file other than the sliced one, so clearing must empty the slice pads and
    // leave it loaded.
    page.clearSlices (kit);
    EXPECT_EQ (kit.getSlicerSample(), nullptr);
    EXPECT_TRUE (kit.getSlicerSourcePath().isEmpty());
    EXPECT_FALSE (kit.getPad (0).hasSample());
    EXPECT_TRUE (kit.getPad (10).hasSample());
}
