#include "ui/roll/RollHeader.h"

#include "ui/roll/RollContext.h"
#include "ui/roll/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollHeader::RollHeader (const RollContext& context, RollHeaderCanvas& headerCanvas)
    : juce::Component ("header")
    , ctx (context)
    , canvas (headerCanvas)
{
    setWantsKeyboardFocus (false);
    setAccessible (false);
    setPaintingIsUnclipped (true);
}

bool RollHeader::hitTest (int x, int y)
{
    const auto area = ctx.viewport.getNoteArea();
    const auto px = (float) x, py = (float) y;
    return px >= area.getX() && px < (float) getWidth() && py >= 0.0f && py < area.getY();
}

void RollHeader::paint (juce::Graphics& g) { canvas.paintHeaderLayers (g); }

//==============================================================================
// The pointer on the header is the roll's pointer: the roll's press order, hover, drag and release run in its
// coordinates
void RollHeader::mouseMove (const juce::MouseEvent& e)
{
    auto& roll = canvas.headerRoll();
    roll.mouseMove (e.getEventRelativeTo (&roll));
}

void RollHeader::mouseExit (const juce::MouseEvent& e)
{
    // Back onto the roll the pointer only moves on; off the roll it leaves the roll
    if (auto& roll = canvas.headerRoll(); ! roll.isMouseOver())
        roll.mouseExit (e.getEventRelativeTo (&roll));
}

void RollHeader::mouseDown (const juce::MouseEvent& e)
{
    auto& roll = canvas.headerRoll();
    roll.mouseDown (e.getEventRelativeTo (&roll));
}

void RollHeader::mouseDrag (const juce::MouseEvent& e)
{
    auto& roll = canvas.headerRoll();
    roll.mouseDrag (e.getEventRelativeTo (&roll));
}

void RollHeader::mouseUp (const juce::MouseEvent& e)
{
    auto& roll = canvas.headerRoll();
    roll.mouseUp (e.getEventRelativeTo (&roll));
}

void RollHeader::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto& roll = canvas.headerRoll();
    roll.mouseDoubleClick (e.getEventRelativeTo (&roll));
}

juce::MouseCursor RollHeader::getMouseCursor() { return canvas.headerRoll().getMouseCursor(); }

juce::String RollHeader::getTooltip()
{
    if (auto* tips = dynamic_cast<juce::TooltipClient*> (&canvas.headerRoll()))
        return tips->getTooltip();

    return {};
}

} // namespace velmora::ui
