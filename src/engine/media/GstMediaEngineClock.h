#pragma once

#include <gst/gst.h>

#include "engine/media/MediaEngine.h"

namespace velmora::engine
{

/** The GStreamer engine with its pipeline on `clock` in place of the one the pipeline would pick (a sound device's,
    else the system's). On a clock that moves only when it is stepped, the picture plays as far as the clock has
    gone and no further, whatever else the machine is doing. The engine keeps a reference to the clock; null picks
    as usual. */
std::unique_ptr<MediaEngine> createGstMediaEngine (std::shared_ptr<VideoPlayerNotify> sink, juce::String& error,
                                                   std::int32_t& resultCode, GstClock* clock);

} // namespace velmora::engine
