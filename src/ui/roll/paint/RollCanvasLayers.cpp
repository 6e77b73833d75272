/*
 * Hands its Graphics to the callback it was built with and lets pointer input through to what lies
 * beneath.
 */
#include "ui/roll/paint/RollCanvasLayers.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollCanvasLayers::RollCanvasLayers (std::function<void (juce::Graphics&)> paintLayersToUse)
    : juce::Component ("canvas layers")
    , paintLayers (std::move (paintLayersToUse))
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
    setPaintingIsUnclipped (true);
}

// The callback must be set, since calling an empty std::function throws.
void RollCanvasLayers::paint (juce::Graphics& g) { paintLayers (g); }

} // namespace velmora::ui
