#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A child of the roll that paints one stage of the roll's frame and whose pointer is the roll's: a press on it runs
    through the roll's press order, and its moves, drags, releases, double presses, cursor and tooltip are the
    roll's pointer in the roll's coordinates, so a drag it starts runs on whatever the pointer then crosses. The
    header and the keyboard are such stages; each says where it takes the pointer (hitTest).
    Message thread only.
*/
class RollPointerStage
    : public juce::Component
    , public juce::TooltipClient
{
public:
    explicit RollPointerStage (const juce::String& stageName);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** The roll's cursor and tooltip, which the roll's hover sets for the stage too. */
    juce::MouseCursor getMouseCursor() override;
    juce::String getTooltip() override;

protected:
    /** The roll the stage sits on, whose pointer slots its pointer is. */
    virtual juce::Component& pointerRoll() = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (RollPointerStage)
};

} // namespace velmora::ui
