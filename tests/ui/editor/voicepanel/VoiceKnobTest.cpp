/*
 * Checks a rotary knob's layout, value arc, label and mouse behaviour, mostly on a bare knob with
 * no window. Looks are tested by painting the knob into a clear image and counting pixels near a
 * given colour on either side of the centre, so the tests depend on where ink lies and not on
 * exact shapes. Resets and drags are handed to the knob's mouse methods directly. Only the hover
 * test puts the knob on the desktop, because being hovered depends on the real mouse source, which
 * a made-up event does not move.
 */
#include "ui/editor/voicepanel/VoiceKnob.h"

#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace voiceknobtest
{
constexpr float pi = juce::MathConstants<float>::pi;

// The image starts fully transparent, so a pixel the knob leaves alone has alpha 0 and cannot pass
// as one of its colours.
juce::Image paintKnob (VoiceKnob& knob)
{
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    juce::Graphics g (image);
    knob.paintEntireComponent (g, false);
    return image;
}

/** Pixels of a colour (within 12 per channel, at least minAlpha opaque) left and right of a centre column. */
std::pair<int, int> pixelsOfColour (const juce::Image& image, juce::Colour colour, int centreX, int minAlpha = 200)
{
    std::pair<int, int> counts;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const bool same = c.getAlpha() >= minAlpha && std::abs (c.getRed() - colour.getRed()) <= 12
                              && std::abs (c.getGreen() - colour.getGreen()) <= 12
                              && std::abs (c.getBlue() - colour.getBlue()) <= 12;
            if (same && x < centreX - 1)
                ++counts.first;
            else if (same && x > centreX + 1)
                ++counts.second;
        }

    return counts;
}

struct Listener final : juce::Slider::Listener
{
    int changes = 0;
    void sliderValueChanged (juce::Slider*) override { ++changes; }
};
} // namespace voiceknobtest

TEST (VoiceKnob, TheKnobAndItsLabelStripFollowTheSize)
{
    // The sizes fit a diameter of 0.72 of the height, limited by the width and never below 12: 50
    // high gives 36, 100 high gives 72. The label strip gets the rest of the height, so 30 x 50
    // leaves 50 - 30 = 20.
    const struct
    {
        int w, h;
        float d, labelHeight;
    } cases[] = {
        { 60, 50, 36.0f, 14.0f }, // the panel's usual knob
        { 8, 50, 12.0f, 38.0f }, // narrower than 12 px: still a 12-px knob
        { 30, 50, 30.0f, 20.0f }, // the width limits the knob
        { 100, 100, 72.0f, 28.0f },
    };

    for (const auto& c : cases)
    {
        const auto layout = VoiceKnob::layoutFor (c.w, c.h);
        EXPECT_FLOAT_EQ (layout.knob.getWidth(), c.d) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (layout.knob.getHeight(), c.d) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (layout.label.getHeight(), c.labelHeight) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (layout.label.getY(), (float) c.h - c.labelHeight);
        // The knob stays centred even where it is wider than its component: at 8 wide, the
        // 12-pixel knob reaches 2 pixels over each side.
        EXPECT_FLOAT_EQ (layout.knob.getCentreX(), (float) c.w / 2.0f);
        // The inset grows with the knob: 2.5 pixels at a diameter of 36 gives a radius of 15.5,
        // and 5 at 72 gives 31.
        EXPECT_FLOAT_EQ (layout.radius, c.d / 2.0f - 2.5f * c.d / 36.0f);
    }
}

