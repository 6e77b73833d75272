#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The shared push button: a text label, a glow colour (green by default), a filled flag, a paint style and an
    optional key hint. A filled (primary) button is always drawn in its glow colour, brighter while hovered or
    pressed; the others fill only while hovered. The owner sets onClick.

    Styles: 0 the plain look above; 1 a commit button (Apply), always filled in its glow colour; 2 a quiet
    button (Cancel, secondary actions), a dark slate face with a grey outline and label that light up in the
    glow colour while hovered. With the colour override on, style 2 draws its outline and label in the glow
    colour at rest too. The key hint (a key's name, "Enter") is drawn small beside the label.
*/
class GlowButton : public juce::Button
{
public:
    explicit GlowButton (const juce::String& buttonText = {});

    enum Style
    {
        plainStyle = 0,
        commitStyle = 1,
        quietStyle = 2
    };

    void setGlowColour (juce::Colour colour);
    juce::Colour getGlowColour() const noexcept { return glowColour; }
    void setPrimary (bool filled);
    bool isPrimary() const noexcept { return primary; }

    /** Chooses the paint style (0, 1 or 2; others draw as 0) and whether the glow colour overrides the
        style's own colours; repaints.
    */
    void setStyle (int newStyle, bool colourOverride);
    int getStyle() const noexcept { return style; }
    bool isColourOverridden() const noexcept { return overrideColour; }

    /** A second, smaller text beside the label: the key that does what the button does. Empty hides it. */
    void setKeyHint (const juce::String& hint);
    const juce::String& getKeyHint() const noexcept { return keyHint; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Colour glowColour { 0xff22c55eu };
    bool primary = false;
    int style = plainStyle;
    bool overrideColour = false;
    juce::String keyHint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlowButton)
};

/** A tool window's Apply and Cancel pair: Apply glows green in the commit style (primary when asked), Cancel in
    cancelGlow in the quiet style; their clicks call the window's onApply and onCancel when set (the references are
    the window's own members); both are added to the window, visible.
*/
void setUpApplyAndCancel (juce::Component& window, GlowButton& apply, GlowButton& cancel,
                          std::function<void()>& onApply, std::function<void()>& onCancel,
                          juce::Colour cancelGlow = juce::Colour (0xffef4444), bool applyIsPrimary = true);

} // namespace velmora::ui
