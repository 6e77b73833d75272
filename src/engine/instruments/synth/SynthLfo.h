#pragma once

#include "model/notes/types/Maths.h"

#include <atomic>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The random numbers of a synth voice: a 32-bit linear congruential generator
    (seed = seed x 1664525 + 1013904223) whose top 24 bits give a value in 0..1.
*/
struct SynthRandom
{
    uint32_t seed = 1;

    double next() noexcept
    {
        seed = seed * 1664525u + 1013904223u;
        return (double) (seed >> 8) * (1.0 / 16777216.0);
    }
};

//==============================================================================
/** A 512-entry table of values 0..1 that the engine fills from a drawn curve (an LFO's shape or an
    expression response). The engine publishes a table by storing its address in a slot; voices read
    the slot once per render call. An empty slot means "no table".
*/
constexpr int synthCurveTableSize = 512;
using SynthCurveTableSlot = std::atomic<const float*>;

/** The table at x (clamped to 0..1; a non-finite x reads at 0) with linear interpolation; 0 without
    a table or for an entry that is not finite.
*/
double lookupCurveTable (const float* table, double x) noexcept;

/** The LFO shapes (x is the phase minus its floor; values 0..1). */
enum class SynthLfoShape
{
    sine = 0, ///< 0.5 - 0.5 cos (2 pi x); also any value not listed
    triangle = 1, ///< 2x, then 2 - 2x from 0.5
    rampUp = 2, ///< x
    rampDown = 3, ///< 1 - x
    square = 4, ///< 1, then 0 from 0.5
    sampleHold = 5, ///< the current random value
    smoothRandom = 6, ///< a cosine glide from the current to the next random value
    custom = 7 ///< the drawn 512-entry table
};

/** The value of a shape at x (0..1). Shape 7 reads the table at tablePosition instead (0 without a
    table); values not listed give the sine.
*/
double synthLfoShapeValue (int shape, double x, double randomA, double randomB, const float* table,
                           double tablePosition) noexcept;

//==============================================================================
/** One of the four LFOs of a synth voice, evaluated once per render call.

    A retriggering LFO (also every one-shot) runs its own phase from startPhase at each note-on; any
    other follows syncPhase, the engine's shared clock plus the start phase, so that every voice moves
    together. A one-shot (mode 1) runs from the start phase to 1 once and holds its last value. The
    engine writes the settings (shape, mode, rate, startPhase, retrigger, smoothing, table) and, for
    LFOs that follow the clock, syncPhase before each render call. Non-finite settings and phases are
    replaced, so output always lies in 0..1.
*/
struct SynthLfo
{
    int shape = toInt (SynthLfoShape::sine);
    int mode = 0; ///< 1 = one-shot; anything else repeats
    double rate = 0.0; ///< cycles per second
    double startPhase = 0.0; ///< 0..1
    double phase = 0.0; ///< the voice's own phase (retrigger)
    double syncPhase = 0.0; ///< the engine's shared phase plus the start phase
    double output = 0.0; ///< this block's value, 0..1
    double displayPhase = 0.0; ///< this block's phase 0..1, for display
    bool retrigger = false;
    bool finished = false; ///< a one-shot reached its end
    double randomA = 0.0, randomB = 0.0;
    int64_t lastCycle = 0; ///< the integer part of syncPhase at the last random draw
    double smoothing = 0.0; ///< 0..1
    double smoothed = 0.0;
    bool resetSmoothing = true; ///< the next block takes the raw value
    const SynthCurveTableSlot* table = nullptr; ///< the engine's slot of this LFO's drawn shape

    /** Note-on: a retriggering LFO restarts at its start phase with two new random values; the
        smoothing of every LFO restarts.
    */
    void noteOn (SynthRandom& random) noexcept;

    /** One render call of numSamples samples: value, smoothing, then the phase advance. */
    void processBlock (int numSamples, double sampleRate, SynthRandom& random) noexcept;
};

} // namespace velmora::engine
