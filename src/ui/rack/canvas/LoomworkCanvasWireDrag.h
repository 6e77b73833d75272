#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The wire gesture under way: a new wire from an output, or a wire picked up by its input end. */
struct LoomworkCanvas::WireDrag
{
    bool active = false;
    juce::String fromCard;
    int fromPort = 0, kind = 0;
    juce::Colour colour; ///< transparent: the kind's colour
    juce::Point<float> pointer;
    int targetCard = -1, targetPort = 0; ///< the matching input under the free end
    bool pickedUp = false;
    Link picked;
};

} // namespace velmora::ui
