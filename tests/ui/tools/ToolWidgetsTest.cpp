/*
 * Checks the shared look of the tool windows, mostly by painting into a transparent image and
 * reading pixels back: the rotary knob, the tooltip box and the window frame. The slider's
 * snapping and the tooltip's size and line colours are tested by calling the functions directly.
 * The knob is compared with the theme's current accent, while the tooltip's colours are fixed
 * values, and expected widths grow with the UI scale.
 */
#include "ui/tools/ToolWidgets.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/tools/GrooveDialog.h"
#include "ui/tools/QuantizeDialog.h"
#include "ui/tools/ToolWindowFrame.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
juce::Image paintKnob (double value)
{
    ArpKnobLookAndFeel look;
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 100.0, 1.0);
    knob.setValue (value, juce::dontSendNotification);
    knob.setLookAndFeel (&look);
    knob.setSize (80, 80);
    juce::Image image (juce::Image::ARGB, 80, 80, true);
    juce::Graphics g (image);
    knob.paintEntireComponent (g, false);
    // Detached before the two locals are destroyed, so the knob holds no pointer to a look that is
    // going away.
    knob.setLookAndFeel (nullptr);
    return image;
}

/** The largest difference of one colour channel from the theme's accent. */
int accentDistance (juce::Colour c)
{
    const juce::Colour a (getThemeManager().getAccentColour());
    // The worst channel decides: differences of 10, 40 and 95 give 95, which is too far from the
    // accent under the limit of 90 used below.
    return std::max ({ std::abs (c.getRed() - a.getRed()), std::abs (c.getGreen() - a.getGreen()),
                       std::abs (c.getBlue() - a.getBlue()) });
}

int amberPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Counts the tip colour 0xffeab308 (234, 179, 8) and leaves out the other two line
            // colours: 0xffcbd5e1 fails on its blue of 225, 0xff7c8aa0 on its red of 124.
            count += (c.getRed() > 150 && c.getGreen() > 100 && c.getBlue() < 60) ? 1 : 0;
        }
    return count;
}
} // namespace

