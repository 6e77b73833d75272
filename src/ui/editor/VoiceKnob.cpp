/*
 * Draws a rotary slider as a disc with a value arc, the caption above it and the value text below.
 * Colours, angles and text come from the slider's own settings, so changing those changes the
 * drawing.
 */
#include "ui/editor/VoiceKnob.h"

#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

VoiceKnob::VoiceKnob (const juce::String& captionText)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
    , caption (captionText)
{
    setName (captionText);
}

void VoiceKnob::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    // The same height is cut off top and bottom. At 60 by 80 it is 14, leaving 60 by 52 for the
    // dial, 56 by 48 after the margin, so the dial is 48 across; at a height of 40 it shrinks to
    // 10.
    const float captionHeight = std::min (14.0f, area.getHeight() * 0.25f);
    const auto dialArea = area.withTrimmedTop (captionHeight).withTrimmedBottom (captionHeight).reduced (2.0f);
    const float size = std::min (dialArea.getWidth(), dialArea.getHeight());
    const auto dial = juce::Rectangle<float> (size, size).withCentre (dialArea.getCentre());
    const auto proportion = (float) valueToProportionOfLength (getValue());
    const auto params = getRotaryParameters();
    const float angle = params.startAngleRadians + proportion * (params.endAngleRadians - params.startAngleRadians);
    const auto accent = findColour (juce::Slider::rotarySliderFillColourId);

    g.setColour (juce::Colour (0xff252530));
    g.fillEllipse (dial);

    // The arc's radius is half the size less 2, so at 4 or below nothing would be left to draw.
    if (size > 4.0f)
    {
        juce::Path arc;
        arc.addCentredArc (dial.getCentreX(), dial.getCentreY(), size * 0.5f - 2.0f, size * 0.5f - 2.0f, 0.0f,
                           params.startAngleRadians, angle, true);
        g.setColour (isEnabled() ? accent : accent.withAlpha (0.4f));
        g.strokePath (arc, juce::PathStrokeType (2.0f));
    }

    g.setColour (juce::Colour (0xffcbd5e1));
    g.setFont (makeUiFontSemiBold (10.0f));
    g.drawText (caption, area.withHeight (captionHeight), juce::Justification::centred, false);
    g.setColour (juce::Colour (0xffa0aec0));
    g.drawText (getTextFromValue (getValue()), area.withTrimmedTop (area.getHeight() - captionHeight),
                juce::Justification::centred, false);
}

} // namespace velmora::ui
