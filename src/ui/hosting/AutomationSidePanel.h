#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The Sound page's left column for automation and parameter mapping. It can hold the four controls
    that the mapping strip lends out; this frame keeps the slots and draws nothing yet.
*/
class AutomationSidePanel : public juce::Component
{
public:
    AutomationSidePanel() = default;

    /** Empties the four control slots (the controls stay with their owner). */
    void clearControlSlots()
    {
        for (auto*& slot : controlSlots)
            slot = nullptr;
    }

    juce::Component* controlSlots[4] {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutomationSidePanel)
};

} // namespace velmora::ui
