#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A small button that draws an icon: a polyline of points with x 0..1 across and y -1..1 up, or a glyph when it has
    no points. Selected, it is lit in the accent; framed, it has a rounded frame, tinted while selected. The click
    callback (onClick) runs on a release inside the button.
*/
class WaveformIconButton : public juce::Button
{
public:
    WaveformIconButton();

    /** The icon polyline (x 0..1, y -1..1); repaints. */
    void setIconPoints (std::vector<juce::Point<float>> points);
    const std::vector<juce::Point<float>>& getIconPoints() const noexcept { return iconPoints; }

    /** A text glyph drawn when there are no icon points; repaints. */
    void setGlyph (const juce::String& glyph);
    const juce::String& getGlyph() const noexcept { return glyphText; }

    void setSelected (bool selected);
    bool isSelected() const noexcept { return selectedFlag; }

    void setFramed (bool framed);
    bool isFramed() const noexcept { return framedFlag; }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    std::vector<juce::Point<float>> iconPoints;
    juce::String glyphText;
    bool selectedFlag = false;
    bool framedFlag = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformIconButton)
};

} // namespace velmora::ui
