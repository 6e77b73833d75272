#pragma once

#include "model/notes/types/ExprLayer.h"
#include "model/notes/types/NoteData.h"

#include <atomic>
#include <map>
#include <vector>

/** Process-wide hooks through which the NoteSequence reaches code that lives outside the note model.

    Each pointer is written while the module loads and again, with the same value, by every processor
    that is created; readers load it on whatever thread runs store code. They are atomics so that a
    processor being built while another instance publishes is not a data race. The store never calls
    an empty hook: it leaves out the step that would need it.
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Renders an expression layer for a note of the given length into the layer's rendered curve. */
using ExprLayerRenderHook = void (*) (ExprLayer& layer, double noteLengthBeats);

/** Gives each note of a group a position 0..1 among its chord mates (by rank or by pitch distance),
    optionally splitting the notes into chords by onset. Keys are note ids.
*/
using ChordPositionHook = std::map<int, double> (*) (const std::vector<NoteData>& notes, bool byRank,
                                                     bool splitByOnset);

/** Set to renderExprLayerPoints when the module loads. */
extern std::atomic<ExprLayerRenderHook> exprLayerRenderHook;

/** Empty until the playback code installs its chord grouping. */
extern std::atomic<ChordPositionHook> chordPositionHook;

/** Stores the module's hook values again (what every processor constructor calls). */
void installNoteSequenceHooks();

} // namespace velmora::model
