#pragma once

#include "rack/Rack.h"

#include <array>
#include <functional>

namespace rack
{

/** Sets each layer's forced sources, removed sources and per-source lane masks from the device-input nodes of
    the stored graph part (null: nothing happens). A node's source is its "dev" device's source number (4 to 15,
    from sourceOfDevice; -1 skips the node), else "src" (0 to 15, 1 when absent). Plain stores the audio thread
    reads; message thread. */
void updateLayerInputMasks (const juce::XmlElement* rackRouting, std::array<Rack, 8>& layers,
                            const std::function<int (const juce::String&)>& sourceOfDevice);

} // namespace rack
