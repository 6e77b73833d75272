/*
 * Draws a linear slider from the position JUCE has already worked out in pixels: track, accent
 * fill, then the thumb over the fill's end. The accent is read at each paint, so it follows the
 * theme.
 */
#include "ui/widgets/PitchPointSliderLookAndFeel.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

int PitchPointSliderLookAndFeel::getSliderThumbRadius (juce::Slider&) { return std::max (3, 5); }

// The lower and upper positions of range sliders are ignored; a single thumb is drawn.
void PitchPointSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float, float, juce::Slider::SliderStyle style,
                                                    juce::Slider& slider)
{
    const juce::Colour accent (getThemeManager().getAccentColour());
    const bool vertical = style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical;
    const float th = std::max (3.0f, 2.0f);
    const float cx = (float) x + (float) width / 2.0f, cy = (float) y + (float) height / 2.0f;

    const auto track = vertical ? juce::Rectangle<float> (cx - th / 2.0f, (float) y, th, (float) height)
                                : juce::Rectangle<float> ((float) x, cy - th / 2.0f, (float) width, th);
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (track, th / 2.0f);

    // A vertical slider fills from the bottom up: with a track from 0 to 100 and the thumb at 30,
    // the fill covers 30 to 100.
    const auto filled = vertical ? track.withTop (sliderPos) : track.withRight (sliderPos);
    g.setColour (accent.withAlpha ((juce::uint8) 0xd0));
    g.fillRoundedRectangle (filled, th / 2.0f);

    const float r = (float) getSliderThumbRadius (slider);
    const auto thumb =
        juce::Rectangle<float> (r * 2.0f, r * 2.0f)
            .withCentre (vertical ? juce::Point<float> (cx, sliderPos) : juce::Point<float> (sliderPos, cy));
    g.setColour (juce::Colour (0xff0e1220));
    g.fillEllipse (thumb);
    g.setColour (slider.isMouseOverOrDragging() ? accent.brighter (0.3f) : accent);
    // Inset by half the stroke, the ring's outer edge meets the thumb's.
    g.drawEllipse (thumb.reduced (0.75f), 1.5f);
}

} // namespace velmora::ui
