#include "ui/tools/ChopDialog.h"

#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace chopdialogtest
{
namespace
{
juce::MouseEvent chopMouseAt (ChopDialog& dialog, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &dialog, &dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

float chopScale() { return (float) getAppSettings().scale().getUiScalePercent() / 100.0f; }

struct OpenChop
{
    ChopDialog dialog;
    std::vector<std::vector<double>> previews;
    bool buttonDown = false;

    OpenChop()
    {
        dialog.setSize (juce::roundToInt (ChopDialog::baseWidth * chopScale()), dialog.windowHeightForMode());
        dialog.history.isMouseButtonDown = [this] { return buttonDown; };
        dialog.history.commitPending();
        dialog.onPreview = [this] (std::vector<double> cuts) { previews.push_back (std::move (cuts)); };
    }

    void press (juce::Rectangle<float> r)
    {
        dialog.mouseDown (chopMouseAt (dialog, r.getCentre()));
        dialog.mouseUp (chopMouseAt (dialog, r.getCentre()));
    }

    juce::Image paintInto()
    {
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, false);
        return image;
    }
};

/** The mean brightness of the image inside a rectangle. */
float chopMeanBrightness (const juce::Image& image, juce::Rectangle<int> r)
{
    r = r.getIntersection (image.getBounds());
    float sum = 0.0f;
    int count = 0;

    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x, ++count)
            sum += image.getPixelAt (x, y).getPerceivedBrightness();

    return count > 0 ? sum / (float) count : 0.0f;
}

/** How many pixels inside a rectangle differ from the rectangle's first pixel. */
int chopInkPixels (const juce::Image& image, juce::Rectangle<int> r)
{
    r = r.getIntersection (image.getBounds());
    const auto ground = image.getPixelAt (r.getX(), r.getY());
    int ink = 0;

    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            if (image.getPixelAt (x, y) != ground)
                ++ink;

    return ink;
}
} // namespace

TEST (ChopDialog, WindowHeightFollowsTheMode)
{
    OpenChop open;
    auto& dialog = open.dialog;
    EXPECT_EQ (dialog.getHeight(), juce::roundToInt (337.0f * chopScale()));
    EXPECT_TRUE (dialog.getSlicesSlider().isVisible());
    EXPECT_FALSE (dialog.getRhythmViewport().isVisible());

    open.press (dialog.getLayout().modeChips[1]);
    EXPECT_EQ (dialog.mode, 1);
    EXPECT_EQ (dialog.getHeight(), juce::roundToInt (373.0f * chopScale()));
    EXPECT_TRUE (dialog.getRhythmViewport().isVisible());
    EXPECT_TRUE (dialog.getRateSlider().isVisible());
    EXPECT_TRUE (dialog.getScanButton().isVisible());
    EXPECT_TRUE (dialog.getOpenButton().isVisible());
    EXPECT_FALSE (dialog.getSlicesSlider().isVisible());

    // The first built-in rhythm is chosen: the preview carries its cut list
    ASSERT_FALSE (open.previews.empty());
    EXPECT_EQ (open.previews.back(), dialog.computeCutPositions());
    EXPECT_GT (open.previews.back().size(), 2u);

    open.press (dialog.getLayout().modeChips[0]);
    EXPECT_EQ (dialog.getHeight(), juce::roundToInt (337.0f * chopScale()));
    EXPECT_FALSE (dialog.getRhythmViewport().isVisible());
}

TEST (ChopDialog, DivideChipsSetTheSliceCount)
{
    OpenChop open;
    auto& dialog = open.dialog;
    const auto& layout = dialog.getLayout();

    open.press (layout.divideChips[2]);
    EXPECT_EQ (dialog.getSlices(), 16);
    EXPECT_EQ (dialog.getSlicesLabel().getText(), "16");
    EXPECT_EQ (dialog.highlightedDivideChip(), 2);
    ASSERT_FALSE (open.previews.empty());
    EXPECT_EQ (open.previews.back().size(), 17u);

    // A note-kind chip only changes the counts the Divide chips stand for
    open.press (layout.kindChips[1]);
    EXPECT_EQ (dialog.noteKind, 1);
    EXPECT_EQ (dialog.getSlices(), 16);
    EXPECT_EQ (dialog.divideCountFor (0), 6);
    open.press (layout.divideChips[0]);
    EXPECT_EQ (dialog.getSlices(), 6);

    // A 0.25-beat region: only 1/32 gives a usable count; the others do nothing
    dialog.regionBeats = 0.25;
    open.press (layout.kindChips[0]);
    open.press (layout.divideChips[1]);
    EXPECT_EQ (dialog.getSlices(), 6);
    open.press (layout.divideChips[3]);
    EXPECT_EQ (dialog.getSlices(), 2);
    EXPECT_EQ (dialog.infoLineText(), "0.25 beats  |  2 slices  |  0.125 beats each  |  62.5 ms at 120.0 BPM");
}

