#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The quick wheel of the right button (LoomworkCanvasWheel.cpp): held for a moment, or dragged away from the
    press, it opens around the press point with the sections the page gives; the release over an item runs it.
    Its geometry is in screen pixels. Message thread only.
*/
class LoomworkCanvas::Wheel
{
public:
    explicit Wheel (LoomworkCanvas& c)
        : canvas (c)
    {
    }

    const WheelState& getWheelState() const noexcept { return quickWheel; }
    float wheelSectionSpan() const;
    float wheelStartAngle() const;
    int wheelListSide (int section) const; ///< 0 beside the wheel, -1 above, +1 below
    float wheelRowHeight (int section) const;
    juce::Rectangle<float> wheelListBounds (int section) const;
    int wheelDisplayRow (int section, int item) const;

    void pressWheel (juce::Point<float> screenPoint);
    void dragWheel (juce::Point<float> screenPoint);
    void releaseWheel (juce::Point<float> screenPoint);
    bool openWheel();
    /** Forgets a pending or open wheel (a new press). */
    void closeWheel() noexcept { quickWheel.pending = quickWheel.open = false; }
    void updateWheelHover (juce::Point<float> screenPoint);
    void paintQuickWheel (juce::Graphics&);

private:
    LoomworkCanvas& canvas;
    WheelState quickWheel;

    JUCE_DECLARE_NON_COPYABLE (Wheel)
};

} // namespace velmora::ui
