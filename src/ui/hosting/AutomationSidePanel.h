#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Sound page's left column for automation and parameter mapping. It holds the four controls that the mapping
    strip lends out while it is visible (the editor fills controlSlots and adds them as children), lays them out and
    paints its frame: the title, a short explanation, the collapse button "‹", a hint when no synth is loaded, and
    a pulsing outline around Learn while getLearnFlash says so. Collapsed it is a vertical tab reading
    "›  AUTOMATION"; a press on the tab opens it again. Open or collapsed is the setting "automationPanelOpen".

    Message thread only; it reads no audio-thread state.
*/
class AutomationSidePanel
    : public juce::Component
    , private juce::Timer
{
public:
    AutomationSidePanel();
    ~AutomationSidePanel() override;

    /** The slots' order, as ParamMappingStrip::getMappingControl lends them. */
    enum Slot
    {
        parameterBox = 0,
        clearSlot = 1,
        learnSlot = 2,
        helpSlot = 3
    };

    /** Empties the four control slots (the controls stay with their owner). */
    void clearControlSlots();

    juce::Component* controlSlots[4] {};

    /** Called after a press opened or collapsed the panel (the editor lays the page out again). */
    std::function<void()> onToggle;

    /** The editor's learn glow: negative, no outline; from 0 up its strength (alpha = level x 255, at most 255). */
    std::function<float()> getLearnFlash;

    /** The setting "automationPanelOpen" (false when it is absent). */
    static bool isOpen();

    /** The clickable area of the collapse button (open) or of the whole panel (collapsed). */
    juce::Rectangle<float> getToggleArea() const;

    /** The outline's alpha for a glow level: 0 at 0 and below, 255 from 1 up, else the nearest integer to L x 255. */
    static int flashAlpha (float level) noexcept;

    /** Flips the setting, saves it, lays out, repaints and calls onToggle. */
    void toggle();

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    static constexpr int timerMs = 33;

private:
    void timerCallback() override;
    float scale() const;

    bool toggleHovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutomationSidePanel)
};

} // namespace velmora::ui
