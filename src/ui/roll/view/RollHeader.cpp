/*
 * Paints the header through a callback given at construction and claims the pointer for the
 * header's bands only.
 */
#include "ui/roll/view/RollHeader.h"

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/view/RollViewport.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollHeader::RollHeader (const RollContext& context, juce::Component& rollToUse,
                        std::function<void (juce::Graphics&)> paintLayers)
    : RollPointerStage ("header")
    , ctx (context)
    , roll (rollToUse)
    , paintHeaderLayers (std::move (paintLayers))
{
}

bool RollHeader::hitTest (int x, int y)
{
    // With a note area at x 60, y 88, the point (60, 87) hits, while (59, 87) and (60, 88) miss.
    const auto area = ctx.viewport.getNoteArea();
    const auto px = (float) x, py = (float) y;
    return px >= area.getX() && px < (float) getWidth() && py >= 0.0f && py < area.getY();
}

void RollHeader::paint (juce::Graphics& g) { paintHeaderLayers (g); }

juce::Component& RollHeader::pointerRoll() { return roll; }

} // namespace velmora::ui
