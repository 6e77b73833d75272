#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Keeps the keyboard focus on a card that asks for input (a card laid over a component, or a prompt in a window of
    its own) for the first moments after it shows.

    A card opened from a popup menu's answer shows while the menu is still closing, and the menu's closing hands the
    focus back to the component that had it before (the roll) a moment later, so keys typed into the card would go to
    that component as shortcuts. follow() gives the card's first text field (the first juce::TextEditor among its
    children, depth first; the card itself when it has none) the focus at once, then every 50 ms for 2 s gives it
    back whenever neither that field nor another text field of the card holds the focus (the card itself or one of
    its buttons holding it does not count) while one of the application's windows has it (a card in a window of its own also comes to the front). A click anywhere, or the card closing, ends it: after a click the
    focus goes where the user put it. Message thread only.
*/
class CardFocus : private juce::Timer
{
public:
    CardFocus() = default;
    ~CardFocus() override;

    /** Starts following the card (a null card stops it); a card followed before is let go. */
    void follow (juce::Component* card);

    /** Lets the card go. */
    void stop();

    /** True while a card is followed. */
    bool isFollowing() const noexcept { return isTimerRunning(); }

    /** The card's first text field, else the card itself. */
    static juce::Component& focusTargetOf (juce::Component& card);

private:
    void timerCallback() override;
    void giveFocus (juce::Component& card) const;

    juce::Component::SafePointer<juce::Component> target;
    int ticksLeft = 0;
    int clicksAtStart = 0;

    JUCE_DECLARE_NON_COPYABLE (CardFocus)
};

} // namespace velmora::ui
