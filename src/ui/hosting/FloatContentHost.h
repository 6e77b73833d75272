#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The floating window's toolbar height: 32 x the UI scale, in pixels. */
int getFloatToolbarHeight();

/** The narrowest a floating plug-in window may be: 220 x the UI scale, in pixels. */
int getFloatMinWidth();

/**
    The content of a floating instrument window: a thin toolbar (RE-DOCK, PINNED/AUTO, SPACE, RECIPES and a hint
    line) over one editor or panel, which it never owns. Only the toolbar band takes the mouse; its callbacks
    are the creator's. A UI scale change (watched every 250 ms) grows the window by the toolbar's change.

    The toolbar is drawn at the UI scale divided by any scale the host itself is drawn at (a window that scales
    its content already), so it keeps its size on screen either way.
*/
class FloatContentHost
    : public juce::Component
    , private juce::Timer
{
public:
    /** Toolbar pills, in hit-test order. */
    enum class Pill
    {
        redock,
        pin,
        space,
        recipes
    };

    FloatContentHost();
    ~FloatContentHost() override;

    std::function<void()> onRedock, onTogglePin, onSpaceLockChanged;

    /** Runs with the RECIPES pill's screen bounds; the pill exists only while this is set. */
    std::function<void (juce::Rectangle<int> screenBounds)> onRecipes;

    /** Shows `panel` below the toolbar (nullptr only clears). With `fill` it is stretched over the area below
        the toolbar; without it keeps its own size, centred.
    */
    void setContent (juce::Component* panel, bool fill = false);
    juce::Component* getContent() const noexcept { return content.getComponent(); }

    /** The toolbar's height and the scale of its sizes, in this host's own units. */
    float toolbarHeight() const;
    float toolbarScale() const;

    /** A pill's bounds of the last paint (empty while not shown). */
    juce::Rectangle<float> getPillBounds (Pill pill) const noexcept { return pills[(size_t) pill]; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The UI-scale watch (the timer's work). */
    void checkUiScale();

private:
    void timerCallback() override { checkUiScale(); }
    void drawPill (juce::Graphics&, Pill, const juce::String& label, bool lit);

    juce::Component::SafePointer<juce::Component> content;
    bool fillContent = false;
    int lastScalePercent = 100;
    std::array<juce::Rectangle<float>, 4> pills;
    std::array<bool, 4> hovered {}, pressed {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatContentHost)
};

} // namespace velmora::ui
