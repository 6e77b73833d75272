#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One analysis hop of a voice take, as the voice input hands it to the roll. */
struct VoiceFrameIn
{
    double beat = 0.0; ///< from the pattern start
    float pitch = 0.0f; ///< fractional MIDI pitch
    float confidence = 0.0f;
    float amplitude = 0.0f; ///< linear
    float levelDb = -100.0f;
    float slideFeature = 0.0f; ///< 0..1: the voice's brightness (the OPEN measure)
    float attackFeature = 0.0f; ///< 0..1: the onset's strength (the PUNCH measure)
    // The other measures the expression routes read (0..1; negative: not measured in this hop)
    float level = 0.0f; ///< the hop's RMS level, linear
    float jaw = -1.0f, tongue = -1.0f, reso = -1.0f;
    float growl = 0.0f, clip = 0.0f, noise = 0.0f; ///< noise: the turbulence of the hop
};

/** What the voice settings say about one print. */
struct VoicePrintArgs
{
    float gateOnDb = -18.0f, gateOffDb = -26.0f;
    float autoTuneAmount = 0.0f, autoTuneMs = 40.0f;
    bool flatNotes = false;
    int transpose = 0; ///< octave x 12 + semitones
    float attackMs = 15.0f;
    int scaleMask = 0x0FFF; ///< bit n: n semitones above the key root
    int keyRoot = 0;
    std::function<float (const VoiceFrameIn&)> pressureSource, slideSource, panSource; ///< 0..1 each, optional
    float velocityFloorDb = -34.0f, velocityCeilingDb = -8.0f;
};

/** The roll's print settings (tempo and lane densities, the pitch-curve tolerance, the splitting rules). */
struct VoicePrintSettings
{
    double tempo = 120.0; ///< BPM; 120 when not above 0
    int lanePointsPerBeat = 16;
    int pressurePointsPerBeat = 0, slidePointsPerBeat = 0, panPointsPerBeat = 0; ///< below 1: the common value
    double pitchTolerance = 0.03; ///< semitones
    bool splitOnPitchChange = false;
    double splitThresholdCents = 60.0;
    double splitGridBeats = 0.0;
    bool splitToScale = true;
    bool legato = true;
};

/** Turns a voice take into notes with pitch curves, velocities and pressure, slide and pan lanes.

    The whole print publishes once. It is one undo step: pushUndo is false for the calls that continue a
    take already printing (block after block while it records), so the take stays one step. Returns the notes
    made (notes split off a note are not counted).
*/
int printVoiceTake (NoteSequence& store, const std::vector<VoiceFrameIn>& frames, const VoicePrintArgs& args,
                    const VoicePrintSettings& settings, bool pushUndo = true);

/** The in-scale whole pitch nearest a pitch (candidates round - 6 .. round + 6, the first at the smallest
    distance); round(pitch) without a scale or when splitting to whole semitones.
*/
int nearestScalePitch (double pitch, int scaleMask, int keyRoot, bool toScale);

} // namespace velmora::ui
