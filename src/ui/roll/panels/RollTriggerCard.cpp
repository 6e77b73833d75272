/*
 * Places the trigger card from the canvas's current size and turns canvas presses into expanding,
 * collapsing or choosing a mode. Hit testing and layout share one rectangle, so they stay in step.
 * A chosen mode is stored here first and then handed to the host, if there is one.
 */
#include "ui/roll/panels/RollTriggerCard.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float triggerCardWidth = 280.0f;
} // namespace

//==============================================================================
RollTriggerCard::RollTriggerCard (const RollContext& context, juce::Component& canvasComponent)
    : ctx (context)
    , canvas (canvasComponent)
{
    setInterceptsMouseClicks (false, false);
}

// Both forms end 8 above the canvas's bottom edge. On a 1000 x 600 canvas the left edge is 360,
// and the card spans 492 to 592 expanded or 570 to 592 collapsed.
juce::Rectangle<float> RollTriggerCard::getCardBounds() const noexcept
{
    const float h = (float) canvas.getHeight();
    const float left = ((float) canvas.getWidth() - triggerCardWidth) * 0.5f;

    if (expanded)
        return { left, h - 108.0f, triggerCardWidth, 100.0f };

    return { left, h - 30.0f, triggerCardWidth, 22.0f };
}

void RollTriggerCard::setExpanded (bool shouldExpand)
{
    // Set before the bounds are asked for, since getCardBounds() reads it.
    expanded = shouldExpand;

    if (expanded && getParentComponent() != &canvas)
        canvas.addChildComponent (this);
    else if (! expanded && getParentComponent() == &canvas)
        canvas.removeChildComponent (this);

    if (expanded)
        setBounds (getCardBounds().getSmallestIntegerContainer());
}

bool RollTriggerCard::press (juce::Point<float> p)
{
    const auto card = getCardBounds();

    if (! card.contains (p))
        return false;

    // The collapsed strip is only 22 high, so a press anywhere on it toggles.
    if (p.y < card.getY() + 24.0f)
    {
        setExpanded (! expanded);
        ctx.services.repaintCanvas();
        return true;
    }

    if (! expanded)
        return false;

    // With a width of 280 the buttons start 95 and 164 from the card's left edge, 4 apart.
    const float firstX = card.getX() + 10.0f + (card.getWidth() - 198.0f) / 2.0f + 44.0f;
    const juce::Rectangle<float> buttons[] = { { firstX, card.getY() + 42.0f, 65.0f, 20.0f },
                                               { firstX + 69.0f, card.getY() + 42.0f, 65.0f, 20.0f } };

    for (int mode = 0; mode < 2; ++mode)
    {
        if (buttons[mode].contains (p))
        {
            triggerMode = mode;

            // The trigger switch goes with the mode, as on the playback bar's TRIGGER button
            if (auto* host = ctx.rollHost)
            {
                // Read, changed and written back whole, so the other switches keep their values.
                auto switches = host->triggers().getTriggerSwitches();
                switches.enabled = mode == 1;
                host->triggers().setTriggerSwitches (switches);
                host->transport().setPlaybackMode (mode);
            }

            ctx.services.repaintCanvas();
        }
    }

    return true;
}

} // namespace velmora::ui
