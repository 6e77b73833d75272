#pragma once

#include <cstddef>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The live voice trail drawn over the roll: the points a played voice passed through, and the expression
    lane their lane values belong to. Holds at most maxPoints points (room is reserved when a trail begins).
*/
class RollVoiceTrail
{
public:
    /** One point of the trail: the smoothed and the raw detected pitch (MIDI pitch, 0 or below = none), the level
        of the lane's route (0..1, below 0 = none) and the pressure, slide and pan band widths (0..1, below 0 = none).
    */
    struct Point
    {
        float beat = 0.0f, pitch = 0.0f, rawPitch = 0.0f, laneValue = 0.0f;
        float pressure = 0.0f, slide = 0.0f, pan = 0.0f;
    };

    static constexpr std::size_t maxPoints = 8192;

    /** The lane a trail records its route levels for, from the expression panel's lane (1 pressure, 2 slide, 3 pan,
        4 a CC lane by its id): 1..3 the note lanes, 1000 + the id for a CC lane, -1 none. Showing another CC lane
        so hides the levels recorded for the one before.
    */
    static int laneCodeOf (int laneKind, int laneId) noexcept
    {
        if (laneKind >= 1 && laneKind <= 3)
            return laneKind;

        return laneKind == 4 && laneId >= 0 ? 1000 + laneId : -1;
    }

    /** Empties the trail and starts it on an expression lane. */
    void clearVoiceTrace (int laneKind);

    /** Adds a point on a lane: a change of lane marks the lane values so far as unknown (-1). False when the
        trail is full and the point was dropped.
    */
    bool addVoiceTraceSample (const Point& point, int laneKind);

    const std::vector<Point>& getPoints() const noexcept { return points; }
    int getLaneKind() const noexcept { return laneKind; }

    /** True while no point lies at an earlier beat than the one before it (the painter then finds the points in
        view by binary search).
    */
    bool beatsIncrease() const noexcept { return increasing; }

private:
    std::vector<Point> points;
    int laneKind = -1;
    bool increasing = true;
};

} // namespace velmora::ui
