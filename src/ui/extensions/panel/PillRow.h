#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The semi-bold UI font at height 11: pill captions and the panel's own captions. */
juce::Font pillFont();

/** Whether every option fits a pill of an equal share of the width (its caption in pillFont plus 12); no
    options fit.
*/
bool pillsFit (const juce::StringArray& options, float availableWidth);

/** A row of equal pills of which exactly one is selected; a press selects the pill under it. Message thread only. */
class PillRow
    : public juce::Component
    , public juce::SettableTooltipClient
{
public:
    PillRow (const juce::StringArray& options, int selected);
    ~PillRow() override;

    const juce::StringArray& getOptions() const noexcept { return options; }
    int getSelected() const noexcept { return selected; }

    /** Selects the pill (clamped into the options) and repaints; calls nothing. */
    void setSelected (int index);

    /** Called when a press changes the selection. */
    std::function<void()> onChange;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::StringArray options;
    int selected = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PillRow)
};

} // namespace velmora::ui
