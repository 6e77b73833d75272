#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The MIDI Settings dialog that covers the window (output mode, bend ranges, inputs and outputs).
    This frame only holds its refresh callback; it draws nothing yet.
*/
class RoutingDialog : public juce::Component
{
public:
    RoutingDialog() = default;

    std::function<void()> onRefresh;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingDialog)
};
