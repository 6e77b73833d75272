#pragma once

#include "model/arrangement/Arrangement.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The store that receives recorded notes and controller moves: the store of the arrangement's current pattern
    when it names one that exists and has a store (the store the roll edits), else the main notes. */
inline NoteSequence& recordedNotesTarget (VelmoraDocument& document)
{
    if (const int id = document.getCurrentPatternId(); id != 0)
        if (auto* pattern = document.getArrangement().findPattern (id);
            pattern != nullptr && pattern->sequence != nullptr)
            return *pattern->sequence;

    return document.getMainSequence();
}

} // namespace velmora::processor