TEST (ChopDialog, GapAndRateTextEntry)
{
    OpenChop open;
    auto& dialog = open.dialog;

    const struct
    {
        const char* typed;
        double expectedPercent;
        const char* shown;
    } gaps[] = {
        { "150", 10.0, "10%" },
        { "12.6", 13.0, "13%" },
        { "25 %", 25.0, "25%" },
        { "abc", 25.0, "25%" },
    };

    for (const auto& c : gaps)
    {
        dialog.gapTextEntered (c.typed);
        EXPECT_DOUBLE_EQ (dialog.getGapSlider().getValue(), c.expectedPercent) << c.typed;
        EXPECT_EQ (dialog.getGapLabel().getText(), c.shown) << c.typed;
    }

    const struct
    {
        const char* typed;
        double expectedRate;
        const char* shown;
    } rates[] = {
        { "2.5X", 2.5, "2.5x" },
        { "0", 2.5, "2.5x" },
        { " 8 x", 8.0, "8.0x" },
        { "9", 8.0, "8.0x" },
    };

    for (const auto& c : rates)
    {
        dialog.rateTextEntered (c.typed);
        EXPECT_DOUBLE_EQ (dialog.rate, c.expectedRate) << c.typed;
        EXPECT_EQ (dialog.getRateLabel().getText(), c.shown) << c.typed;
    }

    dialog.slicesTextEntered ("300");
    EXPECT_EQ (dialog.getSlices(), 4);
    dialog.slicesTextEntered ("12");
    EXPECT_EQ (dialog.getSlices(), 12);

    // Shift steps of the gap: 95 then 99, never 100; the rate's half steps from 0.5
    EXPECT_DOUBLE_EQ (ChopDialog::snapGapPercent (96.0), 95.0);
    EXPECT_DOUBLE_EQ (ChopDialog::snapGapPercent (98.0), 99.0);
    EXPECT_DOUBLE_EQ (ChopDialog::snapRate (0.2), 0.5);
    EXPECT_DOUBLE_EQ (ChopDialog::snapRate (1.3), 1.5);
}

TEST (ChopDialog, ASliderDragIsOneHistoryStep)
{
    OpenChop open;
    auto& dialog = open.dialog;

    open.buttonDown = true;

    for (int v = 5; v <= 20; ++v)
    {
        dialog.getSlicesSlider().setValue (v, juce::sendNotificationSync);
        dialog.history.commitPending();
    }

    EXPECT_TRUE (dialog.history.undoStack.empty());
    open.buttonDown = false;
    dialog.history.commitPending();
    ASSERT_EQ (dialog.history.undoStack.size(), 1u);

    ASSERT_TRUE (dialog.history.undo());
    EXPECT_EQ (dialog.getSlices(), 4);
    EXPECT_EQ (dialog.getSlicesLabel().getText(), "4");
    EXPECT_EQ (open.previews.back().size(), 5u);
    ASSERT_TRUE (dialog.history.redo());
    EXPECT_EQ (dialog.getSlices(), 20);

    // A restored rhythm index out of range is clamped
    ChopDialog::HistSnap far;
    far.mode = 1;
    far.selectedRhythm = 99;
    dialog.history.restore (far);
    EXPECT_EQ (dialog.selectedRhythm, (int) dialog.rhythms.size() - 1);
}

TEST (ChopDialog, PaintsIntoItsLayout)
{
    OpenChop open;
    auto& dialog = open.dialog;
    dialog.showShapeRow = true;
    dialog.resized();
    const auto image = open.paintInto();
    const auto& l = dialog.getLayout();

    // Everything laid out lies inside the window, in header, rows and footer order
    const auto bounds = dialog.getLocalBounds().toFloat();

    for (const auto& r : { l.title, l.closeBox, l.grip, l.presets, l.info, l.followToggle, l.shapeChips[0] })
        EXPECT_TRUE (bounds.contains (r)) << r.toString();

    EXPECT_LT (l.title.getBottom(), l.presets.getY());
    EXPECT_LT (l.presets.getBottom(), l.divideChips[0].getY());
    EXPECT_LT (l.info.getBottom(), l.curveTabs[0].getY());
    EXPECT_LT ((float) dialog.getSpeedCanvas().getBottom(), l.separatorY);
    EXPECT_LT (l.separatorY, (float) dialog.getApplyButton().getY());
    EXPECT_LE (dialog.getApplyButton().getRight(), dialog.getWidth() - 9);

    // Ink where the layout puts the title, the close box, the chips and the Follow curve toggle
    for (const auto& r : { l.title, l.closeBox, l.divideChips[0], l.kindChips[2], l.followToggle, l.shapeChips[1] })
        EXPECT_GT (chopInkPixels (image, r.toNearestInt()), 4) << r.toString();

    // The selected mode chip is tinted, the other is not: they differ
    EXPECT_NE (chopMeanBrightness (image, l.modeChips[0].toNearestInt()),
               chopMeanBrightness (image, l.modeChips[1].toNearestInt()));

    // The highlighted Divide chip (4 slices = 1/4) is drawn apart from an unhighlighted one
    EXPECT_EQ (dialog.highlightedDivideChip(), 0);
    EXPECT_NE (chopMeanBrightness (image, l.divideChips[0].toNearestInt()),
               chopMeanBrightness (image, l.divideChips[1].toNearestInt()));
}

