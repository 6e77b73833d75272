#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The window of a plug-in that has none of its own: every parameter in a scrolling list, each with its name, its
    range and units (as the plug-in shows its lowest and highest values, or as an LV2 bundle's data gives them) and a
    slider that edits it. It follows the plug-in's own changes on a timer. */
class GenericParameterView final
    : public juce::AudioProcessorEditor
    , private juce::Timer
{
public:
    explicit GenericParameterView (juce::AudioProcessor& instance);
    ~GenericParameterView() override;

    /** One row as shown: the parameter's name, its range text ("0 to 2000 ms") and its units. */
    struct Row
    {
        juce::String name, range, units;
    };

    std::vector<Row> getRows() const;
    int getNumRows() const noexcept { return (int) rows.size(); }

    /** The slider of row i (for tests); null outside the rows. */
    juce::Slider* getSlider (int i) noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct ParameterRow;

    void timerCallback() override;

    juce::Viewport viewport;
    juce::Component list;
    std::vector<std::unique_ptr<ParameterRow>> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericParameterView)
};

} // namespace velmora::ui
