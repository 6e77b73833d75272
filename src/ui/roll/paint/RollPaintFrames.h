#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/roll/playback/RollPerfRecords.h"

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

    /** The capture render of a frame about to be painted with this clip: while armed with a valid image and not
        already capturing, clears the clip's part of the image and paints the frame into it once more through
        paintFrame (a nested frame, with paintRecursing set). True when armed, so that the caller keeps the
        frame's playhead x while playback runs.
    */
    template <typename PaintFrame>
    bool renderCapture (juce::Rectangle<int> clip, PaintFrame&& paintFrame)
    {
        if (! captureArmed || paintRecursing || ! captureImage.isValid())
            return false;

        const auto part = clip.getIntersection (captureImage.getBounds());

        if (! part.isEmpty())
        {
            captureImage.clear (part);

            juce::Graphics capture (captureImage);
            capture.reduceClipRegion (part);

            const juce::ScopedValueSetter<bool> recursing (paintRecursing, true);
            paintFrame (capture);
        }

        return true;
    }
};

} // namespace velmora::ui
