#pragma once

#include "ui/tools/shapes/WaveformCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A small floating panel that edits one transfer curve: the output a modulation route gives for each input from
    0 to 1. It holds a WaveformCanvas fixed to 0..1, the output range the curve maps onto, four preset buttons,
    Apply and Cancel, and a live marker of the route's current input.

    It edits only its own copy of the curve and range and knows nothing of the routes: its owner reads `getPoints`,
    `getOutputMin` and `getOutputMax` in the callbacks and removes the panel from onApply or onCancel.

    Sizes are in the UI's logical pixels (the editor window applies the UI scale as one transform).

    The MIDI trigger window's MOD MATRIX opens one for a route's curve (TriggerModMatrix), and the rack page's layer
    inputs for an input route's curve (LoomworkInputCurve).
*/
class ModCurveEditor
    : public juce::Component
    , private juce::Timer
{
public:
    enum class Preset
    {
        linear,
        invert,
        sCurve,
        steps
    };

    std::function<void()> onApply;
    std::function<void()> onCancel;
    std::function<void()> onCurveChanged; ///< the curve or the output range changed
    std::function<double()> liveInput; ///< the current input 0..1; the live marker shows only while it is set

    juce::String inputName { "Input" };
    juce::String outputName { "Output" };
    double restInput = 0.5; ///< the input whose output is the zero point of the offset read-out
    bool absoluteReadout = false; ///< the read-out shows the output itself instead of the offset

    /** 1: the output is in semitones (unit " st"); any other value: plain numbers. */
    int mode = 1;

    ModCurveEditor();
    ~ModCurveEditor() override;

    /** Loads a curve (an empty list becomes the straight diagonal) and its output range; plain-number mode. */
    void setCurve (CurvePointList points, double minimum, double maximum);

    /** Sets the output range as the range labels do, without firing onCurveChanged. */
    void setOutputRange (double minimum, double maximum);

    const CurvePointList& getPoints() const noexcept { return canvas.points; }
    double getOutputMin() const noexcept { return outputMin; }
    double getOutputMax() const noexcept { return outputMax; }

    WaveformCanvas& getCanvas() noexcept { return canvas; }
    juce::Label& getMinimumLabel() noexcept { return minimumLabel; }
    juce::Label& getMaximumLabel() noexcept { return maximumLabel; }

    /** Replaces the curve with a preset through the canvas (so onCurveChanged fires). */
    void applyPreset (Preset preset);

    /** The straight two-point curve from (0, 0) to (1, 1), or from (0, 1) to (1, 0) when inverted. */
    static CurvePointList makeLinearCurve (bool inverted);

    /** The staircase of the Steps preset with n steps. */
    static CurvePointList makeStepsCurve (int steps);

    /** The number of steps and of value grid lines: the whole part of the range's magnitude, 2..48, in semitone
        mode; else 8.
    */
    int getStepCount() const noexcept;

    /** A whole number without decimals, any other with one decimal. */
    static juce::String formatRangeValue (double number);

    /** " st" in semitone mode, else empty. */
    juce::String getUnitSuffix() const;

    /** The live read-out's text at an input (clamped to 0..1). */
    juce::String getReadoutText (double input) const;

    /** Test hooks: the laid-out rectangles. */
    juce::Rectangle<float> getPresetArea (Preset preset) const noexcept { return presetAreas[(size_t) preset]; }
    juce::Rectangle<float> getApplyArea() const noexcept { return applyArea; }
    juce::Rectangle<float> getCancelArea() const noexcept { return cancelArea; }
    juce::Rectangle<float> getReadoutArea() const;
    bool isMovingPanel() const noexcept { return moving; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    struct Layout
    {
        float title = 42.0f;
        float rangeRowTop = 0.0f;
        float captionWidth = 95.0f;
        float leftMargin = 28.0f;
        float rangeTextWidth = 28.0f;
    };

    void timerCallback() override;
    void updateRangeLabels();
    void updateValueDivisions();
    void rangeTextChanged (juce::Label& label, double& target);
    double curveAt (double input) const;
    void paintRangeTexts (juce::Graphics& g) const;
    void paintButtons (juce::Graphics& g) const;

    WaveformCanvas canvas;
    juce::Label minimumLabel, maximumLabel;
    double outputMin = -12.0, outputMax = 12.0;
    Layout layout;
    std::array<juce::Rectangle<float>, 4> presetAreas;
    juce::Rectangle<float> applyArea, cancelArea;
    juce::Point<float> hover { -1.0f, -1.0f };
    juce::ComponentDragger dragger;
    bool moving = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModCurveEditor)
};

} // namespace velmora::ui
