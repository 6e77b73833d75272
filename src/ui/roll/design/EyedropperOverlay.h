#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The colour eyedropper: a clear overlay over the whole plug-in window with a crosshair pointer and a small card
    beside the pointer showing the colour under it and its hex code. A left click picks the colour; Esc or a right
    click cancels. It reads the screen only through sampleColour, so a test can hand in its own reader. A test finds
    it as "design.eyedropper". Message thread only.
*/
class EyedropperOverlay : public juce::Component
{
public:
    EyedropperOverlay();
    ~EyedropperOverlay() override;

    /** Reads the colour at a screen point (logical coordinates); false when none could be read. */
    std::function<bool (juce::Point<int> screenPoint, juce::Colour& colour)> sampleColour;

    /** The colour clicked. */
    std::function<void (juce::Colour)> onPick;

    /** Esc or a right click. */
    std::function<void()> onCancel;

    /** Samples the colour under the event's screen point and moves the card to the event's position. */
    void updateSample (const juce::MouseEvent& e);

    /** The card at the pointer plus 15 (118 x 28) and the swatch on it at the pointer plus 18 (22 x 22). */
    juce::Rectangle<int> getCardBounds() const noexcept;
    juce::Rectangle<int> getSwatchBounds() const noexcept;

    bool hasSampledColour() const noexcept { return hasSample; }
    juce::Colour getSampledColour() const noexcept { return juce::Colour (sampledColour); }
    juce::Point<int> getLastPointer() const noexcept { return lastPointer; }

    /** The card's text for a colour: "#" and its six upper-case hex digits. */
    static juce::String hexText (juce::Colour colour);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::Point<int> lastPointer;
    bool hasSample = false;
    juce::uint32 sampledColour = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EyedropperOverlay)
};

} // namespace velmora::ui
