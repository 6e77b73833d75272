/*
 * Hands a stage's mouse events, cursor and tooltip to the component that pointerRoll() returns,
 * asked anew on each call, so the stage keeps no pointer state itself.
 */
#include "ui/roll/pointer/RollPointerStage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// pointerRoll() must not be called here: it is pure virtual until the derived part exists.
RollPointerStage::RollPointerStage (const juce::String& stageName)
    : juce::Component (stageName)
{
    setWantsKeyboardFocus (false);
    setAccessible (false);
    // JUCE then no longer clips painting to the bounds, so a stage's paint code must stay inside
    // them itself.
    setPaintingIsUnclipped (true);
}

void RollPointerStage::mouseMove (const juce::MouseEvent& e)
{
    auto& roll = pointerRoll();
    roll.mouseMove (e.getEventRelativeTo (&roll));
}

void RollPointerStage::mouseExit (const juce::MouseEvent& e)
{
    // Back onto the roll the pointer only moves on; off the roll it leaves the roll
    if (auto& roll = pointerRoll(); ! roll.isMouseOver())
        roll.mouseExit (e.getEventRelativeTo (&roll));
}

void RollPointerStage::mouseDown (const juce::MouseEvent& e)
{
    auto& roll = pointerRoll();
    roll.mouseDown (e.getEventRelativeTo (&roll));
}

void RollPointerStage::mouseDrag (const juce::MouseEvent& e)
{
    // The conversion moves the press position too, so drag distances hold: an untransformed child
    // at (0, 40) turns (5, 10) into (5, 50).
    auto& roll = pointerRoll();
    roll.mouseDrag (e.getEventRelativeTo (&roll));
}

void RollPointerStage::mouseUp (const juce::MouseEvent& e)
{
    auto& roll = pointerRoll();
    roll.mouseUp (e.getEventRelativeTo (&roll));
}

void RollPointerStage::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto& roll = pointerRoll();
    roll.mouseDoubleClick (e.getEventRelativeTo (&roll));
}

juce::MouseCursor RollPointerStage::getMouseCursor() { return pointerRoll().getMouseCursor(); }

juce::String RollPointerStage::getTooltip()
{
    // The roll is known only as a Component; one that is no TooltipClient gives an empty tooltip.
    if (auto* tips = dynamic_cast<juce::TooltipClient*> (&pointerRoll()))
        return tips->getTooltip();

    return {};
}

} // namespace velmora::ui
