#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The small rotary knob of the voice panel and the Audio Send: a dark round body, a 270-degree track with the
    value arc, a pointer, and its name underneath, which shows the value while the knob is hovered or dragged.
    Dragging up raises the value (180 px for the whole range). The owner sets the range, the value and the
    members below directly.
*/
class VoiceKnob : public juce::Slider
{
public:
    explicit VoiceKnob (const juce::String& name);

    juce::String name; ///< drawn under the knob
    juce::String suffix; ///< appended to the value text (a unit)
    juce::Colour arcColour; ///< the value arc and value text; the theme accent while its alpha is 0
    double resetValue = 0.0; ///< the value a double-click gives when hasResetValue is set
    bool hasResetValue = false;
    bool bipolar = false; ///< the value arc starts at 12 o'clock instead of the left end
    int decimals = 1; ///< decimals of the value text when the slider gives no text for the value

    /** The geometry of a knob of a size: the knob square and the label strip under it. */
    struct Layout
    {
        juce::Rectangle<float> knob;
        juce::Rectangle<float> label;
        float radius = 0.0f; ///< of the track
    };

    static Layout layoutFor (int width, int height) noexcept;

    /** The angle (radians clockwise from 12 o'clock) of the pointer for the current value. */
    float valueAngle() const noexcept;
    /** The angle the value arc starts from: 2 pi when bipolar, else 1.25 pi. */
    float arcStartAngle() const noexcept;
    /** True when the value arc is drawn (the value is away from the arc's start). */
    bool hasValueArc() const noexcept;
    /** The colour of the arc and the value text. */
    juce::Colour valueColour() const;
    /** The text of the label strip: the value text with the suffix while hovered, else the name. */
    juce::String labelText();
    /** Hovered or dragged, and enabled. */
    bool isHot() const;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    bool isEnabledWithParent() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceKnob)
};

} // namespace velmora::ui
