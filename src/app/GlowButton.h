#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The shared push button: a text label, a glow colour (green by default) and a filled flag. A filled (primary)
    button is always drawn in its glow colour, brighter while hovered or pressed; the others fill only while
    hovered. The owner sets onClick.
*/
class GlowButton : public juce::Button
{
public:
    explicit GlowButton (const juce::String& buttonText = {});

    void setGlowColour (juce::Colour colour);
    juce::Colour getGlowColour() const noexcept { return glowColour; }
    void setPrimary (bool filled);
    bool isPrimary() const noexcept { return primary; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::Colour glowColour { 0xff22c55eu };
    bool primary = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlowButton)
};
