#pragma once

#include "ui/tools/shapes/WaveformCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** An editable curve of a tool panel: points with Bezier handles over time 0..1 and the value range "min" to
    "max", edited on the shared shape canvas. The script sees the curve as a list of {t, v} objects (with inX, inY,
    outX and outY when a handle is set). Message thread only.
*/
class CurveField
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    /** Range, divisions, step, snapping, labels and points from the effective description; reports no change. */
    explicit CurveField (const juce::var& effective);
    ~CurveField() override;

    /** Replaces the curve: points sorted by t, at most 64, the ends pinned to t 0 and 1; fewer than two give the
        rising line from (0, min) to (1, max). Calls onChange.
    */
    void setPointsFromValue (const juce::var& value);

    /** The curve as the script sees it. */
    juce::var getValue() const;

    WaveformCanvas& getCanvas() noexcept { return canvas; }

    /** Called whenever the curve changed. */
    std::function<void()> onChange;

    void resized() override;

private:
    WaveformCanvas canvas;
    double vMin = 0.0, vMax = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveField)
};

} // namespace velmora::ui
