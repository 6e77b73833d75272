#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The editor's own modal card: covers the whole window, dims it, and shows one centred card with a title, one
    content component (owned, kept at its own size) and a dismiss label at the bottom right.

    Dismissing (the label, Escape, or a press outside the card while dismissOnOutsideClick is set) calls onDismiss
    once; the card never removes or deletes itself. Every key is consumed while it has the focus.
*/
class HouseModal : public juce::Component
{
public:
    HouseModal (juce::String title, std::unique_ptr<juce::Component> content, juce::String dismissLabel);
    ~HouseModal() override;

    std::function<void()> onDismiss;
    bool dismissOnOutsideClick = true;

    juce::Rectangle<float> getCardBounds() const;
    juce::Rectangle<float> getDismissBounds() const;
    juce::Component* getContent() const noexcept { return content.get(); }
    const juce::String& getTitle() const noexcept { return title; }
    bool isDismissed() const noexcept { return dismissed; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    static constexpr float sideMargin = 18.0f, headerHeight = 44.0f, footerHeight = 52.0f;

    void dismiss();

    juce::String title;
    std::unique_ptr<juce::Component> content;
    juce::String dismissLabel;
    int hover = 0;
    bool dismissed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HouseModal)
};

} // namespace velmora::ui
