#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A desktop window for a floating instrument panel or plug-in editor: titled with the name followed by
    " - Velmora", with minimise and close buttons on a drawn title bar, a border resizer, on top of other windows
    while "detachedSynthOnTop" is set, and never taking the keyboard focus. It does not own its content; closing
    it runs onClose and its owner decides what happens. Its title-bar buttons work on the first click even while
    another window is the active one.
*/
class DetachedSynthWindow : public juce::DocumentWindow
{
public:
    explicit DetachedSynthWindow (const juce::String& title);
    ~DetachedSynthWindow() override;

    void closeButtonPressed() override;
    void activeWindowStatusChanged() override;
    void lookAndFeelChanged() override;

    /** Draws the content at a scale (its owner's UI scale) as a transform on the content; the content is laid
        out in logical units and fills the window.
    */
    void setContentScale (float newScale);
    float getContentScale() const noexcept { return contentScale; }

    void resized() override;

    std::function<void()> onClose;

    /** Flips "detachedSynthOnTop" and puts a floating window (if any) on top or back among the others. */
    static void togglePinned (DetachedSynthWindow* window);

private:
    void enableTitleBarButtons();

    float contentScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetachedSynthWindow)
};

} // namespace velmora::ui
