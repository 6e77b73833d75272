/*
 * Drives a RampDialog without a window on screen and checks its labels, shape, history, layout and
 * tooltips. A fixture opens the dialog, gathers what its callbacks report and stands in for the
 * mouse button, so each test starts from the same primed state. Input reaches the dialog as
 * synthetic mouse events, synchronous slider and label changes or direct handler calls, and the
 * tests then read its fields, the last preview or a painted image. History moves only when a test
 * calls timerCallback or stepHistory itself, so the order of those calls decides what counts as
 * one step.
 */
#include "ui/tools/RampDialog.h"

#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rampdialogtest
{
namespace
{
// The event names the dialog as both target and originator, and p is also the mouse-down position,
// so it reads as a single click that has not travelled. No button or modifier key is flagged in
// it.
juce::MouseEvent mouseAt (RampDialog& dialog, juce::Point<float> p)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &dialog, &dialog, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
}

struct OpenRamp
{
    RampDialog dialog;
    std::vector<CurvePointList> previews;
    int applied = 0, cancelled = 0;
    bool buttonDown = false;

    OpenRamp()
    {
        // With a note of one beat, a ramp time in beats equals its fraction of the note: 0.25 beat
        // ends at t = 0.25.
        dialog.noteLength = 1.0;
        // The timer's button check reads this field, so a test can hold a drag open for as long as
        // it likes.
        dialog.isMouseButtonDown = [this] { return buttonDown; };
        dialog.timerCallback(); // primes the history with the opening state
        // Hooked up after the priming tick, so previews and the two counts hold only what a test
        // causes.
        dialog.onPreview = [this] (CurvePointList fragment) { previews.push_back (std::move (fragment)); };
        dialog.onApply = [this] { ++applied; };
        dialog.onCancel = [this] { ++cancelled; };
    }

    // Calls the dialog's own handlers directly, so it reaches the areas that the dialog hit-tests
    // itself but not its child buttons. Tests use choosePreset or onClick for those.
    void press (juce::Point<float> p)
    {
        dialog.mouseDown (mouseAt (dialog, p));
        dialog.mouseUp (mouseAt (dialog, p));
    }

    juce::Image paintInto()
    {
        // Cleared to transparent and sized like the dialog, so layout coordinates serve directly
        // as pixel coordinates.
        juce::Image image (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
        juce::Graphics g (image);
        dialog.paintEntireComponent (g, false);
        return image;
    }
};

/** How far a pixel lies from a colour, summed over red, green and blue. */
int distance (juce::Colour a, juce::Colour b)
{
    // The 8-bit channels are promoted to int before subtracting, so a negative difference cannot
    // wrap. The result runs from 0 for equal colours to 765 for black against white; alpha is
    // ignored.
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
           + std::abs (a.getBlue() - b.getBlue());
}
} // namespace

TEST (RampDialog, TheTimeLabelShowsMillisecondsBelowASecondThenSeconds)
{
    struct Row
    {
        double bpm, beats;
        const char* text;
    };

    // The length is beats * 60000 / bpm: 1.37 beats at 100 BPM make 822 ms. Two beats at 120 BPM
    // make exactly 1000 ms, which already switches to seconds.
    for (const auto& row : { Row { 120.0, 0.25, "125ms" }, Row { 120.0, 1.0, "500ms" }, Row { 120.0, 2.0, "1.0s" },
                             Row { 120.0, 3.0, "1.5s" }, Row { 60.0, 3.0, "3.0s" }, Row { 20.0, 4.0, "12.0s" },
                             Row { 20.0, 3.5, "10.5s" }, Row { 100.0, 1.37, "822ms" } })
    {
        SCOPED_TRACE (row.text);
        OpenRamp open;
        // Set before the slider moves, because the slider's change is what rewrites the label with
        // this tempo.
        open.dialog.tempoBpm = row.bpm;
        open.dialog.getTimeSlider().setValue (row.beats, juce::sendNotificationSync);
        EXPECT_EQ (open.dialog.getTimeLabel().getText(), row.text);
        // 0.25 is the slider's opening value, so setting it again sends no change and the time
        // stays tied to its note value.
        EXPECT_EQ (open.dialog.timeFree, row.beats != 0.25) << "a slider change makes the time free";
    }
}

// A bare number counts as milliseconds, while a fraction or a number with a beat suffix counts as
// beats. At 120 BPM "250" is 0.5 beat, "12.0s" is 24 beats and is cut to 4, and "5" is 0.01 beat
// and is raised to 0.0625.
TEST (RampDialog, TypedTimesAreReadAsMillisecondsSecondsOrBeatsAndClampedToTheSlider)
{
    struct Row
    {
        const char* typed;
        double beats;
        const char* shown;
    };

    // At 120 BPM; "x" and "0" give no usable value, so the time stays at 0.25 beat
    for (const auto& row :
         { Row { "0.5s", 1.0, "500ms" }, Row { "250", 0.5, "250ms" }, Row { "1/8", 0.125, "62ms" },
           Row { "10 beats", 4.0, "2.0s" }, Row { "125ms", 0.25, "125ms" }, Row { " 2 B ", 2.0, "1.0s" },
           Row { "1.0s", 2.0, "1.0s" }, Row { "12.0s", 4.0, "2.0s" }, Row { "1/0", 0.25, "125ms" },
           Row { "x", 0.25, "125ms" }, Row { "0", 0.25, "125ms" }, Row { "5", 0.0625, "31ms" } })
    {
        SCOPED_TRACE (row.typed);
        OpenRamp open;
        open.dialog.timeTextChanged (row.typed);
        EXPECT_DOUBLE_EQ (open.dialog.time, row.beats);
        EXPECT_DOUBLE_EQ (open.dialog.getTimeSlider().getValue(), row.beats);
        EXPECT_EQ (open.dialog.getTimeLabel().getText(), row.shown);
    }

    // Through the label's own editing, as a user types and presses Enter
    OpenRamp open;
    // The synchronous notification runs the label's change handler before the next line, and that
    // handler replaces the typed text with the formatted time.
    open.dialog.getTimeLabel().setText ("0.5s", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (open.dialog.time, 1.0);
    EXPECT_EQ (open.dialog.getTimeLabel().getText(), "500ms");
}

TEST (RampDialog, TheDepthLabelShowsHalfTheSwingAndTypedReachesSetTheSlider)
{
    EXPECT_EQ (RampDialog::formatRampDepth (7.0), juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + "3.5");
    EXPECT_EQ (RampDialog::formatRampDepth (7.1), juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + "3.55");

    OpenRamp open;
    auto& slider = open.dialog.getDepthSlider();
    open.dialog.getDepthLabel().setText ("5", juce::sendNotificationSync);
    // The typed number is the reach to either side, while the slider holds the whole swing: 5
    // becomes 10.
    EXPECT_DOUBLE_EQ (slider.getValue(), 10.0);
    EXPECT_EQ (open.dialog.getDepthLabel().getText(), RampDialog::formatRampDepth (10.0));
    EXPECT_EQ (open.dialog.getShapeCanvas().getSettings().valueDivisions, 20);

    open.dialog.depthTextChanged ("30"); // a swing of 60 is out of range
    // An out-of-range depth is dropped and the old value kept, unlike a typed time, which moves to
    // the nearest limit.
    EXPECT_DOUBLE_EQ (slider.getValue(), 10.0);
    EXPECT_EQ (open.dialog.getDepthLabel().getText(), RampDialog::formatRampDepth (10.0));

    // The canvas grid gets two divisions per unit of depth, cut to a whole number and capped at
    // 24: 1.2 gives 2.4 and so 2, and 30 would give 60. Depth 30 must stay last, since the preview
    // checks below rely on it.
    for (const auto& [depth, divisions] : { std::pair { 7.0, 14 }, { 1.2, 2 }, { 30.0, 24 } })
    {
        slider.setValue (depth, juce::sendNotificationSync);
        EXPECT_EQ (open.dialog.getShapeCanvas().getSettings().valueDivisions, divisions) << depth;
    }

    // Every change previews the ramp on the first note: 0.25 of a 1-beat note, from -15 to 0 at depth 30
    ASSERT_FALSE (open.previews.empty());
    ASSERT_EQ (open.previews.back().size(), 2u);
    // The default shape starts at -1, which is scaled by half the swing: -1 * 30 / 2 = -15.
    EXPECT_DOUBLE_EQ (open.previews.back()[0].value, -15.0);
    EXPECT_DOUBLE_EQ (open.previews.back()[1].t, 0.25);
}

TEST (RampDialog, StartAndEndMirrorTheShapeAndIconsAndSegmentsSetTheTime)
{
    OpenRamp open;
    auto& d = open.dialog;
    const auto& l = d.getLayout();
    // A copy, so the later comparisons are against the opening shape even after the canvas has
    // been mirrored.
    const auto shape = d.getShapeCanvas().points;

    // Mirroring twice gives back the first shape, so a press on the side already chosen must not
    // mirror again.
    open.press (l.startSegment.getCentre()); // already START: nothing changes
    EXPECT_EQ (d.getShapeCanvas().points, shape);
    EXPECT_TRUE (open.previews.empty());

    open.press (l.endSegment.getCentre());
    EXPECT_TRUE (d.rampOut);
    ASSERT_EQ (d.getShapeCanvas().points.size(), 2u);
    EXPECT_DOUBLE_EQ (d.getShapeCanvas().points.front().value, 0.0);
    EXPECT_DOUBLE_EQ (d.getShapeCanvas().points.back().value, -1.0);
    // The preset icons are mirrored along with the shape: the first point moves from x = 0 to x =
    // 1.
    EXPECT_FLOAT_EQ (d.getPresetButton (0).getIconPoints().front().x, 1.0f);
    ASSERT_EQ (open.previews.size(), 1u);
    // The ramp takes the last 0.25 of the one-beat note, so it begins at 1 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ (open.previews.back().front().t, 0.75) << "the ramp sits at the note's end";
    EXPECT_TRUE (d.getSettings().rampOut);

    open.press (l.startSegment.getCentre());
    EXPECT_EQ (d.getShapeCanvas().points, shape);
    EXPECT_FLOAT_EQ (d.getPresetButton (0).getIconPoints().front().x, 0.0f);

    // A preset loaded in END mode comes mirrored
    open.press (l.endSegment.getCentre());
    d.choosePreset (3);
    EXPECT_EQ (d.presetIndex, 3);
    EXPECT_TRUE (d.getPresetButton (3).isSelected());
    EXPECT_FALSE (d.getPresetButton (0).isSelected());
    EXPECT_DOUBLE_EQ (d.getShapeCanvas().points.front().value, 0.0);
    EXPECT_DOUBLE_EQ (d.getShapeCanvas().points[1].t, 0.2);

    open.press (l.timeSegments[5].getCentre()); // "1"
    EXPECT_DOUBLE_EQ (d.time, 1.0);
    EXPECT_FALSE (d.timeFree);
    EXPECT_DOUBLE_EQ (d.getTimeSlider().getValue(), 1.0);
    EXPECT_EQ (d.getTimeLabel().getText(), "500ms");
    open.press (l.timeSegments[0].getCentre()); // FREE keeps the time
    EXPECT_TRUE (d.timeFree);
    EXPECT_DOUBLE_EQ (d.time, 1.0);

    // Rand. depth shows RESEED; the close box cancels
    EXPECT_FALSE (d.getReseedButton().isVisible());
    open.press (l.randomBox.getCentre());
    EXPECT_TRUE (d.randomDepth);
    EXPECT_TRUE (d.getReseedButton().isVisible());
    EXPECT_EQ (d.getReseedButton().getX(), juce::roundToInt (l.randomBox.getRight() + 2.0f));
    open.press (l.extendBox.getCentre());
    EXPECT_TRUE (d.getSettings().extendMidi);
    open.press (l.closeBox.getCentre());
    EXPECT_EQ (open.cancelled, 1);
}

// A tick commits a step only when the button is up and the settings differ from the last committed
// state. stepHistory takes a state from its first stack and keeps the current one on its second,
// so undo and redo differ only in the order of the arguments.
TEST (RampDialog, ASliderDragIsOneHistoryStepAndUndoRestoresEveryControl)
{
    OpenRamp open;
    auto& d = open.dialog;
    EXPECT_FALSE (d.stepHistory (d.undoStack, d.redoStack)) << "nothing to undo";

    open.buttonDown = true;

    for (const double v : { 8.0, 9.0, 12.0 })
    {
        d.getDepthSlider().setValue (v, juce::sendNotificationSync);
        d.timerCallback();
    }

    EXPECT_TRUE (d.undoStack.empty()) << "nothing commits while the button is down";
    open.buttonDown = false;
    d.timerCallback();
    EXPECT_EQ (d.undoStack.size(), 1u);

    const int seedAtStart = d.seed;
    d.choosePreset (2);
    open.press (d.getLayout().randomBox.getCentre());
    // The click's handler at once: a message loop here would also run the dialog's own timer, which may commit
    // the preset and the random switch as a step of their own on a slow machine
    d.getReseedButton().onClick();
    // The preset, the random switch and the new seed all changed since the last tick, so this one
    // tick stores them as a single step.
    d.timerCallback();
    EXPECT_EQ (d.undoStack.size(), 2u);

    ASSERT_TRUE (d.stepHistory (d.undoStack, d.redoStack));
    EXPECT_EQ (d.presetIndex, 0);
    EXPECT_TRUE (d.getPresetButton (0).isSelected());
    EXPECT_FALSE (d.randomDepth);
    EXPECT_FALSE (d.getReseedButton().isVisible());
    EXPECT_EQ (d.seed, seedAtStart);
    // The first undo goes back to the state after the drag, not to the opening state, so the depth
    // is still 12.
    EXPECT_DOUBLE_EQ (d.getDepthSlider().getValue(), 12.0);
    EXPECT_EQ (d.getShapeCanvas().points, makeDefaultRampShape());

    ASSERT_TRUE (d.stepHistory (d.undoStack, d.redoStack));
    EXPECT_DOUBLE_EQ (d.getDepthSlider().getValue(), 7.0);
    EXPECT_EQ (d.getDepthLabel().getText(), RampDialog::formatRampDepth (7.0));
    EXPECT_FALSE (d.stepHistory (d.undoStack, d.redoStack));

    // The tick after a restore must not take the restored values for a new change; the redo below
    // still finds its state.
    d.timerCallback();
    EXPECT_TRUE (d.undoStack.empty()) << "a restore commits nothing";

    ASSERT_TRUE (d.stepHistory (d.redoStack, d.undoStack));
    EXPECT_DOUBLE_EQ (d.getDepthSlider().getValue(), 12.0);
}

TEST (RampDialog, ThePaintedWindowMatchesItsLayout)
{
    OpenRamp open;
    auto& d = open.dialog;
    // The requested height of 500 is ignored, so the fixed positions below hold.
    d.setSize (RampDialog::baseWidth, 500);
    EXPECT_EQ (d.getHeight(), RampDialog::baseHeight) << "the height is kept";
    const auto& l = d.getLayout();

    // The layout: title row, canvas, presets, segments, the two halves and the footer inside the window
    EXPECT_FLOAT_EQ (l.headerHeight, 30.0f);
    EXPECT_EQ (d.getShapeCanvas().getBounds(), juce::Rectangle<int> (10, 36, 340, 150));
    EXPECT_EQ (d.getPresetButton (4).getBounds(), juce::Rectangle<int> (134, 192, 28, 22));
    EXPECT_FLOAT_EQ (l.timeSegments[0].getY(), 218.0f);
    EXPECT_FLOAT_EQ (l.timeSegments[6].getRight(), 350.0f);
    EXPECT_FLOAT_EQ (l.extendBox.getRight(), 350.0f);
    EXPECT_EQ (d.getApplyButton().getBounds(), juce::Rectangle<int> (276, 276, 74, 24));
    EXPECT_EQ (d.getCancelButton().getBounds(), juce::Rectangle<int> (212, 276, 62, 24));
    EXPECT_FLOAT_EQ (l.footerRuleY, 272.0f);
    EXPECT_FLOAT_EQ (l.closeBox.getX(), 338.0f);
    EXPECT_FLOAT_EQ (l.grip.getRight(), l.closeBox.getX() - 6.0f);

    const auto accent = juce::Colour (getThemeManager().getAccentColour());
    // Samples three pixels in from the top left corner; a smaller result means closer to the
    // accent. Comparing two segments of one image avoids fixed colour values, so the check does
    // not depend on the theme's accent.
    const auto tintAt = [&] (const juce::Image& image, juce::Rectangle<float> r)
    { return distance (image.getPixelAt ((int) r.getX() + 3, (int) r.getY() + 3), accent); };

    auto image = open.paintInto();
    EXPECT_EQ (distance (image.getPixelAt (40, 1), accent), 0) << "the accent strip along the top";
    EXPECT_LT (tintAt (image, l.startSegment), tintAt (image, l.endSegment)) << "START is lit";
    EXPECT_LT (tintAt (image, l.timeSegments[3]), tintAt (image, l.timeSegments[4])) << "1/4 is lit";

    // Five pixels in on the centre line falls inside the tick box at the left of the area.
    const auto boxAt = [&] (const juce::Image& img, juce::Rectangle<float> r)
    { return distance (img.getPixelAt ((int) r.getX() + 5, (int) r.getCentreY()), accent); };
    // Measured now because image is replaced by the second painting further down.
    const int uncheckedBox = boxAt (image, l.extendBox);

    int brightTitle = 0;

    // Counts bright pixels instead of comparing glyphs, so small differences in font rendering do
    // not matter.
    for (int y = (int) l.title.getY(); y < (int) l.title.getBottom(); ++y)
        for (int x = (int) l.title.getX(); x < (int) l.title.getRight(); ++x)
            brightTitle += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;

    EXPECT_GT (brightTitle, 20) << "RAMP in the title";

    open.press (l.endSegment.getCentre());
    open.press (l.extendBox.getCentre());
    // An image is a snapshot, so the presses show up only after painting again.
    image = open.paintInto();
    EXPECT_LT (tintAt (image, l.endSegment), tintAt (image, l.startSegment)) << "END is lit";
    EXPECT_LT (boxAt (image, l.extendBox), uncheckedBox) << "the ticked box is filled";
}

TEST (RampDialog, TooltipsFollowThePointer)
{
    OpenRamp open;
    auto& d = open.dialog;
    // The key text feeds both the title's tooltip and the Apply button's hint, so both are checked
    // below.
    d.setRampKeyText ("R");
    const auto& l = d.getLayout();
    EXPECT_EQ (d.tooltipAt (l.title.getCentre()), "Ramp - Quick Apply: R  |  Settings: Ctrl+R");
    EXPECT_EQ (d.tooltipAt (l.endSegment.getCentre()), "Ramp OUT at the note's end");
    EXPECT_EQ (d.tooltipAt (l.timeSegments[0].getCentre()), "FREE: the Time slider sets the length");
    EXPECT_EQ (d.tooltipAt (l.timeSegments[2].getCentre()), "Ramp time: a note value (in beats)");
    EXPECT_EQ (d.tooltipAt (l.grip.getCentre()), "Drag to move the window");
    EXPECT_EQ (d.getApplyButton().getKeyHint(), "R");
    EXPECT_EQ (d.itemAt (l.timeSegments[6].getCentre()), 16);
}
} // namespace rampdialogtest
