#pragma once

#include "ui/roll/playback/RollPerfRecords.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The roll's paints of a second seen as screen frames: paints that follow each other closely are one frame. */
struct PaintFrameStats
{
    int frames = 0;
    int paintCalls = 0;
    int framesOver20Ms = 0; ///< intervals between frame starts longer than 20 ms
    int fullFrames = 0; ///< frames that repainted more than 90 % of the roll
    double fps = 0.0;
    double intervalP50Ms = 0.0;
    double intervalP95Ms = 0.0;
    double intervalMaxMs = 0.0;
    double redrawAverage = 0.0; ///< mean repainted fraction of the frames, 0..1
    float worstFrameMs = 0.0f; ///< longest total paint time of one frame
    float slowestPaintMs = 0.0f;
    float slowestPaintFraction = 0.0f;
};

/** Groups paint records (in time order) into frames: a record joins the current frame when it starts less than
    1 ms after the previous record ended or less than 6 ms after the frame's first start. Pure. */
PaintFrameStats summarizeRollFrames (const std::vector<PaintRecord>& records);

} // namespace velmora::ui
