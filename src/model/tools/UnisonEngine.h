#pragma once

#include "model/notes/types/NoteData.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The pitch offsets in semitones of n unison voices spread over +-detune, ascending. Odd counts
    have a centre voice; the outermost voices sit at exactly -detune and +detune.
*/
std::vector<double> unisonOffsets (int voices, double detune);

/** One copy of the source per voice, lowest offset first, each with its pitch curve and pitch LFOs
    moved by its offset; a depth envelope (t 0..1, value 0..1) shapes the offset over the note. With
    fewer than 2 voices or a detune below 0.0001 semitone, one unchanged copy.
*/
std::vector<NoteData> makeUnisonNotes (const NoteData& source, int voices, double detune,
                                       const CurvePointList& depthEnvelope);

} // namespace velmora::model
