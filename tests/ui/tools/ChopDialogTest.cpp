#include "ui/tools/ChopDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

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

namespace chopdialogtest
{
TEST (ChopDialog, TooltipsNameTheAreaUnderThePointer)
{
    OpenChop open;
    auto& dialog = open.dialog;
    dialog.setChopKeyText ("C");
    dialog.showShapeRow = true;
    dialog.resized();
    const auto& l = dialog.getLayout();

    const struct
    {
        juce::Rectangle<float> area;
        const char* tip;
    } cases[] = {
        { l.title, "Chop - Quick Apply: C  |  Settings: Ctrl+C" },
        { l.modeChips[0], "SLICES: cut the region into equal (or Speed-curved) pieces" },
        { l.modeChips[1], "RHYTHM: cut it to a rhythm pattern" },
        { l.closeBox, "Close (Cancel)" },
        { l.grip, "Drag to move the window" },
        { l.presets, "Chop presets - your saved chops" },
        { l.followToggle, "Follow curve: each slice keeps the note's pitch curve (off: a straight line start to end)" },
        { l.curveTabs[0], "SPEED: how the slices bunch up across the region" },
        { l.curveTabs[1], "GAP: how much of the Gap each slice gets" },
        { l.curveTabs[2], "VELOCITY: each slice's strike velocity" },
        { l.shapeChips[0], "The note's Each note shape plays whole on every slice" },
        { l.shapeChips[1], "The slices split the one shape between them" },
        { l.divideChips[0], "Slice to this note value (the count it works out to)" },
        { l.divideChips[3], "Slice to this note value (the count it works out to)" },
        { l.kindChips[0], "Straight note values" },
        { l.kindChips[1], "Triplet note values" },
        { l.kindChips[2], "Dotted note values" },
        { l.info, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (dialog.tooltipAt (c.area.getCentre()), juce::String (c.tip)) << c.tip;

    // With a velocity expression on the notes the VELOCITY tab explains how it combines
    dialog.hasVelocityExpression = true;
    EXPECT_EQ (dialog.tooltipAt (l.curveTabs[2].getCentre()),
               "Expression velocity: Scale / Add build on this, Replace overrides it");

    // In RHYTHM mode the Divide row is gone: where its chips were there is no tip
    const auto firstChip = l.divideChips[0].getCentre();
    open.press (l.modeChips[1]);
    EXPECT_EQ (dialog.tooltipAt (firstChip), juce::String());
    EXPECT_EQ (dialog.tooltipAt (dialog.getLayout().modeChips[0].getCentre()),
               "SLICES: cut the region into equal (or Speed-curved) pieces");
}

TEST (ChopDialog, TheRhythmListDrawsItsRowsAndAPressChoosesOne)
{
    OpenChop open;
    auto& dialog = open.dialog;
    const float s = chopScale();
    auto& list = dialog.getRhythmList();

    // Only the nine built-in rhythms: no USER header, 9 rows of 22 units
    dialog.rhythms.resize ((std::size_t) dialog.builtInRhythmCount);
    ASSERT_EQ (dialog.builtInRhythmCount, 9);
    dialog.layoutRhythmList();
    EXPECT_EQ (list.getHeight(), juce::roundToInt (9.0f * 22.0f * s));
    EXPECT_EQ (list.rowAt (22.0f * s * 8.5f), 8);
    EXPECT_EQ (list.rowAt (22.0f * s * 9.5f), -1);

    // Two user rhythms: a 16-unit header stands before them and moves their rows down
    dialog.rhythms.push_back ({ "Mine", { 4.0, { { 0.0, 2.0 } } } });
    dialog.rhythms.push_back ({ "", { 4.0, { { 2.0, 4.0 } } } });
    dialog.layoutRhythmList();
    EXPECT_EQ (list.getHeight(), juce::roundToInt ((11.0f * 22.0f + 16.0f) * s));
    const float headerTop = 9.0f * 22.0f * s;
    EXPECT_EQ (list.rowAt (headerTop + 8.0f * s), -1) << "the header is no row";
    EXPECT_EQ (list.rowAt (headerTop + 16.0f * s + 1.0f), 9);
    EXPECT_EQ (list.rowAt (headerTop + (16.0f + 22.0f) * s + 1.0f), 10);

    const auto paintList = [&list]
    {
        juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
        juce::Graphics g (image);
        list.paintEntireComponent (g, false);
        return image;
    };
    const auto rowCentreY = [&] (int row)
    { return juce::roundToInt ((22.0f * ((float) row + 0.5f) + (row >= 9 ? 16.0f : 0.0f)) * s); };
    const juce::Colour accent (getThemeManager().getAccentColour());

    // In SLICES mode the chosen rhythm's row is not lit
    dialog.selectedRhythm = 2;
    auto image = paintList();
    EXPECT_EQ (image.getPixelAt (4, rowCentreY (2)).getAlpha(), 0);

    // The USER header's rule runs across the row after the word, up to 8 units before the right edge
    const int ruleY = (int) std::floor (headerTop + 8.0f * s);
    EXPECT_GT (image.getPixelAt (list.getWidth() / 2, ruleY).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (list.getWidth() - juce::roundToInt (4.0f * s), ruleY).getAlpha(), 0);

    // A press on a row chooses it, switches to RHYTHM mode and previews its cut list
    const auto before = open.previews.size();
    const auto at = juce::Point<float> (50.0f * s, (float) rowCentreY (10));
    list.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &list, &list, juce::Time::getCurrentTime(), at,
                                      juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (dialog.mode, 1);
    EXPECT_EQ (dialog.selectedRhythm, 10);
    EXPECT_TRUE (dialog.getRhythmViewport().isVisible());
    EXPECT_EQ (dialog.getHeight(), juce::roundToInt (373.0f * s));
    ASSERT_EQ (open.previews.size(), before + 1);
    EXPECT_EQ (open.previews.back(), dialog.computeCutPositions());
    ASSERT_GE (open.previews.back().size(), 3u);
    EXPECT_NEAR (open.previews.back()[1], 0.5, 1e-9) << "its one piece runs over the back half of the region";

    // The same row again changes nothing and previews nothing; below the last row nothing happens
    list.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, &list, &list, juce::Time::getCurrentTime(), at,
                                      juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (open.previews.size(), before + 1);
    const auto below = juce::Point<float> (50.0f * s, (float) list.getHeight() + 30.0f);
    list.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), below, {}, 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &list, &list, juce::Time::getCurrentTime(), below,
                                      juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ (dialog.selectedRhythm, 10);

    // In RHYTHM mode the chosen row is filled with the accent at alpha 46, one pixel in from each side
    image = paintList();
    const auto lit = image.getPixelAt (4, rowCentreY (10) - juce::roundToInt (8.0f * s));
    EXPECT_NEAR (lit.getAlpha(), 46, 2);
    EXPECT_EQ (image.getPixelAt (0, rowCentreY (10) - juce::roundToInt (8.0f * s)).getAlpha(), 0);

    // Its timeline: a bar from 110 units to 8 before the right edge, its piece (2..4 of 4 beats) in the full
    // accent over the back half, the shaded background over the front half; the unnamed row still has a name
    const float barX = 110.0f * s, barW = (float) list.getWidth() - 118.0f * s;
    const int y = rowCentreY (10);
    const auto piece = image.getPixelAt (juce::roundToInt (barX + barW * 0.75f), y);
    EXPECT_EQ (piece.getARGB(), accent.getARGB());
    const auto ground = image.getPixelAt (juce::roundToInt (barX + barW * 0.25f), y);
    EXPECT_EQ (ground.getARGB(), getThemeManager().getCurrentTheme().getShadedBackground());
    EXPECT_GT (chopInkPixels (image, juce::Rectangle<int> (juce::roundToInt (8.0f * s), y - 5, 40, 10)), 4)
        << "\"Preset\" stands for the missing name";

    // An unchosen row's pieces are drawn at alpha 153
    const auto other = image.getPixelAt (juce::roundToInt (barX + barW * 0.25f), rowCentreY (9));
    EXPECT_EQ (other.getARGB(), juce::Colour (getThemeManager().getCurrentTheme().getShadedBackground())
                                    .overlaidWith (accent.withAlpha ((juce::uint8) 153))
                                    .getARGB());
}
} // namespace chopdialogtest

namespace chopdialogtest
{
TEST (ChopDialog, CurveTabsShapeChipsAndNoteKindsAnswerTheirPresses)
{
    OpenChop open;
    auto& dialog = open.dialog;
    dialog.showShapeRow = true;
    dialog.resized();
    const auto& l = dialog.getLayout();

    // Each tab shows its own canvas; the velocity hint only on VELOCITY and only with a velocity expression
    const struct
    {
        bool velocityExpression;
        int tab;
        bool speed, gap, velocity, hint;
    } tabs[] = {
        { false, 1, false, true, false, false }, { false, 2, false, false, true, false },
        { true, 2, false, false, true, true },   { true, 0, true, false, false, false },
        { true, 2, false, false, true, true },
    };

    for (const auto& t : tabs)
    {
        if (dialog.hasVelocityExpression != t.velocityExpression)
        {
            dialog.hasVelocityExpression = t.velocityExpression; // as the launcher sets it before showing
            dialog.updateCurveVisibility();
        }

        const auto previews = open.previews.size();
        open.press (l.curveTabs[(std::size_t) t.tab]);
        SCOPED_TRACE (juce::String (t.tab) + (t.velocityExpression ? " with a velocity expression" : ""));
        EXPECT_EQ (dialog.curveTab, t.tab);
        EXPECT_EQ (dialog.getSpeedCanvas().isVisible(), t.speed);
        EXPECT_EQ (dialog.getGapCanvas().isVisible(), t.gap);
        EXPECT_EQ (dialog.getVelocityCanvas().isVisible(), t.velocity);
        EXPECT_EQ (dialog.getVelocityHint().isVisible(), t.hint);
        EXPECT_EQ (open.previews.size(), previews) << "a tab changes no setting";
    }

    // The hint lies 6 units in and 2 down inside the canvas, 13 high, ending 56 units short of its right edge
    const float s = chopScale();
    const auto canvas = dialog.getVelocityCanvas().getBounds();
    const auto hint = dialog.getVelocityHint().getBounds();
    EXPECT_NEAR (hint.getX(), canvas.getX() + 6.0f * s, 1.0f);
    EXPECT_NEAR (hint.getY(), canvas.getY() + 2.0f * s, 1.0f);
    EXPECT_NEAR (hint.getHeight(), 13.0f * s, 1.0f);
    EXPECT_NEAR (hint.getRight(), canvas.getRight() - 56.0f * s, 1.0f);
    EXPECT_EQ (dialog.getVelocityHint().getText(),
               "Expression velocity: Scale / Add build on this, Replace overrides it");

    // WHOLE EACH / SPLIT: a change previews, pressing the chosen one again does nothing
    ASSERT_TRUE (dialog.wholeEach);
    auto previews = open.previews.size();
    open.press (l.shapeChips[1]);
    EXPECT_FALSE (dialog.wholeEach);
    EXPECT_EQ (open.previews.size(), previews + 1);
    open.press (l.shapeChips[1]);
    EXPECT_EQ (open.previews.size(), previews + 1);
    open.press (l.shapeChips[0]);
    EXPECT_TRUE (dialog.wholeEach);
    EXPECT_EQ (open.previews.size(), previews + 2);

    // A note kind only changes what the Divide chips work out to: TRIP makes 1/8 of 4 beats 12 slices, DOT 5
    const struct
    {
        int kind, slicesAtAnEighth;
    } kinds[] = { { 1, 12 }, { 2, 5 }, { 0, 8 } };

    for (const auto& k : kinds)
    {
        previews = open.previews.size();
        open.press (l.kindChips[(std::size_t) k.kind]);
        EXPECT_EQ (dialog.noteKind, k.kind);
        EXPECT_EQ (open.previews.size(), previews) << "a note kind alone cuts nothing new";
        open.press (l.divideChips[1]);
        EXPECT_EQ (dialog.getSlices(), k.slicesAtAnEighth) << k.kind;
        EXPECT_EQ (open.previews.size(), previews + 1);
    }
}
} // namespace chopdialogtest
