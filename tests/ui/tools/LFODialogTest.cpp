/*
 * Tests the LFO dialog as a whole: its settings and previews, the curve files and presets on disk,
 * mouse handling, tooltips, layout and painting. Most tests share a fixture that empties the
 * shapes and presets folders, builds a window of the right size and collects the curves it
 * previews. Mouse tests send events straight to the window at points taken from the areas it
 * reports. Curves move between three pages, where the shape runs over -1..1 and the envelopes over
 * 0..1, so several tests follow a curve from one page to another. The looks, the icon button and
 * the preset thumbnail are also tested without a window.
 */
#include "ui/tools/LFODialog.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/ShapePresets.h"
#include "ui/tools/shapes/ShapeLibraryUi.h"

#include <gtest/gtest.h>

#include <map>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace lfodialogtest
{
namespace
{
// Each test gets a new window, and the fixture owns it.
struct LfoWindowFixture : ::testing::Test
{
    std::unique_ptr<LFODialog> window;
    std::vector<CurvePointList> previews;

    void SetUp() override
    {
        // The scale is a setting shared by all tests in the process, and the pixel positions below
        // hold only at 100 percent.
        getAppSettings().scale().setUiScalePercent (100);
        // Emptied before the window is made, so that the first preset has id 100 and a saved curve
        // is the only one listed.
        shapelib::getShapesFolder().deleteRecursively();
        shapelib::getLfoPresetsFolder().deleteRecursively();
        window = std::make_unique<LFODialog>();
        window->setSize (window->scaledWidth(), window->scaledHeight());
        // Connected last, so the list holds only previews caused by the test itself.
        window->onPreview = [this] (CurvePointList points) { previews.push_back (std::move (points)); };
    }

    // Taken at a scale of 1.0, so a pixel in the image has the same coordinates as a point in the
    // window.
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
    // A depth of 3 semitones spans -3 to +3, so six divisions put one semitone between lines.
    EXPECT_EQ (window->getControls().shapeCanvas.getSettings().valueDivisions, 6);
    EXPECT_EQ (window->getControls().shapeCanvas.getSettings().topLabel, "+3 st");

    window->enterCycles ("2000");
    // 2000 is refused and the field shows the 4 cycles that were set before.
    EXPECT_EQ (window->getControls().cyclesEntry.getText(), "4.0");
    window->enterCycles ("5hz");
    // A rate is turned into cycles over the span: 5 per second giving 10 means that the span
    // counts as 2 seconds here.
    EXPECT_EQ (window->getSettings().cycles, 10.0);

    int chosen = -1;
    window->onShapeChosen = [&chosen] (int id) { chosen = id; };
    // Not every shape is reported: 2 leaves the callback silent, while 5 calls it.
    window->chooseShape (2);
    EXPECT_EQ (chosen, -1);
    window->chooseShape (5);
    EXPECT_EQ (chosen, 5);
    // The ids belong to this window: 5 is the dome here, but the sine in the expression tool.
    EXPECT_EQ (window->getControls().shapeCanvas.points, makeDomeShapePoints());

    // Moving the curve makes it differ from the built-in shape, so no shape button stays chosen.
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
    // Out of range on purpose: the window brings 7 down to 2, the highest anchor.
    lfo.speedAnchor = 7;
    lfo.followEnd = true;
    window->setLfo (lfo);
    auto s = window->getSettings();
    EXPECT_EQ (s.speedAnchor, 2);
    EXPECT_TRUE (s.follow);
    EXPECT_EQ (s.cycles, 6.0);
    // The LFO was given no shape of its own, so the canvas falls back to the default sine.
    EXPECT_EQ (window->getControls().shapeCanvas.points, makeDefaultSineShape());

    // A window with both options taken away must also ignore them in the LFO it loads: the same
    // data gives anchor 0 and no follow.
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

    // Both values are moved away from the saved ones, so the checks below can pass only if the
    // preset brought them back.
    window->setCyclesValue (2.0);
    window->chooseShape (0);
    // Preset ids count from 100, so this is the first and only preset.
    window->applyPreset (100);
    EXPECT_EQ (window->getSettings().cycles, 7.0);
    EXPECT_EQ (window->getControls().shapeCanvas.points, makeSquareShapePoints());

    // Saving the DEPTH page's curve gives a unipolar "Depth 01"; loading it on SHAPE spreads it over -1..1.
    window->setPage (1);
    ASSERT_TRUE (window->saveCurrentCurve().wasOk());
    const auto entries = shapefiles::listSavedShapes (shapelib::getShapesFolder());
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].name, "Depth 01");
    EXPECT_TRUE (entries[0].range01);

    window->setPage (0);
    window->loadSavedShape (entries[0]);
    // Spreading 0..1 over -1..1 maps v to 2 * v - 1, so an envelope that starts at its top of 1
    // still starts at 1.
    EXPECT_EQ (window->getControls().shapeCanvas.points.front().value, 1.0);
}

