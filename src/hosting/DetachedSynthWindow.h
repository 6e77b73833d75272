#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>

/**
    A desktop window for a detached instrument or plug-in view. It does not own its content; closing it
    runs onClose, and its owner decides what happens.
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
        if (onClose)
            onClose();
    }

    /** Draws the content at a scale (its owner's UI scale) as a transform on the content; the content is laid
        out in logical units and fills the window.
    */
    void setContentScale (float newScale)
    {
        contentScale = std::isfinite (newScale) && newScale > 0.0f ? newScale : 1.0f;
        resized();
    }

    float getContentScale() const noexcept { return contentScale; }

    void resized() override
    {
        juce::DocumentWindow::resized();

        if (auto* content = getContentComponent())
        {
            const auto area = content->getBounds().toFloat();
            content->setTransform (juce::AffineTransform::scale (contentScale));
            content->setBounds ((area / contentScale).toNearestInt());
        }
    }

    std::function<void()> onClose;

private:
    float contentScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetachedSynthWindow)
};
