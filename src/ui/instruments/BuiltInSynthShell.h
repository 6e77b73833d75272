#pragma once

#include "ui/instruments/BuiltInInstrumentPanels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Sound page's shell for the built-in instruments: a movable, resizable card with a title bar (title,
    pop-out and close buttons) and a resize grip, showing the panel of the current tab (0 synth, 1 sampler,
    2 SoundFont loader, 3 kit). While its panel floats in a window of its own the shell shows a small
    placeholder card with a "Re-dock" button.

    The shell knows nothing of the engines: its owner selects the tab (tab = the processor's instrument mode
    - 1) and decides what its three callbacks do. Sizes are logical units; the editor applies the UI scale.
*/
class BuiltInSynthShell : public juce::Component
{
public:
    BuiltInSynthShell (BuiltInSynthPanel& synth, BuiltInSamplerPanel& sampler, BuiltInSoundFontPanel& soundFont,
                       BuiltInKitPanel& kit);
    ~BuiltInSynthShell() override;

    void showSynthTab() { showTab (0); }
    void showSamplerTab() { showTab (1); }
    void showSoundFontTab() { showTab (2); }
    void showKitTab() { showTab (3); }

    int getCurrentTab() const noexcept { return currentTab; }

    /** Enters the floating state (the owner has moved the current panel into its own window) or leaves it
        (every panel comes back into the card).
    */
    void setFloating (bool shouldFloat);
    bool isFloating() const noexcept { return floating; }

    /** The current tab's title, also the floating window's. */
    juce::String getTitle() const;

    /** The card in shell coordinates. */
    juce::Rectangle<float> getCardBounds() const;

    /** Docked: shows the current tab's panel and hides the other three. */
    void updatePanelVisibility();

    /** The panel of a tab (0..3). */
    juce::Component& getPanel (int tab) const noexcept { return *panels[(size_t) juce::jlimit (0, 3, tab)]; }

    /** Set by every tab selector; cleared by the owner when it leaves the built-in view. */
    bool active = false;

    std::function<void()> onFloat, onClose, onRedock;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** Hit areas of the last paint, for the owner's tests. */
    juce::Rectangle<float> getFloatButtonBounds() const noexcept { return floatButtonBounds; }
    juce::Rectangle<float> getCloseButtonBounds() const noexcept { return closeButtonBounds; }
    juce::Rectangle<float> getRedockButtonBounds() const noexcept { return redockButtonBounds; }

    /** The card's resize grip in shell coordinates. */
    juce::Rectangle<float> getGripBounds() const;

private:
    enum class ShellDragMode
    {
        none,
        move,
        resize
    };

    void showTab (int tab);
    void paintFloating (juce::Graphics&);
    void paintDocked (juce::Graphics&);
    void updateCursor (juce::Point<float> p);

    std::array<juce::Component*, 4> panels;
    int currentTab = 0;
    bool floating = false;

    float customWidth = 0, customHeight = 0;
    float offsetX = 0, offsetY = 0;
    ShellDragMode dragMode = ShellDragMode::none;
    juce::Point<float> dragStart, dragStartOffset;
    juce::Rectangle<float> dragStartCard;
    bool gripHover = false, floatButtonHover = false, closeButtonHover = false;
    juce::Point<float> lastMouse { -100.0f, -100.0f };
    juce::Rectangle<float> floatButtonBounds, closeButtonBounds, redockButtonBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynthShell)
};

} // namespace velmora::ui
