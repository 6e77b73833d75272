#pragma once

#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** What keeps a modulation target from changing the synth's sound in the current patch. */
enum class SynthTargetSilence
{
    none, ///< a route to the target is heard
    filterOff, ///< cutoff, resonance, drive and filter mix act on the filter, which is switched off
    oscillatorAOff,
    oscillatorBOff,
    subOff,
    noiseOff,
    oneUnisonVoice, ///< detune, blend and width spread unison copies, and the oscillator plays one
    oneFrame, ///< the oscillator's table has a single frame to move through
    noShapeMode,
    noCrossMode,
    atLimit, ///< the setting already sits at the end of its range that the route pushes towards
    unknownTarget
};

/** Message thread: whether a route into the target reaches the sound with the engine's settings as they are, and
    if not, why. Routes do not switch sections on, so a route into a section that is off is silent.
*/
SynthTargetSilence synthTargetSilence (const BuiltInSynthEngine& engine, int target);

/** Message thread: whether one route is heard: its target's silence, or atLimit when the route can only push a
    setting further past the end of its range where it already sits (a unipolar route of positive depth into a level
    at 1, say).
*/
SynthTargetSilence synthRouteSilence (const BuiltInSynthEngine& engine, const SynthModRoute& route);

/** Message thread: what keeps the cutoff amounts of pressure, slide and velocity (the filter's own depths) from
    being heard: the filter being off, or nothing.
*/
SynthTargetSilence synthCutoffAmountSilence (const BuiltInSynthEngine& engine);

/** How far one of the note's expressions (the velocity, pressure or slide source) reaches the sound: its enabled
    routes and its cutoff amount, each counted as heard or silent.
*/
struct SynthSourceReach
{
    int heard = 0, silent = 0;
    int lastHeardTarget = -1; ///< the target of the last one heard; the cutoff for the cutoff amount
    SynthTargetSilence firstSilence = SynthTargetSilence::none; ///< why the first silent one is silent
    /** Velocity only: with a velocity amount of 0 the source stays at 1 whatever the note's velocity, so what it
        reaches is counted as silent. */
    bool amountZero = false;

    bool isHeard() const noexcept { return heard > 0; }
};

/** Message thread: the reach of the velocity, pressure or slide source (ModSource) in the current patch; any other
    source reaches nothing.
*/
SynthSourceReach synthSourceReach (const BuiltInSynthEngine& engine, int source);

} // namespace velmora::engine