TEST (ChopDialog, PresetsSaveAndLoadEverySetting)
{
    OpenChop open;
    auto& dialog = open.dialog;
    EXPECT_TRUE (dialog.getSaveButton().isEnabled());
    EXPECT_EQ (dialog.getApplyButton().getTooltip(), "Apply: keep the chop live on the notes (editable later)");
    EXPECT_EQ (dialog.getBakeButton().getTooltip(), "Bake: split the notes into real separate notes");

    // A RHYTHM preset of "Waltz" at rate 2.5, written and read back into a fresh window
    dialog.mode = 1;
    dialog.updateModeVisibility();
    dialog.selectedRhythm = dialog.findRhythmByName ("Waltz");
    ASSERT_GE (dialog.selectedRhythm, 0);
    dialog.setRate (2.5);
    dialog.setGap (0.3);
    dialog.followCurve = false;
    const auto file = juce::File::createTempFile (".vlchop");
    ASSERT_TRUE (writeChopPresetFile (file, chopPresetToJsonText (dialog.presetFromWindow())).wasOk());

    OpenChop other;
    ASSERT_TRUE (other.dialog.loadPresetFile (file));
    EXPECT_EQ (other.dialog.mode, 1);
    EXPECT_EQ (other.dialog.getHeight(), juce::roundToInt (373.0f * chopScale()));
    EXPECT_EQ (other.dialog.getSelectedRhythm()->name, "Waltz");
    EXPECT_DOUBLE_EQ (other.dialog.rate, 2.5);
    EXPECT_DOUBLE_EQ (other.dialog.getGapFraction(), 0.3);
    EXPECT_FALSE (other.dialog.followCurve);
    EXPECT_EQ (other.dialog.currentPresetName, file.getFileNameWithoutExtension());
    ASSERT_FALSE (other.previews.empty());
    EXPECT_EQ (other.previews.back(), dialog.computeCutPositions()) << "the loaded preset previews";

    // Out-of-range values load clamped; a single Speed point loads the flat line; text that is no object changes
    // nothing
    ASSERT_TRUE (file.replaceWithText (
        R"({"mode": 7, "slices": 400, "gap": 1.5, "rate": 0, "speedEnv": [{"t": 0.5, "v": 0.2}]})"));
    ASSERT_TRUE (other.dialog.loadPresetFile (file));
    EXPECT_EQ (other.dialog.mode, 1);
    EXPECT_EQ (other.dialog.getSlices(), 256);
    EXPECT_DOUBLE_EQ (other.dialog.getGapFraction(), 0.99);
    EXPECT_DOUBLE_EQ (other.dialog.rate, 0.1);
    EXPECT_EQ (other.dialog.getSpeedPoints().size(), 2u);
    EXPECT_DOUBLE_EQ (other.dialog.getSpeedPoints()[0].value, 1.0);

    ASSERT_TRUE (file.replaceWithText ("[1, 2]"));
    EXPECT_FALSE (other.dialog.loadPresetFile (file));
    EXPECT_EQ (other.dialog.getSlices(), 256);
    file.deleteFile();
}

TEST (ChopDialog, CloseBoxCancelsAndButtonsCallBack)
{
    OpenChop open;
    auto& dialog = open.dialog;
    int applied = 0, baked = 0, cancelled = 0;
    dialog.onApply = [&] { ++applied; };
    dialog.onBake = [&] { ++baked; };
    dialog.onCancel = [&] { ++cancelled; };

    open.press (dialog.getLayout().closeBox);
    dialog.getApplyButton().triggerClick();
    dialog.getBakeButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (cancelled, 1);
    EXPECT_EQ (applied, 1);
    EXPECT_EQ (baked, 1);

    // Follow curve flips and previews again
    const auto before = open.previews.size();
    open.press (dialog.getLayout().followToggle);
    EXPECT_FALSE (dialog.followCurve);
    EXPECT_EQ (open.previews.size(), before + 1);
}

} // namespace chopdialogtest
