/*
 * Puts a pointer stage over the band above the note area, leaving its drawing and the choice of
 * the component behind pointerRoll to the canvas.
 */
#include "ui/roll/RollHeader.h"

#include "ui/roll/RollContext.h"
#include "ui/roll/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollHeader::RollHeader (const RollContext& context, RollHeaderCanvas& headerCanvas)
    : RollPointerStage ("header")
    , ctx (context)
    , canvas (headerCanvas)
{
}

bool RollHeader::hitTest (int x, int y)
{
    // With a note area starting at (80, 60), the point (80, 59) hits, while x = 79 or y = 60
    // misses.
    const auto area = ctx.viewport.getNoteArea();
    const auto px = (float) x, py = (float) y;
    return px >= area.getX() && px < (float) getWidth() && py >= 0.0f && py < area.getY();
}

void RollHeader::paint (juce::Graphics& g) { canvas.paintHeaderLayers (g); }

juce::Component& RollHeader::pointerRoll() { return canvas.headerRoll(); }

} // namespace velmora::ui
