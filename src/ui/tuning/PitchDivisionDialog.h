#pragma once

#include "ui/widgets/GlowButton.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    "Custom Pitch Division": the window over the roll that asks for a number of equal divisions per octave. It
    fills its parent, dims it and draws a centred card with the field, a preview of the n-EDO grid and a hint.
    The first finish hands one result to onResult (-1 for a cancel, else the number typed; the owner acts only on
    2..128), then the window detaches itself and is deleted later on the message thread: the owner keeps no
    owning pointer to it.
*/
class PitchDivisionDialog : public juce::Component
{
public:
    explicit PitchDivisionDialog (int currentDivisions);

    std::function<void (int)> onResult;

    void finish (int result);
    void focusField();
    /** The field's text as a decimal integer (an empty field gives 0). */
    int parsedValue() const;

    juce::TextEditor& getField() noexcept { return field; }
    juce::Rectangle<float> getCardBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void parentSizeChanged() override;

private:
    struct Layout
    {
        float pad, title, titleH, prompt, promptH, labelRow, labelRowH, fieldTop, fieldH, hint, hintH, buttons,
            buttonsH, buttonW, cw, ch;
    };

    Layout computeLayout() const;

    juce::TextEditor field;
    GlowButton applyButton { "Apply" }, cancelButton { "Cancel" };
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchDivisionDialog)
};

} // namespace velmora::ui
