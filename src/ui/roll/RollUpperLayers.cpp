/*
 * Puts the canvas's upper layers in a component of their own that passes painting back to the
 * keyboard canvas.
 */
#include "ui/roll/RollUpperLayers.h"

#include "ui/roll/RollKeyboard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollUpperLayers::RollUpperLayers (RollKeyboardCanvas& keyboardCanvas)
    : juce::Component ("upper layers")
    , canvas (keyboardCanvas)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
    // JUCE then skips clipping to this component's bounds.
    setPaintingIsUnclipped (true);
}

void RollUpperLayers::paint (juce::Graphics& g) { canvas.paintUpperLayers (g); }

} // namespace velmora::ui
