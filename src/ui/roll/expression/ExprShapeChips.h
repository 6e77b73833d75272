#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The small chip the roll shows after the Cut tool split notes carrying an Expression shape: "SHAPE", then the
    two choices "Whole each" (every piece shows the whole shape) and "Split" (every piece keeps its part), then a
    check box that closes it. It removes itself through onDismiss 7 s after it is shown or 4 s after the last
    choice. It never edits notes: a choice only calls onChoice. Sizes follow the UI scale. Message thread only.
*/
class ExprCutChip
    : public juce::Component
    , private juce::Timer
{
public:
    /** split: the choice selected at first (true "Split"); scale: the UI scale. */
    ExprCutChip (bool split, float scale);
    ~ExprCutChip() override;

    std::function<void (bool split)> onChoice;
    std::function<void()> onDismiss;

    bool isSplitChosen() const noexcept { return split; }
    bool isCloseHovered() const noexcept { return closeHover; }

    /** Starts (or restarts) the countdown to onDismiss. */
    void startDismissTimer (int milliseconds) { startTimer (milliseconds); }

    /** The drawn parts in the chip's own coordinates: the "SHAPE" label, the close box and segment 0 or 1. */
    juce::Rectangle<float> getLabelArea() const;
    juce::Rectangle<float> getCloseBox() const;
    juce::Rectangle<float> getSegment (int index) const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void timerCallback() override;

    bool split = false;
    bool closeHover = false;
    float s = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExprCutChip)
};

/**
    A labelled "+" button drawn in one colour that the Expression tool's overlay puts on the canvas; a press calls
    onClick. Its width fits the label. Message thread only.
*/
class ExprAddChip : public juce::Component
{
public:
    ExprAddChip (juce::String labelText, juce::uint32 argb, float scale);

    std::function<void()> onClick;

    const juce::String& getLabel() const noexcept { return label; }
    bool isHovered() const noexcept { return hover; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    juce::String label;
    juce::uint32 colour = 0;
    bool hover = false;
    float s = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExprAddChip)
};

} // namespace velmora::ui
