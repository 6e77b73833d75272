#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/roll/RollPerfRecords.h"

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the roll's paint pass counts about its frames, and the capture render of a scripted diagnostic run:
    while armed with a valid image, each frame is rendered once more into the image (a nested frame that is
    not counted as a full repaint) and the playhead's x is kept for every frame painted while playback runs.

    Message thread only.
*/
struct RollPaintFrames
{
    bool paintRecursing = false; ///< true during the nested capture render
    int paintFrameCount = 0;
    int fullRepaintCount = 0;
    double fullRepaintAverageMs = 0.0;
    std::uint32_t instanceTint = 0;

    bool captureArmed = false;
    juce::Image captureImage;
    std::vector<int> capturePlayheadXs;

    RollPerfRecords perf; ///< what the performance trace reads of the paints
};

} // namespace velmora::ui
