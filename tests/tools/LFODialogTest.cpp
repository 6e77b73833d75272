#include "tools/LFODialog.h"
#include "app/AppSettings.h"
#include "model/ShapePresets.h"
#include "tools/shapes/ShapeLibraryUi.h"

#include <gtest/gtest.h>

namespace
{
struct LfoWindowFixture : ::testing::Test
{
    std::unique_ptr<LFODialog> window;
    std::vector<CurvePointList> previews;

    void SetUp() override
    {
        getAppSettings().setUiScalePercent (100);
        shapelib::getShapesFolder().deleteRecursively();
        shapelib::getLfoPresetsFolder().deleteRecursively();
        window = std::make_unique<LFODialog>();
        window->setSize (window->scaledWidth(), window->scaledHeight());
        window->onPreview = [this] (CurvePointList points) { previews.push_back (std::move (points)); };
    }

    juce::Image render() { return window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f); }
};
} // namespace

TEST_F (LfoWindowFixture, PreviewsEveryChange)
{
    window->setSpan (0.0, 0.0, 1.0, 0.0);
    ASSERT_EQ (previews.size(), 1u);
    EXPECT_GT (previews.back().size(), 10u);

    window->setDepthValue (3.0);
    EXPECT_EQ (previews.size(), 2u);
    EXPECT_EQ (window->getShapeCanvas().valueDivisions, 6);
    EXPECT_EQ (window->getShapeCanvas().topLabel, "+3 st");

    window->enterCycles ("2000");
    EXPECT_EQ (window->getCyclesEntryText(), "4.0");
    window->enterCycles ("5hz");
    EXPECT_EQ (window->getSettings().cycles, 10.0);

    int chosen = -1;
    window->onShapeChosen = [&chosen] (int id) { chosen = id; };
    window->chooseShape (2);
    EXPECT_EQ (chosen, -1);
    window->chooseShape (5);
    EXPECT_EQ (chosen, 5);
    EXPECT_EQ (window->getShapeCanvas().points, makeDomeShapePoints());

    window->nudgeShape (true,
                        juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (window->getSelectedShape(), -1);
}

TEST_F (LfoWindowFixture, LoadsAnLfoAndFollowRules)
{
    NoteLfo lfo;
    lfo.t0 = 0.25;
    lfo.t1 = 0.75;
    lfo.cycles = 6.0;
    lfo.depth = 5.0;
    lfo.speedAnchor = 7;
    lfo.followEnd = true;
    window->setLfo (lfo);
    auto s = window->getSettings();
    EXPECT_EQ (s.speedAnchor, 2);
    EXPECT_TRUE (s.follow);
    EXPECT_EQ (s.cycles, 6.0);
    EXPECT_EQ (window->getShapeCanvas().points, makeDefaultSineShape());

    LFODialog lane;
    lane.hideKeepFixed();
    lane.disableFollowMode();
    lane.setLfo (lfo);
    EXPECT_EQ (lane.getSettings().speedAnchor, 0);
    EXPECT_FALSE (lane.getSettings().follow);
}

TEST_F (LfoWindowFixture, PresetsAndSavedCurvesThroughTheWindow)
{
    window->setCyclesValue (7.0);
    window->chooseShape (3);
    ASSERT_TRUE (window->savePresetTo (shapelib::getLfoPresetsFolder().getChildFile ("Slow Wobble")).wasOk());
    EXPECT_EQ (window->getStatusText(), juce::String::fromUTF8 ("Saved \xe2\x9c\x93"));
    EXPECT_EQ (window->getPresetNames(), juce::StringArray ("Slow Wobble"));

    window->setCyclesValue (2.0);
    window->chooseShape (0);
    window->applyPreset (100);
    EXPECT_EQ (window->getSettings().cycles, 7.0);
    EXPECT_EQ (window->getShapeCanvas().points, makeSquareShapePoints());

    // Saving the DEPTH page's curve gives a unipolar "Depth 01"; loading it on SHAPE spreads it over -1..1.
    window->setPage (1);
    ASSERT_TRUE (window->saveCurrentCurve().wasOk());
    const auto entries = shapefiles::listSavedShapes (shapelib::getShapesFolder());
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].name, "Depth 01");
    EXPECT_TRUE (entries[0].range01);

    window->setPage (0);
    window->loadSavedShape (entries[0]);
    EXPECT_EQ (window->getShapeCanvas().points.front().value, 1.0);
}

TEST_F (LfoWindowFixture, SavedTickOnlyOnSuccess)
{
    // A file where the Shapes folder belongs: nothing can be saved, and the window says so.
    const auto shapes = shapelib::getShapesFolder();
    ASSERT_TRUE (shapes.deleteRecursively());
    ASSERT_TRUE (shapes.replaceWithText ("x"));
    EXPECT_TRUE (window->saveCurrentCurve().failed());
    EXPECT_TRUE (window->getStatusText().startsWith ("Couldn't save the curve"));
    shapes.deleteFile();
}

TEST_F (LfoWindowFixture, SettingsHistoryStepsTheWindow)
{
    window->commitHistory();
    EXPECT_FALSE (window->stepHistory (true));
    window->setCyclesValue (9.0);
    EXPECT_TRUE (window->stepHistory (true));
    EXPECT_EQ (window->getSettings().cycles, 4.0);
    EXPECT_TRUE (window->stepHistory (false));
    EXPECT_EQ (window->getSettings().cycles, 9.0);
}

TEST_F (LfoWindowFixture, LayoutAndPaint)
{
    EXPECT_EQ (window->getShapeCanvas().getHeight(), 140);
    window->setMultiTarget (true);
    EXPECT_EQ (window->getHeight(), 385);
    window->setSize (window->scaledWidth(), window->scaledHeight());
    EXPECT_EQ (window->getShapeCanvas().getHeight(), 140);

    const auto image = render();
    EXPECT_EQ (image.getWidth(), 360);
    EXPECT_TRUE (window->getShapeCanvas().isVisible());
    EXPECT_FALSE (window->getDepthCanvas().isVisible());
    window->setPage (2);
    EXPECT_TRUE (window->getSpeedCanvas().isVisible());
    EXPECT_FALSE (window->getShapeCanvas().isVisible());
    EXPECT_TRUE (window->getRateReadout().endsWith ("cy/beat)"));
}
