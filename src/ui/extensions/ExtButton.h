#pragma once

#include "ui/widgets/GlowButton.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The push button of extension tool panels: a GlowButton that can show one of ten small line icons before its
    text, with two more looks: primary (the panel's accent-filled main action) and quiet (text only, no face).
*/
class ExtButton : public GlowButton
{
public:
    ExtButton();
    ~ExtButton() override;

    /** Stores the text; the base label shows it only on a plain button (no icon, not quiet), else this paints it. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** An icon name of isKnownIcon, or empty for none. */
    juce::String icon;
    bool quiet = false;
    bool primary = false;

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExtButton)
};

/** True for "dice", "undo", "redo", "play", "plus", "minus", "clear", "copy", "paste" and "star", exactly. */
bool isKnownIcon (const juce::String& name);

/** Draws one icon by name into the area in the colour; an unknown name draws nothing. */
void drawExtIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> area, juce::Colour colour);

} // namespace velmora::ui
