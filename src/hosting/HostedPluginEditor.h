#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostedPluginEditor)
};
