#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A row of pill buttons, one per option, of which one is selected (highlighted while it is within the options).
    A press selects the option under it; a change is stored, repainted and reported through onChange. Setting the
    selection directly reports nothing (the owner repaints). Used by the tool panel and the Extensions Library.
*/
class PillRow
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    juce::StringArray options;
    int selected = 0;
    std::function<void()> onChange;

    /** True when every option's text (semi-bold 11, plus 12) fits its share of the width; true for none. */
    static bool pillsFit (const juce::StringArray& options, int availableWidth);

    /** The option a press at x selects. */
    int optionAt (int x) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
};

} // namespace velmora::ui
