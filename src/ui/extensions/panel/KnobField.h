#pragma once

#include "engine/extensions/FieldFormat.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The rotary control of a tool panel: a dial, its caption and its value text, set by vertical drags (Shift for
    fine steps), the wheel, a double-click (back to the described value) or by typing into the value text.
    Message thread only.
*/
class KnobField
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    /** Range, step, bipolar, caption and format from the effective description (a saved value in "value"); the
        reset value from the tool's own description. An arc colour with alpha 0 draws the arc in the theme accent.
    */
    KnobField (const juce::var& effective, const juce::var& described, juce::Colour arcColour = {});
    ~KnobField() override;

    /** Clamps and snaps x; a change of 1e-12 or more repaints and calls onChange. */
    void setValue (double x);
    double getValue() const noexcept { return value; }
    double getDefaultValue() const noexcept { return defaultValue; }
    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return maximum; }
    double getStep() const noexcept { return step; }
    const engine::extensions::FieldFormat& getFormat() const noexcept { return format; }
    const juce::String& getLabel() const noexcept { return label; }

    /** Where the value text was last painted: the click target for typing. */
    juce::Rectangle<float> getValueTextArea() const noexcept { return valueTextArea; }

    /** Ends a typing in progress, applying its text. */
    void commitEdit() { endEdit (true); }

    /** The editor while a value is typed, else null. */
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    /** Called after every change of value. */
    std::function<void()> onChange;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    void openEditor();
    void endEdit (bool apply);

    double minimum = 0.0, maximum = 1.0, step = 0.0, value = 0.0, defaultValue = 0.0;
    bool bipolar = false;
    juce::String label;
    engine::extensions::FieldFormat format;
    juce::Colour arc;
    juce::Rectangle<float> valueTextArea;
    float lastDragY = 0.0f;
    double dragValue = 0.0;
    bool pendingTextEdit = false;
    std::unique_ptr<juce::TextEditor> editor;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KnobField)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobField)
};

} // namespace velmora::ui
