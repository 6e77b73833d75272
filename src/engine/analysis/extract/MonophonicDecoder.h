#pragma once

#include "engine/analysis/extract/ExtractTypes.h"

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
/** Notes of monophonic evidence, in time order: a pitch path chosen over the frames' candidates, then a
    segmenter that starts notes where the pitch is stable, ends them after gaps and splits them at onsets and
    confirmed pitch changes, while bends, vibrato, scoops and glides stay inside one note.
*/
std::vector<ExtractedNote> decodeMonophonicNotes (const PitchEvidence& evidence, const ExtractSettings& settings,
                                                  double bpm, double startBeat, const CancelFlag* cancel);

/** One MIDI pitch per frame (fractional), or -1 where the frame is unvoiced, median-smoothed. A raised
    cancel flag or unusable evidence gives -1 everywhere.
*/
std::vector<double> choosePitchPath (const PitchEvidence& evidence, const CancelFlag* cancel);

/** Drops quiet same-pitch fragments that trail a louder note within a quarter second. */
void mergeQuietRepeats (std::vector<ExtractedNote>& notes, double bpm);
} // namespace extract

} // namespace velmora::engine