TEST (VoiceKnob, TheArcRunsFromTheLeftEndOrFromTheTopWhenBipolar)
{
    VoiceKnob knob ("PAN");
    knob.setRange (0.0, 1.0, 0.0);
    knob.setBounds (0, 0, 100, 100);
    knob.arcColour = juce::Colour (0xff22c55e);
    // Angles run clockwise from 12 o'clock, so 1.25 pi is 7:30 and 2.75 pi is 4:30, one full turn
    // further on. The sweep is 1.5 pi, which puts the middle value at 2 pi, straight up.
    EXPECT_EQ (knob.getRotaryParameters().startAngleRadians, 1.25f * voiceknobtest::pi);
    EXPECT_EQ (knob.getRotaryParameters().endAngleRadians, 2.75f * voiceknobtest::pi);

    // A bipolar arc starts at 2 pi and not at the left end. At 0.8 the pointer stands at 1.25 pi +
    // 0.8 x 1.5 pi = 2.45 pi, right of the top; at 0.2 it stands at 1.55 pi, left of it.
    const struct
    {
        bool bipolar;
        double value;
        bool arc, left, right;
    } cases[] = {
        { false, 0.0, false, false, false }, // nothing at the left end
        { false, 0.5, true, true, false }, // from 7:30 up to 12 o'clock
        { false, 1.0, true, true, true },    { true, 0.5, false, false, false }, // straight up: no arc
        { true, 0.8, true, false, true }, // grows to the right
        { true, 0.2, true, true, false }, // and to the left
    };

    for (const auto& c : cases)
    {
        knob.bipolar = c.bipolar;
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob.hasValueArc(), c.arc) << c.bipolar << " " << c.value;

        const auto [left, right] = voiceknobtest::pixelsOfColour (voiceknobtest::paintKnob (knob), knob.arcColour, 50);
        EXPECT_EQ (left > 40, c.left) << c.bipolar << " " << c.value << ": " << left << " arc pixels on the left";
        EXPECT_EQ (right > 40, c.right) << c.bipolar << " " << c.value << ": " << right << " on the right";
        // Without an arc not one pixel of the colour may remain, a stricter demand than staying
        // under the 40 used for the sides.
        EXPECT_EQ (left + right == 0, ! c.arc) << c.bipolar << " " << c.value;
    }

    // A disabled knob draws its arc faded (alpha 0.38 over the faded track): green, but nowhere in its full colour
    knob.setEnabled (false);
    // The knob still holds the last case, bipolar at 0.2, so there is an arc on the left to fade.
    const auto faded = voiceknobtest::paintKnob (knob);
    int green = 0, opaque = 0;

    for (int y = 0; y < faded.getHeight(); ++y)
        for (int x = 0; x < faded.getWidth(); ++x)
            if (const auto c = faded.getPixelAt (x, y);
                c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 40)
                (c.getAlpha() > 160 && c.getGreen() > 150 ? opaque : green)++;

    EXPECT_GT (green, 40);
    EXPECT_EQ (opaque, 0);
    knob.setEnabled (true);

    // The last case left 0.2, so the value is set to the middle before the angle is read.
    knob.setValue (0.5, juce::dontSendNotification);
    EXPECT_FLOAT_EQ (knob.valueAngle(), 2.0f * voiceknobtest::pi) << "the pointer straight up";

    knob.arcColour = {};
    EXPECT_EQ (knob.valueColour(), juce::Colour (velmora::engine::getThemeManager().getAccentColour()))
        << "a colour without alpha falls back to the theme accent";
}

// The knob's own reset value is opt-in and takes priority over the slider's double-click value.
// The listener's count is read straight after the click with no message loop between, so a
// notification sent later would fail the test.
TEST (VoiceKnob, ADoubleClickResetsAtOnceWhenTheKnobHasAResetValue)
{
    VoiceKnob knob ("GAIN");
    knob.setRange (-12.0, 48.0, 0.1);
    knob.setValue (20.0, juce::dontSendNotification);
    knob.setBounds (0, 0, 60, 50);
    voiceknobtest::Listener listener;
    knob.addListener (&listener);

    const auto doubleClick = [&knob]
    {
        const auto now = juce::Time::getCurrentTime();
        juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 30.0f, 18.0f }, {}, 0.0f, 0.0f,
                                0.0f, 0.0f, 0.0f, &knob, &knob, now, { 30.0f, 18.0f }, now, 2, false);
        knob.mouseDoubleClick (event);
    };

    doubleClick();
    EXPECT_DOUBLE_EQ (knob.getValue(), 20.0) << "no reset value and no double-click value of the slider's own";
    EXPECT_EQ (listener.changes, 0);

    knob.resetValue = 6.0;
    knob.hasResetValue = true;
    // With -3 set here and 6 above, the value after the click tells which of the two was used.
    knob.setDoubleClickReturnValue (true, -3.0); // the knob's own reset wins
    doubleClick();
    EXPECT_DOUBLE_EQ (knob.getValue(), 6.0);
    EXPECT_EQ (listener.changes, 1) << "the listeners hear of it synchronously";

    doubleClick();
    EXPECT_EQ (listener.changes, 1) << "a reset to the same value changes nothing";

    // Locals are destroyed in reverse order, so the listener goes before the knob and has to be
    // taken off first.
    knob.removeListener (&listener);
}