TEST_F (LfoWindowFixture, SavedTickOnlyOnSuccess)
{
    // A file where the Shapes folder belongs: nothing can be saved, and the window says so.
    const auto shapes = shapelib::getShapesFolder();
    ASSERT_TRUE (shapes.deleteRecursively());
    // Writes a plain file under the folder's own path, which makes creating a curve inside it
    // impossible.
    ASSERT_TRUE (shapes.replaceWithText ("x"));
    EXPECT_TRUE (window->saveCurrentCurve().failed());
    EXPECT_TRUE (window->getStatusText().startsWith ("Couldn't save the curve"));
    // Removes the blocking file, so that the folder can be created again by later tests.
    shapes.deleteFile();
}

TEST_F (LfoWindowFixture, SettingsHistoryStepsTheWindow)
{
    window->commitHistory();
    // Here true steps back and false steps forward. Right after the first commit there is nothing
    // to go back to.
    EXPECT_FALSE (window->stepHistory (true));
    window->setCyclesValue (9.0);
    // No commit follows the change to 9, so the step itself has to take in the pending change
    // before it goes back to 4.
    EXPECT_TRUE (window->stepHistory (true));
    EXPECT_EQ (window->getSettings().cycles, 4.0);
    EXPECT_TRUE (window->stepHistory (false));
    EXPECT_EQ (window->getSettings().cycles, 9.0);
}

TEST_F (LfoWindowFixture, LayoutAndPaint)
{
    EXPECT_EQ (window->getControls().shapeCanvas.getHeight(), 140);
    window->setMultiTarget (true);
    // The window grows by itself to make room for the extra row; the canvas must keep its 140
    // pixels and not pay for it.
    EXPECT_EQ (window->getHeight(), 385);
    window->setSize (window->scaledWidth(), window->scaledHeight());
    EXPECT_EQ (window->getControls().shapeCanvas.getHeight(), 140);

    const auto image = render();
    EXPECT_EQ (image.getWidth(), 360);
    EXPECT_TRUE (window->getControls().shapeCanvas.isVisible());
    EXPECT_FALSE (window->getControls().depthCanvas.isVisible());
    // One page shows at a time, so its canvas takes the place of the one before.
    window->setPage (2);
    EXPECT_TRUE (window->getControls().speedCanvas.isVisible());
    EXPECT_FALSE (window->getControls().shapeCanvas.isVisible());
    EXPECT_TRUE (window->getControls().speedReadout.getText().endsWith ("cy/beat)"));
}

TEST (LfoWindowLooks, ThinSliderDrawsTrackFillAndThumb)
{
    getAppSettings().scale().setUiScalePercent (100);
    LFODialog::ThinSliderLnF look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox); // drawn horizontal all the same
    EXPECT_EQ (look.getSliderThumbRadius (slider), 3);
    // Changes the shared setting, so it has to go back to 100 before anything else is drawn or
    // tested.
    getAppSettings().scale().setUiScalePercent (75);
    EXPECT_EQ (look.getSliderThumbRadius (slider), 3) << "the editor's transform scales the thumb, not the look";
    getAppSettings().scale().setUiScalePercent (100);

    juce::Image image (juce::Image::ARGB, 200, 20, true);
    {
        // The inner block ends the Graphics object before the pixels are read, so all drawing has
        // reached the image.
        juce::Graphics g (image);
        look.drawLinearSlider (g, 0, 0, 200, 20, 100.0f, 0.0f, 200.0f, juce::Slider::LinearVertical, slider);
    }
    const juce::Colour accent (getThemeManager().getAccentColour());
    // With the slider position at x = 100, x = 50 lies in the filled part and x = 150 in the empty
    // track. The thumb is 12 high around y = 10, from 4 to 16, so y = 5 meets the thumb but not
    // the track.
    const auto fill = image.getPixelAt (50, 10), track = image.getPixelAt (150, 10), thumb = image.getPixelAt (100, 5);
    EXPECT_EQ (thumb, accent.withAlpha ((juce::uint8) 0xff)); // 12 high, above the 1.5-pixel track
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
    // 0x40 of 0xff is about a quarter, so the menu's background shows through the highlight.
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId).getAlpha(), 0x40);

    juce::ComboBox box;
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        look.drawComboBox (g, 120, 24, false, 0, 0, 120, 24, box);
    }
    EXPECT_LT (image.getPixelAt (40, 12).getBrightness(), 0.1f); // the dark face
    EXPECT_GT (image.getPixelAt (40, 12).getAlpha(), 0xd0);
    int chevron = 0; // accent pixels around (107, 12)
    // Counts bright pixels in a box of 15 by 9 around the arrow and asks for more than 4, so the
    // check does not hang on the exact edge smoothing.
    for (int y = 8; y < 17; ++y)
        for (int x = 100; x < 115; ++x)
            chevron += image.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;
    EXPECT_GT (chevron, 4);
}

