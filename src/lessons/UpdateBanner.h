#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The one-line banner under the header that announces a new version. This frame stays hidden and
    draws nothing yet.
*/
class UpdateBanner : public juce::Component
{
public:
    UpdateBanner() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateBanner)
};