TEST (ArpKnobLook, TheValueArcAndPointerFollowTheValue)
{
    const auto atStart = paintKnob (0.0), atEnd = paintKnob (100.0);
    const float s = getAppSettings().scale().getUiScale();
    // At a scale of 1 the track radius is 33.6 - 4 = 29.6. The sweep from 1.2 pi to 2.8 pi is
    // centred on 2 pi, the top of the circle, so the halfway point is near (40, 10) and the end
    // point near (57, 64), at the lower right.
    const float r = 80.0f * 0.42f, track = r - 4.0f * s;
    const auto start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
    // Halfway round the track the full knob shows its accent arc; the empty one only the dark track.
    const auto half = juce::Point<float> (40.0f, 40.0f).getPointOnCircumference (track, (start + end) / 2.0f);
    EXPECT_LT (accentDistance (atEnd.getPixelAt ((int) half.x, (int) half.y)), 90);
    EXPECT_GT (accentDistance (atStart.getPixelAt ((int) half.x, (int) half.y)), 90);
    // The pointer sits on the value angle: at the end of the track only for the maximum.
    const auto endDot = juce::Point<float> (40.0f, 40.0f).getPointOnCircumference (track, end);
    EXPECT_GT (atEnd.getPixelAt ((int) endDot.x, (int) endDot.y).getBrightness(),
               atStart.getPixelAt ((int) endDot.x, (int) endDot.y).getBrightness() + 0.3f);
    // The centre cap is near black, and the corners outside the halo stay clear.
    EXPECT_LT (atEnd.getPixelAt (40, 40).getBrightness(), 0.1f);
    EXPECT_EQ (atEnd.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (ShiftSnapSlider, SnapsOnlyWhileDraggedWithShiftAndAFunction)
{
    // The modifier state is global to the process, so it is put back at the end. The loop uses
    // EXPECT, which carries on after a failure; an ASSERT would return and skip the restore.
    const auto saved = juce::ModifierKeys::currentModifiers;
    MachinedParts::ShiftSnapSlider slider;
    // 43 / 5 = 8.6 rounds to 9, so a snap gives 45, while a result of 43 means the value passed
    // through unchanged.
    const auto roundToFive = [] (double v) { return std::round (v / 5.0) * 5.0; };
    const struct
    {
        bool shift, dragging, hasFunction;
        double expected;
    } cases[] = {
        { true, true, true, 45.0 },  { true, false, true, 43.0 },   { false, true, true, 43.0 },
        { true, true, false, 43.0 }, { false, false, false, 43.0 },
    };
    for (const auto& c : cases)
    {
        juce::ModifierKeys::currentModifiers =
            c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        slider.snapFn = c.hasFunction ? std::function<double (double)> (roundToFive) : nullptr;
        EXPECT_DOUBLE_EQ (slider.snapValue (43.0, c.dragging ? juce::Slider::absoluteDrag : juce::Slider::notDragging),
                          c.expected)
            << c.shift << c.dragging << c.hasFunction;
    }
    juce::ModifierKeys::currentModifiers = saved;
}

TEST (TipLook, BoxWidthsStayBetweenTheirLimits)
{
    VoiceStyle::TipLnF look;
    const float s = getAppSettings().scale().getUiScale();
    const juce::Rectangle<int> screen (0, 0, 1920, 1080);
    const auto shortTip = look.getTooltipBounds ("Close", { 100, 100 }, screen);
    const auto longTip = look.getTooltipBounds (
        juce::String::repeatedString ("Each note picks straight or triplet. ", 8) + "\nTIP: hold Shift", { 100, 100 },
        screen);
    EXPECT_NEAR (shortTip.getWidth(), 170.0f * s, 1.0f);
    EXPECT_NEAR (longTip.getWidth(), 340.0f * s, 1.0f);
    EXPECT_GT (longTip.getHeight(), shortTip.getHeight() * 3); // the long line wraps
    // Placed beside the pointer, and inside the screen near its far corner.
    EXPECT_EQ (shortTip.getX(), 124);
    // The offset of 24 pixels seen above would put the left edge at 1915 + 24 = 1939, beyond the
    // 1920 wide screen, so the box has to move back.
    EXPECT_TRUE (screen.contains (look.getTooltipBounds ("Close", { 1915, 1075 }, screen)));
}

TEST (TipLook, LineColours)
{
    using Tip = VoiceStyle::TipLnF;
    EXPECT_EQ (Tip::lineColour ("Quantize the starts", 0), juce::Colour (0xffcbd5e1));
    EXPECT_EQ (Tip::lineColour ("Ends follow", 1), juce::Colour (0xff7c8aa0));
    EXPECT_EQ (Tip::lineColour ("TIP: Shift for fine steps", 0), juce::Colour (0xffeab308));
    EXPECT_EQ (Tip::lineColour ("  TIP: indented", 2), juce::Colour (0xffeab308));
}

TEST (TipLook, PaintsADarkPanelWithAmberTipLines)
{
    VoiceStyle::TipLnF look;
    const auto paint = [&look] (const juce::String& text)
    {
        const auto bounds = look.getTooltipBounds (text, { 10, 10 }, { 0, 0, 1000, 1000 });
        juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        juce::Graphics g (image);
        look.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
        return image;
    };
    // The two texts differ by the TIP: mark alone, so amber found in just one of them comes from
    // that mark and not from the panel.
    const auto withTip = paint ("Swing\nTIP: drag for more");
    const auto plain = paint ("Swing\ndrag for more");
    EXPECT_GT (amberPixels (withTip), 10);
    EXPECT_EQ (amberPixels (plain), 0);
    EXPECT_LT (plain.getPixelAt (plain.getWidth() - 3, plain.getHeight() / 2).getBrightness(), 0.15f);
    EXPECT_GT (plain.getPixelAt (plain.getWidth() - 3, plain.getHeight() / 2).getAlpha(), 0xf0);
}

TEST (TipLook, QuantizeAndGrooveShowTheirHintsInIt)
{
    QuantizeDialog quantize;
    GrooveDialog groove;
    for (const auto* window : { quantize.getTooltipWindow(), groove.getTooltipWindow() })
    {
        ASSERT_NE (window, nullptr);
        // The cast is made on a pointer, so a different look gives null and a failed check rather
        // than an exception.
        EXPECT_NE (dynamic_cast<VoiceStyle::TipLnF*> (&window->getLookAndFeel()), nullptr);
    }
}

TEST (ToolWindowFrame, BodyGripAndCloseBox)
{
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    {
        juce::Graphics g (image);
        toolframe::paintBody (g, 200.0f, 100.0f);
        // The grid starts at (89, 7), so the samples below fall on the dots at x 90, 98, 106 and y
        // 8, 14. The points they are compared with lie 4 to the right and 3 down, between or just
        // past the dots.
        toolframe::paintGripDots (g, { 89.0f, 7.0f });
        toolframe::paintCloseBox (g, { 170.0f, 10.0f, 22.0f, 22.0f }, true);
    }
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // the rounded corner
    EXPECT_GT (image.getPixelAt (100, 60).getAlpha(), 0xe0);
    EXPECT_LT (image.getPixelAt (100, 60).getBrightness(), 0.15f);
    // The six grip dots are lighter than the body around them.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 2; ++row)
            EXPECT_GT (image.getPixelAt (90 + 8 * col, 8 + 6 * row).getBrightness(),
                       image.getPixelAt (94 + 8 * col, 11 + 6 * row).getBrightness() + 0.1f);
    // A hovered close box draws a white cross through its centre.
    int bright = 0;
    for (int y = 10; y < 32; ++y)
        for (int x = 170; x < 192; ++x)
            bright += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
    EXPECT_GT (bright, 6);
}
