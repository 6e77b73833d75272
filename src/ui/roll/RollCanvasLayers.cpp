/*
 * A see-through child component that passes its painting on to the header canvas and takes no
 * mouse clicks.
 */
#include "ui/roll/RollCanvasLayers.h"

#include "ui/roll/RollHeader.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollCanvasLayers::RollCanvasLayers (RollHeaderCanvas& headerCanvas)
    : juce::Component ("canvas layers")
    , canvas (headerCanvas)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
    // JUCE does not clip the drawing to this component's bounds, so paintCanvasLayers must respect
    // them itself.
    setPaintingIsUnclipped (true);
}

void RollCanvasLayers::paint (juce::Graphics& g) { canvas.paintCanvasLayers (g); }

} // namespace velmora::ui
