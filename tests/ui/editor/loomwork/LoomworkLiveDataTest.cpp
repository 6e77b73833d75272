// The rack page's live figures read from what the audio side last wrote: each layer's copies (notes, lights, peaks
// and render time) from its running copy set, and the rack-wide render time and worker count, also for a layer
// that has no copy set.

#include "ui/editor/loomwork/LoomworkLiveData.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"
#include "support/ProcessorTestSupport.h"
#include "support/RackTestSupport.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/RackEditorTestSupport.h"

using namespace velmora::ui;

namespace loomworklivedatatest
{
struct LiveData : editortest::RackEditorFixture
{
    void TearDown() override
    {
        EditorFixture::TearDown();
        processor.releaseResources();
        processor.getRacks().setRackPluginFactory (nullptr);
    }
};
} // namespace loomworklivedatatest

using loomworklivedatatest::LiveData;

TEST_F (LiveData, CopiesAreReadFromTheRunningSetAndALayerWithoutOneKeepsWhatItShows)
{
    juce::String message;
    const int layer = processor.getRacks().addLayer ("/plugins/Recorder.vst3", message);
    ASSERT_GE (layer, 1) << message;
    ASSERT_TRUE (processor.getRacks().setLayerCopies (layer, 3, message)) << message;
    ASSERT_NE (processor.getRacks().getRackLayer (layer).getCopySet(), nullptr);
    const int bare = 7;
    ASSERT_EQ (processor.getRacks().getRackLayer (bare).getCopySet(), nullptr);

    LoomworkPageTypes::Snapshot s;
    s.layers.resize (2);
    s.layers[0].index = layer;
    s.layers[1].index = bare;
    s.layers[1].copyValues = { 0, 0 };
    s.layers[1].copyLit = { false, false };
    s.layers[1].copyLevels = { 0.0f, 0.0f };
    s.renderMs = -1.0;
    s.workerThreads = -1;

    readLoomworkLiveData (processor.getEditorSide(), s, false);

    EXPECT_EQ (s.layers[0].copyValues.size(), 3u);
    EXPECT_EQ (s.layers[0].copyLit.size(), 3u);
    EXPECT_EQ (s.layers[0].copyLevels.size(), 3u);
    EXPECT_GE (s.layers[0].cpuMs, 0.0);

    // No copy set: nothing of the layer changes, and the rack-wide figures are read all the same
    EXPECT_EQ (s.layers[1].copyValues, (std::vector<int> { 0, 0 }));
    EXPECT_EQ (s.layers[1].copyLevels.size(), 2u);
    EXPECT_DOUBLE_EQ (s.layers[1].cpuMs, 0.0);
    EXPECT_DOUBLE_EQ (s.renderMs, processor.getRacks().getRackRenderer().getRenderTimeMs());
    EXPECT_EQ (s.workerThreads, processor.getRacks().getRackWorkers().getWorkerCount());
}
