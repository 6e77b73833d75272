/*
 * Writes recorded voice frames into a sequence's CC lanes, one pass per route that has an emitter.
 * Existing points outside the recorded span are kept, and thinned samples of the emitter's values
 * take the place of those inside it. Frames must be in beat order, since the span comes from the
 * first and last. One lock covers the whole print.
 */
#include "ui/roll/playback/VoiceLanePrint.h"

#include <algorithm>
#include <cmath>

#include "model/notes/curves/CurveEval.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The new points of one route over the frames: a value that stays within 0.004 of the last written one waits as
    pending and is written only before the next change or at the end.
*/
CurvePointList sampleRoute (const std::vector<VoiceFrameIn>& frames, const VoiceLaneRoute& route, double span)
{
    CurvePointList points;
    const int count = (int) frames.size();
    // Aims for about intervalMs * span samples, at least 2: 1000 frames with a product of 100 give
    // a step of 10, and 50 frames give 1.
    const int step = std::max (1, (int) ((double) count / std::max (route.intervalMs * span, 2.0)));
    bool havePrevious = false, havePending = false;
    double previous = 0.0;
    CurvePoint pending;

    for (int i = 0; i < count; i += step)
    {
        const auto& frame = frames[(size_t) i];
        const double v = (double) route.emitter (frame);

        // Compared with the last written value, so slow drift still registers: after 0.500, 0.503
        // waits, then 0.506 writes both.
        if (havePrevious && std::abs (v - previous) < 0.004)
        {
            pending = CurvePoint (frame.beat, v);
            havePending = true;
            continue;
        }

        if (havePending)
            points.push_back (pending);

        havePending = false;
        points.emplace_back (frame.beat, v);
        previous = v;
        havePrevious = true;
    }

    if (havePending)
        points.push_back (pending);

    return points;
}
} // namespace

int printVoiceCcLanes (NoteSequence& store, const std::vector<VoiceFrameIn>& frames,
                       const std::vector<VoiceLaneRoute>& routes)
{
    if (frames.size() < 2)
        return 0;

    const double first = frames.front().beat, last = frames.back().beat;
    const double span = std::max (last - first, 0.001);
    int written = 0;
    const NoteSequence::ScopedLock lock (store.getMutex());
    auto& lanes = store.getCCLanes();

    for (const auto& route : routes)
    {
        if (! route.emitter)
            continue;

        int laneId = -1;
        CurvePointList points;

        for (const auto& lane : lanes.liveLanesLocked())
            if (lane.cc == route.controller)
            {
                laneId = lane.id;

                // Points on the span's edges, within the tolerance, are dropped too, so printing
                // the same span again does not pile up duplicates there.
                for (const auto& p : lane.points)
                    if (p.t < first - 1.0e-6 || p.t > last + 1.0e-6)
                        points.push_back (p);

                break;
            }

        if (laneId < 0)
            laneId = lanes.addLane (route.controller, route.laneName);

        if (auto* lane = lanes.findLaneForEditLocked (laneId))
            lane->channel = 0;

        auto fresh = sampleRoute (frames, route, span);
        points.insert (points.end(), fresh.begin(), fresh.end());

        // With the closing point the lane holds at most maxPrintedLanePoints
        constexpr int keep = maxPrintedLanePoints - 1;

        if ((int) points.size() > keep)
        {
            // Kept points from after the span precede the fresh ones, so picking by index needs
            // sorting first.
            sortByT (points);
            CurvePointList kept;
            kept.reserve ((size_t) maxPrintedLanePoints);
            const auto count = (long long) points.size();

            for (long long i = 0; i < keep; ++i)
                kept.push_back (points[(size_t) (i * (count - 1) / (keep - 1))]);

            points = std::move (kept);
        }

        // Added after thinning, so the last frame's value survives even when the sampling step
        // skipped it.
        points.emplace_back (last, (double) route.emitter (frames.back()));
        lanes.replaceLanePoints (laneId, std::move (points));
        ++written;
    }

    return written;
}

} // namespace velmora::ui
