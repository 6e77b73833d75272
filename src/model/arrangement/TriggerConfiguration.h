#pragma once

#include "model/notes/types/CurvePoint.h"

#include <array>
#include <functional>
#include <vector>

/** What the bake of a trigger clip needs of the processor's trigger state, as a copy: the cues, the
    modulation routes, the values their sources hold now, and the trigger switches.

    The trigger state itself (cue list, routes, publishing) belongs to the processor. It reaches the
    playlist model only through a TriggerConfigurationSource, which the editor assigns and which fills
    this copy; the bake never reads the processor.
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The fields of one trigger cue that the bake reads (the processor's cue keys in brackets). */
struct TriggerBakeCue
{
    int note = 60; ///< "note"
    bool allOctaves = false; ///< "allOctaves": the note matches in every octave
    bool anyKey = false; ///< "anyKey"
    bool enabled = true;
    double beat = 0.0; ///< "beat": the window's source beat
    double endBeat = -1.0; ///< "endBeat"
    double loopDuration = 0.0; ///< "loopDur"
    double loopBack = -1.0; ///< "loopBack": a pattern beat; < 0 = none
    int patternId = 0; ///< "pat": below 1 = the configuration's default pattern
    int gestureNoteId = -1; ///< "gNote": -1 = a window cue, else the note the gesture plays
    int gestureRoot = 60; ///< "gRoot"
    double gestureStart = 0.0; ///< "gAt"
    int afterGesture = 0; ///< "gAfter": 0 hold the hit, 1 loop the gesture, 2 play it once
    bool transpose = true; ///< off when "gFixed"
    bool useHitVelocity = true; ///< off when "gNoteVel"
    bool notBaked = false; ///< an additive gesture ("gAdd" 1): its hits are left out of a bake

    static constexpr int afterGestureLoop = 1;
    static constexpr int afterGestureOnce = 2;
};

/** The fields of one trigger modulation route that the bake reads. */
struct TriggerBakeRoute
{
    enum Source
    {
        noSource = 0,
        noteBend = 1, ///< 14-bit
        pressure = 2, ///< 7-bit
        slide = 3, ///< 7-bit
        pitchWheel = 4, ///< 14-bit
        controller = 5,
        hitVelocity = 6
    };

    enum Target
    {
        noTarget = 0,
        pitch = 1,
        pressureTarget = 2,
        slideTarget = 3,
        controllerTarget = 4,
        velocity = 5
    };

    enum Scope
    {
        global = 0,
        boundCue = 1, ///< the voice that the bound cue occupies
        fixed = 2 ///< every voice, with the rest values of its sources
    };

    bool enabled = true;
    int source = noSource;
    int cc = 0; ///< the controller of a controller source; read clamped to 0..127
    int target = noTarget;
    int scope = global;
    int boundCueIndex = 0;
    bool override = false; ///< the output replaces the value instead of moving it around the anchor
    double anchor = 0.0; ///< the input's rest point, 0..1
    double outMin = 0.0, outMax = 1.0;
    CurvePointList curve; ///< shapes the input 0..1 when it has more than one point
};

/** A copy of the trigger state for one bake. The defaults are what the bake assumes before the
    configuration source fills it.
*/
struct TriggerConfiguration
{
    std::vector<TriggerBakeCue> cues;
    std::vector<TriggerBakeRoute> routes;

    /** The values the processor holds for route sources 1..4 (note bend, pressure, slide, pitch wheel). */
    std::array<double, 4> sourceValues { 8192.0, 0.0, 64.0, 8192.0 };
    double velocity = 100.0; ///< the held value of the hit-velocity source
    std::array<double, 128> ccValues {}; ///< the held controller values

    double pitchRange = 48.0; ///< semitones a baked pitch curve may reach either way
    int defaultPatternId = 0; ///< the pattern open in the piano roll
    bool poly = true; ///< the processor's trigger poly mode
    bool loopWhileHeld = true;
    bool tieAtLoop = false;
    double barLength = 4.0; ///< beats per bar, at least 1
};

/** Fills a configuration from the processor's trigger state; returns whether any cue exists. */
using TriggerConfigurationSource = std::function<bool (TriggerConfiguration&)>;

} // namespace velmora::model
