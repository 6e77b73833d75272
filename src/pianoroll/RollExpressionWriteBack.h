#pragma once

#include "RollExpressionGroups.h"

#include "model/NoteSequence.h"

#include <map>
#include <vector>

/** Writes the Expression tool's base copies back into the store, merged with what was changed on the roll since:
    a group's phrase moved or stretched, a transposed key pitch and a pitch-spread part carry over into the copies'
    layers (when the group baselines are given), a velocity set by hand wins over a velocity shape, and everything
    but the layers (and a shaped velocity) comes from the live note. The merged notes replace the copies; copies
    whose notes are gone from the store are dropped. One batch: the store publishes once.
*/
void applyShapedNotesToSequence (NoteSequence& store, std::vector<NoteData>& baseNotes,
                                 const std::map<int, int>& velocityBaselines,
                                 const std::map<int, ExprGroupBaseline>* groupBaselines);

/** The merge of applyShapedNotesToSequence without the write: the base copies are merged (and the copies of
    deleted notes dropped) as it does, and the merged notes returned for the caller to write.
*/
NoteSequence::NoteList mergeShapedNotes (NoteSequence& store, std::vector<NoteData>& baseNotes,
                                         const std::map<int, int>& velocityBaselines,
                                         const std::map<int, ExprGroupBaseline>* groupBaselines);
