#pragma once

#include "model/arrangement/TriggerConfiguration.h"

#include "model/notes/types/NoteData.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One hit as the bake played it: when, which key and velocity, the cue it fired (an index into the
    configuration's cues) and the voice slot it took.
*/
struct TriggerPlayedHit
{
    double start = 0.0, end = 0.0;
    int key = 60;
    int velocity = 100;
    int cue = -1;
    int slot = 0;
};

/** What the modulation routes add to one voice at one moment. Pressure, slide and velocity are in 0..127
    units; an override replaces the value instead of moving it.
*/
struct TriggerModAccumulator
{
    double pitch = 0.0; ///< semitones
    double pressure = 0.0, slide = 0.0, velocity = 0.0;
    bool pressureOverride = false, slideOverride = false, velocityOverride = false;
    double pressureValue = 0.0, slideValue = 0.0, velocityValue = 0.0;

    bool operator== (const TriggerModAccumulator& o) const noexcept;
    bool operator!= (const TriggerModAccumulator& o) const noexcept { return ! operator== (o); }
};

/** The global routes' effect and the voice's own routes' effect at one moment. */
struct TriggerModSample
{
    TriggerModAccumulator global, voice;

    bool operator== (const TriggerModSample& o) const noexcept { return global == o.global && voice == o.voice; }
};

/** Adds one route's effect for a source value (0..16383 for 14-bit sources, else 0..127). */
void applyModRoute (const TriggerBakeRoute& route, double value, TriggerModAccumulator& accumulator);

/** The value the processor held for a route's source when the bake started (sources 1 to 5). */
double modSourceValue (const TriggerConfiguration& configuration, const TriggerBakeRoute& route);

/** Evaluates the routes over the hits of one bake. */
struct TriggerModMatrix
{
    const TriggerConfiguration& configuration;
    const std::vector<TriggerPlayedHit>& hits;

    /** Both accumulators for voice slot k at a beat. */
    TriggerModSample evaluateModRoutesAt (double beat, int slot) const;
};

/** The mod-matrix part of a bake's result. */
struct TriggerModBakeCounts
{
    int notesChanged = 0; ///< notes with the matrix written into them
    int ccRoutesLeftOut = 0; ///< enabled routes with a source that target a controller
};

/** Writes the routes' effect into baked notes (slots[i] the voice slot of notes[i]): velocity, and pitch,
    pressure and slide curves split wherever the routes' values change. Nothing happens unless the two
    lists have the same length.
*/
TriggerModBakeCounts bakeModMatrix (std::vector<NoteData>& notes, const std::vector<int>& slots,
                                    const TriggerConfiguration& configuration,
                                    const std::vector<TriggerPlayedHit>& hits);

} // namespace velmora::model