TEST_F (LfoWindowFixture, ControlsUseTheWindowLooks)
{
    // The cast tests which class of look is in use, so it holds whichever object of that class the
    // control was given.
    for (juce::Slider* slider : std::initializer_list<juce::Slider*> { &window->getControls().cyclesSlider,
                                                                       &window->getControls().depthSlider })
        EXPECT_NE (dynamic_cast<LFODialog::ThinSliderLnF*> (&slider->getLookAndFeel()), nullptr);
    EXPECT_NE (dynamic_cast<LFODialog::HouseComboLnF*> (&window->getControls().presetsBox.getLookAndFeel()), nullptr);
}

namespace
{
// The button is part of the modifiers, because the steppers turn a right click into a step down.
juce::MouseEvent lfoMouseAt (LFODialog& window, juce::Point<int> p, bool right = false)
{
    const auto mods = right ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)
                            : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto pos = p.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &window, &window, juce::Time::getCurrentTime(), pos, juce::Time::getCurrentTime(), 1,
                             false);
}

void pressAt (LFODialog& window, juce::Point<int> p, bool right = false)
{
    window.mouseDown (lfoMouseAt (window, p, right));
    window.mouseUp (lfoMouseAt (window, p, right));
}

// Writes the text as it is, so a test can give a preset that lacks fields or is no JSON at all. A
// failed ASSERT leaves only this helper; the test is marked as failed but goes on.
void writePreset (const juce::String& name, const juce::String& json)
{
    const auto folder = shapelib::getLfoPresetsFolder();
    folder.createDirectory();
    ASSERT_TRUE (folder.getChildFile (name + ".vllfop").replaceWithText (json));
}
} // namespace

TEST_F (LfoWindowFixture, GridSteppersStepTheShowingCanvas)
{
    const auto& a = window->getAreas();
    ASSERT_FALSE (a.gridLines.isEmpty());
    EXPECT_EQ (a.gridDivisions.getRight(), 350); // 48 wide at the right margin
    EXPECT_EQ (a.gridLines.getRight(), a.gridDivisions.getX() - 4);

    // Three places in a stepper box: the number at the left, and the upper and lower arrow close
    // to the right edge.
    const auto value = [&] (juce::Rectangle<int> r) { return juce::Point<int> (r.getX() + 8, r.getCentreY()); };
    const auto upper = [&] (juce::Rectangle<int> r) { return juce::Point<int> (r.getRight() - 5, r.getY() + 4); };
    const auto lower = [&] (juce::Rectangle<int> r) { return juce::Point<int> (r.getRight() - 5, r.getBottom() - 4); };

    auto& shape = window->getControls().shapeCanvas;
    // A left click on the number steps up and a right click steps down, while the lower arrow
    // steps down with either button. The steps follow a list, 6, 8, 12, that ends at 2 and 32; a
    // value between entries, such as 3, goes to the next one below.
    const struct
    {
        std::function<juce::Point<int> (juce::Rectangle<int>)> where;
        bool right;
        int hit, from, to;
    } cases[] = {
        { value, false, 1, 8, 12 },  { value, true, -1, 8, 6 },  { upper, false, 1, 8, 12 }, { lower, false, -1, 8, 6 },
        { upper, false, 1, 32, 32 }, { lower, false, -1, 2, 2 }, { lower, true, -1, 3, 2 },
    };
    for (const auto& c : cases)
    {
        const auto p = c.where (a.gridDivisions);
        EXPECT_EQ (window->stepperHit (lfoMouseAt (*window, p, c.right), a.gridDivisions), c.hit);
        // Set by hand before each press, so that a row does not depend on the one before.
        shape.getSettings().timeDivisions = c.from;
        pressAt (*window, p, c.right);
        EXPECT_EQ (shape.getSettings().timeDivisions, c.to) << c.from << " right " << c.right;
    }
    // Outside the box the answer is 0, neither up nor down.
    EXPECT_EQ (window->stepperHit (lfoMouseAt (*window, { 5, 5 }), a.gridDivisions), 0);

    // Horizontal lines on the DEPTH page leave the shape page's own choice alone; on SHAPE they mark it.
    window->setPage (1);
    const int before = window->getControls().depthCanvas.getSettings().valueDivisions;
    pressAt (*window, upper (a.gridLines));
    EXPECT_NE (window->getControls().depthCanvas.getSettings().valueDivisions, before);
    EXPECT_FALSE (window->isGridLinesByUser());
    window->setPage (0);
    pressAt (*window, upper (a.gridLines));
    EXPECT_TRUE (window->isGridLinesByUser());
}

