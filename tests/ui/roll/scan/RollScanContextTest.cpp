#include "support/RollContextFixture.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "ui/roll/scan/RollScan.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;
using namespace velmora::test;

// The scan layers and their conversion on a context of their own: no canvas anywhere, its repaints and toasts
// reach the recording services.

namespace
{
class RollScanContextTest : public RollContextFixture
{
protected:
    /** Appends a layer with an analyser that has not analysed anything; returns its id. */
    int appendUnscannedLayer()
    {
        velmora::engine::spectral::ScanLayer layer;
        layer.id = layers.takeNextId();
        layer.name = "layer " + juce::String (layer.id);
        layer.analyser = std::make_shared<velmora::engine::spectral::SpectralAnalyzer>();
        const int id = layer.id;
        layers.appendLayer (std::move (layer));
        return id;
    }

    velmora::engine::spectral::ScanLayerList layers;
    RollScan scan { context };
};
} // namespace

TEST_F (RollScanContextTest, AHandedListSelectsItsActiveLayerAndAConversionNeedsAScan)
{
    appendUnscannedLayer();
    const int second = appendUnscannedLayer();
    ASSERT_TRUE (layers.selectLayer (second));

    scan.setScanLayerList (&layers);
    EXPECT_EQ (scan.getScanLayers(), &layers);
    EXPECT_EQ (scan.getActiveLayerId(), second);
    ASSERT_NE (scan.getActiveAnalyser(), nullptr);
    EXPECT_EQ (scan.getActiveAnalyser(), layers.getLayers().back().analyser);

    // The active layer has no analysis yet: the conversion refuses on the status line and repaints
    const int repaintsBefore = services.repaints;
    scan.startOrCancelExtraction (false);
    EXPECT_FALSE (scan.isExtractRunning());
    EXPECT_EQ (scan.getExtractStatusText(), "Scan a file first.");
    EXPECT_GT (services.repaints, repaintsBefore);

    // Without a list there is no active layer, and a conversion does nothing
    scan.setScanLayerList (nullptr);
    EXPECT_EQ (scan.getActiveLayerId(), -1);
    EXPECT_EQ (scan.getActiveAnalyser(), nullptr);
    scan.startOrCancelExtraction (false);
    EXPECT_EQ (scan.getExtractStatusText(), "Scan a file first.");
}

TEST_F (RollScanContextTest, ANinthLayerIsRefusedWithAToastAndTheFileItWasToOwnIsDeleted)
{
    while (layers.getLayers().size() < 8)
        appendUnscannedLayer();

    scan.setScanLayerList (&layers);
    const juce::TemporaryFile take (".wav");
    ASSERT_TRUE (take.getFile().replaceWithText ("a take"));

    EXPECT_FALSE (
        scan.addScanLayer (take.getFile().getFullPathName(), 120.0, 0.0, {}, 0, false, true, -1.0, 0, 1, -1.0, -1.0));
    EXPECT_EQ (layers.getLayers().size(), 8u);
    EXPECT_EQ (services.toast, "Scan layers are full");
    EXPECT_FALSE (take.getFile().existsAsFile());
}
