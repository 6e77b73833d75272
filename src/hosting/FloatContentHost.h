#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The content of a detached instrument window: holds one panel and lays it out under the window's
    title bar. This frame only keeps its callbacks and fills itself with the panel.
*/
class FloatContentHost : public juce::Component
{
public:
    FloatContentHost() = default;

    /** Takes `panel` as its one child (nullptr lets it go). */
    void setContent (juce::Component* panel)
    {
        if (content != nullptr)
            removeChildComponent (content.getComponent());

        content = panel;

        if (panel != nullptr)
        {
            addAndMakeVisible (panel);
            resized();
        }
    }

    juce::Component* getContent() const noexcept { return content.getComponent(); }

    void resized() override
    {
        if (content != nullptr)
            content->setBounds (getLocalBounds());
    }

    std::function<void()> onToggleOnTop, onRefresh, onClose;

private:
    juce::Component::SafePointer<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatContentHost)
};