TEST (VoiceKnob, HoveringShowsTheValueTextWithItsSuffixInTheArcColour)
{
    juce::Component window;
    window.setBounds (100, 100, 200, 120);
    VoiceKnob knob ("RETUNE");
    window.addAndMakeVisible (knob);
    knob.setBounds (20, 20, 60, 50);
    knob.setRange (0.0, 10.0, 0.1);
    knob.setValue (3.5, juce::dontSendNotification);
    knob.arcColour = juce::Colour (0xfff59e0b);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // Positions are relative to the window: (50, 40) is (30, 20) inside the knob, which covers 20
    // to 80 across and 20 to 70 down, while (180, 110) is outside it. The short run of the message
    // loop lets the hover change arrive.
    const auto moveTo = [peer] (juce::Point<float> at)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f,
                                juce::Time::currentTimeMillis());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };

    EXPECT_EQ (knob.labelText(), "RETUNE");
    moveTo ({ 50.0f, 40.0f });
    ASSERT_TRUE (knob.isMouseOverOrDragging());

    // The slider's own text comes first, and the knob's decimals count only where that text is
    // blank. So 3.5 stays "3.5 ms" in the first rows, becomes "3.50 st" with two decimals and
    // rounds to "4" with none.
    const struct
    {
        bool blankSliderText;
        juce::String sliderSuffix, suffix;
        int decimals;
        juce::String text;
    } cases[] = {
        { false, "", " ms", 1, "3.5 ms" }, // the slider's own text with the knob's suffix
        { false, " ms", "", 1, "3.5 ms" }, // or the slider's own suffix alone
        { true, "", " st", 2, "3.50 st" }, // no text from the slider: the knob's decimals
        { true, "", "", 0, "4" },
    };

    for (const auto& c : cases)
    {
        // Cleared for each case, as a blank text function left by an earlier one would hide the
        // slider's own text.
        knob.textFromValueFunction = nullptr;

        if (c.blankSliderText)
            knob.textFromValueFunction = [] (double) { return juce::String(); };

        knob.setTextValueSuffix (c.sliderSuffix);
        knob.suffix = c.suffix;
        knob.decimals = c.decimals;
        EXPECT_EQ (knob.labelText(), c.text);
    }

    knob.textFromValueFunction = nullptr;
    knob.setTextValueSuffix ("");
    knob.suffix = " ms";

    // The label strip is drawn in the arc colour while hovered, in the muted grey otherwise
    const auto labelPixels = [&knob] (juce::Colour colour)
    {
        const auto image = voiceknobtest::paintKnob (knob);
        // For a knob of 60 x 50 the layout gives the label the 14 rows from 36 down. Cutting them
        // out keeps the arc, which has the same colour, out of the count.
        const auto strip = image.getClippedImage ({ 0, 36, 60, 14 });
        // The small text is antialiased: its partly covered pixels carry its colour
        const auto [left, right] = voiceknobtest::pixelsOfColour (strip, colour, 30, 60);
        return left + right;
    };

    EXPECT_GT (labelPixels (knob.arcColour), 5);
    moveTo ({ 180.0f, 110.0f });
    EXPECT_FALSE (knob.isMouseOverOrDragging());
    EXPECT_EQ (knob.labelText(), "RETUNE");
    EXPECT_EQ (labelPixels (knob.arcColour), 0);
    EXPECT_GT (labelPixels (juce::Colour (0xff555568)), 5);

    // Disabled before the mouse returns, so the pointer really is over the knob while the label
    // has to stay the name.
    knob.setEnabled (false);
    moveTo ({ 50.0f, 40.0f });
    EXPECT_EQ (knob.labelText(), "RETUNE") << "a disabled knob is never hot";
    window.removeFromDesktop();
}

TEST (VoiceKnob, ADragDownTheKnobsDragLengthTakesItFromTheTopToTheBottom)
{
    VoiceKnob knob ("AUTO-TUNE");
    knob.setRange (0.0, 100.0, 1.0);
    knob.setValue (100.0, juce::dontSendNotification);
    knob.setBounds (0, 0, 60, 50);

    // The press position stays at y = 18 in every event while the current one moves, so each drag
    // is measured from the same start.
    const auto event = [&knob] (float y)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 30.0f, y },
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &knob, &knob, now, { 30.0f, 18.0f }, now, 1, false);
    };

    knob.mouseDown (event (18.0f));
    // 90 pixels take the value from 100 to 50, so the whole range needs 180. The 400 pixels that
    // follow go well beyond that and must stop at the minimum.
    knob.mouseDrag (event (18.0f + 90.0f));
    EXPECT_NEAR (knob.getValue(), 50.0, 1.0) << "half the drag length down is half the range";
    knob.mouseDrag (event (18.0f + 400.0f));
    knob.mouseUp (event (18.0f + 400.0f));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
}
