#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/WindowHooks.h"

/**
    The Sound page's view of the hosted instrument plug-in: its editor docked or floating, or a picker
    when no plug-in is loaded. This frame keeps the few values the window reads and writes and draws
    nothing yet.
*/
class HostedPluginEditor : public juce::Component
{
public:
    HostedPluginEditor() = default;

    bool hasPluginEditor() const noexcept { return false; }
    bool showsPlaceholder() const noexcept { return false; }
    bool isFloating() const noexcept { return false; }

    void showPluginEditor() {}
    void hidePluginEditor() {}
    void refitFloatingWindow() {}
    void refitDockedEditor() {}

    /** The smallest content size the view gives a plug-in editor (set by the window's layout). */
    int minContentWidth = 28, minContentHeight = 28;

    /** The plug-in editor's own window while it is detached (set by the detach command); null while docked. */
    juce::Component::SafePointer<juce::Component> detachedWindow;

    /** The detached window was put behind the editor's window (the pointer is over the editor). */
    bool floatWindowLowered = false;

    bool isEditorDetached() const noexcept { return detachedWindow != nullptr; }

    /** Makes a lowered detached window top-most again (no move, size or activation) unless a modal component
        is active, and clears the lowered mark.
    */
    void pinFloatWindowOnTop()
    {
        if (detachedWindow == nullptr || ! floatWindowLowered
            || juce::Component::getCurrentlyModalComponent() != nullptr)
            return;

        platform::makeWindowTopmost (*detachedWindow);
        floatWindowLowered = false;
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPluginEditor)
};
