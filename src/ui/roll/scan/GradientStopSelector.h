#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The small colour picker that edits one stop of a scan layer's custom colour strip: a colour selector that
    hands every change of its colour to one callback. Message thread only.
*/
class GradientStopSelector
    : public juce::ColourSelector
    , private juce::ChangeListener
{
public:
    explicit GradientStopSelector (juce::Colour startColour)
    {
        setCurrentColour (startColour, juce::dontSendNotification);
        setSize (260, 300);
        addChangeListener (this);
    }

    ~GradientStopSelector() override
    {
        removeChangeListener (this);
        onColour = nullptr;
    }

    std::function<void (juce::Colour)> onColour;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        if (onColour)
            onColour (getCurrentColour());
    }
};

} // namespace velmora::ui
