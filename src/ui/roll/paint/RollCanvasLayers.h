#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The paint pass's layers between the header's and the keyboard's (the loop marker, the notes and what sits on
    them, the header's shadow, the scan panel, the quick action rail, the playback cursor, the runner) as a child of
    the roll over its header and under its keyboard, covering the roll. It takes no pointer: presses, hover and
    wheels reach the header, the keyboard and the roll under it.
    Message thread only.
*/
class RollCanvasLayers final : public juce::Component
{
public:
    /** paintLayers paints the layers between the header's and the keyboard's, as steps of the roll's open frame: the
        loop marker, the notes and what sits on them, the header's shadow, the quick action rail and the playback
        cursor.
    */
    explicit RollCanvasLayers (std::function<void (juce::Graphics&)> paintLayers);

    void paint (juce::Graphics& g) override;

private:
    std::function<void (juce::Graphics&)> paintLayers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RollCanvasLayers)
};

} // namespace velmora::ui
