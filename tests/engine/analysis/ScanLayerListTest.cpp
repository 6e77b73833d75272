/*
 * Checks the list that holds the scan layers: which one is active, their order, visibility, solo
 * and opacity, and what happens to a layer's file when the layer is removed. Layers are addressed
 * by id, while getLayers shows them in their current order, so an index used in a check depends on
 * the moves and removals before it. Calls with an id that is not in the list are expected to
 * change nothing, and some of them report it by returning false.
 */
#include "engine/analysis/spectral/ScanLayerList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace velmora::engine::spectral;

namespace
{
// Ids run from 1, so until something is moved or removed the layer with id n sits at index n - 1.
void fill (ScanLayerList& list, int count)
{
    for (int id = 1; id <= count; ++id)
        list.appendLayer ({ id, std::make_shared<SpectralAnalyzer>() });
}

std::vector<int> idsOf (const ScanLayerList& list)
{
    std::vector<int> ids;

    for (const auto& layer : list.getLayers())
        ids.push_back (layer.id);

    return ids;
}
} // namespace

TEST (ScanLayerList, SelectRemoveMoveAndSolo)
{
    ScanLayerList list;
    fill (list, 3);
    // An unknown id is refused, and the caller learns it from the result.
    EXPECT_FALSE (list.selectLayer (9));
    ASSERT_TRUE (list.selectLayer (2));
    EXPECT_EQ (list.getActiveId(), 2);
    EXPECT_EQ (list.getActiveAnalyzer(), list.getLayers()[1].analyser);

    // Removing the active layer makes the last one active; removing the only one leaves none.
    list.abFirstId = 1;
    ASSERT_TRUE (list.removeLayer (2));
    EXPECT_EQ (idsOf (list), (std::vector<int> { 1, 3 }));
    EXPECT_EQ (list.getActiveId(), 3);
    // Removing layer 2 resets this id even though it named layer 1, which is still in the list.
    EXPECT_EQ (list.abFirstId, -1);
    EXPECT_FALSE (list.removeLayer (2));

    EXPECT_FALSE (list.moveLayer (3, 1)); // already last
    // A move past the front stops at the first place, so an oversized step still counts as a move.
    EXPECT_TRUE (list.moveLayer (3, -10));
    EXPECT_EQ (idsOf (list), (std::vector<int> { 3, 1 }));

    list.setLayerVisible (1, false);
    // The layer was hidden just before: solo has to make it visible again, or nothing would be
    // heard or seen of it. After the move, id 1 is at index 1.
    list.setSolo (1, true);
    EXPECT_TRUE (list.getLayers()[1].solo && list.getLayers()[1].visible);
    EXPECT_FALSE (list.getLayers()[0].solo);
    list.setSolo (1, false);
    EXPECT_FALSE (list.getLayers()[1].solo);

    // With no layer left to fall back on, the active id becomes -1 and the analyser null.
    ScanLayerList single;
    fill (single, 1);
    single.selectLayer (1);
    single.removeLayer (1);
    EXPECT_EQ (single.getActiveId(), -1);
    EXPECT_EQ (single.getActiveAnalyzer(), nullptr);
}

TEST (ScanLayerList, OnlyALayerThatOwnsItsFileDeletesIt)
{
    testsupport::TemporaryFolder temp;
    const auto recording = temp.folder.getChildFile ("take.wav"), userFile = temp.folder.getChildFile ("mine.wav");
    recording.replaceWithText ("x");
    userFile.replaceWithText ("x");

    ScanLayerList list;
    // The last value says whether the list owns the file. The two layers differ in nothing else
    // that matters here, so the flag alone decides which file goes.
    list.appendLayer ({ 1, std::make_shared<SpectralAnalyzer>(), recording.getFullPathName(), true });
    list.appendLayer ({ 2, std::make_shared<SpectralAnalyzer>(), userFile.getFullPathName(), false });
    list.removeLayer (1);
    list.removeLayer (2);

    EXPECT_FALSE (recording.existsAsFile());
    EXPECT_TRUE (userFile.existsAsFile());
}

TEST (ScanLayerList, OpacityIsClampedAndAnUnknownLayerChangesNothing)
{
    ScanLayerList list;
    fill (list, 2);
    // Pairs of the opacity given and the one kept, with the range 0 to 1 enforced at both ends.
    const std::pair<float, float> cases[] = { { 0.4f, 0.4f }, { -1.0f, 0.0f }, { 3.0f, 1.0f } };
    for (const auto& [given, kept] : cases)
    {
        list.setLayerOpacity (2, given);
        EXPECT_FLOAT_EQ (list.getLayers()[1].opacity, kept);
    }

    // The last case left layer 2 at 1.0 and layer 1 was never touched, so both must still read
    // 1.0.
    list.setLayerOpacity (7, 0.2f);
    EXPECT_FLOAT_EQ (list.getLayers()[0].opacity, 1.0f);
    EXPECT_FLOAT_EQ (list.getLayers()[1].opacity, 1.0f);
}

TEST (ScanLayerList, TheActiveLayerIsTheOneCarryingTheActiveId)
{
    ScanLayerList list;
    EXPECT_EQ (list.activeLayer(), nullptr) << "an empty list";

    fill (list, 3);
    ASSERT_TRUE (list.selectLayer (2));
    ASSERT_NE (list.activeLayer(), nullptr);
    EXPECT_EQ (list.activeLayer()->id, 2);
    // The pointer leads to the list's own element, not to a copy, so it must not be used once that
    // layer is removed.
    EXPECT_EQ (list.activeLayer(), &list.getLayers()[1]);

    // A cleared list carries no layer the active id could name
    list.clear();
    EXPECT_EQ (list.activeLayer(), nullptr);
}
