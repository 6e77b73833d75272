#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The rack's guide card, shown over the whole window on request. This frame draws nothing yet. */
class LoomworkGuideCard : public juce::Component
{
public:
    LoomworkGuideCard() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoomworkGuideCard)
};
