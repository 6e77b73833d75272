#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A desktop window for a detached instrument or plug-in view. It does not own its content; closing it
    runs onCloseRequest, and its owner decides what happens.
*/
class DetachedSynthWindow : public juce::DocumentWindow
{
public:
    explicit DetachedSynthWindow (const juce::String& title)
        : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setResizable (true, false);
    }

    void closeButtonPressed() override
    {
        if (onCloseRequest)
            onCloseRequest();
    }

    std::function<void()> onCloseRequest;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetachedSynthWindow)
};
