/*
 * Draws sliders as a thin line with an upright handle, and combo boxes as a dark rounded face with
 * a matching popup menu. JUCE calls these overrides while it lays out and paints the components
 * that use them. Slider colours are read from the theme at each paint, whereas the combo face has
 * fixed dark colours and takes only its chevron from the accent.
 */
#include "ui/tools/LFODialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeAccent.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Each of red, green and blue raised to 255 - (255 - c) x factor, cut to an integer; alpha kept. */
juce::Colour lifted (juce::Colour c, float factor)
{
    // Moves a channel towards white: 100 with a factor of 0.89285713 becomes 255 - 138.4, cut to
    // 116, and 255 stays as it is. The factor should lie between 0 and 1, since a larger one can
    // push the result below zero.
    const auto lift = [factor] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * factor); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}
} // namespace

int LFODialog::ThinSliderLnF::getSliderThumbRadius (juce::Slider&)
{
    // JUCE insets the slider's travel by this radius, so the handle, 2 pixels to each side of its
    // position, stays inside at both ends.
    const int r = 3;
    return r < 3 ? 2 : r;
}

void LFODialog::ThinSliderLnF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float, float, juce::Slider::SliderStyle,
                                                 juce::Slider& slider)
{
    const float th = std::max (1.5f, 1.0f);
    const float cy = (float) y + (float) height / 2.0f;

    const auto& theme = getThemeManager();
    auto track = juce::Colour (theme.getRaisedColour()).withAlpha ((juce::uint8) 0xff);
    if (! theme.isLightTheme())
        track = lifted (track, 0.89285713f);
    g.setColour (track);
    g.fillRect ((float) x, cy - th / 2.0f, (float) width, th);

    const auto colour = themeAccent();
    g.setColour (colour.withAlpha ((juce::uint8) 0xbf));
    // The width is held at 0 or more in case the position lies left of the track.
    g.fillRect ((float) x, cy - th / 2.0f, std::max (sliderPos - (float) x, 0.0f), th);

    g.setColour (slider.isMouseOverOrDragging() ? lifted (colour, 0.86956525f) : colour);
    g.fillRect (sliderPos - 2.0f, cy - 6.0f, 4.0f, 12.0f);
}

LFODialog::HouseComboLnF::HouseComboLnF()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff0a0f1a));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffcbd5e1));
    // The accent is read once, at construction; drawComboBox() reads it again at each paint.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, themeAccent().withAlpha ((juce::uint8) 0x40));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
}

void LFODialog::HouseComboLnF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                             juce::ComboBox& box)
{
    // One pixel less than the component, with an offset of a half, keeps the outline inside: a
    // width of 100 gives a face from 0.5 to 99.5.
    const float w1 = (float) std::max (width - 1, 0), h1 = (float) std::max (height - 1, 0);
    const juce::Rectangle<float> face (0.5f, 0.5f, w1, h1);
    g.setGradientFill (
        juce::ColourGradient::vertical (juce::Colour (0xe0080c14), 0.5f, juce::Colour (0xf0040810), h1 + 0.5f));
    g.fillRoundedRectangle (face, 2.5f);
    g.setColour (juce::Colour (0x15ffffff));
    g.fillRect (3.0f, 0.5f, w1 - 5.0f, 1.0f);
    // Passing true counts the box's children as well, so the hover colour holds while the pointer
    // is over its text label.
    g.setColour (juce::Colour (box.isMouseOver (true) ? 0xff64748b : 0xff475569));
    g.drawRoundedRectangle (face, 2.5f, 0.8f);

    const float ax = w1 + 0.5f - 12.0f, ay = h1 * 0.5f + 0.5f;
    juce::Path chevron;
    chevron.startNewSubPath (ax - 4.0f, ay - 2.0f);
    chevron.lineTo (ax, ay + 2.5f);
    chevron.lineTo (ax + 4.0f, ay - 2.0f);
    g.setColour (themeAccent());
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font LFODialog::HouseComboLnF::getComboBoxFont (juce::ComboBox&) { return makeUiFont (13.0f); }

juce::Font LFODialog::HouseComboLnF::getPopupMenuFont() { return makeUiFont (13.0f); }

} // namespace velmora::ui
