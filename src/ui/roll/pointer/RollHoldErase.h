#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Hold to erase: while its key is held, the roll erases the notes under the pointer. The key press starts it
    (RollHoldEraseControl::beginHoldErase); it ends when the key is found up again (its release, the mouse handlers'
    and the editor timer's poll through RollHoldEraseControl::isHoldShortcutDown) or when the roll loses focus.

    The pending flag is the undo-taken flag of one hold of the key, so that one hold takes one undo step however
    many strokes it erases along.
*/
class RollHoldErase
{
public:
    void begin (int keyCode) noexcept
    {
        active = true;
        key = keyCode;
        pending = false;
    }

    void end() noexcept
    {
        active = false;
        pending = false;
    }

    bool isActive() const noexcept { return active; }
    int getKey() const noexcept { return key; }
    bool& pendingFlag() noexcept { return pending; }

    /** True while active and the held key is physically down. */
    bool isHeldKeyDown() const { return active && keyIsDown && keyIsDown (key); }

    /** The physical state of a key (replaced by tests: a test run has no keyboard). */
    std::function<bool (int keyCode)> keyIsDown = [] (int keyCode)
    { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };

    /** The pointer's position over the roll, or nothing while it is elsewhere (replaced by tests). */
    std::function<std::optional<juce::Point<float>> (const juce::Component&)> pointerOver =
        [] (const juce::Component& roll) -> std::optional<juce::Point<float>>
    {
        if (! roll.isMouseOver (true))
            return std::nullopt;

        return roll.getMouseXYRelative().toFloat();
    };

private:
    bool active = false;
    int key = 0;
    bool pending = false;
};

} // namespace velmora::ui
