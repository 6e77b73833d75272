/*
 * Drives the LFO window without a user, through its public methods, and checks settings, curves,
 * saved files and drawn pixels. The fixture gives each of its tests a fresh window and emptied
 * shape and preset folders, and records the curves sent to the preview callback. The look tests
 * draw straight into an image and read single pixels back. UI scale and the folders are shared
 * beyond one test, so the code sets or restores them around its checks.
 */
#include "tools/LFODialog.h"
#include "app/AppSettings.h"
#include "app/ThemeManager.h"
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
        // The scale is a shared setting, and the pixel sizes expected below hold at 100 percent.
        getAppSettings().setUiScalePercent (100);
        // Leftover files would upset the exact lists and the numbered name "Depth 01" checked
        // later.
        shapelib::getShapesFolder().deleteRecursively();
        shapelib::getLfoPresetsFolder().deleteRecursively();
        window = std::make_unique<LFODialog>();
        window->setSize (window->scaledWidth(), window->scaledHeight());
        // Attached after construction and sizing, so previews count only what a test does itself.
        window->onPreview = [this] (CurvePointList points) { previews.push_back (std::move (points)); };
    }

    juce::Image render() { return window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f); }
};
} // namespace

TEST_F (LfoWindowFixture, PreviewsEveryChange)
{
    window->setSpan (0.0, 0.0, 1.0, 0.0);
    // An assertion that stops the test here, since back() on an empty vector is undefined.
    ASSERT_EQ (previews.size(), 1u);
    EXPECT_GT (previews.back().size(), 10u);

    window->setDepthValue (3.0);
    EXPECT_EQ (previews.size(), 2u);
    // A depth of 3 spans -3 to +3, which makes six divisions of one semitone.
    EXPECT_EQ (window->getShapeCanvas().valueDivisions, 6);
    EXPECT_EQ (window->getShapeCanvas().topLabel, "+3 st");

    // The refused entry leaves the starting value of 4.0 in place, while the hz entry is converted
    // to cycles over the span: 5 per second becomes 10.
    window->enterCycles ("2000");
    EXPECT_EQ (window->getCyclesEntryText(), "4.0");
    window->enterCycles ("5hz");
    EXPECT_EQ (window->getSettings().cycles, 10.0);

    // -1 stands for no call yet, so the check after shape 2 shows that the callback stayed silent.
    int chosen = -1;
    window->onShapeChosen = [&chosen] (int id) { chosen = id; };
    window->chooseShape (2);
    EXPECT_EQ (chosen, -1);
    window->chooseShape (5);
    EXPECT_EQ (chosen, 5);
    EXPECT_EQ (window->getShapeCanvas().points, makeDomeShapePoints());

    window->nudgeShape (true,
                        juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier));
    // An edited curve no longer counts as a listed shape, hence -1.
    EXPECT_EQ (window->getSelectedShape(), -1);
}

TEST_F (LfoWindowFixture, LoadsAnLfoAndFollowRules)
{
    NoteLfo lfo;
    lfo.t0 = 0.25;
    lfo.t1 = 0.75;
    lfo.cycles = 6.0;
    lfo.depth = 5.0;
    // Deliberately above the range: the window is expected to bring 7 down to 2.
    lfo.speedAnchor = 7;
    lfo.followEnd = true;
    window->setLfo (lfo);
    auto s = window->getSettings();
    EXPECT_EQ (s.speedAnchor, 2);
    EXPECT_TRUE (s.follow);
    EXPECT_EQ (s.cycles, 6.0);
    EXPECT_EQ (window->getShapeCanvas().points, makeDefaultSineShape());

    LFODialog lane;
    // Both restrictions are applied before loading, and the same LFO must then come back with
    // anchor 0 and no follow.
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

    // Moves cycles and shape away from the saved values, so finding 7.0 and the square again
    // proves the preset was applied.
    window->setCyclesValue (2.0);
    window->chooseShape (0);
    // 100 is the id of the first saved preset here, the only one in the folder.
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
    // Spreading 0..1 over -1..1 keeps 1 at 1, while 0.5 becomes 0 and 0 becomes -1.
    EXPECT_EQ (window->getShapeCanvas().points.front().value, 1.0);
}

