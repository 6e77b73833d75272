#pragma once

#include "model/notes/types/NoteData.h"

#include <cstdint>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The grid groove of the roll: a swing or a template of per-step pushes applied to the grid. */
struct GrooveSettings
{
    bool enabled = false;
    int divisionsPerBeat = 4; ///< groove steps per beat (2 = 1/8 pairs, 4 = 1/16 pairs); below 1 counts as 1
    float swing = 0.0f; ///< -1..1.5; +1 moves every odd step by a third of a step
    float amount = 1.0f; ///< overall strength 0..1
    float tighten = 0.0f; ///< 0..1: how strongly a position inside a step takes that step's push
    float accent = 0.0f; ///< velocity change of the odd steps: accent x amount x 28
    float tail = 1.0f; ///< -1..1: the share of the push the note's end takes too (1: the whole note slides)
    std::vector<float> stepOffsets; ///< pushes in fractions of a step; replaces swing when not empty
    double cycleBeats = 4.0; ///< cycle of the groove in beats: the steps repeat every divisionsPerBeat x cycleBeats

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

/** Grooves notes in place, or takes the groove out again (remove): each start moves to its grooved position
    (never below 0), an odd step's velocity changes by the accent (1..127), and the end moves by the tail's share
    of the push (a length that would not stay above 0.001 is kept). Nothing when the groove is not active.
*/
void applyGrooveToNotes (std::vector<NoteData>& notes, const GrooveSettings& groove, bool remove);

} // namespace velmora::model
