#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A part of the window that holds its own widgets (the header and each page). It takes no clicks itself, paints
    nothing and is no stop for the keyboard focus: a click on one of its widgets that takes the focus nowhere on
    the way up gives it to the window, as it did while the widgets were the window's own children.
*/
class EditorSection : public juce::Component
{
public:
    EditorSection()
    {
        setInterceptsMouseClicks (false, true);
        addMouseListener (this, true);
    }

    ~EditorSection() override { removeMouseListener (this); }

    /** The section offers none of its widgets when it is asked for the focus: it passes on to the window. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override
    {
        struct NoDefault final : public juce::KeyboardFocusTraverser
        {
            juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
        };

        return std::make_unique<NoDefault>();
    }

    /** A press on a widget that left the focus with another of the section's widgets (the section kept it, being
        its parent) gives it to the window, which takes it.
    */
    void mouseDown (const juce::MouseEvent& e) override
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        auto* pressed = e.eventComponent;

        if (focused == nullptr || pressed == nullptr || pressed == this || ! isParentOf (focused)
            || ! isParentOf (pressed) || ! pressed->getMouseClickGrabsKeyboardFocus())
            return;

        for (auto* c = pressed; c != nullptr && c != this; c = c->getParentComponent())
            if ((c->getWantsKeyboardFocus() && c->isEnabled()) || c == focused || c->isParentOf (focused))
                return;

        if (auto* window = getParentComponent())
            window->grabKeyboardFocus();
    }

private:
    JUCE_DECLARE_NON_COPYABLE (EditorSection)
};

} // namespace velmora::ui