TEST_F (LfoWindowFixture, SavedTickOnlyOnSuccess)
{
    // A file where the Shapes folder belongs: nothing can be saved, and the window says so.
    const auto shapes = shapelib::getShapesFolder();
    ASSERT_TRUE (shapes.deleteRecursively());
    // The folder has to be gone first, as text cannot be written over a directory.
    ASSERT_TRUE (shapes.replaceWithText ("x"));
    EXPECT_TRUE (window->saveCurrentCurve().failed());
    EXPECT_TRUE (window->getStatusText().startsWith ("Couldn't save the curve"));
    // Frees the path so that the folder can be created there again.
    shapes.deleteFile();
}

TEST_F (LfoWindowFixture, SettingsHistoryStepsTheWindow)
{
    window->commitHistory();
    // True steps back and false steps forward; with only the starting state committed there is
    // nothing to go back to.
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
    // The taller window must give its extra height to other controls, leaving the canvas at 140.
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

TEST (LfoWindowLooks, ThinSliderDrawsTrackFillAndThumb)
{
    getAppSettings().setUiScalePercent (100);
    LFODialog::ThinSliderLnF look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox); // drawn horizontal all the same
    EXPECT_EQ (look.getSliderThumbRadius (slider), 3);
    getAppSettings().setUiScalePercent (75);
    // Three quarters of 3 is 2.25, which comes out as 2.
    EXPECT_EQ (look.getSliderThumbRadius (slider), 2);
    getAppSettings().setUiScalePercent (100);

    juce::Image image (juce::Image::ARGB, 200, 20, true);
    {
        // The inner scope ends the Graphics before any pixel is read, so drawing is complete by
        // then.
        juce::Graphics g (image);
        look.drawLinearSlider (g, 0, 0, 200, 20, 100.0f, 0.0f, 200.0f, juce::Slider::LinearVertical, slider);
    }
    const juce::Colour accent (getThemeManager().getAccentColour());
    // With the thumb at x = 100, x = 50 lies on the filled part and x = 150 on the bare track. A
    // 12-pixel thumb centred on y = 10 covers y = 5, which the track does not reach.
    const auto fill = image.getPixelAt (50, 10), track = image.getPixelAt (150, 10), thumb = image.getPixelAt (100, 5);
    EXPECT_EQ (thumb, accent.withAlpha ((juce::uint8) 0xff)); // 12 high, above the 1.5-pixel track
    // The wide tolerance leaves room for blending on a track thinner than two pixels.
    EXPECT_NEAR (fill.getRed(), accent.getRed(), 64);
    EXPECT_NE (fill, track);
    EXPECT_GT (track.getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (150, 3).getAlpha(), 0); // nothing beside the thin track
}

TEST (LfoWindowLooks, ComboFaceAndMenuColours)
{
    LFODialog::HouseComboLnF look;
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff0a0f1a));
    EXPECT_EQ (look.findColour (juce::PopupMenu::textColourId), juce::Colour (0xffcbd5e1));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId).getAlpha(), 0x40);

    juce::ComboBox box;
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        look.drawComboBox (g, 120, 24, false, 0, 0, 120, 24, box);
    }
    // An untouched pixel is also dark, so the alpha check is what shows that a face was painted.
    EXPECT_LT (image.getPixelAt (40, 12).getBrightness(), 0.1f); // the dark face
    EXPECT_GT (image.getPixelAt (40, 12).getAlpha(), 0xd0);
    int chevron = 0; // accent pixels around (107, 12)
    for (int y = 8; y < 17; ++y)
        for (int x = 100; x < 115; ++x)
            chevron += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
    // The dark face stays under 0.1 brightness, so pixels above 0.3 belong to the chevron; at
    // least five of the 135 scanned must qualify.
    EXPECT_GT (chevron, 4);
}

TEST_F (LfoWindowFixture, ControlsUseTheWindowLooks)
{
    // A control without its own look falls back to its parent's or the default one, and the cast
    // would then give null.
    for (juce::Slider* slider : { &window->getCyclesSlider(), &window->getDepthSlider() })
        EXPECT_NE (dynamic_cast<LFODialog::ThinSliderLnF*> (&slider->getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<LFODialog::HouseComboLnF*> (&window->getPresetsBox().getLookAndFeel()), nullptr);
}
