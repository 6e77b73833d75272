#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The slider look of the pitch-point and tool-window sliders: a rounded dark track, the accent fill up to a round
    thumb with an accent ring that lightens while the pointer is over it. Sizes follow the UI scale.
*/
class PitchPointSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PitchPointSliderLookAndFeel() = default;

    int getSliderThumbRadius (juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};

} // namespace velmora::ui
