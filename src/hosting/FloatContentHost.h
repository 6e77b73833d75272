#pragma once

#include "FloatEditorConstrainer.h"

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

    /** Below the toolbar band (`getFloatToolbarHeight` high): filled, or at its own size centred (never at a
        negative offset).
    */
    void resized() override
    {
        if (content == nullptr)
            return;

        const int bar = getFloatToolbarHeight(), areaHeight = juce::jmax (0, getHeight() - bar);

        if (fill)
            content->setBounds (0, bar, getWidth(), areaHeight);
        else
            content->setTopLeftPosition (juce::jmax (0, (getWidth() - content->getWidth()) / 2),
                                         bar + juce::jmax (0, (areaHeight - content->getHeight()) / 2));
    }

    std::function<void()> onTogglePin, onRefresh, onRedock, onSpaceLockChanged;
    std::function<void (juce::Rectangle<int> screenBounds)> onRecipes;

private:
    juce::Component::SafePointer<juce::Component> content;
    bool fill = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FloatContentHost)
};
