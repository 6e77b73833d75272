#pragma once

#include "engine/analysis/extract/ExtractTypes.h"
#include "model/notes/types/NoteData.h"

#include <functional>
#include <string>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class CurveFitCache;
} // namespace velmora::model

namespace velmora::ui
{

/** How the notes of an audio-to-notes result are shaped into preview notes (shares 0..1 are clamped). */
struct PreviewShaping
{
    double keepBends = 1.0; ///< share of the detected bend kept in the pitch curve
    bool keepTuning = true; ///< keep the note's overall offset from the semitone grid
    double ignoreQuiet = 0.0; ///< velocity floor as a share of the loudest note
    bool snapToKey = false;
    double quantize = 0.0; ///< how far a start moves toward the grid
    double pressureFromLoudness = 0.0;
    bool fitCurves = true; ///< thin the sampled curves into a few Bézier points
    double secondsPerBeat = 0.5;
    bool vibratoAsLfo = true; ///< try to turn vibrato into an editable pitch LFO
};

/** Turns a result's notes into roll notes, in the result's order: quiet notes dropped, pitch curves from the
    pitch track, pressure from the loudness, pitch snapped to the key and starts toward the grid when asked,
    vibrato turned into pitch LFOs and the curves thinned. Appends a line to warnings when a kept bend is wider
    than the bend range (semitones, at least 1). Either snap may be empty (its step is skipped). Touches
    nothing else. A cache, when given, keeps the curve fits for the next call.
*/
std::vector<NoteData> shapeExtractedNotes (const velmora::engine::extract::ExtractionResult& result,
                                           const PreviewShaping& shaping, double bendRangeSemitones,
                                           const std::function<int (int)>& snapPitch,
                                           const std::function<double (double)>& snapBeat,
                                           std::vector<std::string>& warnings, CurveFitCache* cache = nullptr);

} // namespace velmora::ui
