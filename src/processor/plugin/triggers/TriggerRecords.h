#pragma once

#include "model/notes/types/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** One trigger cue: a key that launches a stretch of the playing pattern, or a whole pattern. The defaults are a
    new cue's; the state keys are in brackets.
*/
struct TriggerCue
{
    int note = 60; ///< "note": the trigger key
    double beat = 0.0; ///< "beat": start in beats of the playing sequence
    double endBeat = -1.0; ///< "endBeat": below 0 none
    bool allOctaves = false; ///< "allOctaves": the key matches by pitch class
    bool anyKey = false; ///< "anyKey": every key fires it when no exact cue matches
    bool enabled = true; ///< "enabled" ("en2" for the cues of a pattern)
    int colorIndex = 0; ///< "colorIndex"
    double loopDur = -1.0; ///< "loopDur": the length when endBeat is missing
    double loopBack = -1.0; ///< "loopBack": loop-back beat, below 0 none
    int sync = 0; ///< "sync" 0..7, "syncAuto" 8
    juce::String name; ///< "name"
    int pat = 0; ///< "pat": pattern id, 0 the playing sequence
    int launch = 0; ///< "launch": 0 hold, 1 once, 2 toggle
    int gNote = -1; ///< "gNote": the gesture note's id, -1 none
    int gRoot = 60; ///< "gRoot": the gesture note's pitch when it was bound
    double gAt = 0.0; ///< "gAt": the gesture note's start when it was bound
    int gAfter = 0; ///< "gAfter": 0 hold, 1 loop, 2 stop
    bool gestureTransposes = true; ///< "gFixed" holds its inverse
    bool gestureKeyVelocity = true; ///< "gNoteVel" holds its inverse
    int gAdd = 0; ///< "gAdd": 1 the gesture adds to the sounding notes
    int gRel = 80; ///< "gRel": release of an added gesture, ms 0..2000
};

/** One trigger modulation route; stored as root attributes "triggerModRoute" + index + the suffix in brackets. */
struct TriggerModRoute
{
    bool enabled = true; ///< "En"
    int source =
        0; ///< "Src": 1 trigger-channel wheel, 2 its pressure, 3 its CC74, 4 wheel on channel 1, 5 a CC, 6 velocity
    int cc = 1; ///< "CC": the controller of source 5
    int target = 0; ///< "Tgt": 0 none, 1 pitch, 2 pressure, 3 slide, 4 CC, 5 velocity
    int targetCc = 1; ///< "TgtCC"
    bool override = false; ///< "Ovr"
    double anchor = 0.5; ///< "Anchor"
    int binding = 0; ///< "Bind": 0 global, 1 cue-bound, 2 follow trigger
    int boundCue = -1; ///< "BndCue"
    std::vector<CurvePoint> curve; ///< the "Curve" child
    double outMin = -12.0; ///< "OutMin"
    double outMax = 12.0; ///< "OutMax"
    juce::String label; ///< the editor's text; not saved

    /** The output range a target starts with: pitch -12..12 semitones; pressure, slide, a CC and velocity 0..127;
        anything else 0..1.
    */
    void resetOutputRange() noexcept
    {
        const bool pitch = target == 1, midiRange = target >= 2 && target <= 5;
        outMin = pitch ? -12.0 : 0.0;
        outMax = pitch ? 12.0 : (midiRange ? 127.0 : 1.0);
    }
};

/** Gives a route whose curve has no points one point at (0, 0); a route with points is left alone. */
void ensureDefaultModRoutePoint (TriggerModRoute& route);

/** The launch quantisation of a cue in beats (a bar is numerator x 4 / denominator beats): sync 0 none (0),
    1 two beats, 2..7 one to 32 bars, 8 the cue's own length (endBeat - beat, else loopDur, else none).
*/
double triggerSyncPeriod (int sync, const TriggerCue& cue, double barBeats) noexcept;

} // namespace velmora::processor
