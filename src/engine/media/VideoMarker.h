#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{
/** A marker of the video: seconds from the clip's start (never negative) and its label. The video window keeps its
    markers in these, and a Scrivet stores them with its video.
*/
struct VideoMarker
{
    double time = 0.0;
    juce::String label;

    bool operator== (const VideoMarker& other) const { return time == other.time && label == other.label; }
    bool operator!= (const VideoMarker& other) const { return ! operator== (other); }
};
} // namespace velmora::engine
