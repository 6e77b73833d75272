#pragma once

#include "model/notes/types/CurvePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/*  Small widgets and looks that several note tool windows share. Sizes are in the
    editor's logical units (its transform applies the UI scale).
*/

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Arp window's knob look: a haloed dark knob with its track, an accent value arc, a glowing pointer dot and a
    centre cap. Only drawRotarySlider is overridden.
*/
class ArpKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

/** A curve as an icon button's polyline: 25 samples over 0..1, values mapped from the range onto -1..1. */
std::vector<juce::Point<float>> curveIconPoints (const CurvePointList& points, double minValue, double maxValue);

namespace MachinedParts
{
/** A slider whose owner can give it a snap for Shift drags: while dragged with Shift held, snapFn decides the
    value; typed values and other changes are not snapped.
*/
class ShiftSnapSlider : public juce::Slider
{
public:
    std::function<double (double)> snapFn;

    double snapValue (double attemptedValue, DragMode dragMode) override;
};
} // namespace MachinedParts

namespace VoiceStyle
{
/** The look of hint boxes: a dark panel, the first line light, the further lines muted and lines that start with
    "TIP:" in amber. Boxes are 170 to 340 (times the UI scale) wide; longer lines wrap.
*/
class TipLnF : public juce::LookAndFeel_V4
{
public:
    TipLnF() = default;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The laid-out text of a hint for a box width (in pixels). */
    static juce::TextLayout layOutTip (const juce::String& text, float width);
    /** The colour of one line of a hint: 0 is the first line. */
    static juce::Colour lineColour (const juce::String& line, int lineIndex);
};
} // namespace VoiceStyle

} // namespace velmora::ui
