#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** A component that covers the piano roll's native playhead overlay. The roll asks it where it drew last,
    whether its picture changed, and whether it has painted since, to hand its playhead over without flicker.
*/
class NativePlayheadOccluder
{
public:
    virtual ~NativePlayheadOccluder() = default;

    /** The rectangle drawn by the last paint, in the occluder's coordinates; empty when nothing was drawn. */
    virtual juce::Rectangle<float> getOccludedArea() const = 0;

    /** A value that changes whenever what the occluder shows changes; never 0. */
    virtual std::uint64_t getContentHash() const = 0;

    /** The number of paints so far. */
    virtual int getPaintCount() const = 0;
};

} // namespace velmora::ui
