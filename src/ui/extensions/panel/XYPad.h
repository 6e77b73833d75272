#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A pad on which one point sets two values at once, with a 4 x 4 grid, axis captions and a readout. Message
    thread only.
*/
class XYPad
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    /** Ranges, steps and captions from the effective description; the point and its reset point from its "value"
        ({x, y}; a missing part is the middle of its axis).
    */
    explicit XYPad (const juce::var& effective);
    ~XYPad() override;

    float getNormX() const noexcept { return normX; }
    float getNormY() const noexcept { return normY; }
    double getX() const noexcept { return xMin + (xMax - xMin) * normX; }
    double getY() const noexcept { return yMin + (yMax - yMin) * normY; }

    /** Puts the point at values (clamped into the ranges) and repaints; calls nothing. */
    void setPosition (double x, double y);

    /** The value object the panel keeps: {x, y} in value units. */
    juce::var getValue() const;

    /** Called after each press, drag and reset. */
    std::function<void()> onChange;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void moveTo (juce::Point<int> position, bool free);

    float normX = 0.5f, normY = 0.5f, resetX = 0.5f, resetY = 0.5f;
    juce::String xLabel, yLabel;
    double xMin = 0.0, xMax = 1.0, xStep = 0.0, yMin = 0.0, yMax = 1.0, yStep = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XYPad)
};

} // namespace velmora::ui
