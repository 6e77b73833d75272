/*
 * Turns a list of single paints into figures about screen frames. One pass merges the records into
 * frames, and the later steps work only on those: the gaps between frame starts give the
 * percentiles and the rate, the summed fractions give the redraw figures. The records must be in
 * time order, because each is compared only with the one before it and with the newest frame.
 */
#include "ui/editor/report/PaintFrameStats.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

PaintFrameStats summarizeRollFrames (const std::vector<PaintRecord>& records)
{
    struct Frame
    {
        double startMs = 0.0;
        double fraction = 0.0;
        float timeMs = 0.0f;
    };

    PaintFrameStats stats;
    stats.paintCalls = (int) records.size();

    std::vector<Frame> frames;
    frames.reserve (records.size());
    double previousEnd = -1.0e9;

    for (const auto& record : records)
    {
        // The empty test has to come first, since back() needs an element. The two limits work
        // separately: after a paint from 0 to 8 ms, one starting at 8.5 ms still joins, although 6
        // ms have passed.
        const bool joins =
            ! frames.empty() && (record.startMs - previousEnd < 1.0 || record.startMs - frames.back().startMs < 6.0);

        if (! joins)
            frames.push_back ({ record.startMs, 0.0, 0.0f });

        auto& frame = frames.back();
        // Paints of one frame may cover the same area twice, so the sum is capped: 0.7 and 0.6
        // give 1.0.
        frame.fraction = std::min (1.0, frame.fraction + (double) record.fraction);
        frame.timeMs += record.durationMs;
        previousEnd = record.startMs + (double) record.durationMs;

        if (record.durationMs > stats.slowestPaintMs)
        {
            stats.slowestPaintMs = record.durationMs;
            stats.slowestPaintFraction = record.fraction;
        }
    }

    std::vector<double> intervals;

    for (size_t i = 1; i < frames.size(); ++i)
        intervals.push_back (frames[i].startMs - frames[i - 1].startMs);

    std::sort (intervals.begin(), intervals.end());

    if (! intervals.empty())
    {
        const auto last = (int) intervals.size() - 1;
        // Takes an existing interval at the rounded-down rank, without interpolating. With 10
        // intervals last is 9, so 0.95 gives 8.55 and picks index 8, one below the maximum.
        const auto at = [&] (double q)
        { return intervals[(size_t) std::clamp ((int) std::floor ((double) last * q), 0, last)]; };
        stats.intervalP50Ms = at (0.5);
        stats.intervalP95Ms = at (0.95);
        stats.intervalMaxMs = intervals.back();
        stats.framesOver20Ms =
            (int) std::count_if (intervals.begin(), intervals.end(), [] (double v) { return v > 20.0; });
    }

    double fractionSum = 0.0;

    for (const auto& frame : frames)
    {
        fractionSum += frame.fraction;
        stats.worstFrameMs = std::max (stats.worstFrameMs, frame.timeMs);

        if (frame.fraction > 0.9)
            ++stats.fullFrames;
    }

    stats.frames = (int) frames.size();
    stats.redrawAverage = frames.empty() ? 0.0 : fractionSum / (double) frames.size();

    // Counts gaps, not frames: 61 starts spread over 1000 ms make 60 fps. The 1 ms minimum keeps
    // the division away from zero.
    if (frames.size() >= 2)
        stats.fps =
            (double) (frames.size() - 1) * 1000.0 / std::max (1.0, frames.back().startMs - frames.front().startMs);

    return stats;
}

} // namespace velmora::ui
