#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The rack page of the Sound page: cards for the rack's layers, modules and effects. This frame stays
    hidden and draws nothing yet.
*/
class LoomworkPage : public juce::Component
{
public:
    LoomworkPage() = default;

    /** The ids of the selected cards. */
    juce::StringArray getSelectedCards() const { return {}; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoomworkPage)
};