TEST_F (LfoWindowFixture, TooltipsByPlace)
{
    // The key text is not fixed: it is put into the title's tooltip, checked in the first row
    // below.
    window->setQuickLfoKeyText ("L");
    const auto& a = window->getAreas();
    const struct
    {
        juce::Rectangle<int> where;
        const char* tip;
    } cases[] = {
        { a.title, "Quick Apply: L  |  Settings: Ctrl+L" },
        { a.close, "Close (Cancel)" },
        { a.grip, "Drag to move the window" },
        { a.presets, "LFO presets - your saved LFOs" },
        { a.gridLines, "Horizontal grid lines - arrows step up / down (right-click: down)" },
        { a.gridDivisions, "Vertical grid divisions - arrows step up / down (right-click: down)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (window->tooltipAt (c.where.getCentre()), c.tip);
    EXPECT_EQ (window->tooltipAt ({ 180, 200 }), juce::String()); // the canvas gives its own
    EXPECT_TRUE (a.grip.getRight() <= a.close.getX() - 6);
    EXPECT_EQ (a.headerBottom, 30);
}

TEST_F (LfoWindowFixture, PresetViewOpensPicksAndCloses)
{
    // The three files cover a preset with a length in beats, one whose length is 0 and so is left
    // out of the subtitle, and one that can't be read. The four extra ones bring the number to 7,
    // which makes rows of 3, 3 and 1.
    writePreset ("A Wobble", R"({"version":2,"cycles":6,"depth":3,"noteBeats":2})");
    writePreset ("B Plain", R"({"cycles":4,"depth":2,"noteBeats":0})");
    writePreset ("C Broken", "not json");
    for (int i = 0; i < 4; ++i)
        writePreset ("D Extra " + juce::String (i), "{}");

    const auto& a = window->getAreas();
    pressAt (*window, a.presets.getCentre());
    ASSERT_TRUE (window->isPresetViewOpen());
    EXPECT_FALSE (window->getControls().shapeCanvas.isVisible());
    const auto& cards = window->getPresetCards();
    ASSERT_EQ (cards.size(), 7u);
    std::map<juce::String, juce::String> subtitles;
    for (const auto& card : cards)
    {
        subtitles[card.name] = card.subtitle;
        // Ids start at 100 here as in the presets box, which keeps them apart from small list
        // positions.
        EXPECT_GE (card.id, 100);
        EXPECT_EQ (card.thumbnail.size(), 97u);
    }
    EXPECT_EQ (subtitles["A Wobble"], "6.0 cyc | 3.0 st  |  2.0 beats");
    EXPECT_EQ (subtitles["B Plain"], "4.0 cyc | 2.0 st");
    EXPECT_EQ (subtitles["C Broken"], "4.0 cyc | 2.0 st"); // unreadable: the defaults

    // A press in the empty right part of the third row picks nothing but closes the view.
    const auto grid = a.presetGrid;
    const int cardHeight = window->presetCardHeight();
    // Rows begin 8 below the grid's top and are a card plus a gap of 4 apart, so this is the
    // middle of the third row, which holds one card at its left end.
    const int thirdRow = grid.getY() + 8 + 2 * (cardHeight + 4) + cardHeight / 2;
    pressAt (*window, { grid.getRight() - 20, thirdRow });
    EXPECT_FALSE (window->isPresetViewOpen());
    EXPECT_TRUE (window->getControls().shapeCanvas.isVisible());

    // A card press loads its preset.
    pressAt (*window, a.presets.getCentre());
    // Looks the card up by name, so the test does not rest on the order in which the presets are
    // listed.
    int wobble = 0;
    for (size_t i = 0; i < window->getPresetCards().size(); ++i)
        if (window->getPresetCards()[i].name == "A Wobble")
            wobble = (int) i;
    // Three columns share the width that is left after a margin of 8 on each side. The press goes
    // to the card's middle: an index of 4, for example, is column 4 % 3 = 1 and row 4 / 3 = 1.
    const float column = (float) (grid.getWidth() - 16) / 3.0f;
    pressAt (*window, { grid.getX() + 8 + (int) (column * (float) (wobble % 3) + column / 2),
                        grid.getY() + 8 + (wobble / 3) * (cardHeight + 4) + cardHeight / 2 });
    EXPECT_FALSE (window->isPresetViewOpen());
    EXPECT_DOUBLE_EQ (window->getSettings().cycles, 6.0);

    // With the view open the close box closes only the view; the next press cancels.
    int cancelled = 0;
    window->onCancel = [&cancelled] { ++cancelled; };
    pressAt (*window, a.presets.getCentre());
    pressAt (*window, a.close.getCentre());
    EXPECT_EQ (cancelled, 0);
    EXPECT_FALSE (window->isPresetViewOpen());
    pressAt (*window, a.close.getCentre());
    EXPECT_EQ (cancelled, 1);
}

TEST_F (LfoWindowFixture, PresetGridScrollsWithinItsRows)
{
    for (int i = 0; i < 10; ++i)
        writePreset ("P" + juce::String (i), "{}");
    pressAt (*window, window->getAreas().presets.getCentre());
    ASSERT_EQ (window->getPresetCards().size(), 10u);
    const auto grid = window->getAreas().presetGrid;
    // Ten cards in threes fill 4 rows. The furthest scroll is the height of those rows less the
    // grid's own height, plus 12 of margin, and 0 if everything fits.
    const float limit =
        std::max (0.0f, 4.0f * (float) (window->presetCardHeight() + 4) - (float) grid.getHeight() + 12.0f);
    juce::MouseWheelDetails wheel {};
    // The list is already at its top, so scrolling up has to leave it at 0 and not go negative.
    wheel.deltaY = 1.0f; // up
    window->mouseWheelMove (lfoMouseAt (*window, grid.getCentre()), wheel);
    EXPECT_EQ (window->getPresetScroll(), 0.0f);
    // Far more than the list can move, so the result is the limit itself.
    wheel.deltaY = -5.0f;
    window->mouseWheelMove (lfoMouseAt (*window, grid.getCentre()), wheel);
    EXPECT_FLOAT_EQ (window->getPresetScroll(), limit);
    window->mouseWheelMove (lfoMouseAt (*window, { 2, 2 }), wheel); // outside the grid: nothing
    EXPECT_FLOAT_EQ (window->getPresetScroll(), limit);
}

TEST (LfoPresetCards, ThumbnailFollowsShapeAndDepthEnvelope)
{
    // A ramp from -1 to 1 over one cycle, so the expected value at time t is simply 2 * t - 1.
    CurvePointList saw;
    CurvePoint a, b;
    a.t = 0.0;
    a.value = -1.0;
    b.t = 1.0;
    b.value = 1.0;
    saw = { a, b };
    const auto one = lfowindow::presetThumbnail (1.0, 0, saw, {}, {});
    // 97 samples cut the span into 96 steps, so index 48 is exactly the middle and index 24 the
    // first quarter: 2 * 0.25 - 1 = -0.5.
    ASSERT_EQ (one.size(), 97u);
    EXPECT_NEAR (one[48], 0.0f, 1e-3f); // halfway through one cycle of the ramp
    EXPECT_NEAR (one[24], -0.5f, 1e-3f);
    CurvePointList fadeIn = { a, b };
    fadeIn[0].value = 0.0;
    const auto faded = lfowindow::presetThumbnail (1.0, 0, saw, fadeIn, {});
    // The envelope rises from 0 to 1, so at a quarter it is 0.25 and multiplies the wave: -0.5 *
    // 0.25 = -0.125. With no envelope, as before, the wave keeps its full height.
    EXPECT_NEAR (faded[24], -0.5f * 0.25f, 1e-3f);
    // Without a shape the result is a flat line that still has all 97 samples.
    EXPECT_EQ (lfowindow::presetThumbnail (4.0, 0, {}, {}, {}), std::vector<float> (97, 0.0f));
}

TEST_F (LfoWindowFixture, PaintsFrameStepperAndPresetGrid)
{
    auto image = render();
    const juce::Colour accent (getThemeManager().getAccentColour());
    EXPECT_EQ (image.getPixelAt (100, 1).getRed(), accent.getRed()); // the accent strip along the top
    EXPECT_EQ (image.getPixelAt (359, 0).getAlpha(), 0); // the cut corner

    // No presets exist in this test, so the view opens on its message instead of cards.
    pressAt (*window, window->getAreas().presets.getCentre());
    image = render();
    const auto grid = window->getAreas().presetGrid;
    int lit = 0; // the empty-library text
    // Keeps 16 pixels away from the grid's edges, so that a frame drawn there is not counted as
    // text.
    for (int y = grid.getY() + 16; y < grid.getBottom() - 16; ++y)
        for (int x = grid.getX() + 16; x < grid.getRight() - 16; ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT (lit, 40);
}

TEST_F (LfoWindowFixture, IconButtonsShowTheirShapesAndTheChoice)
{
    // The square's icon sits at +1 in its first half and -1 in its second.
    const auto& square = window->getControls().shapeButtons.at ((size_t) 3).getIconPoints();
    ASSERT_EQ (square.size(), 25u);
    // 25 samples make 24 steps, so index 3 lies at 0.125 and index 20 at about 0.83, well inside
    // the two halves and clear of the jump between them.
    EXPECT_FLOAT_EQ (square[3].y, 1.0f);
    EXPECT_FLOAT_EQ (square[20].y, -1.0f);
    // Envelopes are unipolar: the fade-in rises from the bottom to the top.
    const auto& fadeIn = window->getControls().envelopeButtons.at ((size_t) 1).getIconPoints();
    EXPECT_FLOAT_EQ (fadeIn.front().y, -1.0f);
    EXPECT_FLOAT_EQ (fadeIn.back().y, 1.0f);
    EXPECT_EQ (window->getControls().editButtons.at ((size_t) 3).getGlyph(), "V");
    EXPECT_EQ (window->getControls().editButtons.at ((size_t) 3).getTooltip(), "Flip upside down (invert)");
    EXPECT_EQ (window->getControls().shapeButtons.at ((size_t) 6).getTooltip(), "Pulse 25%");

    window->chooseShape (3);
    // Choosing one shape has to switch the other seven off.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (window->getControls().shapeButtons.at ((size_t) i).isSelected(), i == 3) << i;

    // Row 3 on SHAPE: nudge left and right, then mirror and invert, the last reaching the right margin.
    const auto left = window->getControls().editButtons.at ((size_t) 0).getBounds(),
               right = window->getControls().editButtons.at ((size_t) 1).getBounds();
    EXPECT_EQ (right.getX(), left.getRight() + 3);
    EXPECT_EQ (window->getControls().editButtons.at ((size_t) 3).getRight(), 350);
    EXPECT_EQ (left.getWidth(), window->getControls().editButtons.at ((size_t) 2).getWidth());

    // On DEPTH the five envelope buttons follow the "Envelope" heading, at most 34 wide.
    window->setPage (1);
    const auto heading = window->getAreas().envelopeHeading;
    EXPECT_EQ (window->getControls().envelopeButtons.at ((size_t) 0).getX(), heading.getRight());
    EXPECT_LE (window->getControls().envelopeButtons.at ((size_t) 0).getWidth(), 34);
    EXPECT_TRUE (window->getControls().envelopeButtons.at ((size_t) 4).isVisible());
    EXPECT_FALSE (window->getControls().editButtons.at ((size_t) 0).isVisible());
}

TEST (WaveformIconButtonLook, PaintsItsPolylineLitWhenSelected)
{
    WaveformIconButton button;
    button.setSize (40, 22);
    // Icon points use y from -1 to 1, so 0 is the middle of the button, at row 11 of 22.
    button.setIconPoints ({ { 0.0f, 0.0f }, { 1.0f, 0.0f } }); // a flat line through the middle
    // Paints into a new, clear image each time, so the plain and the lit picture can be compared.
    const auto paint = [&button]
    {
        juce::Image image (juce::Image::ARGB, 40, 22, true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
        return image;
    };
    const auto plain = paint();
    button.setSelected (true);
    const auto lit = paint();
    const juce::Colour accent (getThemeManager().getAccentColour());
    const auto mid = lit.getPixelAt (20, 11);
    // The line is blended with what lies under it, so its hue is compared and not its exact
    // colour.
    EXPECT_NEAR (mid.getHue(), accent.getHue(), 0.05f); // the line, blended over its face, in the accent's hue
    EXPECT_GT (mid.getSaturation(), 0.3f);
    EXPECT_NE (plain.getPixelAt (20, 11), mid);
    EXPECT_NE (plain.getPixelAt (20, 11), plain.getPixelAt (20, 4)); // the line differs from the face
}

TEST_F (LfoWindowFixture, WaveformFilesExportAndImportTheShowingCurve)
{
    // createTempFile only gives an unused name; the folder is made from it in the next step.
    const auto folder = juce::File::createTempFile ("vlwav");
    ASSERT_TRUE (folder.createDirectory());
    window->chooseShape (3); // square
    // The name has no extension, and the export adds it. A name that already ends in the
    // extension, in capitals too, is kept as it is, which the second export checks.
    ASSERT_TRUE (window->exportWaveformTo (folder.getChildFile ("Square")).wasOk());
    const auto written = folder.getChildFile ("Square.vlwav");
    ASSERT_TRUE (written.existsAsFile());
    const auto json = juce::JSON::parse (written.loadFileAsString());
    EXPECT_EQ ((int) json.getProperty ("version", 0), 1);
    EXPECT_EQ (json.getProperty ("points", {}).size(), (int) makeSquareShapePoints().size());
    // The file is written with Windows line ends.
    EXPECT_TRUE (written.loadFileAsString().contains ("\r\n"));
    ASSERT_TRUE (window->exportWaveformTo (folder.getChildFile ("Loud.VLWAV")).wasOk());
    EXPECT_TRUE (folder.getChildFile ("Loud.VLWAV").existsAsFile());

    // On SHAPE the square comes back as it was, and no shape button stays lit.
    window->chooseShape (0);
    ASSERT_TRUE (window->importWaveformFrom (written));
    EXPECT_EQ (window->getControls().shapeCanvas.points, makeSquareShapePoints());
    EXPECT_EQ (window->getSelectedShape(), -1);

    // On DEPTH the -1..1 values are kept inside the envelope's 0..1.
    window->setPage (1);
    // The square's lowest value of -1 is outside an envelope's range, so an import on this page
    // can't just copy the points.
    ASSERT_TRUE (window->importWaveformFrom (written));
    for (const auto& p : window->getControls().depthCanvas.points)
        EXPECT_TRUE (p.value >= 0.0 && p.value <= 1.0);

    // Files that give no usable points change nothing.
    const auto before = window->getControls().depthCanvas.points;
    const struct
    {
        const char* name;
        const char* text;
    } bad[] = { { "text", "not json" },
                { "array", "[1, 2]" },
                { "nopoints", R"({"version":1})" },
                { "empty", R"({"points":[]})" },
                { "string", R"({"points":"x"})" } };
    for (const auto& b : bad)
    {
        const auto f = folder.getChildFile (juce::String (b.name) + ".vlwav");
        ASSERT_TRUE (f.replaceWithText (b.text));
        EXPECT_FALSE (window->importWaveformFrom (f)) << b.name;
        EXPECT_EQ (window->getControls().depthCanvas.points, before) << b.name;
    }
    EXPECT_FALSE (window->importWaveformFrom (folder)); // a folder
    EXPECT_FALSE (window->importWaveformFrom (folder.getChildFile ("missing.vlwav")));

    // Unsorted points and a NaN are made safe: sorted, finite.
    const auto messy = folder.getChildFile ("messy.vlwav");
    // The points are out of time order, one time is a word, and one value is 5, above the
    // envelope's top of 1. The import still succeeds, but with points that are in order and within
    // range.
    ASSERT_TRUE (messy.replaceWithText (R"({"points":[{"t":0.9,"v":0.2},{"t":"x","v":0.1},{"t":0.1,"v":5}]})"));
    ASSERT_TRUE (window->importWaveformFrom (messy));
    const auto& pts = window->getControls().depthCanvas.points;
    for (size_t i = 1; i < pts.size(); ++i)
        EXPECT_LE (pts[i - 1].t, pts[i].t);
    for (const auto& p : pts)
        EXPECT_TRUE (std::isfinite (p.value) && p.value <= 1.0);
    folder.deleteRecursively();
}

TEST_F (LfoWindowFixture, SavedMenuResultPicksAShape)
{
    window->chooseShape (0);
    juce::File written;
    ASSERT_TRUE (
        shapefiles::saveShapeToLibrary (shapelib::getShapesFolder(), makeSawShapePoints(), false, "Shape", written)
            .wasOk());
    const auto entries = shapefiles::listSavedShapes (shapelib::getShapesFolder());
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (window->getSelectedShape(), 0);
    // The menu counts from 1, as 0 means that it was closed without a choice: result 1 is
    // entries[0], and with one entry 2 is past the end.
    window->savedShapesMenuResult (0, entries); // dismissed
    window->savedShapesMenuResult (2, entries); // out of range
    EXPECT_EQ (window->getSelectedShape(), 0);
    window->savedShapesMenuResult (1, entries);
    EXPECT_EQ (window->getControls().shapeCanvas.points, makeSawShapePoints());
    // The curve came from the library, so no built-in shape is marked, even though its points
    // equal those of one.
    EXPECT_EQ (window->getSelectedShape(), -1);
}
} // namespace lfodialogtest

namespace lfodialogtest
{
TEST_F (LfoWindowFixture, SameSpeedPressIsSavedBeforeThePreviewAndUndoneWithTheWindow)
{
    // The setting lives outside the window, so it is put into a known state before the press that
    // turns it on.
    getAppSettings().setBool ("lfoMatchSpeed", false);
    window->setNoteBeats (4.0);
    window->setSpan (0.0, 0.0, 0.5, 0.0);
    window->setMultiTarget (true);
    // Applying the new size lays the window out with the extra row that holds the button pressed
    // below.
    window->setSize (window->scaledWidth(), window->scaledHeight());
    window->commitHistory();
    EXPECT_FALSE (window->getControls().rateLabel.isVisible());

    // The press writes the choice to the settings file before the window renders its preview
    bool savedAtPreview = false;
    // Replaces the fixture's callback. It reads the settings file itself, not the settings in
    // memory, and so shows what was on disk at the moment of the preview.
    window->onPreview = [&savedAtPreview] (CurvePointList)
    {
        savedAtPreview =
            (bool) juce::JSON::parse (getAppSettings().getSettingsFile()).getProperty ("lfoMatchSpeed", false);
    };
    const auto sameSpeed = window->getAreas().sameSpeed;
    ASSERT_FALSE (sameSpeed.isEmpty());
    pressAt (*window, sameSpeed.getCentre());
    EXPECT_TRUE (savedAtPreview);
    EXPECT_TRUE (window->isSameSpeed());

    // 4 cycles over half of a 4-beat note: 2 a beat, after the middle dot
    EXPECT_TRUE (window->getControls().rateLabel.isVisible());
    // The span is 0.5 of a 4-beat note, so 2 beats; 4 cycles over 2 beats are 2.00 a beat.
    EXPECT_EQ (window->getControls().rateLabel.getText(), juce::String::fromUTF8 ("\xc2\xb7 2.00 / beat"));

    // Undo in the window brings SAME CYCLES back, in the settings file too
    ASSERT_TRUE (window->stepHistory (true));
    EXPECT_FALSE (getAppSettings().getBool ("lfoMatchSpeed"));
    // The fallback is true here, so a missing entry would fail the check: false has to be written
    // in the file.
    EXPECT_FALSE ((bool) juce::JSON::parse (getAppSettings().getSettingsFile()).getProperty ("lfoMatchSpeed", true));
}
} // namespace lfodialogtest

namespace lfodialogtest
{
TEST_F (LfoWindowFixture, ChoosingAPresetWithoutCurvesKeepsTheWaveAndFlattensTheEnvelopes)
{
    // No presets yet: the box is empty and says so
    auto& box = window->getControls().presetsBox;
    EXPECT_EQ (box.getNumItems(), 0);
    EXPECT_EQ (box.getTextWhenNothingSelected(), "Presets...");

    // The wave and both envelopes are first set to something that is not the default, so that kept
    // and flattened curves can be told apart afterwards.
    window->chooseShape (3); // square
    window->setPage (1);
    window->chooseEnvelope (1); // fade in
    window->setPage (2);
    window->chooseEnvelope (2); // decay
    window->setPage (0);
    // No curves in the file, and an anchor of -3 that has to come up to 0, the lowest.
    writePreset ("Bare", R"({"cycles":6,"depth":3,"speedAnchor":-3,"tiedEndpoints":false})");
    // The file was written after the window was made, so the box has to read the folder again to
    // list it.
    window->refreshPresetList();
    ASSERT_EQ (box.getNumItems(), 1);

    previews.clear();
    // The synchronous notification runs the box's handler before the call returns, so the settings
    // can be read straight away.
    box.setSelectedId (100, juce::sendNotificationSync);
    const auto s = window->getSettings();
    EXPECT_EQ (s.cycles, 6.0);
    EXPECT_EQ (s.depth, 3.0);
    EXPECT_EQ (s.speedAnchor, 0);
    EXPECT_FALSE (s.tied);
    // A preset without a wave leaves the current one alone, but missing envelopes are replaced by
    // flat ones, so no old fade or decay stays under the new settings.
    EXPECT_EQ (window->getControls().shapeCanvas.points, makeSquareShapePoints());
    EXPECT_EQ (window->getControls().depthCanvas.points, makeFlatShapePoints());
    EXPECT_EQ (window->getControls().speedCanvas.points, makeFlatShapePoints());
    EXPECT_FALSE (previews.empty());
}
} // namespace lfodialogtest
