#pragma once

#include <cstdint>
#include <vector>

/** The grid groove of the roll: a swing or a template of per-step pushes applied to the grid. */
struct GrooveSettings
{
    bool enabled = false;
    int divisionsPerBeat = 4; ///< groove steps per beat (2 = 1/8 pairs, 4 = 1/16 pairs); below 1 counts as 1
    float swing = 0.0f; ///< -1..1.5; +1 moves every odd step by a third of a step
    float amount = 1.0f; ///< overall strength 0..1
    float tighten = 0.0f; ///< 0..1: how strongly a position inside a step takes that step's push
    float accent = 0.0f; ///< velocity emphasis of the offbeats
    std::vector<float> stepOffsets; ///< pushes in fractions of a step; replaces swing when not empty
    double cycleLengthBeats = 4.0; ///< cycle of the groove in beats

    /** Enabled, an amount above 0.0001, and offsets, or some swing, or some accent. */
    bool isActive() const noexcept;
};

/** The push of groove step k, in fractions of a step. */
double grooveStepShift (std::int64_t step, const GrooveSettings& groove) noexcept;

/** Shapes a fraction of a step (0..1) by the tighten value; passes through 0, 0.5 and 1. */
double grooveTightenCurve (double fraction, float tighten) noexcept;

/** The grooved position of a straight beat (the identity when the groove is not active). */
double applyGrooveWarp (double beat, const GrooveSettings& groove) noexcept;

/** The straight position of a grooved beat: the inverse of applyGrooveWarp. */
double removeGrooveWarp (double beat, const GrooveSettings& groove) noexcept;
