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

    /** Takes `panel` as its one child (nullptr lets it go). With `fillContent` the panel fills the host; without,
        it keeps its own size (a plug-in's editor decides its size itself).
    */
    void setContent (juce::Component* panel, bool fillContent = true)
    {
        fill = fillContent;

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
        if (content != nullptr && fill)
            content->setBounds (getLocalBounds());
    }

    std::function<void()> onToggleOnTop, onRefresh, onClose;

private:
    juce::Component::SafePointer<juce::Component> content;
    bool fill = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatContentHost)
};
